/*
 * Hands the stored path to the shell's "open" verb under the owner window, entering the COM
 * apartment first on the calling thread.
 */
#include "ShellDesktop.h"

#include "WideText.h"

#include <shellapi.h>

void TShellDesktop::Open(std::string_view modelPath, TNativeHandle owner)
{
    apartment_.Enter();
    ::ShellExecuteW(reinterpret_cast<HWND>(owner), L"open", Wide(modelPath).c_str(), nullptr,
                    nullptr, SW_SHOWNORMAL);
}
