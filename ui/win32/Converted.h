#pragma once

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

// The first installed family of the list, at the pixel size and weight given, for Cyrillic.
TFont ToFont(const Layout::TFontSpec& style);

// A picture named in the layout, from the program's resources (a 256-colour bitmap).
TBitmap ToBitmap(std::string_view picture);
