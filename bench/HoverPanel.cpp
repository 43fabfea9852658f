// Times a hover on the real window: the pointer moves onto a thumbnail, the panel loads that
// thumbnail's description and is painted. Runs in a folder whose data/file1.diz and
// data/file2.diz are the descriptions to load (run.py writes them, so that this process holds no
// copy of its own); thumbnails 1 and 2 take turns, so every hover loads a file, the first two
// for the first time.
//
//   bench_hover_panel [--hovers N]
//
// Needs an X display: the pointer is moved by the X server (XWarpPointer), which sends the
// window the same motion event a mouse would. Prints one line per hover, key=value pairs:
// hover, row, wall_us (pointer moved → panel painted and flushed), cpu_us (this process, all
// threads); then one line with peak_rss_kib, this program's own peak resident set (VmHWM: unlike
// ru_maxrss it leaves out whatever the process was before exec, such as a large parent).
#include "Application.h"
#include "MainForm.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <X11/Xlib.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace {

using TClock = std::chrono::steady_clock;

constexpr int TimeoutMs = 10000;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "bench_hover_panel: %s\n", what);
    std::exit(2);
}

long Microseconds(TClock::duration span)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(span).count());
}

long CpuMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1000000L + now.tv_nsec / 1000;
}

// The bench only watches; a click would go nowhere.
class TQuietDesktop : public TDesktop
{
public:
    void Open(std::string_view, TNativeHandle) override {}
};

// Ends a wait once the panel's paint event has been delivered; the loop then returns after the
// whole repaint, the flush to the X server included.
class TPaintWatch : public QObject
{
public:
    explicit TPaintWatch(QEventLoop& loop) : loop_(loop) {}

    bool Painted() const noexcept { return painted_; }
    void Reset() noexcept { painted_ = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted_ = true;
            loop_.quit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& loop_;
    bool painted_ = false;
};

// Tooltips are not part of a hover's path to the panel; one showing mid-run would add a window.
class TNoHints : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event->type() == QEvent::ToolTip || QObject::eventFilter(watched, event);
    }
};

// Runs the loop until the panel has been painted; false if that took longer than the timeout.
bool AwaitPaint(QEventLoop& loop, const TPaintWatch& watch)
{
    bool late = false;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&] {
        late = true;
        loop.quit();
    });
    timeout.start(TimeoutMs);
    while (!watch.Painted() && !late)
        loop.exec();
    return !late;
}

// The peak resident set of this program's memory since exec, in KiB; -1 if unknown.
long PeakRssKib()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

} // namespace

int main(int argc, char* argv[])
{
    int hovers = 11;
    if (argc == 3 && std::string(argv[1]) == "--hovers")
        hovers = std::atoi(argv[2]);
    else if (argc != 1)
        Fail("usage: bench_hover_panel [--hovers N]");

    TApplication application(argc, argv);
    TNoHints noHints;
    application.installEventFilter(&noHints); // installed last, so asked first
    TQuietDesktop desktop;
    TMainForm form(desktop);
    QEventLoop loop;
    TPaintWatch watch(loop);
    form.Memo1->installEventFilter(&watch);
    long loads = 0;
    QObject::connect(form.Memo1, &TMemo::TextChanged, [&loads] { ++loads; });

    form.show();
    if (!AwaitPaint(loop, watch))
        Fail("the window was never painted");

    Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr)
        Fail("cannot open the display");
    const Window root = DefaultRootWindow(display);
    const auto warp = [&](QPoint global) {
        XWarpPointer(display, None, root, 0, 0, 0, 0, global.x(), global.y());
        XFlush(display);
    };
    // Start from the background, away from every thumbnail, and let the window see it.
    warp(form.mapToGlobal(QPoint(form.width() / 2, 30)));
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();

    const TImage* const thumbnails[] = {form.Image1, form.Image2};
    for (int hover = 0; hover < hovers; ++hover) {
        const TImage* const thumbnail = thumbnails[hover % 2];
        const QPoint centre = thumbnail->mapToGlobal(thumbnail->rect().center());
        const long loadsBefore = loads;
        watch.Reset();
        const long cpuBefore = CpuMicroseconds();
        const auto before = TClock::now();
        warp(centre);
        if (!AwaitPaint(loop, watch))
            Fail("the panel was not painted after a hover");
        const auto after = TClock::now();
        const long cpuAfter = CpuMicroseconds();
        if (loads != loadsBefore + 1)
            Fail("a hover did not load its description exactly once");
        std::printf("hover=%d row=%d wall_us=%ld cpu_us=%ld\n", hover, hover % 2 + 1,
                    Microseconds(after - before), cpuAfter - cpuBefore);
    }
    XCloseDisplay(display);

    std::printf("peak_rss_kib=%ld\n", PeakRssKib());
    return 0;
}
