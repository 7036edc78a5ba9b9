#pragma once
// What the check and Fit share: where the walk puts each code, and which page sizes hold a set of
// codes. Used inside core/check only.

#include "glyphs/GameFont.h"
#include "glyphs/GlyphRenderer.h"
#include "slots/FontSlots.h"
#include "slots/SlotRules.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qs::check {

/// The first code the game draws; 0..31 are control codes.
inline constexpr int kFirstPrintable = 32;

/// The rectangles the walk records for the glyphs of `slot` on pages of `perPage` glyphs (one of
/// kPerPageChoices), measured by `raster`; nothing is drawn. Glyph index i draws codes[i]; empty
/// `codes` are the 256 codes of Windows-1252 (index c is code c). One rectangle per glyph.
std::vector<GlyphRect> LayOut(const FontSlot& slot, GlyphRasterizer& raster, std::int32_t perPage = kDefaultPerPage,
                              std::span<const CharCode> codes = {});

/// The number of glyphs `codes` stand for: 256 when empty, else codes.size().
inline int GlyphCountOf(std::span<const CharCode> codes)
{
    return codes.empty() ? 256 : static_cast<int>(codes.size());
}

/// The code glyph index i draws: codes[i], or i when `codes` is empty.
inline CharCode CodeOf(std::span<const CharCode> codes, int i)
{
    return codes.empty() ? static_cast<CharCode>(i) : codes[static_cast<std::size_t>(i)];
}

/// The size of the slot's page bitmaps as the render makes them: a side outside 1..4096 is 0.
int PageExtent(std::int32_t stored);

/// True when `r` lies wholly inside (0, 0, width, height).
bool Inside(const GlyphRect& r, std::int64_t width, std::int64_t height);

/// The smallest pages of `sizes` (each side one of them; least area, then the squarer, then the
/// wider) on which every glyph index i with wanted[i] lies inside its page, with the slot's line
/// step and space and `perPage` glyphs a page (the same size for every page), glyph i drawing
/// CodeOf(codes, i); nothing when not even the largest does. `sizes` rise; the default is what every
/// list holds, 32..256.
struct PageSize {
    std::int32_t width = 0, height = 0;
};
std::optional<PageSize> SmallestPages(const FontSlot& slot, GlyphRasterizer& raster, const std::vector<bool>& wanted,
                                      std::int32_t perPage = kDefaultPerPage, std::span<const CharCode> codes = {},
                                      std::span<const std::int32_t> sizes = PageSizes(FontListFormat::Utfl));

/// The highest and lowest ink of the printable glyphs (indexes 32 and up, each drawing
/// CodeOf(codes, i)) relative to the character cell's top, in pixels: rows top .. bottom - 1. Empty
/// (top >= bottom) when no printable glyph has ink.
struct InkRows {
    int top = 0, bottom = 0;
    bool Empty() const { return bottom <= top; }
};
InkRows PrintableInkRows(GlyphRasterizer& raster, std::span<const CharCode> codes = {});

/// The offset and line step of Fit for ink rows `ink`: the smallest line step in `lineSteps` that
/// holds them and an offset in -100..100 that puts them in the band, the slot's own offset when it
/// does (else the nearest). Nothing when there is none.
struct Vertical {
    std::int32_t offset = 0, lineStep = 0;
};
std::optional<Vertical> FitVertical(InkRows ink, std::int32_t currentOffset, SpinRange lineSteps = kLineStepRange);

}  // namespace qs::check
