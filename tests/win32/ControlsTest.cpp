// The Win32 window's controls, driven by their messages in a hidden window under Wine: what the
// panel draws (painted into a memory bitmap through WM_PRINTCLIENT), the click rule's verdicts
// as the thumbnails and the close button act on them, the tooltips and the pointers.
#include "Converted.h"
#include "FormFixture.h"
#include "MainForm.h"
#include "ModelCatalogue.h"
#include "WideText.h"

#include <algorithm>
#include <commctrl.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <oleacc.h>
#include <string>
#include <vector>

namespace {

// A control's client area as painted into a 32-bit bitmap.
class TPainted
{
public:
    explicit TPainted(HWND control)
    {
        RECT client{};
        ::GetClientRect(control, &client);
        width_ = client.right;
        height_ = client.bottom;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_; // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        const HDC dc = ::CreateCompatibleDC(nullptr);
        const HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ previous = ::SelectObject(dc, bitmap);
        ::SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        ::GdiFlush();
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        pixels_.assign(pixels, pixels + width_ * height_);
        ::SelectObject(dc, previous);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }

    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }
    // 0xRRGGBB
    std::uint32_t At(int x, int y) const { return pixels_[y * width_ + x] & 0xFFFFFF; }
    const std::vector<std::uint32_t>& Pixels() const noexcept { return pixels_; }

    // Bands of pixel rows holding anything but white, as (top, bottom, leftmost, rightmost).
    struct TBand
    {
        int Top, Bottom, Left, Right;
    };
    std::vector<TBand> InkBands() const
    {
        std::vector<TBand> bands;
        bool open = false;
        for (int y = 0; y <= height_; ++y) {
            int left = width_, right = -1;
            for (int x = 0; y < height_ && x < width_; ++x)
                if (At(x, y) != 0xFFFFFF) {
                    left = std::min(left, x);
                    right = x;
                }
            if (right >= 0 && !open)
                bands.push_back({y, y, left, right}), open = true;
            else if (right >= 0)
                bands.back() = {bands.back().Top, y, std::min(bands.back().Left, left),
                                std::max(bands.back().Right, right)};
            else
                open = false;
        }
        return bands;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// Runs the messages posted so far.
void Pump()
{
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

LPARAM At(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)),
                      static_cast<WORD>(static_cast<SHORT>(y)));
}

class TControls : public testing::Test
{
protected:
    void Load(const std::string& bytes)
    {
        fixture_.Dir.Write("data/file3.diz", bytes);
        ::SendMessageW(form_->Image3.Handle(), WM_MOUSEMOVE, 0, At(5, 5));
    }

    // The panel's font's average character width, as the system states it.
    int AverageCharWidth() const
    {
        const TFont font = ToFont(Layout::Panel.Font, TDpi::OfSystem());
        const HDC dc = ::CreateCompatibleDC(nullptr);
        const HGDIOBJ previous = ::SelectObject(dc, font.get());
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc, &metrics);
        ::SelectObject(dc, previous);
        ::DeleteDC(dc);
        return metrics.tmAveCharWidth;
    }

    TFormFixture<TMainForm> fixture_{{"about file1", "about file2", "about file3", "about file4"}};
    TMainForm* const form_ = &fixture_.Form;
    TRecordingDesktop& desktop_ = fixture_.Desktop;
};

// Each row's ink sits in the middle of the panel: as much room on its left as on its right, to a
// pixel, the notice's rows and rows as wide as the panel alike; and nothing past its edges.
TEST_F(TControls, PanelRowsAreCentred)
{
    const auto centred = [](const TPainted& panel) {
        const auto bands = panel.InkBands();
        EXPECT_GE(bands.size(), 7u);
        for (const auto& band : bands) {
            SCOPED_TRACE("row at " + std::to_string(band.Top));
            EXPECT_GE(band.Left, 1);
            EXPECT_LE(band.Right, panel.Width() - 2);
            EXPECT_LE(std::abs(band.Left - (panel.Width() - 1 - band.Right)), 1);
        }
    };
    centred(TPainted(form_->Memo1.Handle()));
    Load(std::string(2000, '\xe6')); // "ж": full rows
    centred(TPainted(form_->Memo1.Handle()));
}

