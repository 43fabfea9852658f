#include "CodePage.h"

#include <gtest/gtest.h>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

// The system's own reading of one byte of the code page; 0 where it has none.
char16_t SystemDecode(unsigned char byte)
{
#ifdef _WIN32
    wchar_t character = 0;
    const char piece = static_cast<char>(byte);
    if (::MultiByteToWideChar(CodePage::Number, MB_ERR_INVALID_CHARS, &piece, 1, &character, 1) !=
        1)
        return 0;
    return static_cast<char16_t>(character);
#else
    const iconv_t convert =
        ::iconv_open("UTF-16LE", ("CP" + std::to_string(CodePage::Number)).c_str());
    if (convert == reinterpret_cast<iconv_t>(-1))
        return 0;
    char in = static_cast<char>(byte);
    unsigned char out[4]{};
    char* from = &in;
    auto* to = reinterpret_cast<char*>(out);
    std::size_t left = 1, room = sizeof out;
    const std::size_t done = ::iconv(convert, &from, &left, &to, &room);
    ::iconv_close(convert);
    if (done == static_cast<std::size_t>(-1) || room != 2)
        return 0;
    return static_cast<char16_t>(out[0] | out[1] << 8);
#endif
}

// Every byte reads as the system reads it, but the one it leaves undefined, which reads as the
// control character of its number.
TEST(CodePage, DecodesAsTheSystemDoes)
{
    for (int byte = 1; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const char16_t system = SystemDecode(static_cast<unsigned char>(byte));
        if (system == 0)
            EXPECT_EQ(CodePage::Decode(static_cast<unsigned char>(byte)), char16_t(byte));
        else
            EXPECT_EQ(CodePage::Decode(static_cast<unsigned char>(byte)), system);
    }
}

TEST(CodePage, EncodesUtf8)
{
    EXPECT_EQ(CodePage::Encode("Для VRML-плейер №1 «ёЁ»"),
              "\xc4\xeb\xff VRML-\xef\xeb\xe5\xe9\xe5\xf0 \xb9\x31 \xab\xb8\xa8\xbb");
    EXPECT_EQ(CodePage::Encode("€ 中 \xff"), "\x88 ? ?"); // missing characters, malformed bytes
    // Every character of the code page comes back as its byte.
    for (int byte = 1; byte < 256; ++byte) {
        const char16_t c = CodePage::Decode(static_cast<unsigned char>(byte));
        std::string utf8;
        if (c < 0x80)
            utf8 = std::string(1, static_cast<char>(c));
        else if (c < 0x800)
            utf8 = {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
        else
            utf8 = {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
        EXPECT_EQ(CodePage::Encode(utf8), std::string(1, static_cast<char>(byte))) << byte;
    }
}

} // namespace
