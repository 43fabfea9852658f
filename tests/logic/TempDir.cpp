/*
 * Creates a fresh directory under the system temporary directory and makes it the working
 * directory for the object's lifetime, with Write placing files inside it; the destructor first
 * restores the previous working directory and then deletes the whole tree.
 */
#include "TempDir.h"

#include <fstream>
#include <stdexcept>
#include <stdlib.h>
#include <vector>

TTempCurrentDir::TTempCurrentDir() : previous_(std::filesystem::current_path())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "modelmenu-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, null-terminated copy
    // of the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = buffer.data();
    std::filesystem::current_path(path_);
}

TTempCurrentDir::~TTempCurrentDir()
{
    // Failures are ignored, so a destructor never throws.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void TTempCurrentDir::Write(const std::string& relativePath, std::string_view bytes) const
{
    const std::filesystem::path file = path_ / relativePath;
    // Missing parent folders are created, so nested paths such as "data/file4.diz" work.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}
