#include "Application.h"

#include "Accessibility.h"
#include "Converted.h"
#include "ErrorBox.h"
#include "Identity.h"
#include "Tooltips.h"

#include <QIcon>
#include <QWidget>
#include <exception>

namespace {

// The sizes a window icon is shown at; larger ones come from the installed icon theme.
QIcon ApplicationIcon()
{
    QIcon icon;
    for (const int size : {MODELMENU_WINDOW_ICON_SIZES})
        icon.addFile(QStringLiteral(":/assets/icon%1.png").arg(size));
    return icon;
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The name matches the installed desktop entry and the window's WM_CLASS, so that
    // taskbars find the entry's icon for the window.
    setApplicationName(QStringLiteral("modelmenu"));
    setDesktopFileName(ToQString(Identity::ApplicationId));
    setApplicationDisplayName(ToQString(Identity::Title));
    setApplicationVersion(ToQString(Identity::Version));
    setWindowIcon(ApplicationIcon());
    InstallTooltips(*this);
    InstallAccessibility();
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        QWidget* const widget =
            receiver->isWidgetType() ? static_cast<QWidget*>(receiver) : nullptr;
        ReportError(widget ? widget->window() : nullptr, std::current_exception());
    }
    return true;
}
