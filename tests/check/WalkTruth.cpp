/*
 * Finds by drawing which codes of a slot lose pixels and which have rectangles outside their page.
 * WalkTruth renders the slot's pages once for their glyph rectangles, then walks a page again for
 * one code at a time, through a rasteriser that draws only that code, and compares the result with
 * the same glyph drawn on a roomy canvas. Pixels that differ sort the code into the top, bottom or
 * side sets. CodesOf turns a finding of the check into such a set, so tests can compare the two
 * directly.
 */
#include "WalkTruth.h"

#include "glyphs/GameFont.h"

#include <gtest/gtest.h>

#include <memory>

namespace qs::test {

namespace {

// Measures like `inner` but draws only one code: walking a page with it leaves on the page what
// the walk keeps of that code.
class OneCodeOnly final : public GlyphRasterizer {
public:
    // Keeps a reference, so the wrapped rasteriser must outlive this object. Widths and ink boxes
    // pass through unchanged, so the boxes land where they do in the full walk.
    OneCodeOnly(GlyphRasterizer& inner, int code) : inner_(inner), code_(code) {}
    int Advance(std::uint8_t c) override { return inner_.Advance(c); }
    void Draw(std::uint8_t c, BitmapRef target, int x, int y, Rect clip) override
    {
        if (c == code_)
            inner_.Draw(c, target, x, y, clip);
    }
    Rect InkBox(std::uint8_t c) override { return inner_.InkBox(c); }
    bool HasGlyph(std::uint8_t c) override { return inner_.HasGlyph(c); }

private:
    GlyphRasterizer& inner_;
    int code_;
};

}  // namespace

Truth WalkTruth(const FontSlot& slot, GlyphRasterizer& raster, int em, const SlotOptions& options)
{
    Truth t;
    const int perPage = options.CharactersPerPage();
    auto atlas = std::make_unique<GlyphAtlas>();
    RenderGlyphPages(atlas->font, slot, raster, options);
    EXPECT_EQ(atlas->font.pageCount, options.PageCount());
    const int w = slot.PageWidth(), h = slot.PageHeight();
    GrayBitmap page(w, h);
    // The unclipped glyph: a canvas around the cell's top-left corner, far larger than any ink
    // (outlines and shadows add at most 12 pixels).
    const int left = em + 16, above = em + 16;
    GrayBitmap canvas(left + 2 * em + 16, above + 4 * em + 16);
    for (int c = 0; c < 256; ++c) {
        const GlyphRect r = atlas->font.pages[static_cast<std::size_t>(c / perPage)].glyphs[c % perPage];
        // Touching the page's edge still counts as inside. A code off its page is not compared any
        // further, so it never appears among the cuts.
        if (r.x < 0 || r.y < 0 || r.x + r.width > w || r.y + r.height > h) {
            t.offPage.insert(c);
            continue;
        }
        if (c < 32)
            continue;
        OneCodeOnly only(raster, c);
        page.Fill(0);
        WalkGlyphPage(only, page.Ref(), c / perPage, slot, nullptr, perPage);
        canvas.Fill(0);
        raster.Draw(static_cast<std::uint8_t>(c), canvas.Ref(), left, above, Rect{0, 0, canvas.Width(), canvas.Height()});
        for (int cy = 0; cy < canvas.Height(); ++cy) {
            for (int cx = 0; cx < canvas.Width(); ++cx) {
                const std::uint8_t v = canvas.Pixel(cx, cy);
                if (v == 0)
                    continue;
                EXPECT_TRUE(cx > 0 && cy > 0 && cx + 1 < canvas.Width() && cy + 1 < canvas.Height())
                    << "code " << c << " reaches the canvas's edge: make it larger";
                // Canvas column `left` is the cell's left edge and falls on r.x: with em 32, left
                // is 48, so column 47 lands on r.x - 1. Rows also shift by the slot's offset,
                // since the cell's top lies that far below the rectangle's.
                const int px = r.x + cx - left, py = r.y + slot.Offset() + cy - above;
                const std::uint8_t kept = (px >= 0 && py >= 0 && px < w && py < h) ? page.Pixel(px, py) : 0;
                if (kept == v)
                    continue;
                // Rows are judged before columns, so a pixel lost above or below the band never
                // counts as a side loss.
                if (py < r.y)
                    t.top.insert(c);
                else if (py >= r.y + r.height)
                    t.bottom.insert(c);
                else if (px >= r.x && px < r.x + r.width)
                    t.sideError.insert(c);
                else
                    t.sideWarning.insert(c);
            }
        }
    }
    // A code with losses both inside and outside its own columns is left as an error only.
    for (int c : t.sideError)
        t.sideWarning.erase(c);
    return t;
}

Codes CodesOf(const SlotCheck& check, FindingKind kind, Severity severity)
{
    const Finding* f = check.Find(kind, severity);
    return f == nullptr ? Codes{} : Codes(f->codes.begin(), f->codes.end());
}

Codes Range(const Codes& codes, int from, int to)
{
    Codes out;
    for (int c : codes)
        if (c >= from && c <= to)
            out.insert(c);
    return out;
}

}  // namespace qs::test
