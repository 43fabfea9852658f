#pragma once

#include "ModelOpener.h"

// The desktop's "open": the file goes to whatever application is registered for its type.
class TShellDesktop : public TDesktop
{
public:
    std::intptr_t ShellExecute(const TShellRequest& request) override;
};
