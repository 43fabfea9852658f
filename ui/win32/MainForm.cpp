#include "MainForm.h"

#include "Converted.h"
#include "Identity.h"
#include "Layout.h"
#include "ModelCatalogue.h"

#include <array>

namespace {

// Control identifiers, in creation order: the WM_COMMAND of a control's event names it by one.
enum TControlId : int {
    BackgroundId = 1,
    ExitId,
    Image1Id,
    Image2Id,
    Image3Id,
    Image4Id,
    Memo1Id,
};

constexpr int ThumbnailId(int row)
{
    return Image1Id + row - 1;
}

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
    : TWindow({Class, Identity::Title, FormStyle, 0, CentredOnScreen(), nullptr, 0}),
      bground(Layout::Background, Handle(), BackgroundId),
      Exit(Layout::ExitButton, Handle(), ExitId), Image1(CreateThumbnail(1)),
      Image2(CreateThumbnail(2)), Image3(CreateThumbnail(3)), Image4(CreateThumbnail(4)),
      Memo1(Layout::Panel, Handle(), Memo1Id), desktop_(desktop), controller_(Memo1),
      hints_(Handle())
{
    for (const TControl* control : Controls())
        hints_.Add(*control);
    // Assistive technology reads each button by its tooltip and the panel by the rows it shows.
    accessible_.AddDecoration(bground);
    for (TControl* button : std::array<TControl*, 5>{&Exit, &Image1, &Image2, &Image3, &Image4})
        accessible_.AddButton(*button, button->Record().Hint);
    accessible_.AddText(
        Memo1, [this]() -> const auto& { return Memo1.Rows(); });
}

TImage TMainForm::CreateThumbnail(int row) const
{
    return TImage(Layout::Thumbnail(ModelCatalogue::Row(row)), Handle(), ThumbnailId(row));
}

std::array<TControl*, 7> TMainForm::Controls() noexcept
{
    return {&bground, &Exit, &Image1, &Image2, &Image3, &Image4, &Memo1};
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
        Command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_DESTROY:
        // The main window is closed: the loop ends.
        ::PostQuitMessage(0);
        return 0;
    }
    return TWindow::Message(message, wParam, lParam);
}

// Runs the handler that the layout's event table binds to the control's event.
void TMainForm::Command(int id, WORD notification)
{
    // Identifiers follow creation order, as Controls() does.
    const auto controls = Controls();
    const auto index = static_cast<std::size_t>(id - BackgroundId);
    if (index >= controls.size())
        return;
    const auto handler = Layout::HandlerFor<TMainForm>(
        controls[index]->Record().Name, static_cast<Layout::TControlEvent>(notification));
    if (handler)
        TApplication::RunHandler(Handle(), [this, handler] { (this->*handler)(); });
}

// Closing goes through the window's ordinary close, after the button has let the pointer go.
void TMainForm::ExitClick()
{
    ::PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

void TMainForm::ImageMouseMove(int row)
{
    controller_.ShowDescription(ModelCatalogue::Row(row));
}

void TMainForm::ImageClick(int row)
{
    OpenModel(ModelCatalogue::Row(row), reinterpret_cast<TNativeHandle>(Handle()), desktop_);
}
