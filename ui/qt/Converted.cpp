#include "Converted.h"

#include <QFontDatabase>
#include <algorithm>

QFont ToQFont(const Layout::TFontSpec& style)
{
    // The first installed family is asked for by name: a missing one would send every lookup
    // through fontconfig's fallbacks.
    const auto installed =
        std::find_if(style.Families.begin(), style.Families.end(), [](std::string_view family) {
            return QFontDatabase::hasFamily(ToQString(family));
        });
    QFont font(ToQString(installed == style.Families.end() ? style.Families.back() : *installed));
    font.setPixelSize(style.PixelSize);
    font.setWeight(static_cast<QFont::Weight>(style.Weight));
    return font;
}

QString PicturePath(std::string_view picture, int scale)
{
    const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
    return QStringLiteral(":/assets/%1%2.png").arg(ToQString(picture), suffix);
}
