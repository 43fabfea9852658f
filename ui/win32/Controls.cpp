#include "Controls.h"

#include "Converted.h"
#include "WideText.h"

#include <algorithm>
#include <commctrl.h>
#include <vector>
#include <windowsx.h>

namespace {

// Siblings clip each other, so that a control never paints over one above it.
constexpr DWORD ControlStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
// The form learns of its controls' events from their notifications alone.
constexpr DWORD ControlExStyle = WS_EX_NOPARENTNOTIFY;

RECT Inset(RECT rect, int by) noexcept
{
    ::InflateRect(&rect, -by, -by);
    return rect;
}

// A push button's face whose frame's two rings are `ring` pixels wide each. The system draws them
// one pixel wide: each ring of the thick frame is the system's face clipped to that ring, drawn
// set in so that the ring takes the colours of the thin ring it stands for.
void DrawButtonFace(HDC dc, const RECT& face, UINT state, int ring)
{
    constexpr int FrameRings = 2;
    for (int k = 0; k <= FrameRings * ring; ++k) {
        const int thin = std::min(k / ring, FrameRings); // FrameRings: the middle
        const RECT drawn = Inset(face, k - thin);
        const RECT outer = Inset(face, k);
        const RECT inner = Inset(face, k + 1);
        const int saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, outer.left, outer.top, outer.right, outer.bottom);
        if (thin < FrameRings)
            ::ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
        RECT frame = drawn;
        ::DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | state);
        ::RestoreDC(dc, saved);
    }
}

const wchar_t* WideChars(std::u16string_view text) noexcept
{
    return reinterpret_cast<const wchar_t*>(text.data());
}

} // namespace

TControl::TControl(const TWindowClass& windowClass, const Layout::TControlLayout& layout,
                   DWORD style, HWND parent, TDpi dpi)
    : TWindow({windowClass, layout.Name, ControlStyle | style, ControlExStyle,
               dpi.Scaled(layout.Bounds), parent}),
      layout_(layout), dpi_(dpi), cursor_(::LoadCursorW(nullptr, ToCursor(layout.Pointer))),
      clicks_(layout.DoubleClick), accessible_(layout.Role, *this)
{}

TControl* TControl::FromHandle(HWND window) noexcept
{
    return dynamic_cast<TControl*>(TWindow::FromHandle(window));
}

