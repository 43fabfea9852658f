#pragma once

#include "ErrorBox.h"

#include <exception>
#include <utility>
#include <windows.h>

// The application frame: the common controls, the message loop and the error report.
class TApplication
{
public:
    TApplication();

    // Dispatches messages until the main window has closed.
    void Run();

    // Runs an event handler as the loop runs them all: an exception that leaves it is shown in
    // the error box, owned by `owner`, and the loop carries on with nothing reset. No exception
    // crosses a window procedure.
    template <class THandler> static void RunHandler(HWND owner, THandler&& handler) noexcept
    {
        try {
            std::forward<THandler>(handler)();
        } catch (...) {
            ReportError(owner, std::current_exception());
        }
    }
};
