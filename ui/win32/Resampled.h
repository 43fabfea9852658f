#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// A picture as 32-bit pixels, row after row from the top, each of four 8-bit channels (as a
// Windows DIB section holds them: blue, green, red and one unused).
struct TPixels
{
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Data;
};

// Where the filter reads a picture from: its size, and a way to copy its row `y` (from the top)
// into `row` as 32-bit pixels, so that it needs no 32-bit copy of the whole picture.
struct TPixelRows
{
    int Width = 0;
    int Height = 0;
    std::function<void(int y, std::uint32_t* row)> Read;
};

// The picture at another size (above zero), through a Lanczos filter of three lobes that is widened
// when it shrinks, so that every pixel of the source counts: sharp, and free of the jagged edges
// and lost lines of picking pixels. Computed as Pillow's LANCZOS resize computes it (fixed-point
// weights, rows first, each pass rounded to 8 bits per channel), so that its results can be
// checked against it. Blue, green and red are filtered each on its own; the unused fourth byte is
// left 0 where a pass filters. Written into `out`, width x height pixels row after row from the
// top; the rows filtered along are kept only while the columns' filter needs them.
void ResampleInto(const TPixelRows& source, int width, int height, std::uint32_t* out);

TPixels Resampled(const TPixels& source, int width, int height);