// A tab moves on to the next stop, 8 average character widths (32 dialog units) on.
TEST_F(TControls, PanelExpandsTabs)
{
    Load("l\tl");
    const TPainted panel(form_->Memo1.Handle());
    std::vector<int> inked;
    for (int x = 0; x < panel.Width(); ++x)
        for (int y = 0; y < 14; ++y)
            if (panel.At(x, y) != 0xFFFFFF) {
                inked.push_back(x);
                break;
            }
    ASSERT_FALSE(inked.empty());
    // The two letters' left edges, 8 average widths apart; nothing drawn between them.
    const int first = inked.front();
    const int tabStop = 8 * AverageCharWidth();
    const auto second =
        std::find_if(inked.begin(), inked.end(), [&](int x) { return x > first + 3; });
    ASSERT_NE(second, inked.end());
    EXPECT_EQ(*second - first, tabStop);
}

// What the click rule says, as the controls act on it: a thumbnail's click opens its own row's
// model, once per click.
TEST_F(TControls, ClicksFollowTheClickRule)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<UINT, LPARAM>> messages; // WM_CAPTURECHANGED: the pointer is taken
        std::size_t opened;
    } cases[] = {
        {"press and release inside", {{WM_LBUTTONDOWN, At(5, 5)}, {WM_LBUTTONUP, At(9, 9)}}, 1},
        {"release outside", {{WM_LBUTTONDOWN, At(5, 5)}, {WM_LBUTTONUP, At(-30, 200)}}, 0},
        {"double click counts once",
         {{WM_LBUTTONDOWN, At(5, 5)},
          {WM_LBUTTONUP, At(5, 5)},
          {WM_LBUTTONDBLCLK, At(5, 5)},
          {WM_LBUTTONUP, At(5, 5)}},
         1},
        {"pointer taken during the press",
         {{WM_LBUTTONDOWN, At(5, 5)}, {WM_CAPTURECHANGED, 0}, {WM_LBUTTONUP, At(5, 5)}},
         0},
        {"a right click", {{WM_RBUTTONDOWN, At(5, 5)}, {WM_RBUTTONUP, At(5, 5)}}, 0},
    };
    for (const auto& c : cases) {
        for (int row = 1; row <= 4; ++row) {
            SCOPED_TRACE(std::string(c.name) + ", Image" + std::to_string(row));
            const TImage* const thumbnails[] = {&form_->Image1, &form_->Image2, &form_->Image3,
                                                &form_->Image4};
            const HWND image = thumbnails[row - 1]->Handle();
            desktop_.Requests.clear();
            for (const auto& [message, where] : c.messages) {
                if (message == WM_CAPTURECHANGED)
                    ::ReleaseCapture();
                else
                    ::SendMessageW(image, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, where);
            }
            ASSERT_EQ(desktop_.Requests.size(), c.opened);
            for (const auto& request : desktop_.Requests) {
                EXPECT_EQ(request.ModelPath, ModelCatalogue::Row(row).ModelPath);
                EXPECT_EQ(request.Owner, reinterpret_cast<TNativeHandle>(form_->Handle()));
            }
        }
    }
}

TEST_F(TControls, ExitClosesOnAClickOnly)
{
    const HWND exit = form_->Exit.Handle();
    ::SendMessageW(exit, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    ::SendMessageW(exit, WM_LBUTTONUP, 0, At(-100, 100));
    Pump();
    ASSERT_NE(form_->Handle(), nullptr);
    // A quick second press on the button is a press like any other.
    ::SendMessageW(exit, WM_LBUTTONDBLCLK, MK_LBUTTON, At(5, 5));
    ::SendMessageW(exit, WM_LBUTTONUP, 0, At(5, 5));
    Pump();
    EXPECT_EQ(form_->Handle(), nullptr);
}

// Each control with a tooltip has it registered with its text; the others have none. The
// tooltips come once the window has shown, before the loop takes any pointer message.
TEST_F(TControls, TooltipsCarryTheirTexts)
{
    const auto tooltips = [] {
        return ::FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr);
    };
    ASSERT_EQ(tooltips(), nullptr);
    form_->Show(SW_SHOWNOACTIVATE);
    Pump();
    const HWND tips = tooltips();
    ASSERT_NE(tips, nullptr);
    const auto count = ::SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0);
    std::vector<std::pair<HWND, std::wstring>> tools;
    for (int i = 0; i < count; ++i) {
        wchar_t text[256]{};
        TOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.lpszText = text;
        ASSERT_TRUE(::SendMessageW(tips, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&tool)));
        tools.emplace_back(reinterpret_cast<HWND>(tool.uId), text);
    }
    const auto hint = [&](const TWindow& control) {
        for (const auto& [window, text] : tools)
            if (window == control.Handle())
                return text;
        return std::wstring(L"(none)");
    };
    EXPECT_EQ(count, 5);
    EXPECT_EQ(hint(form_->Exit), L"Закрыть");
    EXPECT_EQ(hint(form_->Image2), hint(form_->Image4));
    EXPECT_NE(hint(form_->Image1), hint(form_->Image2));
    EXPECT_NE(hint(form_->Image3), hint(form_->Image2));
    EXPECT_EQ(hint(form_->Image1), Wide(ModelCatalogue::Row(1).Hint));
    EXPECT_EQ(hint(form_->Image3), Wide(ModelCatalogue::Row(3).Hint));
    EXPECT_EQ(hint(form_->bground), L"(none)");
    EXPECT_EQ(hint(form_->Memo1), L"(none)");
}

