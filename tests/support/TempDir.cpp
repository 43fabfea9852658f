/*
 * Creates a randomly named folder under the system temporary folder and makes it the process's
 * current folder. The destructor restores the earlier current folder and deletes the new one with
 * its contents. Write stores files inside it.
 */
#include "TempDir.h"

#include <fstream>
#include <random>
#include <stdexcept>

TTempCurrentDir::TTempCurrentDir() : previous_(std::filesystem::current_path())
{
    std::random_device random;
    // create_directory returns false when the name is already taken, so another random name is
    // tried, up to 100 times.
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const auto candidate =
            std::filesystem::temp_directory_path() / ("modelmenu-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate))
            path_ = candidate;
    }
    if (path_.empty())
        throw std::runtime_error("cannot make a temporary folder");
    // The long form, as the system reports the current folder (Windows may give 8.3 names).
    path_ = std::filesystem::canonical(path_);
    std::filesystem::current_path(path_);
}

TTempCurrentDir::~TTempCurrentDir()
{
    // The error_code overloads keep the destructor from throwing; any failure goes unreported.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void TTempCurrentDir::Write(const std::string& relativePath, std::string_view bytes) const
{
    const std::filesystem::path file = path_ / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}
