// Fallback faces: a character the slot's face lacks comes from the first fallback that has it, at
// the slot's size, on the slot's face's baseline and in the slot's look, while the face's own glyphs
// stay exactly what they are without fallbacks. Liberation Serif has no Armenian; DejaVu Sans and
// DejaVu Serif have it, each drawn its own way.

#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"
#include "slots/CharacterSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qs {
namespace {

constexpr CharCode kAyb = 0x0531;  // Ա, ARMENIAN CAPITAL LETTER AYB

FontSlot Slot(const char* face)
{
    FontSlot s;
    s.SetName("Fallen");
    s.SetFaceName(face);
    s.SetPointSize(24);
    s.SetSpacing(3);
    s.SetPageWidth(256);
    s.SetPageHeight(256);
    s.SetLineStep(40);
    return s;
}

// Armenian between Latin-1 and characters the slot's face has again (dashes, quotes, the euro), so
// that the face's later glyphs stand elsewhere on the pages once fallbacks draw the Armenian.
SlotOptions Armenian(std::vector<std::string> fallbacks, int outline = 0, int shadow = 0,
                     GlyphEdges edges = GlyphEdges::Smooth, Overhangs overhangs = Overhangs::Cut)
{
    SlotOptions o;
    o.characters = *ParseCharacterSet("0000-00FF,0530-058F,2010-2027,20AC").set;
    o.perPage = 32;
    o.outline = outline;
    o.shadow = shadow;
    o.edges = edges;
    o.overhangs = overhangs;
    o.fallbacks = std::move(fallbacks);
    return o;
}

// One glyph drawn unclipped with its cell's top-left corner at (kInkMargin, kInkMargin + down).
constexpr int kInkMargin = 48;
GrayBitmap Drawn(GlyphRasterizer& raster, CharCode code, int down = 0)
{
    GrayBitmap canvas(200, 200);
    raster.DrawOf(code, canvas.Ref(), kInkMargin, kInkMargin + down, Rect{0, 0, canvas.Width(), canvas.Height()});
    return canvas;
}

// The pixels of `r` on page bitmap `b` (those inside it), row after row.
std::vector<std::uint8_t> Crop(const GrayBitmap& b, const GlyphRect& r)
{
    std::vector<std::uint8_t> out;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, b.Height()); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, b.Width()); ++x)
            out.push_back(b.Pixel(x, y));
    return out;
}

struct LookCase {
    const char* what;
    friend void PrintTo(const LookCase& c, std::ostream* os) { *os << c.what; }
    int outline, shadow;
    GlyphEdges edges;
    Overhangs overhangs;
};

class FallbackLooks : public ::testing::TestWithParam<LookCase> {};

// Rendered with and without fallbacks, every glyph the slot's face draws has the same rectangle size
// and the same pixels in it (its place moves: the Armenian before it is wider than the face's
// missing-glyph shapes); the Armenian comes from DejaVu Sans.
TEST_P(FallbackLooks, TheFacesOwnGlyphsArePixelIdenticalWithAndWithoutFallbacks)
{
    const LookCase& c = GetParam();
    FaceLibrary lib;
    const FontSlot slot = Slot("Liberation Serif");
    const SlotOptions alone = Armenian({}, c.outline, c.shadow, c.edges, c.overhangs);
    const SlotOptions helped = Armenian({"DejaVu Sans"}, c.outline, c.shadow, c.edges, c.overhangs);
    auto without = std::make_unique<GlyphAtlas>();
    auto with = std::make_unique<GlyphAtlas>();
    RenderGlyphPages(without->font, slot, *lib.FontForSlot(slot, 96, alone), alone);
    const auto raster = lib.FontForSlot(slot, 96, helped);
    RenderGlyphPages(with->font, slot, *raster, helped);
    ASSERT_EQ(with->font.charCodes, without->font.charCodes);

    const int perPage = helped.CharactersPerPage();
    int own = 0, fallen = 0, moved = 0;
    for (std::size_t i = 0; i < with->font.charCodes.size(); ++i) {
        const CharCode code = with->font.charCodes[i];
        const std::size_t page = i / perPage, at = i % perPage;
        const GlyphRect& a = without->font.pages[page].glyphs[at];
        const GlyphRect& b = with->font.pages[page].glyphs[at];
        if (raster->FaceIndexOf(code) != 0) {
            EXPECT_EQ(raster->FaceIndexOf(code), 1) << code;
            fallen += code >= 0x530 && code <= 0x58F;
            continue;
        }
        ++own;
        ASSERT_EQ(a.width, b.width) << code;
        moved += a.x != b.x || a.y != b.y;
        EXPECT_EQ(Crop(without->font.pages[page].bitmap, a), Crop(with->font.pages[page].bitmap, b)) << code;
    }
    EXPECT_EQ(fallen, 86);  // DejaVu Sans has 86 of the block's 96 code points
    EXPECT_GT(own, 256);
    EXPECT_GT(moved, 20);
}

