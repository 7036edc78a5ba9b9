#include "canvas/Banner.h"
#include "glyphs/GameFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qs {
namespace {

// A game font whose page p is a bitmap of `side` x `side` pixels of grey level PageLevel(p), every
// glyph's rectangle being (0, 0, width, height) of its page.
constexpr std::uint8_t PageLevel(int p) { return static_cast<std::uint8_t>(40 + 50 * p); }

std::unique_ptr<GameFont> StripedFont(int width, int height, int side = 256)
{
    auto font = std::make_unique<GameFont>();
    font->pageCount = 4;
    for (int p = 0; p < 4; ++p) {
        FontPage& page = font->pages[static_cast<std::size_t>(p)];
        page.count = 64;
        page.bitmap = GrayBitmap(side, side, PageLevel(p));
        for (int i = 0; i < 64; ++i)
            page.glyphs[static_cast<std::size_t>(i)] = {0, 0, width, height};
    }
    return font;
}

// The columns of banner row `y` as a run-length list of (level, count).
std::vector<std::pair<int, int>> Runs(const BannerPixels& b, int y)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < kBannerWidth; ++x) {
        const int v = b[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        if (!runs.empty() && runs.back().first == v)
            ++runs.back().second;
        else
            runs.push_back({v, 1});
    }
    return runs;
}

TEST(BannerScroll, StepsByFiveAndWrapsAfterMinusThousand)
{
    EXPECT_EQ(StepBannerScroll(0), -5);
    EXPECT_EQ(StepBannerScroll(-995), -1000);
    EXPECT_EQ(StepBannerScroll(-1000), 0);

    int scroll = 0;
    std::vector<int> seen;
    for (int run = 0; run < 402; ++run) {
        scroll = StepBannerScroll(scroll);
        seen.push_back(scroll);
    }
    EXPECT_EQ(seen.front(), -5);  // the first run after start-up
    EXPECT_EQ(seen[199], -1000);
    EXPECT_EQ(seen[200], 0);      // the run after the one that used -1000
    EXPECT_EQ(seen[201], -5);
    EXPECT_EQ(seen[200 + 201], 0);  // a cycle of 201 positions
}

TEST(BannerText, FourCopiesWithTwoSpacesBetween)
{
    EXPECT_EQ(BannerText("ab"), "ab  ab  ab  ab");
    EXPECT_EQ(BannerText(""), "      ");
}

TEST(Banner, IsWhiteBeforeAnySlotIsRendered)
{
    auto font = std::make_unique<GameFont>();
    GrayBitmap preview;
    GrayPalette palette;
    InitGameFont(*font, preview, palette);
    BannerPixels banner;
    ComposeBanner(*font, "This is the sample text 123456789", StepBannerScroll(0), banner);
    for (int y = 0; y < kBannerHeight; ++y)
        EXPECT_EQ(Runs(banner, y), (std::vector<std::pair<int, int>>{{255, 256}})) << "row " << y;
}

struct LayoutCase {
    std::string sample;
    int scroll;
    int width, height;
    std::vector<std::pair<int, int>> row0;  ///< expected runs of row 0
};

class BannerLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BannerLayout, PlacesGlyphsFromTheScrollStart)
{
    const LayoutCase& c = GetParam();
    auto font = StripedFont(c.width, c.height);
    BannerPixels banner;
    ComposeBanner(*font, c.sample, c.scroll, banner);
    EXPECT_EQ(Runs(banner, 0), c.row0);
}

constexpr int L0 = PageLevel(0), L1 = PageLevel(1), L2 = PageLevel(2), L3 = PageLevel(3);

INSTANTIATE_TEST_SUITE_P(
    Cases, BannerLayout,
    ::testing::Values(
        // "A  A  A  A": the first glyph starts at the scroll start, 5 of its 100 columns left of the
        // banner; the third glyph (a space) reaches column 256 and is the last one drawn, cut there.
        LayoutCase{"A", -5, 100, 32, {{L1, 95}, {L0, 161}}},
        // Codes 0..63, 64..127, 128..191 and 192..255 come from pages 0, 1, 2 and 3 (the sample is
        // UTF-8: U+0090 and U+00D0 are codes 0x90 and 0xD0).
        LayoutCase{"\x10\x50\xC2\x90\xC3\x90", 0, 64, 32, {{L0, 64}, {L1, 64}, {L2, 64}, {L3, 64}}},
        // A code point is its code, as the game holds text: the euro sign is code 0x20AC, on no
        // page of a Windows-1252 font, so it draws nothing and the spaces alone move the pen...
        LayoutCase{"\xE2\x82\xAC", 0, 64, 32, {{L0, 256}}},
        // ...while U+0080 is code 0x80, the euro sign's glyph (page 2), and U+10041 is code 0x41.
        LayoutCase{"\xC2\x80", 0, 64, 32, {{L2, 64}, {L0, 128}, {L2, 64}}},
        LayoutCase{"\xF0\x90\x81\x81", -5, 100, 32, {{L1, 95}, {L0, 161}}},
        // A text used up before column 256 starts again at its first character: "a  a  a  a" is
        // 10 glyphs of 20 pixels, then "a" (200..220) and a space that is cut at 256.
        LayoutCase{"a", 0, 20, 32, {{L1, 20}, {L0, 40}, {L1, 20}, {L0, 40}, {L1, 20}, {L0, 40}, {L1, 40}, {L0, 36}}},
        // Every glyph of width 0: nothing moves, nothing is drawn, the banner stays black.
        LayoutCase{"abc", 0, 0, 32, {{0, 256}}}));

