#include "Banner.h"

#include <algorithm>
#include <vector>

namespace qs {

namespace {

// Copies the rectangle `c` of `page`'s bitmap to the banner with its left edge at column `x`
// and its top at row 0. Only pixels inside both the page bitmap and the banner are copied.
void CopyGlyph(const FontPage& page, const GlyphRect& c, std::int64_t x, BannerPixels& out)
{
    const GrayBitmap& bm = page.bitmap;
    // Columns i (0..width) and rows j (0..height) of the glyph cell that have a source and a target.
    const std::int64_t i0 = std::max<std::int64_t>({0, -x, -static_cast<std::int64_t>(c.x)});
    const std::int64_t i1 = std::min<std::int64_t>(
        {c.width, kBannerWidth - x, static_cast<std::int64_t>(bm.Width()) - c.x});
    const std::int64_t j0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(c.y));
    const std::int64_t j1 = std::min<std::int64_t>(
        {c.height, kBannerHeight, static_cast<std::int64_t>(bm.Height()) - c.y});
    if (i1 <= i0 || j1 <= j0)
        return;
    for (std::int64_t j = j0; j < j1; ++j) {
        const std::uint8_t* src = bm.Row(static_cast<int>(c.y + j)) + c.x;
        std::uint8_t* dst = out[static_cast<std::size_t>(j)].data() + x;
        std::copy(src + i0, src + i1, dst + i0);
    }
}

}  // namespace

int StepBannerScroll(int scroll)
{
    const std::int64_t next = static_cast<std::int64_t>(scroll) - kBannerStep;
    return next < kBannerScrollMin ? 0 : static_cast<int>(next);
}

std::string BannerText(std::string_view sampleCp1252)
{
    std::string text;
    text.reserve(sampleCp1252.size() * 4 + 6);
    for (int copy = 0; copy < 4; ++copy) {
        if (copy > 0)
            text += "  ";
        text += sampleCp1252;
    }
    return text;
}

void ComposeBanner(const GameFont& font, std::string_view sample, int scroll, BannerPixels& out)
{
    for (auto& row : out)
        row.fill(0);

    const std::string text = BannerText(sample);
    // The glyph index of every character: a byte of a Windows-1252 font is its own index; a
    // Unicode font's code is found among its codes (the game's remap), index 32 when absent.
    std::vector<int> indexes;
    if (font.charCodes.empty()) {
        indexes.assign(text.begin(), text.end());
        for (int& c : indexes)
            c = static_cast<unsigned char>(c);
    } else {
        for (std::uint16_t code : Utf8ToCodes(text))
            indexes.push_back(static_cast<int>(font.GlyphIndexOf(code)));
    }
    std::int64_t x = scroll;
    std::int64_t passStart = x;
    std::size_t i = 0;
    while (true) {
        int c = indexes[i];
        int p = 0;
        const int pages = std::clamp<int>(font.pageCount, 0, static_cast<int>(font.pages.size()));
        while (p < pages && c >= font.pages[static_cast<std::size_t>(p)].count) {
            c -= font.pages[static_cast<std::size_t>(p)].count;
            ++p;
        }
        const bool found = p < pages &&
                           c < static_cast<int>(font.pages[static_cast<std::size_t>(p)].glyphs.size());
        if (found) {
            const FontPage& page = font.pages[static_cast<std::size_t>(p)];
            const GlyphRect& glyph = page.glyphs[static_cast<std::size_t>(c)];
            CopyGlyph(page, glyph, x, out);
            x += glyph.width;
            if (x >= kBannerWidth)
                return;
        }
        if (++i == indexes.size()) {
            // The text is used up: start again, unless a whole pass did not move the pen on.
            if (x <= passStart)
                return;
            passStart = x;
            i = 0;
        }
    }
}

}  // namespace qs
