/*
 * Stands in for the system's IAccessible of a window by passing every IDispatch and IAccessible
 * call through Forward to the standard object it holds, so a subclass overrides only the calls it
 * answers itself. The proxy starts with one reference counted and takes over the standard object's
 * reference. Release deletes the proxy when the count reaches zero, cutting it off first. After
 * Disconnect, whether run by its owner or by the last Release, every forwarded call fails with
 * CO_E_OBJNOTCONNECTED, while QueryInterface, AddRef and Release keep working for clients that
 * still hold it.
 */
#pragma once

#include <oleacc.h>
#include <utility>
#include <windows.h>

// An IAccessible that hands every call to the system's object it stands over, for a subclass to
// answer the few calls it knows better. Counted as COM counts; cut off from the system's object
// with Disconnect, it answers nothing more. One thread, the window's, calls it.
class TAccessibleProxy : public IAccessible
{
public:
    TAccessibleProxy(const TAccessibleProxy&) = delete;
    TAccessibleProxy& operator=(const TAccessibleProxy&) = delete;

    // Lets the system's object go; what holds this one elsewhere keeps an empty shell.
    void Disconnect() noexcept
    {
        Disconnected();
        // Clearing the pointer before releasing means that a second Disconnect releases nothing
        // twice; this happens when the last Release follows an explicit Disconnect. The subclass's
        // Disconnected hook still runs each time, and it runs while the standard object is still
        // held.
        if (standard_)
            std::exchange(standard_, nullptr)->Release();
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (!object)
            return E_POINTER;
        // IAccessible derives from IDispatch, which derives from IUnknown, so one pointer serves
        // all three; any other interface asked of the proxy is refused, not forwarded to the
        // standard object.
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            // Each pointer handed out counts one reference, as COM requires.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // Example: created at 1, one AddRef gives 2, and two Releases return 1 and then 0; the
        // second deletes the proxy, so the local copy is what is returned, since the members are
        // gone after delete this.
        const ULONG left = --references_;
        if (left == 0) {
            Disconnect();
            delete this;
        }
        return left;
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        // Type information comes from the standard object too, so IDispatch clients see the
        // system's descriptions.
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

    // IAccessible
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
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        return Forward(&IAccessible::get_accName, child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return Forward(&IAccessible::get_accValue, child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override
    {
        return Forward(&IAccessible::get_accDescription, child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        return Forward(&IAccessible::get_accRole, child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        return Forward(&IAccessible::get_accState, child, state);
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
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return Forward(&IAccessible::get_accDefaultAction, child, action);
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
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return Forward(&IAccessible::accDoDefaultAction, child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override
    {
        return Forward(&IAccessible::put_accName, child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return Forward(&IAccessible::put_accValue, child, value);
    }

protected:
    // Takes over the reference to `standard`.
    explicit TAccessibleProxy(IAccessible* standard) noexcept : standard_(standard) {}
    // Virtual, so the delete in Release destroys the whole subclass; protected, so nothing outside
    // the COM count can delete the proxy.
    virtual ~TAccessibleProxy() = default;

    // What the subclass lets go of when it is cut off.
    virtual void Disconnected() noexcept {}

    // Calls the given IAccessible member on the standard object with the arguments as received,
    // which keeps each override a single line whatever its signature.
    template <class TMethod, class... TArguments>
    HRESULT Forward(TMethod method, TArguments... arguments) const
    {
        // Once cut off, every forwarded call ends here instead of reaching a null pointer.
        if (!standard_)
            return CO_E_OBJNOTCONNECTED;
        return (standard_->*method)(arguments...);
    }

private:
    // Starts at one: the creator holds the first reference and gives it up with Release.
    ULONG references_ = 1;
    IAccessible* standard_;
};
