#include "Converted.h"

#include "Resampled.h"
#include "StoredBitmap.h"
#include "WideText.h"

#include <algorithm>
#include <string>

namespace {

int CALLBACK FamilyFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0; // one is enough
}

bool Installed(HDC screen, const std::wstring& family)
{
    if (family.size() >= LF_FACESIZE)
        return false;
    LOGFONTW wanted{};
    wanted.lfCharSet = RUSSIAN_CHARSET;
    std::copy(family.begin(), family.end(), wanted.lfFaceName);
    bool found = false;
    ::EnumFontFamiliesExW(screen, &wanted, FamilyFound, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// A bitmap resource of the program, as the screen shows it.
TBitmap BitmapResource(const std::wstring& name)
{
    return TBitmap(static_cast<HBITMAP>(::LoadImageW(::GetModuleHandleW(nullptr), name.c_str(),
                                                     IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
}

// A filtered picture, written straight into the memory of a DIB section of 32 bits a pixel.
TBitmap Filtered(const TStoredBitmap& large, SIZE size)
{
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = size.cx;
    format.bmiHeader.biHeight = -size.cy; // from the top, as the filter writes
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    TBitmap bitmap(::CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (bits)
        ResampleInto(large.Rows(), size.cx, size.cy, static_cast<std::uint32_t*>(bits));
    return bitmap;
}

} // namespace

TFont ToFont(const Layout::TFontSpec& style, TDpi dpi)
{
    // The first installed family is asked for by name, so that the font mapper does not pick a
    // stand-in of its own for a family that is missing.
    const TWindowDC screen(nullptr);
    std::wstring family;
    for (const std::string_view candidate : style.Families) {
        family = Wide(candidate);
        if (Installed(screen.get(), family))
            break;
    }
    LOGFONTW font{};
    // The character height in pixels, without internal leading.
    font.lfHeight = -dpi.Scaled(style.PixelSize);
    font.lfWeight = style.Weight;
    font.lfCharSet = RUSSIAN_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    std::copy_n(family.begin(), std::min<std::size_t>(family.size(), LF_FACESIZE - 1),
                font.lfFaceName);
    return TFont(::CreateFontIndirectW(&font));
}

TBitmap ToBitmap(std::string_view picture, TDpi dpi)
{
    // The stored sizes say which picture the density takes; only that one is made a bitmap.
    const std::wstring name = Wide(picture);
    const SIZE designed = TStoredBitmap(name).Size();
    const SIZE wanted = dpi.Scaled(designed);
    if (wanted.cx == designed.cx && wanted.cy == designed.cy)
        return BitmapResource(name);
    const std::wstring largeName = name + L"_2x";
    const TStoredBitmap large(largeName);
    const SIZE largeSize = large.Size();
    if (wanted.cx == largeSize.cx && wanted.cy == largeSize.cy)
        return BitmapResource(largeName);
    return Filtered(large, wanted);
}

SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info{};
    if (!bitmap || !::GetObjectW(bitmap, sizeof info, &info))
        return {0, 0};
    return {info.bmWidth, info.bmHeight};
}
