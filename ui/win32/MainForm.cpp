#include "MainForm.h"

#include "Converted.h"
#include "ErrorBox.h"
#include "ErrorText.h"
#include "Identity.h"
#include "Layout.h"

namespace {

// A popup: no title bar, frame or sizing border, so the user can neither move nor resize it;
// the taskbar can still minimise it.
constexpr DWORD FormStyle = WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX;

// Where the window first shows: centred on the whole screen.
TBounds CentredOnScreen()
{
    const int width = Layout::Window.Width;
    const int height = Layout::Window.Height;
    return {(::GetSystemMetrics(SM_CXSCREEN) - width) / 2,
            (::GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height};
}

} // namespace

const TWindowClass TMainForm::Class{L"TMainForm", 0, IDC_ARROW, L"MAINICON"};

// The window's text is the application title, which the taskbar shows: with no title bar, the
// form's own caption would never be seen.
TMainForm::TMainForm(TDesktop& desktop)
    : TWindow({Class, Identity::Title, FormStyle, 0, CentredOnScreen(), nullptr}),
      bground(Layout::Background, Handle()), Exit(Layout::ExitButton, Handle()),
      Image1(CreateThumbnail(1)), Image2(CreateThumbnail(2)), Image3(CreateThumbnail(3)),
      Image4(CreateThumbnail(4)), Memo1(Layout::Panel, Handle()), handlers_(*this, Memo1, desktop),
      hints_(Handle())
{}

TImage TMainForm::CreateThumbnail(int row) const
{
    return TImage(Layout::Thumbnails.at(static_cast<std::size_t>(row - 1)), Handle());
}

void TMainForm::Show(int showCommand)
{
    ::ShowWindow(Handle(), showCommand);
    ::UpdateWindow(Handle());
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
    case WM_COMMAND:
        Raise(reinterpret_cast<HWND>(lParam), static_cast<Layout::TControlEvent>(HIWORD(wParam)));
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
