// The check and Fit with a slot's options: pages of any number of codes, crisp edges, kept
// overhangs, outlines and shadows. The check is held against what the walk really keeps of each
// glyph, drawn unclipped, on every page.

#include "check/Fit.h"
#include "check/SlotCheck.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"
#include "slots/SlotRules.h"
#include "WalkTruth.h"
#include "support/SlotFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace qs {
namespace {

using test::Codes;
using test::CodesOf;
using test::Range;
using test::Truth;
using test::WalkTruth;

SlotOptions Look(std::int32_t perPage, GlyphEdges edges = GlyphEdges::Smooth, Overhangs overhangs = Overhangs::Cut,
                 std::int32_t outline = 0, std::int32_t shadow = 0)
{
    SlotOptions o;
    o.perPage = perPage;
    o.edges = edges;
    o.overhangs = overhangs;
    o.outline = outline;
    o.shadow = shadow;
    return o;
}

// The check of `slot` with `options` names exactly the codes the walk cuts or puts off a page, and
// each suggestion mends its finding. Returns the truth for further expectations.
Truth ExpectCheckAgreesWithTheWalk(const FontSlot& slot, GlyphRasterizer& raster, const SlotOptions& options, int em)
{
    const Truth t = WalkTruth(slot, raster, em, options);
    const SlotCheck check = CheckSlot(slot, raster, options);
    EXPECT_EQ(CodesOf(check, FindingKind::CutBottom, Severity::Error), t.bottom);
    EXPECT_EQ(CodesOf(check, FindingKind::CutTop, Severity::Error), t.top);
    EXPECT_EQ(CodesOf(check, FindingKind::CutSide, Severity::Error), t.sideError);
    EXPECT_EQ(CodesOf(check, FindingKind::CutSide, Severity::Warning), t.sideWarning);
    EXPECT_EQ(CodesOf(check, FindingKind::OffPage, Severity::Error), Range(t.offPage, 32, 255));
    EXPECT_EQ(CodesOf(check, FindingKind::OffPage, Severity::Warning), Range(t.offPage, 0, 31));
    for (const Finding& f : check.findings) {
        if (f.suggest.Empty())
            continue;
        SCOPED_TRACE(f.message);
        FontSlot mended = slot;
        if (f.suggest.offset)
            mended.SetOffset(*f.suggest.offset);
        if (f.suggest.lineStep) {
            EXPECT_TRUE(LineStepRange(options).Contains(*f.suggest.lineStep));
            mended.SetLineStep(*f.suggest.lineStep);
        }
        if (f.suggest.spacing)
            mended.SetSpacing(*f.suggest.spacing);
        if (f.suggest.pageWidth)
            mended.SetPageWidth(*f.suggest.pageWidth);
        if (f.suggest.pageHeight)
            mended.SetPageHeight(*f.suggest.pageHeight);
        EXPECT_EQ(CheckSlot(mended, raster, options).Find(f.kind, f.severity), nullptr);
    }
    return t;
}

struct LookCase {
    const char* what;
    friend void PrintTo(const LookCase& c, std::ostream* os) { *os << c.what; }
    const char* face;
    int size, offset, space, width, height, line;
    SlotOptions options;
};

class CheckWithLooks : public ::testing::TestWithParam<LookCase> {};

TEST_P(CheckWithLooks, ReportsExactlyWhatTheWalkCutsOnEveryPage)
{
    const LookCase& c = GetParam();
    FaceLibrary lib;
    const FontSlot slot = test::MakeSlot("Looked", c.face, c.size, c.offset, c.space, c.width, c.height, c.line);
    auto raster = lib.FontForSlot(slot, 96, c.options);
    ExpectCheckAgreesWithTheWalk(slot, *raster, c.options, EmPixels(c.size, 96));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckWithLooks,
    ::testing::Values(
        LookCase{"EightPerPage", "Liberation Serif", 48, -1, 3, 256, 256, 70, Look(8)},
        LookCase{"SixteenPerPageSomePagesOverflow", "Liberation Serif", 48, -1, 3, 256, 256, 70, Look(16)},
        LookCase{"ThirtyTwoOnSmallPages", "DejaVu Sans", 24, 0, 3, 128, 128, 30, Look(32)},
        LookCase{"OneHundredTwentyEight", "Liberation Sans", 12, 0, 2, 256, 128, 16, Look(128)},
        LookCase{"OnePage", "Liberation Mono", 12, 0, 1, 256, 256, 16, Look(256)},
        LookCase{"LineStepOver128", "Liberation Serif", 100, 0, 2, 256, 256, 140, Look(8, GlyphEdges::Crisp)},
        LookCase{"OutlineOutOfTheBand", "Liberation Sans", 24, 0, 3, 256, 256, 36,
                 Look(64, GlyphEdges::Smooth, Overhangs::Cut, 2)},
        LookCase{"ShadowBelowTheBand", "Liberation Sans", 24, 0, 3, 256, 256, 36,
                 Look(64, GlyphEdges::Smooth, Overhangs::Cut, 0, 3)},
        LookCase{"OutlineIntoTheNextBox", "DejaVu Serif", 18, 0, 0, 256, 256, 40,
                 Look(64, GlyphEdges::Smooth, Overhangs::Cut, 1)},
        LookCase{"CrispKeptNegativeSpace", "DejaVu Serif", 18, 0, -4, 256, 256, 28,
                 Look(32, GlyphEdges::Crisp, Overhangs::Kept, 1)},
        LookCase{"EverythingAtOnce", "DejaVu Sans", 30, -2, 1, 256, 256, 44,
                 Look(16, GlyphEdges::Crisp, Overhangs::Kept, 2, 2)}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.what); });

