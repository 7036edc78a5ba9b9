#pragma once
// A game font as a BMFont: its descriptor and its pages as 8-bit grey pictures, made from the
// canvas view of a font (a package's, or the one being built), so that any font the canvas draws
// can be exported.

#include "bmfont/BmFont.h"
#include "canvas/CanvasFont.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qs {

/// One exported page: `height` rows of `width` grey bytes, top row first.
struct BmFontGreyPage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

/// A font made ready to write: the descriptor (its pages named NAME_k.png) and the page pictures,
/// all of the descriptor's scaleW x scaleH.
struct BmFontExport {
    BmFont font;
    std::vector<BmFontGreyPage> pages;
    /// Rectangles that lay partly or wholly outside their page (the game wraps around there):
    /// each is cut to its page, its offsets keeping the part left where it was.
    int cutRectangles = 0;
    /// The character whose lowest row of ink gave common.base, 0 when none had ink (base is
    /// then the line height).
    std::uint32_t baseFrom = 0;
};

/// The grey a page's palette index `index` shows: 0 for index 0 (transparent in the game's masked
/// style: no ink), otherwise the palette colour's luma, round(0.299 R + 0.587 G + 0.114 B) (an
/// index at or past the palette's size is black). With the grey ramp (no palette) that is the
/// index itself.
std::uint8_t BmFontGreyOf(const CanvasPage& page, std::uint8_t index);

/// The file name of page `page` of a font of `pageCount` pages: "STEM_k.png", k zero-padded to as
/// many digits as `pageCount` has (4 pages: STEM_0.png .. STEM_3.png; 10 pages: STEM_00.png ..
/// STEM_09.png), so that every name has one length, as the binary variant needs.
std::string BmFontPageName(const std::string& stem, int page, int pageCount);

/// The BMFont of `font`. `face` (UTF-8) is info.face; `stem` names the page files. Each character
/// becomes a char:
///   - a remapped font: every code of its map (ids are Unicode, 16 bits), with the rectangle of
///     the glyph the code draws;
///   - otherwise glyph index c is code c: c below 256 is a Windows-1252 code and its id is the
///     Unicode character the code page gives it (0x80 is U+20AC; the five undefined codes keep their
///     number, U+0081 ...), as the glyph shows that character; c from 256 on is its own id.
/// Rectangles of no area (codes that draw nothing) and codes whose page or rectangle does not
/// exist are left out. x, y, width, height are the rectangle, xoffset 0, yoffset 0, xadvance the
/// width, chnl 15. info: face, size the line height, unicode 1, charset "". common: lineHeight
/// the tallest rectangle, base the lowest row of ink (rows with a grey at least half the glyph's
/// brightest) + 1 of the first of 'H', 'I', 'E', 'x', 'z' that has ink, else the line height;
/// scaleW/scaleH the largest page (smaller pages are padded with black on the right and bottom).
BmFontExport ExportBmFont(const CanvasFont& font, const std::string& face, const std::string& stem);

/// The BMFont of the glyph font being built, as a package holds it: each page's bitmap cropped, or
/// padded with black on the right and at the bottom, to the textureWidth x textureHeight texture
/// the slot's page size gives it; then as ExportBmFont.
BmFontExport ExportBmFont(const GameFont& font, int textureWidth, int textureHeight, const std::string& face,
                          const std::string& stem);

/// Writes `exported` into `folder` (which must exist): the pages as 8-bit grey PNGs under the names
/// the descriptor gives, then `stem`.fnt in `format`. Returns the paths written, the .fnt last.
/// Throws BmFontError naming the file that cannot be written, std::invalid_argument when `format`
/// cannot hold the font (see BmFontBytes).
///
/// `goOn`, when given, is asked after each page with the pages written so far and the number of
/// files to write (the pages and the .fnt): false stops the export there, removes the pages it
/// wrote and returns no paths (the .fnt is never written then).
std::vector<std::filesystem::path> WriteBmFontExport(const BmFontExport& exported, BmFontFormat format,
                                                     const std::filesystem::path& folder, const std::string& stem,
                                                     const std::function<bool(int written, int files)>& goOn = {});

}  // namespace qs
