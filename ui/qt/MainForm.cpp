#include "MainForm.h"

#include "Application.h"
#include "Converted.h"
#include "ModelCatalogue.h"

#include <QGuiApplication>
#include <QScreen>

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

    for (TControl* control : findChildren<TControl*>(Qt::FindDirectChildrenOnly))
        Wire(control);

    // Centred on the screen by the window itself: there may be no window manager to do it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

TImage* TMainForm::CreateThumbnail(int row)
{
    return new TImage(Layout::Thumbnail(ModelCatalogue::Row(row)), this);
}

// Each event the table binds runs its handler as the event loop runs handlers; a control whose
// pointer movement counts sees moves without a pressed button too.
void TMainForm::Wire(TControl* control)
{
    const QByteArray name = control->objectName().toUtf8();
    const auto handler = [this, &name](Layout::TControlEvent event) -> std::function<void()> {
        const auto bound = Layout::HandlerFor<TMainForm>(name.toStdString(), event);
        if (!bound)
            return {};
        return [this, bound] { TApplication::RunHandler([this, bound] { (this->*bound)(); }); };
    };
    if (const auto onMove = handler(Layout::TControlEvent::MouseMove)) {
        control->setMouseTracking(true);
        connect(control, &TControl::MouseMove, this, onMove);
    }
    if (const auto onClick = handler(Layout::TControlEvent::Click))
        connect(control, &TControl::Click, this, onClick);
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
