/*
 * Builds the application, the desktop opener and the window, then runs the event loop.
 */
#include "Application.h"
#include "MainForm.h"
#include "ShellDesktop.h"

int main(int argc, char* argv[])
{
    TApplication Application(argc, argv);
    TShellDesktop desktop;
    TMainForm MainForm(desktop);
    MainForm.show();
    TApplication::exec();
    return 0;
}
