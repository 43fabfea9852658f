#include "StoredBitmap.h"

#include <algorithm>
#include <cstring>

namespace {

// The bytes of the program's resource of type RT_BITMAP: its header, colour table and pixels.
struct TResourceBytes
{
    const std::uint8_t* Data = nullptr;
    std::size_t Size = 0;
};

TResourceBytes BitmapBytes(const std::wstring& name)
{
    const HMODULE program = ::GetModuleHandleW(nullptr);
    const HRSRC found = ::FindResourceW(program, name.c_str(), RT_BITMAP);
    const HGLOBAL loaded = found ? ::LoadResource(program, found) : nullptr;
    // A resource stays mapped as long as the program: nothing to free.
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    if (!data)
        return {};
    return {static_cast<const std::uint8_t*>(data), ::SizeofResource(program, found)};
}

} // namespace

TStoredBitmap::TStoredBitmap(const std::wstring& name)
{
    const TResourceBytes bytes = BitmapBytes(name);
    BITMAPINFOHEADER header{};
    if (bytes.Size < sizeof header)
        return;
    std::memcpy(&header, bytes.Data, sizeof header);
    const std::size_t colours = header.biClrUsed ? header.biClrUsed : 256;
    const std::size_t table = header.biSize + colours * sizeof(RGBQUAD);
    if (header.biBitCount != 8 || header.biWidth <= 0 || header.biHeight <= 0 || colours > 256 ||
        table > bytes.Size || (header.biCompression != BI_RGB && header.biCompression != BI_RLE8))
        return;
    for (std::size_t index = 0; index < colours; ++index) {
        RGBQUAD colour;
        std::memcpy(&colour, bytes.Data + header.biSize + index * sizeof colour, sizeof colour);
        colours_[index] = colour.rgbBlue | colour.rgbGreen << 8 | colour.rgbRed << 16;
    }
    width_ = header.biWidth;
    height_ = header.biHeight;
    encoded_ = header.biCompression == BI_RLE8;
    bits_ = bytes.Data + table;
    size_ = bytes.Size - table;
}

std::vector<std::uint8_t> TStoredBitmap::Indices() const
{
    const auto width = static_cast<std::size_t>(width_);
    std::vector<std::uint8_t> indices(width * static_cast<std::size_t>(height_), 0);
    // Rows are stored from the bottom up.
    const auto row = [&indices, width, this](std::size_t fromBottom) {
        return indices.data() + (static_cast<std::size_t>(height_) - 1 - fromBottom) * width;
    };
    const std::uint8_t* const bits = bits_;
    const std::size_t size = size_;
    if (!encoded_) {
        const std::size_t stride = (width + 3) / 4 * 4;
        for (std::size_t y = 0; y < static_cast<std::size_t>(height_) && (y + 1) * stride <= size;
             ++y)
            std::memcpy(row(y), bits + y * stride, width);
        return indices;
    }
    // Run-length encoded: a count and an index repeated that often, or after a 0 count: the
    // end of a row (0), of the picture (1), a jump (2, then right and up), or that many indices
    // as they are (padded to an even length).
    std::size_t x = 0, y = 0, at = 0;
    const auto put = [&](std::uint8_t index) {
        if (x < width && y < static_cast<std::size_t>(height_))
            row(y)[x] = index;
        ++x;
    };
    while (at + 2 <= size) {
        const std::uint8_t count = bits[at], value = bits[at + 1];
        at += 2;
        if (count) {
            for (int n = 0; n < count; ++n)
                put(value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (at + 2 > size)
                break;
            x += bits[at];
            y += bits[at + 1];
            at += 2;
        } else {
            if (at + value > size)
                break;
            for (int n = 0; n < value; ++n)
                put(bits[at + static_cast<std::size_t>(n)]);
            at += (value + 1u) & ~1u;
        }
    }
    return indices;
}

TPixelRows TStoredBitmap::Rows() const
{
    return {width_, height_, [this, indices = Indices()](int y, std::uint32_t* out) {
                const std::uint8_t* from =
                    indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
                for (int x = 0; x < width_; ++x)
                    out[x] = colours_[from[x]];
            }};
}
