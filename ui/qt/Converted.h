#pragma once

#include "Layout.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QRect>
#include <QString>
#include <string_view>

// The layout's plain values as Qt's types: the one place the Qt window converts them.
inline QString ToQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline QColor ToQColor(Layout::TColour colour)
{
    return QColor(colour.Red, colour.Green, colour.Blue);
}

inline QRect ToQRect(const TBounds& bounds)
{
    return QRect(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

inline Qt::CursorShape ToQCursor(Layout::TPointer pointer)
{
    return pointer == Layout::TPointer::Hand ? Qt::PointingHandCursor : Qt::ArrowCursor;
}

// The first installed family of the list, at the size and weight given.
QFont ToQFont(const Layout::TFontSpec& style);

// The resource path of a picture named in the layout, drawn for 100 % or 200 % scaling.
QString PicturePath(std::string_view picture, int scale = 1);
