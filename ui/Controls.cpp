#include "Controls.h"

#include <QFontDatabase>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStyleOptionButton>
#include <QToolTip>
#include <algorithm>

namespace {

// Descriptions and the program's own texts are Windows-1251.
constexpr const char* DescriptionEncoding = "windows-1251";

QString TwiceAsLarge(const QString& picture)
{
    const auto dot = picture.lastIndexOf(u'.');
    return picture.left(dot) + QStringLiteral("@2x") + picture.mid(dot);
}

} // namespace

QFont MakeFont(const Layout::TFontSpec& style)
{
    // The first installed family is asked for by name: a missing one would send every lookup
    // through fontconfig's fallbacks.
    const auto installed =
        std::find_if(style.Families.begin(), style.Families.end(),
                     [](const QString& family) { return QFontDatabase::hasFamily(family); });
    QFont font(installed == style.Families.end() ? style.Families.back() : *installed);
    font.setPixelSize(style.PixelSize);
    font.setWeight(static_cast<QFont::Weight>(style.Weight));
    return font;
}

TImage::TImage(const QString& name, const QRect& bounds, const QString& picture, QWidget* parent)
    : QWidget(parent), picture_(picture), picture2xPath_(TwiceAsLarge(picture))
{
    setObjectName(name);
    setGeometry(bounds);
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
    setObjectName(layout.Name);
    setGeometry(layout.Bounds);
    setText(layout.Caption);
    setFont(MakeFont(layout.Font));
    setFocusPolicy(Qt::NoFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::ButtonText, layout.Font.Colour);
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
    setObjectName(layout.Name);
    setGeometry(layout.Bounds);
    setFont(MakeFont(layout.Font));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Disabled, it shows the same grey on white as enabled.
    QPalette colours = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Text, layout.Font.Colour);
        colours.setColor(group, QPalette::Base, layout.Background);
    }
    setPalette(colours);
    setEnabled(false);

    for (const char* line : layout.Lines)
        lines_ << QString::fromUtf8(line);
    QStringEncoder toBytes(DescriptionEncoding);
    const QByteArray bytes = toBytes(lines_.join(QStringLiteral("\r\n")));
    text_ = TPanelText(bytes.toStdString());
}

void TMemo::LoadFromFile(const std::string& path)
{
    if (!text_.LoadFromFile(path))
        return;
    QStringDecoder toText(DescriptionEncoding);
    const QString text =
        toText(QByteArrayView(text_.Text().data(), static_cast<qsizetype>(text_.Text().size())));
    // Every CR is followed by LF once loaded: CR LF is the panel's one line break.
    lines_ = text.split(QStringLiteral("\r\n"));
    update();
    emit TextChanged();
}

void TMemo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    // A one-pixel margin as an edit control keeps; what does not fit below stays unseen.
    painter.drawText(rect().adjusted(1, 1, -1, -1),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, lines_.join(u'\n'));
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