TEST(CheckWithLooks, AnOutlineOrShadowThatLeavesItsBandIsACut)
{
    // Fitted for the plain glyphs; the ring and the shadow then reach past the band.
    FaceLibrary lib;
    const FontSlot plainSlot = test::MakeSlot("Looked", "Liberation Sans", 24, 0, 3, 256, 256, 32);
    const auto plainFit = FitLayout(plainSlot, *lib.FontForSlot(plainSlot, 96));
    ASSERT_TRUE(plainFit.has_value());
    const FontSlot slot = WithFit(plainSlot, *plainFit);
    EXPECT_FALSE(CheckSlot(slot, *lib.FontForSlot(slot, 96)).HasErrors());
    const SlotOptions outlined = Look(64, GlyphEdges::Smooth, Overhangs::Cut, 1);
    const SlotCheck ring = CheckSlot(slot, *lib.FontForSlot(slot, 96, outlined), outlined);
    EXPECT_NE(ring.Find(FindingKind::CutBottom), nullptr);
    const SlotOptions shadowed = Look(64, GlyphEdges::Smooth, Overhangs::Cut, 0, 1);
    EXPECT_NE(CheckSlot(slot, *lib.FontForSlot(slot, 96, shadowed), shadowed).Find(FindingKind::CutBottom), nullptr);
}

// The example list's faces lose ink at the side today; kept overhangs keep every pixel of it.
TEST(CheckWithLooks, KeptOverhangsLeaveEveryGlyphWhole)
{
    // The example's three slots, and a big italic-like serif on pages of 16, fitted first.
    struct Case {
        const char* face;
        int size, offset, space, line;  // line 0: Fit's
    } cases[] = {{"Liberation Sans", 24, 0, 1, 36}, {"DejaVu Serif", 18, 0, 2, 28}, {"Liberation Mono", 14, 1, 1, 21},
                 {"DejaVu Serif", 40, 0, 0, 0}};
    FaceLibrary lib;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.size));
        FontSlot slot = test::MakeSlot("Whole", c.face, c.size, c.offset, c.space, 256, 256, c.line);
        const SlotOptions kept = Look(c.size > 30 ? 16 : 64, GlyphEdges::Smooth, Overhangs::Kept);
        auto raster = lib.FontForSlot(slot, 96, kept);
        if (c.line == 0) {
            const auto fit = FitLayout(slot, *raster, kept);
            ASSERT_TRUE(fit.has_value());
            slot = WithFit(slot, *fit);
        }
        const SlotCheck cut = CheckSlot(slot, *lib.FontForSlot(slot, 96));
        ASSERT_NE(cut.Find(FindingKind::CutSide, Severity::Warning), nullptr) << "the face must overhang today";

        const Truth t = ExpectCheckAgreesWithTheWalk(slot, *raster, kept, EmPixels(c.size, 96));
        EXPECT_TRUE(t.Whole());
        EXPECT_TRUE(Range(t.offPage, 32, 255).empty());
        const SlotCheck check = CheckSlot(slot, *raster, kept);
        EXPECT_EQ(check.Find(FindingKind::CutSide, Severity::Error), nullptr);
        EXPECT_EQ(check.Find(FindingKind::CutSide, Severity::Warning), nullptr);
    }
}

