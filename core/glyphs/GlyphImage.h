#pragma once
// A glyph as a small bitmap of coverage placed against the pen and the baseline, and the slot's
// look applied to it (outline, shadow, the box its advance gives): what a face's glyph and an
// imported BMFont glyph both become before they are drawn onto a page.

#include "glyphs/GrayBitmap.h"

#include <cstdint>
#include <vector>

namespace qs {

/// One glyph at one size and look.
struct GlyphImage {
    bool loaded = false;
    bool usable = false;  ///< it has a shape; otherwise it measures 0 and draws nothing
    int advance = 0;      ///< the pen's move after it, in pixels: its box is 0..advance
    Rect ink;             ///< pixels of coverage above 0, relative to the pen (x) and the baseline (y)
    int left = 0;         ///< the bitmap's left edge relative to the pen
    int top = 0;          ///< the bitmap's top edge above the baseline
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;  ///< rows x width, top row first
};

/// The box of `g`'s pixels with coverage above 0, relative to the pen and the baseline (y down);
/// empty when it has none.
Rect InkOf(const GlyphImage& g);

/// Draws an outline and a shadow of level kDecorationLevel under the glyph's own pixels: the ring
/// is every pixel within `outline` pixels of an ink pixel (a square around each), the shadow the
/// ink moved `shadow` pixels right and down. The bitmap grows by `outline` on every side and by
/// `shadow` more on the right and at the bottom; its position (left, top) moves with it.
void Decorate(GlyphImage& g, int outline, int shadow);

/// The glyph's box once its ink is known (InkOf, after Decorate): its advance grown by the outline
/// on both sides and the shadow on the right (the glyph moves right by the outline); with
/// `keepOverhangs` also every pixel of ink, the glyph moving right by what lies left of its origin.
void BoxGlyph(GlyphImage& g, int outline, int shadow, bool keepOverhangs);

/// The ink of `g` relative to the top-left corner of its character cell, the baseline `ascent`
/// rows below it; empty when it draws nothing.
Rect CellInk(const GlyphImage& g, int ascent);

/// Draws `g` with the top-left corner of its character cell at (x, y), the baseline `ascent` rows
/// below y: each pixel becomes the larger of its value and the glyph's; only pixels inside both
/// `clip` and `target` change.
void DrawGlyphImage(const GlyphImage& g, BitmapRef target, int x, int y, int ascent, Rect clip);

}  // namespace qs
