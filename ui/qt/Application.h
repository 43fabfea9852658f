#pragma once

#include <QApplication>

// The application object: its identity, its tooltips, its accessibility, and the error box for
// anything that throws out of an event.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    // Handlers report their own errors (RunHandler); this is the backstop for anything else that
    // throws out of an event.
    bool notify(QObject* receiver, QEvent* event) override;
};
