#pragma once

#include "Bounds.h"

#include <string_view>
#include <windows.h>

// A window class of the program's own: registered the first time a window of it is created.
struct TWindowClass
{
    const wchar_t* Name;
    UINT Style;
    const wchar_t* Cursor; // a system cursor, or nullptr where the window chooses its own
    const wchar_t* Icon;   // an icon resource of the program, or nullptr
};

// What a window is created with.
struct TWindowCreation
{
    const TWindowClass& Class;
    std::string_view Text; // UTF-8
    DWORD Style;
    DWORD ExStyle;
    TBounds Bounds;
    HWND Parent;
};

// A window of the program's own classes. Its one procedure finds the object through
// GWLP_USERDATA and hands it each message; an exception never leaves the procedure.
// The system window lives no longer than the object; it may die first, with its parent.
class TWindow
{
public:
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    // The system window, or nullptr once it has been destroyed.
    HWND Handle() const noexcept { return handle_; }

    // The object of a window of the program's own classes, or nullptr for any other window.
    static TWindow* FromHandle(HWND window) noexcept;

protected:
    explicit TWindow(const TWindowCreation& creation);
    virtual ~TWindow();

    // Handles one message; what it does not handle goes to the system's default.
    virtual LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);

    // How Notify tells the parent: at once, or from the message loop once the present message
    // has been answered.
    enum class TDelivery { Sent, Posted };

    // Tells the parent of an event, as a WM_COMMAND from this window.
    void Notify(WORD notification, TDelivery delivery = TDelivery::Sent) const;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam,
                                      LPARAM lParam) noexcept;

    HWND handle_ = nullptr;
};
