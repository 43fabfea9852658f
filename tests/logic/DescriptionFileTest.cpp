#include "DescriptionFile.h"

#include "PanelView.h"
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

constexpr std::size_t Capacity = TPanelView::DefaultCapacity;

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

// No more than the capacity and one byte are read: a NUL among them ends the text there, whatever
// the file's size; without one the text does not fit.
TEST(DescriptionFile, DecidesCapacityFromTheFirstBytesAlone)
{
    const struct
    {
        const char* name;
        std::string bytes;
        std::uintmax_t size; // the file's size, sparse past its bytes; 0: the bytes' own
        std::string text;    // "" with a failure: refused as over capacity
        bool refused;
    } cases[] = {
        {"exactly the capacity", std::string(8, 'x'), 0, std::string(8, 'x'), false},
        {"one byte over", std::string(9, 'x'), 0, "", true},
        {"grows over once normalised", "\n\n\n\n\n", 0, "", true}, // 5 bytes on disk, 10 after
        {"NUL at the capacity's end", std::string(8, 'x') + '\0' + "yy", 0, std::string(8, 'x'),
         false},
        {"NUL one byte too late", std::string(9, 'x') + '\0', 0, "", true},
        {"early NUL in a huge file", "abc\0def"s, std::uintmax_t{1} << 40, "abc", false},
        {"huge file without a NUL in its first bytes", std::string(9, 'x'), std::uintmax_t{1} << 40,
         "", true},
    };
    const TTempCurrentDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("data/file1.diz", c.bytes);
        if (c.size != 0) {
            std::error_code tooLarge; // a file system without room for such a size gets less
            std::filesystem::resize_file("data/file1.diz", c.size, tooLarge);
            if (tooLarge)
                std::filesystem::resize_file("data/file1.diz", std::uintmax_t{1} << 30);
        }
        if (c.refused)
            EXPECT_EQ(LoadFailure("data/file1.diz", 8), "Text exceeds memo capacity");
        else
            EXPECT_EQ(ReadDescriptionFile("data/file1.diz", 8), c.text);
    }
}

// The panel's own capacity: a 20 MiB file with a NUL at byte 10 shows its first 10 bytes, and a
// sparse file of 1 GiB, NULs only, shows nothing, without a failure.
TEST(DescriptionFile, LargeFilesWithAnEarlyNulLoadUpToIt)
{
    const TTempCurrentDir dir;
    std::string bytes(20u << 20, 'x');
    bytes[10] = '\0';
    dir.Write("data/file2.diz", bytes);
    EXPECT_EQ(ReadDescriptionFile("data/file2.diz", Capacity), std::string(10, 'x'));
    dir.Write("data/file3.diz", "");
    std::filesystem::resize_file("data/file3.diz", std::uintmax_t{1} << 30);
    EXPECT_EQ(ReadDescriptionFile("data/file3.diz", Capacity), "");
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
        {"data/missing.diz", SystemReason(ERROR_FILE_NOT_FOUND)},
        {"nodata/file3.diz", SystemReason(ERROR_PATH_NOT_FOUND)}, // no data\ at all
        {"data/dir.diz", SystemReason(ERROR_ACCESS_DENIED)},      // a folder opens only as one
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
              OpenErrorFor(dir.Path() / "data/file4.diz", SystemReason(ERROR_SHARING_VIOLATION)));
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

TEST(PanelView, ReplacesOnlyADifferentText)
{
    const TTempCurrentDir dir;
    dir.Write("a.diz", "same\n");
    dir.Write("b.diz", "same\r\n");
    dir.Write("c.diz", "other");
    TPanelView panel("notice", Layout::Panel.Control.Bounds);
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
