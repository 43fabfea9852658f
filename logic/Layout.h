#pragma once

#include "Bounds.h"
#include "ClickRule.h"
#include "FormHandlers.h"
#include "ModelCatalogue.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The window's whole layout as plain data, read by both front-ends when the window is created
// and never changed after: every control's place, look, tooltip, accessible role and the
// handlers its events run. Pixels at 96 dots per inch; texts are UTF-8.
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

// The form's own caption is not kept: without a title bar it is never seen, and the window's text
// is the application's title (Identity::Title), which the taskbar shows.
struct TWindowLayout
{
    int Width;
    int Height;
    TColour Colour;
    TFontSpec Font;
};

// The pointer's shape over a control.
enum class TPointer { Arrow, Hand };

// What a control is to assistive technology.
enum class TRole {
    Decoration,   // left out: a picture behind the others, which says nothing to the ear
    PushButton,   // named by its tooltip; pressing it runs its click
    ReadOnlyText, // read as the rows it shows
};

// The events a control tells its window of.
enum class TControlEvent { MouseMove, Click };

// What every control has: its name, its place, the pointer over it, its tooltip ("" for none),
// how its clicks count, its accessible role, and the form's handlers its events run (nullptr:
// none; a control whose pointer movement runs none need not be told of it).
struct TControlLayout
{
    std::string_view Name;
    TBounds Bounds;
    TPointer Pointer;
    std::string_view Hint;
    TClickRule::TDoubleClick DoubleClick;
    TRole Role;
    THandler OnMouseMove = nullptr;
    THandler OnClick = nullptr;

    constexpr THandler HandlerOf(TControlEvent event) const noexcept
    {
        return event == TControlEvent::MouseMove ? OnMouseMove : OnClick;
    }
};

// A picture control; Picture names the artwork it shows (assets/<Picture>.png).
struct TPictureLayout
{
    TControlLayout Control;
    std::string_view Picture;
};

struct TButtonLayout
{
    TControlLayout Control;
    std::string_view Caption;
    TFontSpec Font;
};

struct TMemoLayout
{
    TControlLayout Control;
    TFontSpec Font;
    TColour Background;
    std::array<std::string_view, 7> Lines;
};

inline constexpr TWindowLayout Window{
    600,
    401,
    Navy,
    {{"MS Sans Serif", "Liberation Sans", "DejaVu Sans"}, 11, 400, Black},
};

inline constexpr TPictureLayout Background{
    .Control = {.Name = "bground",
                .Bounds = {0, 0, 600, 400},
                .Pointer = TPointer::Arrow,
                .Hint = "",
                .DoubleClick = TClickRule::TDoubleClick::CountsOnce,
                .Role = TRole::Decoration},
    .Picture = "bground",
};

// The close button: a quick second press is a press like any other.
inline constexpr TButtonLayout ExitButton{
    .Control = {.Name = "Exit",
                .Bounds = {568, 8, 23, 22},
                .Pointer = TPointer::Hand,
                .Hint = "Закрыть",
                .DoubleClick = TClickRule::TDoubleClick::CountsTwice,
                .Role = TRole::PushButton,
                .OnClick = &TFormHandlers::ExitClick},
    .Caption = "X",
    .Font = {{"Arial Black", "Liberation Sans", "DejaVu Sans"}, 16, 700, Navy},
};

// A thumbnail takes its name, place and tooltip from its catalogue row, and shows the picture
// named like its slot; the second press of a double click on it completes no click.
constexpr TPictureLayout Thumbnail(const TModelEntry& row, THandler onMouseMove, THandler onClick)
{
    return {
        .Control = {.Name = row.Slot,
                    .Bounds = row.Bounds,
                    .Pointer = TPointer::Hand,
                    .Hint = row.Hint,
                    .DoubleClick = TClickRule::TDoubleClick::CountsOnce,
                    .Role = TRole::PushButton,
                    .OnMouseMove = onMouseMove,
                    .OnClick = onClick},
        .Picture = row.Slot,
    };
}

// Thumbnail N shows catalogue row N, and its handlers are named after it.
inline constexpr std::array<TPictureLayout, 4> Thumbnails{{
    Thumbnail(ModelCatalogue::Rows[0], &TFormHandlers::Image1MouseMove,
              &TFormHandlers::Image1Click),
    Thumbnail(ModelCatalogue::Rows[1], &TFormHandlers::Image2MouseMove,
              &TFormHandlers::Image2Click),
    Thumbnail(ModelCatalogue::Rows[2], &TFormHandlers::Image3MouseMove,
              &TFormHandlers::Image3Click),
    Thumbnail(ModelCatalogue::Rows[3], &TFormHandlers::Image4MouseMove,
              &TFormHandlers::Image4Click),
}};

inline constexpr TMemoLayout Panel{
    .Control = {.Name = "Memo1",
                .Bounds = {194, 160, 201, 121},
                .Pointer = TPointer::Arrow,
                .Hint = "",
                .DoubleClick = TClickRule::TDoubleClick::CountsTwice,
                .Role = TRole::ReadOnlyText},
    .Font = {{"Tahoma", "Liberation Sans", "DejaVu Sans"}, 11, 400, Grey},
    .Background = White,
    .Lines =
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

// The panel's initial notice as one text, as the panel holds every text: its lines with CR LF
// between them (UTF-8 here; the panel view converts it to the descriptions' code page).
inline std::string NoticeText(const TMemoLayout& layout)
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
