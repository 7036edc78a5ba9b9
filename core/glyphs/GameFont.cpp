/*
 * Resets a font to its blank four-page state and lists the character codes a page holds. The
 * lister takes the page size from page 0's count, so it relies on the counts set here or by a
 * later fill.
 */
#include "GameFont.h"

#include <algorithm>

namespace qs {

void InitGameFont(GameFont& font, GrayBitmap& preview, GrayPalette& palette)
{
    palette.version = 0x300;
    palette.count = 256;
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        palette.entries[static_cast<std::size_t>(i)] = {v, v, v, 0};
    }

    preview = GrayBitmap(256, 256, 0);

    font.pageCount = GameFont::kPages;
    // The list only grows: pages past the fourth stay allocated with their old contents, and
    // pageCount keeps them out of use.
    if (font.pages.size() < GameFont::kPages)
        font.pages.resize(GameFont::kPages);
    for (int p = 0; p < GameFont::kPages; ++p) {
        FontPage& page = font.pages[static_cast<std::size_t>(p)];
        page.bitmap = GrayBitmap(256, 256, 255);
        page.textureRef = 4 + p;
        page.count = GameFont::kGlyphsPerPage;
        page.glyphs.fill(GlyphRect{});
        for (int i = 0; i < GameFont::kGlyphsPerPage; ++i)
            page.glyphs[static_cast<std::size_t>(i)] = {0, 0, 32, 32};
    }
}

std::vector<CharCode> CodesOfPage(const GameFont& font, int page)
{
    std::vector<CharCode> codes;
    if (page < 0 || page >= font.pageCount)
        return codes;
    const std::int64_t perPage = font.CharactersPerPage();
    const std::int64_t first = std::int64_t{page} * perPage;
    // With 300 charCodes and 64 per page, page 4 starts at index 256 and stops at 299, giving 44
    // codes.
    const std::int64_t glyphCount = font.charCodes.empty() ? 256 : static_cast<std::int64_t>(font.charCodes.size());
    for (std::int64_t i = first; i < first + perPage && i < glyphCount; ++i)
        codes.push_back(font.charCodes.empty() ? static_cast<CharCode>(i) : font.charCodes[static_cast<std::size_t>(i)]);
    return codes;
}

}  // namespace qs
