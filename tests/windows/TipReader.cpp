// Prints the tooltips shown on the desktop, one JSON line each: the text on show and where the
// tooltip stands on the screen. A tooltip control answers WM_GETTEXT with the text it shows.
#include "Json.h"
#include "WindowText.h"

#include <commctrl.h>
#include <cstdio>
#include <windows.h>

namespace {

BOOL CALLBACK PrintTip(HWND window, LPARAM)
{
    if (!::IsWindowVisible(window) || ClassName(window) != TOOLTIPS_CLASSW)
        return TRUE;
    RECT place{};
    ::GetWindowRect(window, &place);
    std::printf("{\"text\": %s, \"left\": %ld, \"top\": %ld}\n",
                JsonString(ControlText(window)).c_str(), place.left, place.top);
    return TRUE;
}

} // namespace

int wmain()
{
    ::EnumWindows(PrintTip, 0);
    return 0;
}
