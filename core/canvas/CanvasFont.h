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

/// A font for the canvas. Code c is character c mod P of page c div P, P = charactersPerPage
/// (64 for our fonts). A code whose page does not exist, or whose index is at or past its page's
/// count, or every code when P <= 0, is a missing character: see DrawCanvasText.
struct CanvasFont {
    std::vector<CanvasPage> pages;
    int charactersPerPage = GameFont::kGlyphsPerPage;
};

/// The canvas view of the glyph font being built: its pages (pageCount of them) with their
/// bitmaps, `count` rectangles each, the grey ramp, the font's CharactersPerPage (64 for four
/// pages). It points into `font`: make it again after every render (a render may move the page
/// bitmaps' pixels). Costs one allocation of a small record per page.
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
