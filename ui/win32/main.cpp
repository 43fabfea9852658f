// The menu on Windows. Its manifest declares that it scales itself to each monitor's density, so
// Windows draws it as it is, crisp, rather than stretching a 96-dpi picture of it.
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
