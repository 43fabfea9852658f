#include "DescriptionFile.h"

#include "PanelText.h"
#include "TempDir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using namespace std::string_literals;

constexpr std::size_t Capacity = TPanelText::DefaultCapacity;

std::string OpenErrorFor(std::filesystem::path absolute, const std::string& reason)
{
    return "Cannot open file \"" + absolute.make_preferred().string() + "\". " + reason;
}

// Runs the load and returns the message it failed with, or "" when it did not fail.
std::string LoadFailure(const std::string& path, std::size_t capacity = Capacity)
{
    try {
        ReadDescriptionFile(path, capacity);
    } catch (const TFileOpenError& error) {
        return error.what();
    } catch (const TCapacityError& error) {
        return error.what();
    }
    return {};
}

TEST(DescriptionFile, ReadsTheWholeFileWithNormalisedBreaks)
{
    const struct
    {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"empty file", "", ""},
        {"no line break", "abc", "abc"},
        {"CR LF stays", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"lone LF", "a\nb\n", "a\r\nb\r\n"},
        {"lone CR", "a\rb\r", "a\r\nb\r\n"},
        {"LF CR is two breaks", "a\n\rb", "a\r\n\r\nb"},
        {"CR CR LF", "a\r\r\nb", "a\r\n\r\nb"},
        {"CR LF, then a lone LF", "a\r\nb\nc", "a\r\nb\r\nc"},
        {"CR LF, then a lone CR at the end", "a\r\nb\r", "a\r\nb\r\n"},
        {"mixed", "1\r\n2\n3\r4\n\n5", "1\r\n2\r\n3\r\n4\r\n\r\n5"},
        {"NUL ends the text", "ab\0cd\nef"s, "ab"},
        {"NUL first", "\0abc"s, ""},
        {"CR before NUL", "ab\r\0\n"s, "ab\r\n"},
        {"8-bit bytes untouched", "\xc4\xeb\xff\x98\x80\n", "\xc4\xeb\xff\x98\x80\r\n"},
        {"no marker interpreted", "\xef\xbb\xbfx\x1ay", "\xef\xbb\xbfx\x1ay"},
    };
    const TTempCurrentDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("data/file1.diz", c.bytes);
        EXPECT_EQ(ReadDescriptionFile("data/file1.diz", Capacity), c.text);
    }
}

// Long texts are checked for lone breaks in blocks: a lone LF or CR anywhere, at a block's
// edge or in the tail behind the last block, is still found and made CR LF.
TEST(DescriptionFile, FindsALoneBreakAnywhereInALongText)
{
    std::string crLf;
    for (int line = 0; line < 50; ++line)
        crLf += "ab\r\n";
    const TTempCurrentDir dir;
    for (std::size_t at = 0; at < crLf.size(); ++at) {
        if (crLf[at] == 'a' || crLf[at] == 'b')
            continue;
        SCOPED_TRACE(at);
        std::string lone = crLf;
        lone.erase(at, 1); // the CR before an LF, or the LF after a CR
        dir.Write("data/file1.diz", lone);
        EXPECT_EQ(ReadDescriptionFile("data/file1.diz", Capacity), crLf);
    }
}

TEST(DescriptionFile, ResolvesAgainstTheCurrentDirectory)
{
    const TTempCurrentDir dir;
    dir.Write("data/file2.diz", "here");
    dir.Write("other/data/file2.diz", "there");
    std::filesystem::current_path(dir.Path() / "other");
    EXPECT_EQ(ReadDescriptionFile("data/file2.diz", Capacity), "there");
}

TEST(DescriptionFile, RefusesTextsOverCapacityBeforeReadingThem)
{
    const TTempCurrentDir dir;
    dir.Write("exact.diz", std::string(8, 'x'));
    dir.Write("over.diz", std::string(9, 'x'));
    dir.Write("grows.diz", "\n\n\n\n\n"); // 5 bytes on disk, 10 once normalised
    EXPECT_EQ(ReadDescriptionFile("exact.diz", 8), std::string(8, 'x'));
    EXPECT_EQ(LoadFailure("over.diz", 8), "Text exceeds memo capacity");
    EXPECT_EQ(LoadFailure("grows.diz", 8), "Text exceeds memo capacity");

    // A huge sparse file: reading it into memory first would fail or exhaust the machine.
    dir.Write("huge.diz", "");
    std::error_code tooLarge;
    std::filesystem::resize_file("huge.diz", std::uintmax_t{1} << 40, tooLarge);
    if (tooLarge)
        std::filesystem::resize_file("huge.diz", std::uintmax_t{1} << 30);
    EXPECT_EQ(LoadFailure("huge.diz"), "Text exceeds memo capacity");
}

#ifndef _WIN32

