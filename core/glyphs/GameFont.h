#pragma once
// The game font being built: four pages of 64 glyphs (codes 0..255), each page with its
// rectangles and its grey bitmap, and the grey palette that gives page pixels their meaning.

#include "glyphs/GrayBitmap.h"
#include "slots/CharacterSet.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qs {

/// The rectangle of one glyph on its page, in page pixels. It may lie partly or wholly outside
/// the page (x may be negative, y at or below the page's height).
struct GlyphRect {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const GlyphRect&, const GlyphRect&) = default;
};

/// One page of glyphs. Entry i of page p is the rectangle of code P * p + i (P the font's
/// characters per page, 64 unless the slot says otherwise); only the first `count` entries are used.
struct FontPage {
    std::int32_t textureRef = 0;  ///< object reference of the Texture export carrying this page
    std::int32_t count = 0;       ///< glyphs on the page: P
    std::array<GlyphRect, 256> glyphs{};
    GrayBitmap bitmap;
};

/// One game font: pageCount pages of P glyphs, page p holding the codes P * p .. P * p + P - 1.
/// A slot with the default options has four pages of 64 glyphs.
struct GameFont {
    static constexpr int kPages = 4;            ///< pages of a font with the default 64 characters per page
    static constexpr int kGlyphsPerPage = 64;   ///< the default characters per page
    static constexpr int kMaxPages = 256;       ///< the most pages a font can have
    std::int32_t pageCount = 0;                 ///< pages in use: the first pageCount of `pages`
    /// The pages; at least pageCount of them (a render grows the list when it needs more pages and
    /// never shrinks it, so switching a slot back and forth does not reallocate).
    std::vector<FontPage> pages = std::vector<FontPage>(kPages);
    /// The character code of every glyph index of a Unicode font (U+0000..U+00FF first, then the
    /// rest ascending): what the font's map from code to glyph holds. Empty for a font of the 256
    /// Windows-1252 codes, whose glyph index is the code itself.
    std::vector<CharCode> charCodes;
    /// Characters per page: the count of every page but the last.
    std::int32_t CharactersPerPage() const { return pageCount > 0 && !pages.empty() ? pages[0].count : 0; }
};

/// The codes of page `page` of `font`, glyph index order: entry i is the code of glyph i of the page
/// (P * page + i for a Windows-1252 font, the (P * page + i)-th of charCodes for a Unicode font).
/// Empty for a page outside 0..pageCount - 1; the last page may hold fewer than P.
std::vector<CharCode> CodesOfPage(const GameFont& font, int page);

struct PaletteEntry {
    std::uint8_t red = 0, green = 0, blue = 0, flags = 0;
};

/// A logical palette record: version 0x300, 256 entries, entry i = (i, i, i, 0).
struct GrayPalette {
    std::uint16_t version = 0;
    std::uint16_t count = 0;
    std::array<PaletteEntry, 256> entries{};
};

/// Sets up the atlas at start-up: fills `palette` with the grey ramp; makes `preview` a black
/// 256 x 256 bitmap; makes every page a white (255) 256 x 256 bitmap with textureRef 4 + p,
/// count 64, rectangles 0..63 = (0, 0, 32, 32) and 64..255 all zero; pageCount 4.
void InitGameFont(GameFont& font, GrayBitmap& preview, GrayPalette& palette);

/// The game font with its preview picture and palette, as InitGameFont leaves them: what the
/// command line, tests and benchmarks render into. About 16 KiB besides the bitmaps, so keep it on
/// the heap (std::make_unique<GlyphAtlas>()).
struct GlyphAtlas {
    GameFont font;
    GrayBitmap preview;
    GrayPalette palette;
    GlyphAtlas() { InitGameFont(font, preview, palette); }
};

}  // namespace qs
