#include "MainForm.h"

#include "Application.h"
#include "Converted.h"
#include "ModelCatalogue.h"

#include <QGuiApplication>
#include <QScreen>
#include <array>

namespace {

// Which handler serves which thumbnail event, row by row.
struct TThumbnailEvents
{
    void (TMainForm::*OnMouseMove)();
    void (TMainForm::*OnClick)();
};

} // namespace

TMainForm::TMainForm(TDesktop& desktop, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      bground(new TImage(Layout::Background, this)),
      Exit(new TSpeedButton(Layout::ExitButton, this)), Image1(CreateThumbnail(1)),
      Image2(CreateThumbnail(2)), Image3(CreateThumbnail(3)), Image4(CreateThumbnail(4)),
      Memo1(new TMemo(Layout::Panel, this)), desktop_(desktop), controller_(*Memo1)
{
    setObjectName(QStringLiteral("MainForm"));
    setFixedSize(Layout::Window.Width, Layout::Window.Height);
    setFont(ToQFont(Layout::Window.Font));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ToQColor(Layout::Window.Colour));
    setPalette(colours);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    // Without a window manager, or beside the player it opened, the menu is often not the
    // active window; its tooltips show all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);

    // On X11 the taskbar and window switchers show the window title, so the window carries
    // the application title; having no title bar, the form's own caption is never seen.
    setWindowTitle(QGuiApplication::applicationDisplayName());

    Exit->setCursor(Qt::PointingHandCursor);
    Exit->setToolTip(ToQString(Layout::ExitButton.Hint));
    connect(Exit, &TSpeedButton::clicked, this, Handler(&TMainForm::ExitClick));

    // Centred on the screen by the window itself: there may be no window manager to do it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

TImage* TMainForm::CreateThumbnail(int row)
{
    static constexpr std::array<TThumbnailEvents, 4> Events{{
        {&TMainForm::Image1MouseMove, &TMainForm::Image1Click},
        {&TMainForm::Image2MouseMove, &TMainForm::Image2Click},
        {&TMainForm::Image3MouseMove, &TMainForm::Image3Click},
        {&TMainForm::Image4MouseMove, &TMainForm::Image4Click},
    }};
    const TModelEntry& entry = ModelCatalogue::Row(row);
    auto* const image = new TImage(Layout::Thumbnail(entry), this);
    image->setCursor(Qt::PointingHandCursor);
    image->setToolTip(ToQString(entry.Hint));
    image->setMouseTracking(true); // moves without a pressed button count too
    const TThumbnailEvents& events = Events[static_cast<std::size_t>(row - 1)];
    connect(image, &TImage::MouseMove, this, Handler(events.OnMouseMove));
    connect(image, &TImage::Click, this, Handler(events.OnClick));
    return image;
}

std::function<void()> TMainForm::Handler(void (TMainForm::*handler)())
{
    return [this, handler] { TApplication::RunHandler([this, handler] { (this->*handler)(); }); };
}

void TMainForm::ExitClick()
{
    close();
}

void TMainForm::ImageMouseMove(int row)
{
    controller_.ShowDescription(ModelCatalogue::Row(row));
}

void TMainForm::ImageClick(int row)
{
    OpenModel(ModelCatalogue::Row(row), static_cast<TNativeHandle>(winId()), desktop_);
}
