// The menu's hot paths under Google Benchmark: a pointer move over the thumbnail already shown,
// a description load, and the click that hands a model to the desktop.
//
//   bench_hot_paths [benchmark flags]        the benchmarks
//   bench_hot_paths --hover-syscalls N       N equal-key moves between two marker calls, to be
//                                            counted under strace (see run.py)
#include "DescriptionController.h"
#include "DescriptionFile.h"
#include "ModelCatalogue.h"
#include "ModelOpener.h"
#include "PanelView.h"
#include "ShellDesktop.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder of the bench's own files, removed at exit.
class TScratch
{
public:
    TScratch()
    {
        std::string pattern = (fs::temp_directory_path() / "modelmenu-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TScratch()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;

    const fs::path& Path() const noexcept { return path_; }

    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const fs::path file = path_ / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }

private:
    fs::path path_;
};

TScratch& Scratch()
{
    static TScratch scratch;
    return scratch;
}

// A description of about `size` bytes the way the shipped ones are: 8-bit text in CR LF lines.
std::string Description(std::size_t size, char variant)
{
    // "Экскаватор копает грунт." in cp1251, then a variant mark.
    const std::string line = "\xdd\xea\xf1\xea\xe0\xe2\xe0\xf2\xee\xf0 \xea\xee\xef\xe0\xe5\xf2 "
                             "\xe3\xf0\xf3\xed\xf2. " +
                             std::string(1, variant) + "\r\n";
    std::string text;
    text.reserve(size + line.size());
    while (text.size() + line.size() <= size)
        text += line;
    text.append(size - text.size(), variant);
    return text;
}

// The window's panel as far as the controller sees it: the real loading rule, plus a count.
class TCountingPanel : public TDescriptionPanel
{
public:
    void LoadFromFile(const std::string& path) override
    {
        text_.LoadFromFile(path);
        ++loads_;
    }
    long Loads() const noexcept { return loads_; }

private:
    TPanelView text_{Layout::Panel};
    long loads_ = 0;
};

// Rows 1 and 2 with their descriptions in the scratch folder, so the moves read real files.
const TModelEntry& ScratchRow(int number)
{
    static const std::array<TModelEntry, 2> rows = [] {
        std::array<TModelEntry, 2> made{ModelCatalogue::Row(1), ModelCatalogue::Row(2)};
        static std::string paths[2];
        for (int i = 0; i < 2; ++i) {
            paths[i] = Scratch().Write("hover/file" + std::to_string(i + 1) + ".diz",
                                       Description(200, char('1' + i)));
            made[std::size_t(i)].DescriptionPath = paths[i];
        }
        return made;
    }();
    return rows[std::size_t(number - 1)];
}

void BM_HoverEqualKey(benchmark::State& state)
{
    TCountingPanel panel;
    TDescriptionController controller(panel);
    const TModelEntry& row = ScratchRow(1);
    controller.ShowDescription(row);
    for (auto _ : state)
        controller.ShowDescription(row);
    state.counters["loads"] = double(panel.Loads());
}
BENCHMARK(BM_HoverEqualKey);

// Passing from one thumbnail to the other: every move loads, for comparison.
void BM_HoverNewKey(benchmark::State& state)
{
    TCountingPanel panel;
    TDescriptionController controller(panel);
    const TModelEntry& first = ScratchRow(1);
    const TModelEntry& second = ScratchRow(2);
    bool odd = false;
    for (auto _ : state) {
        controller.ShowDescription(odd ? first : second);
        odd = !odd;
    }
    state.counters["loads"] = double(panel.Loads());
}
BENCHMARK(BM_HoverNewKey);

void BM_ReadDescriptionFile(benchmark::State& state)
{
    const auto size = std::size_t(state.range(0));
    const std::string path =
        Scratch().Write("read-" + std::to_string(size), Description(size, 'a'));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadDescriptionFile(path, TPanelView::DefaultCapacity));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
}
BENCHMARK(BM_ReadDescriptionFile)->Arg(4 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// Two files of the same size but different text, taken in turn, so each load replaces the text.
void BM_PanelLoadFromFile(benchmark::State& state)
{
    const auto size = std::size_t(state.range(0));
    const std::string paths[2] = {
        Scratch().Write("panel-a-" + std::to_string(size), Description(size, 'a')),
        Scratch().Write("panel-b-" + std::to_string(size), Description(size, 'b'))};
    TPanelView text(Layout::Panel);
    long changed = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        changed += text.LoadFromFile(paths[next]) ? 1 : 0;
        next ^= 1;
    }
    state.counters["changed"] = double(changed);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
}
BENCHMARK(BM_PanelLoadFromFile)->Arg(4 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// A stand-in xdg-open that notes what it was asked to open and then takes ten seconds, like a
// player that stays open: the click must come back long before that.
std::string FakeOpener()
{
    static const std::string log = [] {
        const fs::path bin = Scratch().Path() / "bin";
        const std::string opened = (Scratch().Path() / "opened").string();
        Scratch().Write("bin/xdg-open",
                        "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\nexec sleep 10\n");
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        setenv("PATH", (bin.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
        return opened;
    }();
    return log;
}

long Lines(const std::string& file)
{
    std::ifstream in(file);
    long lines = 0;
    for (std::string line; std::getline(in, line);)
        lines += line == "data/excanim1.wrl" ? 1 : 0;
    return lines;
}

// Times each click alone: before the next one the stand-in must have been started and have
// settled into its sleep, so that clicks do not queue behind one another's start-up.
void TimeClicks(benchmark::State& state, TDesktop& desktop)
{
    const std::string opened = FakeOpener();
    long wanted = Lines(opened);
    const TModelEntry& row = ModelCatalogue::Row(1);
    for (auto _ : state) {
        OpenModel(row, 0, desktop);
        state.PauseTiming();
        ++wanted;
        for (int wait = 0; wait < 2000 && Lines(opened) < wanted; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (Lines(opened) < wanted) {
            state.SkipWithError("the stand-in xdg-open was not run for a click");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["opened"] = double(state.iterations());
}

// The menu's way where the kernel has process descriptors: xdg-open is spawned and the event
// loop collects it when it ends.
void BM_OpenModelShellDesktop(benchmark::State& state)
{
    TShellDesktop desktop(TShellDesktop::TCollection::ProcessDescriptor);
    TimeClicks(state, desktop);
}
BENCHMARK(BM_OpenModelShellDesktop)->Iterations(30)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Where the kernel has no process descriptors: xdg-open is started through a short-lived
// intermediate, which the click waits for.
void BM_OpenModelShellDesktopIntermediate(benchmark::State& state)
{
    TShellDesktop desktop(TShellDesktop::TCollection::Intermediate);
    TimeClicks(state, desktop);
}
BENCHMARK(BM_OpenModelShellDesktopIntermediate)
    ->Iterations(30)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The floor for comparison: one bare posix_spawnp that nobody collects (here: the process's
// end does).
class TSpawnDesktop : public TDesktop
{
public:
    void Open(std::string_view modelPath, TNativeHandle) override
    {
        std::string file(modelPath);
        std::replace(file.begin(), file.end(), '\\', '/');
        char program[] = "xdg-open";
        char* argv[] = {program, file.data(), nullptr};
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        pid_t child = 0;
        posix_spawnp(&child, program, nullptr, &attributes, argv, environ);
        posix_spawnattr_destroy(&attributes);
    }
};

void BM_OpenModelPosixSpawn(benchmark::State& state)
{
    TSpawnDesktop desktop;
    TimeClicks(state, desktop);
}
BENCHMARK(BM_OpenModelPosixSpawn)->Iterations(30)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Qt's own detached start, for comparison: xdg-open with the file as one argument, in a session
// of its own, through a double fork that the call waits on.
class TStartDetachedDesktop : public TDesktop
{
public:
    void Open(std::string_view modelPath, TNativeHandle) override
    {
        QString file = QString::fromUtf8(modelPath.data(), qsizetype(modelPath.size()));
        file.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QProcess::startDetached(QStringLiteral("xdg-open"), {file});
    }
};

void BM_OpenModelStartDetached(benchmark::State& state)
{
    TStartDetachedDesktop desktop;
    TimeClicks(state, desktop);
}
BENCHMARK(BM_OpenModelStartDetached)->Iterations(30)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The moves run between two marker calls that strace shows by their paths.
int HoverSyscalls(long moves)
{
    TCountingPanel panel;
    TDescriptionController controller(panel);
    const TModelEntry& row = ScratchRow(1);
    controller.ShowDescription(row);
    ::access("/modelmenu-bench-hover-begin", F_OK);
    for (long i = 0; i < moves; ++i)
        controller.ShowDescription(row);
    ::access("/modelmenu-bench-hover-end", F_OK);
    std::printf("moves=%ld loads=%ld\n", moves, panel.Loads());
    return panel.Loads() == 1 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--hover-syscalls")
        return HoverSyscalls(std::atol(argv[2]));
    // The shell desktop watches its openers through the event dispatcher of an application.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
