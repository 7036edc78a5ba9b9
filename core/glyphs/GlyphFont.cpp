/*
 * Puts a fixed-size four-page font, its preview and its grey palette into their blank starting
 * state, overwriting whatever they held.
 */
#include "GlyphFont.h"

namespace qs {

void InitGlyphFont(TUTFont& font, GrayBitmap& preview, TGrayPalette& palette)
{
    palette.Version = 0x300;
    palette.Count = 256;
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        palette.Entries[static_cast<std::size_t>(i)] = {v, v, v, 0};
    }

    preview = GrayBitmap(256, 256, 0);

    font.PageCount = TUTFont::kPages;
    for (int p = 0; p < TUTFont::kPages; ++p) {
        TFontPage& page = font.Pages[static_cast<std::size_t>(p)];
        page.Bitmap = GrayBitmap(256, 256, 255);
        // Pages 0 to 3 get references 4 to 7.
        page.TextureRef = 4 + p;
        page.Count = TUTFont::kGlyphsPerPage;
        // Clears all 256 rectangles first, since the loop below sets just the first 64.
        page.Chars.fill(TFontChar{});
        for (int i = 0; i < TUTFont::kGlyphsPerPage; ++i)
            page.Chars[static_cast<std::size_t>(i)] = {0, 0, 32, 32};
    }
}

}  // namespace qs
