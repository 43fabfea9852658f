#include "PanelRows.h"

#include <algorithm>

namespace {

constexpr char Blank = ' ';

// Wraps one line of a text, appending its rows until `maxRows` rows are there.
class TLineWrapper
{
public:
    TLineWrapper(std::string_view text, int width, std::size_t maxRows, const TMeasure& measure,
                 std::vector<TPanelRow>& rows)
        : text_(text), width_(width), longest_(static_cast<std::size_t>(std::max(width, 1))),
          maxRows_(maxRows), measure_(measure), rows_(rows)
    {}

    void Wrap(std::size_t begin, std::size_t end)
    {
        std::size_t start = begin;
        do {
            const std::size_t wordsEnd = WholeWordsEnd(start, end);
            if (wordsEnd != start) {
                rows_.push_back({start, wordsEnd});
                start = SkipBlanks(wordsEnd, end); // blanks at a break hang off the row's end
            } else if (SkipBlanks(start, end) == end) {
                rows_.push_back({start, start}); // a line, or what is left of it, of blanks only
                start = end;
            } else {
                const std::size_t broken = start + FittingPrefix(start, end);
                rows_.push_back({start, broken});
                start = broken;
            }
        } while (start < end && rows_.size() < maxRows_);
    }

private:
    bool Fits(std::size_t begin, std::size_t end) const
    {
        return end - begin <= longest_ && measure_(text_.substr(begin, end - begin)) <= width_;
    }

    std::size_t SkipBlanks(std::size_t from, std::size_t end) const
    {
        while (from < end && text_[from] == Blank)
            ++from;
        return from;
    }

    // The end of the last whole word, from `start`, that fits on one row; `start` when none does.
    std::size_t WholeWordsEnd(std::size_t start, std::size_t end) const
    {
        std::size_t fitting = start;
        while (true) {
            const std::size_t wordBegin = SkipBlanks(fitting, end);
            if (wordBegin == end)
                return fitting;
            // A word is looked for no further than a row can reach.
            const std::size_t reach = std::min(end, start + longest_ + 1);
            if (wordBegin >= reach)
                return fitting;
            const std::size_t blank = text_.substr(0, reach).find(Blank, wordBegin);
            const std::size_t wordEnd = blank == std::string_view::npos ? reach : blank;
            if (!Fits(start, wordEnd))
                return fitting;
            fitting = wordEnd;
        }
    }

    // How many characters from `start` fit on a row: at least one, so that every row moves on.
    std::size_t FittingPrefix(std::size_t start, std::size_t end) const
    {
        std::size_t low = 1, high = std::min(end - start, longest_);
        if (Fits(start, start + high))
            return high;
        while (high - low > 1) { // Fits(low) or low == 1; not Fits(high)
            const std::size_t middle = low + (high - low) / 2;
            (Fits(start, start + middle) ? low : high) = middle;
        }
        return low;
    }

    std::string_view text_;
    int width_;
    std::size_t longest_;
    std::size_t maxRows_;
    const TMeasure& measure_;
    std::vector<TPanelRow>& rows_;
};

} // namespace

std::vector<TPanelRow> WrapRows(std::string_view text, int width, std::size_t maxRows,
                                const TMeasure& measure)
{
    std::vector<TPanelRow> rows;
    TLineWrapper wrapper(text, width, maxRows, measure, rows);
    std::size_t lineBegin = 0;
    while (rows.size() < maxRows) {
        const std::size_t lineBreak = text.find("\r\n", lineBegin);
        const std::size_t lineEnd = lineBreak == std::string_view::npos ? text.size() : lineBreak;
        wrapper.Wrap(lineBegin, lineEnd);
        if (lineBreak == std::string_view::npos)
            break;
        lineBegin = lineBreak + 2;
    }
    return rows;
}

std::vector<TPanelRow> VisibleRows(std::string_view text, int width, int height, int lineHeight,
                                   const TMeasure& measure)
{
    const int step = std::max(1, lineHeight);
    return WrapRows(text, width, static_cast<std::size_t>((std::max(0, height) + step - 1) / step),
                    measure);
}
