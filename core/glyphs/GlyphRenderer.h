#pragma once
// Laying out and drawing a slot's 256 codes onto the four glyph pages.

#include "glyphs/GameFont.h"
#include "glyphs/GrayBitmap.h"
#include "slots/FontSlots.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qs {

/// A face at one pixel size, as the layout sees it. Code c (0..255) stands for a one-character
/// text of the byte c.
class GlyphRasterizer {
public:
    virtual ~GlyphRasterizer() = default;
    /// The glyph width of code c: its advance in whole pixels (not the width of its ink).
    virtual int Advance(std::uint8_t code) = 0;
    /// Draws code c in white with the top-left corner of its character cell at (x, y): the baseline
    /// lies the face's ascent below y. Each covered pixel becomes the larger of its value and the
    /// glyph's coverage (on the black box the walk draws into, the coverage itself: white text with
    /// smoothed edges); only pixels inside both `clip` and `target` change.
    virtual void Draw(std::uint8_t code, BitmapRef target, int x, int y, Rect clip) = 0;
    /// The ink of code c: the smallest rectangle that holds every pixel Draw gives a coverage above
    /// 0, relative to the top-left corner of the character cell (Draw's x, y). Pixels outside it
    /// stay untouched by Draw. Empty (all 0) when the glyph draws nothing.
    virtual Rect InkBox(std::uint8_t code) = 0;
    /// True when the face has its own glyph for code c: Windows-1252 defines the byte and the face
    /// maps its character (a symbol face: maps the byte itself). Other codes draw the face's
    /// missing-glyph shape (or nothing).
    virtual bool HasGlyph(std::uint8_t code) = 0;

    /// Characters past 255 (Unicode code points up to U+FFFF) of a rasteriser made for a Unicode
    /// slot, measured and drawn as the four functions above do codes 0..255 (which such a
    /// rasteriser takes as U+0000..U+00FF). A rasteriser of Windows-1252 bytes has none: they
    /// measure 0 and draw nothing.
    virtual int WideAdvance(CharCode) { return 0; }
    virtual void WideDraw(CharCode, BitmapRef, int, int, Rect) {}
    virtual Rect WideInkBox(CharCode) { return {}; }
    virtual bool WideHasGlyph(CharCode) { return false; }

    /// True when the glyphs are imported (a BMFont's) rather than drawn from a face: a code without a
    /// glyph then draws nothing, not a missing-glyph shape.
    virtual bool Imported() const { return false; }
    /// Kerning pairs the glyphs' source holds, which a game font cannot (it has none): 0 for a face.
    virtual std::size_t KerningPairs() const { return 0; }
    /// Which face draws code c: 0 the slot's own face (also for a code no face has a glyph for),
    /// k >= 1 the k-th of the slot's fallback faces (SlotOptions::fallbacks[k - 1]).
    virtual int FaceIndexOf(CharCode) { return 0; }
    /// What of the slot's style its own face lacks and FreeType draws instead: Bold when a regular
    /// face is emboldened, Italic when an upright face is slanted; Regular when the face has the
    /// style itself (and for imported glyphs).
    virtual FaceStyle SyntheticStyle() const { return FaceStyle::Regular; }

    /// Any code: 0..255 through the byte functions, the others through the wide ones.
    int AdvanceOf(CharCode code) { return code < 256 ? Advance(static_cast<std::uint8_t>(code)) : WideAdvance(code); }
    void DrawOf(CharCode code, BitmapRef target, int x, int y, Rect clip)
    {
        if (code < 256)
            Draw(static_cast<std::uint8_t>(code), target, x, y, clip);
        else
            WideDraw(code, target, x, y, clip);
    }
    Rect InkBoxOf(CharCode code) { return code < 256 ? InkBox(static_cast<std::uint8_t>(code)) : WideInkBox(code); }
    bool HasGlyphOf(CharCode code) { return code < 256 ? HasGlyph(static_cast<std::uint8_t>(code)) : WideHasGlyph(code); }
};

