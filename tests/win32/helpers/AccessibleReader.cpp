// Reads the menu's window as a screen reader does, through Microsoft Active Accessibility, and
// prints what it finds as JSON lines (UTF-8):
//   accessible-reader list          the window's object, then each object inside it
//   accessible-reader press N       runs the default action of the Nth object of the list
//   accessible-reader watch SECONDS says "ready", then prints each change of name or value in
//                                   the menu until both have been seen for one object
// Each object inside the window is its child window's client object, as screen readers take it.
#include "Json.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <oleacc.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// The deleter for TAccessible: each owned pointer gives back exactly one COM reference when it
// goes.
struct TRelease
{
    void operator()(IUnknown* object) const noexcept { object->Release(); }
};
using TAccessible = std::unique_ptr<IAccessible, TRelease>;

// A VARIANT that starts empty and is cleared when destroyed, which frees any string or interface
// it holds; it cannot be copied, so that clearing happens once.
struct TVariant : VARIANT
{
    TVariant() noexcept { ::VariantInit(this); }
    ~TVariant() { ::VariantClear(this); }
    TVariant(const TVariant&) = delete;
    TVariant& operator=(const TVariant&) = delete;
};

// Names the object itself rather than a child of it; VT_I4 holds nothing to free, so a plain
// VARIANT is enough.
VARIANT Self()
{
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

// Takes ownership of the BSTR. It copies the string by its stored length, frees it, and turns null
// into an empty string.
std::wstring Taken(BSTR text)
{
    std::wstring taken = text ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
    ::SysFreeString(text);
    return taken;
}

// The menu is the window of class TMainForm; without one the program exits with code 3.
HWND Menu()
{
    const HWND menu = ::FindWindowW(L"TMainForm", nullptr);
    if (!menu) {
        std::fprintf(stderr, "no menu window\n");
        std::exit(3);
    }
    return menu;
}

// Exits with code 4 when the window has no client object; otherwise the returned pointer owns the
// one reference obtained.
TAccessible ClientObject(HWND window)
{
    IAccessible* object = nullptr;
    const HRESULT result = ::AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible),
                                                        reinterpret_cast<void**>(&object));
    if (FAILED(result) || !object) {
        std::fprintf(stderr, "no client object for window %p: 0x%08lx\n",
                     static_cast<void*>(window), static_cast<unsigned long>(result));
        std::exit(4);
    }
    return TAccessible(object);
}

// The objects inside the window: its child windows' client objects.
std::vector<TAccessible> Children(HWND menu, IAccessible& window)
{
    LONG count = 0;
    // A failed count or a count of zero gives no children.
    if (FAILED(window.get_accChildCount(&count)) || count <= 0)
        return {};
    // TVariant entries, so each child interface that AccessibleChildren hands back is released
    // when found is destroyed.
    std::vector<TVariant> found(static_cast<std::size_t>(count));
    LONG obtained = 0;
    if (FAILED(::AccessibleChildren(&window, 0, count, found.data(), &obtained)))
        return {};
    std::vector<TAccessible> children;
    for (LONG i = 0; i < obtained; ++i) {
        const VARIANT& child = found[static_cast<std::size_t>(i)];
        // Children given only as child ids (VT_I4) are not windows of their own, so they are
        // skipped.
        if (child.vt != VT_DISPATCH || !child.pdispVal)
            continue;
        IAccessible* object = nullptr;
        if (FAILED(child.pdispVal->QueryInterface(__uuidof(IAccessible),
                                                  reinterpret_cast<void**>(&object))))
            continue;
        // frame releases the queried reference at the end of the pass. What is kept is the child
        // window's own client object, and only for windows whose parent is the menu.
        const TAccessible frame(object);
        HWND control = nullptr;
        if (SUCCEEDED(::WindowFromAccessibleObject(object, &control)) &&
            ::GetParent(control) == menu)
            children.push_back(ClientObject(control));
    }
    return children;
}

std::string Describe(IAccessible& object, POINT origin)
{
    const VARIANT self = Self();
    // Each getter's failure leaves text null and so gives an empty field; text is reset to null
    // before every call, so a failing call cannot pass the previous, already freed BSTR to Taken.
    BSTR text = nullptr;
    object.get_accName(self, &text);
    const std::wstring name = Taken(text);
    text = nullptr;
    object.get_accValue(self, &text);
    const std::wstring value = Taken(text);
    text = nullptr;
    object.get_accDefaultAction(self, &text);
    const std::wstring action = Taken(text);
    TVariant role;
    object.get_accRole(self, &role);
    TVariant state;
    object.get_accState(self, &state);
    LONG left = 0, top = 0, width = 0, height = 0;
    object.accLocation(&left, &top, &width, &height, self);
    char place[96];
    std::snprintf(place, sizeof place, "[%ld, %ld, %ld, %ld]", left - origin.x, top - origin.y,
                  width, height);
    // Role and state are -1 when the reply is not a VT_I4; the place is relative to the menu's
    // client origin.
    return "{\"role\": " + std::to_string(role.vt == VT_I4 ? role.lVal : -1) +
           ", \"state\": " + std::to_string(state.vt == VT_I4 ? state.lVal : -1) +
           ", \"name\": " + JsonString(name) + ", \"value\": " + JsonString(value) +
           ", \"action\": " + JsonString(action) + ", \"place\": " + place + "}";
}

