// A BMFont as a slot's glyph source: a hand-written .fnt with a grey page made here puts every
// glyph's pixels exactly where its offsets say; pages of every PNG kind read as the same grey; the
// three variants of one font import identically; and broken fonts are refused naming the file and
// the line or block.

#include "bmfont/BmFont.h"
#include "glyphs/BmFontGlyphs.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"
#include "io/Png.h"
#include "io/Utf8Path.h"
#include "slots/CodePage.h"
#include "support/HandBmFont.h"
#include "support/SlotFixtures.h"
#include "support/TempDir.h"
#include "support/TestPng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace qs {
namespace {

using test::Char;
using test::kA;
using test::kB;
using test::kEuro;
using test::kFontText;
using test::PageLevel;
using test::PngColour;
using test::TempDir;
using test::WriteHandFont;
using test::WriteTestPng;

struct Rendered {
    std::unique_ptr<GlyphAtlas> atlas = std::make_unique<GlyphAtlas>();
    FontSlot slot;
    SlotOptions options;
};

// The slot drawn from `fnt` with `options`' look: offset 3, space 1, line step 16, 64 x 64 pages;
// the font's own characters, or with `asGiven` those of `options`.
Rendered Render(const std::filesystem::path& fnt, SlotOptions options = {}, bool asGiven = false)
{
    Rendered r;
    r.slot = test::MakeSlot("Hand", "", 0, 3, 1, 64, 64, 16);
    options.bmfont = Utf8OfPath(fnt);
    if (!asGiven)
        options.characters = BmFontCharacters(LoadBmFont(fnt));
    r.options = options;
    FaceLibrary faces;
    RenderGlyphPages(r.atlas->font, r.slot, *faces.FontForSlot(r.slot, 96, options), options);
    return r;
}

// Every pixel of the glyph's cell on its page: the glyph's own pixels `shift` columns right of
// where xoffset/yoffset put them (with `level` applied), 0 everywhere else; the cell is `width` wide.
void ExpectCell(const Rendered& r, const Char& c, int width, int shift, std::uint8_t (*level)(std::uint8_t))
{
    const FontPage& page = r.atlas->font.pages[c.byte / 64];
    const GlyphRect rect = page.glyphs[c.byte % 64];
    ASSERT_EQ(rect.width, width) << "code " << int(c.byte);
    ASSERT_EQ(rect.height, 16);
    for (int row = 0; row < rect.height; ++row)
        for (int col = 0; col < rect.width; ++col) {
            // Where the glyph's pixel (gx, gy) would be: the line top is the cell top plus the offset.
            const int gx = col - c.xoffset - shift;
            const int gy = row - r.slot.Offset() - c.yoffset;
            const bool inGlyph = gx >= 0 && gx < c.width && gy >= 0 && gy < c.height;
            const std::uint8_t want = inGlyph ? level(PageLevel(c.x + gx, c.y + gy)) : 0;
            EXPECT_EQ(page.bitmap.Pixel(rect.x + col, rect.y + row), want)
                << "code " << int(c.byte) << " cell column " << col << " row " << row;
        }
}

std::uint8_t AsItIs(std::uint8_t v) { return v; }
std::uint8_t CrispAtHalf(std::uint8_t v) { return v >= 128 ? 255 : 0; }

TEST(BmFontImport, EachGlyphsPixelsLieWhereItsOffsetsSay)
{
    TempDir dir;
    // The font's own characters: exactly its four ids, not the whole of Windows-1252.
    EXPECT_EQ(Render(WriteHandFont(dir)).options.characters.Text(), "0020,0041-0042,20AC");
    // Drawn as a Windows-1252 slot, byte 0x80 draws U+20AC.
    const Rendered r = Render(WriteHandFont(dir), {}, true);
    ExpectCell(r, kA, kA.xadvance, 0, AsItIs);
    ExpectCell(r, kEuro, kEuro.xadvance, 0, AsItIs);
    // B's column left of the pen is cut (overhangs cut): the cell holds its second column only.
    ExpectCell(r, kB, kB.xadvance, 0, AsItIs);
    EXPECT_EQ(r.atlas->font.pages[0].glyphs[32].width, 3);  // the space: its xadvance, no pixels
    EXPECT_EQ(r.atlas->font.pages[1].glyphs['C' - 64].width, 0);  // a code the font lacks
}

TEST(BmFontImport, KeptOverhangsCrispEdgesAndOutlinesApplyAsToAFace)
{
    TempDir dir;
    const std::filesystem::path fnt = WriteHandFont(dir);
    SlotOptions kept;
    kept.overhangs = Overhangs::Kept;
    // B's ink reaches one column left of the pen: the box widens by it and the glyph moves right.
    ExpectCell(Render(fnt, kept), kB, kB.xadvance + 1, 1, AsItIs);

    SlotOptions crisp;
    crisp.edges = GlyphEdges::Crisp;
    ExpectCell(Render(fnt, crisp), kA, kA.xadvance, 0, CrispAtHalf);

    SlotOptions outlined;
    outlined.outline = 1;
    const Rendered r = Render(fnt, outlined);
    const FontPage& page = r.atlas->font.pages[1];
    const GlyphRect a = page.glyphs[kA.byte % 64];
    EXPECT_EQ(a.width, kA.xadvance + 2);
    // The glyph one column right and one row lower, its first pixel's upper-left neighbour the ring.
    const int x0 = a.x + kA.xoffset + 1;
    const int y0 = a.y + r.slot.Offset() + kA.yoffset + 1;
    EXPECT_EQ(page.bitmap.Pixel(x0, y0), PageLevel(kA.x, kA.y));
    EXPECT_EQ(page.bitmap.Pixel(x0 - 1, y0 - 1), kDecorationLevel);
}

// Glyphs of these codes, without pixels.
BmFontGlyphs GlyphsOf(const std::vector<CharCode>& codes)
{
    BmFontGlyphs glyphs;
    for (const CharCode code : codes)
        glyphs.glyphs.emplace_back().code = code;
    return glyphs;
}

TEST(BmFontImport, CharactersAreWindows1252OrExactlyTheFontsIds)
{
    // Windows-1252 only for a font that holds every character it defines (from the space on); the
    // codes it leaves undefined (U+0081 ...) may be there too, and control codes.
    std::vector<CharCode> cp1252;
    for (int b = 0x20; b < 256; ++b)
        if (b != 0x7F && Cp1252ToUnicode(static_cast<std::uint8_t>(b)) != 0xFFFF)
            cp1252.push_back(Cp1252ToUnicode(static_cast<std::uint8_t>(b)));
    std::sort(cp1252.begin(), cp1252.end());
    EXPECT_TRUE(BmFontCharacters(GlyphsOf(cp1252)).IsCp1252());
    std::vector<CharCode> whole = cp1252;
    for (const CharCode c : {0x0, 0x9, 0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D})
        whole.push_back(c);
    std::sort(whole.begin(), whole.end());
    EXPECT_TRUE(BmFontCharacters(GlyphsOf(whole)).IsCp1252());
    // A few of its characters: exactly those, as a Unicode set.
    const CharacterSet few = BmFontCharacters(GlyphsOf({0x41, 0xFF, 0x20AC}));
    ASSERT_FALSE(few.IsCp1252());
    EXPECT_EQ(few.Ranges(), (std::vector<CodeRange>{{0x41, 0x41}, {0xFF, 0xFF}, {0x20AC, 0x20AC}}));

    const CharacterSet set = BmFontCharacters(GlyphsOf({0x41, 0x42, 0x416, 0x417, 0x2603}));
    ASSERT_FALSE(set.IsCp1252());
    EXPECT_EQ(set.Ranges(), (std::vector<CodeRange>{{0x41, 0x42}, {0x416, 0x417}, {0x2603, 0x2603}}));

    // U+0081 is a byte Windows-1252 leaves undefined, not one of its characters.
    EXPECT_FALSE(BmFontCharacters(GlyphsOf({0x41, 0x81})).IsCp1252());
}

// Page pixels of every kind a tool writes, read as the grey the glyphs are drawn with.
TEST(BmFontImport, PagesOfEveryKindReadAsGrey)
{
    // One 2 x 1 page: pixel 0 and pixel 1, one glyph over both.
    struct Case {
        const char* what;
        PngColour colour;
        std::vector<std::uint8_t> pixels, palette, alphas;
        int alphaChnl;
        bool packed;
        int chnl;
        std::vector<std::uint8_t> grey;
    };
    const std::vector<Case> cases = {
        {"grey as it is", PngColour::Gray, {0, 200}, {}, {}, 0, false, 15, {0, 200}},
        {"grey and alpha by alpha", PngColour::GrayAlpha, {255, 0, 255, 90}, {}, {}, 0, false, 15, {0, 90}},
        {"grey and alpha by grey", PngColour::GrayAlpha, {30, 0, 255, 90}, {}, {}, 4, false, 15, {30, 255}},
        {"RGBA by alpha", PngColour::Rgba, {255, 255, 255, 0, 255, 255, 255, 77}, {}, {}, 0, false, 15, {0, 77}},
        {"RGBA by luminance", PngColour::Rgba, {255, 0, 0, 255, 0, 0, 255, 255}, {}, {}, 4, false, 15, {76, 29}},
        {"RGB by luminance", PngColour::Rgb, {0, 255, 0, 255, 255, 255}, {}, {}, 0, false, 15, {150, 255}},
        {"palette by grey", PngColour::Palette, {1, 0}, {0, 0, 0, 60, 60, 60}, {}, 0, false, 15, {60, 0}},
        {"palette of colours by luminance", PngColour::Palette, {0, 1}, {0, 0, 255, 255, 255, 255}, {}, 4, false, 15,
         {29, 255}},
        {"packed: blue", PngColour::Rgba, {1, 2, 3, 4, 5, 6, 7, 8}, {}, {}, 0, true, 1, {3, 7}},
        {"packed: green", PngColour::Rgba, {1, 2, 3, 4, 5, 6, 7, 8}, {}, {}, 0, true, 2, {2, 6}},
        {"packed: red", PngColour::Rgba, {1, 2, 3, 4, 5, 6, 7, 8}, {}, {}, 0, true, 4, {1, 5}},
        {"packed: alpha", PngColour::Rgba, {1, 2, 3, 4, 5, 6, 7, 8}, {}, {}, 0, true, 8, {4, 8}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteTestPng(dir / "p_0.png", 2, 1, c.colour, c.pixels, c.palette, c.alphas);
        BmFont font;
        font.common.scaleW = 2;
        font.common.scaleH = 1;
        font.common.pages = 1;
        font.common.alphaChnl = c.alphaChnl;
        font.common.packed = c.packed;
        font.pages = {"p_0.png"};
        font.chars = {{65, 0, 0, 2, 1, 0, 0, 2, 0, c.chnl}};
        const BmFontGlyphs glyphs = ImportBmFont(font, dir / "p.fnt");
        ASSERT_EQ(glyphs.glyphs.size(), 1u);
        EXPECT_EQ(glyphs.glyphs[0].pixels, c.grey);
    }
}

bool SameGlyphs(const BmFontGlyphs& a, const BmFontGlyphs& b)
{
    if (a.base != b.base || a.lineHeight != b.lineHeight || a.kernings != b.kernings || a.glyphs.size() != b.glyphs.size())
        return false;
    for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
        const BmFontGlyph& g = a.glyphs[i];
        const BmFontGlyph& h = b.glyphs[i];
        if (g.code != h.code || g.xoffset != h.xoffset || g.yoffset != h.yoffset || g.xadvance != h.xadvance ||
            g.width != h.width || g.height != h.height || g.pixels != h.pixels)
            return false;
    }
    return true;
}

TEST(BmFontImport, TheThreeVariantsOfOneFontImportIdentically)
{
    TempDir dir;
    const std::filesystem::path text = WriteHandFont(dir);
    const BmFont font = ReadBmFont(text);
    const BmFontGlyphs fromText = LoadBmFont(text);
    ASSERT_EQ(fromText.glyphs.size(), 4u);
    EXPECT_EQ(fromText.kernings, 1u);
    for (const BmFontFormat format : {BmFontFormat::Xml, BmFontFormat::Binary}) {
        const std::filesystem::path other = dir / (format == BmFontFormat::Xml ? "hand-xml.fnt" : "hand-binary.fnt");
        WriteBmFont(font, format, other);
        EXPECT_TRUE(SameGlyphs(LoadBmFont(other), fromText)) << Utf8OfPath(other);
    }
}

// What is refused, and the start of its message after the file's name (its line, or its block).
TEST(BmFontImport, BrokenFontsAreRefusedNamingTheFileAndTheLineOrBlock)
{
    struct Case {
        const char* what;
        std::string from, to;  // kFontText with `from` replaced by `to`
        std::string says;      // what follows "FILE"
        bool binary = false;   // the font rewritten as a binary .fnt first
    };
    const std::vector<Case> cases = {
        {"missing page file", "file=\"hand_0.png\"", "file=\"gone_0.png\"", ":3: page 0 \"gone_0.png\": Cannot read"},
        {"page of another size", "scaleW=32", "scaleW=64",
         ":3: page 0 \"hand_0.png\" is 32 x 16 pixels, but common says every page is scaleW x scaleH = 64 x 16"},
        {"glyph outside its page", "id=66   x=4 y=0", "id=66   x=31 y=0",
         ":7: char id=66: its rectangle (x 31, y 0, 2 x 5) lies outside page 0 (32 x 16)"},
        {"glyph above its page", "id=65   x=0 y=0", "id=65   x=0 y=-1",
         ":6: char id=65: its rectangle (x 0, y -1, 3 x 4) lies outside page 0 (32 x 16)"},
        {"glyph outside its page, binary", "id=66   x=4 y=0", "id=66   x=31 y=0",
         ": block 4 (chars): char id=66: its rectangle", true},
        {"id above U+FFFF", "char id=8364", "char id=65536", ":8:"},
        {"a surrogate id", "char id=8364", "char id=55296",
         ":8: char id=55296: U+D800 is a surrogate (U+D800..U+DFFF), half of a UTF-16 pair, not a character; a font "
         "list holds no such character"},
        {"a noncharacter id", "char id=8364", "char id=65534",
         ":8: char id=65534: U+FFFE is a noncharacter (U+FFFE, U+FFFF); a font list holds no such character"},
        {"a surrogate id, binary", "char id=8364", "char id=57343", ": block 4 (chars): char id=57343: U+DFFF is a "
         "surrogate", true},
        {"a negative advance", "xoffset=1  yoffset=2 xadvance=5", "xoffset=1  yoffset=2 xadvance=-99999",
         ":6: char id=65: xadvance=-99999 is outside 0..4096, which no glyph's advance can be"},
        {"an absurd advance", "xoffset=1  yoffset=2 xadvance=5", "xoffset=1  yoffset=2 xadvance=100000",
         ":6: char id=65: xadvance=100000 is outside 0..4096"},
        {"an absurd offset", "xoffset=-1 yoffset=3", "xoffset=-1 yoffset=300000",
         ":7: char id=66: yoffset=300000 is outside -4096..4096, which no glyph's offset can be"},
        {"an absurd line height", "lineHeight=10", "lineHeight=99999",
         ":2: common lineHeight=99999 is outside 0..4096, which no line of glyphs can be"},
        {"an absurd line height, binary", "lineHeight=10", "lineHeight=9999", ": block 2 (common): common lineHeight=9999", true},
        {"an id given twice", "char id=8364", "char id=65", ":8:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string text = kFontText;
        text.replace(text.find(c.from), c.from.size(), c.to);
        std::filesystem::path fnt = WriteHandFont(dir, text);
        if (c.binary) {
            const BmFont font = ReadBmFont(fnt);
            fnt = dir / "hand-binary.fnt";
            WriteBmFont(font, BmFontFormat::Binary, fnt);
        }
        try {
            LoadBmFont(fnt);
            ADD_FAILURE() << "not refused";
        } catch (const BmFontError& e) {
            const std::string said = e.what();
            const std::string file = Utf8OfPath(fnt);
            EXPECT_EQ(said.substr(0, file.size() + c.says.size()), file + c.says) << said;
        }
        // Nothing is drawn from it either: the slot's rasteriser is refused the same way.
        SlotOptions options;
        options.bmfont = Utf8OfPath(fnt);
        FaceLibrary faces;
        EXPECT_THROW(faces.FontForSlot(FontSlot{}, 96, options), BmFontError);
    }
}

}  // namespace
}  // namespace qs
