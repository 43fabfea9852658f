#include "Resampled.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>

namespace {

constexpr double Lobes = 3.0;
// The weights' fixed point: 32 bits less 8 for a channel and 2 for the sum's headroom.
constexpr int PrecisionBits = 22;

double Sinc(double x)
{
    if (x == 0.0)
        return 1.0;
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

double Lanczos(double x)
{
    return -Lobes <= x && x < Lobes ? Sinc(x) * Sinc(x / Lobes) : 0.0;
}

// What one pixel of the result takes from a row (or column) of the source: the pixels from
// First on, one weight each.
struct TTaps
{
    int First = 0;
    std::vector<std::int32_t> Weights;
};

std::vector<TTaps> TapsFor(int sourceSize, int size)
{
    const double scale = static_cast<double>(sourceSize) / size;
    const double filterScale = std::max(scale, 1.0);
    const double support = Lobes * filterScale;
    const double step = 1.0 / filterScale;
    std::vector<TTaps> taps(static_cast<std::size_t>(size));
    std::vector<double> weights;
    for (int i = 0; i < size; ++i) {
        const double centre = (i + 0.5) * scale;
        // Truncated towards zero, as Pillow rounds these.
        const int first = std::max(0, static_cast<int>(centre - support + 0.5));
        const int end = std::min(sourceSize, static_cast<int>(centre + support + 0.5));
        weights.clear();
        double sum = 0.0;
        for (int x = first; x < end; ++x) {
            weights.push_back(Lanczos((x - centre + 0.5) * step));
            sum += weights.back();
        }
        TTaps& pixel = taps[static_cast<std::size_t>(i)];
        pixel.First = first;
        for (double weight : weights) {
            if (sum != 0.0)
                weight /= sum;
            const double fixed = weight * (1 << PrecisionBits);
            pixel.Weights.push_back(
                static_cast<std::int32_t>(fixed < 0 ? fixed - 0.5 : fixed + 0.5));
        }
    }
    return taps;
}

std::uint32_t Channel(std::int32_t sum)
{
    return static_cast<std::uint32_t>(std::clamp(sum >> PrecisionBits, 0, 255));
}

// Blue, green and red, the unused byte 0.
constexpr int Channels = 3;
// Added to each sum before it is shifted down, so that the shift rounds.
constexpr std::int32_t Rounding = 1 << (PrecisionBits - 1);

// One pixel filtered from the source pixels from `from` on, one for each weight. The four
// channels are summed side by side, as one vector where the processor has them.
std::uint32_t Filtered(const std::vector<std::int32_t>& weights, const std::uint32_t* from)
{
    std::int32_t sums[4] = {Rounding, Rounding, Rounding, Rounding};
    for (std::size_t tap = 0; tap < weights.size(); ++tap) {
        const std::uint32_t value = from[tap];
        const std::int32_t weight = weights[tap];
        for (int channel = 0; channel < 4; ++channel)
            sums[channel] += static_cast<std::int32_t>((value >> (8 * channel)) & 0xFF) * weight;
    }
    return Channel(sums[0]) | Channel(sums[1]) << 8 | Channel(sums[2]) << 16;
}

// One row of the result from the filtered rows its taps read: each channel summed tap by tap
// along the whole row, so that the compiler can work on many pixels at once. `sums` holds
// Channels * width.
void FilterColumns(const TTaps& taps, const std::uint32_t* const* reads, int width,
                   std::int32_t* sums, std::uint32_t* out)
{
    const std::size_t count = static_cast<std::size_t>(width);
    std::fill(sums, sums + Channels * count, Rounding);
    std::int32_t* const blue = sums;
    std::int32_t* const green = sums + count;
    std::int32_t* const red = sums + 2 * count;
    for (std::size_t tap = 0; tap < taps.Weights.size(); ++tap) {
        const std::uint32_t* const row = reads[tap];
        const std::int32_t weight = taps.Weights[tap];
        for (std::size_t x = 0; x < count; ++x) {
            const std::uint32_t value = row[x];
            blue[x] += static_cast<std::int32_t>(value & 0xFF) * weight;
            green[x] += static_cast<std::int32_t>((value >> 8) & 0xFF) * weight;
            red[x] += static_cast<std::int32_t>((value >> 16) & 0xFF) * weight;
        }
    }
    for (std::size_t x = 0; x < count; ++x)
        out[x] = Channel(blue[x]) | Channel(green[x]) << 8 | Channel(red[x]) << 16;
}

// The source's rows filtered along to the result's width, each filtered once, when first asked
// for: in a ring just large enough for the rows one pixel of the columns' filter reads.
class TFilteredRows
{
public:
    TFilteredRows(const TPixelRows& source, int width, std::size_t kept)
        : source_(source), width_(width),
          taps_(width == source.Width ? std::vector<TTaps>{} : TapsFor(source.Width, width)),
          sourceRow_(width == source.Width ? 0 : static_cast<std::size_t>(source.Width)),
          ring_(kept * static_cast<std::size_t>(width)), kept_(kept)
    {}

    // Row y, filtered; rows are asked for from the top down, never one more than `kept` above the
    // lowest asked for yet.
    const std::uint32_t* Row(int y)
    {
        for (; made_ <= y; ++made_) {
            std::uint32_t* row = At(made_);
            if (taps_.empty()) {
                source_.Read(made_, row);
                continue;
            }
            source_.Read(made_, sourceRow_.data());
            for (const TTaps& pixel : taps_) {
                *row++ = Filtered(pixel.Weights, sourceRow_.data() + pixel.First);
            }
        }
        return At(y);
    }

private:
    std::uint32_t* At(int y) noexcept
    {
        return ring_.data() +
               static_cast<std::size_t>(y) % kept_ * static_cast<std::size_t>(width_);
    }

    const TPixelRows& source_;
    int width_;
    std::vector<TTaps> taps_;
    std::vector<std::uint32_t> sourceRow_;
    std::vector<std::uint32_t> ring_;
    std::size_t kept_;
    int made_ = 0;
};

} // namespace

void ResampleInto(const TPixelRows& source, int width, int height, std::uint32_t* out)
{
    const std::vector<TTaps> columns =
        height == source.Height ? std::vector<TTaps>{} : TapsFor(source.Height, height);
    std::size_t kept = 1;
    for (const TTaps& pixel : columns)
        kept = std::max(kept, pixel.Weights.size());
    TFilteredRows rows(source, width, kept);
    std::vector<const std::uint32_t*> reads(kept);
    std::vector<std::int32_t> sums(static_cast<std::size_t>(Channels) * width);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof *out;
    for (int y = 0; y < height; ++y, out += width) {
        if (columns.empty()) {
            std::memcpy(out, rows.Row(y), rowBytes);
            continue;
        }
        const TTaps& taps = columns[static_cast<std::size_t>(y)];
        for (std::size_t tap = 0; tap < taps.Weights.size(); ++tap)
            reads[tap] = rows.Row(taps.First + static_cast<int>(tap));
        FilterColumns(taps, reads.data(), width, sums.data(), out);
    }
}

TPixels Resampled(const TPixels& source, int width, int height)
{
    const TPixelRows rows{source.Width, source.Height, [&source](int y, std::uint32_t* row) {
                              const auto from =
                                  source.Data.begin() + std::ptrdiff_t{y} * source.Width;
                              std::copy(from, from + source.Width, row);
                          }};
    TPixels result{width, height, {}};
    result.Data.resize(static_cast<std::size_t>(width) * height);
    ResampleInto(rows, width, height, result.Data.data());
    return result;
}