// A font too big for 64 characters a page: Fit takes the characters per page of the smallest
// package, never more texture bytes than any of the round choices that hold it, and the slot with
// its settings checks clean on every one of its pages.
TEST(FitWithLooks, ABigFontTakesTheCharactersPerPageOfTheSmallestPackage)
{
    struct Case {
        const char* face;
        int size, space;
        SlotOptions options;
    } cases[] = {{"Liberation Serif", 48, 0, {}},
                 {"Liberation Serif", 48, 3, {}},
                 {"DejaVu Sans", 40, 3, Look(64, GlyphEdges::Crisp, Overhangs::Kept, 1)},
                 {"Liberation Mono", 48, 3, Look(128)}};
    FaceLibrary lib;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.size) + " space " + std::to_string(c.space));
        const FontSlot slot = test::MakeSlot("Big", c.face, c.size, 0, c.space, 256, 256, 64);
        auto raster = lib.FontForSlot(slot, 96, c.options);
        EXPECT_FALSE(FitSlot(slot, lib, 96, c.options).fits);  // at its own characters per page
        const FitResult fit = FitSlot(slot, lib, 96, c.options, PerPageFit::Any);
        ASSERT_TRUE(fit.fits);
        const FitSettings& s = fit.settings;
        EXPECT_EQ(FitLayout(slot, *raster, c.options, PerPageFit::Any), s);
        EXPECT_LE(s.pageWidth, 256);
        EXPECT_LE(s.pageHeight, 256);

        // Each round choice that holds the font costs at least as many bytes.
        int held = 0;
        for (const std::int32_t p : kPerPageChoices) {
            SlotOptions trial = c.options;
            trial.perPage = p;
            if (const auto at = FitLayout(slot, *raster, trial)) {
                EXPECT_GE(FitTextureBytes(*at, trial), FitTextureBytes(s, c.options)) << p << " a page";
                ++held;
            }
        }
        EXPECT_GT(held, 0);

        const SlotOptions options = WithFit(c.options, s);
        EXPECT_EQ(options.perPage, s.perPage);
        EXPECT_EQ(options.edges, c.options.edges);
        EXPECT_EQ(options.outline, c.options.outline);
        EXPECT_TRUE(LineStepRange(options).Contains(s.lineStep));
        const FontSlot fitted = WithFit(slot, s);
        const SlotCheck check = CheckSlot(fitted, *raster, options);
        EXPECT_FALSE(check.HasErrors()) << CheckSummary(check);
        ExpectCheckAgreesWithTheWalk(fitted, *raster, options, EmPixels(c.size, 96));

        auto atlas = std::make_unique<GlyphAtlas>();
        RenderGlyphPages(atlas->font, fitted, *raster, options);
        EXPECT_EQ(atlas->font.pageCount, (256 + s.perPage - 1) / s.perPage);
        EXPECT_EQ(atlas->font.CharactersPerPage(), s.perPage);
    }
}

// On pages up to 256, a font of 200 points does not fit even one character a page (its ink is
// taller than the page); the largest size named is the largest that fits at one a page.
TEST(FitWithLooks, TheLargestSizeIsTheLargestThatFitsAtOnePerPage)
{
    FaceLibrary lib;
    const FontSlot slot = test::MakeSlot("Huge", "Liberation Sans", 200, 0, 3, 256, 256, 128);
    const FitResult fit = FitSlot(slot, lib, 96, {}, PerPageFit::Any, FontListFormat::Qfl, 256);
    ASSERT_FALSE(fit.fits);
    ASSERT_GT(fit.largestPointSize, 100);
    const SlotOptions one = Look(1);
    FontSlot at = slot;
    at.SetPointSize(fit.largestPointSize);
    const auto settings = FitLayout(at, *lib.FontForSlot(at, 96), one, PerPageFit::Own, FontListFormat::Qfl, 256);
    ASSERT_TRUE(settings.has_value());
    EXPECT_FALSE(CheckSlot(WithFit(at, *settings), *lib.FontForSlot(at, 96), one).HasErrors());
    at.SetPointSize(fit.largestPointSize + 1);
    EXPECT_FALSE(FitLayout(at, *lib.FontForSlot(at, 96), one, PerPageFit::Own, FontListFormat::Qfl, 256).has_value());
    // Larger than what 64 characters a page allow.
    EXPECT_GT(fit.largestPointSize, FitSlot(slot, lib, 96, {}, PerPageFit::Own, FontListFormat::Qfl, 256).largestPointSize);
}

TEST(FitWithLooks, TheLineStepHoldsTheOutlineAndTheShadow)
{
    FaceLibrary lib;
    const FontSlot slot = test::MakeSlot("Ringed", "Liberation Sans", 16, 0, 3, 256, 256, 32);
    const auto plain = FitLayout(slot, *lib.FontForSlot(slot, 96));
    ASSERT_TRUE(plain.has_value());
    for (const auto& [outline, shadow] : {std::pair{1, 0}, std::pair{0, 2}, std::pair{2, 1}, std::pair{4, 4}}) {
        SCOPED_TRACE("outline " + std::to_string(outline) + " shadow " + std::to_string(shadow));
        const SlotOptions look = Look(64, GlyphEdges::Smooth, Overhangs::Cut, outline, shadow);
        auto raster = lib.FontForSlot(slot, 96, look);
        const auto ringed = FitLayout(slot, *raster, look);
        ASSERT_TRUE(ringed.has_value());
        EXPECT_EQ(ringed->lineStep, plain->lineStep + outline + std::max(outline, shadow));
        const SlotCheck check = CheckSlot(WithFit(slot, *ringed), *raster, look);
        EXPECT_EQ(check.Find(FindingKind::CutTop), nullptr);
        EXPECT_EQ(check.Find(FindingKind::CutBottom), nullptr);
        EXPECT_EQ(check.Find(FindingKind::OffPage), nullptr);
    }
}

}  // namespace
}  // namespace qs
