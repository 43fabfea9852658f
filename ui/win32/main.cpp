// The menu on Windows. No manifest declares DPI awareness: on a scaled screen Windows scales the
// whole window, so the 96-dpi layout, its pixel-sized fonts and its pictures stay together, and
// the program carries only the 1x pictures.
#include "Application.h"
#include "ErrorBox.h"
#include "MainForm.h"
#include "ShellDesktop.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    try {
        TApplication Application;
        TShellDesktop desktop;
        TMainForm MainForm(desktop);
        MainForm.Show(showCommand);
        Application.Run();
    } catch (...) {
        // The window could not be made: there is nothing to own the box.
        ReportError(nullptr, std::current_exception());
        return 1;
    }
    return 0;
}
