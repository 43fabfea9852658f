#include "DescriptionFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Closes the descriptor on every way out of a load.
class TFileDescriptor
{
public:
    explicit TFileDescriptor(int fd) noexcept : fd_(fd) {}
    ~TFileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;

    int get() const noexcept { return fd_; }

private:
    int fd_;
};

std::string AbsolutePath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

// The system's text for the reason, without trailing blanks, line breaks and full stops.
std::string Reason(std::string text)
{
    const auto end = text.find_last_not_of(" \t\r\n.");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

[[noreturn]] void ThrowOpenError(const std::string& path, std::string reason)
{
    throw TFileOpenError("Cannot open file \"" + AbsolutePath(path) + "\". " +
                         Reason(std::move(reason)));
}

[[noreturn]] void ThrowOpenError(const std::string& path, int error)
{
    ThrowOpenError(path, std::strerror(error));
}

// Only regular files are read: a FIFO, socket or device would block or never end.
void RequireRegularFile(const std::string& path, const struct stat& status)
{
    if (S_ISDIR(status.st_mode))
        ThrowOpenError(path, EISDIR);
    if (!S_ISREG(status.st_mode))
        ThrowOpenError(path, "Not a regular file");
}

// Whether every line break is already CR LF, as in files written on the menu's own platform.
bool HasOnlyCrLf(std::string_view bytes) noexcept
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            return false;
        if (bytes[i] == '\r') {
            if (i + 1 == bytes.size() || bytes[i + 1] != '\n')
                return false;
            ++i;
        }
    }
    return true;
}

} // namespace

std::string NormaliseLineBreaks(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            text += "\r\n";
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            text += "\r\n";
        } else {
            text += c;
        }
    }
    return text;
}

std::string ReadDescriptionFile(const std::string& path, std::size_t capacity)
{
    // Looked at before opening, so that opening never touches a device or waits on a FIFO.
    struct stat status
    {};
    if (::stat(path.c_str(), &status) != 0)
        ThrowOpenError(path, errno);
    RequireRegularFile(path, status);

    // POSIX has no way to deny other processes write access while the file is open; a writer
    // working at the same moment can at worst make us see part of its change.
    const TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0)
        ThrowOpenError(path, errno);
    if (::fstat(file.get(), &status) != 0)
        ThrowOpenError(path, errno);
    RequireRegularFile(path, status); // the path may have been swapped since the first look

    const auto size = static_cast<std::size_t>(status.st_size);
    if (size > capacity)
        throw TCapacityError();

    // Exactly the size the file had when opened; a file that shrank meanwhile gives what it has.
    std::string bytes(size, '\0');
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(file.get(), bytes.data() + filled, size - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ThrowOpenError(path, errno);
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);

    // The panel takes the text as a zero-terminated string: a NUL ends it.
    if (const auto nul = bytes.find('\0'); nul != std::string::npos)
        bytes.resize(nul);

    // Most descriptions need no change: they keep the buffer they were read into.
    std::string text = HasOnlyCrLf(bytes) ? std::move(bytes) : NormaliseLineBreaks(bytes);
    if (text.size() > capacity)
        throw TCapacityError();
    return text;
}
