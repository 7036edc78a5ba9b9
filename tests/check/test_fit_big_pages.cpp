// Fit in a .qfl list on pages above 256: when nothing of 256 or less holds a slot, the least page
// area, then the fewest pages; what it takes checks clean, notes the big pages, and nothing of a
// smaller area holds the slot. A .utfl list's Fit stays within 256.

#include "check/Fit.h"
#include "check/SlotCheck.h"
#include "glyphs/FaceLibrary.h"
#include "slots/SlotRules.h"
#include "support/SlotFixtures.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

struct BigFitCase {
    const char* what;
    friend void PrintTo(const BigFitCase& c, std::ostream* os) { *os << c.what; }
    const char* face;
    int size;
    int width, height, perPage;  // what Fit takes
};

// Sizes of the 469 release's HUD on a 4K screen and beyond, from the editor's first values.
const BigFitCase kBigFits[] = {
    {"DejaVuSans24StaysOn256", "DejaVu Sans", 24, 256, 256, 64},
    {"DejaVuSans60", "DejaVu Sans", 60, 256, 512, 16},
    {"DejaVuSans80", "DejaVu Sans", 80, 512, 256, 8},
    {"LiberationSerif100", "Liberation Serif", 100, 512, 512, 8},
    {"LiberationMono100", "Liberation Mono", 100, 256, 512, 8},
    {"DejaVuSans150", "DejaVu Sans", 150, 1024, 512, 8},
};

bool LosesGlyphs(const SlotCheck& check)
{
    return check.Find(FindingKind::CutBottom) != nullptr || check.Find(FindingKind::CutTop) != nullptr ||
           check.Find(FindingKind::OffPage) != nullptr || check.Find(FindingKind::CutSide) != nullptr;
}

class FitOnBigPages : public ::testing::TestWithParam<BigFitCase> {};

TEST_P(FitOnBigPages, TakesTheLeastAreaThenTheFewestPagesAndChecksClean)
{
    const BigFitCase& c = GetParam();
    FaceLibrary lib;
    const FontSlot slot = test::MakeSlot("Hud", c.face, c.size, 0, 3, 256, 256, 32);
    const SlotOptions options;
    const FitResult fit = FitSlot(slot, lib, 96, options, PerPageFit::Fewer, FontListFormat::Qfl);
    ASSERT_TRUE(fit.fits);
    const FitSettings& s = fit.settings;
    EXPECT_EQ(s.pageWidth, c.width);
    EXPECT_EQ(s.pageHeight, c.height);
    EXPECT_EQ(s.perPage, c.perPage);
    EXPECT_TRUE(QflLineStepRange(s.pageHeight).Contains(s.lineStep));

    const bool big = c.width > 256 || c.height > 256;
    // A .utfl list keeps neither the pages nor fewer characters per page: there, only a font that
    // fits on 256 x 256 at 64 a page fits.
    EXPECT_EQ(FitSlot(slot, lib, 96, options, PerPageFit::Own, FontListFormat::Utfl).fits, c.perPage == 64 && !big);

    const FontSlot fitted = WithFit(slot, s);
    const SlotOptions fittedOptions = WithFit(options, s);
    auto raster = lib.FontForSlot(fitted, 96, fittedOptions);
    const SlotCheck check = CheckSlot(fitted, *raster, fittedOptions);
    EXPECT_FALSE(check.HasErrors()) << CheckSummary(check);
    EXPECT_EQ(check.Find(FindingKind::BigPages, Severity::Warning) != nullptr, big);

    // On big pages, no page of a smaller area holds every glyph whole, at any characters per page
    // Fit may take. (A font that fits at its own characters per page keeps them, as it always did.)
    const std::int64_t area = std::int64_t{s.pageWidth} * s.pageHeight;
    for (const std::int32_t perPage : PerPageCandidates(options, PerPageFit::Fewer)) {
        if (!big)
            break;
        SlotOptions trialOptions = options;
        trialOptions.perPage = perPage;
        for (const std::int32_t w : kPageSizes)
            for (const std::int32_t h : kPageSizes) {
                if (std::int64_t{w} * h >= area || w < s.pageWidth / 4 || h < s.lineStep)
                    continue;  // (pages a quarter as wide hold no row of these glyphs)
                FontSlot smaller = fitted;
                smaller.SetPageWidth(w);
                smaller.SetPageHeight(h);
                EXPECT_TRUE(LosesGlyphs(CheckSlot(smaller, *raster, trialOptions)))
                    << w << " x " << h << " at " << perPage << " a page";
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FitOnBigPages, ::testing::ValuesIn(kBigFits),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(FitOnBigPages, TheLargestSizeIsOverEveryPageSize)
{
    // 2048 pages hold no 200-point font with a space of 100 at 64 a page; smaller ones fit, and
    // the largest that does lies above what 256 x 256 pages hold.
    FaceLibrary lib;
    const FontSlot slot = test::MakeSlot("Hud", "DejaVu Sans", 200, 0, 100, 256, 256, 32);
    const FitResult small = FitSlot(slot, lib, 96, {}, PerPageFit::Own, FontListFormat::Utfl);
    const FitResult big = FitSlot(slot, lib, 96, {}, PerPageFit::Own, FontListFormat::Qfl);
    ASSERT_FALSE(big.fits);
    EXPECT_GT(big.largestPointSize, small.largestPointSize);
    EXPECT_GT(big.largestPointSize, kPointSizeRange.max);
    FontSlot largest = slot;
    largest.SetPointSize(big.largestPointSize);
    EXPECT_TRUE(FitLayout(largest, *lib.FontForSlot(largest, 96), {}, PerPageFit::Own, FontListFormat::Qfl).has_value());
    largest.SetPointSize(big.largestPointSize + 1);
    EXPECT_FALSE(FitLayout(largest, *lib.FontForSlot(largest, 96), {}, PerPageFit::Own, FontListFormat::Qfl).has_value());
}

}  // namespace
}  // namespace qs
