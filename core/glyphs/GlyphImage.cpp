/*
 * Turns one glyph's coverage into what lands on a page. Decorate enlarges the bitmap and moves its
 * position but leaves `ink` and `advance` as they were, so `ink` has to be measured again with
 * InkOf before BoxGlyph, which moves bitmap and ink together. DrawGlyphImage and CellInk then use
 * the ascent to turn baseline coordinates into cell coordinates.
 */
#include "GlyphImage.h"

#include "slots/SlotOptions.h"

#include <algorithm>
#include <cstddef>

namespace qs {

Rect InkOf(const GlyphImage& g)
{
    // The bounds start inside out, so a bitmap without ink keeps c1 <= c0 and gives the empty
    // rectangle below.
    int c0 = g.width, c1 = 0, r0 = g.rows, r1 = 0;
    for (int r = 0; r < g.rows; ++r) {
        const std::uint8_t* row = g.coverage.data() + static_cast<std::size_t>(r) * g.width;
        int first = 0;
        while (first < g.width && row[first] == 0)
            ++first;
        if (first == g.width)
            continue;
        int last = g.width;
        // Needs no lower bound: the scan from the left has already found a nonzero pixel in this
        // row.
        while (row[last - 1] == 0)
            --last;
        c0 = std::min(c0, first);
        c1 = std::max(c1, last);
        r0 = std::min(r0, r);
        r1 = r + 1;
    }
    if (c1 <= c0)
        return {};
    return {g.left + c0, r0 - g.top, g.left + c1, r1 - g.top};
}

void Decorate(GlyphImage& g, int outline, int shadow)
{
    if (g.coverage.empty() || (outline == 0 && shadow == 0))
        return;
    // A width of 5 with outline 1 and shadow 2 becomes 5 + 2 + 2 = 9.
    const int w = g.width + 2 * outline + shadow;
    const int h = g.rows + 2 * outline + shadow;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h, 0);
    const auto at = [&](int r, int c) -> std::uint8_t& { return out[static_cast<std::size_t>(r) * w + c]; };
    const auto ink = [&](int r, int c) { return g.coverage[static_cast<std::size_t>(r) * g.width + c] != 0; };
    if (outline > 0) {
        // The square dilation, one direction at a time: rows first into `wide`, then columns.
        std::vector<std::uint8_t> wide(static_cast<std::size_t>(w) * g.rows, 0);
        // Ink at column c marks output columns c to c + 2 * outline, centred on c + outline, where
        // the glyph's own pixel lands below.
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.width; ++c)
                if (ink(r, c))
                    std::fill_n(wide.begin() + static_cast<std::ptrdiff_t>(r) * w + c, 2 * outline + 1, 1);
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < w; ++c)
                if (wide[static_cast<std::size_t>(r) * w + c] != 0)
                    for (int k = 0; k <= 2 * outline; ++k)
                        at(r + k, c) = kDecorationLevel;
    }
    if (shadow > 0)
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.width; ++c)
                if (ink(r, c))
                    at(r + outline + shadow, c + outline + shadow) = kDecorationLevel;
    // Comes last and keeps the larger value, so a faint edge pixel never darkens the decoration
    // under it.
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.width; ++c) {
            std::uint8_t& d = at(r + outline, c + outline);
            d = std::max(d, g.coverage[static_cast<std::size_t>(r) * g.width + c]);
        }
    // The size changes only now because the loops above index the old coverage by the old width.
    g.coverage = std::move(out);
    g.width = w;
    g.rows = h;
    g.left -= outline;
    g.top += outline;
}

void BoxGlyph(GlyphImage& g, int outline, int shadow, bool keepOverhangs)
{
    const int o = outline;
    const int s = shadow;
    // A glyph with neither advance nor ink gets no room for decoration, so its advance stays as it
    // was.
    const bool decorated = (o > 0 || s > 0) && (g.advance > 0 || !g.ink.Empty());
    if (!keepOverhangs) {
        if (decorated) {
            g.advance += 2 * o + s;
            g.left += o;
            g.ink = {g.ink.left + o, g.ink.top, g.ink.right + o, g.ink.bottom};
        }
        return;
    }
    // The advance box [0, advance + 2o + s) with the ink (already decorated) around the origin
    // moved right by o, as above; then the union with the ink box.
    int right = g.advance + (decorated ? 2 * o + s : 0);
    int shift = decorated ? o : 0;
    if (!g.ink.Empty()) {
        const int inkLeft = g.ink.left + shift;
        const int inkRight = g.ink.right + shift;
        // With advance 10, ink from -3 to 12 and no decoration, extra is 3: the ink moves to 0..15
        // and the advance becomes max(10, 12) + 3 = 15.
        const int extra = std::max(0, -inkLeft);
        shift += extra;
        right = std::max(right, inkRight) + extra;
    }
    g.advance = right;
    g.left += shift;
    if (!g.ink.Empty())
        g.ink = {g.ink.left + shift, g.ink.top, g.ink.right + shift, g.ink.bottom};
}

void DrawGlyphImage(const GlyphImage& g, BitmapRef target, int x, int y, int ascent, Rect clip)
{
    if (g.coverage.empty() || target.data == nullptr)
        return;
    const long gx = static_cast<long>(x) + g.left;
    const long gy = static_cast<long>(y) + ascent - g.top;
    const long x0 = std::max<long>({gx, clip.left, 0});
    const long y0 = std::max<long>({gy, clip.top, 0});
    const long x1 = std::min<long>({gx + g.width, clip.right, target.width});
    const long y1 = std::min<long>({gy + g.rows, clip.bottom, target.height});
    const int n = static_cast<int>(x1 - x0);
    for (long py = y0; py < y1; ++py) {
        std::uint8_t* __restrict dst = target.Row(static_cast<int>(py)) + x0;
        // Skips the rows and columns that clipping cut off: a glyph at gx = -2 drawn from x0 = 0
        // starts at its own column 2.
        const std::uint8_t* __restrict src = g.coverage.data() + (py - gy) * g.width + (x0 - gx);
        for (int k = 0; k < n; ++k)
            dst[k] = dst[k] > src[k] ? dst[k] : src[k];
    }
}

Rect CellInk(const GlyphImage& g, int ascent)
{
    if (g.ink.Empty())
        return {};
    // Ink starting 10 rows above the baseline (top -10) with ascent 12 starts at cell row 2.
    return {g.ink.left, g.ink.top + ascent, g.ink.right, g.ink.bottom + ascent};
}

}  // namespace qs
