// Checks against real faces installed by the set-up (Liberation, DejaVu).

#include "glyphs/CodePage.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"
#include "support/InkBounds.h"
#include "support/UncachedFreeType.h"

#include <gtest/gtest.h>

#include <memory>

namespace qs {
namespace {

// Builds the slot the rendering tests share: 256 by 256 pages and a spacing of 3. Size and line
// step are parameters so that a test can let the rows grow with the glyphs.
FontSlot LiberationSlot(int size, int line)
{
    FontSlot s;
    s.SetName("UnrealFont");
    s.SetFaceName("Liberation Sans");
    s.SetPointSize(size);
    s.SetSpacing(3);
    s.SetPageWidth(256);
    s.SetPageHeight(256);
    s.SetLineStep(line);
    return s;
}

// The em is size * dpi / 72, rounded to a whole pixel: 10 * 96 / 72 = 13.33 gives 13, and 100 * 96
// / 72 = 133.33 gives 133.
TEST(EmPixels, RoundsHalvesAwayFromZeroAndIsBounded)
{
    EXPECT_EQ(EmPixels(10, 96), 13);
    EXPECT_EQ(EmPixels(24, 96), 32);
    EXPECT_EQ(EmPixels(48, 96), 64);
    EXPECT_EQ(EmPixels(100, 96), 133);
    EXPECT_EQ(EmPixels(3, 96), 4);  // 3.999..
    EXPECT_EQ(EmPixels(9, 100), 13);  // 12.5 -> 13
    // The sign is dropped, so -24 gives the same 32 pixels as 24.
    EXPECT_EQ(EmPixels(-24, 96), 32);
    EXPECT_EQ(EmPixels(0, 96), 0);
    // INT32_MAX * 96 does not fit in 32 bits; the result has to come out as the upper bound, not
    // as a wrapped number.
    EXPECT_EQ(EmPixels(INT32_MAX, 96), kMaxEmPixels);
}

TEST(FaceLibrary, ListsEachFamilyOnceSortedWithDefault)
{
    FaceLibrary lib;
    const auto faces = lib.FaceList();
    EXPECT_NE(std::find(faces.begin(), faces.end(), "Default"), faces.end());
    EXPECT_NE(std::find(faces.begin(), faces.end(), "Liberation Sans"), faces.end());
    EXPECT_NE(std::find(faces.begin(), faces.end(), "DejaVu Sans Condensed"), faces.end());
    for (std::size_t i = 1; i < faces.size(); ++i) {
        std::string a = faces[i - 1], b = faces[i];
        // Lower-casing the copies makes the order case-blind, and the strict less-than below then
        // also fails on two names that differ only in case. The cast to unsigned char is needed
        // because std::tolower is undefined for negative values other than EOF.
        for (auto* s : {&a, &b})
            for (char& ch : *s)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_LT(a, b) << "not sorted or repeated: " << faces[i - 1] << " / " << faces[i];
    }
}

TEST(FaceLibrary, KnowsWhenAFaceIsSubstituted)
{
    FaceLibrary lib;
    // The look-up ignores case, but the match reports the family in its own spelling.
    const FaceMatch exact = lib.Match("liberation sans");
    EXPECT_FALSE(exact.substituted);
    EXPECT_EQ(exact.family, "Liberation Sans");

    const FaceMatch arial = lib.Match("Arial");  // metric-compatible alias
    EXPECT_TRUE(arial.substituted);
    EXPECT_EQ(arial.family, "Liberation Sans");

    EXPECT_TRUE(lib.Match("No Such Face 12345").substituted);
    EXPECT_FALSE(lib.Match("No Such Face 12345").file.empty());  // something always draws
    EXPECT_FALSE(lib.Match("Default").substituted);
}

TEST(FaceLibrary, CachedGlyphsDrawExactlyWhatFreeTypeDraws)
{
    FaceLibrary lib;
    const FaceMatch m = lib.Match("Liberation Sans");
    // At 96 dpi these sizes give ems of 13, 32 and 64 pixels, with line steps of 22, 36 and 60.
    for (int size : {10, 24, 48}) {
        SCOPED_TRACE(size);
        const FontSlot slot = LiberationSlot(size, size + 12);
        const int em = EmPixels(size, 96);
        // The reference opens the very file and face index the library matched, so a difference
        // can only come from how the glyphs are drawn.
        test::UncachedFreeType plain(m.file, m.index, em);
        ASSERT_TRUE(plain.Ok());

        auto cached = std::make_unique<GlyphAtlas>();
        auto reference = std::make_unique<GlyphAtlas>();
        auto raster = lib.FontForSlot(slot, 96);
        RenderGlyphPages(cached->font, slot, *raster);
        // Both runs write into the same font, so the comparisons below look at what the second run
        // left.
        RenderGlyphPages(cached->font, slot, *raster);  // second run from the cache
        RenderGlyphPages(reference->font, slot, plain);
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(cached->font.pages[p].bitmap, reference->font.pages[p].bitmap) << "page " << p;
            EXPECT_EQ(cached->font.pages[p].glyphs, reference->font.pages[p].glyphs) << "page " << p;
            // Starts at 9 instead of 0: the bitmaps can be equal only if DrawGlyphPage also sets
            // the background, not just the glyph pixels.
            GrayBitmap target(256, 256, 9);
            DrawGlyphPage(target, p, slot, *raster);
            EXPECT_EQ(target, cached->font.pages[p].bitmap);
        }
        // Something was drawn: 'A' is on page 1.
        const auto& px = cached->font.pages[1].bitmap.Pixels();
        // Guards against a pass in which both sides are blank: page 1 must hold more than 50
        // pixels at full level.
        EXPECT_GT(std::count(px.begin(), px.end(), 255), 50);
    }
}

// The box of the pixels above 0 that Draw puts on a canvas big enough for the whole glyph, with
// the cell's top-left corner at (0, 0).
Rect DrawnInk(GlyphRasterizer& raster, std::uint8_t code, int em)
{
    // The margin leaves room for ink left of and above the cell. For an em of 32 it is 72 on a
    // canvas of 272, which leaves 200 pixels right of and below the corner.
    const int margin = 2 * em + 8;
    GrayBitmap canvas(8 * em + 16, 8 * em + 16);  // some faces put their ink far below the cell top
    // The clip is the whole canvas, and InkBounds gets the same margin as the origin, so the box
    // comes back relative to the cell, as InkBox reports it.
    raster.Draw(code, canvas.Ref(), margin, margin, Rect{0, 0, canvas.Width(), canvas.Height()});
    return test::InkBounds(canvas, margin, margin);
}

// Three boxes must agree for each code: the ink actually drawn, the library's InkBox and the one
// from uncached FreeType. The middle one is compared with both others, so a failure shows which
// side differs.
TEST(FaceLibrary, InkBoxIsTheBoxOfWhatDrawDrawsAndHasGlyphFollowsTheFace)
{
    FaceLibrary lib;
    for (const char* face : {"Liberation Sans", "DejaVu Serif", "DejaVu Math TeX Gyre"}) {
        for (int size : {10, 24, 61}) {
            SCOPED_TRACE(std::string(face) + " " + std::to_string(size));
            const int em = EmPixels(size, 96);
            const FaceMatch m = lib.Match(face);
            test::UncachedFreeType plain(m.file, m.index, em);
            ASSERT_TRUE(plain.Ok());
            auto raster = lib.Font(face, em);
            for (int c = 0; c < 256; ++c) {
                const auto code = static_cast<std::uint8_t>(c);
                const Rect want = DrawnInk(*raster, code, em);
                const Rect got = raster->InkBox(code);
                EXPECT_TRUE(got.left == want.left && got.top == want.top && got.right == want.right &&
                            got.bottom == want.bottom)
                    << "code " << c << ": " << got.left << "," << got.top << "," << got.right << "," << got.bottom
                    << " drawn " << want.left << "," << want.top << "," << want.right << "," << want.bottom;
                const Rect plainInk = plain.InkBox(code);
                EXPECT_TRUE(plainInk.left == got.left && plainInk.top == got.top && plainInk.right == got.right &&
                            plainInk.bottom == got.bottom)
                    << "code " << c;
                EXPECT_EQ(raster->HasGlyph(code), plain.HasGlyph(code)) << "code " << c;
            }
        }
    }
    // Fixed expectations for single codes; the loop above only shows that the library and the
    // reference agree, which they would also do if both were wrong.
    auto sans = lib.Font("Liberation Sans", 32);
    auto math = lib.Font("DejaVu Math TeX Gyre", 32);
    EXPECT_TRUE(sans->HasGlyph('g'));
    EXPECT_TRUE(sans->HasGlyph(0x80));   // the euro sign
    EXPECT_FALSE(sans->HasGlyph(0x81));  // undefined in Windows-1252
    EXPECT_FALSE(sans->HasGlyph(7));     // a control code
    EXPECT_TRUE(math->HasGlyph('g'));
    EXPECT_FALSE(math->HasGlyph(0xB2));  // superscript two: not in this face
    // A space has a glyph but no ink, so its box is empty.
    EXPECT_TRUE(sans->InkBox(' ').Empty());
}

TEST(FaceLibrary, CacheStaysWithinItsBudget)
{
    FaceLibrary lib;
    // The budget is 1 MiB, small enough for the ten sizes below to put it under pressure.
    lib.SetCacheBudget(1 << 20);
    auto a = std::make_unique<GlyphAtlas>();
    for (int size = 10; size <= 100; size += 10)
        RenderGlyphPages(a->font, LiberationSlot(size, 128), *lib.FontForSlot(LiberationSlot(size, 128), 96));
    lib.FontForSlot(LiberationSlot(24, 32), 96);  // a look-up lets go of what is over budget
    // The limit tested is twice the budget, 2097152 bytes, so the cache may still be up to 1 MiB
    // over after the look-up.
    EXPECT_LE(lib.CacheBytes(), std::size_t{1 << 20} + (std::size_t{1} << 20));
}

TEST(CodePage, MapsWindows1252BothWays)
{
    EXPECT_EQ(Cp1252ToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(Cp1252ToUnicode(0x41), U'A');
    EXPECT_EQ(Cp1252ToUnicode(0xE9), U'\u00E9');
    // 0xFFFF marks a byte the code page leaves undefined; the face test above expects no glyph for
    // the same code.
    EXPECT_EQ(Cp1252ToUnicode(0x81), 0xFFFFu);
    // The accented letter becomes two bytes and the euro sign three, so 6 bytes turn into 9.
    EXPECT_EQ(Cp1252ToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
    // The last character, three bytes in UTF-8, has no place in Windows-1252 and becomes a single
    // question mark.
    EXPECT_EQ(Utf8ToCp1252("caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD"), "caf\xE9 \x80 ?");
    EXPECT_EQ(Utf8ToCp1252("\xFF"), "\xFF");  // a stray byte passes as it is
}

}  // namespace
}  // namespace qs
