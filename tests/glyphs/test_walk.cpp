#include "glyphs/GameFont.h"
#include "glyphs/GlyphRenderer.h"
#include "support/StandInRaster.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace qs {
namespace {

using test::StandInRaster;

// Offset and spacing default to 0, so that unless a test sets them a glyph starts exactly where
// the advance of the one before it ends.
FontSlot Slot(int width, int height, int line, int offset = 0, int space = 0)
{
    FontSlot s;
    s.SetName("T");
    s.SetFaceName("Stand-in");
    s.SetPageWidth(width);
    s.SetPageHeight(height);
    s.SetLineStep(line);
    s.SetOffset(offset);
    s.SetSpacing(space);
    return s;
}

FontPage& Page(GlyphAtlas& a, int p)
{
    return a.font.pages[static_cast<std::size_t>(p)];
}

TEST(GlyphFont, StartsWithWhitePagesAndPlaceholderRectangles)
{
    auto a = std::make_unique<GlyphAtlas>();
    EXPECT_EQ(a->font.pageCount, 4);
    EXPECT_EQ(a->palette.version, 0x300);
    EXPECT_EQ(a->palette.entries[128].red, 128);
    EXPECT_EQ(a->palette.entries[255].blue, 255);
    EXPECT_EQ(a->palette.entries[255].flags, 0);
    EXPECT_EQ(a->preview.Width(), 256);
    EXPECT_TRUE(std::all_of(a->preview.Pixels().begin(), a->preview.Pixels().end(), [](auto v) { return v == 0; }));
    for (int p = 0; p < 4; ++p) {
        const FontPage& page = Page(*a, p);
        // The starting references 4 to 7 are the export numbers the textures of the first filled
        // slot get in a saved package.
        EXPECT_EQ(page.textureRef, 4 + p);
        EXPECT_EQ(page.count, 64);
        EXPECT_EQ(page.glyphs[0], (GlyphRect{0, 0, 32, 32}));
        EXPECT_EQ(page.glyphs[63], (GlyphRect{0, 0, 32, 32}));
        // Four pages of 64 codes cover the 256 codes; entries from index 64 on lie past `count`
        // and stay empty.
        EXPECT_EQ(page.glyphs[64], GlyphRect{});
        EXPECT_EQ(page.bitmap.Height(), 256);
        EXPECT_TRUE(std::all_of(page.bitmap.Pixels().begin(), page.bitmap.Pixels().end(), [](auto v) { return v == 255; }));
    }
}

TEST(GrayBitmap, ResizeKeepsTheTopLeftAndMakesNewPixelsBlack)
{
    GrayBitmap b(3, 2, 200);
    // From 3 x 2 to 4 x 1, row 0 keeps its three values of 200, the new fourth column is 0 and the
    // second row is dropped.
    b.Resize(4, 1);
    EXPECT_EQ(b.Pixels(), (std::vector<std::uint8_t>{200, 200, 200, 0}));
    // A width of 0 leaves no pixels, yet the height asked for is still remembered.
    b.Resize(0, 5);
    EXPECT_FALSE(b.HasPixels());
    EXPECT_EQ(b.Height(), 5);
    // Growing from a bitmap without pixels finds nothing to keep, so the earlier 200s must not
    // come back.
    b.Resize(2, 2);
    EXPECT_EQ(b.Pixels(), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

// The rectangles the walk records for page 0, for widths and settings chosen to hit each rule.
struct WalkCase {
    const char* name;
    int pageWidth, line, space;
    std::vector<int> widths;  // widths of codes 0, 1, 2, ...; the rest are 0
    std::vector<GlyphRect> expect;  // the first rectangles of page 0
    friend void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }
};

class Walk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(Walk, RecordsTheRectanglesAsComputed)
{
    const WalkCase& c = GetParam();
    StandInRaster raster(0);
    for (std::size_t i = 0; i < c.widths.size(); ++i)
        raster.widths[i] = c.widths[i];
    auto a = std::make_unique<GlyphAtlas>();
    RenderGlyphPages(a->font, Slot(c.pageWidth, 64, c.line, 0, c.space), raster);
    // Only the listed rectangles are compared, so a case may stop after the glyphs that show its
    // rule.
    for (std::size_t i = 0; i < c.expect.size(); ++i)
        EXPECT_EQ(Page(*a, 0).glyphs[i], c.expect[i]) << "glyph " << i;
}

// A glyph wraps when its right edge passes the page width. At width 30, three glyphs of 10 end at
// 30 and stay, while a fourth of width 1 would end at 31 and starts row 16. A glyph of 31 wraps
// even from x = 0, to y = 16; the pen is then at 31 + 2 = 33, so the next glyph wraps to y = 32.
// With a spacing of -20 each glyph of 10 moves the pen 10 to the left, giving 0, -10, -20. The
// rectangle's height is the line step, not the raster's height.
INSTANTIATE_TEST_SUITE_P(
    Rules, Walk,
    ::testing::Values(
        WalkCase{"EndingExactlyAtTheWidthStays", 30, 16, 0, {10, 10, 10, 1},
                 {{0, 0, 10, 16}, {10, 0, 10, 16}, {20, 0, 10, 16}, {0, 16, 1, 16}}},
        WalkCase{"OneColumnMoreWraps", 30, 16, 0, {10, 10, 11}, {{0, 0, 10, 16}, {10, 0, 10, 16}, {0, 16, 11, 16}}},
        WalkCase{"WiderThanThePageWrapsEvenAtZero", 30, 16, 2, {31, 5},
                 {{0, 16, 31, 16}, {0, 32, 5, 16}}},
        WalkCase{"NegativeSpaceMovesLeftOfZero", 64, 16, -20, {10, 10, 10}, {{0, 0, 10, 16}, {-10, 0, 10, 16}, {-20, 0, 10, 16}}},
        WalkCase{"RowsBelowThePageAreWalked", 10, 40, 0, {10, 10, 10, 10}, {{0, 0, 10, 40}, {0, 40, 10, 40}, {0, 80, 10, 40}, {0, 120, 10, 40}}},
        WalkCase{"ZeroLineStepStaysOnRowZero", 10, 0, 0, {10, 10}, {{0, 0, 10, 0}, {0, 0, 10, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WalkRules, ALaterBoxErasesAnEarlierGlyphsOverhang)
{
    StandInRaster raster(10);
    raster.inkRight = 15;  // each glyph's ink runs 5 columns past its advance
    auto a = std::make_unique<GlyphAtlas>();
    RenderGlyphPages(a->font, Slot(256, 64, 16), raster);
    const GrayBitmap& page = Page(*a, 0).bitmap;
    // Code 0 inked columns 0..14, but code 1's box (from x = 10) was filled black before code 1 drew.
    EXPECT_EQ(page.Pixel(9, 2), StandInRaster::InkValue(0));
    EXPECT_EQ(page.Pixel(10, 2), StandInRaster::InkValue(1));
    // The last glyph of a row keeps its overhang.
    const GlyphRect last = Page(*a, 0).glyphs[24];  // 25 glyphs of 10 fit in 256
    EXPECT_EQ(last.x, 240);
    // The ink of code 24 covers columns 240 to 254. Code 25 would end at 260, so it wraps, and its
    // box in the next row cannot erase this overhang.
    EXPECT_EQ(page.Pixel(254, 2), StandInRaster::InkValue(24));
}

TEST(WalkRules, ABoxIsClippedToItsBandAndAnOffsetOfALineStepLeavesItBlack)
{
    StandInRaster raster(10);
    raster.inkTop = -4;  // ink above the cell
    raster.inkBottom = 20;  // and below the band
    auto a = std::make_unique<GlyphAtlas>();
    RenderGlyphPages(a->font, Slot(256, 64, 16), raster);
    const GrayBitmap& page = Page(*a, 0).bitmap;
    // The ink reaches past both ends of the 16-row band, so the first and last row of the band are
    // inked and the excess is cut.
    EXPECT_EQ(page.Pixel(0, 0), StandInRaster::InkValue(0));
    EXPECT_EQ(page.Pixel(0, 15), StandInRaster::InkValue(0));
    EXPECT_EQ(page.Pixel(0, 16), StandInRaster::InkValue(25));  // the next row's first glyph, not the overhang

    StandInRaster shortInk(10);  // ink on the cell's rows 0..7
    // A positive offset moves the ink down: 16 and 100 put rows 0..7 below the band, and -8 puts
    // them at -8..-1, above it.
    for (int offset : {16, 100, -8}) {
        SCOPED_TRACE(offset);
        auto b = std::make_unique<GlyphAtlas>();
        RenderGlyphPages(b->font, Slot(256, 64, 16, offset), shortInk);
        const auto& px = Page(*b, 0).bitmap.Pixels();
        EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](auto v) { return v == 0; }));
        // The offset moves ink only; the recorded rectangle is the same as without it.
        EXPECT_EQ(Page(*b, 0).glyphs[1], (GlyphRect{10, 0, 10, 16}));
    }
}

TEST(WalkRules, EachPageStartsAFreshWalkAndTheRestIsUntouched)
{
    // At 100 wide only two glyphs fit a row of 256, so 64 codes need 32 rows of 32 and most of
    // them fall below the page. Page 1 must still begin at the top with code 64.
    StandInRaster raster(100);
    auto a = std::make_unique<GlyphAtlas>();
    // A value no page starts with, to show that rendering leaves the texture reference alone.
    Page(*a, 2).textureRef = 42;
    RenderGlyphPages(a->font, Slot(256, 256, 32), raster);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(Page(*a, p).glyphs[0], (GlyphRect{0, 0, 100, 32}));
        EXPECT_EQ(Page(*a, p).glyphs[64], GlyphRect{});
        EXPECT_EQ(Page(*a, p).count, 64);
    }
    EXPECT_EQ(Page(*a, 2).textureRef, 42);
    EXPECT_EQ(Page(*a, 1).bitmap.Pixel(0, 0), StandInRaster::InkValue(64));
}

TEST(WalkRules, PagesTakeTheSlotsSizeAndAreNotRemadeWhenItStays)
{
    StandInRaster raster(10);
    auto a = std::make_unique<GlyphAtlas>();
    RenderGlyphPages(a->font, Slot(64, 128, 16), raster);
    EXPECT_EQ(Page(*a, 3).bitmap.Width(), 64);
    EXPECT_EQ(Page(*a, 3).bitmap.Height(), 128);
    // The same buffer address after the second render shows that the pixels were reused, although
    // the line step changed from 16 to 20.
    const std::uint8_t* before = Page(*a, 3).bitmap.Pixels().data();
    RenderGlyphPages(a->font, Slot(64, 128, 20), raster);
    EXPECT_EQ(Page(*a, 3).bitmap.Pixels().data(), before);
}

TEST(WalkRules, DrawGlyphPageMatchesThePageAndCutsToItsTarget)
{
    StandInRaster raster(13);
    raster.inkRight = 20;
    auto a = std::make_unique<GlyphAtlas>();
    const FontSlot slot = Slot(128, 64, 24, 3, -2);
    RenderGlyphPages(a->font, slot, raster);
    for (int p = 0; p < 4; ++p) {
        // Filled with 77 instead of black, so a pixel that DrawGlyphPage failed to clear would
        // show up in the comparison.
        GrayBitmap target(128, 64, 77);
        DrawGlyphPage(target, p, slot, raster);
        EXPECT_EQ(target, Page(*a, p).bitmap) << "page " << p;
    }
    // Wrapping follows the slot's width of 128, not the target's 20. Code 1 starts at 13 - 2 = 11
    // and its box covers column 19; had it wrapped at 20, that pixel would show the overhang of
    // code 0 instead.
    GrayBitmap small(20, 10, 77);
    DrawGlyphPage(small, 0, slot, raster);
    EXPECT_EQ(small.Pixel(19, 9), Page(*a, 0).bitmap.Pixel(19, 9));

    GrayBitmap none(0, 256);
    DrawGlyphPage(none, 0, slot, raster);  // no pixels: nothing to do, nothing fails
    EXPECT_FALSE(none.HasPixels());
}

TEST(WalkRules, SettingsNoControlGivesStayBounded)
{
    // Each glyph is 1073741823 wide, so adding a spacing of INT32_MAX goes past the range of a
    // 32-bit int.
    StandInRaster raster(INT32_MAX / 2);
    struct Odd { int w, h, line, offset, space; };
    const Odd odd[] = {
        {0, 0, 0, 0, 0},        {100, 100, -100, 0, 0}, {-1, -1, 16, 0, 0},     {65536, 65536, 16, 0, 0},
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}, {256, 256, INT32_MIN, INT32_MAX, INT32_MAX},
    };
    for (const Odd& o : odd) {
        auto a = std::make_unique<GlyphAtlas>();
        RenderGlyphPages(a->font, Slot(o.w, o.h, o.line, o.offset, o.space), raster);
        // A page width outside 1..4096 gives a bitmap of width 0: 100 stays 100, while -1, 0 and
        // 65536 become 0.
        const int w = (o.w >= 1 && o.w <= 4096) ? o.w : 0;
        EXPECT_EQ(Page(*a, 0).bitmap.Width(), w);
        // No pixels are checked here; the call has to return for a page that comes late in the
        // walk.
        GrayBitmap preview(256, 256);
        DrawGlyphPage(preview, 3, Slot(o.w, o.h, o.line, o.offset, o.space), raster);
    }
}

TEST(WalkRules, PagesDrawnOneByOneInAnyOrderAreThePagesDrawnAtOnce)
{
    // 32 glyphs a page: eight pages, the wide glyphs running off some of them.
    StandInRaster raster(10);
    // Widths run from 6 to 28, so rows hold different numbers of glyphs and pages fill to
    // different depths.
    for (int c = 0; c < 256; ++c)
        raster.widths[static_cast<std::size_t>(c)] = 6 + c % 23;
    SlotOptions options;
    options.perPage = 32;
    const FontSlot slot = Slot(64, 64, 16, 2, 1);
    auto whole = std::make_unique<GlyphAtlas>();
    RenderGlyphPages(whole->font, slot, raster, options);

    auto steps = std::make_unique<GlyphAtlas>();
    RenderGlyphPages(steps->font, Slot(128, 32, 20), raster);  // what the font held before
    // Preparing sets the page count and each page's code count and empties the old rectangles. It
    // has to come before the single-page renders, which fill in one page each.
    PrepareGlyphPages(steps->font, options);
    EXPECT_EQ(steps->font.pageCount, 8);
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(Page(*steps, p).count, 32);
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(Page(*steps, p).glyphs[static_cast<std::size_t>(i)], GlyphRect{}) << p << " " << i;
    }
    // Pages 8 and -1 do not exist among the eight; asking for them must change nothing.
    for (const int p : {5, 0, 7, 2, 1, 6, 3, 4, 8, -1})
        RenderGlyphPage(steps->font, p, slot, raster, options);
    for (int p = 0; p < 8; ++p) {
        EXPECT_TRUE(Page(*steps, p).bitmap == Page(*whole, p).bitmap) << "page " << p;
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(Page(*steps, p).glyphs[static_cast<std::size_t>(i)], Page(*whole, p).glyphs[static_cast<std::size_t>(i)])
                << p << " " << i;
    }
}

}  // namespace
}  // namespace qs