TEST(DescriptionFile, ReportsPathsThatCannotBeOpened)
{
    const TTempCurrentDir dir;
    dir.Write("data/file3.diz", "x");
    std::filesystem::create_directories("data/dir.diz");
    ASSERT_EQ(::mkfifo("data/fifo.diz", 0644), 0);
    std::filesystem::create_symlink("/dev/zero", "data/zero.diz");
    std::filesystem::create_symlink("nowhere.diz", "data/dangling.diz");

    const struct
    {
        const char* path;
        std::string reason;
    } cases[] = {
        {"data/missing.diz", "No such file or directory"},
        {"nodata/file3.diz", "No such file or directory"},
        {"data/file3.diz/x", "Not a directory"},
        {"data/dir.diz", "Is a directory"},
        {"data/fifo.diz", "Not a regular file"},
        {"data/zero.diz", "Not a regular file"},
        {"data/dangling.diz", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(LoadFailure(c.path), OpenErrorFor(dir.Path() / c.path, c.reason));
        // A FIFO without a writer must not hold the program up.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    }
}

TEST(DescriptionFile, RefusesASocket)
{
    const TTempCurrentDir dir;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (dir.Path() / "sock.diz").string();
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(LoadFailure("sock.diz"), OpenErrorFor(path, "Not a regular file"));
    ::close(fd);
}

// File modes do not stop root, so the unreadable file is tried by an unprivileged child.
TEST(DescriptionFile, ReportsAFileItMayNotRead)
{
    const TTempCurrentDir dir;
    dir.Write("locked.diz", "secret");
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all |
                                                 std::filesystem::perms::group_exec |
                                                 std::filesystem::perms::others_exec);
    std::filesystem::permissions("locked.diz", std::filesystem::perms::none);
    const std::string expected = OpenErrorFor(dir.Path() / "locked.diz", "Permission denied");

    if (::geteuid() != 0) {
        EXPECT_EQ(LoadFailure("locked.diz"), expected);
        return;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const uid_t nobody = 65534;
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(2);
        ::_exit(LoadFailure("locked.diz") == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: wrong message, 2: could not drop privileges";
}

// The folder the menu was started in is deleted while it runs: the message still names
// the full path that was tried.
TEST(DescriptionFile, NamesTheFullPathAfterTheCurrentFolderIsGone)
{
    const TTempCurrentDir dir;
    std::filesystem::create_directory("gone");
    std::filesystem::current_path("gone");
    std::filesystem::remove(dir.Path() / "gone");
    EXPECT_EQ(LoadFailure("data/file2.diz"),
              OpenErrorFor(dir.Path() / "gone/data/file2.diz", "No such file or directory"));
}

#else

// The system's own words for an error, as the message carries them.
std::string SystemText(DWORD error)
{
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason(text, length);
    ::LocalFree(text);
    return reason.substr(0, reason.find_last_not_of(" \r\n.") + 1);
}

TEST(DescriptionFile, ReportsPathsThatCannotBeOpened)
{
    const TTempCurrentDir dir;
    dir.Write("data/file3.diz", "x");
    std::filesystem::create_directories("data/dir.diz");

    const struct
    {
        const char* path;
        std::string reason;
    } cases[] = {
        {"data/missing.diz", SystemText(ERROR_FILE_NOT_FOUND)},
        {"nodata/file3.diz", SystemText(ERROR_PATH_NOT_FOUND)}, // no data\ at all
        {"data/dir.diz", "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LoadFailure(c.path), OpenErrorFor(dir.Path() / c.path, c.reason));
    }
}

// Readers share the file and writers are shut out: a file that another program holds open for
// writing is refused at once with the system's text, never read in part.
TEST(DescriptionFile, RefusesAFileHeldOpenForWriting)
{
    const TTempCurrentDir dir;
    dir.Write("data/file4.diz", "being written");
    const HANDLE writer =
        ::CreateFileW(L"data\\file4.diz", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(LoadFailure("data/file4.diz"),
              OpenErrorFor(dir.Path() / "data/file4.diz", SystemText(ERROR_SHARING_VIOLATION)));
    ::CloseHandle(writer);
    EXPECT_EQ(ReadDescriptionFile("data/file4.diz", Capacity), "being written");

    // Another reader does not stand in the way.
    const HANDLE reader = ::CreateFileW(L"data\\file4.diz", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadDescriptionFile("data/file4.diz", Capacity), "being written");
    ::CloseHandle(reader);
}

#endif

TEST(PanelText, ReplacesOnlyADifferentText)
{
    const TTempCurrentDir dir;
    dir.Write("a.diz", "same\n");
    dir.Write("b.diz", "same\r\n");
    dir.Write("c.diz", "other");
    TPanelText panel("notice");
    EXPECT_TRUE(panel.LoadFromFile("a.diz"));
    EXPECT_EQ(panel.Text(), "same\r\n");
    EXPECT_FALSE(panel.LoadFromFile("b.diz")); // equal once normalised
    EXPECT_EQ(panel.Text(), "same\r\n");
    EXPECT_THROW(panel.LoadFromFile("missing.diz"), TFileOpenError);
    EXPECT_EQ(panel.Text(), "same\r\n");
    EXPECT_TRUE(panel.LoadFromFile("c.diz"));
    EXPECT_EQ(panel.Text(), "other");
}

} // namespace
