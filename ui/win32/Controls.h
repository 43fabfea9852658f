#pragma once

#include "DescriptionController.h"
#include "Gdi.h"
#include "Layout.h"
#include "PanelText.h"
#include "Window.h"

#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

// What a control tells its parent, as the notification code of a WM_COMMAND.
enum TNotification : WORD {
    NotifyClick = 0, // a press and release of the primary button inside the control
    NotifyMouseMove = 1,
};

// A press of the primary button on a control. The control takes the pointer while the button
// is held, so that it sees all movement and the release wherever they happen.
class TPress
{
public:
    // `clicks`: whether releasing inside completes a click (the second press of a double click
    // does not).
    void Begin(HWND control, bool clicks) noexcept;
    bool Held() const noexcept { return held_; }
    // Lets the pointer go; true when this completes a click.
    bool End(HWND control, LPARAM where) noexcept;
    // The pointer was taken away (a message box, another program): no click.
    void Lost() noexcept { held_ = clicks_ = false; }

    static bool Inside(HWND control, LPARAM where) noexcept;

private:
    bool held_ = false;
    bool clicks_ = false;
};

// A picture control: shows its picture from the top-left corner, unscaled. Tells its parent of
// pointer movement and clicks.
class TImage : public TWindow
{
public:
    static const TWindowClass Class;

    TImage(const Layout::TPictureLayout& layout, HWND parent, int id, const wchar_t* cursor);

protected:
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint() const;

    TBitmap picture_;
    SIZE size_{};
    HCURSOR cursor_; // a shared system cursor
    TPress press_;
};

// A raised button with a caption, sunken while pressed with the pointer on it. Clicked by a
// press and release inside it; never focused.
class TSpeedButton : public TWindow
{
public:
    static const TWindowClass Class;

    TSpeedButton(const Layout::TButtonLayout& layout, HWND parent, int id);

protected:
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint() const;
    void SetDown(bool down);

    std::wstring caption_;
    TFont font_;
    COLORREF colour_;
    TPress press_;
    bool down_ = false;
};

// The description panel: grey rows centred on white, word-wrapped as an edit control wraps,
// clipped at its bottom edge. Disabled, so it never takes focus, selection, scrolling or
// pointer input. Holds its text as the 8-bit Windows-1251 it was loaded as, and lays out,
// once per new text, only the rows that fit.
class TMemo : public TWindow, public TDescriptionPanel
{
public:
    static const TWindowClass Class;

    TMemo(const Layout::TMemoLayout& layout, HWND parent, int id);

    void LoadFromFile(const std::string& path) override;

    // The whole text, as loaded: Windows-1251, CR LF between lines.
    const std::string& Text() const noexcept { return text_.Text(); }

    // The rows on show, from the top; the last may be cut by the bottom edge.
    const std::vector<std::wstring>& Rows() const noexcept { return rows_; }

protected:
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void LayOutRows();
    void Paint() const;

    TFont font_;
    COLORREF colour_;
    COLORREF background_;
    TPanelText text_;
    std::vector<std::wstring> rows_;
    int rowHeight_ = 1;
};

// The tooltips of a window's controls, from the common controls, with the menu's timing.
// The tooltip window is owned by the window and destroyed with it.
class THints
{
public:
    explicit THints(HWND owner);

    void Add(HWND control, std::string_view text);

private:
    HWND owner_;
    HWND tips_;
};
