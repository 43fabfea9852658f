#include "Window.h"

#include "ErrorBox.h"
#include "WideText.h"

#include <exception>
#include <stdexcept>

namespace {

HINSTANCE Program() noexcept
{
    return ::GetModuleHandleW(nullptr);
}

HICON ProgramIcon(const wchar_t* name, int sizeMetric) noexcept
{
    if (!name)
        return nullptr;
    const int size = ::GetSystemMetrics(sizeMetric);
    // Shared: the system keeps one copy and frees it with the program.
    return static_cast<HICON>(
        ::LoadImageW(Program(), name, IMAGE_ICON, size, size, LR_DEFAULTCOLOR | LR_SHARED));
}

void Register(const TWindowClass& windowClass, WNDPROC procedure)
{
    WNDCLASSEXW known{};
    known.cbSize = sizeof known;
    if (::GetClassInfoExW(Program(), windowClass.Name, &known))
        return;
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.style = windowClass.Style;
    description.lpfnWndProc = procedure;
    description.hInstance = Program();
    description.hCursor = windowClass.Cursor ? ::LoadCursorW(nullptr, windowClass.Cursor) : nullptr;
    description.hIcon = ProgramIcon(windowClass.Icon, SM_CXICON);
    description.hIconSm = ProgramIcon(windowClass.Icon, SM_CXSMICON);
    description.lpszClassName = windowClass.Name;
    if (!::RegisterClassExW(&description))
        throw std::runtime_error("Cannot register the window class " + Utf8(windowClass.Name));
}

} // namespace

TWindow::TWindow(const TWindowCreation& creation)
{
    Register(creation.Class, &TWindow::Procedure);
    const TBounds& bounds = creation.Bounds;
    ::CreateWindowExW(creation.ExStyle, creation.Class.Name, Wide(creation.Text).c_str(),
                      creation.Style, bounds.Left, bounds.Top, bounds.Width, bounds.Height,
                      creation.Parent, nullptr, Program(), this);
    if (!handle_)
        throw std::runtime_error("Cannot create the window " + std::string(creation.Text));
    // Each child goes above the ones made before it: creation order is painting order, from
    // the bottom up.
    if ((creation.Style & WS_CHILD) != 0)
        ::SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TWindow::~TWindow()
{
    if (handle_)
        ::DestroyWindow(handle_);
}

TWindow* TWindow::FromHandle(HWND window) noexcept
{
    // By its class's procedure: the window's own may be another's that passes messages on (the
    // tooltips subclass the controls they serve).
    const auto procedure = reinterpret_cast<WNDPROC>(::GetClassLongPtrW(window, GCLP_WNDPROC));
    if (procedure != &TWindow::Procedure)
        return nullptr;
    return reinterpret_cast<TWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT TWindow::Message(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(handle_, message, wParam, lParam);
}

void TWindow::Notify(WORD notification, TDelivery delivery) const
{
    // The window, not an identifier, names the sender: the parent finds its object from it.
    const WPARAM what = MAKEWPARAM(0, notification);
    const auto sender = reinterpret_cast<LPARAM>(handle_);
    if (delivery == TDelivery::Posted)
        ::PostMessageW(::GetParent(handle_), WM_COMMAND, what, sender);
    else
        ::SendMessageW(::GetParent(handle_), WM_COMMAND, what, sender);
}

LRESULT CALLBACK TWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                    LPARAM lParam) noexcept
{
    if (message == WM_NCCREATE) {
        auto* const created =
            static_cast<TWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        created->handle_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* const object = reinterpret_cast<TWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!object)
        return ::DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        object->handle_ = nullptr;
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    try {
        return object->Message(message, wParam, lParam);
    } catch (...) {
        // Handlers report their own errors; this is the backstop for anything else.
        ReportError(::GetAncestor(window, GA_ROOT), std::current_exception());
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}
