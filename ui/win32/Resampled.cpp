#include "Resampled.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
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

// One pass: along the rows to `size` pixels wide, or down the columns to `size` high.
TPixels Pass(const TPixels& source, int size, bool alongRows)
{
    const std::vector<TTaps> taps = TapsFor(alongRows ? source.Width : source.Height, size);
    TPixels result{alongRows ? size : source.Width, alongRows ? source.Height : size, {}};
    result.Data.resize(static_cast<std::size_t>(result.Width) * result.Height);
    const std::ptrdiff_t next = alongRows ? 1 : source.Width;
    auto out = result.Data.begin();
    for (int y = 0; y < result.Height; ++y)
        for (int x = 0; x < result.Width; ++x) {
            const TTaps& pixel = taps[static_cast<std::size_t>(alongRows ? x : y)];
            const std::ptrdiff_t start = alongRows ? std::ptrdiff_t{y} * source.Width + pixel.First
                                                   : std::ptrdiff_t{pixel.First} * source.Width + x;
            const std::uint32_t* from = source.Data.data() + start;
            std::int32_t sums[4];
            std::fill(std::begin(sums), std::end(sums), 1 << (PrecisionBits - 1)); // rounds
            for (const std::int32_t weight : pixel.Weights) {
                for (int channel = 0; channel < 4; ++channel)
                    sums[channel] +=
                        static_cast<std::int32_t>((*from >> (8 * channel)) & 0xFF) * weight;
                from += next;
            }
            *out++ = Channel(sums[0]) | Channel(sums[1]) << 8 | Channel(sums[2]) << 16 |
                     Channel(sums[3]) << 24;
        }
    return result;
}

} // namespace

TPixels Resampled(const TPixels& source, int width, int height)
{
    const TPixels rows = width == source.Width ? source : Pass(source, width, true);
    return height == source.Height ? rows : Pass(rows, height, false);
}
