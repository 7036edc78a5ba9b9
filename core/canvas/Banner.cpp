#include "Banner.h"

#include "canvas/CanvasFont.h"

#include <algorithm>

namespace qs {

namespace {

// Copies the rectangle `c` of `page`'s bitmap to the banner with its left edge at column `x`
// and its top at row 0. Only pixels inside both the page bitmap and the banner are copied.
void CopyGlyph(const CanvasPage& page, const GlyphRect& c, std::int64_t x, BannerPixels& out)
{
    if (page.pixels == nullptr)
        return;
    // Columns i (0..width) and rows j (0..height) of the glyph cell that have a source and a target.
    const std::int64_t i0 = std::max<std::int64_t>({0, -x, -static_cast<std::int64_t>(c.x)});
    const std::int64_t i1 = std::min<std::int64_t>(
        {c.width, kBannerWidth - x, static_cast<std::int64_t>(page.width) - c.x});
    const std::int64_t j0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(c.y));
    const std::int64_t j1 = std::min<std::int64_t>(
        {c.height, std::int64_t{out.height}, static_cast<std::int64_t>(page.height) - c.y});
    if (i1 <= i0 || j1 <= j0)
        return;
    for (std::int64_t j = j0; j < j1; ++j) {
        const std::uint8_t* src = page.pixels + (c.y + j) * page.stride + (c.x + i0);
        std::copy(src, src + (i1 - i0), out[static_cast<std::size_t>(j)].data() + (x + i0));
    }
}

}  // namespace

int StepBannerScroll(int scroll)
{
    const std::int64_t next = static_cast<std::int64_t>(scroll) - kBannerStep;
    return next < kBannerScrollMin ? 0 : static_cast<int>(next);
}

std::string BannerText(std::string_view sample)
{
    std::string text;
    text.reserve(sample.size() * 4 + 6);
    for (int copy = 0; copy < 4; ++copy) {
        if (copy > 0)
            text += "  ";
        text += sample;
    }
    return text;
}

int BannerHeightOf(const GameFont& font)
{
    std::int32_t cell = 0;
    std::int32_t tallestPage = 0;
    const std::size_t pages = std::min(font.pages.size(), static_cast<std::size_t>(std::max(font.pageCount, 0)));
    for (std::size_t p = 0; p < pages; ++p) {
        const FontPage& page = font.pages[p];
        tallestPage = std::max(tallestPage, page.bitmap.Height());
        const auto count = static_cast<std::size_t>(std::clamp(page.count, 0, 256));
        for (std::size_t i = 0; i < count; ++i)
            cell = std::max(cell, page.glyphs[i].height);
    }
    return std::clamp(std::min({cell, tallestPage, kMaxBannerHeight}), kBannerHeight, kMaxBannerHeight);
}

void ComposeBanner(const GameFont& font, std::string_view sample, int scroll, BannerPixels& out, int height)
{
    out.height = std::clamp(height, 1, kMaxBannerHeight);
    out.pixels.assign(std::size_t{kBannerWidth} * static_cast<std::size_t>(out.height), 0);

    const std::string text = BannerText(sample);
    const CanvasFont canvas = CanvasFontOf(font);
    std::int64_t x = scroll;
    std::int64_t passStart = x;
    std::size_t k = 0;
    while (true) {
        const CanvasChar ch = CanvasCharAt(text, k);
        const CanvasGlyph glyph = canvas.GlyphOf(ch.code);
        if (glyph.rect != nullptr) {
            CopyGlyph(*glyph.page, *glyph.rect, x, out);
            x += glyph.rect->width;
            if (x >= kBannerWidth)
                return;
        }
        k += ch.length;
        if (k >= text.size()) {
            // The text is used up: start again, unless a whole pass did not move the pen on.
            if (x <= passStart)
                return;
            passStart = x;
            k = 0;
        }
    }
}

}  // namespace qs
