#pragma once

// What the helper programs print or log: JSON strings from Windows' wide texts, as UTF-8.
#include "WideText.h"

#include <cstdio>
#include <string>
#include <string_view>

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
