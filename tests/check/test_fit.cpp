// Fit: its settings check clean and are the smallest that do.

#include "check/Fit.h"
#include "check/SlotCheck.h"
#include "glyphs/FaceLibrary.h"
#include "slots/SlotRules.h"
#include "support/SlotFixtures.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

// The arguments follow MakeSlot's order: offset and space come before the page's width and height,
// and the line step is last. All are plain ints, so a swapped pair would compile.
FontSlot FittedSlot(const std::string& face, int size, int offset, int space, int width, int height, int line)
{
    return test::MakeSlot("Fitted", face, size, offset, space, width, height, line);
}

// Clean of what Fit answers for: nothing cut at the top or bottom, no printable code off its page.
bool FitClean(const FontSlot& slot, GlyphRasterizer& raster)
{
    // The whole check runs, but only three kinds of finding count. A glyph missing from the face,
    // for example, leaves the slot clean here, since no layout can supply it.
    const SlotCheck check = CheckSlot(slot, raster);
    return check.Find(FindingKind::CutBottom) == nullptr && check.Find(FindingKind::CutTop) == nullptr &&
           check.Find(FindingKind::OffPage) == nullptr;
}

struct FitCase {
    // Also becomes the end of the test's name, so it has to be unique and made of letters and
    // digits only.
    const char* what;
    friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.what; }
    const char* face;
    int size, offset, space;
};

class FitOnFaces : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitOnFaces, GivesCleanSettingsOneStepSmallerIsNot)
{
    const FitCase& c = GetParam();
    FaceLibrary lib;
    // Start from the editor's initial pages and line step; Fit does not care where it starts.
    const FontSlot slot = FittedSlot(c.face, c.size, c.offset, c.space, 256, 256, 32);
    // One rasterizer serves the slot before and after the fit. That holds because Fit leaves face,
    // point size and spacing alone, as the assertions on `fitted` confirm.
    auto raster = lib.FontForSlot(slot, 96);
    const FitResult fit = FitSlot(slot, lib, 96);
    ASSERT_TRUE(fit.fits);
    const FitSettings& s = fit.settings;
    EXPECT_TRUE(kOffsetRange.Contains(s.offset));
    EXPECT_TRUE(kLineStepRange.Contains(s.lineStep));
    // When the slot's own size fits, FitSlot has to agree with FitLayout run directly on the same
    // rasterizer. An empty result would compare unequal and fail as well.
    EXPECT_EQ(FitLayout(slot, *raster), s);

    const FontSlot fitted = WithFit(slot, s);
    EXPECT_EQ(fitted.PointSize(), slot.PointSize());
    EXPECT_EQ(fitted.Spacing(), slot.Spacing());
    EXPECT_EQ(fitted.FaceName(), slot.FaceName());
    EXPECT_TRUE(FitClean(fitted, *raster)) << CheckSummary(CheckSlot(fitted, *raster));
    // Nor any other error but the face's own missing glyphs.
    for (const Finding& f : CheckSlot(fitted, *raster).findings)
        EXPECT_TRUE(f.severity == Severity::Warning || f.kind == FindingKind::Missing) << f.message;

    // One step smaller is not clean: the line step (whatever the offset), the width, the height.
    if (s.lineStep > kLineStepRange.min) {
        // A smaller line step might be rescued by moving the glyphs up or down, so each offset in
        // the range is tried before the step counts as the smallest. ASSERT stops at the first
        // clean one.
        for (int offset = kOffsetRange.min; offset <= kOffsetRange.max; ++offset) {
            FontSlot smaller = fitted;
            smaller.SetLineStep(s.lineStep - 1);
            smaller.SetOffset(offset);
            ASSERT_FALSE(FitClean(smaller, *raster)) << "line step " << s.lineStep - 1 << ", offset " << offset;
        }
    }
    // Pages go down by halves and 32 is the least side, so there is nothing smaller to try at 32.
    // Width and height are halved separately, each with the other left as fitted, to show that
    // neither is larger than needed.
    if (s.pageWidth > 32) {
        FontSlot narrower = fitted;
        narrower.SetPageWidth(s.pageWidth / 2);
        EXPECT_FALSE(FitClean(narrower, *raster)) << "width " << s.pageWidth / 2;
    }
    if (s.pageHeight > 32) {
        FontSlot lower = fitted;
        lower.SetPageHeight(s.pageHeight / 2);
        EXPECT_FALSE(FitClean(lower, *raster)) << "height " << s.pageHeight / 2;
    }
}

// The cases vary size, spacing and the starting offset, including a negative one, and the last
// face has its ink far from the top of the cell. The lambda takes each test's name from `what`.
INSTANTIATE_TEST_SUITE_P(Cases, FitOnFaces,
                         ::testing::Values(FitCase{"Sans10", "Liberation Sans", 10, 0, 3},
                                           FitCase{"Sans24", "Liberation Sans", 24, 0, 3},
                                           FitCase{"Sans24Space1", "Liberation Sans", 24, 5, 1},
                                           FitCase{"DejaVuSans12", "DejaVu Sans", 12, 0, 0},
                                           FitCase{"DejaVuSerif18", "DejaVu Serif", 18, 0, 2},
                                           FitCase{"Mono14", "Liberation Mono", 14, -1, 1},
                                           FitCase{"Serif26", "Liberation Serif", 26, 0, 0},
                                           FitCase{"InkFarBelowTheCellTop", "DejaVu Math TeX Gyre", 20, 0, 3}),
                         [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.what); });

