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
// shared with readers and (where the system allows) closed to writers, read as it is when
// opened, in one piece, cut at the first NUL, line breaks normalised. The bytes stay 8-bit,
// undecoded. No more than `capacity` bytes and one more are read: a NUL among them ends the text
// there whatever the file's size; without one the text does not fit. Throws TFileOpenError when
// the path is not a readable disk file and TCapacityError when the text exceeds `capacity`
// bytes. Paths and messages are the system's narrow text: the locale's bytes on POSIX, UTF-8 on
// Windows. Each platform folder has its own implementation of this one.
std::string ReadDescriptionFile(const std::string& path, std::size_t capacity);

// The system's own text for an error number (errno, or GetLastError on Windows), as an open
// error carries it: without trailing blanks, line breaks and full stops. Each platform folder
// has its own; the tests take their expected reasons from it.
std::string SystemReason(unsigned long error);

// What every platform's ReadDescriptionFile shares.
namespace DescriptionLoad {

// The reason for refusing a path that opens as something other than a disk file (a FIFO, a
// socket, a device), where the system has no words of its own for it.
inline constexpr std::string_view NotARegularFile = "Not a regular file";

// How many bytes a load reads at most: the capacity and one more, which tells a text that
// fits from one that does not.
constexpr std::uint64_t ReadLimit(std::size_t capacity) noexcept
{
    return std::uint64_t{capacity} + 1;
}

// The panel's text from the bytes read (at most ReadLimit): cut at the first NUL (the panel
// takes a zero-terminated string), line breaks normalised. Throws TCapacityError when the
// result does not fit.
std::string TextFromBytes(std::string bytes, std::size_t capacity);

// A reason as a message carries it: without trailing blanks, line breaks and full stops.
std::string_view WithoutTrailingStops(std::string_view reason) noexcept;

} // namespace DescriptionLoad
