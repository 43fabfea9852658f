#include "Accessibility.h"

#include "AccessibleProxy.h"

#include <utility>

namespace {

// What the default action of a button is called, in the window's language ("press").
constexpr wchar_t PressAction[] = L"Нажать";

// No control takes the keyboard focus; the panel is disabled only to keep the pointer out, and
// its text is there to be read.
constexpr LONG StatesNeverShown = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_UNAVAILABLE;

bool IsSelf(const VARIANT& child) noexcept
{
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// A function of a library loaded at run time.
template <class TFunction> TFunction Function(HMODULE library, const char* name) noexcept
{
    // Through a function type that any other converts to without a warning.
    using TAny = void (*)();
    return reinterpret_cast<TFunction>(reinterpret_cast<TAny>(::GetProcAddress(library, name)));
}

struct TRoleAndState
{
    LONG Role;
    LONG State; // added to what the system finds
};

TRoleAndState Traits(Layout::TRole role) noexcept
{
    switch (role) {
    case Layout::TRole::Decoration:
        return {ROLE_SYSTEM_GRAPHIC, STATE_SYSTEM_INVISIBLE};
    case Layout::TRole::PushButton:
        return {ROLE_SYSTEM_PUSHBUTTON, 0};
    case Layout::TRole::ReadOnlyText:
        return {ROLE_SYSTEM_STATICTEXT, STATE_SYSTEM_READONLY};
    }
    return {ROLE_SYSTEM_CLIENT, 0};
}

} // namespace

// The object of one control's client area: the system's object for the window, with what the
// control is put over it. Cut off from its control when the control goes, it answers nothing.
class TAccessibleObject final : public TAccessibleProxy
{
public:
    TAccessibleObject(const TAccessibleControl& control, IAccessible* standard) noexcept
        : TAccessibleProxy(standard), control_(&control)
    {}

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        if (!IsSelf(child) || !control_)
            return TAccessibleProxy::get_accName(child, name);
        return control_->Runtime().ToBstr(control_->Text(), name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        if (!IsSelf(child) || !Is(Layout::TRole::ReadOnlyText))
            return TAccessibleProxy::get_accValue(child, value);
        return control_->Runtime().ToBstr(control_->Text(), value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        if (!IsSelf(child) || !control_)
            return TAccessibleProxy::get_accRole(child, role);
        role->vt = VT_I4;
        role->lVal = Traits(control_->Role()).Role;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        const HRESULT found = TAccessibleProxy::get_accState(child, state);
        if (FAILED(found) || !IsSelf(child) || !control_ || state->vt != VT_I4)
            return found;
        state->lVal = (state->lVal & ~StatesNeverShown) | Traits(control_->Role()).State;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        if (!IsSelf(child) || !Is(Layout::TRole::PushButton))
            return TAccessibleProxy::get_accDefaultAction(child, action);
        return control_->Runtime().ToBstr(PressAction, action);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        if (!IsSelf(child) || !Is(Layout::TRole::PushButton))
            return TAccessibleProxy::accDoDefaultAction(child);
        control_->Press();
        return S_OK;
    }

private:
    void Disconnected() noexcept override { control_ = nullptr; }

    bool Is(Layout::TRole role) const noexcept { return control_ && control_->Role() == role; }

    const TAccessibleControl* control_;
};

void TAccessibleControl::TRelease::operator()(TAccessibleObject* object) const noexcept
{
    // Those holding it elsewhere keep an empty shell.
    ::CoDisconnectObject(object, 0);
    object->Disconnect();
    object->Release();
}

bool TAccessibilityRuntime::Ready() noexcept
{
    if (!loaded_)
        loaded_ = Load();
    return loaded_ && apartment_.Enter();
}

bool TAccessibilityRuntime::Load() noexcept
{
    if (!oleacc_)
        oleacc_.reset(::LoadLibraryW(L"oleacc.dll"));
    if (!oleaut32_)
        oleaut32_.reset(::LoadLibraryW(L"oleaut32.dll"));
    if (!oleacc_ || !oleaut32_)
        return false;
    createStandard_ =
        Function<decltype(createStandard_)>(oleacc_.get(), "CreateStdAccessibleObject");
    lresultFromObject_ = Function<decltype(lresultFromObject_)>(oleacc_.get(), "LresultFromObject");
    allocString_ = Function<decltype(allocString_)>(oleaut32_.get(), "SysAllocStringLen");
    return createStandard_ && lresultFromObject_ && allocString_;
}

IAccessible* TAccessibilityRuntime::StandardObject(HWND window) const noexcept
{
    IAccessible* standard = nullptr;
    if (FAILED(createStandard_(window, OBJID_CLIENT, __uuidof(IAccessible),
                               reinterpret_cast<void**>(&standard))))
        return nullptr;
    return standard;
}

LRESULT TAccessibilityRuntime::Lresult(WPARAM flags, IAccessible* object) const noexcept
{
    return lresultFromObject_(__uuidof(IAccessible), flags, object);
}

HRESULT TAccessibilityRuntime::ToBstr(const std::wstring& text, BSTR* result) const noexcept
{
    *result = nullptr;
    if (text.empty())
        return S_FALSE;
    *result = allocString_(text.data(), static_cast<UINT>(text.size()));
    return *result ? S_OK : E_OUTOFMEMORY;
}

TAccessibleControl::TAccessibleControl(Layout::TRole role, TAccessibleSource& source) noexcept
    : role_(role), source_(source)
{}

TAccessibleControl::~TAccessibleControl() = default;

LRESULT TAccessibleControl::Answer(HWND control, WPARAM flags, LPARAM objectId)
{
    // The object number is a DWORD, whatever the width of the parameter.
    if (static_cast<DWORD>(objectId) != static_cast<DWORD>(OBJID_CLIENT) || !runtime_.Ready())
        return 0;
    if (!object_) {
        IAccessible* const standard = runtime_.StandardObject(control);
        if (!standard)
            return 0;
        object_.reset(new TAccessibleObject(*this, standard));
    }
    return runtime_.Lresult(flags, object_.get());
}

void TAccessibleControl::AnnounceChange(HWND control) noexcept
{
    ::NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
    ::NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}