// The hand over what can be clicked, the arrow elsewhere.
TEST_F(TControls, PointersFollowTheControls)
{
    const HCURSOR hand = ::LoadCursorW(nullptr, IDC_HAND);
    const HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
    const auto pointerOver = [](const TWindow& control) {
        ::SendMessageW(control.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(control.Handle()),
                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return ::GetCursor();
    };
    EXPECT_EQ(pointerOver(form_->bground), arrow);
    EXPECT_EQ(pointerOver(form_->Exit), hand);
    EXPECT_EQ(pointerOver(form_->Image1), hand);
    EXPECT_EQ(pointerOver(form_->Image4), hand);
    EXPECT_EQ(pointerOver(form_->Memo1), arrow);
}

// A control's place in its window.
TBounds PlaceOf(const TWindow& control)
{
    RECT rect{};
    ::GetWindowRect(control.Handle(), &rect);
    ::MapWindowPoints(nullptr, ::GetParent(control.Handle()), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// Moved to a monitor of 144 dpi, the window takes the place the system suggests, and each
// control its place at 150 %, halves rounded up, and its look there: the close button's frame
// and the panel's text larger. Back on one of 96 dpi, every control looks as it did.
TEST_F(TControls, ScalesToTheDensityOfAnotherMonitor)
{
    const TControl* const controls[] = {&form_->bground, &form_->Exit,   &form_->Image1,
                                        &form_->Image2,  &form_->Image3, &form_->Image4,
                                        &form_->Memo1};
    std::vector<std::vector<std::uint32_t>> before;
    for (const TControl* control : controls)
        before.push_back(TPainted(control->Handle()).Pixels());
    const TPainted exitBefore(form_->Exit.Handle());
    const int rowsBefore = TPainted(form_->Memo1.Handle()).InkBands().back().Bottom;
    const auto moveTo = [&](int dpi, RECT suggested) {
        ::SendMessageW(form_->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                       reinterpret_cast<LPARAM>(&suggested));
        RECT now{};
        ::GetWindowRect(form_->Handle(), &now);
        EXPECT_TRUE(::EqualRect(&now, &suggested)) << dpi << " dpi";
    };

    moveTo(144, {100, 50, 1000, 652});
    const std::pair<const TControl*, TBounds> places[] = {
        {&form_->bground, {0, 0, 900, 600}},   {&form_->Exit, {852, 12, 35, 33}},
        {&form_->Image1, {24, 104, 225, 152}}, {&form_->Image2, {648, 108, 225, 152}},
        {&form_->Image3, {24, 408, 225, 152}}, {&form_->Image4, {648, 408, 225, 152}},
        {&form_->Memo1, {291, 240, 302, 182}},
    };
    for (const auto& [control, place] : places)
        EXPECT_EQ(PlaceOf(*control), place) << control->Record().Name;
    // The frame's rings two pixels wide each, in the colours of the one-pixel rings.
    const TPainted exit(form_->Exit.Handle());
    const int middle = exit.Height() / 2;
    EXPECT_EQ(exit.At(0, middle), exitBefore.At(0, 10));
    EXPECT_EQ(exit.At(1, middle), exitBefore.At(0, 10));
    EXPECT_EQ(exit.At(2, middle), exitBefore.At(1, 10));
    EXPECT_EQ(exit.At(3, middle), exitBefore.At(1, 10));
    EXPECT_EQ(exit.At(4, middle), exitBefore.At(2, 10));
    EXPECT_NE(exitBefore.At(1, 10), exitBefore.At(2, 10));
    // The notice's seven rows in the larger font, within the panel's two-pixel margins.
    const TPainted panel(form_->Memo1.Handle());
    const auto rows = panel.InkBands();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_GT(rows.back().Bottom, 1.4 * rowsBefore);
    for (const auto& row : rows) {
        EXPECT_GE(row.Left, 2) << row.Top;
        EXPECT_LE(row.Right, panel.Width() - 3) << row.Top;
    }

    moveTo(96, {100, 50, 700, 451});
    for (std::size_t i = 0; i < std::size(controls); ++i)
        EXPECT_EQ(TPainted(controls[i]->Handle()).Pixels(), before[i])
            << controls[i]->Record().Name;
}

// Each control answers assistive technology for itself, by its record's role: a button by its
// tooltip, whose default action is its click, run from the loop; the panel by the rows it shows;
// the background hidden.
TEST_F(TControls, EachControlAnswersForItself)
{
    ASSERT_HRESULT_SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    {
        const auto object = [](const TWindow& control) {
            IAccessible* accessible = nullptr;
            EXPECT_HRESULT_SUCCEEDED(
                ::AccessibleObjectFromWindow(control.Handle(), OBJID_CLIENT, __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&accessible)));
            return std::unique_ptr<IAccessible, void (*)(IAccessible*)>(
                accessible, [](IAccessible* used) { used->Release(); });
        };
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        const auto said = [&](IAccessible& accessible, auto method) {
            BSTR text = nullptr;
            (accessible.*method)(self, &text);
            std::wstring taken = text ? std::wstring(text, ::SysStringLen(text)) : L"(none)";
            ::SysFreeString(text);
            return taken;
        };
        const auto role = [&](IAccessible& accessible) {
            VARIANT found{};
            accessible.get_accRole(self, &found);
            return found.lVal;
        };
        const auto state = [&](IAccessible& accessible) {
            VARIANT found{};
            accessible.get_accState(self, &found);
            return found.lVal;
        };

        const auto background = object(form_->bground);
        EXPECT_EQ(role(*background), ROLE_SYSTEM_GRAPHIC);
        EXPECT_TRUE(state(*background) & STATE_SYSTEM_INVISIBLE);

        const auto panel = object(form_->Memo1);
        Load("one\r\ntwo");
        EXPECT_EQ(role(*panel), ROLE_SYSTEM_STATICTEXT);
        EXPECT_EQ(said(*panel, &IAccessible::get_accName), L"one\r\ntwo");
        EXPECT_EQ(said(*panel, &IAccessible::get_accValue), L"one\r\ntwo");
        EXPECT_EQ(state(*panel) & (STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_READONLY),
                  STATE_SYSTEM_READONLY);
        EXPECT_TRUE(FAILED(panel->accDoDefaultAction(self))); // nothing to press

        const auto exit = object(form_->Exit);
        EXPECT_EQ(role(*exit), ROLE_SYSTEM_PUSHBUTTON);
        EXPECT_EQ(said(*exit, &IAccessible::get_accName), L"Закрыть");

        const TImage* const thumbnails[] = {&form_->Image1, &form_->Image2, &form_->Image3,
                                            &form_->Image4};
        for (int row = 1; row <= 4; ++row) {
            SCOPED_TRACE("Image" + std::to_string(row));
            const auto button = object(*thumbnails[row - 1]);
            EXPECT_EQ(role(*button), ROLE_SYSTEM_PUSHBUTTON);
            EXPECT_EQ(said(*button, &IAccessible::get_accName),
                      Wide(ModelCatalogue::Row(row).Hint));
            EXPECT_FALSE(state(*button) & STATE_SYSTEM_FOCUSABLE);
            // Pressed, it clicks from the loop, once the request has been answered.
            desktop_.Requests.clear();
            EXPECT_EQ(button->accDoDefaultAction(self), S_OK);
            EXPECT_TRUE(desktop_.Requests.empty());
            Pump();
            ASSERT_EQ(desktop_.Requests.size(), 1u);
            EXPECT_EQ(desktop_.Requests[0].ModelPath, ModelCatalogue::Row(row).ModelPath);
        }
    }
    ::CoUninitialize();
}

} // namespace
