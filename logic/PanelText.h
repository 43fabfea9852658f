#pragma once

#include <cstddef>
#include <string>

// The 8-bit text a description panel holds, and the panel's rule for loading a file into it.
class TPanelText
{
public:
    static constexpr std::size_t DefaultCapacity = 16 * 1024 * 1024;

    explicit TPanelText(std::string initial = {}, std::size_t capacity = DefaultCapacity);

    // Replaces the text with the file's; an equal text is left untouched.
    // Returns whether the text changed. Throws as ReadDescriptionFile, leaving the text as it was.
    bool LoadFromFile(const std::string& path);

    const std::string& Text() const noexcept { return text_; }
    std::size_t Capacity() const noexcept { return capacity_; }

private:
    std::string text_;
    std::size_t capacity_;
};
