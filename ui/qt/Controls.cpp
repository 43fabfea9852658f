#include "Controls.h"

#include "Converted.h"
#include "PanelRows.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStyleOptionButton>
#include <QToolTip>

namespace {

// Descriptions are 8-bit text in Windows-1251. The notice, written in UTF-8 like all the program's
// own texts, is converted to it once at start, so that the panel holds one kind of text.
constexpr const char* DescriptionEncoding = "windows-1251";

} // namespace

TImage::TImage(const Layout::TPictureLayout& layout, QWidget* parent)
    : QWidget(parent), picture_(PicturePath(layout.Picture)),
      picture2xPath_(PicturePath(layout.Picture, 2))
{
    setObjectName(ToQString(layout.Name));
    setGeometry(ToQRect(layout.Bounds));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::paintEvent(QPaintEvent*)
{
    // The large picture is read only on a scaled screen, the first time it is drawn there.
    const bool scaled = devicePixelRatioF() > 1.0;
    if (scaled && !picture2xPath_.isEmpty()) {
        picture2x_.load(picture2xPath_);
        picture2x_.setDevicePixelRatio(2.0);
        picture2xPath_.clear();
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, scaled && !picture2x_.isNull() ? picture2x_ : picture_);
}

void TImage::mouseMoveEvent(QMouseEvent*)
{
    emit MouseMove();
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
}

// The second press of a double click completes no click.
void TImage::mouseDoubleClickEvent(QMouseEvent*)
{}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool click = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click)
        emit Click();
}

TSpeedButton::TSpeedButton(const Layout::TButtonLayout& layout, QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(ToQString(layout.Name));
    setGeometry(ToQRect(layout.Bounds));
    setText(ToQString(layout.Caption));
    setFont(ToQFont(layout.Font));
    setFocusPolicy(Qt::NoFocus);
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
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    option.state &= ~QStyle::State_HasFocus;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::ButtonText));
    const QRect face = isDown() ? rect().translated(1, 1) : rect();
    painter.drawText(face, Qt::AlignCenter, text());
}

TMemo::TMemo(const Layout::TMemoLayout& layout, QWidget* parent) : QWidget(parent)
{
    setObjectName(ToQString(layout.Name));
    setGeometry(ToQRect(layout.Bounds));
    setFont(ToQFont(layout.Font));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Disabled, it shows the same grey on white as enabled.
    QPalette colours = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Text, ToQColor(layout.Font.Colour));
        colours.setColor(group, QPalette::Base, ToQColor(layout.Background));
    }
    setPalette(colours);
    setEnabled(false);

    // A single-byte code page: each byte decodes on its own, so the table is decoded once.
    QStringDecoder toText(DescriptionEncoding);
    for (int byte = 0; byte < 256; ++byte) {
        const char piece = static_cast<char>(byte);
        const QString character = toText(QByteArrayView(&piece, 1));
        characters_[static_cast<std::size_t>(byte)] =
            character.size() == 1 ? character.front() : QChar(QChar::ReplacementCharacter);
    }

    QStringEncoder toBytes(DescriptionEncoding);
    const QByteArray bytes = toBytes(ToQString(Layout::PanelText(layout)));
    text_ = TPanelText(bytes.toStdString());
    LayOutRows();
}

void TMemo::LoadFromFile(const std::string& path)
{
    if (!text_.LoadFromFile(path))
        return;
    LayOutRows();
    update();
    emit TextChanged();
}

QString TMemo::Decoded(std::string_view bytes) const
{
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes)
        *out++ = characters_[static_cast<unsigned char>(byte)];
    return text;
}

void TMemo::LayOutRows()
{
    const QFontMetrics metrics = fontMetrics();
    const std::string_view text = text_.Text();
    rows_.clear();
    for (const TPanelRow& row :
         VisibleRows(text, width(), height(), metrics.lineSpacing(), [&](std::string_view piece) {
             return metrics.horizontalAdvance(Decoded(piece));
         }))
        rows_ << Decoded(text.substr(row.Begin, row.End - row.Begin));
}

void TMemo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    // What does not fit below stays unseen.
    const int margin = Layout::PanelMargin;
    QRect row(margin, margin, width() - 2 * margin, fontMetrics().lineSpacing());
    for (const QString& text : rows_) {
        painter.drawText(row, Qt::AlignHCenter | Qt::AlignTop, text);
        row.translate(0, row.height());
    }
}

bool THintFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* const widget = static_cast<QWidget*>(watched);
    const QString hint = widget->toolTip();
    if (hint.isEmpty())
        return false;
    const auto* const help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), hint, widget, widget->rect(), Layout::HintHideMs);
    return true;
}
