#pragma once
// What the check and Fit share: where the walk puts each code, and which page sizes hold a set of
// codes. Used inside core/check only.

#include "glyphs/GameFont.h"
#include "glyphs/GlyphRenderer.h"
#include "slots/FontSlots.h"
#include "slots/SlotRules.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

namespace qs::check {

/// The first code the game draws; 0..31 are control codes.
inline constexpr int kFirstPrintable = 32;

/// The rectangles the walk records for codes 0..255 of `slot` (code c at index c) on pages of
/// `perPage` codes (one of kPerPageChoices), measured by `raster`; nothing is drawn.
std::array<GlyphRect, 256> LayOut(const FontSlot& slot, GlyphRasterizer& raster,
                                  std::int32_t perPage = kDefaultPerPage);

/// The size of the slot's page bitmaps as the render makes them: a side outside 1..4096 is 0.
int PageExtent(std::int32_t stored);

/// True when `r` lies wholly inside (0, 0, width, height).
bool Inside(const GlyphRect& r, std::int64_t width, std::int64_t height);

/// The smallest pages of the size lists (least area, then the squarer, then the wider) on which
/// every code of `codes` lies inside its page, with the slot's line step and space and `perPage`
/// codes a page (the same size for every page); nothing when not even 256 x 256 does.
struct PageSize {
    std::int32_t width = 0, height = 0;
};
std::optional<PageSize> SmallestPages(const FontSlot& slot, GlyphRasterizer& raster, const std::bitset<256>& codes,
                                      std::int32_t perPage = kDefaultPerPage);

/// The highest and lowest ink of codes 32..255 relative to the character cell's top, in pixels:
/// rows top .. bottom - 1. Empty (top >= bottom) when no printable glyph has ink.
struct InkRows {
    int top = 0, bottom = 0;
    bool Empty() const { return bottom <= top; }
};
InkRows PrintableInkRows(GlyphRasterizer& raster);

/// The offset and line step of Fit for ink rows `ink`: the smallest line step in `lineSteps` that
/// holds them and an offset in -100..100 that puts them in the band, the slot's own offset when it
/// does (else the nearest). Nothing when there is none.
struct Vertical {
    std::int32_t offset = 0, lineStep = 0;
};
std::optional<Vertical> FitVertical(InkRows ink, std::int32_t currentOffset, SpinRange lineSteps = kLineStepRange);

}  // namespace qs::check
