#pragma once

#include <QApplication>
#include <QWidget>
#include <exception>

// The application object: its identity, its tooltips, its accessibility and its error report.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    // Runs an event handler the way the loop runs them all: an exception that leaves it is
    // reported in the error box, owned by `owner`, then the loop carries on and nothing is reset.
    // Handlers are run through this so that no exception unwinds through Qt's event dispatch,
    // whose frames skip their clean-up when an exception passes (and so leak).
    template <class THandler> static void RunHandler(QWidget* owner, THandler&& handler) noexcept
    {
        try {
            handler();
        } catch (...) {
            ReportException(owner, std::current_exception());
        }
    }

    // The backstop for anything else that throws out of an event.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    static void ReportException(QWidget* owner, std::exception_ptr error) noexcept;
};
