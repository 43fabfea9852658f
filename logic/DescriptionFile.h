#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

// The description file cannot be opened: "Cannot open file "<absolute path>". <reason>".
class TFileOpenError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The text is larger than the panel takes.
class TCapacityError : public std::runtime_error
{
public:
    TCapacityError() : std::runtime_error("Text exceeds memo capacity") {}
};

// CR LF stays one break; a lone CR or a lone LF becomes CR LF (so LF CR makes two breaks).
std::string NormaliseLineBreaks(std::string_view bytes);

// Reads a description the way the panel loads it: the whole file as it is when opened, in
// one piece, cut at the first NUL, line breaks normalised. The bytes stay 8-bit, undecoded.
// Throws TFileOpenError when the path is not a readable regular file and TCapacityError when
// the text would exceed `capacity` bytes (checked before the file is read into memory).
std::string ReadDescriptionFile(const std::string& path, std::size_t capacity);
