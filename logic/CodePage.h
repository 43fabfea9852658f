#pragma once

#include <string>
#include <string_view>

// The descriptions' 8-bit code page, Windows-1251, in which the program's own Russian texts are
// written too: the one place that knows it. Each byte is one character.
namespace CodePage {

// The code page's number, as Windows names it.
inline constexpr unsigned Number = 1251;

// The UTF-16 character of one byte. The one byte the code page leaves undefined, 0x98, is the
// control character of the same number, as Windows reads it.
char16_t Decode(unsigned char byte) noexcept;

// UTF-8 text in the code page, a character it lacks as '?'.
std::string Encode(std::string_view utf8);

} // namespace CodePage
