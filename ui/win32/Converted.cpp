#include "Converted.h"

#include "WideText.h"

#include <algorithm>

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

} // namespace

TFont ToFont(const Layout::TFontSpec& style)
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
    font.lfHeight = -style.PixelSize; // character height in pixels, without internal leading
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

TBitmap ToBitmap(std::string_view picture)
{
    return TBitmap(static_cast<HBITMAP>(::LoadImageW(
        ::GetModuleHandleW(nullptr), Wide(picture).c_str(), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
}
