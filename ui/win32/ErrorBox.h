#pragma once

#include <exception>
#include <functional>
#include <windows.h>

// Shows a message box and returns the button pressed: MessageBoxW, or a recorder in tests.
using TMessageBox =
    std::function<int(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)>;

// The error box: the error's message, full stop rule applied, as plain text under the
// application's title, with the stop icon and one OK button. Owned by `owner`, which takes no
// input while it is up.
void ReportError(HWND owner, std::exception_ptr error, const TMessageBox& box = ::MessageBoxW);
