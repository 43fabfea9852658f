#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// The description file cannot be opened: "Cannot open file "<absolute path>". <reason>", the
// reason being the system's own text without its trailing blanks, line breaks and full stops.
class TFileOpenError : public std::runtime_error
{
public:
    TFileOpenError(std::string_view absolutePath, std::string_view reason);
};

// The text is larger than the panel takes.
class TCapacityError : public std::runtime_error
{
public:
    TCapacityError() : std::runtime_error("Text exceeds memo capacity") {}
};

// CR LF stays one break; a lone CR or a lone LF becomes CR LF (so LF CR makes two breaks).
std::string NormaliseLineBreaks(std::string_view bytes);

// Reads a description the way the panel loads it: the file opened by its path as stored,
// shared with readers and (where the system allows) closed to writers, read whole as it is
// when opened, in one piece, cut at the first NUL, line breaks normalised. The bytes stay
// 8-bit, undecoded. Throws TFileOpenError when the path is not a readable disk file and
// TCapacityError when the text would exceed `capacity` bytes (checked before reading).
// Paths and messages are UTF-8. Each platform has its own implementation of this one.
std::string ReadDescriptionFile(const std::string& path, std::size_t capacity);

// What every platform's ReadDescriptionFile shares.
namespace DescriptionLoad {

// Reasons for refusing a path where the system has no words of its own for it.
inline constexpr std::string_view IsADirectory = "Is a directory";
inline constexpr std::string_view NotARegularFile = "Not a regular file";

// Throws TCapacityError when a file of `size` bytes cannot fit, before anything is read.
void RequireCapacity(std::uint64_t size, std::size_t capacity);

// The panel's text from the bytes read: cut at the first NUL (the panel takes a zero-terminated
// string), line breaks normalised. Throws TCapacityError when the result does not fit.
std::string TextFromBytes(std::string bytes, std::size_t capacity);

} // namespace DescriptionLoad
