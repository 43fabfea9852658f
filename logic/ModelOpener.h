#pragma once

#include "ModelCatalogue.h"

#include <cstdint>
#include <optional>
#include <string_view>

// A native window handle, as the desktop takes it for the owner of anything it shows.
using TNativeHandle = std::uintptr_t;

// The show command that asks for an ordinary, restored window.
inline constexpr int ShowNormal = 1;

// What the menu hands to the desktop to open a file with its registered application.
struct TShellRequest
{
    TNativeHandle Owner;
    std::string_view Verb;
    std::string_view File;
    std::optional<std::string_view> Parameters;
    std::optional<std::string_view> Directory;
    int ShowCommand;
};

// The desktop's "open" request, implemented by the window layer.
class TDesktop
{
public:
    virtual ~TDesktop() = default;

    // Returns the desktop's own result code, which the menu never looks at.
    virtual std::intptr_t ShellExecute(const TShellRequest& request) = 0;
};

// Asks the desktop, once, to open the row's model file as stored; the outcome is ignored.
void OpenModel(const TModelEntry& row, TNativeHandle owner, TDesktop& desktop);
