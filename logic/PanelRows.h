#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

// One row of the description panel: a range of the panel's text, drawn centred. Trailing
// blanks, where the row was broken, are not part of it.
struct TPanelRow
{
    std::size_t Begin;
    std::size_t End;

    friend constexpr bool operator==(const TPanelRow&, const TPanelRow&) = default;
};

// The width in pixels of a piece of the panel's text, as the panel's font draws it.
using TMeasure = std::function<int(std::string_view piece)>;

// The first `maxRows` rows of the panel's text as an edit control wraps it within `width`
// pixels: lines end at CR LF; a line is broken after the last whole word that fits, and a word
// wider than the panel is broken at the panel's edge and goes on on the next row. The text is
// 8-bit, one byte a character.
//
// The cost grows with the rows asked for, not with the text: nothing past the last of them is
// measured, and a row never holds more characters than the panel is pixels wide, so a text of
// characters that measure nothing cannot make one row cost its whole length.
std::vector<TPanelRow> WrapRows(std::string_view text, int width, std::size_t maxRows,
                                const TMeasure& measure);

// The rows that an area of `width` × `height` pixels (a panel's inside, within its margin) shows
// of its text, its lines `lineHeight` pixels apart: as many as reach into it, the last one
// perhaps cut by its bottom edge. Row i is drawn centred, its top `i × lineHeight` pixels down.
std::vector<TPanelRow> VisibleRows(std::string_view text, int width, int height, int lineHeight,
                                   const TMeasure& measure);
