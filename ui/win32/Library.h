#pragma once

#include <windows.h>

// A DLL loaded while its owner lives, for a part of the program that is not needed at start.
class TLibrary
{
public:
    explicit TLibrary(const wchar_t* name) noexcept : module_(::LoadLibraryW(name)) {}
    ~TLibrary()
    {
        if (module_)
            ::FreeLibrary(module_);
    }
    TLibrary(const TLibrary&) = delete;
    TLibrary& operator=(const TLibrary&) = delete;

    // The function the DLL exports by that name, with the type the caller gives it; null when
    // the DLL did not load or has no such function.
    template <class TFunction> TFunction* Function(const char* name) const noexcept
    {
        if (!module_)
            return nullptr;
        // Through the plain function pointer type, which any function pointer converts to.
        return reinterpret_cast<TFunction*>(
            reinterpret_cast<void (*)()>(::GetProcAddress(module_, name)));
    }

private:
    HMODULE module_;
};
