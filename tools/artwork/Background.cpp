#include "Background.h"

#include "Identity.h"
#include "Palette.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QRect>
#include <cstdio>
#include <cstdlib>

namespace artwork {

namespace {

const QRgb field = qRgb(32, 68, 147);
const QRgb band = qRgb(255, 255, 204);
const QRgb white = qRgb(255, 255, 255);
const QRgb gold = qRgb(248, 196, 0);
const QRgb lightBlue = qRgb(150, 192, 242);
const QRgb creditColour = qRgb(184, 204, 236);

const QSize logicalSize(600, 400);
// Inclusive pixel boxes, in logical pixels; the window lays its widgets out around them.
const QRect bandBox(QPoint(8, 66), QPoint(591, 377));
const QRect logoBox(QPoint(9, 8), QPoint(290, 56));
const QRect creditBox(QPoint(372, 385), QPoint(586, 394));

// The vendor's name, its last letter in gold.
const QString vendor =
    QString::fromUtf8(Identity::Vendor.data(), qsizetype(Identity::Vendor.size()));
const QString logotype = vendor.chopped(1);
const QString logotypeEnd = vendor.right(1);
const QString sloganFirst = QStringLiteral("ПЕРВЫЙ ");
const QString sloganRest = QStringLiteral("ЛОТМИРНЫЙ!");
const QString credit = QStringLiteral("© %1 · 3D модели строительной техники").arg(vendor);

// Sizes in pixels, so the picture does not depend on the screen's dots per inch.
QFont font(const QString& family, int pixelSize, bool bold)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Everything that is not lettering: the field, the band and the turned square.
void paintLayout(QPainter& p)
{
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(logicalSize)), QColor(field));
    p.fillRect(QRectF(bandBox.topLeft(), QSizeF(bandBox.size())), QColor(band));

    const QPolygonF square({{294, 59}, {456, 220}, {294, 384}, {133, 220}});
    // The outline is in the field colour, so where the corners leave the band only the white
    // shows; the stroke is centred on the corner points.
    QPen outline{QColor(field)};
    outline.setWidthF(4.5);
    outline.setJoinStyle(Qt::MiterJoin);
    p.setPen(outline);
    p.setBrush(QColor(white));
    p.drawPolygon(square);
}

void paintLettering(QPainter& p)
{
    // Logotype: white capitals whose last letter is gold, sitting on a thin light-blue rule.
    const QFont logoFont = font(QStringLiteral("DejaVu Sans"), 30, true);
    const QFontMetricsF logoMetrics(logoFont);
    const QString whole = logotype + logotypeEnd;
    const QRectF logoInk = logoMetrics.tightBoundingRect(whole);
    const qreal left = logoBox.left() + 2;
    const qreal logoBaseline = logoBox.top() + 2 - logoInk.top();
    p.setFont(logoFont);
    p.setPen(QColor(white));
    p.drawText(QPointF(left, logoBaseline), logotype);
    p.setPen(QColor(gold));
    p.drawText(QPointF(left + logoMetrics.horizontalAdvance(logotype), logoBaseline), logotypeEnd);

    const qreal ruleY = logoBaseline + 5;
    const qreal ruleRight = left + logoMetrics.horizontalAdvance(whole) + 40;
    p.fillRect(QRectF(left, ruleY, ruleRight - left, 1), QColor(lightBlue));

    // Slogan: spaced capitals under the rule, the first word light blue and the rest white.
    QFont sloganFont = font(QStringLiteral("DejaVu Sans"), 11, true);
    sloganFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    const QFontMetricsF sloganMetrics(sloganFont);
    const QRectF sloganInk = sloganMetrics.tightBoundingRect(sloganFirst + sloganRest);
    const qreal sloganBaseline = logoBox.bottom() - 1 - sloganInk.bottom();
    p.setFont(sloganFont);
    p.setPen(QColor(lightBlue));
    p.drawText(QPointF(left, sloganBaseline), sloganFirst);
    p.setPen(QColor(white));
    p.drawText(QPointF(left + sloganMetrics.horizontalAdvance(sloganFirst), sloganBaseline),
               sloganRest);

    // Credit line: small light type, right-aligned under the band; shrunk until it fits its box.
    QFont creditFont;
    QRectF creditInk;
    for (int size = 9;; --size) {
        creditFont = font(QStringLiteral("Liberation Sans"), size, false);
        creditInk = QFontMetricsF(creditFont).tightBoundingRect(credit);
        if (creditInk.width() <= creditBox.width() - 2 && creditInk.height() <= creditBox.height())
            break;
    }
    const qreal creditBaseline =
        creditBox.bottom() + 1 - (creditBox.height() - creditInk.height()) / 2 - creditInk.bottom();
    p.setFont(creditFont);
    p.setPen(QColor(creditColour));
    p.drawText(QPointF(creditBox.right() + 1 - 1 - creditInk.right(), creditBaseline), credit);
}

QImage canvas(int scale)
{
    QImage image(logicalSize * scale, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// Lettering may only land in its two boxes; anything else it touched would show through the
// window's widgets or the close button, so stop rather than write such a picture.
void checkLetteringStaysInItsBoxes(const QImage& layout, const QImage& lettered, int scale)
{
    const QRect logo(logoBox.topLeft() * scale, logoBox.size() * scale);
    const QRect creditArea(creditBox.topLeft() * scale, creditBox.size() * scale);
    for (int y = 0; y < layout.height(); ++y) {
        for (int x = 0; x < layout.width(); ++x) {
            if (layout.pixel(x, y) == lettered.pixel(x, y) || logo.contains(x, y) ||
                creditArea.contains(x, y))
                continue;
            std::fprintf(stderr, "artwork: lettering spills to (%d,%d) at scale %d\n", x, y, scale);
            std::exit(1);
        }
    }
}

} // namespace

QImage background(int scale)
{
    QImage layout = canvas(scale);
    {
        QPainter p(&layout);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        paintLayout(p);
    }
    QImage lettered = layout.copy();
    {
        QPainter p(&lettered);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(scale, scale);
        paintLettering(p);
    }
    checkLetteringStaysInItsBoxes(layout, lettered, scale);
    return toPalette(lettered, {field, band, white, gold, lightBlue, creditColour}, 256);
}

} // namespace artwork
