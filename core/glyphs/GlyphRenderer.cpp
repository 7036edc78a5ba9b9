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
    const std::int64_t pageWidth = slot.ImgWidth();
    const std::int64_t lineStep = slot.ImgOffset();
    const std::int64_t offset = slot.FontOffset();
    const std::int64_t space = slot.FontSpace();
    std::int64_t x = 0;
    std::int64_t y = 0;
    for (int i = 0; i < TUTFont::kGlyphsPerPage; ++i) {
        const auto code = static_cast<std::uint8_t>(TUTFont::kGlyphsPerPage * page + i);
        const std::int64_t w = raster.Advance(code);
        if (x + w > pageWidth) {
            y += lineStep;
            x = 0;
        }
        // The box is filled black and the glyph drawn into it, so a later box erases what an
        // earlier glyph left there.
        const Rect box{ClampCoord(x), ClampCoord(y), ClampCoord(x + kGlyphBoxWidth), ClampCoord(y + lineStep)};
        const Rect visible{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, target.width),
                           std::min(box.bottom, target.height)};
        if (!visible.Empty() && target.data != nullptr) {
            FillRect(target, visible, 0);
            raster.Draw(code, target, box.left, ClampCoord(y + offset), visible);
        }
        if (rects != nullptr)
            rects[i] = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(w),
                        static_cast<std::int32_t>(lineStep)};
        x += w + space;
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
