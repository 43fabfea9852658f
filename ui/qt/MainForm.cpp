#include "MainForm.h"

#include "Converted.h"
#include "ErrorBox.h"
#include "ErrorText.h"

#include <QGuiApplication>
#include <QScreen>

TMainForm::TMainForm(TDesktop& desktop, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      bground(new TImage(Layout::Background, this)),
      Exit(new TSpeedButton(Layout::ExitButton, this)), Image1(CreateThumbnail(1)),
      Image2(CreateThumbnail(2)), Image3(CreateThumbnail(3)), Image4(CreateThumbnail(4)),
      Memo1(new TMemo(Layout::Panel, this)), handlers_(*this, *Memo1, desktop)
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
    // the application title.
    setWindowTitle(QGuiApplication::applicationDisplayName());

    for (TControl* control : findChildren<TControl*>(Qt::FindDirectChildrenOnly))
        Wire(control);

    // Centred on the screen by the window itself: there may be no window manager to do it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

TImage* TMainForm::CreateThumbnail(int row)
{
    return new TImage(Layout::Thumbnails.at(static_cast<std::size_t>(row - 1)), this);
}

// A control's events run its record's handlers as the event loop runs handlers; a control whose
// pointer movement runs one sees moves without a pressed button too.
void TMainForm::Wire(TControl* control)
{
    control->setMouseTracking(control->Record().OnMouseMove != nullptr);
    connect(control, &TControl::Event, this, [this, control](Layout::TControlEvent event) {
        if (const THandler handler = control->Record().HandlerOf(event))
            RunHandler([this, handler] { (handlers_.*handler)(); },
                       [this](std::exception_ptr error) { ReportError(this, error); });
    });
}

TNativeHandle TMainForm::NativeHandle() const
{
    return static_cast<TNativeHandle>(winId());
}

void TMainForm::Close()
{
    close();
}
