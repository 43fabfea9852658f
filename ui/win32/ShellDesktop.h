#pragma once

#include "ModelOpener.h"

#include <windows.h>

// The desktop's "open" on Windows: the shell hands the file to whatever application is
// registered for its type.
class TShellDesktop : public TDesktop
{
public:
    TShellDesktop() = default;
    ~TShellDesktop() override;
    TShellDesktop(const TShellDesktop&) = delete;
    TShellDesktop& operator=(const TShellDesktop&) = delete;

    // The path goes as stored, relative and with its backslash; the outcome is not looked at.
    void Open(std::string_view modelPath, TNativeHandle owner) override;

private:
    // Shell extensions may need COM on this thread. It is set up at the first open, not at
    // start-up, since most runs never open anything.
    void EnterApartment();

    bool inApartment_ = false;
};
