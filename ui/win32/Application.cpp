/*
 * Runs the GUI thread's message loop until WM_QUIT or a GetMessageW error.
 */
#include "Application.h"

void TApplication::Run()
{
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}
