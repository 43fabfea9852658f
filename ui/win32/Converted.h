#pragma once

#include "Dpi.h"
#include "Gdi.h"
#include "Layout.h"

#include <string>
#include <string_view>
#include <windows.h>

// The layout's plain values as the Windows API's types: the one place the Win32 window
// converts them.
inline COLORREF ToColorRef(Layout::TColour colour)
{
    return RGB(colour.Red, colour.Green, colour.Blue);
}

inline LPCWSTR ToCursor(Layout::TPointer pointer)
{
    return pointer == Layout::TPointer::Hand ? IDC_HAND : IDC_ARROW;
}

// The first installed family of the list, at the pixel size and weight given scaled to the
// screen's density, for Cyrillic.
TFont ToFont(const Layout::TFontSpec& style, TDpi dpi);

// A picture named in the layout at the screen's density, from the program's resources, which
// hold each picture drawn for 96 dpi (<name>) and for 192 (<name>_2x) as 256-colour bitmaps: the
// one drawn for the density where there is one, else the large one filtered to size.
TBitmap ToBitmap(std::string_view picture, TDpi dpi);

// A bitmap's size in pixels; 0 x 0 for none.
SIZE BitmapSize(HBITMAP bitmap);