// A fallback glyph is the fallback face's own glyph in the slot's look, moved down by what puts
// both faces' baselines (the bottom of their "x") on one row.
TEST_P(FallbackLooks, AFallbackGlyphStandsOnTheFacesBaselineInTheSlotsLook)
{
    const LookCase& c = GetParam();
    FaceLibrary lib;
    const FontSlot slot = Slot("Liberation Serif");
    const SlotOptions options = Armenian({"DejaVu Sans"}, c.outline, c.shadow, c.edges, c.overhangs);
    const int em = EmPixels(slot.PointSize(), 96);
    const auto raster = lib.FontForSlot(slot, 96, options);
    const SlotOptions look = Armenian({}, c.outline, c.shadow, c.edges, c.overhangs);
    const auto face = lib.Font("Liberation Serif", em, look);
    const auto fallback = lib.Font("DejaVu Sans", em, look);
    const int down = face->InkBoxOf('x').bottom - fallback->InkBoxOf('x').bottom;
    ASSERT_NE(down, 0);  // the two faces' ascents differ at this size: the test shows the move

    EXPECT_TRUE(raster->HasGlyphOf(kAyb));
    EXPECT_EQ(raster->AdvanceOf(kAyb), fallback->AdvanceOf(kAyb));
    const Rect own = fallback->InkBoxOf(kAyb), ink = raster->InkBoxOf(kAyb);
    EXPECT_EQ(std::vector<int>({ink.left, ink.top, ink.right, ink.bottom}),
              std::vector<int>({own.left, own.top + down, own.right, own.bottom + down}));
    EXPECT_EQ(Drawn(*raster, kAyb), Drawn(*fallback, kAyb, down));
}

INSTANTIATE_TEST_SUITE_P(
    Looks, FallbackLooks,
    ::testing::Values(LookCase{"plain", 0, 0, GlyphEdges::Smooth, Overhangs::Cut},
                      LookCase{"crisp, outline 1, shadow 2, overhangs kept", 1, 2, GlyphEdges::Crisp, Overhangs::Kept}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return info.index == 0 ? "Plain" : "Decorated"; });

// The first fallback that has the character draws it: the order of the list decides, and a face
// that lacks it is passed over. A character no face has is the slot's face's missing-glyph shape.
TEST(Fallbacks, TheFirstFallbackThatHasTheCharacterDrawsIt)
{
    FaceLibrary lib;
    const FontSlot slot = Slot("Liberation Serif");
    const int em = EmPixels(slot.PointSize(), 96);
    const auto sans = lib.Font("DejaVu Sans", em, Armenian({}));
    const auto serif = lib.Font("DejaVu Serif", em, Armenian({}));
    ASSERT_NE(Drawn(*sans, kAyb), Drawn(*serif, kAyb));

    struct Case {
        std::vector<std::string> fallbacks;
        int face;
        GlyphRasterizer* drawsLike;
    };
    const Case cases[] = {
        {{"DejaVu Sans", "DejaVu Serif"}, 1, sans.get()},
        {{"DejaVu Serif", "DejaVu Sans"}, 1, serif.get()},
        {{"Liberation Sans", "DejaVu Serif", "DejaVu Sans"}, 2, serif.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fallbacks.front());
        const auto raster = lib.FontForSlot(slot, 96, Armenian(c.fallbacks));
        EXPECT_EQ(raster->FaceIndexOf(kAyb), c.face);
        EXPECT_EQ(raster->AdvanceOf(kAyb), c.drawsLike->AdvanceOf(kAyb));
        const Rect ink = raster->InkBoxOf(kAyb);
        EXPECT_EQ(ink.right - ink.left, c.drawsLike->InkBoxOf(kAyb).right - c.drawsLike->InkBoxOf(kAyb).left);
        EXPECT_EQ(raster->FaceIndexOf('A'), 0);

        // U+0560 is in none of them.
        EXPECT_FALSE(raster->HasGlyphOf(0x0560));
        EXPECT_EQ(raster->FaceIndexOf(0x0560), 0);
        const auto alone = lib.FontForSlot(slot, 96, Armenian({}));
        EXPECT_EQ(Drawn(*raster, 0x0560), Drawn(*alone, 0x0560));
    }
}

}  // namespace
}  // namespace qs
