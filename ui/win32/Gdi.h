#pragma once

#include <utility>
#include <windows.h>

// Owners of the GDI handles the window uses: each one is given back on every way out.

// A font, bitmap or brush, deleted with its owner.
template <class THandle> class TGdiObject
{
public:
    TGdiObject() noexcept = default;
    explicit TGdiObject(THandle handle) noexcept : handle_(handle) {}
    ~TGdiObject()
    {
        if (handle_)
            ::DeleteObject(handle_);
    }
    TGdiObject(TGdiObject&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    TGdiObject& operator=(TGdiObject&& other) noexcept
    {
        std::swap(handle_, other.handle_);
        return *this;
    }

    THandle get() const noexcept { return handle_; }

private:
    THandle handle_ = nullptr;
};

using TFont = TGdiObject<HFONT>;
using TBitmap = TGdiObject<HBITMAP>;

// A window's client-area device context outside painting (GetDC .. ReleaseDC); a null window
// gives the screen's.
class TWindowDC
{
public:
    explicit TWindowDC(HWND window) noexcept : window_(window), dc_(::GetDC(window)) {}
    ~TWindowDC() { ::ReleaseDC(window_, dc_); }
    TWindowDC(const TWindowDC&) = delete;
    TWindowDC& operator=(const TWindowDC&) = delete;

    HDC get() const noexcept { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// One WM_PAINT's device context (BeginPaint .. EndPaint).
class TPaintDC
{
public:
    explicit TPaintDC(HWND window) noexcept : window_(window), dc_(::BeginPaint(window, &paint_)) {}
    ~TPaintDC() { ::EndPaint(window_, &paint_); }
    TPaintDC(const TPaintDC&) = delete;
    TPaintDC& operator=(const TPaintDC&) = delete;

    HDC get() const noexcept { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// A memory device context like another one, to draw a bitmap from.
class TMemoryDC
{
public:
    explicit TMemoryDC(HDC like) noexcept : dc_(::CreateCompatibleDC(like)) {}
    ~TMemoryDC()
    {
        if (dc_)
            ::DeleteDC(dc_);
    }
    TMemoryDC(const TMemoryDC&) = delete;
    TMemoryDC& operator=(const TMemoryDC&) = delete;

    HDC get() const noexcept { return dc_; }

private:
    HDC dc_;
};

// An object selected into a device context for a while; the one it replaced goes back after.
class TSelection
{
public:
    TSelection(HDC dc, HGDIOBJ object) noexcept : dc_(dc), previous_(::SelectObject(dc, object)) {}
    ~TSelection()
    {
        if (previous_)
            ::SelectObject(dc_, previous_);
    }
    TSelection(const TSelection&) = delete;
    TSelection& operator=(const TSelection&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};
