/*
 * Draws the program's mark from two polygons laid out on a 16-unit grid, either as a raster image
 * at any size or as an SVG document. markImage and markSvg both read the same shapes(), so the
 * pixel and vector forms keep one outline. At exactly 16 pixels the mark is painted without
 * antialiasing and reduced to a palette of clear and ink. Any other size is antialiased and
 * converted to straight ARGB32.
 */
#include "Mark.h"

#include "Identity.h"
#include "Palette.h"

#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cstdio>
#include <cstdlib>

namespace artwork {

namespace {

const QRgb ink = qRgb(0, 0, 128);
const QRgb clear = qRgba(0, 0, 0, 0);
const int grid = 16;

// In units of the 16-pixel icon; whole numbers keep the small size crisp.
QList<QPolygonF> shapes()
{
    return {
        // "Л": top bar, right stem and a left leg that flares out to the baseline.
        QPolygonF({{5, 2}, {12, 2}, {12, 13}, {10, 13}, {10, 4}, {7, 4}, {4, 13}, {1, 13}}),
        // The corner along the right and bottom edges.
        QPolygonF({{15, 0}, {16, 0}, {16, 16}, {0, 16}, {0, 15}, {15, 15}}),
    };
}

// The scale maps grid units to pixels. For example, size 32 gives a factor of 2, so the point (12,
// 13) lands at (24, 26).
QImage paint(int size, bool smooth)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, smooth);
    p.scale(qreal(size) / grid, qreal(size) / grid);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(ink));
    for (const QPolygonF& shape : shapes())
        p.drawPolygon(shape);
    return image;
}

// The 'g' format with six significant digits writes whole coordinates without a decimal part, e.g.
// 12 becomes "12".
QString number(qreal value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

QImage markImage(int size)
{
    if (size == grid) {
        const QImage small = toPalette(paint(size, false), {clear, ink}, 16);
        // If the palette reduction yields more than 16 colours, the tool stops with exit code 1
        // instead of returning the image.
        if (small.colorCount() > 16) {
            std::fprintf(stderr, "artwork: the 16-pixel mark needs %d colours\n",
                         int(small.colorCount()));
            std::exit(1);
        }
        return small;
    }
    return paint(size, true).convertToFormat(QImage::Format_ARGB32);
}

QByteArray markSvg()
{
    QString path;
    // Each polygon becomes "M x y L x y … Z", so the first one starts "M5 2 L12 2". trimmed() then
    // removes the space left after the last Z.
    for (const QPolygonF& shape : shapes()) {
        for (qsizetype i = 0; i < shape.size(); ++i)
            path +=
                QStringLiteral("%1%2 %3").arg(i == 0 ? QStringLiteral("M") : QStringLiteral(" L"),
                                              number(shape[i].x()), number(shape[i].y()));
        path += QStringLiteral(" Z ");
    }
    const QString svg =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
                       "width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">\n"
                       "  <title>%1</title>\n"
                       "  <path fill=\"#000080\" stroke=\"none\" d=\"%2\"/>\n"
                       "</svg>\n")
            .arg(QString::fromUtf8(Identity::Title.data(), qsizetype(Identity::Title.size())),
                 path.trimmed());
    return svg.toUtf8();
}

} // namespace artwork
