// Fit in a .qfl list: of every characters per page and page size up to the largest it may take, the
// fewest texture bytes; what it takes checks clean, notes big pages, and no choice of fewer bytes
// holds the slot. A .utfl list's Fit stays within 256 at 64 a page, as it always did.

#include "check/Fit.h"
#include "check/Layout.h"
#include "check/SlotCheck.h"
#include "glyphs/FaceLibrary.h"
#include "slots/CharacterSet.h"
#include "slots/SlotRules.h"
#include "support/SlotFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qs {
namespace {

struct BigFitCase {
    const char* what;
    friend void PrintTo(const BigFitCase& c, std::ostream* os) { *os << c.what; }
    const char* face;
    int size;
    std::int32_t largestPage;  // what Fit may take (0: the largest a .qfl list holds)
    const char* characters = "cp1252";
};

// Sizes of the 469 release's HUD on a 4K screen and beyond, from the editor's first values, with
// the largest page side Fit may take.
const BigFitCase kBigFits[] = {
    {"DejaVuSans10", "DejaVu Sans", 10, 0},
    {"DejaVuSans24", "DejaVu Sans", 24, 0},
    {"DejaVuSans24Upto256", "DejaVu Sans", 24, 256},
    {"DejaVuSans60", "DejaVu Sans", 60, 0},
    {"DejaVuSans96", "DejaVu Sans", 96, 0},
    {"DejaVuSans96Upto256", "DejaVu Sans", 96, 256},
    {"DejaVuSans96Upto512", "DejaVu Sans", 96, 512},
    {"LiberationSerif100", "Liberation Serif", 100, 0},
    {"LiberationMono100Upto1024", "Liberation Mono", 100, 1024},
    {"DejaVuSans150", "DejaVu Sans", 150, 0},
    {"DejaVuSansCyrillic48", "DejaVu Sans", 48, 0, "0000-00FF, 0400-04FF"},
};

bool LosesGlyphs(const SlotCheck& check)
{
    return check.Find(FindingKind::CutBottom) != nullptr || check.Find(FindingKind::CutTop) != nullptr ||
           check.Find(FindingKind::OffPage) != nullptr || check.Find(FindingKind::CutSide) != nullptr;
}

// The fewest texture bytes of every choice Fit has: each characters per page, each page width and
// height up to `largest`, the walk laid out for real, every printable glyph inside its page and
// the line step one the list holds on pages that tall.
std::int64_t FewestBytesByTryingAll(const FontSlot& fitted, GlyphRasterizer& raster, const SlotOptions& options,
                                    std::int32_t largest)
{
    const std::vector<CharCode> codes = options.characters.RemappedCodes();
    std::int64_t fewest = -1;
    for (const std::int32_t perPage : PerPageCandidates(options, PerPageFit::Any)) {
        SlotOptions trialOptions = options;
        trialOptions.perPage = perPage;
        for (const std::int32_t w : kPageSizes) {
            if (w > largest)
                continue;
            FontSlot trial = fitted;
            trial.SetPageWidth(w);
            const std::vector<GlyphRect> rects = check::LayOut(trial, raster, perPage, codes);
            for (const std::int32_t h : kPageSizes) {
                if (h > largest || !QflLineStepRange(h).Contains(fitted.LineStep()))
                    continue;
                bool inside = true;
                for (std::size_t i = check::kFirstPrintable; i < rects.size() && inside; ++i)
                    inside = check::Inside(rects[i], w, h);
                const std::int64_t bytes = std::int64_t{trialOptions.PageCount()} * w * h;
                if (inside && (fewest < 0 || bytes < fewest))
                    fewest = bytes;
            }
        }
    }
    return fewest;
}

class FitOnBigPages : public ::testing::TestWithParam<BigFitCase> {};

TEST_P(FitOnBigPages, TakesTheFewestTextureBytesOfEveryChoiceAndChecksClean)
{
    const BigFitCase& c = GetParam();
    FaceLibrary lib;
    const FontSlot slot = test::MakeSlot("Hud", c.face, c.size, 0, 3, 256, 256, 32);
    SlotOptions options;
    options.characters = *ParseCharacterSet(c.characters).set;
    const FitResult fit = FitSlot(slot, lib, 96, options, PerPageFit::Any, FontListFormat::Qfl, c.largestPage);
    ASSERT_TRUE(fit.fits);
    const FitSettings& s = fit.settings;
    const std::int32_t largest = c.largestPage == 0 ? 2048 : c.largestPage;
    EXPECT_LE(s.pageWidth, largest);
    EXPECT_LE(s.pageHeight, largest);
    EXPECT_TRUE(QflLineStepRange(s.pageHeight).Contains(s.lineStep));

    const FontSlot fitted = WithFit(slot, s);
    const SlotOptions fittedOptions = WithFit(options, s);
    auto raster = lib.FontForSlot(fitted, 96, fittedOptions);
    const SlotCheck check = CheckSlot(fitted, *raster, fittedOptions);
    EXPECT_FALSE(LosesGlyphs(check)) << CheckSummary(check);
    EXPECT_EQ(check.Find(FindingKind::BigPages, Severity::Warning) != nullptr, s.pageWidth > 256 || s.pageHeight > 256);
    EXPECT_EQ(check.cost.textureBytes, FitTextureBytes(s, options));
    EXPECT_EQ(FitTextureBytes(s, options), FewestBytesByTryingAll(fitted, *raster, options, largest))
        << s.pageWidth << " x " << s.pageHeight << " at " << s.perPage << " a page";

    // Fit once more: the same settings.
    EXPECT_EQ(FitLayout(fitted, *raster, fittedOptions, PerPageFit::Any, FontListFormat::Qfl, c.largestPage), s);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FitOnBigPages, ::testing::ValuesIn(kBigFits),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(FitOnBigPages, AUtflSlotGetsTheSmallestPageAreaAtItsOwnCharactersPerPageAsBefore)
{
    // A .utfl list keeps 64 characters per page and pages up to 256: Fit there takes the least
    // area, then the squarer, then the wider pages, with the smallest line step.
    FaceLibrary lib;
    for (const int size : {10, 14, 18, 22, 24, 30}) {
        SCOPED_TRACE(std::to_string(size) + " points");
        const FontSlot slot = test::MakeSlot("Hud", "DejaVu Sans", size, 0, 3, 256, 256, 32);
        auto raster = lib.FontForSlot(slot, 96);
        const auto vertical = check::FitVertical(check::PrintableInkRows(*raster), slot.Offset(), kLineStepRange);
        ASSERT_TRUE(vertical.has_value());
        FontSlot trial = slot;
        trial.SetOffset(vertical->offset);
        trial.SetLineStep(vertical->lineStep);
        std::vector<bool> printable(256, true);
        for (int i = 0; i < check::kFirstPrintable; ++i)
            printable[static_cast<std::size_t>(i)] = false;
        const auto pages = check::SmallestPages(trial, *raster, printable);
        const auto fit = FitLayout(slot, *raster);
        ASSERT_EQ(fit.has_value(), pages.has_value());
        if (pages) {
            EXPECT_EQ(*fit, (FitSettings{vertical->offset, vertical->lineStep, pages->width, pages->height, 64}));
        }
    }
    // 30 points do not go onto four pages of 256 x 256 at 64 a page.
    EXPECT_FALSE(FitLayout(test::MakeSlot("Hud", "DejaVu Sans", 30, 0, 3, 256, 256, 32),
                           *lib.FontForSlot(test::MakeSlot("Hud", "DejaVu Sans", 30, 0, 3, 256, 256, 32), 96))
                     .has_value());
}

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

// The counts the editor offers: for each number of pages, the fewest characters per page that
// give it, exactly when every printable glyph then lies on its page as the slot stands.
TEST(FitOnBigPages, TheCountsThatFitThePageAreThoseOnWhichNothingIsOffItsPage)
{
    FaceLibrary lib;
    const FontSlot slot = test::MakeSlot("Hud", "DejaVu Sans", 24, 0, 3, 256, 128, 38);
    auto raster = lib.FontForSlot(slot, 96);
    const std::vector<std::int32_t> counts = PerPageThatFit(slot, *raster, {});
    ASSERT_FALSE(counts.empty());
    EXPECT_TRUE(std::is_sorted(counts.rbegin(), counts.rend()));
    std::int32_t last = 0;
    for (int pages = 256; pages >= 1; --pages) {
        const std::int32_t perPage = (256 + pages - 1) / pages;
        if (perPage == last)
            continue;
        last = perPage;
        SlotOptions options;
        options.perPage = perPage;
        const bool fits = CheckSlot(slot, *raster, options).Find(FindingKind::OffPage) == nullptr;
        EXPECT_EQ(std::find(counts.begin(), counts.end(), perPage) != counts.end(), fits) << perPage << " a page";
    }
}

}  // namespace
}  // namespace qs