// Prints the menu's client object first, then each child in the order AccessibleChildren returns
// them.
int List()
{
    const HWND menu = Menu();
    POINT origin{0, 0};
    ::ClientToScreen(menu, &origin);
    const TAccessible window = ClientObject(menu);
    std::printf("%s\n", Describe(*window, origin).c_str());
    for (const TAccessible& child : Children(menu, *window))
        std::printf("%s\n", Describe(*child, origin).c_str());
    return 0;
}

int Press(long index)
{
    const HWND menu = Menu();
    const TAccessible window = ClientObject(menu);
    const std::vector<TAccessible> children = Children(menu, *window);
    // N counts from 1, as the list prints the children after the window's own line; a number
    // outside 1..count exits with 2.
    if (index < 1 || index > static_cast<long>(children.size())) {
        std::fprintf(stderr, "no object %ld among %zu\n", index, children.size());
        return 2;
    }
    const HRESULT result =
        children[static_cast<std::size_t>(index - 1)]->accDoDefaultAction(Self());
    std::printf("{\"result\": %ld}\n", static_cast<long>(result));
    // The HRESULT is printed either way; only S_OK gives exit code 0.
    return result == S_OK ? 0 : 1;
}

// What the watch has seen of one object: which of its changes.
struct TWatch
{
    HWND Control = nullptr;
    bool Name = false;
    bool Value = false;
} watched;

// Runs on this thread while Watch pumps messages. The events are limited to name and value
// changes, and each object is placed relative to its parent window's client origin.
void CALLBACK Changed(HWINEVENTHOOK, DWORD event, HWND control, LONG objectId, LONG childId, DWORD,
                      DWORD)
{
    if (event != EVENT_OBJECT_NAMECHANGE && event != EVENT_OBJECT_VALUECHANGE)
        return;
    IAccessible* object = nullptr;
    TVariant child;
    if (FAILED(::AccessibleObjectFromEvent(control, static_cast<DWORD>(objectId),
                                           static_cast<DWORD>(childId), &object, &child)))
        return;
    const TAccessible changed(object);
    POINT origin{0, 0};
    ::ClientToScreen(::GetParent(control), &origin);
    const char* what = event == EVENT_OBJECT_NAMECHANGE ? "name" : "value";
    std::printf("{\"event\": \"%s\", \"object\": %s}\n", what, Describe(*changed, origin).c_str());
    std::fflush(stdout);
    // A change on another control starts the record afresh, so a name change on one control and a
    // value change on another never finish the watch together.
    if (watched.Control != control)
        watched = {control, false, false};
    (event == EVENT_OBJECT_NAMECHANGE ? watched.Name : watched.Value) = true;
}

int Watch(double seconds)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(Menu(), &process);
    // Limited to the menu's process and to the range of event codes from name change to value
    // change; an out-of-context hook needs no code inside that process.
    const HWINEVENTHOOK hook =
        ::SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, Changed,
                          process, 0, WINEVENT_OUTOFCONTEXT);
    if (!hook) {
        std::fprintf(stderr, "cannot watch the menu's events\n");
        return 5;
    }
    // "ready" is flushed only once the hook exists, so the caller can start changing the menu
    // without losing events.
    std::printf("ready\n");
    std::fflush(stdout);
    // The deadline in milliseconds: 2.5 seconds gives 2500.
    const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    while (!(watched.Name && watched.Value)) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= end)
            break;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&message);
    }
    ::UnhookWinEvent(hook);
    // Exit code 1 when the deadline passed before both kinds of change were seen on one object.
    return watched.Name && watched.Value ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 6;
    // A missing command, or press or watch without their argument, falls through to the usage text
    // with exit code 2.
    const std::wstring command = argc > 1 ? argv[1] : L"";
    int code = 2;
    if (command == L"list")
        code = List();
    else if (command == L"press" && argc > 2)
        code = Press(std::wcstol(argv[2], nullptr, 10));
    else if (command == L"watch" && argc > 2)
        code = Watch(std::wcstod(argv[2], nullptr));
    else
        std::fprintf(stderr, "usage: accessible-reader list | press N | watch SECONDS\n");
    // Flushed before COM shuts down and the process returns, so no printed line is lost.
    std::fflush(stdout);
    ::CoUninitialize();
    return code;
}
