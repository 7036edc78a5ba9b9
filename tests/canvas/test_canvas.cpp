// The game's canvas: lookup, advance, lines, word wrap, centring, wrap-around sampling and the
// three styles as each renderer blends them, checked against pixels worked out by hand and against
// the formulas fitted to the game client's screenshots.

#include "canvas/CanvasFont.h"
#include "canvas/CanvasText.h"
#include "canvas/RgbImage.h"
#include "io/Png.h"
#include "package/Assembly.h"
#include "package/PackageReader.h"
#include "support/StandInRaster.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace qs {
namespace {

using Grid = std::vector<std::vector<RgbColor>>;

// A hand-made font of two pages (codes 64..255 of pages 2 and 3 are missing).
//   page 0, 6 x 3:   0 255 128   1  60  90      page 1, 2 x 2:   9   0
//                  200   0  64   2  70 100                       0 255
//                   30  40  50   3  80 110
// '1' (0,0,2,2)  '2' (2,0,2,3)  ' ' (5,0,1,1) = texel 90  '0' (0,0,0,2): width 0
// '3' (4,1,3,2) and '4' (5,2,2,2) pass the right and bottom edges, '5' (13,3,1,1) lies two pages
// off, 'A' (-1,-1,2,2) starts above and left of page 1, 'B' (0,0,2,2).
std::unique_ptr<GameFont> HandFont()
{
    auto font = std::make_unique<GameFont>();
    font->pageCount = 2;
    FontPage& p0 = font->pages[0];
    p0.count = 64;
    p0.bitmap = GrayBitmap(6, 3);
    const std::uint8_t texels0[3][6] = {{0, 255, 128, 1, 60, 90}, {200, 0, 64, 2, 70, 100}, {30, 40, 50, 3, 80, 110}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            p0.bitmap.Row(y)[x] = texels0[y][x];
    p0.glyphs['1'] = {0, 0, 2, 2};
    p0.glyphs['2'] = {2, 0, 2, 3};
    p0.glyphs[' '] = {5, 0, 1, 1};
    p0.glyphs['0'] = {0, 0, 0, 2};
    p0.glyphs['3'] = {4, 1, 3, 2};
    p0.glyphs['4'] = {5, 2, 2, 2};
    p0.glyphs['5'] = {13, 3, 1, 1};
    FontPage& p1 = font->pages[1];
    p1.count = 64;
    p1.bitmap = GrayBitmap(2, 2);
    p1.bitmap.Row(0)[0] = 9;
    p1.bitmap.Row(1)[1] = 255;
    p1.glyphs['A' - 64] = {-1, -1, 2, 2};
    p1.glyphs['B' - 64] = {0, 0, 2, 2};
    return font;
}

RgbColor Grey(int v)
{
    const auto g = static_cast<std::uint8_t>(v);
    return {g, g, g};
}

// Rows of grey levels as a grid of colours.
Grid Greys(const std::vector<std::vector<int>>& rows)
{
    Grid grid;
    for (const auto& row : rows) {
        grid.emplace_back();
        for (int v : row)
            grid.back().push_back(Grey(v));
    }
    return grid;
}

Grid GridOf(const RgbImage& image)
{
    Grid grid(static_cast<std::size_t>(image.Height()));
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            grid[static_cast<std::size_t>(y)].push_back(image.Pixel(x, y));
    return grid;
}

std::string Show(const Grid& grid)
{
    std::string s;
    for (const auto& row : grid) {
        for (const RgbColor& c : row)
            s += "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ") ";
        s += "\n";
    }
    return s;
}

// Draws `text` onto a `width` x `height` picture of `background`.
RgbImage Draw(const CanvasFont& font, const std::string& text, const CanvasTextOptions& options, int width, int height,
              RgbColor background = {})
{
    RgbImage image(width, height, background);
    DrawCanvasText(image.Ref(), font, text, options);
    return image;
}

CanvasTextOptions White()
{
    CanvasTextOptions o;
    o.drawColor = {255, 255, 255};
    return o;
}

TEST(CanvasStyles, EachStyleGivesThePixelsWorkedOutByHand)
{
    // "12" with DrawColor (255, 128, 0) over (100, 50, 200): the texels on the 4 x 3 picture are
    //     0 255 128 1
    //   200   0  64 2
    //     -   -  50 3      ('-': no glyph there)
    const auto font = HandFont();
    const RgbColor d{100, 50, 200};
    struct Case {
        CanvasStyle style;
        Grid expected;
    };
    const Case cases[] = {
        // Masked: texel 0 leaves the background; t becomes round(t * C / 255), so 1 * 128 / 255
        // (0.502) gives 1 and 3 * 128 / 255 (1.506) gives 2.
        {CanvasStyle::Normal,
         {{d, {255, 128, 0}, {128, 64, 0}, {1, 1, 0}},
          {{200, 100, 0}, d, {64, 32, 0}, {2, 1, 0}},
          {d, d, {50, 25, 0}, {3, 2, 0}}}},
        // s = t * C / 255, not rounded, then s + d * (1 - s / 255): 255 gives (255, 25 + 128,
        // 200); 1 * 128 gives 0.502 + 49.90 = 50.40 -> 50 (rounding s to 1 first would give 51).
        {CanvasStyle::Translucent,
         {{d, {255, 153, 200}, {178, 102, 200}, {101, 50, 200}},
          {{222, 131, 200}, d, {139, 76, 200}, {101, 51, 200}},
          {d, d, {130, 70, 200}, {102, 51, 200}}}},
        // d * 2 * t / 255, at most 255: 255 doubles d; 128 keeps it nearly (200 -> 201).
        {CanvasStyle::Modulated,
         {{d, {200, 100, 255}, {100, 50, 201}, {1, 0, 2}},
          {{157, 78, 255}, d, {50, 25, 100}, {2, 1, 3}},
          {d, d, {39, 20, 78}, {2, 1, 5}}}},
    };
    for (const Case& c : cases) {
        CanvasTextOptions o;
        o.style = c.style;
        o.drawColor = {255, 128, 0};
        const RgbImage image = Draw(CanvasFontOf(*font), "12", o, 4, 3, d);
        EXPECT_EQ(GridOf(image), c.expected) << "style " << static_cast<int>(c.style) << "\n" << Show(GridOf(image));
    }
}

TEST(CanvasStyles, TheDefaultIsMaskedInTheCanvasGrey)
{
    const auto font = HandFont();
    const RgbImage image = Draw(CanvasFontOf(*font), "1", CanvasTextOptions{}, 2, 2, {7, 7, 7});
    // 255 * 127 / 255 = 127; 200 * 127 / 255 = 99.6 -> 100.
    EXPECT_EQ(GridOf(image), (Grid{{{7, 7, 7}, {127, 127, 127}}, {{100, 100, 100}, {7, 7, 7}}}));
}

// Every level 0..255 in one DrawText: a font of one character whose rectangle is the whole of a
// 256 x 1 page holding the levels in order, drawn onto a 256 x 1 picture of `background`. Pixel t
// shows what texel t draws.
RgbImage DrawLevels(const CanvasTextOptions& options, RgbColor background)
{
    static const std::array<std::uint8_t, 256> levels = [] {
        std::array<std::uint8_t, 256> l{};
        for (std::size_t i = 0; i < l.size(); ++i)
            l[i] = static_cast<std::uint8_t>(i);
        return l;
    }();
    static const GlyphRect whole{0, 0, 256, 1};
    CanvasPage page;
    page.pixels = levels.data();
    page.width = 256;
    page.height = 1;
    page.stride = 256;
    page.glyphs = &whole;
    page.count = 1;
    CanvasFont font;
    font.charactersPerPage = 1;
    font.pages = {page};
    return Draw(font, std::string(1, '\0'), options, 256, 1, background);
}

CanvasTextOptions Translucent(CanvasRenderer renderer, RgbColor color)
{
    CanvasTextOptions o;
    o.style = CanvasStyle::Translucent;
    o.renderer = renderer;
    o.drawColor = color;
    return o;
}

// The game client (the 469 release on Linux, OpenGL renderer, Mesa's software GL) drew these cases
// in its HUD. The pictures are not kept here; the expected values come from the formulas fitted to
// them, per channel, with t the texel, C the DrawColor and d the picture's pixel:
//   classic (HUD alpha option off):     round(s + d * (1 - s / 255)), s = t * C / 255 unrounded;
//   469 OpenGL (its default settings):  round(255 * min(1, 1.3 * c * t'^1.3) + d * max(0, 1 - 1.25 * t'))
//                                       with t' = t / 255 and c = C / 255, at most 255,
// the second fitted to colours whose brightest channel is 255, as HUD colours are.
TEST(CanvasTranslucent, EachRendererBlendsAsTheClientsScreenshotsShow)
{
    const RgbColor white{255, 255, 255}, hud{40, 60, 90}, black{0, 0, 0};
    struct Case {
        CanvasRenderer renderer;
        int texel;
        RgbColor color, background, expected;
    };
    constexpr CanvasRenderer kClassic = CanvasRenderer::Classic, kOpenGL = CanvasRenderer::OpenGL469;
    const Case cases[] = {
        {kClassic, 0, white, hud, hud},
        {kClassic, 255, white, hud, white},
        {kClassic, 128, white, hud, {148, 158, 173}},
        {kClassic, 1, {255, 128, 0}, {100, 50, 200}, {101, 50, 200}},   // s = 0.502 is not rounded to 1
        {kClassic, 3, {255, 128, 0}, {100, 50, 200}, {102, 51, 200}},   // nor 1.506 to 2
        {kClassic, 200, {255, 128, 0}, {100, 50, 200}, {222, 131, 200}},
        {kClassic, 100, {0, 128, 255}, black, {0, 50, 100}},
        {kClassic, 255, {128, 128, 128}, {255, 0, 255}, {255, 128, 255}},
        {kOpenGL, 0, white, hud, hud},
        {kOpenGL, 1, white, hud, hud},                     // 0.25 added, 0.44 of 90 taken: 89.8
        {kOpenGL, 64, white, hud, {82, 96, 117}},          // classic: (94, 109, 131)
        {kOpenGL, 128, white, hud, {150, 158, 169}},
        {kOpenGL, 204, {255, 0, 0}, hud, {248, 0, 0}},     // 1.25 * 0.8 = 1: the picture is hidden
        {kOpenGL, 255, white, hud, white},
        {kOpenGL, 255, {255, 255, 0}, hud, {255, 255, 0}},
        {kOpenGL, 160, white, black, {181, 181, 181}},     // brighter than the texel: 1.3 * 0.627^1.3
        {kOpenGL, 100, {0, 128, 255}, black, {0, 49, 98}},
        {kOpenGL, 30, white, white, {238, 238, 238}},      // an edge texel darkens a white picture
    };
    for (const Case& c : cases) {
        const RgbImage image = DrawLevels(Translucent(c.renderer, c.color), c.background);
        const RgbColor got = image.Pixel(c.texel, 0);
        EXPECT_EQ(got, c.expected) << (c.renderer == kClassic ? "classic" : "469 OpenGL") << ", texel " << c.texel
                                   << ": " << Show({{got}});
    }
}

TEST(CanvasTranslucent, EveryLevelColourAndBackgroundMatchesTheFittedFormulas)
{
    // The whole grid: every texel, every level of a DrawColor channel (green held at 255 so that
    // the brightest channel is 255), over backgrounds that include the extremes. Each formula gives
    // the exact value before rounding; where that lies on a half level (it can: with a channel of
    // 0 the 469 blend is d * (1 - 1.25 * t / 255), e.g. 90 * 7 / 12 = 52.5 for t = 85), either
    // neighbour is right, as the client's own float arithmetic may land on either side.
    std::array<double, 256> power{};
    for (std::size_t t = 0; t < power.size(); ++t)
        power[t] = std::pow(static_cast<double>(t) / 255.0, 1.3);
    auto classic = [](int t, int c, int d) {
        const double s = t * c / 255.0;
        return s + d * (1.0 - s / 255.0);
    };
    auto openGL = [&](int t, int c, int d) {
        const double out = std::min(1.0, 1.3 * c / 255.0 * power[static_cast<std::size_t>(t)]) +
                           d / 255.0 * std::max(0.0, 1.0 - 1.25 * t / 255.0);
        return 255.0 * std::min(1.0, out);
    };
    // How far `got` is from the exact value `x` rounded, 0 for either neighbour of a half.
    auto miss = [](int got, double x) {
        const double below = std::floor(x);
        if (std::abs(x - below - 0.5) < 1e-9 && (got == below || got == below + 1))
            return 0;
        return std::abs(got - static_cast<int>(std::lround(x)));
    };
    const RgbColor backgrounds[] = {{0, 0, 0}, {40, 60, 90}, {255, 255, 255}, {1, 128, 254}, {200, 100, 17}};
    int worstClassic = 0, worstOpenGL = 0;
    for (int c = 0; c < 256; ++c) {
        const RgbColor color{static_cast<std::uint8_t>(c), 255, static_cast<std::uint8_t>(255 - c)};
        for (const RgbColor& d : backgrounds) {
            const RgbImage a = DrawLevels(Translucent(CanvasRenderer::Classic, color), d);
            const RgbImage b = DrawLevels(Translucent(CanvasRenderer::OpenGL469, color), d);
            for (int t = 0; t < 256; ++t) {
                const RgbColor pa = a.Pixel(t, 0), pb = b.Pixel(t, 0);
                const int got[2][3] = {{pa.r, pa.g, pa.b}, {pb.r, pb.g, pb.b}};
                const int cs[3] = {color.r, color.g, color.b}, ds[3] = {d.r, d.g, d.b};
                for (int k = 0; k < 3; ++k) {
                    worstClassic = std::max(worstClassic, miss(got[0][k], classic(t, cs[k], ds[k])));
                    worstOpenGL = std::max(worstOpenGL, miss(got[1][k], openGL(t, cs[k], ds[k])));
                }
            }
        }
    }
    EXPECT_EQ(worstClassic, 0);
    EXPECT_EQ(worstOpenGL, 0);
}

TEST(CanvasTranslucent, The469AlphaFollowsTheBrightestChannelsOfTexelAndColour)
{
    // The renderer's own shader, beyond what the screenshots fitted: alpha = min(1, 1.25 * P) * M
    // with P and M the brightest components of the texel and of the DrawColor; the source is
    // min(1, 1.3 * p^1.3 * C) per channel. So the canvas's default grey lets the picture through
    // where white would hide it, and black translucent text draws nothing at all.
    struct Case {
        int texel;
        RgbColor color, background, expected;
    };
    const Case cases[] = {
        // 1.3 * 127 / 255 = 0.6475 -> 165.1, plus d * (1 - 127 / 255): 40 -> 185.2
        {255, {127, 127, 127}, {40, 60, 90}, {185, 195, 210}},
        {128, {127, 127, 127}, {40, 60, 90}, {95, 109, 129}},
        {100, {127, 127, 127}, {0, 0, 0}, {49, 49, 49}},
        {255, {0, 0, 0}, {40, 60, 90}, {40, 60, 90}},
    };
    for (const Case& c : cases) {
        const RgbImage image = DrawLevels(Translucent(CanvasRenderer::OpenGL469, c.color), c.background);
        const RgbColor got = image.Pixel(c.texel, 0);
        EXPECT_EQ(got, c.expected) << "texel " << c.texel << ": " << Show({{got}});
    }
}

TEST(CanvasTranslucent, TheRendererChangesOnlyTheTranslucentStyle)
{
    const auto font = HandFont();
    const CanvasFont view = CanvasFontOf(*font);
    for (CanvasStyle style : {CanvasStyle::Normal, CanvasStyle::Translucent, CanvasStyle::Modulated}) {
        CanvasTextOptions o;
        o.style = style;
        o.drawColor = {255, 128, 0};
        const RgbImage classic = Draw(view, "12 3A\n45B", o, 9, 7, {100, 50, 200});
        o.renderer = CanvasRenderer::OpenGL469;
        const RgbImage openGL = Draw(view, "12 3A\n45B", o, 9, 7, {100, 50, 200});
        EXPECT_EQ(classic == openGL, style != CanvasStyle::Translucent) << "style " << static_cast<int>(style);
    }
}

TEST(CanvasSampling, RectanglesPastThePageEdgesWrapAround)
{
    // White over black in the masked style: every pixel shows its texel's grey level.
    const auto font = HandFont();
    struct Case {
        const char* text;
        std::vector<std::vector<int>> expected;
    };
    const Case cases[] = {
        {"3", {{70, 100, 200}, {80, 110, 30}}},   // columns 4, 5, 0 of rows 1, 2
        {"4", {{110, 30}, {90, 0}}},              // columns 5, 0 of rows 2, 0
        {"5", {{255}}},                           // (13, 3) is (1, 0)
        {"A", {{255, 0}, {0, 9}}},                // (-1, -1) is (1, 1) of page 1
        {"B", {{9, 0}, {0, 255}}},
    };
    for (const Case& c : cases) {
        const int w = static_cast<int>(c.expected[0].size()), h = static_cast<int>(c.expected.size());
        EXPECT_EQ(GridOf(Draw(CanvasFontOf(*font), c.text, White(), w, h)), Greys(c.expected)) << c.text;
    }
}

TEST(CanvasLayout, SizesOfTexts)
{
    // '1' is 2 x 2, '2' 2 x 3, ' ' 1 x 1, '0' 0 x 2; code 200 is missing (page 3 does not exist).
    const auto font = HandFont();
    const CanvasFont view = CanvasFontOf(*font);
    struct Case {
        const char* text;
        int spaceX, spaceY, clipWidth;
        CanvasTextSize expected;
    };
    // The last number is the width TextSize reports: the widest line without its SpaceX.
    const Case cases[] = {
        {"12", 0, 0, 0, {4, 3, 1, 4}},
        {"12", 1, 0, 0, {6, 3, 1, 4}},             // the last character's SpaceX is part of the width
        {"101", 3, 0, 0, {13, 2, 1, 4}},           // width 0: only SpaceX moves the pen
        {"1\xC8" "1", 2, 0, 0, {8, 2, 1, 4}},      // a missing character does not move the pen
        {"\xC8", 0, 0, 0, {0, 0, 1, 0}},           // ... and is 0 pixels tall
        {"1\n2", 0, 2, 0, {2, 9, 2, 2}},           // (2 + 2) + (3 + 2)
        {"1\n\n1", 0, 0, 0, {2, 5, 3, 2}},         // an empty line is as tall as the space
        {"", 0, 4, 0, {0, 5, 1, 0}},
        {"12\n", 0, 0, 0, {4, 4, 2, 4}},
        {"1", -3, 0, 0, {0, 2, 1, 2}},             // a width below 0 counts as 0; TextSize has no SpaceX
        {"1\n2", 0, -4, 0, {2, 0, 2, 2}},          // so does a height below 0
        {" 1\n 1", 0, 0, 0, {3, 4, 2, 3}},         // spaces after a new line stay
        {"11 22 1", 0, 0, 9, {9, 5, 2, 9}},        // "11 22" (9 wide, 3 tall), then "1"
        {"11 22 1", 0, 0, 8, {7, 5, 2, 7}},        // "11", then "22 1"
        {"11 22 1", 0, 0, 6, {4, 7, 3, 4}},        // "11" "22" "1": the dropped spaces count nowhere
        {"11 22   ", 0, 0, 9, {12, 3, 1, 12}},     // trailing spaces never wrap
        {"1111", 0, 0, 5, {4, 4, 2, 4}},           // a word wider than the clip is cut
        {"12", 0, 0, 1, {2, 5, 2, 2}},             // every line holds at least one character
        {" 1111", 0, 0, 5, {5, 4, 2, 5}},          // no word has ended: " 11", then "11"
        {"1 1", 1, 0, 8, {8, 2, 1, 5}},            // 3 + 2 + 3: the SpaceX of the last "1" just fits
        {"1 1", 1, 0, 7, {3, 4, 2, 2}},            // ... and passes a clip of 7
        {"12 1\n1", 2, 0, 0, {15, 5, 2, 7}},       // 4 characters' SpaceX (2 each) left out
    };
    for (const Case& c : cases) {
        CanvasTextOptions o;
        o.spaceX = c.spaceX;
        o.spaceY = c.spaceY;
        o.clipWidth = c.clipWidth;
        const CanvasTextSize size = MeasureCanvasText(view, c.text, o);
        EXPECT_EQ(size, c.expected) << '"' << c.text << "\" spaceX " << c.spaceX << " spaceY " << c.spaceY << " clip "
                                    << c.clipWidth << ": " << size.width << " x " << size.height << ", "
                                    << size.lines << " lines, TextSize width " << size.textSizeWidth;
        // Drawing lays out the same lines.
        RgbImage image(16, 16);
        EXPECT_EQ(DrawCanvasText(image.Ref(), view, c.text, o), c.expected) << c.text;
    }
}

TEST(CanvasLayout, SpaceXAndSpaceYMoveThePen)
{
    const auto font = HandFont();
    CanvasTextOptions o = White();
    o.spaceX = 1;
    o.spaceY = 1;
    const RgbImage image = Draw(CanvasFontOf(*font), "12\n1", o, 6, 7);
    EXPECT_EQ(GridOf(image), Greys({{0, 255, 0, 128, 1, 0},
                                    {200, 0, 0, 64, 2, 0},
                                    {0, 0, 0, 50, 3, 0},
                                    {0, 0, 0, 0, 0, 0},  // SpaceY under the 3-row line
                                    {0, 255, 0, 0, 0, 0},
                                    {200, 0, 0, 0, 0, 0},
                                    {0, 0, 0, 0, 0, 0}}));
}

TEST(CanvasLayout, AWrappedLineDropsItsLeadingSpacesAndALineAfterANewLineKeepsThem)
{
    // The space is drawn as texel 90, so a space drawn shows.
    const auto font = HandFont();
    CanvasTextOptions o = White();
    o.clipWidth = 4;
    EXPECT_EQ(GridOf(Draw(CanvasFontOf(*font), "1  2", o, 4, 5)),
              Greys({{0, 255, 0, 0}, {200, 0, 0, 0}, {128, 1, 0, 0}, {64, 2, 0, 0}, {50, 3, 0, 0}}));
    o.clipWidth = 0;
    EXPECT_EQ(GridOf(Draw(CanvasFontOf(*font), "1\n 1", o, 3, 4)),
              Greys({{0, 255, 0}, {200, 0, 0}, {90, 0, 255}, {0, 200, 0}}));
}

TEST(CanvasLayout, CentringFloorsTheOffsetAndDrawsOnlyInsideTheClipRegion)
{
    const auto font = HandFont();
    CanvasTextOptions o = White();
    o.center = true;
    o.clipWidth = 7;
    // "1" (2 wide) starts at floor(5 / 2) = 2, "12" (4 wide) at floor(3 / 2) = 1.
    EXPECT_EQ(GridOf(Draw(CanvasFontOf(*font), "1\n12", o, 7, 5)),
              Greys({{0, 0, 0, 255, 0, 0, 0},
                     {0, 0, 200, 0, 0, 0, 0},
                     {0, 0, 255, 128, 1, 0, 0},
                     {0, 200, 0, 64, 2, 0, 0},
                     {0, 0, 0, 50, 3, 0, 0}}));

    // "1    " is 6 wide in a clip of 3 starting at column 3: it starts floor(-3 / 2) = -2 from
    // there, at column 1; only columns 3..5 are drawn (three of its four spaces).
    o.clipWidth = 3;
    o.startX = 3;
    EXPECT_EQ(GridOf(Draw(CanvasFontOf(*font), "1    ", o, 9, 2)),
              Greys({{0, 0, 0, 90, 90, 90, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}}));

    // Without a clip width there is nothing to centre in.
    o.clipWidth = 0;
    o.startX = 1;
    EXPECT_EQ(GridOf(Draw(CanvasFontOf(*font), "1", o, 3, 2)), Greys({{0, 0, 255}, {0, 200, 0}}));
}

TEST(CanvasDraw, ScaledDrawingOverOneColourIsTheEnlargedDrawing)
{
    const auto font = HandFont();
    const CanvasFont view = CanvasFontOf(*font);
    const RgbColor background{100, 50, 200};
    for (auto [style, renderer] : {std::pair{CanvasStyle::Normal, CanvasRenderer::Classic},
                                   {CanvasStyle::Translucent, CanvasRenderer::Classic},
                                   {CanvasStyle::Translucent, CanvasRenderer::OpenGL469},
                                   {CanvasStyle::Modulated, CanvasRenderer::Classic}}) {
        for (int scale : {2, 3, 5}) {
            for (int startX : {-1, 0, 2}) {
                CanvasTextOptions o;
                o.style = style;
                o.renderer = renderer;
                o.drawColor = {255, 128, 0};
                o.startX = startX;
                o.startY = startX;
                o.spaceX = 1;
                const std::string text = "12 3A\n45B";
                const RgbImage small = Draw(view, text, o, 9, 7, background);
                o.scale = scale;
                // One column and one row fewer than the enlarged picture: the last canvas pixels
                // are cut part-way.
                const RgbImage big = Draw(view, text, o, 9 * scale - 1, 7 * scale - 1, background);
                const RgbImage enlarged = EnlargeImage(small, scale);
                Grid expected = GridOf(enlarged);
                expected.pop_back();
                for (auto& row : expected)
                    row.pop_back();
                EXPECT_EQ(GridOf(big), expected) << "style " << static_cast<int>(style) << " renderer "
                                                 << static_cast<int>(renderer) << " scale " << scale << " start "
                                                 << startX;
            }
        }
    }
}

TEST(CanvasDraw, TextsOffThePictureDrawNothingAndNoPictureIsNoFault)
{
    const auto font = HandFont();
    CanvasTextOptions o = White();
    for (auto [x, y] : {std::pair{-10, 0}, {0, -10}, {9, 0}, {0, 9}, {-2000000000, 2000000000}}) {
        o.startX = x;
        o.startY = y;
        EXPECT_EQ(GridOf(Draw(CanvasFontOf(*font), "12", o, 3, 3)), Greys({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
    }
    EXPECT_EQ(DrawCanvasText(RgbImageRef{}, CanvasFontOf(*font), "12", o), (CanvasTextSize{4, 3, 1, 4}));
}

TEST(CanvasFont, PaletteColoursTakeThePlaceOfGreyLevelsAndPagesHoldCharactersPerPage)
{
    // Two characters per page: code 3 is character 1 of page 1. Its rectangle covers texels 0 and 1
    // of a 2 x 1 texture whose palette has entries 0 = (10, 20, 30), 1 = (200, 100, 50), and no
    // entry 2 (black).
    const std::uint8_t texels[] = {0, 1, 2};
    const std::array<std::uint8_t, 4> palette[] = {{10, 20, 30, 0}, {200, 100, 50, 0}};
    const GlyphRect rects[] = {{0, 0, 0, 0}, {0, 0, 3, 1}};
    CanvasFont font;
    font.charactersPerPage = 2;
    CanvasPage page;
    page.pixels = texels;
    page.width = 3;
    page.height = 1;
    page.stride = 3;
    page.glyphs = rects;
    page.count = 2;
    page.palette = palette;
    page.paletteSize = 2;
    font.pages = {CanvasPage{}, page};  // page 0 has no characters

    const RgbColor d{100, 100, 100};
    struct Case {
        CanvasStyle style;
        Grid expected;
    };
    const Case cases[] = {
        {CanvasStyle::Normal, {{d, {200, 50, 50}, {0, 0, 0}}}},
        // No mask: entry 0 is screened too; s = (10, 10.04, 30): 10 + 100 * 245 / 255 = 106.
        {CanvasStyle::Translucent, {{{106, 106, 118}, {222, 131, 130}, d}}},
        {CanvasStyle::Modulated, {{d, {157, 78, 39}, {0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        CanvasTextOptions o;
        o.style = c.style;
        o.drawColor = {255, 128, 255};
        EXPECT_EQ(GridOf(Draw(font, "\x03", o, 3, 1, d)), c.expected) << static_cast<int>(c.style);
    }
    // The 469 OpenGL renderer takes its alpha from the entry's brightest component: entry 1 has
    // alpha min(1, 1.25 * 200 / 255) = 0.98; red 1.3 * (200 / 255)^1.3 = 0.948 -> 241.7 + 2.0.
    // Entry 2, black, draws nothing.
    CanvasTextOptions hud;
    hud.style = CanvasStyle::Translucent;
    hud.renderer = CanvasRenderer::OpenGL469;
    hud.drawColor = {255, 128, 255};
    EXPECT_EQ(GridOf(Draw(font, "\x03", hud, 3, 1, d)), (Grid{{{90, 91, 106}, {244, 51, 42}, d}}));
    // Codes past the pages, and every code of a font with no characters per page, are missing.
    CanvasTextOptions o;
    o.spaceX = 1;
    EXPECT_EQ(MeasureCanvasText(font, "\x03\x04", o), (CanvasTextSize{4, 1, 1, 3}));
    font.charactersPerPage = 0;
    EXPECT_EQ(MeasureCanvasText(font, "\x03\x04", o), (CanvasTextSize{0, 0, 1, 0}));
}

TEST(CanvasFont, AFontReadFromAPackageDrawsAsTheFontItWasWrittenFrom)
{
    test::TempDir dir;
    SlotTable slots;
    for (int k : {2, 5}) {
        FontSlot& s = slots.Slot(k);
        s.SetName(k == 2 ? "Small" : "Wide");
        s.SetFaceName("Arial");
        s.SetPageWidth(k == 2 ? 64 : 128);
        s.SetPageHeight(64);
        s.SetLineStep(20);
        s.SetSpacing(2);
    }
    auto font = std::make_unique<GameFont>();
    GrayBitmap preview;
    GrayPalette palette;
    InitGameFont(*font, preview, palette);
    test::StandInRaster raster(9);
    raster.inkLeft = 1;
    raster.inkBottom = 14;
    std::vector<std::unique_ptr<GameFont>> rendered;
    auto select = [&](int k) -> TextureBits {
        if (k < 1 || !slots.Slot(k).Filled())
            return {};
        RenderGlyphPages(*font, slots.Slot(k), raster);
        rendered.push_back(std::make_unique<GameFont>(*font));
        return {slots.Slot(k).PageWidth() == 64 ? 6 : 7, 6};
    };
    ASSERT_TRUE(SavePackage(dir / "p.utx", slots, 0, *font, select, [] { return 45000.5; }, [] { return 7u; }).ok);
    const PackageReadResult r = ReadPackageFile(dir / "p.utx");
    ASSERT_TRUE(r.Ok()) << r.fault->Describe();

    EXPECT_EQ(PackageFontNames(r.package), (std::vector<std::string>{"Small", "Wide"}));
    EXPECT_EQ(FindPackageFont(r.package, "nosuch"), nullptr);
    ASSERT_NE(FindPackageFont(r.package, "wIDE"), nullptr);
    const char* names[] = {"Small", "WIDE"};
    for (int f = 0; f < 2; ++f) {
        const FontObject* read = FindPackageFont(r.package, names[f]);
        ASSERT_NE(read, nullptr);
        CanvasTextOptions o;
        o.style = CanvasStyle::Translucent;
        o.clipWidth = 100;
        o.center = true;
        const std::string text = "The quick brown fox\njumps over \xC4gypten's 123 lazy dogs \xFF\xE9";
        const RgbImage fromPackage = Draw(CanvasFontOf(r.package, *read), text, o, 120, 200, {40, 50, 60});
        const RgbImage fromFont = Draw(CanvasFontOf(*rendered[static_cast<std::size_t>(f)]), text, o, 120, 200, {40, 50, 60});
        EXPECT_EQ(fromPackage, fromFont) << names[f];
        EXPECT_NE(fromPackage, RgbImage(120, 200, {40, 50, 60})) << "something is drawn";
    }
}

TEST(RgbPictures, CoverScalesKeepingTheAspectAndAveragesWhenShrinking)
{
    // A 2 x 1 picture (red, blue) covering 4 x 4 is scaled 4 times: 8 x 4, one column cut on
    // each side.
    RgbImage source(2, 1);
    source.Row(0)[0] = 255;
    source.Row(0)[5] = 255;
    RgbImage target(4, 4, {1, 2, 3});
    DrawImageToCover(source, target.Ref());
    const RgbColor red{255, 0, 0}, blue{0, 0, 255};
    EXPECT_EQ(GridOf(target), (Grid(4, {red, red, blue, blue})));

    // 4 x 2 onto 2 x 1: each target pixel is the rounded average of a 2 x 2 block.
    RgbImage big(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            big.Row(y)[3 * x] = static_cast<std::uint8_t>(10 * (x + 4 * y) + 1);
    RgbImage small(2, 1);
    DrawImageToCover(big, small.Ref());
    // (1 + 11 + 41 + 51) / 4 = 26, (21 + 31 + 61 + 71) / 4 = 46
    EXPECT_EQ(GridOf(small), (Grid{{{26, 0, 0}, {46, 0, 0}}}));

    RgbImage untouched(2, 2, {5, 5, 5});
    DrawImageToCover(RgbImage{}, untouched.Ref());
    EXPECT_EQ(untouched, RgbImage(2, 2, {5, 5, 5}));
}

TEST(RgbPictures, PngFilesGoRoundAndGreyFilesReadAsRgb)
{
    test::TempDir dir;
    RgbImage image(3, 2, {1, 2, 3});
    image.Row(1)[6] = 200;
    ASSERT_EQ(WriteRgbPng(dir / "a.png", image.Width(), image.Height(), image.Pixels().data()), "");
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    ASSERT_EQ(ReadRgbPng(dir / "a.png", w, h, px), "");
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(px, image.Pixels());

    const std::uint8_t grey[] = {0, 128, 255, 7};
    ASSERT_EQ(WriteGrayPng(dir / "g.png", 2, 2, grey), "");
    ASSERT_EQ(ReadRgbPng(dir / "g.png", w, h, px), "");
    EXPECT_EQ(px, (std::vector<std::uint8_t>{0, 0, 0, 128, 128, 128, 255, 255, 255, 7, 7, 7}));

    test::WriteBytes(dir / "not.png", {1, 2, 3});
    const std::string err = ReadRgbPng(dir / "not.png", w, h, px);
    EXPECT_EQ(err.rfind("Cannot read \"" + (dir / "not.png").string() + "\": ", 0), 0u) << err;
}

// A picture of any screen is read, up to 16384 pixels a side; any other file says what it is.
TEST(RgbPictures, ReadingSaysWhyAPictureCannotBeRead)
{
    test::TempDir dir;
    const std::vector<std::uint8_t> row(16385, 77);
    ASSERT_EQ(WriteGrayPng(dir / "widest.png", 16384, 1, row.data()), "");
    ASSERT_EQ(WriteGrayPng(dir / "wider.png", 16385, 1, row.data()), "");
    ASSERT_EQ(WriteGrayPng(dir / "tallest.png", 1, 16384, row.data()), "");
    ASSERT_EQ(WriteGrayPng(dir / "taller.png", 1, 16385, row.data()), "");
    std::vector<std::uint8_t> cut = test::ReadBytes(dir / "widest.png");
    cut.resize(cut.size() / 2);
    test::WriteBytes(dir / "cut.png", cut);
    test::WriteBytes(dir / "words.png", {'j', 'u', 's', 't', ' ', 'w', 'o', 'r', 'd', 's'});

    const struct {
        const char* file;
        const char* reason;  // what follows "Cannot read "FILE": ", or nothing when it is read
    } cases[] = {
        {"widest.png", nullptr},
        {"tallest.png", nullptr},
        {"wider.png", "16385 x 1 pixels, larger than 16384 pixels a side"},
        {"taller.png", "1 x 16385 pixels, larger than 16384 pixels a side"},
        {"missing.png", "No such file or directory"},
        {"words.png", "not a PNG file"},
        {"cut.png", "damaged PNG file ("},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        std::vector<std::uint8_t> px;
        const std::string err = ReadRgbPng(dir / c.file, w, h, px);
        if (c.reason == nullptr) {
            EXPECT_EQ(err, "") << c.file;
            EXPECT_EQ(px.size(), 3u * 16384u) << c.file;
            EXPECT_EQ(px.back(), 77) << c.file;
        } else {
            EXPECT_EQ(err.rfind("Cannot read \"" + (dir / c.file).string() + "\": " + c.reason, 0), 0u) << err;
        }
    }
}

}  // namespace
}  // namespace qs
