// What the core asks of a POSIX system: loading a description file and the system's words for
// an error.
#include "DescriptionFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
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

// The folder relative paths resolve against. Once it has been deleted the system no longer
// gives its name, but the kernel still shows where it was, marked " (deleted)".
std::filesystem::path CurrentDirectory()
{
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    if (!error)
        return current;
    std::string where = std::filesystem::read_symlink("/proc/self/cwd", error).string();
    constexpr std::string_view deleted = " (deleted)";
    if (where.ends_with(deleted))
        where.erase(where.size() - deleted.size());
    return error ? std::filesystem::path() : std::filesystem::path(where);
}

std::string AbsolutePath(const std::string& path)
{
    if (std::filesystem::path(path).is_absolute())
        return path;
    const std::filesystem::path current = CurrentDirectory();
    return current.empty() ? path : (current / path).string();
}

[[noreturn]] void ThrowOpenError(const std::string& path, std::string_view reason)
{
    throw TFileOpenError(AbsolutePath(path), reason);
}

[[noreturn]] void ThrowOpenError(const std::string& path, int error)
{
    ThrowOpenError(path, SystemReason(static_cast<unsigned long>(error)));
}

// Only regular files are read: a FIFO, socket or device would block or never end.
void RequireRegularFile(const std::string& path, const struct stat& status)
{
    if (S_ISDIR(status.st_mode))
        ThrowOpenError(path, EISDIR);
    if (!S_ISREG(status.st_mode))
        ThrowOpenError(path, DescriptionLoad::NotARegularFile);
}

// Filling megabytes of fresh memory page by page costs a page fault every 4 KiB, tens of
// milliseconds for the largest description; where the system backs memory with huge pages on
// request, the buffer asks for them. A system without them simply says no.
void AskForHugePages(std::string& buffer)
{
    constexpr std::uintptr_t HugePage = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t first = (begin + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t last = (begin + buffer.capacity()) & ~(HugePage - 1);
    if (first < last)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

} // namespace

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

    // As much as the file had when opened, never more than decides the load.
    const auto size = static_cast<std::size_t>(
        std::min(static_cast<std::uint64_t>(status.st_size), DescriptionLoad::ReadLimit(capacity)));
    std::string bytes;
    bytes.reserve(size);
    AskForHugePages(bytes);
    bytes.resize(size);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ThrowOpenError(path, errno);
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return DescriptionLoad::TextFromBytes(std::move(bytes), capacity);
}

std::string SystemReason(unsigned long error)
{
    return std::string(
        DescriptionLoad::WithoutTrailingStops(std::strerror(static_cast<int>(error))));
}
