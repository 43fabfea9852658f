// The Windows floor: a popup window that shows one 600x400 picture from the program's resources
// and one line of text in Tahoma, through the plain Windows API, built as the menu is.
#include <iterator>
#include <windows.h>

namespace {

constexpr int Width = 600;
constexpr int Height = 400;
constexpr wchar_t Words[] = L"3D Модели";

HBITMAP Picture = nullptr;
HFONT Font = nullptr;

void Paint(HWND window)
{
    PAINTSTRUCT paint;
    const HDC screen = BeginPaint(window, &paint);
    const HDC picture = CreateCompatibleDC(screen);
    const HGDIOBJ previous = SelectObject(picture, Picture);
    BitBlt(screen, 0, 0, Width, Height, picture, 0, 0, SRCCOPY);
    SelectObject(picture, previous);
    DeleteDC(picture);
    const HGDIOBJ previousFont = SelectObject(screen, Font);
    SetBkMode(screen, TRANSPARENT);
    SetTextColor(screen, RGB(255, 255, 255));
    TextOutW(screen, 16, 16, Words, static_cast<int>(std::size(Words) - 1));
    SelectObject(screen, previousFont);
    EndPaint(window, &paint);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    Picture = static_cast<HBITMAP>(LoadImageW(instance, L"bground", IMAGE_BITMAP, 0, 0, 0));
    Font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = L"BareWindow";
    RegisterClassW(&windowClass);

    // Centred on the screen, as the menu places itself.
    const int left = (GetSystemMetrics(SM_CXSCREEN) - Width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - Height) / 2;
    const HWND window = CreateWindowExW(0, windowClass.lpszClassName, Words, WS_POPUP, left, top,
                                        Width, Height, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DeleteObject(Font);
    DeleteObject(Picture);
    return 0;
}
