#pragma once

#include <string>
#include <string_view>

// Texts between the core's UTF-8 and the UTF-16 of the Windows API (Windows builds only).
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
