/*
 * Converts between UTF-8 and the 8-bit code page. Decode maps each byte by range: ASCII stays as
 * itself, the top 64 bytes are offsets from one base character, and the 64 between come from the
 * table. Encode reads UTF-8 one character at a time with NextCharacter, and Encoded turns each
 * character into one byte by searching Decode's results, so both directions agree.
 */
#include "CodePage.h"

#include <array>
#include <cstdint>

namespace CodePage {

namespace {

// Bytes 0x80 to 0xBF; 0xC0 to 0xFF are А to я in order, and below 0x80 it is ASCII.
constexpr std::array<char16_t, 64> Upper{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, //
};

// With FirstLetterCharacter, 0xC0..0xFF decode by offset: byte 0xC5 gives 0x0410 + 5 = 0x0415.
constexpr unsigned char FirstLetter = 0xC0;
constexpr char16_t FirstLetterCharacter = 0x0410;

// The next character of UTF-8 text, moving `at` past it; U+FFFD for a malformed sequence.
char32_t NextCharacter(std::string_view utf8, std::size_t& at) noexcept
{
    const auto lead = static_cast<unsigned char>(utf8[at++]);
    const int length = lead < 0x80    ? 0
                       : lead >= 0xF0 ? 3
                       : lead >= 0xE0 ? 2
                       : lead >= 0xC0 ? 1
                                      : -1;
    if (length < 0)
        return 0xFFFD;
    // Keeps the lead's payload bits, masking with 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes. For D0 90 this gives 0x10, then (0x10 << 6) | 0x10 = 0x410.
    char32_t character = length == 0 ? lead : lead & (0x3F >> length);
    for (int i = 0; i < length; ++i) {
        // A missing or non-continuation byte is not consumed, so the next call reads it as a lead.
        if (at >= utf8.size() || (static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80)
            return 0xFFFD;
        character = (character << 6) | (static_cast<unsigned char>(utf8[at++]) & 0x3F);
    }
    return character;
}

char Encoded(char32_t character) noexcept
{
    if (character < 0x80)
        return static_cast<char>(character);
    // Searches all 128 upper bytes; a character that no byte decodes to falls through to '?'.
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        if (Decode(static_cast<unsigned char>(byte)) == character)
            return static_cast<char>(byte);
    return '?';
}

} // namespace

char16_t Decode(unsigned char byte) noexcept
{
    if (byte < 0x80)
        return byte;
    if (byte >= FirstLetter)
        return static_cast<char16_t>(FirstLetterCharacter + (byte - FirstLetter));
    return Upper[byte - 0x80];
}

std::string Encode(std::string_view utf8)
{
    std::string bytes;
    // Each character takes at least one UTF-8 byte and yields exactly one byte, so the result
    // never outgrows the input.
    bytes.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();)
        bytes += Encoded(NextCharacter(utf8, at));
    return bytes;
}

} // namespace CodePage
