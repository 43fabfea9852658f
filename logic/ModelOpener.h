#pragma once

#include "ModelCatalogue.h"

#include <cstdint>
#include <string_view>

// A native window handle, as the desktop takes it for the owner of anything it shows.
using TNativeHandle = std::uintptr_t;

// The desktop's "open", implemented by each front-end: the file goes to whatever application is
// registered for its type. The outcome is the desktop's affair; the menu never looks at it.
class TDesktop
{
public:
    virtual ~TDesktop() = default;

    // Asks once to open the model file, by its path exactly as stored (relative to the current
    // directory), in an ordinary window, with `owner` as the owner of anything the desktop shows.
    virtual void Open(std::string_view modelPath, TNativeHandle owner) = 0;
};

// Asks the desktop, once, to open the row's model file as stored.
void OpenModel(const TModelEntry& row, TNativeHandle owner, TDesktop& desktop);
