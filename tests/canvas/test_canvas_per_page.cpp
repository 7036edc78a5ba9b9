// Fonts of any number of characters per page P, not only powers of two: code c is rectangle c mod P
// of page c div P, the last page holds what is left. Written, read back and drawn by the canvas
// texel for texel as the pages hold them.

#include "canvas/CanvasFont.h"
#include "canvas/CanvasText.h"
#include "canvas/RgbImage.h"
#include "bmfont/BmFontExport.h"
#include "slots/CodePage.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GlyphRenderer.h"
#include "package/Assembly.h"
#include "package/PackageReader.h"
#include "slots/SlotRules.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qs {
namespace {

struct PerPageCase {
    const char* what;
    friend void PrintTo(const PerPageCase& c, std::ostream* os) { *os << c.what; }
    int perPage;
    int size, width, height, line;
    int pages, lastPage;  // pages of the font, characters on its last page
};

const PerPageCase kCases[] = {
    {"Twelve", 12, 40, 512, 256, 60, 22, 4},      // 21 pages of 12, the 22nd holds codes 252..255
    {"TwoHundred", 200, 24, 512, 512, 38, 2, 56},  // codes 0..199, then 200..255
};

std::string Utf8Of(int code)
{
    if (code < 0x80)
        return std::string(1, static_cast<char>(code));
    return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
}

class AnyCharactersPerPage : public ::testing::TestWithParam<PerPageCase> {};

TEST_P(AnyCharactersPerPage, IsWrittenReadBackAndDrawnAsThePagesHoldIt)
{
    const PerPageCase& c = GetParam();
    FontSlot stored;
    stored.SetName("P" + std::to_string(c.perPage));
    stored.SetFaceName("DejaVu Sans");
    stored.SetPointSize(c.size);
    stored.SetSpacing(1);
    stored.SetPageWidth(c.width);
    stored.SetPageHeight(c.height);
    stored.SetLineStep(c.line);
    SlotTable table;
    table.Slot(1) = stored;
    table.Options(1).perPage = c.perPage;

    FaceLibrary faces;
    auto atlas = std::make_unique<GlyphAtlas>();
    const auto select = [&](int k) -> TextureBits {
        if (k != 1)
            return {};
        const SlotOptions& options = table.Options(k);
        const FontSlot s = SlotAsDrawn(table.Slot(k), "DejaVu Sans", kInitialPageSize, kInitialPageSize,
                                       FontListFormat::Qfl);
        RenderGlyphPages(atlas->font, s, *faces.FontForSlot(s, 96, options), options);
        return {SizeIndex(c.width) + 5, SizeIndex(c.height) + 5};
    };
    test::TempDir dir;
    const auto target = dir / "p.utx";
    const SaveStatus st =
        SavePackage(target, table, 0, atlas->font, select, [] { return 45000.5; }, [] { return 7u; });
    ASSERT_TRUE(st.ok) << st.message;
    const PackageReadResult r = ReadPackageFile(target);
    ASSERT_TRUE(r.Ok()) << r.fault->Describe();
    ASSERT_EQ(r.package.fonts.size(), 1u);
    const FontObject& font = r.package.fonts[0];
    const GameFont& drawn = atlas->font;

    EXPECT_EQ(font.charactersPerPage, c.perPage);
    ASSERT_EQ(font.pages.size(), static_cast<std::size_t>(c.pages));
    ASSERT_EQ(drawn.pageCount, c.pages);
    for (int p = 0; p < c.pages; ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        const FontPageInfo& page = font.pages[static_cast<std::size_t>(p)];
        const int count = p + 1 < c.pages ? c.perPage : c.lastPage;
        ASSERT_EQ(page.chars.size(), static_cast<std::size_t>(count));
        const FontPage& own = drawn.pages[static_cast<std::size_t>(p)];
        EXPECT_EQ(page.chars, std::vector<GlyphRect>(own.glyphs.begin(), own.glyphs.begin() + count));
        const TextureObject* t = r.package.TextureAt(page.textureRef);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->mips.size(), 1u);
        EXPECT_EQ(t->mips[0].pixels, own.bitmap.Pixels());
    }

    // The canvas finds code c as rectangle c mod P of page c div P and draws its texels: in the
    // normal style in white over black, texel t shows grey t.
    const CanvasFont view = CanvasFontOf(r.package, font);
    int compared = 0;
    for (int code = 32; code < 256; ++code) {
        const FontPageInfo& page = font.pages[static_cast<std::size_t>(code / c.perPage)];
        const GlyphRect& rect = page.chars[static_cast<std::size_t>(code % c.perPage)];
        const CanvasGlyph glyph = view.GlyphOf(static_cast<std::uint16_t>(code));
        ASSERT_NE(glyph.rect, nullptr) << code;
        EXPECT_EQ(*glyph.rect, rect) << code;
        if (rect.width <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > c.width ||
            rect.y + rect.height > c.height)
            continue;
        CanvasTextOptions o;
        o.drawColor = {255, 255, 255};
        RgbImage image(rect.width, rect.height, {0, 0, 0});
        DrawCanvasText(image.Ref(), view, Utf8Of(code), o);
        const TextureMip& mip = r.package.TextureAt(page.textureRef)->mips[0];
        int wrong = 0;
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x) {
                const std::uint8_t t =
                    mip.pixels[static_cast<std::size_t>(rect.y + y) * mip.uSize + static_cast<std::size_t>(rect.x + x)];
                wrong += image.Pixel(x, y) == RgbColor{t, t, t} ? 0 : 1;
            }
        EXPECT_EQ(wrong, 0) << "code " << code;
        ++compared;
    }
    EXPECT_GT(compared, 200);

    // A BMFont export finds each code on the same page at the same rectangle.
    const BmFontExport exported = ExportBmFont(view, "DejaVu Sans", "p");
    EXPECT_EQ(exported.font.pages.size(), static_cast<std::size_t>(c.pages));
    int found = 0;
    for (const BmFontChar& ch : exported.font.chars) {
        // The character a Windows-1252 code stands for (an undefined code keeps its number).
        int code = -1;
        for (int b = 0; b < 256 && code < 0; ++b) {
            const char32_t unicode = Cp1252ToUnicode(static_cast<unsigned char>(b));
            if ((unicode != 0xFFFF ? static_cast<std::uint32_t>(unicode) : static_cast<std::uint32_t>(b)) == ch.id)
                code = b;
        }
        ASSERT_GE(code, 0) << ch.id;
        EXPECT_EQ(ch.page, code / c.perPage) << code;
        const GlyphRect& rect =
            font.pages[static_cast<std::size_t>(code / c.perPage)].chars[static_cast<std::size_t>(code % c.perPage)];
        EXPECT_EQ(ch.x, std::max(rect.x, 0)) << code;
        EXPECT_EQ(ch.width, std::min(rect.x + rect.width, c.width) - std::max(rect.x, 0)) << code;
        ++found;
    }
    EXPECT_GT(found, 200);
}

INSTANTIATE_TEST_SUITE_P(Fonts, AnyCharactersPerPage, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace qs
