#pragma once
// A BMFont (.fnt and its PNG pages) as a slot's source of glyphs, in place of a face: its glyphs
// cut from the pages as 8-bit grey, and a rasteriser that places them in the slot's cells the way
// a face's glyphs are placed, so the walk, the check, Fit, the package and the game view take
// them as they take a face's.
//
// Placement: the font's line top is the top of the character cell (Draw's y, which the walk puts
// the slot's Offset below the row's top), its baseline `common.base` rows below it, and each glyph's
// rectangle `xoffset` right of the pen and `yoffset` below the line top. Every glyph shares that
// line top, so their baselines line up in every row; Fit's offset moves them all together. The
// glyph's cell is `xadvance` wide.

#include "bmfont/BmFont.h"
#include "glyphs/GlyphRenderer.h"
#include "slots/CharacterSet.h"
#include "slots/FontSlots.h"
#include "slots/SlotOptions.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qs {

/// One glyph of a BMFont, cut from its page.
struct BmFontGlyph {
    CharCode code = 0;  ///< the character: the .fnt's id as a code point
    int xoffset = 0;    ///< from the pen to the pixels' left edge
    int yoffset = 0;    ///< from the line top to the pixels' top edge
    int xadvance = 0;   ///< the pen's move after the glyph: the width of its cell
    int page = 0;       ///< the page of the .fnt it was cut from
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  ///< width x height grey levels, top row first
};

/// The glyphs of a BMFont.
struct BmFontGlyphs {
    std::filesystem::path file;  ///< the .fnt they were read from
    int lineHeight = 0;          ///< common.lineHeight
    int base = 0;                ///< common.base: rows from the line top to the baseline
    int spacing = 0;             ///< info.spacing's horizontal gap between glyphs on a page
    int pageWidth = 0;           ///< common.scaleW
    int pageHeight = 0;          ///< common.scaleH
    int pageCount = 0;           ///< the pages of the .fnt
    std::vector<BmFontGlyph> glyphs;  ///< ascending code, no code twice
    std::size_t kernings = 0;    ///< the kerning pairs the font has; the game's fonts have none, so they are dropped
    /// The glyph of `code`, or null when the font has none.
    const BmFontGlyph* Find(CharCode code) const;
};

/// The glyphs of `font`, read from `fnt` (the pages are found against its folder: BmFontPagePath).
/// Each page is read as 8-bit grey: a grey PNG as it is; a grey-and-alpha or colour PNG by its alpha
/// when common.alphaChnl is 0 (the glyphs are in alpha), by its grey level or luminance
/// (0.299 R + 0.587 G + 0.114 B) otherwise; a paletted PNG by the luminance of its colours. In a
/// channel-packed font (common.packed) a glyph whose `chnl` names one channel (1 blue, 2 green,
/// 4 red, 8 alpha) is read from that channel alone.
///
/// An id is a code point, except in a font that is not Unicode and whose charset is "ANSI", where it
/// is a Windows-1252 byte (and becomes the character it stands for). Throws BmFontError naming the
/// .fnt and the line (text, XML) or block (binary) when a page file cannot be read, a page is not
/// common.scaleW x common.scaleH pixels, or a glyph's rectangle lies outside its page.
BmFontGlyphs ImportBmFont(const BmFont& font, const std::filesystem::path& fnt);

/// ReadBmFont(fnt), then ImportBmFont: throws BmFontError as either does.
BmFontGlyphs LoadBmFont(const std::filesystem::path& fnt);

/// The characters a slot drawn from `glyphs` has: Windows-1252 when the font holds every printable
/// character Windows-1252 defines and nothing else (a code Windows-1252 leaves undefined, 0x81,
/// 0x8D, 0x8F, 0x90, 0x9D, counts as its own code point U+0081 ...), otherwise a Unicode set of
/// exactly the font's codes.
CharacterSet BmFontCharacters(const BmFontGlyphs& glyphs);

/// Makes `slot` and `options` take what the font says of its glyphs, as an import does (the caller
/// points `options.bmfont` at the file): the characters (BmFontCharacters), the line step
/// (common.lineHeight), the spacing (info.spacing's horizontal gap), the page size (scaleW x
/// scaleH, when it is one of the page sizes a list of `list` holds) and the characters per page
/// (the glyph index the font's second page starts at, when it is one a slot can have; a font of one
/// page: as many as fit on it), an offset of 0 (the font's line top is the cell's top). The face
/// and the size are cleared (a BMFont's glyphs have one size). What the font gives beyond what the
/// list holds (a line step past its range, a spacing outside -100..100) is brought into the range,
/// and each such change is a line in the returned notes.
std::vector<std::string> TakeBmFontValues(FontSlot& slot, SlotOptions& options, const BmFontGlyphs& glyphs,
                                          FontListFormat list);

/// A rasteriser drawing `glyphs` as `options` want them (characters per page play no part):
///   - code c of a Windows-1252 slot draws the glyph of the character byte c stands for, code c of a
///     Unicode slot the glyph of code point c; a code the font has no glyph for measures 0 and draws
///     nothing (HasGlyph false);
///   - the advance is xadvance; the cell's top is the font's line top, the baseline `base` below;
///   - edges crisp: every pixel of level 128 or more becomes 255, the others 0;
///   - outline, shadow and overhangs as FaceLibrary::Font draws them for a face (the outline moves
///     the glyph right and down by its width and widens the advance; kept overhangs widen the box
///     to hold all the ink).
std::shared_ptr<GlyphRasterizer> MakeBmFontRasterizer(std::shared_ptr<const BmFontGlyphs> glyphs,
                                                      const SlotOptions& options);

}  // namespace qs
