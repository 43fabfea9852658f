/*
 * Draws four simple construction-site pictures and returns each as a 256-colour indexed image.
 * thumbnail makes a white 150×101 canvas multiplied by the device scale. It scales the painter so
 * that every scene draws in the same logical coordinates, then reduces the result to a palette.
 * Each scene paints a sky, then ground, then machines, in that order, so later shapes cover
 * earlier ones. The excavator, truck and crane each draw in their own local coordinates, inside
 * save and restore, so the caller's transform and brush are left as they were.
 */
#include "Thumbnails.h"

#include "Palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace artwork {

namespace {

const QColor sky(168, 206, 240);
const QColor skyLow(222, 236, 248);
const QColor grass(92, 150, 64);
const QColor earth(140, 96, 58);
const QColor earthDark(112, 74, 44);
const QColor orange(240, 132, 24);
const QColor yellow(246, 200, 28);
const QColor red(204, 40, 36);
const QColor steel(64, 64, 68);
const QColor glass(190, 226, 250);
const QColor panel(150, 152, 156);
const QColor seam(104, 106, 110);

// The gradient runs from sky at the top to skyLow at the horizon across the full width. Each scene
// paints its ground over the lower part, and scene two passes the full height.
void paintSky(QPainter& p, qreal horizon)
{
    QLinearGradient g(0, 0, 0, horizon);
    g.setColorAt(0, sky);
    g.setColorAt(1, skyLow);
    p.fillRect(QRectF(0, 0, 150, horizon), g);
}

// The pen is reset to NoPen afterwards, so the brush fills that follow have no outline.
void thickLine(QPainter& p, QPointF from, QPointF to, qreal width, const QColor& colour)
{
    QPen pen(colour);
    pen.setWidthF(width);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(from, to);
    p.setPen(Qt::NoPen);
}

// Facing right, drawn in a 62×42 box whose origin is where the tracks meet the ground.
void excavator(QPainter& p, QPointF at, qreal size, const QColor& body, qreal reach = 0)
{
    // The size factor scales the whole box. For example, at 2.2 the 62×42 box becomes about
    // 136×92.
    p.save();
    p.translate(at);
    p.scale(size, size);
    p.setPen(Qt::NoPen);

    p.setBrush(steel);
    p.drawRoundedRect(QRectF(0, -8, 40, 8), 4, 4);
    p.setBrush(QColor(120, 120, 124));
    // Five wheels along the track, at x = 5, 12.5, 20, 27.5 and 35.
    for (qreal x = 5; x <= 35; x += 7.5)
        p.drawEllipse(QPointF(x, -4), 2.2, 2.2);

    p.setBrush(body);
    p.drawRect(QRectF(2, -20, 34, 11));
    p.drawRect(QRectF(22, -33, 13, 14));
    p.setBrush(glass);
    p.drawRect(QRectF(25, -31, 8, 8));

    // reach moves the elbow and the wrist down by the same amount, which lowers the arm. With
    // reach 10, the elbow sits at y −30 and the wrist at y −4.
    const QPointF boomFoot(30, -16);
    const QPointF elbow(48, -40 + reach);
    const QPointF wrist(60, -14 + reach);
    thickLine(p, boomFoot, elbow, 5, body);
    thickLine(p, elbow, wrist, 3.5, body);
    p.setBrush(steel);
    p.drawPolygon(QPolygonF({wrist + QPointF(-3, -2), wrist + QPointF(4, 0), wrist + QPointF(2, 8),
                             wrist + QPointF(-5, 6)}));
    p.restore();
}

// Facing left, drawn in a 52×30 box whose origin is where the rear wheel meets the ground.
void truck(QPainter& p, QPointF at, qreal size)
{
    p.save();
    p.translate(at);
    p.scale(size, size);
    p.setPen(Qt::NoPen);
    p.setBrush(steel);
    // Almost every coordinate is negative, so the truck extends to the left of its anchor point.
    p.drawRect(QRectF(-40, -13, 48, 4));
    p.setBrush(red);
    p.drawRect(QRectF(-46, -27, 12, 15));
    p.drawPolygon(QPolygonF({{-32, -28}, {8, -28}, {6, -13}, {-30, -13}}));
    p.setBrush(red.darker(130));
    p.drawRect(QRectF(-30, -24, 34, 2));
    p.setBrush(glass);
    p.drawRect(QRectF(-45, -25, 6, 6));
    p.setBrush(QColor(30, 30, 32));
    // The wheels have radius 5 and are centred at y −5, so they rest on the ground line. The hubs
    // are drawn in a second pass so that they sit on top.
    for (qreal x : {-38.0, -8.0, 1.0})
        p.drawEllipse(QPointF(x, -5), 5, 5);
    p.setBrush(QColor(150, 150, 154));
    for (qreal x : {-38.0, -8.0, 1.0})
        p.drawEllipse(QPointF(x, -5), 2, 2);
    p.restore();
}

// A tower crane: lattice mast, jib to the right, counter-jib and hook.
void crane(QPainter& p, QPointF foot, qreal height)
{
    // Only translated, not scaled: height is in scene units. The mast runs from y −height up to
    // the foot, and the jib lies 4 units above the top of the mast.
    p.save();
    p.translate(foot);
    QPen lattice(yellow.darker(115));
    lattice.setWidthF(0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(yellow);
    p.drawRect(QRectF(-3, -height, 6, height));
    p.drawRect(QRectF(-16, -height - 4, 60, 3));
    p.setPen(lattice);
    // With height 62, braces start at y −62, −56, …, −8, which gives ten diagonals ending 2 units
    // above the foot.
    for (qreal y = -height; y < -4; y += 6)
        p.drawLine(QPointF(-3, y), QPointF(3, y + 6));
    p.setPen(Qt::NoPen);
    p.setBrush(steel);
    p.drawRect(QRectF(-16, -height - 1, 7, 5));
    p.drawRect(QRectF(-2, -height - 12, 4, 8));
    p.setPen(QPen(steel, 0.8));
    // The two ties run from the top of the post to the tip of the jib and the tip of the
    // counter-jib. The vertical line at x 30 is the hook rope, with the hook block drawn at its
    // lower end.
    p.drawLine(QPointF(0, -height - 12), QPointF(44, -height - 3));
    p.drawLine(QPointF(0, -height - 12), QPointF(-16, -height - 3));
    p.drawLine(QPointF(30, -height - 1), QPointF(30, -height + 26));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(28, -height + 26, 4, 3));
    p.restore();
}

void sceneOne(QPainter& p)
{
    paintSky(p, 62);
    p.fillRect(QRectF(0, 60, 150, 41), grass);
    p.setBrush(grass.darker(115));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(-20, 52, 90, 18));
    excavator(p, QPointF(10, 86), 0.95, orange, 10);
    truck(p, QPointF(138, 88), 0.95);
}

