#pragma once

#include "ModelCatalogue.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The window's whole layout as plain data, read by both front-ends when the window is created
// and never changed after. Pixels at 96 dots per inch; texts are UTF-8.
namespace Layout {

struct TColour
{
    std::uint8_t Red;
    std::uint8_t Green;
    std::uint8_t Blue;

    friend constexpr bool operator==(const TColour&, const TColour&) = default;
};

inline constexpr TColour Navy{0, 0, 128};
inline constexpr TColour Grey{128, 128, 128};
inline constexpr TColour White{255, 255, 255};
inline constexpr TColour Black{0, 0, 0};

// A font by its preferred family, then the stand-ins tried in turn where it is not installed.
struct TFontSpec
{
    std::array<std::string_view, 3> Families;
    int PixelSize;
    int Weight; // 400 normal, 700 bold: the scale both toolkits use
    TColour Colour;
};

struct TWindowLayout
{
    int Width;
    int Height;
    TColour Colour;
    std::string_view Caption; // kept for the record: a window without a title bar shows none
    TFontSpec Font;
};

// A picture control; Picture names the artwork it shows (assets/<Picture>.png).
struct TPictureLayout
{
    std::string_view Name;
    TBounds Bounds;
    std::string_view Picture;
};

struct TButtonLayout
{
    std::string_view Name;
    TBounds Bounds;
    std::string_view Caption;
    TFontSpec Font;
    std::string_view Hint;
};

struct TMemoLayout
{
    std::string_view Name;
    TBounds Bounds;
    TFontSpec Font;
    TColour Background;
    std::array<std::string_view, 7> Lines;
};

inline constexpr TWindowLayout Window{
    600,
    401,
    Navy,
    "3D Модели - ЛОТМИРА - Первый Лотмирный!",
    {{"MS Sans Serif", "Liberation Sans", "DejaVu Sans"}, 11, 400, Black},
};

inline constexpr TPictureLayout Background{"bground", {0, 0, 600, 400}, "bground"};

inline constexpr TButtonLayout ExitButton{
    "Exit",    {568, 8, 23, 22},
    "X",       {{"Arial Black", "Liberation Sans", "DejaVu Sans"}, 16, 700, Navy},
    "Закрыть",
};

// A thumbnail takes its name, place and tooltip from its catalogue row, and shows the picture
// named like its slot.
constexpr TPictureLayout Thumbnail(const TModelEntry& row)
{
    return {row.Slot, row.Bounds, row.Slot};
}

inline constexpr TMemoLayout Panel{
    "Memo1",
    {194, 160, 201, 121},
    {{"Tahoma", "Liberation Sans", "DejaVu Sans"}, 11, 400, Grey},
    White,
    {
        "Для работы 3D моделей ",
        "экскаваторов необходимо, чтобы на ",
        "Вашем компьютере был установлен ",
        "VRML-плейер.",
        "Его можно скачать по ссылке: ",
        "https://sourceforge.net/projects",
        "/freewrl/",
    },
};

// A panel's lines as one text, as the panel holds every text: CR LF between lines (UTF-8 here;
// each window converts it to the panel's 8-bit code page).
inline std::string PanelText(const TMemoLayout& layout)
{
    std::string text;
    for (const std::string_view line : layout.Lines) {
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    return text;
}

// The panel keeps a one-pixel margin inside its edges, as an edit control without a border does.
inline constexpr int PanelMargin = 1;

// Tooltips appear after the pointer rests this long and hide again after the second figure.
inline constexpr int HintPauseMs = 500;
inline constexpr int HintHideMs = 2500;

} // namespace Layout
