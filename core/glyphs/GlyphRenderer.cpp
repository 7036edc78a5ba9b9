#include "GlyphRenderer.h"

#include "slots/SlotRules.h"

#include <algorithm>
#include <limits>

namespace qs {

namespace {

// Clamps a 64-bit coordinate into int range with room to spare: anything this far out lies
// outside every bitmap (sides are at most 4096) and every glyph (em at most a few thousand).
int ClampCoord(std::int64_t v)
{
    constexpr std::int64_t kLimit = std::int64_t{1} << 30;
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

// The walk of WalkGlyphPage. With `targetBlack` the caller promises that the whole target is black
// when the walk starts: a box then only needs filling where an earlier glyph of its band may have
// drawn (bands of a positive line step do not overlap, and a glyph draws only inside its box, left
// of its ink's right edge), which leaves exactly the pixels a full fill would.
void Walk(GlyphRasterizer& raster, BitmapRef target, int page, const FontSlot& slot, GlyphRect* rects, int perPage,
          std::span<const CharCode> codes, bool targetBlack)
{
    const std::int64_t pageWidth = slot.PageWidth();
    const std::int64_t boxWidth = GlyphBoxWidth(pageWidth);
    const std::int64_t lineStep = slot.LineStep();
    const std::int64_t offset = slot.Offset();
    const std::int64_t space = slot.Spacing();
    const bool trackBand = targetBlack && lineStep > 0;
    constexpr std::int64_t kNothingDrawn = std::numeric_limits<std::int64_t>::min();
    std::int64_t drawnRight = kNothingDrawn;  // right of every column the band's glyphs drew into
    std::int64_t x = 0;
    std::int64_t y = 0;
    const std::int64_t glyphs = codes.empty() ? 256 : static_cast<std::int64_t>(codes.size());
    const std::int64_t first = std::int64_t{perPage} * page;
    const int count = static_cast<int>(std::clamp<std::int64_t>(glyphs - first, 0, perPage));
    for (int i = 0; i < count; ++i) {
        const CharCode code = codes.empty() ? static_cast<CharCode>(first + i) : codes[static_cast<std::size_t>(first + i)];
        const std::int64_t w = raster.AdvanceOf(code);
        if (x + w > pageWidth) {
            y += lineStep;
            x = 0;
            drawnRight = kNothingDrawn;
        }
        // The box is filled black and the glyph drawn into it, so a later box erases what an
        // earlier glyph left there.
        const Rect box{ClampCoord(x), ClampCoord(y), ClampCoord(x + boxWidth), ClampCoord(y + lineStep)};
        const Rect visible{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, target.width),
                           std::min(box.bottom, target.height)};
        if (!visible.Empty() && target.data != nullptr) {
            if (!trackBand) {
                FillRect(target, visible, 0);
            } else if (drawnRight > visible.left) {
                Rect dirty = visible;
                dirty.right = static_cast<int>(std::min<std::int64_t>(visible.right, drawnRight));
                FillRect(target, dirty, 0);
            }
            raster.DrawOf(code, target, box.left, ClampCoord(y + offset), visible);
            if (trackBand) {
                const Rect ink = raster.InkBoxOf(code);
                if (!ink.Empty())
                    drawnRight = std::max(drawnRight, std::min<std::int64_t>(x + ink.right, x + boxWidth));
            }
        }
        if (rects != nullptr)
            rects[i] = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(w),
                        static_cast<std::int32_t>(lineStep)};
        x += w + space;
    }
}

}  // namespace

void WalkGlyphPage(GlyphRasterizer& raster, BitmapRef target, int page, const FontSlot& slot, GlyphRect* rects,
                   int perPage, std::span<const CharCode> codes)
{
    Walk(raster, target, page, slot, rects, perPage, codes, false);
}

namespace {

// The font's pages for `slot` with `options`, as RenderGlyphPages leaves them apart from their
// pixels and rectangles: codes, page count and each page's count. The characters per page.
int SetUpPages(GameFont& font, const SlotOptions& options)
{
    const int perPage = options.CharactersPerPage();
    const int pages = options.PageCount();
    font.charCodes = options.characters.RemappedCodes();
    const int glyphs = options.GlyphCount();
    if (font.pages.size() < static_cast<std::size_t>(pages))
        font.pages.resize(static_cast<std::size_t>(pages));
    font.pageCount = pages;
    for (int p = 0; p < pages; ++p)
        font.pages[static_cast<std::size_t>(p)].count = std::clamp(glyphs - perPage * p, 0, perPage);
    return perPage;
}

// The page's bitmap at the slot's page size (no pixels for a side outside 1..4096), black.
void BlankPage(FontPage& page, const FontSlot& slot)
{
    const int w = PageExtentUsable(slot.PageWidth()) ? slot.PageWidth() : 0;
    const int h = PageExtentUsable(slot.PageHeight()) ? slot.PageHeight() : 0;
    page.bitmap.Resize(w, h);
    page.bitmap.Fill(0);
}

void DrawPage(GameFont& font, int p, const FontSlot& slot, GlyphRasterizer& raster, int perPage)
{
    FontPage& page = font.pages[static_cast<std::size_t>(p)];
    BlankPage(page, slot);
    Walk(raster, page.bitmap.Ref(), p, slot, page.glyphs.data(), perPage, font.charCodes, true);
}

}  // namespace

void RenderGlyphPages(GameFont& font, const FontSlot& slot, GlyphRasterizer& raster, const SlotOptions& options)
{
    const int perPage = SetUpPages(font, options);
    for (int p = 0; p < font.pageCount; ++p)
        DrawPage(font, p, slot, raster, perPage);
}

void PrepareGlyphPages(GameFont& font, const SlotOptions& options)
{
    SetUpPages(font, options);
    for (int p = 0; p < font.pageCount; ++p) {
        FontPage& page = font.pages[static_cast<std::size_t>(p)];
        std::fill_n(page.glyphs.begin(), page.count, GlyphRect{});
    }
}

void RenderGlyphPage(GameFont& font, int page, const FontSlot& slot, GlyphRasterizer& raster,
                     const SlotOptions& options)
{
    if (page < 0 || page >= font.pageCount || static_cast<std::size_t>(page) >= font.pages.size())
        return;
    DrawPage(font, page, slot, raster, options.CharactersPerPage());
}

void DrawGlyphPage(GrayBitmap& target, int page, const FontSlot& slot, GlyphRasterizer& raster,
                   const SlotOptions& options)
{
    if (!target.HasPixels())
        return;
    FillRect(target.Ref(), Rect{0, 0, std::max(slot.PageWidth(), 0), std::max(slot.PageHeight(), 0)}, 0);
    WalkGlyphPage(raster, target.Ref(), page, slot, nullptr, options.CharactersPerPage(),
                  options.characters.RemappedCodes());
}

}  // namespace qs
