#pragma once

// A control's rectangle in the window's client area, in pixels.
struct TBounds
{
    int Left;
    int Top;
    int Width;
    int Height;

    friend constexpr bool operator==(const TBounds&, const TBounds&) = default;
};