void TControl::ScaleTo(TDpi dpi)
{
    if (dpi == dpi_)
        return;
    dpi_ = dpi;
    Rescale();
    const TBounds bounds = dpi.Scaled(layout_.Bounds);
    ::SetWindowPos(Handle(), nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(Handle(), nullptr, FALSE);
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

TImage::TImage(const Layout::TPictureLayout& layout, HWND parent, TDpi dpi)
    : TControl(Class, layout.Control, 0, parent, dpi), pictureName_(layout.Picture),
      picture_(ToBitmap(pictureName_, dpi)), size_(BitmapSize(picture_.get()))
{}

void TImage::Rescale()
{
    picture_ = ToBitmap(pictureName_, Dpi());
    size_ = BitmapSize(picture_.get());
}

void TImage::Paint(HDC dc) const
{
    const TMemoryDC source(dc);
    const TSelection picture(source.get(), picture_.get());
    ::BitBlt(dc, 0, 0, size_.cx, size_.cy, source.get(), 0, 0, SRCCOPY);
}

const TWindowClass TSpeedButton::Class{L"TSpeedButton", CS_DBLCLKS, nullptr, nullptr};

TSpeedButton::TSpeedButton(const Layout::TButtonLayout& layout, HWND parent, TDpi dpi)
    : TControl(Class, layout.Control, 0, parent, dpi), caption_(Wide(layout.Caption)),
      fontStyle_(layout.Font), font_(ToFont(fontStyle_, dpi)),
      colour_(ToColorRef(layout.Font.Colour))
{}

void TSpeedButton::Rescale()
{
    font_ = ToFont(fontStyle_, Dpi());
}

void TSpeedButton::Paint(HDC dc) const
{
    RECT face{};
    ::GetClientRect(Handle(), &face);
    // The frame and the caption's shift when pressed are a pixel at 96 dpi.
    const int pixel = Dpi().Scaled(1);
    DrawButtonFace(dc, face, Down() ? DFCS_PUSHED : 0, pixel);
    if (Down())
        ::OffsetRect(&face, pixel, pixel);
    const TSelection font(dc, font_.get());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour_);
    ::DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &face,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

const TWindowClass TMemo::Class{L"TMemo", 0, nullptr, nullptr};

TMeasuringFont::TMeasuringFont(const Layout::TFontSpec& style, TDpi dpi)
    : font_(ToFont(style, dpi)), measuring_(nullptr), selected_(measuring_.get(), font_.get())
{}

TMemo::TMemo(const Layout::TMemoLayout& layout, HWND parent, TDpi dpi)
    : TControl(Class, layout.Control, WS_DISABLED, parent, dpi), fontStyle_(layout.Font),
      font_(std::in_place, fontStyle_, dpi), colour_(ToColorRef(layout.Font.Colour)),
      background_(ToColorRef(layout.Background)), view_(layout)
{
    view_.Resize(dpi.Scaled(Record().Bounds), dpi.Scaled(Layout::PanelMargin));
}

void TMemo::Rescale()
{
    font_.emplace(fontStyle_, Dpi());
    view_.Resize(Dpi().Scaled(Record().Bounds), Dpi().Scaled(Layout::PanelMargin));
    AnnounceChange(); // the rows it shows may be others
}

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
    ::GetTextMetricsW(font_->Measuring(), &metrics);
    return {static_cast<int>(metrics.tmHeight), static_cast<int>(metrics.tmExternalLeading),
            static_cast<int>(metrics.tmAveCharWidth)};
}

int TMemo::Measure(std::u16string_view text) const
{
    SIZE extent{};
    ::GetTextExtentPoint32W(font_->Measuring(), WideChars(text), static_cast<int>(text.size()),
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
    const TSelection font(dc, font_->Font());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour_);
    ::SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    std::vector<INT> advances;
    for (const TPanelPiece& piece : view_.Pieces(*this)) {
        const int length = static_cast<int>(piece.Text.size());
        std::vector<INT> ends(piece.Text.size());
        SIZE extent{};
        ::GetTextExtentExPointW(font_->Measuring(), WideChars(piece.Text), length, 0, nullptr,
                                ends.data(), &extent);
        advances.assign(ends.size(), 0);
        for (std::size_t i = 0; i < ends.size(); ++i)
            advances[i] = ends[i] - (i == 0 ? 0 : ends[i - 1]);
        ::ExtTextOutW(dc, piece.Left, piece.Top, 0, nullptr, WideChars(piece.Text), length,
                      advances.data());
    }
}

THints::THints(HWND owner) : commonControls_(L"comctl32.dll"), owner_(owner)
{
    // The tooltip class is registered by the common controls when asked for.
    const auto initialise =
        commonControls_.Function<BOOL WINAPI(const INITCOMMONCONTROLSEX*)>("InitCommonControlsEx");
    if (!initialise)
        return;
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_BAR_CLASSES;
    initialise(&controls);
    tips_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                              ::GetModuleHandleW(nullptr), nullptr);
    if (!tips_)
        return;
    ::SendMessageW(tips_, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(Layout::HintPauseMs, 0));
    ::SendMessageW(tips_, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(Layout::HintHideMs, 0));
    for (HWND child = ::GetWindow(owner, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (const TControl* const control = TControl::FromHandle(child))
            Add(*control);
}

// The tooltip window goes before the DLL whose code it runs: it takes its subclassing of the
// controls with it.
THints::~THints()
{
    if (tips_ && ::IsWindow(tips_))
        ::DestroyWindow(tips_);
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
