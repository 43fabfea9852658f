#include "Controls.h"

#include "Converted.h"
#include "WideText.h"

#include <commctrl.h>
#include <vector>
#include <windowsx.h>

namespace {

// Siblings clip each other, so that a control never paints over one above it.
constexpr DWORD ControlStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
// The form learns of its controls' events from their notifications alone.
constexpr DWORD ControlExStyle = WS_EX_NOPARENTNOTIFY;

SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info{};
    if (!bitmap || !::GetObjectW(bitmap, sizeof info, &info))
        return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

const wchar_t* WideChars(std::u16string_view text) noexcept
{
    return reinterpret_cast<const wchar_t*>(text.data());
}

} // namespace

TControl::TControl(const TWindowClass& windowClass, const Layout::TControlLayout& layout,
                   DWORD style, HWND parent)
    : TWindow(
          {windowClass, layout.Name, ControlStyle | style, ControlExStyle, layout.Bounds, parent}),
      layout_(layout), cursor_(::LoadCursorW(nullptr, ToCursor(layout.Pointer))),
      clicks_(layout.DoubleClick), accessible_(layout.Role, *this)
{}

TControl* TControl::FromHandle(HWND window) noexcept
{
    return dynamic_cast<TControl*>(TWindow::FromHandle(window));
}

std::wstring TControl::AccessibleText() const
{
    return Wide(layout_.Hint);
}

// Posted: the click's handler runs from the loop, as the pointer's does.
void TControl::Press()
{
    Notify(static_cast<WORD>(Layout::TControlEvent::Click), TDelivery::Posted);
}

LRESULT TControl::Message(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        const TPaintDC paint(Handle());
        Paint(paint.get());
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_ERASEBKGND:
        return 1; // each control paints all of itself
    case WM_SETCURSOR:
        if (LOWORD(lParam) != HTCLIENT)
            break;
        ::SetCursor(cursor_);
        return TRUE;
    case WM_MOUSEMOVE: {
        const bool wasDown = Down();
        PointerAt(lParam);
        if (Down() != wasDown)
            ::InvalidateRect(Handle(), nullptr, FALSE);
        Notify(static_cast<WORD>(Layout::TControlEvent::MouseMove));
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ::SetCapture(Handle());
        PointerAt(lParam);
        Feed(message == WM_LBUTTONDOWN ? TClickRule::TEvent::Press
                                       : TClickRule::TEvent::SecondPress);
        return 0;
    case WM_LBUTTONUP:
        PointerAt(lParam);
        Feed(pointerInside_ ? TClickRule::TEvent::ReleaseInside
                            : TClickRule::TEvent::ReleaseOutside);
        if (::GetCapture() == Handle())
            ::ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED:
        // The pointer was taken away (an error box opened, another program took it); after the
        // control's own release the press is over already.
        Feed(TClickRule::TEvent::PointerLost);
        return 0;
    case WM_GETOBJECT:
        if (const LRESULT answer = accessible_.Answer(Handle(), wParam, lParam))
            return answer;
        break;
    }
    return TWindow::Message(message, wParam, lParam);
}

void TControl::Feed(TClickRule::TEvent event)
{
    const bool wasDown = Down();
    const bool click = clicks_.Feed(event);
    if (Down() != wasDown)
        ::InvalidateRect(Handle(), nullptr, FALSE);
    if (click)
        Notify(static_cast<WORD>(Layout::TControlEvent::Click));
}

