#pragma once

#include <objbase.h>

// The GUI thread's single-threaded COM apartment, entered at first need and left with its owner:
// most runs never need COM, so start-up does not pay for it.
class TApartment
{
public:
    TApartment() = default;
    ~TApartment()
    {
        if (entered_)
            ::CoUninitialize();
    }
    TApartment(const TApartment&) = delete;
    TApartment& operator=(const TApartment&) = delete;

    // Whether the thread is in the apartment now.
    bool Enter() noexcept
    {
        if (!entered_)
            entered_ = SUCCEEDED(
                ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
        return entered_;
    }

private:
    bool entered_ = false;
};
