#pragma once

#include "ModelOpener.h"

// The desktop's "open" on a freedesktop system: the file goes to xdg-open, which hands it to
// whatever application is registered for its type. xdg-open is started detached, in a session of
// its own, so that the player it starts outlives neither more nor less than it would from a
// desktop launcher; the call returns as soon as xdg-open runs, and nothing of it stays behind.
class TShellDesktop : public TDesktop
{
public:
    // xdg-open knows only "open", and the player it starts chooses its own window: the owner and
    // the show command have nothing to map to here.
    void Open(std::string_view modelPath, TNativeHandle owner) override;
};
