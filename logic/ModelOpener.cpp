#include "ModelOpener.h"

void OpenModel(const TModelEntry& row, TNativeHandle owner, TDesktop& desktop)
{
    // Nothing to report: whatever the desktop shows on failure it shows itself.
    static_cast<void>(desktop.ShellExecute(
        {owner, "open", row.ModelPath, std::nullopt, std::nullopt, ShowNormal}));
}
