#pragma once

#include <string>
#include <string_view>

// Texts between 8-bit code pages and the UTF-16 of the Windows API (Windows builds only). The
// core's own texts are UTF-8.
inline constexpr unsigned Utf8CodePage = 65001; // CP_UTF8

std::wstring Wide(std::string_view bytes, unsigned codePage = Utf8CodePage);
std::string Narrow(std::wstring_view text, unsigned codePage = Utf8CodePage);

inline std::string Utf8(std::wstring_view text)
{
    return Narrow(text);
}
