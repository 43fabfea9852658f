/*
 * Turns Windows wide text into UTF-8 and then into a quoted JSON string. Utf8 asks
 * WideCharToMultiByte for the output length first, then converts into a buffer of that size.
 * JsonString escapes byte by byte over that UTF-8.
 */
#pragma once

// What the helper programs print or log: JSON strings from Windows' wide texts, as UTF-8.
#include <cstdio>
#include <string>
#include <string_view>
#include <windows.h>

inline std::string Utf8(std::wstring_view text)
{
    // Empty text returns before any conversion call is made.
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    std::string utf8(static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, text.data(), length,
                                                                    nullptr, 0, nullptr, nullptr)),
                     '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(),
                          static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}

inline std::string JsonString(std::wstring_view text)
{
    std::string json = "\"";
    for (const char c : Utf8(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + '"';
}
