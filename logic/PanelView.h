#pragma once

#include "Bounds.h"
#include "Layout.h"
#include "PanelRows.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What the panel's toolkit tells its view: its font's facts and how wide a piece of text draws.
// Each window's panel implements it with the same calls it draws with.
class TPanelCanvas
{
public:
    struct TFontFacts
    {
        int Height;           // ascent and descent
        int Leading;          // the font's own space between lines
        int AverageCharWidth; // as the font states it
    };

    virtual ~TPanelCanvas() = default;

    virtual TFontFacts FontFacts() const = 0;

    // The width in pixels of a piece of text (no tab, no line break), as the panel draws it.
    virtual int Measure(std::u16string_view text) const = 0;
};

// A run of text the panel draws with its top-left corner at (Left, Top), in panel pixels.
struct TPanelPiece
{
    int Left;
    int Top;
    std::u16string Text;

    friend bool operator==(const TPanelPiece&, const TPanelPiece&) = default;
};

// The description panel as both windows show it: an edit control's look, without a border,
// disabled. It holds its text as the 8-bit bytes it was loaded as, loads a file by the panel's
// rule, and decides what is drawn where, once per new text and only for the rows that fit:
// lines word-wrapped within the panel's margin, one line height apart (the font's height and
// its leading), each row centred; a tab moves on to the next tab stop, every 32 dialog units
// (8 average character widths) from the row's start; any other control character draws as a
// box. The window keeps only its canvas: measuring, drawing a piece, repainting.
class TPanelView
{
public:
    static constexpr std::size_t DefaultCapacity = 16 * 1024 * 1024;

    // The box a control character is drawn as.
    static constexpr char16_t ControlBox = u'\u25A1';

    // The panel of the layout, showing its notice.
    explicit TPanelView(const Layout::TMemoLayout& layout, std::size_t capacity = DefaultCapacity);

    // A panel of the given size and 8-bit text.
    TPanelView(std::string text, TBounds bounds, std::size_t capacity = DefaultCapacity);

    // Replaces the text with the file's; an equal text is left untouched. Returns whether the
    // text changed, and so the panel must be drawn again. Throws as ReadDescriptionFile, leaving
    // the text as it was.
    bool LoadFromFile(const std::string& path);

    // The whole text, as loaded: Windows-1251, CR LF between lines.
    const std::string& Text() const noexcept { return text_; }
    std::size_t Capacity() const noexcept { return capacity_; }

    // What the panel shows, from the top: the pieces to draw and where.
    const std::vector<TPanelPiece>& Pieces(const TPanelCanvas& canvas) const;

    // The rows on show as drawn, tabs kept: the last may be cut by the bottom edge.
    const std::vector<std::u16string>& Rows(const TPanelCanvas& canvas) const;

    // What assistive technology reads of the panel: the rows on show, a line each, joined by the
    // accessibility interface's own line break. It costs no more than what is drawn, however
    // long the text.
    std::u16string ReadAloud(const TPanelCanvas& canvas, std::u16string_view lineBreak) const;

private:
    void LayOut(const TPanelCanvas& canvas) const;

    std::string text_;
    TBounds bounds_;
    std::size_t capacity_;

    // Laid out the first time they are asked for after a change.
    mutable bool laidOut_ = false;
    mutable std::vector<std::u16string> rows_;
    mutable std::vector<TPanelPiece> pieces_;
};
