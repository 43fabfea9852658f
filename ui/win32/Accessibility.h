#pragma once

#include "Apartment.h"
#include "Window.h"

#include <functional>
#include <list>
#include <memory>
#include <oleacc.h>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>
#include <windows.h>

// What screen readers and other assistive technology read of the window's controls, through
// Microsoft Active Accessibility (which UI Automation reads too). The system's own object for
// a window answers everything but what a control is: its name, its role, its value and its
// default action, which the control's object adds.

class TAccessibleObject;

// What the system lends the answers to assistive technology: the COM apartment, oleacc.dll and
// oleaut32.dll. Taken at the first request, since most runs have none: the program neither
// imports those libraries nor loads them at start-up.
class TAccessibilityRuntime
{
public:
    // Whether the apartment has been entered and the libraries loaded.
    bool Ready() noexcept;

    // The system's object for a window's client area.
    IAccessible* StandardObject(HWND window) const noexcept;
    // The answer to WM_GETOBJECT that hands `object` to the asking process.
    LRESULT Lresult(WPARAM flags, IAccessible* object) const noexcept;
    // A text as COM passes it: nullptr and S_FALSE when empty.
    HRESULT ToBstr(const std::wstring& text, BSTR* result) const noexcept;

private:
    struct TFreeLibrary
    {
        void operator()(HMODULE library) const noexcept { ::FreeLibrary(library); }
    };
    using TLibrary = std::unique_ptr<std::remove_pointer_t<HMODULE>, TFreeLibrary>;

    bool Load() noexcept;

    bool loaded_ = false;
    TLibrary oleacc_;
    TLibrary oleaut32_;
    decltype(&::CreateStdAccessibleObject) createStandard_ = nullptr;
    decltype(&::LresultFromObject) lresultFromObject_ = nullptr;
    decltype(&::SysAllocStringLen) allocString_ = nullptr;
    // Left before the libraries are let go.
    TApartment apartment_;
};

// One control as assistive technology sees it. Answers the control's WM_GETOBJECT from its
// creation to its end; the object handed out outlives it only as an empty shell.
class TAccessibleControl
{
public:
    enum TKind {
        Decoration, // not announced: a picture behind the others
        Button,     // a push button whose default action is the control's click
        Text,       // read-only text
    };
    // The name now, read at each request.
    using TName = std::function<std::wstring()>;

    TAccessibleControl(TWindow& control, TKind kind, TName name, TAccessibilityRuntime& runtime);
    ~TAccessibleControl();
    TAccessibleControl(const TAccessibleControl&) = delete;
    TAccessibleControl& operator=(const TAccessibleControl&) = delete;

    // The answer to WM_GETOBJECT: the control's client area is this control's object; for any
    // other object the system answers.
    LRESULT Answer(WPARAM flags, LPARAM objectId);

    const TAccessibilityRuntime& Runtime() const noexcept { return runtime_; }
    TKind Kind() const noexcept { return kind_; }
    std::wstring Name() const { return name_ ? name_() : std::wstring(); }
    // Clicks the control, as the pointer does.
    void Press() const;

private:
    struct TRelease
    {
        void operator()(TAccessibleObject* object) const noexcept;
    };

    TWindow& control_;
    TKind kind_;
    TName name_;
    TAccessibilityRuntime& runtime_;
    std::unique_ptr<TAccessibleObject, TRelease> object_;
};

// The controls of one window that assistive technology reads, each answering for itself.
class TAccessibility
{
public:
    void AddDecoration(TWindow& control);
    // `name`: UTF-8.
    void AddButton(TWindow& control, std::string_view name);
    // Text read as the rows the control shows, a line each: what is read costs no more than what
    // is drawn, however long the control's whole text.
    void AddText(TWindow& control, std::function<const std::vector<std::u16string>&()> rows);

private:
    // Before the controls, so that it is let go after they are gone.
    TAccessibilityRuntime runtime_;
    std::list<TAccessibleControl> controls_;
};

// Tells assistive technology that the text of a control added with AddText has changed.
void AnnounceTextChange(HWND control) noexcept;
