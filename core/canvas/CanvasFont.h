#pragma once
// A font as the game's canvas reads it: pages of palette indexes with their glyph rectangles. The
// same small view is made from the glyph font being built (GameFont) and from a font read back
// from a package (PackageReader), so the canvas draws both by the same code.

#include "glyphs/GameFont.h"
#include "package/PackageReader.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

/// One page of a font: its texture and its glyph rectangles. Non-owning: the texture pixels, the
/// rectangles and the palette belong to whatever the view was made from and must outlive it.
struct CanvasPage {
    /// The texture: `height` rows of `width` palette indexes, row `y` at pixels + y * stride.
    /// A page with no pixels (null, or a side of 0) draws nothing; its rectangles still move the pen.
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    /// The rectangles of the page's characters, `count` of them (x, y, width, height in texture
    /// pixels; they may lie partly or wholly off the texture: the canvas wraps around).
    const GlyphRect* glyphs = nullptr;
    int count = 0;
    /// The texture's palette as RGBA entries (alpha unused), `paletteSize` of them; null means the
    /// grey ramp (index i is the colour (i, i, i)), which is what our own fonts use. Indexes at or
    /// past `paletteSize` are black.
    const std::array<std::uint8_t, 4>* palette = nullptr;
    int paletteSize = 0;
};

/// Where the canvas finds a code's character: its page and its rectangle, both null for a missing
/// character.
struct CanvasGlyph {
    const CanvasPage* page = nullptr;
    const GlyphRect* rect = nullptr;
};

/// A font for the canvas. Code c (16 bits) stands for glyph index c, or, when the font is
/// remapped, for the index the remap gives it (index 32 when the remap has no entry for c). Glyph
/// index i is character i mod P of page i div P, P = charactersPerPage (64 unless the font says
/// otherwise). An index whose page does not exist, or that is at or past its page's count, or
/// every index when P <= 0, is a missing character: see DrawCanvasText. A font of the 256
/// Windows-1252 codes (not remapped, 4 pages of 64) thus draws glyph c for codes below 256 and
/// nothing for every other code, as the game's 469 engine does.
struct CanvasFont {
    std::vector<CanvasPage> pages;
    int charactersPerPage = GameFont::kGlyphsPerPage;
    /// True when codes go through `remap`.
    bool isRemapped = false;
    /// (code, glyph index) pairs sorted by code, each code once (the first of a package's pairs).
    std::vector<std::pair<std::uint16_t, std::uint16_t>> remap;

    /// The glyph index code `code` draws: the code itself, or through the remap (32 when absent).
    std::uint32_t GlyphIndex(std::uint16_t code) const;
    /// The character code `code` draws: the page and rectangle of GlyphIndex(code), or a missing
    /// character. The one lookup of a code that the canvas and the banner make.
    CanvasGlyph GlyphOf(std::uint16_t code) const;
};

/// How the text the game holds was read, which makes its characters into codes.
enum class CanvasTextSource {
    /// Typed, or read from a UTF-8 or UTF-16 file by the 469 release: a character's code is its
    /// code point cut to 16 bits (U+20AC is code 0x20AC, U+10041 is code 0x0041).
    Unicode,
    /// Read from a Windows-1252 file by the original release, byte for byte: a character's code is
    /// its Windows-1252 byte ("€" is code 0x80); a character the code page lacks is "?".
    Windows1252File,
};

/// One character of a canvas text: its code and the bytes it takes.
struct CanvasChar {
    std::uint16_t code = 0;
    std::size_t length = 1;
};

/// The character at byte `k` (< text.size()) of a canvas text, which is UTF-8: its code point cut
/// to 16 bits, as the game holds text. A byte that does not start a well-formed sequence stands
/// for itself (code 0x80..0xFF) and takes one byte.
CanvasChar CanvasCharAt(std::string_view text, std::size_t k);

/// The text to give the canvas for a UTF-8 text read as `source` says: `utf8` itself for Unicode;
/// for a Windows-1252 file, each character's Windows-1252 byte b ("?" for a character the code
/// page lacks) written as U+00bb, so that its code is b.
std::string CanvasTextFor(std::string_view utf8, CanvasTextSource source);

/// The canvas view of the glyph font being built: its pages (pageCount of them) with their
/// bitmaps, `count` rectangles each, the grey ramp, the font's characters per page, and for a
/// Unicode font (charCodes not empty) the remap of every code to its index. It points into
/// `font`: make it again after every render (a render may move the page bitmaps' pixels). Costs
/// one allocation of a small record per page, and one of the remap for a Unicode font.
CanvasFont CanvasFontOf(const GameFont& font);

/// The canvas view of a font read from a package: each page's texture is the first mip of the
/// Texture its reference names, with the palette that texture's Palette property names (the grey
/// ramp when the palette is not among the package's exports, or is itself the grey ramp); a page
/// whose texture has no mips has no pixels. P is the font's CharactersPerPage. It points into
/// `package`, which must outlive it.
CanvasFont CanvasFontOf(const Package& package, const FontObject& font);

/// The font of `package` called `name` (UTF-8): the first font, in export order, whose object name
/// or dotted path ("Group.Name") equals `name` ignoring ASCII case, as the game's names do. Null
/// when there is none.
const FontObject* FindPackageFont(const Package& package, std::string_view name);

/// The dotted paths of the package's fonts in export order, as UTF-8: what a message listing
/// them shows.
std::vector<std::string> PackageFontNames(const Package& package);

}  // namespace qs
