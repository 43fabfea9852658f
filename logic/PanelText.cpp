/*
 * Holds the panel's text, starting with the initial text and replacing it on each load that
 * differs.
 */
#include "PanelText.h"

#include "DescriptionFile.h"

#include <utility>

TPanelText::TPanelText(std::string initial, std::size_t capacity)
    : text_(std::move(initial)), capacity_(capacity)
{}

bool TPanelText::LoadFromFile(const std::string& path)
{
    // A failing read throws before text_ is touched.
    std::string text = ReadDescriptionFile(path, capacity_);
    // Identical text leaves the panel unchanged and reports false.
    if (text == text_)
        return false;
    text_ = std::move(text);
    return true;
}
