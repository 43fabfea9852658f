#pragma once

#include <windows.h>

// The application frame: the common controls and the message loop.
class TApplication
{
public:
    TApplication();

    // Dispatches messages until the main window has closed.
    void Run();
};
