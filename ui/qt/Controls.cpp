/*
 * Turns layout records into Qt widgets and the primary button's mouse events into events of the
 * core's click rule. Press, second press, release and a blocked window all pass through Feed,
 * which emits Click when the rule reports one and repaints only when the pressed look changes;
 * every move emits MouseMove. The three kinds differ only in painting: the image picks a pixmap
 * for the screen's scale, the button draws a style bevel, and the memo draws the pieces its panel
 * view lays out with this widget's font metrics.
 */
#include "Controls.h"

#include "Converted.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace {

// A QChar is one UTF-16 unit, so the units are taken as they stand, with no decoding.
QString FromUtf16(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

} // namespace

TControl::TControl(const Layout::TControlLayout& layout, QWidget* parent)
    : QWidget(parent), record_(layout), clicks_(layout.DoubleClick)
{
    setObjectName(ToQString(layout.Name));
    setGeometry(ToQRect(layout.Bounds));
    setCursor(ToQCursor(layout.Pointer));
    setToolTip(ToQString(layout.Hint));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    parent->installEventFilter(this); // the window: told when a modal box blocks it
}

void TControl::Feed(TClickRule::TEvent event)
{
    // The pressed look depends on both the rule's held state and the pointer, so it is compared
    // before and after feeding to repaint only on a change.
    const bool wasDown = Down();
    if (clicks_.Feed(event))
        emit Event(Layout::TControlEvent::Click);
    if (Down() != wasDown)
        update();
}

void TControl::PointerAt(const QMouseEvent* event)
{
    // The position is in the control's own coordinates, so a drag off the edge clears it and the
    // button springs up.
    pointerInside_ = rect().contains(event->position().toPoint());
}

void TControl::mouseMoveEvent(QMouseEvent* event)
{
    const bool wasDown = Down();
    PointerAt(event);
    if (Down() != wasDown)
        update();
    emit Event(Layout::TControlEvent::MouseMove);
}

void TControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    PointerAt(event);
    Feed(TClickRule::TEvent::Press);
}

void TControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    PointerAt(event);
    Feed(TClickRule::TEvent::SecondPress);
}

void TControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    PointerAt(event);
    // Whether a release outside still counts is left to the click rule.
    Feed(pointerInside_ ? TClickRule::TEvent::ReleaseInside : TClickRule::TEvent::ReleaseOutside);
}

bool TControl::eventFilter(QObject* watched, QEvent* event)
{
    // A modal box opening mid-press takes the pointer away, so the rule is told the press was
    // lost.
    if (event->type() == QEvent::WindowBlocked)
        Feed(TClickRule::TEvent::PointerLost);
    return QWidget::eventFilter(watched, event);
}

TImage::TImage(const Layout::TPictureLayout& layout, QWidget* parent)
    : TControl(layout.Control, parent), picture_(PicturePath(layout.Picture)),
      picture2xPath_(PicturePath(layout.Picture, 2))
{}

void TImage::paintEvent(QPaintEvent*)
{
    // The large picture is read only on a scaled screen, the first time it is drawn there.
    const bool scaled = devicePixelRatioF() > 1.0;
    // Clearing the path marks the load as tried: a failed load is not retried, leaves picture2x_
    // null and falls back to picture_.
    if (scaled && !picture2xPath_.isEmpty()) {
        picture2x_.load(picture2xPath_);
        // At ratio 2 a pixmap 200 pixels wide covers 100 logical pixels, the size of the ordinary
        // picture.
        picture2x_.setDevicePixelRatio(2.0);
        picture2xPath_.clear();
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, scaled && !picture2x_.isNull() ? picture2x_ : picture_);
}

TSpeedButton::TSpeedButton(const Layout::TButtonLayout& layout, QWidget* parent)
    : TControl(layout.Control, parent), caption_(ToQString(layout.Caption))
{
    setFont(ToQFont(layout.Font));
    // The bevel is drawn by the style, so the widget is not declared opaque.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    QPalette colours = palette();
    colours.setColor(QPalette::ButtonText, ToQColor(layout.Font.Colour));
    setPalette(colours);
}

// A raised bevel with the caption centred, sunken while pressed; never a focus frame.
void TSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= Down() ? QStyle::State_Sunken : QStyle::State_Raised;
    option.state &= ~QStyle::State_HasFocus;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::ButtonText));
    // While down, the caption shifts one pixel right and down with the sunken face.
    const QRect face = Down() ? rect().translated(1, 1) : rect();
    painter.drawText(face, Qt::AlignCenter, caption_);
}

TMemo::TMemo(const Layout::TMemoLayout& layout, QWidget* parent)
    : TControl(layout.Control, parent), view_(layout)
{
    setFont(ToQFont(layout.Font));
    // Disabled, it shows the same grey on white as enabled.
    QPalette colours = palette();
    // Without the Disabled group, the disabled panel would take the style's greyed colours.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Text, ToQColor(layout.Font.Colour));
        colours.setColor(group, QPalette::Base, ToQColor(layout.Background));
    }
    setPalette(colours);
    // Qt sends a disabled widget no mouse events, so the panel never emits Click or MouseMove.
    setEnabled(false);
}

void TMemo::LoadFromFile(const std::string& path)
{
    // A failed load leaves the text, the drawing and the signal alone.
    if (!view_.LoadFromFile(path))
        return;
    update();
    emit TextChanged();
}

QStringList TMemo::Rows() const
{
    QStringList rows;
    for (const std::u16string& row : view_.Rows(*this))
        rows << FromUtf16(row);
    return rows;
}

QString TMemo::ReadAloud(std::u16string_view lineBreak) const
{
    return FromUtf16(view_.ReadAloud(*this, lineBreak));
}

TPanelCanvas::TFontFacts TMemo::FontFacts() const
{
    const QFontMetrics metrics = fontMetrics();
    return {metrics.height(), metrics.leading(), metrics.averageCharWidth()};
}

int TMemo::Measure(std::u16string_view text) const
{
    return fontMetrics().horizontalAdvance(FromUtf16(text));
}

void TMemo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    // Each piece gets one line's height and the width from its left edge to the panel's right
    // edge.
    const int height = fontMetrics().lineSpacing();
    for (const TPanelPiece& piece : view_.Pieces(*this))
        painter.drawText(QRect(piece.Left, piece.Top, width() - piece.Left, height),
                         Qt::AlignLeft | Qt::AlignTop, FromUtf16(piece.Text));
}
