// What the core asks of Windows: loading a description file and the system's words for an
// error.
#include "DescriptionFile.h"

#include "WideText.h"

#include <algorithm>
#include <string>
#include <utility>
#include <windows.h>

namespace {

// Closes the handle on every way out of a load.
class TFileHandle
{
public:
    explicit TFileHandle(HANDLE handle) noexcept : handle_(handle) {}
    ~TFileHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;

    HANDLE get() const noexcept { return handle_; }

private:
    HANDLE handle_;
};

// The path as the system expands it against the current directory.
std::string AbsolutePath(const std::wstring& path)
{
    std::wstring absolute(::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(absolute.size()),
                                            absolute.data(), nullptr);
    if (length == 0 || length >= absolute.size())
        return Utf8(path);
    absolute.resize(length);
    return Utf8(absolute);
}

[[noreturn]] void ThrowOpenError(const std::wstring& path, std::string_view reason)
{
    throw TFileOpenError(AbsolutePath(path), reason);
}

} // namespace

std::string ReadDescriptionFile(const std::string& path, std::size_t capacity)
{
    const std::wstring widePath = Wide(path);

    // Shared with readers, closed to writers while it is open: a file that another program
    // holds open for writing fails here with the system's sharing-violation text, and a
    // directory, which opens only as a directory, with the system's access-denied text.
    const TFileHandle file(::CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        ThrowOpenError(widePath, SystemReason(::GetLastError()));
    // Only files on disk are read: a pipe or a device would block or never end.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        ThrowOpenError(widePath, DescriptionLoad::NotARegularFile);

    // As much as the file had when opened, never more than decides the load.
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size))
        ThrowOpenError(widePath, SystemReason(::GetLastError()));
    std::string bytes(static_cast<std::size_t>(std::min(static_cast<std::uint64_t>(size.QuadPart),
                                                        DescriptionLoad::ReadLimit(capacity))),
                      '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        DWORD got = 0;
        const DWORD wanted =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, MAXDWORD));
        if (!::ReadFile(file.get(), bytes.data() + filled, wanted, &got, nullptr))
            ThrowOpenError(widePath, SystemReason(::GetLastError()));
        if (got == 0)
            break;
        filled += got;
    }
    bytes.resize(filled);
    return DescriptionLoad::TextFromBytes(std::move(bytes), capacity);
}

std::string SystemReason(unsigned long error)
{
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0)
        return "System error " + std::to_string(error);
    const std::string reason = Utf8(std::wstring_view(text, length));
    ::LocalFree(text);
    return std::string(DescriptionLoad::WithoutTrailingStops(reason));
}
