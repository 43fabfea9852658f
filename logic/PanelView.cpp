/*
 * Turns the panel's 8-bit text into rows and positioned pieces. Each row is decoded, split at tabs
 * and centred. TPanelView keeps the text and a lazily built layout: LayOut fills rows_ and pieces_
 * once and sets laidOut_, and a LoadFromFile that changes the text clears that flag. Pieces, Rows
 * and ReadAloud each call LayOut first, so the first query after a change pays for the layout and
 * later ones reuse it. Wrapping and the choice of visible rows come from VisibleRows; this file
 * supplies its width measure.
 */
#include "PanelView.h"

#include "CodePage.h"
#include "DescriptionFile.h"

#include <algorithm>
#include <utility>

namespace {

constexpr char16_t Tab = u'\t';

// A row's characters as drawn: the code page decoded, tabs kept, any other control character a
// box.
std::u16string Drawn(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    std::transform(bytes.begin(), bytes.end(), text.begin(), [](char byte) {
        const char16_t character = CodePage::Decode(static_cast<unsigned char>(byte));
        // The C0 range, DEL and the C1 range, judged on the decoded character rather than the
        // byte.
        const bool control = character < 0x20 || (character >= 0x7F && character < 0xA0);
        return control && character != Tab ? TPanelView::ControlBox : character;
    });
    return text;
}

// Lays out one row's text: calls `piece(x, run)` for each run between tabs, x from the row's
// start, and returns the row's width.
template <class TPieceAt>
int Runs(std::u16string_view row, const TPanelCanvas& canvas, int tabStop, TPieceAt&& piece)
{
    int x = 0;
    while (true) {
        const std::size_t tab = row.find(Tab);
        const std::u16string_view run = row.substr(0, tab);
        // Two tabs in a row leave an empty run, which is neither drawn nor measured; only the tab
        // stop advances.
        if (!run.empty()) {
            piece(x, run);
            x += canvas.Measure(run);
        }
        if (tab == std::u16string_view::npos)
            return x;
        // Moves to the next stop strictly past x. With tabStop 56, x 70 gives 112, and x 56 also
        // gives 112, so a tab right on a stop still moves on.
        x = (x / tabStop + 1) * tabStop;
        row.remove_prefix(tab + 1);
    }
}

} // namespace

// The notice is UTF-8 and is encoded to the code page so that it is held as bytes like any loaded
// file.
TPanelView::TPanelView(const Layout::TMemoLayout& layout, std::size_t capacity)
    : TPanelView(CodePage::Encode(Layout::NoticeText(layout)), layout.Control.Bounds, capacity)
{}

TPanelView::TPanelView(std::string text, TBounds bounds, std::size_t capacity)
    : text_(std::move(text)), bounds_(bounds), capacity_(capacity)
{}

bool TPanelView::LoadFromFile(const std::string& path)
{
    std::string text = ReadDescriptionFile(path, capacity_);
    // An equal text keeps the current layout valid, so the caller need not repaint.
    if (text == text_)
        return false;
    text_ = std::move(text);
    // Forces the next Pieces, Rows or ReadAloud to lay the new text out again.
    laidOut_ = false;
    return true;
}

const std::vector<TPanelPiece>& TPanelView::Pieces(const TPanelCanvas& canvas) const
{
    LayOut(canvas);
    return pieces_;
}

const std::vector<std::u16string>& TPanelView::Rows(const TPanelCanvas& canvas) const
{
    LayOut(canvas);
    return rows_;
}

std::u16string TPanelView::ReadAloud(const TPanelCanvas& canvas,
                                     std::u16string_view lineBreak) const
{
    std::u16string text;
    for (const std::u16string& row : Rows(canvas)) {
        // Comparing addresses puts the break only between rows. With no rows the loop body never
        // runs, so front() is not reached.
        if (&row != &rows_.front())
            text += lineBreak;
        text += row;
    }
    return text;
}

void TPanelView::LayOut(const TPanelCanvas& canvas) const
{
    if (laidOut_)
        return;
    const TPanelCanvas::TFontFacts font = canvas.FontFacts();
    // Kept at least 1 so that rows always advance down the panel.
    const int lineHeight = std::max(1, font.Height + font.Leading);
    // 32 dialog units, a dialog unit being a quarter of the average character width.
    const int tabStop = std::max(1, 8 * font.AverageCharWidth);
    const auto width = [&](std::u16string_view row) {
        return Runs(row, canvas, tabStop, [](int, std::u16string_view) {});
    };

    rows_.clear();
    pieces_.clear();
    const int margin = Layout::PanelMargin;
    const int inner = bounds_.Width - 2 * margin;
    int top = margin;
    // VisibleRows receives the measure of the drawn form, boxes and tab stops included, so
    // wrapping matches what is drawn.
    for (const TPanelRow& row :
         VisibleRows(text_, inner, bounds_.Height - 2 * margin, lineHeight,
                     [&](std::string_view piece) { return width(Drawn(piece)); })) {
        std::u16string drawn =
            Drawn(std::string_view(text_).substr(row.Begin, row.End - row.Begin));
        // Centres within the inner width: with margin 4, inner 200 and a row 120 wide, the row
        // starts at 4 + 40 = 44.
        const int left = margin + (inner - width(drawn)) / 2;
        Runs(drawn, canvas, tabStop, [&](int x, std::u16string_view run) {
            pieces_.push_back({left + x, top, std::u16string(run)});
        });
        rows_.push_back(std::move(drawn));
        // Rows are one line height apart, starting at the top margin.
        top += lineHeight;
    }
    laidOut_ = true;
}
