#pragma once
// What a font costs in the game: the bytes of its page textures (one byte a texel, one mip), and how
// much of that its glyph rectangles use. Fit chooses the settings with the fewest bytes; the check,
// the editor's status and `inspect` say both figures.

#include "glyphs/GameFont.h"

#include <cstdint>
#include <span>
#include <string>

namespace qs {

struct PageCost {
    std::int64_t textureBytes = 0;  ///< texels of every page: width x height a page, one byte each
    std::int64_t glyphArea = 0;     ///< pixels of the glyph rectangles that lie on their page

    /// glyphArea / textureBytes, 0..1 (0 when there are no bytes).
    double Fill() const { return textureBytes > 0 ? double(glyphArea) / double(textureBytes) : 0.0; }
    /// Fill() in whole percent, rounded down (99 % means some of the page is still unused).
    int FillPercent() const;
    PageCost& operator+=(const PageCost& other)
    {
        textureBytes += other.textureBytes;
        glyphArea += other.glyphArea;
        return *this;
    }
    friend bool operator==(const PageCost&, const PageCost&) = default;
};

/// The bytes of `pages` textures of width x height (sides outside 1..4096 count as 0).
std::int64_t TextureBytes(std::int64_t pages, std::int64_t width, std::int64_t height);

/// The pixels of `r` that lie inside (0, 0, width, height).
std::int64_t AreaOnPage(const GlyphRect& r, std::int64_t width, std::int64_t height);

/// The cost of a font whose glyph rectangles are `rects` (glyph index order), `perPage` to a page,
/// every page width x height: ceil(rects / perPage) pages (at least one).
PageCost CostOfPages(std::span<const GlyphRect> rects, int perPage, std::int32_t width, std::int32_t height);

/// "262,144 texture bytes, pages 78 % filled": the cost in words, for people.
std::string PageCostWords(const PageCost& cost);

/// 262144 -> "262,144".
std::string GroupedNumber(std::int64_t n);

}  // namespace qs
