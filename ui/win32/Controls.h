#pragma once

#include "ClickRule.h"
#include "DescriptionController.h"
#include "Gdi.h"
#include "Layout.h"
#include "PanelView.h"
#include "Window.h"

#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

// A control of the window, made from its layout record: its name, place, pointer and tooltip.
// Paints itself on WM_PAINT and into a given device context on WM_PRINTCLIENT. Tells its parent
// of pointer movement and clicks, as a WM_COMMAND whose notification code is the event
// (Layout::TControlEvent), by the core's click rule fed with the primary button's events; the
// control holds the pointer while the button is down, and losing it cancels the press.
class TControl : public TWindow
{
public:
    const Layout::TControlLayout& Record() const noexcept { return layout_; }

protected:
    TControl(const TWindowClass& windowClass, const Layout::TControlLayout& layout, DWORD style,
             HWND parent, int id);

    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;

    virtual void Paint(HDC dc) const = 0;

    // Pressed, with the pointer on the control.
    bool Down() const noexcept { return clicks_.Held() && pointerInside_; }

private:
    void Feed(TClickRule::TEvent event);
    void PointerAt(LPARAM where);

    Layout::TControlLayout layout_;
    HCURSOR cursor_; // a shared system cursor
    TClickRule clicks_;
    bool pointerInside_ = false;
};

// A picture control: shows its picture from the top-left corner, unscaled.
class TImage : public TControl
{
public:
    static const TWindowClass Class;

    TImage(const Layout::TPictureLayout& layout, HWND parent, int id);

private:
    void Paint(HDC dc) const override;

    TBitmap picture_;
    SIZE size_{};
};

// A raised button with a caption, sunken while pressed with the pointer on it. Never focused.
class TSpeedButton : public TControl
{
public:
    static const TWindowClass Class;

    TSpeedButton(const Layout::TButtonLayout& layout, HWND parent, int id);

private:
    void Paint(HDC dc) const override;

    std::wstring caption_;
    TFont font_;
    COLORREF colour_;
};

// The description panel: the core's panel view, drawn with GDI. Disabled, so it never takes
// focus, selection, scrolling or pointer input. Text is measured in a device context of its own
// with the panel's font, and drawn with exactly the advances measured there.
class TMemo : public TControl, public TDescriptionPanel, private TPanelCanvas
{
public:
    static const TWindowClass Class;

    TMemo(const Layout::TMemoLayout& layout, HWND parent, int id);

    void LoadFromFile(const std::string& path) override;

    // The rows on show, as drawn: what assistive technology reads of the panel.
    const std::vector<std::u16string>& Rows() const { return view_.Rows(*this); }

private:
    void Paint(HDC dc) const override;
    TFontFacts FontFacts() const override;
    int Measure(std::u16string_view text) const override;

    TFont font_;
    COLORREF colour_;
    COLORREF background_;
    TMemoryDC measuring_;
    TSelection measuringFont_;
    TPanelView view_;
};

// The tooltips of a window's controls, from the common controls, with the menu's timing.
// The tooltip window is owned by the window and destroyed with it.
class THints
{
public:
    explicit THints(HWND owner);

    // Gives the control the tooltip its record names, if any.
    void Add(const TControl& control);

    HWND Handle() const noexcept { return tips_; }

private:
    HWND owner_;
    HWND tips_;
};
