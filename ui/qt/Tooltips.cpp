#include "Tooltips.h"

#include "Layout.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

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

// Gives the pointer back the shape of the window under it.
void RestoreCursor()
{
    QWidget* const under = QApplication::widgetAt(QCursor::pos());
    QWindow* const window = under ? under->window()->windowHandle() : nullptr;
    if (!window)
        return;
    // Setting the shape the window already has changes nothing: unset it first.
    const QCursor shape = window->cursor();
    window->unsetCursor();
    window->setCursor(shape);
}

// Shows a control's tooltip for the menu's time, and keeps the pointer's shape on Wayland.
class TTooltips : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        auto* const widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::ToolTip)
            return Show(widget, static_cast<const QHelpEvent*>(event));
        if (event->type() == QEvent::Show && widget->windowType() == Qt::ToolTip &&
            QGuiApplication::platformName() == QLatin1String("wayland"))
            // After the tooltip's window has been made and shown, which is when the shape is lost.
            QMetaObject::invokeMethod(this, RestoreCursor, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    static bool Show(QWidget* widget, const QHelpEvent* help)
    {
        const QString hint = widget->toolTip();
        if (hint.isEmpty())
            return false;
        QToolTip::showText(help->globalPos(), hint, widget, widget->rect(), Layout::HintHideMs);
        return true;
    }
};

} // namespace

void InstallTooltips(QApplication& application)
{
    QApplication::setStyle(new THintStyle); // the application takes ownership
    application.installEventFilter(new TTooltips(&application));
}
