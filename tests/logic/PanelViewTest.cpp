#include "PanelView.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Pieces as a failure shows them.
void PrintTo(const TPanelPiece& piece, std::ostream* out)
{
    *out << "{" << piece.Left << ", " << piece.Top << ", " << piece.Text.size() << " characters}";
}

namespace {

using namespace std::string_literals;

// A font of 11-pixel characters with 2 pixels of leading, every character 6 pixels wide but for
// 'i' (2), with an average width of 5: tab stops every 40 pixels.
class TFixedCanvas : public TPanelCanvas
{
public:
    TFontFacts FontFacts() const override { return {11, 2, 5}; }

    int Measure(std::u16string_view text) const override
    {
        int width = 0;
        for (const char16_t c : text)
            width += c == u'i' ? 2 : 6;
        return width;
    }
};

// The panel of the layout, 201 × 121: a 199-pixel row inside one-pixel margins.
TPanelView Panel(std::string text)
{
    return TPanelView(std::move(text), {0, 0, 201, 121});
}

TEST(PanelView, PlacesEachPieceOfEachRow)
{
    const TFixedCanvas canvas;
    using TPieces = std::vector<TPanelPiece>;
    const struct
    {
        const char* name;
        std::string text;
        TPieces pieces;
    } cases[] = {
        // Centred in the 199 pixels inside the margin: (199 - width) / 2 from the margin.
        {"one row centred", "ab", {{1 + 93, 1, u"ab"}}},
        {"rows one line height apart", "ab\r\nabc", {{94, 1, u"ab"}, {1 + 90, 1 + 13, u"abc"}}},
        {"an odd pixel left over goes right", "abi", {{1 + 92, 1, u"abi"}}},
        {"a tab moves on to the next stop", "a\tb", {{1 + 76, 1, u"a"}, {1 + 76 + 40, 1, u"b"}}},
        {"past a stop, to the one after",
         "abcdefg\tb",
         {{1 + 56, 1, u"abcdefg"}, {1 + 56 + 80, 1, u"b"}}},
        {"tabs in a row", "\t\tb", {{1 + 56 + 80, 1, u"b"}}},
        {"Windows-1251 decoded", "\xc4\xeb\xff", {{1 + 90, 1, u"Для"}}},
        {"control characters draw as a box",
         "a\x01\x1f\x7f\x98"s,
         {{1 + 84, 1, u"a\u25A1\u25A1\u25A1\u25A1"}}},
        {"an empty text shows nothing", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Panel(c.text).Pieces(canvas), c.pieces);
    }
}

TEST(PanelView, RowsKeepTheirTabsAndFitTheHeight)
{
    const TFixedCanvas canvas;
    // Height and leading, 13 pixels a row: nine whole rows and a tenth cut by the bottom edge.
    std::string lines;
    for (int i = 0; i < 20; ++i)
        lines += "x\r\n";
    EXPECT_EQ(Panel(lines).Rows(canvas).size(), 10u);
    EXPECT_EQ(Panel(lines).Pieces(canvas).back().Top, 1 + 9 * 13);
    // Tabs take room when a row is wrapped: 4 tabs reach 160 pixels, the next word does not fit.
    EXPECT_EQ(Panel("\t\t\t\tab cdefgh").Rows(canvas),
              (std::vector<std::u16string>{u"\t\t\t\tab", u"cdefgh"}));
}

TEST(PanelView, StartsWithTheNoticeAndLaysOutAgainAfterALoad)
{
    const TFixedCanvas canvas;
    const TTempCurrentDir dir;
    dir.Write("data/file1.diz", "one\r\ntwo");
    TPanelView view(Layout::Panel);
    EXPECT_EQ(view.Text().substr(0, 4), "\xc4\xeb\xff "); // "Для " in Windows-1251
    EXPECT_EQ(view.Rows(canvas).size(), Layout::Panel.Lines.size());
    EXPECT_TRUE(view.LoadFromFile("data/file1.diz"));
    EXPECT_EQ(view.Rows(canvas), (std::vector<std::u16string>{u"one", u"two"}));
    EXPECT_FALSE(view.LoadFromFile("data/file1.diz")); // the same text: nothing to draw again
}

// Read aloud: the rows on show as drawn, the bridge's line break between them, none after the
// last; no more than the panel shows, however long the text.
TEST(PanelView, ReadsAloudTheRowsOnShow)
{
    const TFixedCanvas canvas;
    const struct
    {
        const char* name;
        std::string text;
        std::u16string lineBreak;
        std::u16string read;
    } cases[] = {
        {"lines", "one\r\ntwo  \r\n\tthree", u"\n", u"one\ntwo\n\tthree"},
        {"the Windows line break", "one\r\ntwo", u"\r\n", u"one\r\ntwo"},
        {"one row", "one", u"\r\n", u"one"},
        {"empty", "", u"\n", u""},
        {"an empty line kept", "one\r\n\r\ntwo", u"\n", u"one\n\ntwo"},
        {"wrapped", "abcdefghijklmnopqrstuvwxyz abcdefgh", u"\n",
         u"abcdefghijklmnopqrstuvwxyz\nabcdefgh"},
        {"control characters as drawn", "a\x01", u"\n", u"a\u25A1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Panel(c.text).ReadAloud(canvas, c.lineBreak), c.read) << c.name;

    std::string lines;
    for (int i = 0; i < 1000; ++i)
        lines += "x\r\n";
    EXPECT_EQ(Panel(lines).ReadAloud(canvas, u"\n"), u"x\nx\nx\nx\nx\nx\nx\nx\nx\nx");
}

} // namespace
