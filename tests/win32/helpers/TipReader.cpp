// Waits for a tooltip to show on the desktop and prints it, one JSON line: the text on show and
// where it stands on the screen. It says "ready" first, so that it can be started before the
// pointer comes to rest: the tooltip may be gone again before a program started later runs. A
// tooltip control answers WM_GETTEXT with the text it shows.
#include "Json.h"
#include "WindowText.h"

#include <commctrl.h>
#include <cstdio>
#include <windows.h>

namespace {

BOOL CALLBACK FindTip(HWND window, LPARAM found)
{
    if (!::IsWindowVisible(window) || ClassName(window) != TOOLTIPS_CLASSW)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

} // namespace

int wmain()
{
    std::printf("ready\n");
    std::fflush(stdout);
    constexpr DWORD waitMs = 10000, pollMs = 10;
    for (DWORD waited = 0; waited < waitMs; waited += pollMs) {
        HWND tip = nullptr;
        ::EnumWindows(FindTip, reinterpret_cast<LPARAM>(&tip));
        if (tip != nullptr) {
            RECT place{};
            ::GetWindowRect(tip, &place);
            std::printf("{\"text\": %s, \"left\": %ld, \"top\": %ld}\n",
                        JsonString(ControlText(tip)).c_str(), place.left, place.top);
            return 0;
        }
        ::Sleep(pollMs);
    }
    std::fprintf(stderr, "tip-reader: no tooltip showed within %lu ms\n", waitMs);
    return 1;
}
