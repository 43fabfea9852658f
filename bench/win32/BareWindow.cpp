// The Windows floor: a popup window that shows one 600x400 picture from the program's resources
// and one line of text in Tahoma, through the plain Windows API, built as the menu is.
// With --scaled it is the floor of a window that scales itself to the screen's density, as the
// menu does: window, picture and text at dpi / 96, the picture as drawn for 96 or 192 dpi and
// between them the large one stretched by the system's own halftone filter.
#include <iterator>
#include <windows.h>

namespace {

constexpr wchar_t Words[] = L"3D Модели";

int Width = 600;
int Height = 400;
int Dpi = USER_DEFAULT_SCREEN_DPI;
HBITMAP Picture = nullptr;
SIZE PictureSize{};
HFONT Font = nullptr;

int Scaled(int pixels)
{
    return MulDiv(pixels, Dpi, USER_DEFAULT_SCREEN_DPI);
}

void Paint(HWND window)
{
    PAINTSTRUCT paint;
    const HDC screen = BeginPaint(window, &paint);
    const HDC picture = CreateCompatibleDC(screen);
    const HGDIOBJ previous = SelectObject(picture, Picture);
    if (PictureSize.cx == Width && PictureSize.cy == Height) {
        BitBlt(screen, 0, 0, Width, Height, picture, 0, 0, SRCCOPY);
    } else {
        SetStretchBltMode(screen, HALFTONE);
        SetBrushOrgEx(screen, 0, 0, nullptr);
        StretchBlt(screen, 0, 0, Width, Height, picture, 0, 0, PictureSize.cx, PictureSize.cy,
                   SRCCOPY);
    }
    SelectObject(picture, previous);
    DeleteDC(picture);
    const HGDIOBJ previousFont = SelectObject(screen, Font);
    SetBkMode(screen, TRANSPARENT);
    SetTextColor(screen, RGB(255, 255, 255));
    TextOutW(screen, Scaled(16), Scaled(16), Words, static_cast<int>(std::size(Words) - 1));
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

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR arguments, int show)
{
    if (lstrcmpW(arguments, L"--scaled") == 0) {
        const HDC screen = GetDC(nullptr);
        Dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        Width = Scaled(Width);
        Height = Scaled(Height);
    }
    Picture = static_cast<HBITMAP>(
        LoadImageW(instance, Dpi == USER_DEFAULT_SCREEN_DPI ? L"bground" : L"bground_2x",
                   IMAGE_BITMAP, 0, 0, 0));
    BITMAP picture{};
    GetObjectW(Picture, sizeof picture, &picture);
    PictureSize = {picture.bmWidth, picture.bmHeight};
    Font = CreateFontW(-Scaled(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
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
