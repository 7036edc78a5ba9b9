/*
 * Draws and measures single-byte character codes straight through FreeType, with no glyph kept
 * between calls. Each Advance, Draw or InkBox maps the code to a glyph and loads it into the
 * face's one slot, which the next load overwrites, so results are read from the slot right away. A
 * face that failed to open leaves the object usable: Ok() is false, measures are 0 or empty, and
 * drawing does nothing.
 */
#include "support/UncachedFreeType.h"

#include "glyphs/CodePage.h"
#include "support/InkBounds.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qs::test {

struct UncachedFreeType::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    int ascent = 0;

    // Loads code's glyph into the face's slot; with `render`, renders it too.
    bool Load(std::uint8_t code, bool render)
    {
        // 0xFFFF marks a code without a character; it falls back to glyph 0, the font's
        // missing-glyph shape.
        const char32_t ch = Cp1252ToUnicode(code);
        const FT_UInt index = ch == 0xFFFF ? 0 : FT_Get_Char_Index(face, ch);
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
            return false;
        // A glyph that loads as a bitmap already has its pixels, so only outlines need rendering.
        return !render || face->glyph->format == FT_GLYPH_FORMAT_BITMAP ||
               FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
    }
};

UncachedFreeType::UncachedFreeType(const std::string& file, int index, int em) : impl_(std::make_unique<Impl>())
{
    if (FT_Init_FreeType(&impl_->lib) != 0 || FT_New_Face(impl_->lib, file.c_str(), index, &impl_->face) != 0) {
        // A null face is what Ok() tests. The library pointer is left for the destructor to
        // release.
        impl_->face = nullptr;
        return;
    }
    FT_Select_Charmap(impl_->face, FT_ENCODING_UNICODE);
    // A width of 0 means the same as the height.
    FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(em));
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(impl_->face, FT_SFNT_OS2));
    const double asc = os2 != nullptr ? os2->usWinAscent : impl_->face->ascender;
    // Scales font units to pixels: an ascent of 1900 at 2048 units per em and an em of 16 is
    // 14.84, rounded to 15.
    impl_->ascent = static_cast<int>(std::lround(asc * em / impl_->face->units_per_EM));
}

UncachedFreeType::~UncachedFreeType()
{
    // The face goes first, because closing the library frees its faces as well.
    if (impl_->face != nullptr)
        FT_Done_Face(impl_->face);
    if (impl_->lib != nullptr)
        FT_Done_FreeType(impl_->lib);
}

bool UncachedFreeType::Ok() const
{
    return impl_->face != nullptr;
}

int UncachedFreeType::Ascent() const
{
    return impl_->ascent;
}

int UncachedFreeType::Advance(std::uint8_t code)
{
    if (!Ok() || !impl_->Load(code, false))
        return 0;
    // The advance is in 64ths of a pixel; adding 32 rounds to the nearest: 608 (9.5 pixels) gives
    // 640 >> 6 = 10.
    return static_cast<int>((impl_->face->glyph->advance.x + 32) >> 6);
}

void UncachedFreeType::Draw(std::uint8_t code, BitmapRef target, int x, int y, Rect clip)
{
    if (!Ok() || !impl_->Load(code, true))
        return;
    const FT_GlyphSlot g = impl_->face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    const int left = x + g->bitmap_left;
    // y is the top of the cell and the baseline lies `ascent` below it. With y 0, ascent 15 and
    // bitmap_top 12 the glyph starts at row 3.
    const int top = y + impl_->ascent - g->bitmap_top;
    for (int r = 0; r < static_cast<int>(bm.rows); ++r) {
        const int py = top + r;
        if (py < std::max(clip.top, 0) || py >= std::min(clip.bottom, target.height))
            continue;
        for (int c = 0; c < static_cast<int>(bm.width); ++c) {
            const int px = left + c;
            if (px < std::max(clip.left, 0) || px >= std::min(clip.right, target.width))
                continue;
            // Rows are pitch bytes apart, which can be more than the width.
            const unsigned cov = bm.buffer[r * bm.pitch + c];
            if (cov == 0)
                continue;
            std::uint8_t& d = target.Row(py)[px];
            // Where glyphs overlap the stronger coverage stays, so a faint edge never wipes out
            // ink already drawn.
            d = std::max<std::uint8_t>(d, static_cast<std::uint8_t>(cov));
        }
    }
}

Rect UncachedFreeType::InkBox(std::uint8_t code)
{
    if (!Ok() || !impl_->Load(code, true))
        return {};
    const FT_GlyphSlot g = impl_->face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    // The bitmap's pixel (0, 0) lies bitmap_left right of the pen and bitmap_top above the baseline.
    return InkBounds(bm.buffer, static_cast<int>(bm.width), static_cast<int>(bm.rows), bm.pitch, -g->bitmap_left,
                     g->bitmap_top - impl_->ascent);
}

bool UncachedFreeType::HasGlyph(std::uint8_t code)
{
    const char32_t ch = Cp1252ToUnicode(code);
    // Index 0 is the missing glyph, so it counts as having none.
    return Ok() && ch != 0xFFFF && FT_Get_Char_Index(impl_->face, ch) != 0;
}

}  // namespace qs::test
