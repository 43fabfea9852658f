#include "Mark.h"

#include "Palette.h"

#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cstdint>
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

void put16(QByteArray& out, unsigned value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

void put32(QByteArray& out, std::uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

QString number(qreal value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

QImage markImage(int size)
{
    if (size == grid) {
        const QImage small = toPalette(paint(size, false), {clear, ink}, 16);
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
    for (const QPolygonF& shape : shapes()) {
        for (qsizetype i = 0; i < shape.size(); ++i)
            path +=
                QStringLiteral("%1%2 %3").arg(i == 0 ? QStringLiteral("M") : QStringLiteral(" L"),
                                              number(shape[i].x()), number(shape[i].y()));
        path += QStringLiteral(" Z ");
    }
    const QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
                                       "width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">\n"
                                       "  <title>3D Модели</title>\n"
                                       "  <path fill=\"#000080\" stroke=\"none\" d=\"%1\"/>\n"
                                       "</svg>\n")
                            .arg(path.trimmed());
    return svg.toUtf8();
}

QByteArray markIco()
{
    const QImage image = markImage(grid);
    const QList<QRgb> table = image.colorTable();

    // Colour bits bottom-up, two pixels a byte; rows of 8 bytes are already 4-byte aligned.
    QByteArray colours;
    // Transparency mask bottom-up, one bit a pixel, set where transparent; rows padded to 4 bytes.
    QByteArray mask;
    for (int y = grid - 1; y >= 0; --y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < grid; x += 2)
            colours.append(char((line[x] << 4) | line[x + 1]));
        unsigned bits = 0;
        for (int x = 0; x < grid; ++x) {
            if (qAlpha(table[line[x]]) == 0)
                bits |= 0x8000u >> x;
        }
        mask.append(char(bits >> 8));
        mask.append(char(bits & 0xff));
        mask.append(2, '\0');
    }

    QByteArray header;
    put32(header, 40);
    put32(header, grid);
    put32(header, grid * 2); // colour rows and mask rows together
    put16(header, 1);
    put16(header, 4);
    put32(header, 0);
    put32(header, std::uint32_t(colours.size() + mask.size()));
    put32(header, 0);
    put32(header, 0);
    put32(header, 16);
    put32(header, 0);
    for (int i = 0; i < 16; ++i) {
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        header.append(char(qBlue(c)));
        header.append(char(qGreen(c)));
        header.append(char(qRed(c)));
        header.append('\0');
    }
    const QByteArray bitmap = header + colours + mask;

    QByteArray ico;
    put16(ico, 0);
    put16(ico, 1); // an icon, not a cursor
    put16(ico, 1);
    ico.append(char(grid));
    ico.append(char(grid));
    ico.append(char(16));
    ico.append('\0');
    put16(ico, 1);
    put16(ico, 4);
    put32(ico, std::uint32_t(bitmap.size()));
    put32(ico, 6 + 16);
    return ico + bitmap;
}

} // namespace artwork