/// Width of the clip box of every glyph: a glyph keeps at most this many columns right of its x.
inline constexpr int kGlyphBoxWidth = 260;

/// The clip box's width on pages `pageWidth` wide: kGlyphBoxWidth on pages up to 256 wide, the
/// page's width on wider ones (a glyph of a big font keeps every column the page has).
inline std::int64_t GlyphBoxWidth(std::int64_t pageWidth)
{
    return pageWidth > 256 ? std::max<std::int64_t>(kGlyphBoxWidth, pageWidth) : kGlyphBoxWidth;
}

/// Walks page p of `slot` on `target`, the page holding glyph indexes perPage * p ..
/// perPage * p + perPage - 1 (64 per page: the default slot's four pages), those below the number
/// of glyphs: 256 when `codes` is empty (index i is code i), else codes.size() (index i draws
/// codes[i]). For each glyph, wraps when
/// x + width > PageWidth (strictly, for every glyph), fills the box (x, y, x + GlyphBoxWidth, y + LineStep)
/// black, draws the glyph with its cell at (x, y + Offset) clipped to that box, records
/// (x, y, width, LineStep) into rects[i] when `rects` is not null, and advances x by width + Spacing.
/// Rows below the target are walked like the others; coordinates are recorded as computed, wrapping
/// to 32 bits.
void WalkGlyphPage(GlyphRasterizer& raster, BitmapRef target, int page, const FontSlot& slot, GlyphRect* rects,
                   int perPage = GameFont::kGlyphsPerPage, std::span<const CharCode> codes = {});

/// Redraws the pages of `font` from `slot` with its options: options.PageCount() pages of
/// P = options.CharactersPerPage() glyphs (four of 64 by default; the last page of a Unicode slot
/// holds what is left), glyph index i drawing options.characters.GlyphCodes()[i]; font.charCodes
/// becomes those codes for a Unicode slot and empty for Windows-1252. Each page bitmap is resized to
/// PageWidth x PageHeight (a side outside 1..4096 gives a bitmap with no pixels; an unchanged size
/// is not touched), filled black and walked; glyphs[0..P-1] of each page are rewritten, count
/// becomes P and pageCount the number of pages (the page list grows when it needs more pages).
/// textureRef and the rectangles past a page's count are left as they are. `raster` draws the glyphs as the
/// options want them (FaceLibrary::FontForSlot with the same options).
void RenderGlyphPages(GameFont& font, const FontSlot& slot, GlyphRasterizer& raster,
                      const SlotOptions& options = {});

/// RenderGlyphPages in steps, for a font of many pages that is shown before all of them are drawn.
/// PrepareGlyphPages sets `font` up as RenderGlyphPages does (codes, page count, each page's count)
/// but draws nothing: every page's rectangles 0..count-1 become zero (a text drawn with the font
/// shows nothing of a page not drawn yet), its bitmap is left as it is (neither sized, filled nor
/// allocated: a font of many pages costs nothing before its pages are drawn). RenderGlyphPage then
/// draws page p (0..pageCount-1, its bitmap sized and filled first; others do nothing) exactly as
/// RenderGlyphPages does, rectangles included, with the same slot, `raster` and options; once every
/// page is drawn, in any order, the font is what RenderGlyphPages leaves.
void PrepareGlyphPages(GameFont& font, const SlotOptions& options = {});
void RenderGlyphPage(GameFont& font, int page, const FontSlot& slot, GlyphRasterizer& raster,
                     const SlotOptions& options = {});

/// Draws page p's glyphs onto `target` exactly as RenderGlyphPages draws them onto page p (the
/// rectangle (0, 0, PageWidth, PageHeight) filled black first), recording nothing. The target keeps
/// its size; what falls outside it is cut off. A target with no pixels is left alone.
void DrawGlyphPage(GrayBitmap& target, int page, const FontSlot& slot, GlyphRasterizer& raster,
                   const SlotOptions& options = {});

}  // namespace qs
