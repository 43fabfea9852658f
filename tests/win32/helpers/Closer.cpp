// Asks the top-level window of the given caption to close, as another program or the system may
// (WM_CLOSE), and ends with 0 when there was one.
#include <cstdio>
#include <windows.h>

int wmain(int argc, wchar_t* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: closer CAPTION\n");
        return 2;
    }
    const HWND window = ::FindWindowW(nullptr, argv[1]);
    if (window == nullptr || !::PostMessageW(window, WM_CLOSE, 0, 0)) {
        std::fprintf(stderr, "closer: no window to close (%lu)\n", ::GetLastError());
        return 1;
    }
    return 0;
}
