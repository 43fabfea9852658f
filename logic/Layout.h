#pragma once

#include "Bounds.h"
#include "ClickRule.h"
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

// The pointer's shape over a control.
enum class TPointer { Arrow, Hand };

// What every control has: its name, its place, the pointer over it, its tooltip ("" for none)
// and how its clicks count.
struct TControlLayout
{
    std::string_view Name;
    TBounds Bounds;
    TPointer Pointer;
    std::string_view Hint;
    TClickRule::TDoubleClick DoubleClick;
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
    "3D Модели - ЛОТМИРА - Первый Лотмирный!",
    {{"MS Sans Serif", "Liberation Sans", "DejaVu Sans"}, 11, 400, Black},
};

inline constexpr TPictureLayout Background{
    {"bground", {0, 0, 600, 400}, TPointer::Arrow, "", TClickRule::TDoubleClick::CountsOnce},
    "bground",
};

// The close button: a quick second press is a press like any other.
inline constexpr TButtonLayout ExitButton{
    {"Exit", {568, 8, 23, 22}, TPointer::Hand, "Закрыть", TClickRule::TDoubleClick::CountsTwice},
    "X",
    {{"Arial Black", "Liberation Sans", "DejaVu Sans"}, 16, 700, Navy},
};

// A thumbnail takes its name, place and tooltip from its catalogue row, and shows the picture
// named like its slot; the second press of a double click on it completes no click.
constexpr TPictureLayout Thumbnail(const TModelEntry& row)
{
    return {{row.Slot, row.Bounds, TPointer::Hand, row.Hint, TClickRule::TDoubleClick::CountsOnce},
            row.Slot};
}

inline constexpr TMemoLayout Panel{
    {"Memo1", {194, 160, 201, 121}, TPointer::Arrow, "", TClickRule::TDoubleClick::CountsTwice},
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

// The events a control tells its window of.
enum class TControlEvent { MouseMove, Click };

// Which of the form's handlers serves which control's event, as the stored layout binds them.
template <class TForm> struct TEventBinding
{
    std::string_view Control;
    TControlEvent Event;
    void (TForm::*Handler)();
};

// The form's event table, read by each window when it wires its controls.
template <class TForm>
inline constexpr std::array<TEventBinding<TForm>, 9> EventTable{{
    {"Exit", TControlEvent::Click, &TForm::ExitClick},
    {"Image1", TControlEvent::MouseMove, &TForm::Image1MouseMove},
    {"Image3", TControlEvent::MouseMove, &TForm::Image3MouseMove},
    {"Image2", TControlEvent::MouseMove, &TForm::Image2MouseMove},
    {"Image4", TControlEvent::MouseMove, &TForm::Image4MouseMove},
    {"Image1", TControlEvent::Click, &TForm::Image1Click},
    {"Image2", TControlEvent::Click, &TForm::Image2Click},
    {"Image3", TControlEvent::Click, &TForm::Image3Click},
    {"Image4", TControlEvent::Click, &TForm::Image4Click},
}};

// The handler bound to a control's event, or nullptr when it has none.
template <class TForm>
constexpr void (TForm::*HandlerFor(std::string_view control, TControlEvent event))()
{
    for (const TEventBinding<TForm>& binding : EventTable<TForm>)
        if (binding.Control == control && binding.Event == event)
            return binding.Handler;
    return nullptr;
}

} // namespace Layout
