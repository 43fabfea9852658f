#include "MainForm.h"

#include "Converted.h"
#include "ErrorBox.h"
#include "ErrorText.h"
#include "Identity.h"
#include "Layout.h"

#include <array>

namespace {

// A popup: no title bar, frame or sizing border, so the user can neither move nor resize it;
// the taskbar can still minimise it.
constexpr DWORD FormStyle = WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX;

// Posted to the window by itself once it has shown: time to make its tooltips.
constexpr UINT WM_MAKEHINTS = WM_APP + 1;

// Where the window first shows: centred on the whole screen, at its density.
TBounds CentredOnScreen(TDpi dpi)
{
    const int width = dpi.Scaled(Layout::Window.Width);
    const int height = dpi.Scaled(Layout::Window.Height);
    return {(::GetSystemMetrics(SM_CXSCREEN) - width) / 2,
            (::GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height};
}

} // namespace

const TWindowClass TMainForm::Class{L"TMainForm", 0, IDC_ARROW, L"MAINICON"};

// The window's text is the application title, which the taskbar shows: with no title bar, the
// form's own caption would never be seen.
TMainForm::TMainForm(TDesktop& desktop) : TMainForm(desktop, TDpi::OfSystem())
{}

TMainForm::TMainForm(TDesktop& desktop, TDpi dpi)
    : TWindow({Class, Identity::Title, FormStyle, 0, CentredOnScreen(dpi), nullptr}),
      bground(Layout::Background, Handle(), dpi), Exit(Layout::ExitButton, Handle(), dpi),
      Image1(CreateThumbnail(1, dpi)), Image2(CreateThumbnail(2, dpi)),
      Image3(CreateThumbnail(3, dpi)), Image4(CreateThumbnail(4, dpi)),
      Memo1(Layout::Panel, Handle(), dpi), handlers_(*this, Memo1, desktop)
{
    // Where the monitor the window came up on has a density other than the system's.
    const TDpi shown = TDpi::OfWindow(Handle());
    if (shown != dpi) {
        ScaleTo(shown);
        const TBounds bounds = CentredOnScreen(shown);
        ::SetWindowPos(Handle(), nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

TImage TMainForm::CreateThumbnail(int row, TDpi dpi) const
{
    return TImage(Layout::Thumbnails.at(static_cast<std::size_t>(row - 1)), Handle(), dpi);
}

void TMainForm::ScaleTo(TDpi dpi)
{
    const std::array<TControl*, 7> controls{&bground, &Exit,   &Image1, &Image2,
                                            &Image3,  &Image4, &Memo1};
    for (TControl* const control : controls)
        control->ScaleTo(dpi);
}

void TMainForm::Show(int showCommand)
{
    ::ShowWindow(Handle(), showCommand);
    ::UpdateWindow(Handle());
    // The tooltips load the common controls, which takes a good part of the start-up: they come
    // after the first frame, and before any pointer message, which the loop takes after posted
    // ones.
    ::PostMessageW(Handle(), WM_MAKEHINTS, 0, 0);
}

LRESULT TMainForm::Message(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: {
        // Only what the controls leave uncovered: the bottom row, or the rest of a maximised
        // screen.
        const auto dc = reinterpret_cast<HDC>(wParam);
        RECT client{};
        ::GetClientRect(Handle(), &client);
        ::SetDCBrushColor(dc, ToColorRef(Layout::Window.Colour));
        ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
        return 1;
    }
    case WM_DPICHANGED: {
        // On a monitor of another density: the controls scale to it, and the window takes the
        // place the system suggests for it there.
        ScaleTo(TDpi(LOWORD(wParam)));
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(Handle(), nullptr, suggested.left, suggested.top,
                       suggested.right - suggested.left, suggested.bottom - suggested.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_COMMAND:
        Raise(reinterpret_cast<HWND>(lParam), static_cast<Layout::TControlEvent>(HIWORD(wParam)));
        return 0;
    case WM_MAKEHINTS:
        if (!hints_)
            hints_.emplace(Handle());
        return 0;
    case WM_DESTROY:
        // The main window is closed: the loop ends.
        ::PostQuitMessage(0);
        return 0;
    }
    return TWindow::Message(message, wParam, lParam);
}

void TMainForm::Raise(HWND control, Layout::TControlEvent event)
{
    const TControl* const sender = TControl::FromHandle(control);
    if (!sender)
        return; // gone meanwhile, as a control whose press was posted at shutdown
    if (const THandler handler = sender->Record().HandlerOf(event))
        RunHandler([this, handler] { (handlers_.*handler)(); },
                   [this](std::exception_ptr error) { ReportError(Handle(), error); });
}

TNativeHandle TMainForm::NativeHandle() const
{
    return reinterpret_cast<TNativeHandle>(Handle());
}

// Closing goes through the window's ordinary close, after the button has let the pointer go.
void TMainForm::Close()
{
    ::PostMessageW(Handle(), WM_CLOSE, 0, 0);
}
