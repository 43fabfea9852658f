#pragma once

#include "Apartment.h"
#include "ModelOpener.h"

#include <windows.h>

// The desktop's "open" on Windows: the shell hands the file to whatever application is
// registered for its type.
class TShellDesktop : public TDesktop
{
public:
    // The path goes as stored, relative and with its backslash; the outcome is not looked at.
    void Open(std::string_view modelPath, TNativeHandle owner) override;

private:
    // Shell extensions may need COM on this thread.
    TApartment apartment_;
};
