#pragma once

#include "Apartment.h"
#include "Layout.h"

#include <memory>
#include <oleacc.h>
#include <string>
#include <type_traits>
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

// What a control tells assistive technology of itself.
class TAccessibleSource
{
public:
    // Its name now (a text's value too), read at each request.
    virtual std::wstring AccessibleText() const = 0;
    // Runs its click, as the pointer does, once the request has been answered.
    virtual void Press() = 0;

protected:
    ~TAccessibleSource() = default;
};

// One control as assistive technology sees it, by the role its record names. The control
// hands it its WM_GETOBJECT from its creation to its end; the object handed out outlives it only
// as an empty shell.
class TAccessibleControl
{
public:
    TAccessibleControl(Layout::TRole role, TAccessibleSource& source) noexcept;
    ~TAccessibleControl();
    TAccessibleControl(const TAccessibleControl&) = delete;
    TAccessibleControl& operator=(const TAccessibleControl&) = delete;

    // The answer to WM_GETOBJECT for the control's window: its client area is this control's
    // object; for any other object the system answers.
    LRESULT Answer(HWND control, WPARAM flags, LPARAM objectId);

    // Tells assistive technology that the control's text has changed.
    static void AnnounceChange(HWND control) noexcept;

    const TAccessibilityRuntime& Runtime() const noexcept { return runtime_; }
    Layout::TRole Role() const noexcept { return role_; }
    std::wstring Text() const { return source_.AccessibleText(); }
    void Press() const { source_.Press(); }

private:
    struct TRelease
    {
        void operator()(TAccessibleObject* object) const noexcept;
    };

    // Before the object, so that it is let go after the object is cut off.
    TAccessibilityRuntime runtime_;
    Layout::TRole role_;
    TAccessibleSource& source_;
    std::unique_ptr<TAccessibleObject, TRelease> object_;
};
