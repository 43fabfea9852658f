#pragma once

#include "DescriptionController.h"
#include "Layout.h"
#include "PanelView.h"

#include <string>
#include <vector>

// A panel that loads by the panel's real rule and records every load it was asked for.
class TRecordingPanel : public TDescriptionPanel
{
public:
    void LoadFromFile(const std::string& path) override
    {
        Loads.push_back(path);
        if (View.LoadFromFile(path))
            ++Replacements;
    }

    TPanelView View{"notice", Layout::Panel.Control.Bounds};
    std::vector<std::string> Loads;
    int Replacements = 0;
};
