#pragma once

// What the helper programs read from the windows of another program.
#include <string>
#include <windows.h>

// A window of another program answers WM_GETTEXT; GetWindowText would give only captions.
inline std::wstring ControlText(HWND control)
{
    DWORD_PTR length = 0;
    if (!::SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
        return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!::SendMessageTimeoutW(control, WM_GETTEXT, text.size(),
                               reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 2000,
                               &copied))
        return {};
    text.resize(copied);
    return text;
}

inline std::wstring ClassName(HWND window)
{
    wchar_t name[64] = L"";
    ::GetClassNameW(window, name, 64);
    return name;
}
