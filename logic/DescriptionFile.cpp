#include "DescriptionFile.h"

#include <cstring>
#include <utility>

namespace {

std::string_view WithoutTrailingStops(std::string_view reason)
{
    const auto end = reason.find_last_not_of(" \t\r\n.");
    return reason.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// Where `c` next occurs at or after `from`, or `end`.
const char* Next(const char* from, const char* end, char c) noexcept
{
    const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return found ? static_cast<const char*>(found) : end;
}

// Whether every line break is already CR LF, as in files written on the menu's own platform:
// every CR is followed by LF and every LF follows a CR.
bool HasOnlyCrLf(std::string_view bytes) noexcept
{
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    for (const char* cr = Next(begin, end, '\r'); cr != end; cr = Next(cr + 1, end, '\r'))
        if (cr + 1 == end || cr[1] != '\n')
            return false;
    for (const char* lf = Next(begin, end, '\n'); lf != end; lf = Next(lf + 1, end, '\n'))
        if (lf == begin || lf[-1] != '\r')
            return false;
    return true;
}

} // namespace

TFileOpenError::TFileOpenError(std::string_view absolutePath, std::string_view reason)
    : std::runtime_error("Cannot open file \"" + std::string(absolutePath) + "\". " +
                         std::string(WithoutTrailingStops(reason)))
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

void RequireCapacity(std::uint64_t size, std::size_t capacity)
{
    if (size > capacity)
        throw TCapacityError();
}

std::string TextFromBytes(std::string bytes, std::size_t capacity)
{
    if (const auto nul = bytes.find('\0'); nul != std::string::npos)
        bytes.resize(nul);
    // Most descriptions need no change: they keep the buffer they were read into.
    std::string text = HasOnlyCrLf(bytes) ? std::move(bytes) : NormaliseLineBreaks(bytes);
    RequireCapacity(text.size(), capacity);
    return text;
}

} // namespace DescriptionLoad
