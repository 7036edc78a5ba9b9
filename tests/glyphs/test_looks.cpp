// The looks the face library draws, held against the plain glyphs of the same face: crisp edges,
// outlines and shadows of level 1 under the glyph, and kept overhangs.

#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"
#include "support/InkBounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace qs {
namespace {

SlotOptions Look(GlyphEdges edges, Overhangs overhangs, int outline, int shadow)
{
    SlotOptions o;
    o.edges = edges;
    o.overhangs = overhangs;
    o.outline = outline;
    o.shadow = shadow;
    return o;
}

// One glyph drawn unclipped with its cell's top-left corner at (kMargin, kMargin).
constexpr int kMargin = 64;
GrayBitmap Unclipped(GlyphRasterizer& raster, std::uint8_t code, int em)
{
    GrayBitmap canvas(2 * kMargin + 3 * em, 2 * kMargin + 3 * em);
    canvas.Fill(0);
    raster.Draw(code, canvas.Ref(), kMargin, kMargin, Rect{0, 0, canvas.Width(), canvas.Height()});
    return canvas;
}

// The pictures are compared pixel by pixel for every code, and unoptimised under the sanitizers: the
// loops below walk rows through plain pointers rather than calling an accessor per pixel.

// Row y of `b`, or nullptr when y lies outside it.
const std::uint8_t* RowOrNull(const GrayBitmap& b, int y)
{
    return y >= 0 && y < b.Height() ? b.Row(y) : nullptr;
}

// Pixel x of a row `width` wide from RowOrNull; 0 outside the picture.
std::uint8_t Sample(const std::uint8_t* row, int x, int width)
{
    return row != nullptr && x >= 0 && x < width ? row[x] : 0;
}

// 1 where a pixel of `b` above 0 lies within `r` pixels (a square), else 0.
GrayBitmap Dilated(const GrayBitmap& b, int r)
{
    const int width = b.Width();
    GrayBitmap rows(width, b.Height()), out(width, b.Height());
    rows.Fill(0);
    out.Fill(0);
    for (int y = 0; y < b.Height(); ++y) {
        const std::uint8_t* from = b.Row(y);
        std::uint8_t* to = rows.Row(y);
        for (int d = -r; d <= r; ++d) {
            const int first = d < 0 ? -d : 0, end = d > 0 ? width - d : width;
            for (int x = first; x < end; ++x)
                to[x] |= from[x + d] != 0;
        }
    }
    for (int y = 0; y < b.Height(); ++y) {  // rows holds only 0 and 1
        std::uint8_t* to = out.Row(y);
        for (int d = -r; d <= r; ++d)
            if (const std::uint8_t* from = RowOrNull(rows, y + d))
                for (int x = 0; x < width; ++x)
                    to[x] |= from[x];
    }
    return out;
}

// The box of the pixels above 0, relative to the cell's corner; empty when there are none.
Rect InkOf(const GrayBitmap& b)
{
    return test::InkBounds(b, kMargin, kMargin);
}

FontSlot SlotOf(const char* face, int size, int space, int line)
{
    FontSlot s;
    s.SetName("Looked");
    s.SetFaceName(face);
    s.SetPointSize(size);
    s.SetSpacing(space);
    s.SetPageWidth(256);
    s.SetPageHeight(256);
    s.SetLineStep(line);
    return s;
}

TEST(Looks, CrispPagesHoldOnlyBlackAndWhite)
{
    FaceLibrary lib;
    for (const char* face : {"Liberation Sans", "DejaVu Serif", "Liberation Mono"}) {
        SCOPED_TRACE(face);
        const FontSlot slot = SlotOf(face, 18, 2, 28);
        for (const GlyphEdges edges : {GlyphEdges::Smooth, GlyphEdges::Crisp}) {
            SlotOptions options;
            options.edges = edges;
            options.overhangs = Overhangs::Kept;  // every glyph whole on its page
            options.perPage = 32;
            auto atlas = std::make_unique<GlyphAtlas>();
            RenderGlyphPages(atlas->font, slot, *lib.FontForSlot(slot, 96, options), options);
            std::size_t white = 0, between = 0;
            for (int p = 0; p < atlas->font.pageCount; ++p)
                for (const std::uint8_t v : atlas->font.pages[static_cast<std::size_t>(p)].bitmap.Pixels()) {
                    white += v == 255;
                    between += v != 0 && v != 255;
                }
            EXPECT_GT(white, 1000u);
            if (edges == GlyphEdges::Crisp)
                EXPECT_EQ(between, 0u);
            else
                EXPECT_GT(between, 1000u);  // the same pages smooth: grey edges
        }
    }
}

struct RingCase {
    const char* what;
    friend void PrintTo(const RingCase& c, std::ostream* os) { *os << c.what; }
    const char* face;
    int size;
    GlyphEdges edges;
    int outline, shadow;
    Overhangs overhangs = Overhangs::Cut;
};

class Rings : public ::testing::TestWithParam<RingCase> {};

// Every glyph pixel is the plain glyph's, o pixels right and down (and with kept overhangs further
// right by its ink left of the origin); around it, every pixel within o of the glyph's ink (a
// square) or under its copy s pixels right and down is level 1; nothing else.
TEST_P(Rings, SurroundTheGlyphWithLevelOneAndOverwriteNoGlyphPixel)
{
    const RingCase& c = GetParam();
    FaceLibrary lib;
    const int em = EmPixels(c.size, 96);
    auto plain = lib.Font(c.face, em, Look(c.edges, Overhangs::Cut, 0, 0));
    auto ringed = lib.Font(c.face, em, Look(c.edges, c.overhangs, c.outline, c.shadow));
    const int o = c.outline, s = c.shadow;
    const bool kept = c.overhangs == Overhangs::Kept;
    int ringPixels = 0;
    for (int code = 32; code < 256; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        const auto ch = static_cast<std::uint8_t>(code);
        const GrayBitmap a = Unclipped(*plain, ch, em);
        const GrayBitmap b = Unclipped(*ringed, ch, em);
        const GrayBitmap ring = Dilated(a, o);
        const Rect plainInk = plain->InkBox(ch);
        const int extra = kept && !plainInk.Empty() ? std::max(0, -plainInk.left) : 0;
        const int dx = o + extra;
        int wrong = 0;
        const int width = a.Width();
        for (int y = 0; y < b.Height(); ++y) {
            const std::uint8_t* glyphRow = RowOrNull(a, y - o);
            const std::uint8_t* ringRow = RowOrNull(ring, y - o);
            const std::uint8_t* shadowRow = RowOrNull(a, y - o - s);
            const std::uint8_t* drawn = b.Row(y);
            for (int x = 0; x < b.Width(); ++x) {
                const std::uint8_t glyph = Sample(glyphRow, x - dx, width);
                const bool near = Sample(ringRow, x - dx, width) != 0 || Sample(shadowRow, x - dx - s, width) != 0;
                const std::uint8_t want = glyph != 0 ? glyph : near ? kDecorationLevel : 0;
                wrong += drawn[x] != want;
                ringPixels += glyph == 0 && near;
            }
        }
        EXPECT_EQ(wrong, 0);
        const Rect box = ringed->InkBox(ch), drawnInk = InkOf(b);
        EXPECT_TRUE(box.left == drawnInk.left && box.top == drawnInk.top && box.right == drawnInk.right &&
                    box.bottom == drawnInk.bottom);
        const bool drawn = plain->Advance(ch) > 0 || !plainInk.Empty();
        const int grown = plain->Advance(ch) + (drawn ? 2 * o + s : 0);
        if (kept) {
            EXPECT_EQ(ringed->Advance(ch), std::max(grown + extra, box.right));
            EXPECT_GE(box.left, 0);
        } else {
            EXPECT_EQ(ringed->Advance(ch), grown);
        }
    }
    EXPECT_GT(ringPixels, 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rings,
    ::testing::Values(RingCase{"OutlineOne", "Liberation Sans", 24, GlyphEdges::Smooth, 1, 0},
                      RingCase{"OutlineOneCrisp", "DejaVu Serif", 18, GlyphEdges::Crisp, 1, 0},
                      RingCase{"ShadowTwo", "Liberation Serif", 20, GlyphEdges::Smooth, 0, 2},
                      RingCase{"ShadowFourCrisp", "DejaVu Sans", 16, GlyphEdges::Crisp, 0, 4},
                      RingCase{"Both", "Liberation Mono", 14, GlyphEdges::Smooth, 2, 1},
                      RingCase{"Widest", "DejaVu Sans", 30, GlyphEdges::Smooth, 4, 4},
                      RingCase{"OutlineKept", "DejaVu Serif", 24, GlyphEdges::Smooth, 1, 0, Overhangs::Kept},
                      RingCase{"AllKeptCrisp", "Liberation Serif", 30, GlyphEdges::Crisp, 3, 2, Overhangs::Kept}),
    [](const ::testing::TestParamInfo<RingCase>& info) { return std::string(info.param.what); });

// Kept overhangs: the glyph moves right by the ink left of its origin and the box widens to its
// ink, so every pixel lies inside 0 .. Advance; the pixels are the plain glyph's.
TEST(Looks, KeptOverhangsWidenTheBoxToTheInk)
{
    FaceLibrary lib;
    int widened = 0, moved = 0;
    for (const char* face : {"DejaVu Serif", "Liberation Sans", "Liberation Mono"}) {
        SCOPED_TRACE(face);
        const int em = EmPixels(24, 96);
        auto plain = lib.Font(face, em);
        auto kept = lib.Font(face, em, Look(GlyphEdges::Smooth, Overhangs::Kept, 0, 0));
        for (int code = 0; code < 256; ++code) {
            SCOPED_TRACE("code " + std::to_string(code));
            const auto ch = static_cast<std::uint8_t>(code);
            const Rect ink = plain->InkBox(ch);
            const int shift = ink.Empty() ? 0 : std::max(0, -ink.left);
            const int right = ink.Empty() ? plain->Advance(ch) : std::max(plain->Advance(ch), ink.right) + shift;
            EXPECT_EQ(kept->Advance(ch), right);
            const GrayBitmap a = Unclipped(*plain, ch, em);
            const GrayBitmap b = Unclipped(*kept, ch, em);
            int wrong = 0;
            for (int y = 0; y < b.Height(); ++y) {
                const std::uint8_t* plainRow = a.Row(y);
                const std::uint8_t* keptRow = b.Row(y);
                for (int x = 0; x < b.Width(); ++x)
                    wrong += keptRow[x] != Sample(plainRow, x - shift, a.Width());
            }
            EXPECT_EQ(wrong, 0);
            const Rect keptInk = kept->InkBox(ch);
            if (!keptInk.Empty()) {
                EXPECT_GE(keptInk.left, 0);
                EXPECT_LE(keptInk.right, kept->Advance(ch));
            }
            widened += right > plain->Advance(ch) + shift;
            moved += shift > 0;
        }
    }
    EXPECT_GT(widened, 5);
    EXPECT_GT(moved, 5);
}

// The render of a slot's pages leaves exactly what walking each page with every box filled black
// leaves, whatever the look, the spacing (boxes falling over earlier glyphs) or the line step.
TEST(Looks, EveryPageIsWhatAWalkFillingEveryBoxLeaves)
{
    struct Case {
        const char* face;
        int size, offset, space, width, height, line;
        SlotOptions options;
    } cases[] = {
        {"DejaVu Serif", 24, 0, 2, 256, 256, 30, Look(GlyphEdges::Smooth, Overhangs::Cut, 0, 0)},
        {"DejaVu Serif", 24, -6, -30, 128, 256, 20, Look(GlyphEdges::Smooth, Overhangs::Cut, 2, 1)},
        {"Liberation Sans", 30, 4, -12, 256, 128, 12, Look(GlyphEdges::Crisp, Overhangs::Kept, 1, 3)},
        {"Liberation Serif", 48, -1, 0, 256, 256, 70, Look(GlyphEdges::Smooth, Overhangs::Kept, 0, 0)},
        {"Liberation Mono", 14, 0, 1, 64, 32, 0, Look(GlyphEdges::Smooth, Overhangs::Cut, 0, 0)},
        {"Liberation Mono", 14, 3, 1, 64, 64, -8, Look(GlyphEdges::Smooth, Overhangs::Cut, 1, 0)},
    };
    const std::int32_t perPages[] = {8, 64, 256, 16, 32, 128};
    FaceLibrary lib;
    int n = 0;
    for (Case c : cases) {
        c.options.perPage = perPages[n++];
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.size) + " per page " +
                     std::to_string(c.options.perPage));
        const FontSlot slot = [&] {
            FontSlot s = SlotOf(c.face, c.size, c.space, c.line);
            s.SetOffset(c.offset);
            s.SetPageWidth(c.width);
            s.SetPageHeight(c.height);
            return s;
        }();
        auto raster = lib.FontForSlot(slot, 96, c.options);
        auto atlas = std::make_unique<GlyphAtlas>();
        RenderGlyphPages(atlas->font, slot, *raster, c.options);
        GrayBitmap walked(c.width, c.height);
        for (int p = 0; p < c.options.PageCount(); ++p) {
            walked.Fill(0);
            WalkGlyphPage(*raster, walked.Ref(), p, slot, nullptr, c.options.CharactersPerPage());
            EXPECT_TRUE(walked.Pixels() == atlas->font.pages[static_cast<std::size_t>(p)].bitmap.Pixels())
                << "page " << p;
        }
    }
}

}  // namespace
}  // namespace qs
