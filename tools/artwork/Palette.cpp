/*
 * Reduces a painted picture to an 8-bit indexed image without dithering, and writes images as PNG.
 * toPalette counts every colour in the picture, with all fully transparent pixels merged into one.
 * It builds a colour table from the key colours first, then adds the most frequent remaining
 * colours until maxColours is reached. Each counted colour is then mapped to its nearest table
 * entry, and every pixel is written through that map. savePng ends the process with status 1 if
 * the write fails.
 */
#include "Palette.h"

#include <QHash>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

namespace artwork {

namespace {

// Squared distance over all four channels, so alpha counts as much as colour. For example, opaque
// red against opaque black gives 255² = 65025. The largest possible value, 4 × 65025, fits in an
// int.
int distance(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b);
    const int dg = qGreen(a) - qGreen(b);
    const int db = qBlue(a) - qBlue(b);
    const int da = qAlpha(a) - qAlpha(b);
    return dr * dr + dg * dg + db * db + da * da;
}

// Fully transparent pixels are all the same to the eye, whatever colour the painter left there.
QRgb normalised(QRgb colour)
{
    return qAlpha(colour) == 0 ? qRgba(0, 0, 0, 0) : colour;
}

} // namespace

QImage toPalette(const QImage& painted, const QList<QRgb>& keys, int maxColours)
{
    const QImage source = painted.convertToFormat(QImage::Format_ARGB32);

    // Counts are keyed by the normalised colour, so the lookup below must normalise pixels in the
    // same way.
    QHash<QRgb, qsizetype> counts;
    for (int y = 0; y < source.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x)
            ++counts[normalised(line[x])];
    }

    QList<QRgb> table;
    for (QRgb key : keys) {
        // Duplicate keys are dropped. If there are more distinct keys than maxColours, all of them
        // are still kept, because the fill loop below stops at once.
        if (!table.contains(key))
            table.append(key);
    }
    QList<std::pair<qsizetype, QRgb>> others;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (!table.contains(it.key()))
            others.append({it.value(), it.key()});
    }
    // Ties broken by colour value so the same drawing always gives the same file.
    std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) {
        // Most frequent colours come first; colours with equal counts go in ascending colour
        // value.
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (const auto& other : others) {
        if (table.size() >= maxColours)
            break;
        table.append(other.second);
    }

    QHash<QRgb, uchar> index;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        int best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        // The search stops at an exact match, so every colour already in the table maps to itself.
        for (int i = 0; i < table.size() && bestDistance > 0; ++i) {
            const int d = distance(it.key(), table[i]);
            if (d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        index.insert(it.key(), static_cast<uchar>(best));
    }

    QImage indexed(source.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < source.width(); ++x)
            out[x] = index.value(normalised(in[x]));
    }
    return indexed;
}

void savePng(const QImage& image, const QString& path)
{
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "artwork: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::printf("wrote %s\n", qPrintable(path));
}

} // namespace artwork
