#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A fresh empty folder made the current one for the life of a test, then removed.
class TTempCurrentDir
{
public:
    TTempCurrentDir();
    ~TTempCurrentDir();
    TTempCurrentDir(const TTempCurrentDir&) = delete;
    TTempCurrentDir& operator=(const TTempCurrentDir&) = delete;

    const std::filesystem::path& Path() const noexcept { return path_; }

    // Writes bytes to a file below the folder, making its parent folders.
    void Write(const std::string& relativePath, std::string_view bytes) const;

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};
