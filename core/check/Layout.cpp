/*
 * Works out where glyph rectangles land on a slot's pages and from that which page sizes, offset
 * and line step hold them. The layout comes from the walk itself, so the page search tests the
 * same positions a render would use. The vertical fit is separate: ink rows are measured first,
 * then turned into an offset and line step without any layout.
 */
#include "Layout.h"

#include "slots/SlotRules.h"

#include <algorithm>
#include <climits>

namespace qs::check {

std::vector<GlyphRect> LayOut(const FontSlot& slot, GlyphRasterizer& raster, std::int32_t perPage,
                              std::span<const CharCode> codes)
{
    SlotOptions pages;
    pages.perPage = perPage;
    const int count = pages.CharactersPerPage();
    const int glyphs = GlyphCountOf(codes);
    // Sized for the whole set up front, so page p writes its rectangles from index p * count: at
    // 64 a page, glyph 130 is on page 2, whose block starts at 128.
    std::vector<GlyphRect> rects(static_cast<std::size_t>(glyphs));
    for (int p = 0; p * count < glyphs; ++p)
        WalkGlyphPage(raster, BitmapRef{}, p, slot, rects.data() + std::size_t(count) * p, count, codes);
    return rects;
}

int PageExtent(std::int32_t stored)
{
    return PageExtentUsable(stored) ? stored : 0;
}

bool Inside(const GlyphRect& r, std::int64_t width, std::int64_t height)
{
    // Sums are taken in 64 bits so a large position plus a size cannot wrap; touching the edge is
    // inside, as with x 250 and width 6 on 256.
    return r.x >= 0 && r.y >= 0 && std::int64_t{r.x} + r.width <= width && std::int64_t{r.y} + r.height <= height;
}

std::optional<PageSize> SmallestPages(const FontSlot& slot, GlyphRasterizer& raster, const std::vector<bool>& wanted,
                                      std::int32_t perPage, std::span<const CharCode> codes,
                                      std::span<const std::int32_t> sizes)
{
    std::optional<PageSize> best;
    FontSlot trial = slot;
    for (const std::int32_t width : sizes) {
        trial.SetPageWidth(width);
        // The width decides where rows wrap, so each width needs a new layout; heights are then
        // just compared with the lowest edge found.
        const std::vector<GlyphRect> rects = LayOut(trial, raster, perPage, codes);
        std::int64_t needed = 0;
        bool fits = true;
        for (std::size_t c = 0; c < rects.size() && fits; ++c) {
            if (c >= wanted.size() || !wanted[c])
                continue;
            const GlyphRect& r = rects[c];
            fits = r.x >= 0 && r.y >= 0 && r.height >= 0 && std::int64_t{r.x} + r.width <= width;
            needed = std::max(needed, std::int64_t{r.y} + r.height);
        }
        if (!fits)
            continue;
        for (const std::int32_t height : sizes) {
            if (height < needed)
                continue;
            const auto area = [](PageSize s) { return std::int64_t{s.width} * s.height; };
            const PageSize candidate{width, height};
            // Least area, then the squarer, then the wider (widths come in rising order).
            if (!best || area(candidate) < area(*best) ||
                (area(candidate) == area(*best) &&
                 std::max(candidate.width, candidate.height) <= std::max(best->width, best->height)))
                best = candidate;
            // Sizes rise, so the first height that holds the glyphs is the least for this width.
            break;
        }
    }
    return best;
}

InkRows PrintableInkRows(GlyphRasterizer& raster, std::span<const CharCode> codes)
{
    InkRows rows{INT_MAX, INT_MIN};
    const int glyphs = GlyphCountOf(codes);
    for (int i = kFirstPrintable; i < glyphs; ++i) {
        const Rect ink = raster.InkBoxOf(CodeOf(codes, i));
        if (ink.Empty())
            continue;
        rows.top = std::min(rows.top, ink.top);
        rows.bottom = std::max(rows.bottom, ink.bottom);
    }
    // Without ink the start values are still in place; return zero rows instead of letting them
    // reach later sums.
    if (rows.bottom <= rows.top)
        return {};
    return rows;
}

std::optional<Vertical> FitVertical(InkRows ink, std::int32_t currentOffset, SpinRange lineSteps)
{
    if (ink.Empty())
        return Vertical{std::clamp(currentOffset, kOffsetRange.min, kOffsetRange.max), lineSteps.min};
    const std::int64_t span = std::int64_t{ink.bottom} - ink.top;
    if (span > lineSteps.max)
        return std::nullopt;
    const auto line = static_cast<std::int32_t>(std::max<std::int64_t>(span, lineSteps.min));
    // Offsets that keep the ink in the band: from -top (the top row at the band's top) to
    // line - bottom (the bottom row at the band's bottom).
    const std::int64_t low = std::max<std::int64_t>(-std::int64_t{ink.top}, kOffsetRange.min);
    // Ink rows -3..29 (bottom 30) need line step 33, and low and high are both 3. Rows 2..11 get
    // step 16 and offsets -2..4, so a current 10 becomes 4.
    const std::int64_t high = std::min<std::int64_t>(std::int64_t{line} - ink.bottom, kOffsetRange.max);
    if (low > high)
        return std::nullopt;
    return Vertical{static_cast<std::int32_t>(std::clamp<std::int64_t>(currentOffset, low, high)), line};
}

}  // namespace qs::check
