/*
 * Builds, fills, resizes and fits RGB pictures stored as three bytes per pixel in r, g, b order.
 * The resizing functions walk the target and work out which source pixels each target pixel stands
 * for: one repeated pixel when enlarging, the rounded mean of a block when shrinking or covering.
 * Covering first computes source ranges for each axis, then averages where a column range and a
 * row range cross. Sizes are checked before pixels are touched, and an empty picture is kept as 0
 * x 0.
 */
#include "RgbImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace qs {

RgbImage::RgbImage(int width, int height, RgbColor color)
    : width_(std::max(width, 0)), height_(std::max(height, 0))
{
    // One zero side makes both zero, so an empty picture has a single form and no buffer.
    if (width_ == 0 || height_ == 0) {
        width_ = height_ = 0;
        return;
    }
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
    FillImage(Ref(), color);
}

RgbImage RgbImage::Adopt(int width, int height, std::vector<std::uint8_t>&& pixels)
{
    RgbImage image;
    // The byte count must match exactly (4 x 2 needs 24). On a mismatch the caller's vector is not
    // moved from and the result is the default picture.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
        return image;
    image.width_ = width;
    image.height_ = height;
    image.pixels_ = std::move(pixels);
    return image;
}

RgbColor RgbImage::Pixel(int x, int y) const
{
    const std::uint8_t* p = Row(y) + 3 * x;
    return {p[0], p[1], p[2]};
}

void FillImage(RgbImageRef target, RgbColor color)
{
    if (target.width <= 0 || target.height <= 0)
        return;
    std::uint8_t* first = target.Row(0);
    for (int x = 0; x < target.width; ++x) {
        first[3 * x] = color.r;
        first[3 * x + 1] = color.g;
        first[3 * x + 2] = color.b;
    }
    // Rows after the first are copies of it. Only 3 * width bytes are written per row, so any gap
    // between rows stays untouched.
    for (int y = 1; y < target.height; ++y)
        std::memcpy(target.Row(y), first, static_cast<std::size_t>(3 * target.width));
}

RgbImage EnlargeImage(const RgbImage& source, int factor)
{
    factor = std::max(factor, 1);
    RgbImage out(source.Width() * factor, source.Height() * factor);
    for (int y = 0; y < out.Height(); ++y) {
        // Integer division repeats pixels: with factor 3, target rows 3, 4 and 5 all read source
        // row 1.
        const std::uint8_t* src = source.Row(y / factor);
        std::uint8_t* dst = out.Row(y);
        for (int x = 0; x < out.Width(); ++x, dst += 3) {
            const std::uint8_t* s = src + 3 * (x / factor);
            dst[0] = s[0];
            dst[1] = s[1];
            dst[2] = s[2];
        }
    }
    return out;
}

int ShrinkFactorToCover(int width, int height, int needWidth, int needHeight)
{
    if (needWidth < 1 || needHeight < 1)
        return 1;
    // Rounding down keeps the shrunk picture at least as large as needed: 1000 x 600 for 300 x 250
    // gives min(3, 2) = 2, hence 500 x 300. A source that is already too small gives 0, raised to
    // 1.
    return std::max(1, std::min(width / needWidth, height / needHeight));
}

RgbImage ShrinkImage(const RgbImage& source, int factor)
{
    if (factor < 2)
        return source;
    // Leftover columns and rows on the right and bottom are dropped: width 10 with factor 4 gives
    // 2, and columns 8 and 9 are not read.
    const int width = source.Width() / factor, height = source.Height() / factor;
    RgbImage out(width, height);
    const std::uint32_t count = static_cast<std::uint32_t>(factor) * static_cast<std::uint32_t>(factor);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(3) * static_cast<std::size_t>(std::max(width, 0)));
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int row = 0; row < factor; ++row) {
            const std::uint8_t* src = source.Row(y * factor + row);
            for (int x = 0; x < width; ++x)
                for (int i = 0; i < factor; ++i) {
                    const std::uint8_t* s = src + 3 * (x * factor + i);
                    sums[3 * x] += s[0];
                    sums[3 * x + 1] += s[1];
                    sums[3 * x + 2] += s[2];
                }
        }
        std::uint8_t* dst = out.Row(y);
        // Adding half the count rounds to nearest, halves up: a sum of 10 over 4 pixels gives 12 /
        // 4 = 3.
        for (std::size_t i = 0; i < sums.size(); ++i)
            dst[i] = static_cast<std::uint8_t>((sums[i] + count / 2) / count);
    }
    return out;
}

namespace {

/// The source pixels [first, last) that target pixel i of `targetSize` takes, for a source of
/// `sourceSize` pixels scaled by `scale` and shifted so that the overflow is cut evenly.
struct Span {
    int first = 0, last = 0;
};

std::vector<Span> Spans(int sourceSize, int targetSize, double scale)
{
    std::vector<Span> spans(static_cast<std::size_t>(std::max(targetSize, 0)));
    const double origin = (sourceSize - targetSize / scale) / 2;
    for (int i = 0; i < targetSize; ++i) {
        const double a = origin + i / scale;
        const double b = origin + (i + 1) / scale;
        // Source pixels whose centres lie in [a, b); at least the one under the footprint's centre.
        int first = static_cast<int>(std::ceil(a - 0.5));
        int last = static_cast<int>(std::ceil(b - 0.5));
        // When enlarging, a footprint can miss every centre: 2 pixels scaled by 3 give [0, 1/3)
        // for target 0, which then takes pixel 0.
        if (last <= first) {
            first = static_cast<int>(std::floor((a + b) / 2));
            last = first + 1;
        }
        // Keeps each span inside the source and at least one pixel long, which the averaging
        // divides by. Needs sourceSize of at least 1.
        first = std::clamp(first, 0, sourceSize - 1);
        last = std::clamp(last, first + 1, sourceSize);
        spans[static_cast<std::size_t>(i)] = {first, last};
    }
    return spans;
}

}  // namespace

void DrawImageToCover(const RgbImage& source, RgbImageRef target)
{
    if (!source.HasPixels() || target.width <= 0 || target.height <= 0)
        return;
    // The larger ratio fills both directions: 200 x 100 onto 100 x 100 gives scale 1, and the
    // middle 100 columns are used.
    const double scale = std::max(static_cast<double>(target.width) / source.Width(),
                                  static_cast<double>(target.height) / source.Height());
    const std::vector<Span> columns = Spans(source.Width(), target.width, scale);
    const std::vector<Span> rows = Spans(source.Height(), target.height, scale);
    for (int y = 0; y < target.height; ++y) {
        const Span& rs = rows[static_cast<std::size_t>(y)];
        std::uint8_t* dst = target.Row(y);
        for (int x = 0; x < target.width; ++x, dst += 3) {
            const Span& cs = columns[static_cast<std::size_t>(x)];
            std::uint64_t sum[3] = {0, 0, 0};
            for (int sy = rs.first; sy < rs.last; ++sy) {
                const std::uint8_t* s = source.Row(sy) + 3 * cs.first;
                for (int sx = cs.first; sx < cs.last; ++sx, s += 3) {
                    sum[0] += s[0];
                    sum[1] += s[1];
                    sum[2] += s[2];
                }
            }
            const std::uint64_t n = static_cast<std::uint64_t>(rs.last - rs.first) * static_cast<std::uint64_t>(cs.last - cs.first);
            for (int c = 0; c < 3; ++c)
                dst[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
        }
    }
}

}  // namespace qs
