#pragma once

#include <exception>
#include <windows.h>

// The error box: the error's message, full stop rule applied, as plain text under the
// application's title, with the stop icon and one OK button. Owned by `owner`, which takes no
// input while it is up.
void ReportError(HWND owner, std::exception_ptr error);
