#include "Dpi.h"

#include "Gdi.h"

TDpi TDpi::OfSystem() noexcept
{
    // What the screen's device context says is the system's density, on every Windows version;
    // 96 for a program that declares no awareness, which Windows then scales.
    const TWindowDC screen(nullptr);
    const int dotsPerInch = ::GetDeviceCaps(screen.get(), LOGPIXELSX);
    return TDpi(dotsPerInch > 0 ? dotsPerInch : Design);
}

TDpi TDpi::OfWindow(HWND window) noexcept
{
    // Looked up, not imported: the program starts on Windows versions that lack the call.
    using TDpiForWindow = UINT(WINAPI*)(HWND);
    const auto dpiForWindow = reinterpret_cast<TDpiForWindow>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dotsPerInch = dpiForWindow ? dpiForWindow(window) : 0;
    return dotsPerInch > 0 ? TDpi(static_cast<int>(dotsPerInch)) : OfSystem();
}
