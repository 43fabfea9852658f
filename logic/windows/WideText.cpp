// Texts between the Windows API's UTF-16 and 8-bit code pages.
#include "WideText.h"

#include <windows.h>

// Asks the system twice: once with no buffer for the UTF-16 length, then again to fill a buffer of
// that length.
std::wstring Wide(std::string_view bytes, unsigned codePage)
{
    // Empty input returns early, since a zero-length conversion is reported as a failure.
    if (bytes.empty())
        return {};
    const int size = static_cast<int>(bytes.size());
    std::wstring text(static_cast<std::size_t>(
                          ::MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0)),
                      L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes.data(), size, text.data(),
                          static_cast<int>(text.size()));
    return text;
}

// Mirrors Wide: a first call sizes the output in bytes, a second fills it.
std::string Narrow(std::wstring_view text, unsigned codePage)
{
    // As in Wide, the system rejects a zero-length source.
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    std::string bytes(static_cast<std::size_t>(::WideCharToMultiByte(codePage, 0, text.data(), size,
                                                                     nullptr, 0, nullptr, nullptr)),
                      '\0');
    ::WideCharToMultiByte(codePage, 0, text.data(), size, bytes.data(),
                          static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
}
