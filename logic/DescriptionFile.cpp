#include "DescriptionFile.h"

#include <cstring>
#include <utility>

namespace {

// Where `c` next occurs at or after `from`, or `end`.
const char* Next(const char* from, const char* end, char c) noexcept
{
    const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return found ? static_cast<const char*>(found) : end;
}

// Whether every line break is already CR LF, as in files written on the menu's own platform:
// every CR is followed by LF and every LF follows a CR, so that for every two neighbours the
// first is CR exactly when the second is LF. The largest descriptions hold too many breaks for a
// search that stops at each one, so the neighbours are compared in blocks without an early exit,
// which the compiler turns into vector code.
bool HasOnlyCrLf(std::string_view bytes) noexcept
{
    const std::size_t size = bytes.size();
    if (size == 0)
        return true;
    if (bytes.front() == '\n' || bytes.back() == '\r')
        return false;
    const auto* const text = reinterpret_cast<const unsigned char*>(bytes.data());
    constexpr std::size_t Block = 64;
    std::size_t i = 0;
    for (; i + Block < size; i += Block) {
        unsigned char mismatch = 0;
        for (std::size_t j = 0; j < Block; ++j)
            mismatch |=
                static_cast<unsigned char>((text[i + j] == '\r') ^ (text[i + j + 1] == '\n'));
        if (mismatch != 0)
            return false;
    }
    for (; i + 1 < size; ++i)
        if ((text[i] == '\r') != (text[i + 1] == '\n'))
            return false;
    return true;
}

} // namespace

TFileOpenError::TFileOpenError(std::string_view absolutePath, std::string_view reason)
    : std::runtime_error("Cannot open file \"" + std::string(absolutePath) + "\". " +
                         std::string(DescriptionLoad::WithoutTrailingStops(reason)))
{}

std::string NormaliseLineBreaks(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    const char* const end = bytes.data() + bytes.size();
    const char* from = bytes.data();
    const char* cr = Next(from, end, '\r');
    const char* lf = Next(from, end, '\n');
    while (true) {
        const char* const lineBreak = cr < lf ? cr : lf;
        text.append(from, lineBreak);
        if (lineBreak == end)
            return text;
        text += "\r\n";
        const bool crLf = lineBreak == cr && lf != end && lf == cr + 1;
        from = lineBreak + (crLf ? 2 : 1);
        if (cr < from)
            cr = Next(from, end, '\r');
        if (lf < from)
            lf = Next(from, end, '\n');
    }
}

namespace DescriptionLoad {

std::string TextFromBytes(std::string bytes, std::size_t capacity)
{
    if (const auto nul = bytes.find('\0'); nul != std::string::npos)
        bytes.resize(nul);
    if (bytes.size() > capacity)
        throw TCapacityError();
    // Most descriptions need no change: they keep the buffer they were read into.
    std::string text = HasOnlyCrLf(bytes) ? std::move(bytes) : NormaliseLineBreaks(bytes);
    if (text.size() > capacity)
        throw TCapacityError();
    return text;
}

std::string_view WithoutTrailingStops(std::string_view reason) noexcept
{
    const auto end = reason.find_last_not_of(" \t\r\n.");
    return reason.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

} // namespace DescriptionLoad
