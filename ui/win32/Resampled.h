#pragma once

#include <cstdint>
#include <vector>

// A picture as 32-bit pixels, row after row from the top, each of four 8-bit channels (as a
// Windows DIB section holds them: blue, green, red and one unused).
struct TPixels
{
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Data;
};

// The picture at another size (above zero), through a Lanczos filter of three lobes that is widened
// when it shrinks, so that every pixel of the source counts: sharp, and free of the jagged edges
// and lost lines of picking pixels. Computed as Pillow's LANCZOS resize computes it (fixed-point
// weights, rows first, each pass rounded to 8 bits per channel), so that its results can be
// checked against it. Each channel is filtered on its own.
TPixels Resampled(const TPixels& source, int width, int height);
