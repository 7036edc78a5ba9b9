/*
 * Prices a font's page textures in bytes and measures how much of them the glyph rectangles cover,
 * then words both figures for people.
 */
#include "PageCost.h"

#include "slots/SlotRules.h"

#include <algorithm>
#include <cmath>

namespace qs {

int PageCost::FillPercent() const
{
    // The small addend offsets rounding in the division: 29 of 100 bytes would otherwise come out
    // just below 29 and floor to 28.
    return static_cast<int>(std::floor(Fill() * 100.0 + 1e-9));
}

std::int64_t TextureBytes(std::int64_t pages, std::int64_t width, std::int64_t height)
{
    // A side out of range becomes 0, which makes the whole product 0.
    const auto side = [](std::int64_t v) { return v >= 1 && v <= kMaxPageExtent ? v : 0; };
    return std::max<std::int64_t>(pages, 0) * side(width) * side(height);
}

std::int64_t AreaOnPage(const GlyphRect& r, std::int64_t width, std::int64_t height)
{
    const std::int64_t left = std::max<std::int64_t>(r.x, 0);
    const std::int64_t top = std::max<std::int64_t>(r.y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{r.x} + r.width, width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{r.y} + r.height, height);
    return right > left && bottom > top ? (right - left) * (bottom - top) : 0;
}

PageCost CostOfPages(std::span<const GlyphRect> rects, int perPage, std::int32_t width, std::int32_t height)
{
    const std::int64_t per = std::max(perPage, 1);
    // Rounds up, so 257 glyphs at 64 a page take 5 pages; an empty set still costs one.
    const std::int64_t pages = std::max<std::int64_t>((std::int64_t(rects.size()) + per - 1) / per, 1);
    PageCost cost;
    cost.textureBytes = TextureBytes(pages, width, height);
    // No bytes means no usable page, so the glyph area stays 0 as well.
    if (cost.textureBytes == 0)
        return cost;
    for (const GlyphRect& r : rects)
        cost.glyphArea += AreaOnPage(r, width, height);
    return cost;
}

std::string GroupedNumber(std::int64_t n)
{
    const std::string digits = std::to_string(n < 0 ? -n : n);
    std::string grouped = n < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: in 262144 that is at i =
        // 3.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string PageCostWords(const PageCost& cost)
{
    return GroupedNumber(cost.textureBytes) + " texture bytes, pages " + std::to_string(cost.FillPercent()) +
           " % filled";
}

}  // namespace qs
