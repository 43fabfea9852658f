#pragma once

#include <QImage>
#include <QList>

namespace artwork {

// Reduces a painted picture to an indexed one without dithering. The key colours come first and
// stay exact; the rest of the table is filled with the most frequent other colours, and every
// remaining colour goes to its nearest entry.
QImage toPalette(const QImage& painted, const QList<QRgb>& keys, int maxColours);

// Writes the picture as a PNG and fails loudly, so a half-made asset set is never mistaken for
// a good one.
void savePng(const QImage& image, const QString& path);

} // namespace artwork
