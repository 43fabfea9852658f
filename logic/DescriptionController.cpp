/*
 * Loads a row's description only when its key differs from the one on show, and records the key
 * only after the load returns.
 */
#include "DescriptionController.h"

void TDescriptionController::ShowDescription(const TModelEntry& row)
{
    if (currentFile_ == row.DescriptionKey)
        return;
    panel_.LoadFromFile(std::string(row.DescriptionPath));
    currentFile_ = row.DescriptionKey;
}