void sceneTwo(QPainter& p)
{
    paintSky(p, 101);
    p.setPen(Qt::NoPen);
    p.setBrush(earth);
    p.drawPolygon(QPolygonF({{0, 40}, {150, 78}, {150, 101}, {0, 101}}));
    p.setBrush(earthDark);
    p.drawPolygon(QPolygonF({{0, 86}, {150, 96}, {150, 101}, {0, 101}}));
    p.save();
    // The excavator is rotated 14° about this point so it stands on the sloping ground. Its origin
    // lies 30 units back along the rotated axis.
    p.translate(75, 59);
    p.rotate(14);
    excavator(p, QPointF(-30, 0), 1.0, orange, 16);
    p.restore();
}

void sceneThree(QPainter& p)
{
    paintSky(p, 64);
    p.fillRect(QRectF(0, 62, 150, 22), earth);
    // The crane is drawn before the excavator and truck so that they appear in front of its mast.
    crane(p, QPointF(24, 78), 62);
    excavator(p, QPointF(44, 80), 0.7, orange, 8);
    truck(p, QPointF(140, 80), 0.7);
    // Road plates laid in a strip along the front.
    p.fillRect(QRectF(0, 84, 150, 17), panel);
    p.setPen(QPen(seam, 1));
    // At y 84.5, a 1-unit line fills exactly one pixel row at scale 1.
    p.drawLine(QPointF(0, 84.5), QPointF(150, 84.5));
    // Seams fall at x = 12.5, 37.5, …, 137.5, which gives six joints.
    for (qreal x = 12.5; x < 150; x += 25)
        p.drawLine(QPointF(x, 85), QPointF(x, 101));
}

void sceneFour(QPainter& p)
{
    paintSky(p, 50);
    p.fillRect(QRectF(0, 48, 150, 53), earth);
    p.setPen(Qt::NoPen);
    p.setBrush(earthDark);
    p.drawEllipse(QRectF(90, 80, 80, 30));
    excavator(p, QPointF(2, 98), 2.2, yellow, 10);
}

} // namespace

QImage thumbnail(int scene, int scale)
{
    QImage image(QSize(150, 101) * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        // Any scene number other than 1, 2 or 3 draws scene four.
        switch (scene) {
        case 1:
            sceneOne(p);
            break;
        case 2:
            sceneTwo(p);
            break;
        case 3:
            sceneThree(p);
            break;
        default:
            sceneFour(p);
            break;
        }
    }
    // With no keys, the table holds the 256 most frequent colours, and every other colour goes to
    // its nearest entry.
    return toPalette(image, {}, 256);
}

} // namespace artwork