TEST(Fit, ASmallFaceKeepsItsOwnOffsetWhenTheLineStepHasRoomToSpare)
{
    FaceLibrary lib;
    // At 72 dpi a point is one pixel, so this is the same face that FitSlot gets for the slot
    // below.
    auto raster = lib.Font("Liberation Sans", 10);  // 10 points at 72 dpi: ink fewer than 16 rows tall
    std::vector<int> kept;
    for (int offset = -5; offset <= 5; ++offset) {
        const FontSlot slot = FittedSlot("Liberation Sans", 10, offset, 3, 256, 256, 32);
        const FitResult fit = FitSlot(slot, lib, 72);
        ASSERT_TRUE(fit.fits);
        // The line step stays at 16 for all eleven offsets: Fit answers a bad offset by moving the
        // glyphs, not by a taller line.
        EXPECT_EQ(fit.settings.lineStep, 16);
        const FontSlot fitted = WithFit(slot, fit.settings);
        EXPECT_TRUE(FitClean(fitted, *raster)) << "offset " << offset;
        if (fit.settings.offset == offset) {
            kept.push_back(offset);
        } else {
            // Moved only as far as needed: one step back toward the slot's own offset cuts.
            FontSlot back = fitted;
            // The step goes toward the slot's own offset, whichever side that lies on: from -5
            // moved to -2 it would try -3. If that were clean, Fit would have moved the glyphs too
            // far.
            back.SetOffset(fit.settings.offset + (offset < fit.settings.offset ? -1 : 1));
            EXPECT_FALSE(FitClean(back, *raster)) << "offset " << offset;
        }
    }
    // With no spare rows only one offset could be clean, so at least two have to survive
    // unchanged.
    EXPECT_GE(kept.size(), 2u);  // the room to spare
}

TEST(Fit, At48PointsOn256PagesCodesAreOffThePageAndFitNamesASizeThatFits)
{
    FaceLibrary lib;
    const FontSlot slot = FittedSlot("Liberation Sans", 48, 0, 3, 256, 256, 64);
    auto raster = lib.FontForSlot(slot, 96);
    const SlotCheck check = CheckSlot(slot, *raster);
    const Finding* off = check.Find(FindingKind::OffPage);
    ASSERT_NE(off, nullptr);
    EXPECT_GT(off->codes.size(), 100u);
    EXPECT_TRUE(off->suggest.Empty());  // no page of the lists holds them at this size

    const FitResult fit = FitSlot(slot, lib, 96);
    EXPECT_FALSE(fit.fits);
    // The size is used to build slots below, so it has to be a valid one and under the 48 that
    // just failed.
    ASSERT_GE(fit.largestPointSize, kPointSizeRange.min);
    ASSERT_LT(fit.largestPointSize, 48);

    FontSlot smaller = slot;
    // The proposed size needs a rasterizer of its own, since the glyphs change with it, and then
    // has to pass the same clean check as a direct fit.
    smaller.SetPointSize(fit.largestPointSize);
    auto smallRaster = lib.FontForSlot(smaller, 96);
    const auto settings = FitLayout(smaller, *smallRaster);
    ASSERT_TRUE(settings.has_value());
    EXPECT_TRUE(FitClean(WithFit(smaller, *settings), *smallRaster));
    EXPECT_EQ(settings->pageWidth, 256);

    FontSlot larger = slot;
    // One point more has to fail, or the size named would not be the largest. It is at most 48, as
    // the size found is below that.
    larger.SetPointSize(fit.largestPointSize + 1);
    EXPECT_FALSE(FitLayout(larger, *lib.FontForSlot(larger, 96)).has_value());
}

TEST(Fit, TheLargestSizeIsTheFirstThatFitsGoingDownSizeBySize)
{
    FaceLibrary lib;
    struct Case {
        const char* face;
        int size, space;
    } cases[] = {{"Liberation Sans", 48, 3}, {"Liberation Sans", 64, 3}, {"DejaVu Sans", 60, 0},
                 {"DejaVu Serif", 36, 8}, {"Liberation Mono", 40, 1}, {"DejaVu Math TeX Gyre", 24, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.size));
        const FontSlot slot = FittedSlot(c.face, c.size, 0, c.space, 256, 256, 32);
        const FitResult fit = FitSlot(slot, lib, 96);
        ASSERT_FALSE(fit.fits);
        int first = 0;
        // A plain scan gives the expected answer. It starts one below the asked size, which is
        // already known not to fit, and stops at the first size with a layout, so it cannot jump
        // over one.
        for (int size = c.size - 1; size >= kPointSizeRange.min && first == 0; --size) {
            FontSlot smaller = slot;
            smaller.SetPointSize(size);
            if (FitLayout(smaller, *lib.FontForSlot(smaller, 96)))
                first = size;
        }
        // If no size fits, `first` stays 0, the same value FitSlot gives for "none".
        EXPECT_EQ(fit.largestPointSize, first);
    }
}

TEST(Fit, InkTallerThanTheLargestLineStepFitsNothingEvenAtTheSmallestSize)
{
    FaceLibrary lib;
    // 100 points at 96 dpi are about 133 pixels, so the asked size fails, yet a smaller one above
    // 10 is still offered.
    const FitResult huge = FitSlot(FittedSlot("Liberation Sans", 100, 0, 3, 256, 256, 128), lib, 96);
    EXPECT_FALSE(huge.fits);
    EXPECT_GT(huge.largestPointSize, 10);

    // A space so wide that the glyphs cannot go onto any page.
    const FitResult spaced = FitSlot(FittedSlot("Liberation Sans", 20, 0, 100, 256, 256, 16), lib, 96);
    EXPECT_FALSE(spaced.fits);
    // The space is added whatever the point size, so going down to the smallest size does not
    // help, and 0 says that there is nothing to suggest.
    EXPECT_EQ(spaced.largestPointSize, 0);
}

}  // namespace
}  // namespace qs
