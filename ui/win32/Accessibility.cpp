#include "Accessibility.h"

#include "Controls.h"
#include "WideText.h"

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

TRoleAndState Traits(TAccessibleControl::TKind kind) noexcept
{
    switch (kind) {
    case TAccessibleControl::Decoration:
        return {ROLE_SYSTEM_GRAPHIC, STATE_SYSTEM_INVISIBLE};
    case TAccessibleControl::Button:
        return {ROLE_SYSTEM_PUSHBUTTON, 0};
    case TAccessibleControl::Text:
        return {ROLE_SYSTEM_STATICTEXT, STATE_SYSTEM_READONLY};
    }
    return {ROLE_SYSTEM_CLIENT, 0};
}

} // namespace

// The object of one control's client area: the system's object for the window, with what the
// control is put over it. Cut off from its control when the control goes, it answers nothing.
class TAccessibleObject final : public IAccessible
{
public:
    TAccessibleObject(const TAccessibleControl& control, IAccessible* standard) noexcept
        : control_(&control), standard_(standard)
    {}
    TAccessibleObject(const TAccessibleObject&) = delete;
    TAccessibleObject& operator=(const TAccessibleObject&) = delete;

    void Disconnect() noexcept
    {
        control_ = nullptr;
        if (standard_)
            std::exchange(standard_, nullptr)->Release();
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0) {
            Disconnect();
            delete this;
        }
        return left;
    }

    // IDispatch, navigation, place and the rest: the system's.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        return Forward(&IAccessible::GetTypeInfoCount, count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override
    {
        return Forward(&IAccessible::GetTypeInfo, index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override
    {
        return Forward(&IAccessible::GetIDsOfNames, id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argumentError) override
    {
        return Forward(&IAccessible::Invoke, member, id, locale, flags, parameters, result,
                       exception, argumentError);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override
    {
        return Forward(&IAccessible::get_accParent, parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override
    {
        return Forward(&IAccessible::get_accChildCount, count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        return Forward(&IAccessible::get_accChild, child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override
    {
        return Forward(&IAccessible::get_accDescription, child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override
    {
        return Forward(&IAccessible::get_accHelp, child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override
    {
        return Forward(&IAccessible::get_accHelpTopic, file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override
    {
        return Forward(&IAccessible::get_accKeyboardShortcut, child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override
    {
        return Forward(&IAccessible::get_accFocus, child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override
    {
        return Forward(&IAccessible::get_accSelection, children);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override
    {
        return Forward(&IAccessible::accSelect, flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override
    {
        return Forward(&IAccessible::accLocation, left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override
    {
        return Forward(&IAccessible::accNavigate, direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override
    {
        return Forward(&IAccessible::accHitTest, left, top, child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override
    {
        return Forward(&IAccessible::put_accName, child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return Forward(&IAccessible::put_accValue, child, value);
    }

    // What the control is.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        if (!IsSelf(child) || !control_)
            return Forward(&IAccessible::get_accName, child, name);
        return control_->Runtime().ToBstr(control_->Name(), name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        if (!IsSelf(child) || !control_ || control_->Kind() != TAccessibleControl::Text)
            return Forward(&IAccessible::get_accValue, child, value);
        return control_->Runtime().ToBstr(control_->Name(), value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        if (!IsSelf(child) || !control_)
            return Forward(&IAccessible::get_accRole, child, role);
        role->vt = VT_I4;
        role->lVal = Traits(control_->Kind()).Role;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        const HRESULT found = Forward(&IAccessible::get_accState, child, state);
        if (FAILED(found) || !IsSelf(child) || !control_ || state->vt != VT_I4)
            return found;
        state->lVal = (state->lVal & ~StatesNeverShown) | Traits(control_->Kind()).State;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        if (!IsSelf(child) || !control_ || control_->Kind() != TAccessibleControl::Button)
            return Forward(&IAccessible::get_accDefaultAction, child, action);
        return control_->Runtime().ToBstr(PressAction, action);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        if (!IsSelf(child) || !control_ || control_->Kind() != TAccessibleControl::Button)
            return Forward(&IAccessible::accDoDefaultAction, child);
        control_->Press();
        return S_OK;
    }

private:
    ~TAccessibleObject() = default;

    template <class TMethod, class... TArguments>
    HRESULT Forward(TMethod method, TArguments... arguments) const
    {
        if (!standard_)
            return CO_E_OBJNOTCONNECTED;
        return (standard_->*method)(arguments...);
    }

    // One thread, the window's, calls it.
    ULONG references_ = 1;
    const TAccessibleControl* control_;
    IAccessible* standard_; // owned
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

TAccessibleControl::TAccessibleControl(TWindow& control, TKind kind, TName name,
                                       TAccessibilityRuntime& runtime)
    : control_(control), kind_(kind), name_(std::move(name)), runtime_(runtime)
{
    control_.SetAccessible(this);
}

TAccessibleControl::~TAccessibleControl()
{
    control_.SetAccessible(nullptr);
}

LRESULT TAccessibleControl::Answer(WPARAM flags, LPARAM objectId)
{
    // The object number is a DWORD, whatever the width of the parameter.
    if (static_cast<DWORD>(objectId) != static_cast<DWORD>(OBJID_CLIENT) || !runtime_.Ready())
        return 0;
    if (!object_) {
        IAccessible* const standard = runtime_.StandardObject(control_.Handle());
        if (!standard)
            return 0;
        object_.reset(new TAccessibleObject(*this, standard));
    }
    return runtime_.Lresult(flags, object_.get());
}

void TAccessibleControl::Press() const
{
    // Posted: the click's handler runs from the loop, as the pointer's does, once the request
    // has been answered.
    const HWND control = control_.Handle();
    ::PostMessageW(
        ::GetParent(control), WM_COMMAND,
        MAKEWPARAM(::GetDlgCtrlID(control), static_cast<WORD>(Layout::TControlEvent::Click)),
        reinterpret_cast<LPARAM>(control));
}

void TAccessibility::AddDecoration(TWindow& control)
{
    controls_.emplace_back(control, TAccessibleControl::Decoration, nullptr, runtime_);
}

void TAccessibility::AddButton(TWindow& control, std::string_view name)
{
    controls_.emplace_back(
        control, TAccessibleControl::Button, [name = Wide(name)] { return name; }, runtime_);
}

void TAccessibility::AddText(TWindow& control,
                             std::function<const std::vector<std::u16string>&()> rows)
{
    controls_.emplace_back(
        control, TAccessibleControl::Text,
        [rows = std::move(rows)] {
            const std::vector<std::u16string>& shown = rows();
            std::wstring text;
            for (std::size_t i = 0; i < shown.size(); ++i) {
                if (i)
                    text += L"\r\n";
                text.append(shown[i].begin(), shown[i].end());
            }
            return text;
        },
        runtime_);
}

void AnnounceTextChange(HWND control) noexcept
{
    ::NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
    ::NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}
