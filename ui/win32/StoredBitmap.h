#pragma once

#include "Resampled.h"

#include <cstdint>
#include <string>
#include <vector>
#include <windows.h>

// A 256-colour bitmap of the program's resources as it is stored there (plain or run-length
// encoded), read without making a bitmap of the screen's depth: one byte for each pixel, so that
// a filter can read it row by row.
class TStoredBitmap
{
public:
    // The resource `name`; 0 x 0 where there is none, or not of 256 colours.
    explicit TStoredBitmap(const std::wstring& name);

    SIZE Size() const noexcept { return {width_, height_}; }
    // Its rows as the filter reads them, in 32-bit pixels (the unused byte 0), its pixels
    // unpacked only now; valid while this lives.
    TPixelRows Rows() const;

private:
    // The colour indices of all its pixels, row after row from the top.
    std::vector<std::uint8_t> Indices() const;

    int width_ = 0;
    int height_ = 0;
    bool encoded_ = false;
    std::uint32_t colours_[256] = {};
    const std::uint8_t* bits_ = nullptr; // in the resource, which lasts as long as the program
    std::size_t size_ = 0;
};
