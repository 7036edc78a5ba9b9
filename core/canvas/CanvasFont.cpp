/*
 * Builds a non-owning view of a font, from a font being built or from a package, and resolves
 * character codes through it. Both CanvasFontOf overloads fill the same page records and, for a
 * remapped font, a sorted remap. GlyphOf then turns a code into a glyph index and the index into a
 * page and rectangle. Text reaches that lookup as UTF-8, which CanvasCharAt cuts into 16-bit
 * codes. The views hold raw pointers into their source, so they must be rebuilt when it changes.
 */
#include "CanvasFont.h"

#include "glyphs/CodePage.h"

#include <algorithm>

namespace qs {

namespace {

bool SameName(std::string_view a, std::string_view b)
{
    // Only A to Z are folded, so bytes from 0x80 up must match exactly, whatever the locale.
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

bool IsGreyRamp(const std::vector<std::array<std::uint8_t, 4>>& colors)
{
    // A shorter palette cannot count as the ramp, because indexes past its end show black.
    if (colors.size() < 256)
        return false;
    for (std::size_t i = 0; i < 256; ++i)
        if (colors[i][0] != i || colors[i][1] != i || colors[i][2] != i)
            return false;
    return true;
}

const PaletteObject* PaletteAt(const Package& package, std::int32_t ref)
{
    for (const PaletteObject& p : package.palettes)
        if (p.exportIndex == ref)
            return &p;
    return nullptr;
}

// Sorts the pairs by code, keeping the first pair of each code.
void SortRemap(std::vector<std::pair<std::uint16_t, std::uint16_t>>& remap)
{
    // Stability matters: pairs with equal codes keep their source order, so unique leaves the
    // first. From (65, 3), (65, 7) only (65, 3) remains.
    std::stable_sort(remap.begin(), remap.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    remap.erase(std::unique(remap.begin(), remap.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                remap.end());
}

}  // namespace

CanvasFont CanvasFontOf(const GameFont& font)
{
    CanvasFont view;
    // Clamped at both ends, so a negative or too large pageCount never indexes past font.pages.
    const int pages = std::clamp<int>(font.pageCount, 0, static_cast<int>(font.pages.size()));
    view.pages.reserve(static_cast<std::size_t>(pages));
    for (int p = 0; p < pages; ++p) {
        const FontPage& page = font.pages[static_cast<std::size_t>(p)];
        const GrayBitmap& bm = page.bitmap;
        CanvasPage c;
        if (bm.HasPixels()) {
            c.pixels = bm.Row(0);
            c.width = bm.Width();
            c.height = bm.Height();
            c.stride = bm.Width();
        }
        c.glyphs = page.glyphs.data();
        c.count = std::clamp<int>(page.count, 0, static_cast<int>(page.glyphs.size()));
        view.pages.push_back(c);
    }
    view.charactersPerPage = font.CharactersPerPage();
    if (!font.charCodes.empty()) {
        view.isRemapped = true;
        view.remap.reserve(font.charCodes.size());
        // Glyph indexes are stored in 16 bits, so the loop stops after index 0xFFFF rather than
        // wrapping to 0. If a code occurs twice, its lowest index wins.
        for (std::size_t i = 0; i < font.charCodes.size() && i <= 0xFFFF; ++i)
            view.remap.emplace_back(static_cast<std::uint16_t>(font.charCodes[i]), static_cast<std::uint16_t>(i));
        SortRemap(view.remap);
    }
    return view;
}

CanvasFont CanvasFontOf(const Package& package, const FontObject& font)
{
    CanvasFont view;
    view.pages.reserve(font.pages.size());
    for (const FontPageInfo& page : font.pages) {
        CanvasPage c;
        c.glyphs = page.chars.data();
        c.count = static_cast<int>(page.chars.size());
        if (const TextureObject* t = package.TextureAt(page.textureRef); t != nullptr && !t->mips.empty()) {
            const TextureMip& m = t->mips[0];
            // The sides are checked as positive before the casts to size_t, and a mip holding
            // fewer bytes than its size claims leaves the page without pixels. Its rectangles stay
            // available.
            if (m.uSize > 0 && m.vSize > 0 &&
                m.pixels.size() >= static_cast<std::size_t>(m.uSize) * static_cast<std::size_t>(m.vSize)) {
                c.pixels = m.pixels.data();
                c.width = m.uSize;
                c.height = m.vSize;
                c.stride = m.uSize;
            }
            // A grey ramp is left as null, so callers have one form to test for. A reference that
            // matches no exported palette ends up the same way.
            if (const PaletteObject* pal = PaletteAt(package, t->paletteRef); pal != nullptr && !IsGreyRamp(pal->colors)) {
                c.palette = pal->colors.data();
                c.paletteSize = static_cast<int>(pal->colors.size());
            }
        }
        view.pages.push_back(c);
    }
    view.charactersPerPage = font.charactersPerPage;
    view.isRemapped = font.isRemapped;
    if (font.isRemapped) {
        view.remap = font.charRemap;
        // GlyphIndex does a binary search, so the package's pairs must be put in code order first.
        SortRemap(view.remap);
    }
    return view;
}

std::uint32_t CanvasFont::GlyphIndex(std::uint16_t code) const
{
    if (!isRemapped)
        return code;
    const auto it = std::lower_bound(remap.begin(), remap.end(), code,
                                     [](const auto& pair, std::uint16_t c) { return pair.first < c; });
    // lower_bound gives the first pair not below the code, so equality must still be tested.
    return it != remap.end() && it->first == code ? it->second : 32;
}

CanvasGlyph CanvasFont::GlyphOf(std::uint16_t code) const
{
    const std::uint32_t index = GlyphIndex(code);
    // Must come before the division below, since a package's value is copied into the view
    // unchecked.
    if (charactersPerPage <= 0)
        return {};
    const auto per = static_cast<std::uint32_t>(charactersPerPage);
    // With 64 characters per page, index 200 is page 3, character 8.
    const std::size_t p = index / per;
    const auto i = static_cast<int>(index % per);
    if (p >= pages.size() || i >= pages[p].count || pages[p].glyphs == nullptr)
        return {};
    // The page pointer refers to this object's own vector, so the result is valid only while this
    // CanvasFont lives and its pages are unchanged.
    return {&pages[p], &pages[p].glyphs[i]};
}

CanvasChar CanvasCharAt(std::string_view text, std::size_t k)
{
    const auto b = static_cast<unsigned char>(text[k]);
    if (b < 0x80)
        return {b, 1};
    const Utf8Char c = Utf8CharAt(text, k);
    return {static_cast<std::uint16_t>(c.code & 0xFFFFu), c.length};
}

std::string CanvasTextFor(std::string_view utf8, CanvasTextSource source)
{
    if (source == CanvasTextSource::Unicode)
        return std::string(utf8);
    // "€" becomes byte 0x80, is written as U+0080 in two bytes, and CanvasCharAt later reads it
    // back as code 0x80.
    std::string text;
    text.reserve(utf8.size());
    for (const char byte : Utf8ToCp1252(utf8))
        AppendUtf8(text, static_cast<unsigned char>(byte));
    return text;
}

const FontObject* FindPackageFont(const Package& package, std::string_view name)
{
    // Converted once up front, because the package's names are compared as Windows-1252 bytes.
    const std::string wanted = Utf8ToCp1252(name);
    for (const FontObject& f : package.fonts)
        if (SameName(package.ObjectName(f.exportIndex), wanted) || SameName(package.ObjectPath(f.exportIndex), wanted))
            return &f;
    return nullptr;
}

std::vector<std::string> PackageFontNames(const Package& package)
{
    std::vector<std::string> names;
    names.reserve(package.fonts.size());
    for (const FontObject& f : package.fonts)
        names.push_back(Cp1252ToUtf8(package.ObjectPath(f.exportIndex)));
    return names;
}

}  // namespace qs