void TControl::PointerAt(LPARAM where)
{
    // Relative to the control, and negative to its left or above it while it holds the pointer.
    const POINT point{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
    RECT client{};
    ::GetClientRect(Handle(), &client);
    pointerInside_ = ::PtInRect(&client, point) != FALSE;
}

// Double clicks come as their own message, so the click rule can tell the second press apart.
const TWindowClass TImage::Class{L"TImage", CS_DBLCLKS, nullptr, nullptr};

TImage::TImage(const Layout::TPictureLayout& layout, HWND parent)
    : TControl(Class, layout.Control, 0, parent), picture_(ToBitmap(layout.Picture)),
      size_(BitmapSize(picture_.get()))
{}

void TImage::Paint(HDC dc) const
{
    const TMemoryDC source(dc);
    const TSelection picture(source.get(), picture_.get());
    ::BitBlt(dc, 0, 0, size_.cx, size_.cy, source.get(), 0, 0, SRCCOPY);
}

const TWindowClass TSpeedButton::Class{L"TSpeedButton", CS_DBLCLKS, nullptr, nullptr};

TSpeedButton::TSpeedButton(const Layout::TButtonLayout& layout, HWND parent)
    : TControl(Class, layout.Control, 0, parent), caption_(Wide(layout.Caption)),
      font_(ToFont(layout.Font)), colour_(ToColorRef(layout.Font.Colour))
{}

void TSpeedButton::Paint(HDC dc) const
{
    RECT face{};
    ::GetClientRect(Handle(), &face);
    ::DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (Down() ? DFCS_PUSHED : 0));
    if (Down())
        ::OffsetRect(&face, 1, 1);
    const TSelection font(dc, font_.get());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour_);
    ::DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &face,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

const TWindowClass TMemo::Class{L"TMemo", 0, nullptr, nullptr};

TMemo::TMemo(const Layout::TMemoLayout& layout, HWND parent)
    : TControl(Class, layout.Control, WS_DISABLED, parent), font_(ToFont(layout.Font)),
      colour_(ToColorRef(layout.Font.Colour)), background_(ToColorRef(layout.Background)),
      measuring_(nullptr), measuringFont_(measuring_.get(), font_.get()), view_(layout)
{}

void TMemo::LoadFromFile(const std::string& path)
{
    if (!view_.LoadFromFile(path))
        return;
    ::InvalidateRect(Handle(), nullptr, FALSE);
    AnnounceChange();
}

std::wstring TMemo::AccessibleText() const
{
    const std::u16string text = view_.ReadAloud(*this, u"\r\n");
    return std::wstring(text.begin(), text.end());
}

TPanelCanvas::TFontFacts TMemo::FontFacts() const
{
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(measuring_.get(), &metrics);
    return {static_cast<int>(metrics.tmHeight), static_cast<int>(metrics.tmExternalLeading),
            static_cast<int>(metrics.tmAveCharWidth)};
}

int TMemo::Measure(std::u16string_view text) const
{
    SIZE extent{};
    ::GetTextExtentPoint32W(measuring_.get(), WideChars(text), static_cast<int>(text.size()),
                            &extent);
    return static_cast<int>(extent.cx);
}

void TMemo::Paint(HDC dc) const
{
    RECT client{};
    ::GetClientRect(Handle(), &client);
    ::SetDCBrushColor(dc, background_);
    ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));

    // Plain text out, no prefix characters, each character where the measuring put it.
    const TSelection font(dc, font_.get());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour_);
    ::SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    std::vector<INT> advances;
    for (const TPanelPiece& piece : view_.Pieces(*this)) {
        const int length = static_cast<int>(piece.Text.size());
        std::vector<INT> ends(piece.Text.size());
        SIZE extent{};
        ::GetTextExtentExPointW(measuring_.get(), WideChars(piece.Text), length, 0, nullptr,
                                ends.data(), &extent);
        advances.assign(ends.size(), 0);
        for (std::size_t i = 0; i < ends.size(); ++i)
            advances[i] = ends[i] - (i == 0 ? 0 : ends[i - 1]);
        ::ExtTextOutW(dc, piece.Left, piece.Top, 0, nullptr, WideChars(piece.Text), length,
                      advances.data());
    }
}

THints::THints(HWND owner)
    : owner_(owner), tips_(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner,
                                             nullptr, ::GetModuleHandleW(nullptr), nullptr))
{
    ::SendMessageW(tips_, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(Layout::HintPauseMs, 0));
    ::SendMessageW(tips_, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(Layout::HintHideMs, 0));
    for (HWND child = ::GetWindow(owner, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (const TControl* const control = TControl::FromHandle(child))
            Add(*control);
}

void THints::Add(const TControl& control)
{
    if (control.Record().Hint.empty())
        return;
    std::wstring hint = Wide(control.Record().Hint);
    TOOLINFOW tool{};
    // The size the common controls of every Windows version take.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = owner_;
    tool.uId = reinterpret_cast<UINT_PTR>(control.Handle());
    tool.lpszText = hint.data(); // copied by the tooltip control
    ::SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}
