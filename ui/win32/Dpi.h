#pragma once

#include "Bounds.h"

#include <windows.h>

// A screen's density in dots per inch, and the layout's pixels, drawn at 96, scaled to it as
// Windows scales them (MulDiv: to the nearest pixel, halves away from zero).
class TDpi
{
public:
    static constexpr int Design = USER_DEFAULT_SCREEN_DPI;

    constexpr explicit TDpi(int dotsPerInch) noexcept : value_(dotsPerInch) {}

    // The system's density: the one a new window starts at on a screen of its own.
    static TDpi OfSystem() noexcept;
    // The density of the monitor a window is on, where the system tells it (Windows 10, version
    // 1607 on); the system's elsewhere.
    static TDpi OfWindow(HWND window) noexcept;

    constexpr int Value() const noexcept { return value_; }
    int Scaled(int pixels) const noexcept { return ::MulDiv(pixels, value_, Design); }
    TBounds Scaled(const TBounds& bounds) const noexcept
    {
        return {Scaled(bounds.Left), Scaled(bounds.Top), Scaled(bounds.Width),
                Scaled(bounds.Height)};
    }
    SIZE Scaled(SIZE size) const noexcept { return {Scaled(size.cx), Scaled(size.cy)}; }

    friend constexpr bool operator==(TDpi, TDpi) = default;

private:
    int value_;
};
