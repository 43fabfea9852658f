#pragma once

#include <QColor>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <array>

// The window's whole layout as data: read when the window is created, never changed after.
namespace Layout {

// A font by its preferred family and the fontconfig fallbacks that stand in for it on Linux.
struct TFontSpec
{
    QStringList Families;
    int PixelSize;
    int Weight; // QFont::Weight
    QColor Colour;
};

struct TWindowLayout
{
    QSize ClientSize;
    QColor Colour;
    const char* Caption; // kept for the record: a frameless window shows no caption
    TFontSpec Font;
};

struct TPictureLayout
{
    const char* Name;
    QRect Bounds;
    const char* Picture; // resource path; a "@2x" sibling serves 200 % scaling
};

struct TButtonLayout
{
    const char* Name;
    QRect Bounds;
    const char* Caption;
    TFontSpec Font;
    const char* Hint;
};

struct TMemoLayout
{
    const char* Name;
    QRect Bounds;
    TFontSpec Font;
    QColor Background;
    std::array<const char*, 7> Lines;
};

inline const TWindowLayout Window{
    {600, 401},
    QColor(0, 0, 128),
    "3D Модели - ЛОТМИРА - Первый Лотмирный!",
    {{"MS Sans Serif", "Liberation Sans", "DejaVu Sans"}, 11, 400, QColor(0, 0, 0)},
};

inline const TPictureLayout Background{"bground", {0, 0, 600, 400}, ":/assets/bground.png"};

inline const TButtonLayout ExitButton{
    "Exit",    {568, 8, 23, 22},
    "X",       {{"Arial Black", "Liberation Sans", "DejaVu Sans"}, 16, 900, QColor(0, 0, 128)},
    "Закрыть",
};

// Thumbnails take name, place and tooltip from the model catalogue; their pictures are here.
inline constexpr const char* ThumbnailPicture = ":/assets/%1.png"; // %1: the slot name

inline const TMemoLayout Panel{
    "Memo1",
    {194, 160, 201, 121},
    {{"Tahoma", "Liberation Sans", "DejaVu Sans"}, 11, 400, QColor(128, 128, 128)},
    QColor(255, 255, 255),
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

// Tooltips appear after the pointer rests this long and hide again after the second figure.
inline constexpr int HintPauseMs = 500;
inline constexpr int HintHideMs = 2500;

} // namespace Layout
