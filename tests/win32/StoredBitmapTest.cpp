// The pictures read as the program stores them, without making bitmaps of them: each of the
// layout's pictures, at both densities, pixel for pixel as the system's own bitmap loader reads
// the same resource.
#include "StoredBitmap.h"

#include "Gdi.h"
#include "Layout.h"
#include "WideText.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The resource as LoadImage makes it a bitmap, read back as 32-bit pixels from the top, blue,
// green and red only.
std::vector<std::uint32_t> AsTheSystemReadsIt(const std::wstring& name, SIZE size)
{
    const TBitmap bitmap(static_cast<HBITMAP>(::LoadImageW(
        ::GetModuleHandleW(nullptr), name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = size.cx;
    format.bmiHeader.biHeight = -size.cy;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.cx) * size.cy);
    const TWindowDC screen(nullptr);
    EXPECT_EQ(::GetDIBits(screen.get(), bitmap.get(), 0, static_cast<UINT>(size.cy), pixels.data(),
                          &format, DIB_RGB_COLORS),
              size.cy);
    for (std::uint32_t& pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}

TEST(StoredBitmap, ReadsEachPictureAsTheSystemDoes)
{
    std::vector<std::string_view> pictures{Layout::Background.Picture};
    for (const auto& thumbnail : Layout::Thumbnails)
        pictures.push_back(thumbnail.Picture);
    for (const std::string_view picture : pictures)
        for (const std::wstring suffix : {L"", L"_2x"}) {
            const std::wstring name = Wide(picture) + suffix;
            SCOPED_TRACE(std::string(picture) + (suffix.empty() ? "" : "_2x"));
            const TStoredBitmap stored(name);
            const SIZE size = stored.Size();
            ASSERT_GT(size.cx, 0);
            ASSERT_GT(size.cy, 0);
            const TPixelRows rows = stored.Rows();
            std::vector<std::uint32_t> read(static_cast<std::size_t>(size.cx) * size.cy);
            for (int y = 0; y < size.cy; ++y)
                rows.Read(y, read.data() + static_cast<std::ptrdiff_t>(y) * size.cx);
            const std::vector<std::uint32_t> expected = AsTheSystemReadsIt(name, size);
            const auto [seen, wanted] = std::mismatch(read.begin(), read.end(), expected.begin());
            EXPECT_TRUE(seen == read.end())
                << "first different pixel: " << (seen - read.begin()) % size.cx << ", "
                << (seen - read.begin()) / size.cx << ": " << std::hex << *seen << ", not "
                << *wanted;
        }
}

// A name the program holds no bitmap for: nothing to read.
TEST(StoredBitmap, HasNoSizeWithoutItsResource)
{
    const SIZE size = TStoredBitmap(L"no_such_picture").Size();
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
}

} // namespace
