/*
 * Passes the row's stored model path, unaltered, to the desktop.
 */
#include "ModelOpener.h"

void OpenModel(const TModelEntry& row, TNativeHandle owner, TDesktop& desktop)
{
    desktop.Open(row.ModelPath, owner);
}
