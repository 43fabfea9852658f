/*
 * Checks how panel text is wrapped into rows, using a stub font. WrapRows returns begin and end
 * offsets into the text, given a width in pixels, a row limit and a measuring function.
 * VisibleRows works out the limit from a panel height and line height. The tests cover
 * edit-control breaking, row limits, clipping to the height, and a measuring cost bounded by the
 * rows returned.
 */
#include "PanelRows.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A font whose every character is 5 pixels wide, but for 'i', which is 2.
int Measure(std::string_view piece)
{
    int width = 0;
    for (const char c : piece)
        width += c == 'i' ? 2 : 5;
    return width;
}

// Turns the offsets back into substrings so the expected rows can be written as text; 100 rows is
// more than any case here yields.
std::vector<std::string> Rows(std::string_view text, int width, std::size_t maxRows = 100)
{
    std::vector<std::string> rows;
    for (const TPanelRow& row : WrapRows(text, width, maxRows, Measure))
        rows.emplace_back(text.substr(row.Begin, row.End - row.Begin));
    return rows;
}

using TRows = std::vector<std::string>;

TEST(PanelRows, WrapsLikeAnEditControl)
{
    // Worked example: "iiiii iiiii" measures 10 × 2 + 5 = 25, which fits in 35, but another blank
    // and word would add 15; twelve 'x' at 5 pixels in 25 give rows of 5, 5 and 2.
    const struct
    {
        const char* name;
        std::string text;
        int width;
        TRows rows;
    } cases[] = {
        {"short lines stay whole", "one\r\ntwo", 50, {"one", "two"}},
        {"empty text, one empty row", "", 50, {""}},
        {"empty lines count", "a\r\n\r\nb\r\n", 50, {"a", "", "b", ""}},
        {"words wrap at blanks", "aaa bbb ccc dd", 35, {"aaa bbb", "ccc dd"}},
        {"a word that fits exactly", "aaa bbb", 35, {"aaa bbb"}},
        {"narrow letters fit more", "iiiii iiiii iiiii", 35, {"iiiii iiiii", "iiiii"}},
        {"blanks at a break hang off the row", "aaa    bbb", 20, {"aaa", "bbb"}},
        {"leading blanks stay", "  aa bb", 25, {"  aa", "bb"}},
        {"a line of blanks is an empty row", "   \r\nx", 50, {"", "x"}},
        {"trailing blanks are not drawn", "Для ", 50, {"Для"}},
        {"a long word breaks at the edge", std::string(12, 'x'), 25, {"xxxxx", "xxxxx", "xx"}},
        {"and goes on after whole words",
         "ab " + std::string(12, 'x') + " cd",
         25,
         {"ab", "xxxxx", "xxxxx", "xx cd"}},
        {"a character wider than the panel still moves on", "abc", 3, {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rows(c.text, c.width), c.rows);
    }
}

TEST(PanelRows, StopsAtTheRowsAskedFor)
{
    EXPECT_EQ(Rows("a\r\nb\r\nc\r\nd", 50, 2), (TRows{"a", "b"}));
    EXPECT_EQ(Rows(std::string(30, 'x'), 25, 3), (TRows{"xxxxx", "xxxxx", "xxxxx"}));
    // A limit of zero gives no rows, not even the single empty row an empty text otherwise gets.
    EXPECT_EQ(Rows("abc", 50, 0), TRows{});
}

// Inside the panel of the layout: 199 × 119 pixels, lines 13 pixels apart: nine whole rows and a
// tenth cut by the bottom edge, each 199 pixels wide.
TEST(PanelRows, ShowsWhatReachesIntoThePanel)
{
    std::string lines;
    for (int i = 0; i < 30; ++i)
        lines += "line\r\n";
    // 119 / 13 is a little over nine, so a tenth row that is partly cut off still counts.
    EXPECT_EQ(VisibleRows(lines, 199, 119, 13, Measure).size(), 10u);
    // 117 is exactly 9 × 13, so no partial row is left.
    EXPECT_EQ(VisibleRows(lines, 199, 117, 13, Measure).size(), 9u);
    EXPECT_EQ(VisibleRows(lines, 199, 0, 13, Measure).size(), 0u);
    // At 39 characters a row, 100 characters fill three rows of 39, 39 and 22.
    const auto rows = VisibleRows(std::string(100, 'x'), 199, 119, 13, Measure);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].End - rows[0].Begin, 39u); // 39 × 5 pixels fit in 199, 40 do not
}

// The largest description must cost what the rows on show cost, not its whole length.
TEST(PanelRows, MeasuresOnlyWhatTheRowsShow)
{
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"one word of 16 MiB", std::string(16 << 20, 'x')},
        {"16 MiB of words",
         [] {
             std::string words;
             while (words.size() < (16u << 20))
                 words += "word ";
             return words;
         }()},
        {"10 000 short lines",
         [] {
             std::string lines;
             for (int i = 0; i < 10000; ++i)
                 lines += "line " + std::to_string(i) + "\r\n";
             return lines;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts the characters handed to the measure. The cap of 50 000 is far below 16 MiB, so
        // wrapping must stop after the tenth row rather than scan ahead.
        std::size_t measured = 0;
        const auto rows = WrapRows(c.text, 199, 10, [&](std::string_view piece) {
            measured += piece.size();
            return Measure(piece);
        });
        EXPECT_EQ(rows.size(), 10u);
        EXPECT_LT(measured, 50'000u);
    }
}

// Characters that measure nothing still end a row once it holds as many as the panel has
// pixels across.
TEST(PanelRows, CapsARowOfCharactersThatMeasureNothing)
{
    const std::string text(1 << 20, '\x01');
    // With every width zero, no row ever overflows, so the only cut is at 199 characters, one for
    // each pixel.
    const auto rows = WrapRows(text, 199, 3, [](std::string_view) { return 0; });
    ASSERT_EQ(rows.size(), 3u);
    for (const TPanelRow& row : rows)
        EXPECT_EQ(row.End - row.Begin, 199u);
}

} // namespace
