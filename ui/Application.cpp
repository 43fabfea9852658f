#include "Application.h"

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
    setDesktopFileName(QStringLiteral("ru.lotmira.modelmenu"));
    setApplicationDisplayName(QString::fromUtf8(Title));
    setApplicationVersion(QStringLiteral(MODELMENU_VERSION));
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

QString TApplication::ErrorText(const QString& message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void TApplication::ReportException(std::exception_ptr error) noexcept
{
    QString message = QStringLiteral("Unknown error");
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& known) {
        // Messages carry file names, which are bytes in the locale's encoding.
        message = QString::fromLocal8Bit(known.what());
    } catch (...) {
    }
    // Application-modal: the main window takes no pointer input until the box is dismissed.
    QMessageBox box(QMessageBox::Critical, applicationDisplayName(), ErrorText(message),
                    QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
