#pragma once

#include <windows.h>

// The application frame: the message loop.
class TApplication
{
public:
    // Dispatches messages until the main window has closed.
    void Run();
};
