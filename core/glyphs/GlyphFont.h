#pragma once
// The glyph font being built: four pages of 64 glyphs (codes 0..255), each page with its
// rectangles and its grey bitmap, and the grey palette that gives page pixels their meaning.

#include "glyphs/GrayBitmap.h"

#include <array>
#include <cstdint>

namespace qs {

/// The rectangle of one glyph on its page, in page pixels. It may lie partly or wholly outside
/// the page (X may be negative, Y at or below the page's height).
struct TFontChar {
    std::int32_t X = 0, Y = 0, Width = 0, Height = 0;
    friend bool operator==(const TFontChar&, const TFontChar&) = default;
};

/// One page of glyphs. Entry i of page p is the rectangle of code 64 * p + i; only the first
/// `Count` entries are used.
struct TFontPage {
    std::int32_t TextureRef = 0;  ///< object reference of the Texture export carrying this page
    std::int32_t Count = 0;       ///< glyphs on the page: 64
    std::array<TFontChar, 256> Chars{};
    GrayBitmap Bitmap;
};

struct TUTFont {
    static constexpr int kPages = 4;
    static constexpr int kGlyphsPerPage = 64;
    std::uint8_t PageCount = 0;
    std::array<TFontPage, kPages> Pages{};
};

struct TPaletteEntry {
    std::uint8_t Red = 0, Green = 0, Blue = 0, Flags = 0;
};

/// A logical palette record: version 0x300, 256 entries, entry i = (i, i, i, 0).
struct TGrayPalette {
    std::uint16_t Version = 0;
    std::uint16_t Count = 0;
    std::array<TPaletteEntry, 256> Entries{};
};

/// Sets up the atlas at start-up: fills `palette` with the grey ramp; makes `preview` a black
/// 256 x 256 bitmap; makes every page a white (255) 256 x 256 bitmap with TextureRef 4 + p,
/// Count 64, rectangles 0..63 = (0, 0, 32, 32) and 64..255 all zero; PageCount 4.
void InitGlyphFont(TUTFont& font, GrayBitmap& preview, TGrayPalette& palette);

/// The glyph font with its preview picture and palette, as InitGlyphFont leaves them: what the
/// command line, tests and benchmarks render into. About 16 KiB besides the bitmaps, so keep it on
/// the heap (std::make_unique<GlyphAtlas>()).
struct GlyphAtlas {
    TUTFont font;
    GrayBitmap preview;
    TGrayPalette palette;
    GlyphAtlas() { InitGlyphFont(font, preview, palette); }
};

}  // namespace qs
