#include "Application.h"

#include "Converted.h"
#include "Identity.h"

#include <QMessageBox>
#include <QProxyStyle>
#include <exception>

namespace {

// The platform's tooltip pause, instead of the toolkit's own.
class THintStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return Layout::HintPauseMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The sizes a window icon is shown at; larger ones come from the installed icon theme.
QIcon ApplicationIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48})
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
    setStyle(new THintStyle); // the application takes ownership
    installEventFilter(&hints_);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportException(std::current_exception());
    }
    return true;
}

void TApplication::ReportException(std::exception_ptr error) noexcept
{
    // Messages carry file names, which are bytes in the locale's encoding. They are shown as
    // they are: a name holding markup must not be taken for markup.
    QMessageBox box(QMessageBox::Critical, applicationDisplayName(),
                    QString::fromLocal8Bit(Identity::ErrorText(std::move(error))), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    // Application-modal: the main window takes no pointer input until the box is dismissed.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
