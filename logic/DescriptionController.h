#pragma once

#include "ModelCatalogue.h"

#include <string>

// The panel's text load, implemented by the window's description panel.
class TDescriptionPanel
{
public:
    virtual ~TDescriptionPanel() = default;

    // Replaces the panel's whole text with the file's; throws, changing nothing, on failure.
    virtual void LoadFromFile(const std::string& path) = 0;
};

// Shows the description of the thumbnail under the pointer, reading a file only when the
// pointer has passed onto another thumbnail: each of the many move events costs one compare.
class TDescriptionController
{
public:
    explicit TDescriptionController(TDescriptionPanel& panel) noexcept : panel_(panel) {}

    // A failed load leaves as an exception with the key unchanged, so the next move retries.
    void ShowDescription(const TModelEntry& row);

    // The key of the description on show; empty until the first load succeeds.
    const std::string& CurrentFile() const noexcept { return currentFile_; }

private:
    TDescriptionPanel& panel_;
    std::string currentFile_;
};
