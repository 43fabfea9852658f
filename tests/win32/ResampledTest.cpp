// The pictures' filter, held to Pillow's LANCZOS resize (Image.resize with Image.LANCZOS on an
// RGB picture), which computes the same way: its results for two small pictures, and what any
// filter must keep.
#include "Resampled.h"

#include <gtest/gtest.h>

namespace {

TPixels Picture(int width, int height, std::vector<std::uint32_t> pixels)
{
    return {width, height, std::move(pixels)};
}

// Pseudo-random colours, so that every weight counts; the expected pictures are Pillow's.
TEST(Resampled, FiltersAsPillowsLanczosDoes)
{
    const TPixels wide = Picture(
        8, 3, {0xC45D6F, 0x556356, 0x2E4D91, 0x06E1EF, 0x3B0E56, 0xFBE39B, 0xFF2B82, 0x50A79C,
               0x26BB11, 0x6DA1AD, 0x239F31, 0x7D4EFA, 0x91888C, 0x652FFD, 0x4E49A6, 0xF56543,
               0xF38473, 0x7C2B45, 0x85A075, 0xC8699C, 0xCE22F0, 0xB9A680, 0x5EDEAE, 0x7FBE11});
    const TPixels small =
        Picture(3, 2, {0x1DE6A0, 0xE0E52D, 0x1329A7, 0xD1C0FE, 0xD1CA71, 0x909BBE});
    const struct
    {
        const char* name;
        const TPixels& source;
        TPixels expected;
    } cases[] = {
        {"shrunk both ways", wide,
         Picture(5, 2,
                 {0x767E55, 0x2D8093, 0x397CB0, 0xBA639E, 0xA76389, 0x8F8057, 0x6F846B, 0xC450C6,
                  0x7F7BC1, 0x85A753})},
        {"grown both ways, its channels clipped", small,
         Picture(5, 4, {0x00E6A2, 0x60FF5E, 0xE3EA21, 0x605B6D, 0x0000B5, 0x31D8C2, 0x8AEE83,
                        0xDDDF3D, 0x78777B, 0x2033BC, 0x9FC5ED, 0xC0D3B3, 0xD4D061, 0x979B8E,
                        0x6978C7, 0xF3B7FF, 0xEABFD8, 0xCEC57D, 0xAFB79C, 0xA1ADCE})},
        {"the same size: as it was", wide, wide},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TPixels result = Resampled(c.source, c.expected.Width, c.expected.Height);
        EXPECT_EQ(result.Width, c.expected.Width);
        EXPECT_EQ(result.Height, c.expected.Height);
        EXPECT_EQ(result.Data, c.expected.Data);
    }
}

// One colour stays that colour at any size, to its edges.
TEST(Resampled, KeepsAPlainColour)
{
    const TPixels plain = Picture(30, 20, std::vector<std::uint32_t>(600, 0x2044AA));
    for (const auto& [width, height] : {std::pair{19, 13}, {45, 30}, {60, 40}, {7, 33}}) {
        const TPixels result = Resampled(plain, width, height);
        EXPECT_EQ(result.Data, std::vector<std::uint32_t>(std::size_t(width) * height, 0x2044AA))
            << width << " x " << height;
    }
}

} // namespace
