#pragma once

#include "Accessibility.h"
#include "ClickRule.h"
#include "DescriptionController.h"
#include "Dpi.h"
#include "Gdi.h"
#include "Layout.h"
#include "Library.h"
#include "PanelView.h"
#include "Window.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

// A control of the window, made from its layout record: its name, place, pointer, tooltip and
// accessible role, its place and look scaled to the screen's density. Paints itself on WM_PAINT
// and into a given device context on WM_PRINTCLIENT.
// Tells its parent of pointer movement and clicks, as a WM_COMMAND whose notification code is the
// event (Layout::TControlEvent), by the core's click rule fed with the primary button's events;
// the control holds the pointer while the button is down, and losing it cancels the press.
// Answers assistive technology for itself: by its tooltip, and its press is a click.
class TControl : public TWindow, private TAccessibleSource
{
public:
    const Layout::TControlLayout& Record() const noexcept { return layout_; }

    // The control of the program's own behind a window, or nullptr.
    static TControl* FromHandle(HWND window) noexcept;

    // Moves the control to its place at another density and draws it anew there.
    void ScaleTo(TDpi dpi);

protected:
    TControl(const TWindowClass& windowClass, const Layout::TControlLayout& layout, DWORD style,
             HWND parent, TDpi dpi);

    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;

    virtual void Paint(HDC dc) const = 0;
    // Makes what it draws with for its density, which has just changed.
    virtual void Rescale() = 0;

    TDpi Dpi() const noexcept { return dpi_; }

    // Pressed, with the pointer on the control.
    bool Down() const noexcept { return clicks_.Held() && pointerInside_; }

    // Tells assistive technology that what the control says has changed.
    void AnnounceChange() const noexcept { TAccessibleControl::AnnounceChange(Handle()); }

private:
    std::wstring AccessibleText() const override;
    void Press() override;
    void Feed(TClickRule::TEvent event);
    void PointerAt(LPARAM where);

    Layout::TControlLayout layout_;
    TDpi dpi_;
    HCURSOR cursor_; // a shared system cursor
    TClickRule clicks_;
    bool pointerInside_ = false;
    TAccessibleControl accessible_;
};

// A picture control: shows its picture from the top-left corner, as drawn for its density.
class TImage : public TControl
{
public:
    static const TWindowClass Class;

    TImage(const Layout::TPictureLayout& layout, HWND parent, TDpi dpi);

private:
    void Paint(HDC dc) const override;
    void Rescale() override;

    std::string_view pictureName_;
    TBitmap picture_;
    SIZE size_{};
};

// A raised button with a caption, sunken while pressed with the pointer on it. Never focused.
class TSpeedButton : public TControl
{
public:
    static const TWindowClass Class;

    TSpeedButton(const Layout::TButtonLayout& layout, HWND parent, TDpi dpi);

private:
    void Paint(HDC dc) const override;
    void Rescale() override;

    std::wstring caption_;
    Layout::TFontSpec fontStyle_;
    TFont font_;
    COLORREF colour_;
};

// A font with a device context of its own that it is selected into, to measure text with.
class TMeasuringFont
{
public:
    TMeasuringFont(const Layout::TFontSpec& style, TDpi dpi);

    HFONT Font() const noexcept { return font_.get(); }
    HDC Measuring() const noexcept { return measuring_.get(); }

private:
    TFont font_;
    TMemoryDC measuring_;
    TSelection selected_;
};

// The description panel: the core's panel view, drawn with GDI. Disabled, so it never takes
// focus, selection, scrolling or pointer input. Text is measured in a device context of its own
// with the panel's font, and drawn with exactly the advances measured there.
class TMemo : public TControl, public TDescriptionPanel, private TPanelCanvas
{
public:
    static const TWindowClass Class;

    TMemo(const Layout::TMemoLayout& layout, HWND parent, TDpi dpi);

    void LoadFromFile(const std::string& path) override;

private:
    // What the panel view reads aloud, with the Windows line break.
    std::wstring AccessibleText() const override;
    void Paint(HDC dc) const override;
    void Rescale() override;
    TFontFacts FontFacts() const override;
    int Measure(std::u16string_view text) const override;

    Layout::TFontSpec fontStyle_;
    std::optional<TMeasuringFont> font_;
    COLORREF colour_;
    COLORREF background_;
    TPanelView view_;
};

// The tooltips of a window's controls, from the common controls, with the menu's timing.
// The common controls' DLL is loaded by the hints themselves, so that a window can show before
// it loads; it stays loaded while the tooltip window lives. The tooltip window is owned by the
// window and destroyed with it, or with the hints if they go first.
class THints
{
public:
    // Gives each control of `owner` the tooltip its record names, if any. Without the common
    // controls the window has no tooltips, and works as before.
    explicit THints(HWND owner);
    ~THints();
    THints(const THints&) = delete;
    THints& operator=(const THints&) = delete;

    HWND Handle() const noexcept { return tips_; }

private:
    void Add(const TControl& control);

    TLibrary commonControls_;
    HWND owner_;
    HWND tips_ = nullptr;
};