TEST(Banner, AGlyphOfWidthZeroDoesNotMoveThePen)
{
    auto font = StripedFont(30, 32);
    font->pages[0].bitmap.Row(0)[0] = 1;        // every glyph of page 0 starts with a marker pixel
    font->pages[1].glyphs['x' - 64] = {0, 0, 0, 32};  // 'x' has width 0
    BannerPixels banner;
    ComposeBanner(*font, "x!", 0, banner);
    // "x!  x!  x!  x!": '!' at 0, spaces at 30 and 60, 'x' draws nothing, '!' at 90, ...
    for (int column : {0, 30, 60, 90, 120})
        EXPECT_EQ(banner[0][static_cast<std::size_t>(column)], 1) << column;
    EXPECT_EQ(banner[0][89], L0);
    EXPECT_EQ(banner[5][0], L0);
}

struct HeightCase {
    const char* name;
    friend void PrintTo(const HeightCase& c, std::ostream* os) { *os << c.name; }
    int cellHeight;
    int pageSide;
    int bannerHeight;
    int litRows;  ///< rows 0..litRows-1 show the glyph, the rest stay black
};

class BannerHeight : public ::testing::TestWithParam<HeightCase> {};

TEST_P(BannerHeight, ShowsTheTopOfTheCellUpToItsLastRow)
{
    const HeightCase& c = GetParam();
    auto font = StripedFont(16, c.cellHeight, c.pageSide);
    BannerPixels banner;
    ComposeBanner(*font, "A", 0, banner, c.bannerHeight);
    ASSERT_EQ(banner.height, c.bannerHeight);
    ASSERT_EQ(banner.pixels.size(), std::size_t{kBannerWidth} * static_cast<std::size_t>(c.bannerHeight));
    for (int y = 0; y < c.bannerHeight; ++y) {
        const auto& row = banner[static_cast<std::size_t>(y)];
        const bool lit = std::all_of(row.begin(), row.end(), [](std::uint8_t v) { return v != 0; });
        const bool black = std::all_of(row.begin(), row.end(), [](std::uint8_t v) { return v == 0; });
        EXPECT_TRUE(y < c.litRows ? lit : black) << c.name << " row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BannerHeight,
                         ::testing::Values(HeightCase{"tall cell", 48, 256, 32, 32},
                                           HeightCase{"short cell", 20, 256, 32, 20},
                                           HeightCase{"page shorter than the cell", 48, 24, 32, 24},
                                           HeightCase{"tall cell in a tall banner", 48, 256, 48, 48},
                                           HeightCase{"tall banner over a shorter cell", 40, 256, 64, 40}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ')
                                     ch = '_';
                             return n;
                         });

TEST(BannerHeightOf, IsTheLineStepFrom32UpToTheTallestPage)
{
    struct Case {
        int cellHeight, pageSide, expected;
    };
    for (const Case& c : {Case{32, 256, 32}, Case{20, 256, 32}, Case{33, 256, 33}, Case{60, 256, 60},
                          Case{60, 48, 48}, Case{60, 24, 32}, Case{300, 512, 256}}) {
        auto font = StripedFont(16, c.cellHeight, c.pageSide);
        EXPECT_EQ(BannerHeightOf(*font), c.expected) << c.cellHeight << " on " << c.pageSide;
    }
    // The tallest cell of any page counts; pages past pageCount do not.
    auto font = StripedFont(16, 20);
    font->pages[3].glyphs[5].height = 50;
    EXPECT_EQ(BannerHeightOf(*font), 50);
    font->pageCount = 3;
    EXPECT_EQ(BannerHeightOf(*font), 32);

    // The font the window starts with: 32 rows.
    GrayBitmap preview;
    GrayPalette palette;
    InitGameFont(*font, preview, palette);
    EXPECT_EQ(BannerHeightOf(*font), kBannerHeight);
}

TEST(Banner, CopiesThePixelsOfTheGlyphRectangleUnscaled)
{
    auto font = StripedFont(8, 32);
    // Give the glyphs of page 1 a diagonal: pixel (k, k) = k.
    GrayBitmap& bm = font->pages[1].bitmap;
    for (int k = 0; k < 8; ++k)
        bm.Row(k)[k] = static_cast<std::uint8_t>(k);
    BannerPixels banner;
    ComposeBanner(*font, "B", -3, banner);  // "B  B  B  B": glyphs at -3, 5, 13, ...
    for (int k = 3; k < 8; ++k)
        EXPECT_EQ(banner[static_cast<std::size_t>(k)][static_cast<std::size_t>(k - 3)], k) << k;
    EXPECT_EQ(banner[0][0], L1);
    // The second 'B' is 24 pixels on (two spaces of 8 between): its diagonal starts at column 21.
    EXPECT_EQ(banner[1][22], 1);
}

TEST(Banner, LeavesBlackWhereARectangleLeavesItsPage)
{
    auto font = StripedFont(10, 32, 64);
    // 'A' lies half off the left of its page and 'B' wholly below it.
    font->pages[1].glyphs['A' - 64] = {-5, 0, 10, 32};
    font->pages[1].glyphs['B' - 64] = {0, 100, 10, 32};
    font->pages[0].glyphs[' '] = {0, 0, 0, 32};
    BannerPixels banner;
    ComposeBanner(*font, "AB", 0, banner);
    // "AB  AB  AB  AB" with spaces of width 0: A, B, A, B, ... 10 pixels each.
    const auto runs = Runs(banner, 0);
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs[0], (std::pair<int, int>{0, 5}));
    EXPECT_EQ(runs[1], (std::pair<int, int>{L1, 5}));
    EXPECT_EQ(runs[2], (std::pair<int, int>{0, 15}));
}

}  // namespace
}  // namespace qs
