#include "TooltipCursor.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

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

} // namespace

bool TTooltipCursor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->windowType() == Qt::ToolTip &&
        QGuiApplication::platformName() == QLatin1String("wayland"))
        // After the tooltip's window has been made and shown, which is when the shape is lost.
        QMetaObject::invokeMethod(this, RestoreCursor, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}
