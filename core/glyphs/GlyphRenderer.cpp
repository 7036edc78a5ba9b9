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

}  // namespace

void WalkGlyphPage(GlyphRasterizer& raster, BitmapRef target, int page, const TFontSlot& slot, TFontChar* rects)
{
    constexpr int kCount = TUTFont::kGlyphsPerPage;
    const std::int64_t pageWidth = slot.ImgWidth();
    const std::int64_t lineStep = slot.ImgOffset();
    const std::int64_t offset = slot.FontOffset();
    const std::int64_t space = slot.FontSpace();

    // First the layout: where each glyph goes.
    std::int64_t xs[kCount];
    std::int64_t ys[kCount];
    std::uint8_t codes[kCount];
    std::int64_t x = 0;
    std::int64_t y = 0;
    for (int i = 0; i < kCount; ++i) {
        codes[i] = static_cast<std::uint8_t>(kCount * page + i);
        const std::int64_t w = raster.Advance(codes[i]);
        if (x + w > pageWidth) {
            y += lineStep;
            x = 0;
        }
        xs[i] = x;
        ys[i] = y;
        if (rects != nullptr)
            rects[i] = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(w),
                        static_cast<std::int32_t>(lineStep)};
        x += w + space;
    }
    if (target.data == nullptr || lineStep <= 0)
        return;  // nothing can show

    // Then the drawing, band by band (glyphs of one row share their y). Each glyph's box is filled
    // black and the glyph drawn into it, so a later box erases what an earlier glyph left there.
    // Where x never falls within a band, a glyph keeps exactly the columns up to the next glyph's x,
    // so each glyph is drawn once into just those columns, with the same result.
    int first = 0;
    while (first < kCount) {
        int end = first + 1;
        bool rising = true;
        while (end < kCount && ys[end] == ys[first]) {
            rising = rising && xs[end] >= xs[end - 1];
            ++end;
        }
        const std::int64_t top = ys[first];
        if (top < target.height && top + lineStep > 0) {
            for (int i = first; i < end; ++i) {
                std::int64_t right = xs[i] + kGlyphBoxWidth;
                if (rising && i + 1 < end)
                    right = std::min(right, xs[i + 1]);
                const Rect box{ClampCoord(xs[i]), ClampCoord(top), ClampCoord(right), ClampCoord(top + lineStep)};
                const Rect visible{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, target.width),
                                   std::min(box.bottom, target.height)};
                if (visible.Empty())
                    continue;
                FillRect(target, visible, 0);
                raster.Draw(codes[i], target, box.left, ClampCoord(top + offset), visible);
            }
        }
        first = end;
    }
}

void RenderGlyphPages(TUTFont& font, const TFontSlot& slot, GlyphRasterizer& raster)
{
    const int w = PageExtentUsable(slot.ImgWidth()) ? slot.ImgWidth() : 0;
    const int h = PageExtentUsable(slot.ImgHeight()) ? slot.ImgHeight() : 0;
    for (int p = 0; p < TUTFont::kPages; ++p) {
        TFontPage& page = font.Pages[static_cast<std::size_t>(p)];
        page.Bitmap.Resize(w, h);
        page.Bitmap.Fill(0);
        WalkGlyphPage(raster, page.Bitmap.Ref(), p, slot, page.Chars.data());
    }
}

void DrawGlyphPage(GrayBitmap& target, int page, const TFontSlot& slot, GlyphRasterizer& raster)
{
    if (!target.HasPixels())
        return;
    FillRect(target.Ref(), Rect{0, 0, std::max(slot.ImgWidth(), 0), std::max(slot.ImgHeight(), 0)}, 0);
    WalkGlyphPage(raster, target.Ref(), page, slot, nullptr);
}

}  // namespace qs
