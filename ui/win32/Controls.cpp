#include "Controls.h"

#include "Accessibility.h"
#include "Converted.h"
#include "PanelRows.h"
#include "WideText.h"

#include <algorithm>
#include <commctrl.h>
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

} // namespace

void TPress::Begin(HWND control, bool clicks) noexcept
{
    ::SetCapture(control);
    held_ = true;
    clicks_ = clicks;
}

bool TPress::End(HWND control, LPARAM where) noexcept
{
    const bool click = held_ && clicks_ && Inside(control, where);
    held_ = clicks_ = false;
    if (::GetCapture() == control)
        ::ReleaseCapture();
    return click;
}

bool TPress::Inside(HWND control, LPARAM where) noexcept
{
    // Relative to the control, and negative to its left or above it while it holds the pointer.
    const POINT point{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
    RECT client{};
    ::GetClientRect(control, &client);
    return ::PtInRect(&client, point) != FALSE;
}

// Double clicks come as their own message, so the second press can be told apart.
const TWindowClass TImage::Class{L"TImage", CS_DBLCLKS, nullptr, nullptr};

TImage::TImage(const Layout::TPictureLayout& layout, HWND parent, int id, const wchar_t* cursor)
    : TWindow({Class, layout.Name, ControlStyle, ControlExStyle, layout.Bounds, parent, id}),
      picture_(ToBitmap(layout.Picture)), size_(BitmapSize(picture_.get())),
      cursor_(::LoadCursorW(nullptr, cursor))
{}

LRESULT TImage::Message(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        if (LOWORD(lParam) != HTCLIENT)
            break;
        ::SetCursor(cursor_);
        return TRUE;
    case WM_MOUSEMOVE:
        Notify(NotifyMouseMove);
        return 0;
    case WM_LBUTTONDOWN:
        press_.Begin(Handle(), true);
        return 0;
    case WM_LBUTTONDBLCLK:
        press_.Begin(Handle(), false);
        return 0;
    case WM_LBUTTONUP:
        if (press_.End(Handle(), lParam))
            Notify(NotifyClick);
        return 0;
    case WM_CAPTURECHANGED:
        press_.Lost();
        return 0;
    }
    return TWindow::Message(message, wParam, lParam);
}

void TImage::Paint() const
{
    const TPaintDC paint(Handle());
    const TMemoryDC source(paint.get());
    const TSelection picture(source.get(), picture_.get());
    ::BitBlt(paint.get(), 0, 0, size_.cx, size_.cy, source.get(), 0, 0, SRCCOPY);
}

// No double clicks: a quick second press is a press like any other.
const TWindowClass TSpeedButton::Class{L"TSpeedButton", 0, IDC_HAND, nullptr};

TSpeedButton::TSpeedButton(const Layout::TButtonLayout& layout, HWND parent, int id)
    : TWindow({Class, layout.Name, ControlStyle, ControlExStyle, layout.Bounds, parent, id}),
      caption_(Wide(layout.Caption)), font_(ToFont(layout.Font)),
      colour_(ToColorRef(layout.Font.Colour))
{}

LRESULT TSpeedButton::Message(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        press_.Begin(Handle(), true);
        SetDown(true);
        return 0;
    case WM_MOUSEMOVE:
        if (press_.Held())
            SetDown(TPress::Inside(Handle(), lParam));
        return 0;
    case WM_LBUTTONUP:
        if (press_.End(Handle(), lParam))
            Notify(NotifyClick);
        return 0;
    case WM_CAPTURECHANGED:
        press_.Lost();
        SetDown(false);
        return 0;
    }
    return TWindow::Message(message, wParam, lParam);
}

void TSpeedButton::SetDown(bool down)
{
    if (down == down_)
        return;
    down_ = down;
    ::InvalidateRect(Handle(), nullptr, FALSE);
}

void TSpeedButton::Paint() const
{
    const TPaintDC paint(Handle());
    const HDC dc = paint.get();
    RECT face{};
    ::GetClientRect(Handle(), &face);
    ::DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (down_ ? DFCS_PUSHED : 0));
    if (down_)
        ::OffsetRect(&face, 1, 1);
    const TSelection font(dc, font_.get());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour_);
    ::DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &face,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

const TWindowClass TMemo::Class{L"TMemo", 0, IDC_ARROW, nullptr};

TMemo::TMemo(const Layout::TMemoLayout& layout, HWND parent, int id)
    : TWindow({Class, layout.Name, ControlStyle | WS_DISABLED, ControlExStyle, layout.Bounds,
               parent, id}),
      font_(ToFont(layout.Font)), colour_(ToColorRef(layout.Font.Colour)),
      background_(ToColorRef(layout.Background)),
      text_(ToWindows1251(Wide(Layout::PanelText(layout))))
{
    LayOutRows();
}

void TMemo::LoadFromFile(const std::string& path)
{
    if (!text_.LoadFromFile(path))
        return;
    LayOutRows();
    ::InvalidateRect(Handle(), nullptr, FALSE);
    AnnounceTextChange(Handle());
}

void TMemo::LayOutRows()
{
    const TWindowDC dc(Handle());
    const TSelection font(dc.get(), font_.get());
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc.get(), &metrics);
    rowHeight_ = std::max(1, static_cast<int>(metrics.tmHeight));

    RECT client{};
    ::GetClientRect(Handle(), &client);
    const std::string_view text = text_.Text();
    const auto measure = [&dc](std::string_view piece) {
        const std::wstring decoded = FromWindows1251(piece);
        SIZE extent{};
        ::GetTextExtentPoint32W(dc.get(), decoded.data(), static_cast<int>(decoded.size()),
                                &extent);
        return static_cast<int>(extent.cx);
    };
    rows_.clear();
    for (const TPanelRow& row : VisibleRows(text, client.right, client.bottom, rowHeight_, measure))
        rows_.push_back(FromWindows1251(text.substr(row.Begin, row.End - row.Begin)));
}

LRESULT TMemo::Message(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    }
    return TWindow::Message(message, wParam, lParam);
}

void TMemo::Paint() const
{
    const TPaintDC paint(Handle());
    const HDC dc = paint.get();
    RECT client{};
    ::GetClientRect(Handle(), &client);
    ::SetDCBrushColor(dc, background_);
    ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));

    // Plain text out, centred on each row: no prefix characters, nothing below the edge.
    const TSelection font(dc, font_.get());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour_);
    ::SetTextAlign(dc, TA_CENTER | TA_TOP | TA_NOUPDATECP);
    const int margin = Layout::PanelMargin;
    const int centre = margin + (client.right - 2 * margin) / 2;
    int top = margin;
    for (const std::wstring& row : rows_) {
        ::TextOutW(dc, centre, top, row.data(), static_cast<int>(row.size()));
        top += rowHeight_;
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
}

void THints::Add(HWND control, std::string_view text)
{
    std::wstring hint = Wide(text);
    TOOLINFOW tool{};
    // The size the common controls of every Windows version take.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = owner_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = hint.data(); // copied by the tooltip control
    ::SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}
