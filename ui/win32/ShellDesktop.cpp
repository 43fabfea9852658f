#include "ShellDesktop.h"

#include "WideText.h"

#include <objbase.h>
#include <shellapi.h>

TShellDesktop::~TShellDesktop()
{
    if (inApartment_)
        ::CoUninitialize();
}

void TShellDesktop::EnterApartment()
{
    if (inApartment_)
        return;
    inApartment_ =
        SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

void TShellDesktop::Open(std::string_view modelPath, TNativeHandle owner)
{
    EnterApartment();
    ::ShellExecuteW(reinterpret_cast<HWND>(owner), L"open", Wide(modelPath).c_str(), nullptr,
                    nullptr, SW_SHOWNORMAL);
}
