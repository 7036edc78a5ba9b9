// A family of sizes: the 469 HUD's sizes, the size list, the names, and what a family refuses.

#include "check/Family.h"
#include "slots/SlotRules.h"
#include "support/SlotFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qs {
namespace {

using Sizes = std::vector<std::int32_t>;

// (width + (6 - i) x 32) / divisor for i = 0..6, worked out by hand and rounded to the nearest:
// at 1280, 1472/160 = 9.2, 1440/128 = 11.25, 1408/100 = 14.08, 1376/80 = 17.2, 1344/60 = 22.4,
// 1312/50 = 26.24, 1280/40 = 32; at 3840, 25.2, 31.25, 39.68, 49.2, 65.07, 77.44, 96.
TEST(HudSizes, AreTheSelectorsIdealSizesRounded)
{
    // One width and scale with its seven sizes, ordered as i runs from 0 to 6, that is from the
    // smallest to the largest.
    struct Row {
        int width;
        double scale;
        std::array<std::int32_t, 7> sizes;
    };
    // The scale multiplies the unrounded size, and rounding comes after it: at 3840 and 2.0 the
    // second size is 31.25 x 2 = 62.5, which gives 63, where doubling the rounded 31 would give
    // 62. The limits here are 6 and 100, not the point size range of a slot.
    const Row rows[] = {
        {1280, 1.0, {9, 11, 14, 17, 22, 26, 32}},
        {1920, 1.0, {13, 16, 20, 25, 33, 39, 48}},  // 13.2 16.25 20.48 25.2 33.07 39.04 48
        {2560, 1.0, {17, 21, 27, 33, 44, 52, 64}},  // 17.2 21.25 26.88 33.2 43.73 51.84 64
        {3840, 1.0, {25, 31, 40, 49, 65, 77, 96}},
        {640, 1.0, {6, 6, 8, 9, 12, 13, 16}},         // 5.2 (clamped to 6) 6.25 7.68 9.2 11.73 13.44 16
        {3840, 2.0, {50, 63, 79, 98, 100, 100, 100}},  // 50.4 62.5 79.36 98.4, then clamped to 100
    };
    for (const Row& r : rows)
        EXPECT_EQ(HudSizesAt(r.width, r.scale), r.sizes) << r.width << " at " << r.scale;
}

TEST(HudSizes, FamilyIsEveryWidthsSizesOnceRaisedToTheSmallestSize)
{
    // These are the sizes of the widths 1280 to 3840 in rising order. The 9 of width 1280 is
    // raised to 10, and 17, which both 1280 and 2560 give, stands once. The 12 of width 640 is not
    // among them.
    EXPECT_EQ(HudFamilySizes(kPointSizeRange),
              (Sizes{10, 11, 13, 14, 16, 17, 20, 21, 22, 25, 26, 27, 31, 32, 33, 39, 40, 44, 48, 49, 52, 64, 65, 77, 96}));
    EXPECT_EQ(ParseFamilySizes("469-hud", kPointSizeRange), HudFamilySizes(kPointSizeRange));
    // The number after the colon is the scale, and spaces around the text are ignored.
    EXPECT_EQ(ParseFamilySizes(" 469-hud:0.5 ", kPointSizeRange), HudFamilySizes(kPointSizeRange, 0.5));
}

TEST(FamilySizes, ListsKeepTheirOrderAndRefuseWhatIsNoSize)
{
    EXPECT_EQ(ParseFamilySizes("12,16,24,32", kPointSizeRange), (Sizes{12, 16, 24, 32}));
    // A repeated size survives parsing. It is PlanFamily that refuses it, once two slots would get
    // the same name.
    EXPECT_EQ(ParseFamilySizes("24, 12 ,24", kPointSizeRange), (Sizes{24, 12, 24}));
    // An empty item is refused wherever it stands, and so are a fraction, trailing letters and a
    // scale that is absent, not a number or as large as 9. The keyword has to match whole, so
    // "469-huds" is no size list.
    for (const char* text : {"", "12,", "12,,16", "12x", "1.5", "469-hud:", "469-hud:9", "469-hud:x", "469-huds", "hud"})
        EXPECT_THROW(ParseFamilySizes(text, kPointSizeRange), FamilyRefused) << '"' << text << '"';
}

TEST(FamilyName, ReplacesEverySizeField)
{
    // Each {size} is replaced, not only the first, and the match respects case. A pattern without
    // the field comes back unchanged, which PlanFamily accepts for a single size only.
    EXPECT_EQ(FamilyName("HudFont{size}", 12), "HudFont12");
    EXPECT_EQ(FamilyName("{size}x{size}", 7), "7x7");
    EXPECT_EQ(FamilyName("Title", 40), "Title");
    EXPECT_EQ(FamilyName("{Size}", 40), "{Size}");
}

struct PlanCase {
    const char* what;
    // gtest finds this function by argument lookup and prints the case's words instead of its raw
    // bytes.
    friend void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.what; }
    int first;
    std::string pattern;
    Sizes sizes;
    bool replace;
    std::string refusal;  // a part of the refusal; "": planned
    // Compared only when `refusal` is empty; the default lets the refused cases leave it out.
    std::vector<std::string> names = {};
};

class FamilyPlan : public ::testing::TestWithParam<PlanCase> {};

// A .utfl list (its sizes stay 10..100) with "Title" in slot 3 and "Hud30" in slot 20.
TEST_P(FamilyPlan, RefusesBeforeAnythingIsFitted)
{
    const PlanCase& c = GetParam();
    SlotTable table;
    table.Slot(3) = test::MakeSlot("Title", "DejaVu Sans", 24, 0, 3, 256, 256, 32);
    table.Slot(20) = test::MakeSlot("Hud30", "DejaVu Sans", 30, 0, 3, 256, 256, 48);
    FamilyRequest request;
    request.firstSlot = c.first;
    request.pattern = c.pattern;
    request.sizes = c.sizes;
    request.replace = c.replace;
    // A planned case compares all names in slot order and has to return here, or the code below
    // would report it as not refused.
    if (c.refusal.empty()) {
        EXPECT_EQ(PlanFamily(table, FontListFormat::Utfl, request), c.names);
        return;
    }
    // EXPECT_THROW would not show the message, so the exception is caught by hand to look for the
    // expected part. An exception of another type escapes and fails the test through gtest.
    try {
        PlanFamily(table, FontListFormat::Utfl, request);
        ADD_FAILURE() << "not refused";
    } catch (const FamilyRefused& e) {
        EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
    }
}

// At size 100 the same pattern gives 61 + 3 = 64 characters, one more than a name may have.
const std::string kLongPattern = std::string(61, 'A') + "{size}";  // 63 characters at 2 digits

// The slots in the messages follow from the first slot and the number of sizes: four sizes from 48
// need 48..51, and 50 - 4 + 1 = 47 is the last start that works. Names are compared without regard
// to case, so "hud30" collides with "Hud30" in slot 20. Starting at 19 with `replace`, the second
// size lands on slot 20 itself, and its old name no longer stands in the way.
INSTANTIATE_TEST_SUITE_P(
    Cases, FamilyPlan,
    ::testing::Values(
        PlanCase{"empty slots", 4, "Hud{size}", {12, 16, 24}, false, "", {"Hud12", "Hud16", "Hud24"}},
        PlanCase{"an occupied slot", 2, "Hud{size}", {12, 16}, false, "Slot 3 Title is filled, in slots 2..3"},
        PlanCase{"an occupied slot replaced", 2, "Hud{size}", {12, 16}, true, "", {"Hud12", "Hud16"}},
        PlanCase{"63 characters", 4, kLongPattern, {24}, false, "", {std::string(61, 'A') + "24"}},
        PlanCase{"a name too long", 4, kLongPattern, {24, 100}, false, "slot 5: name \"" + std::string(61, 'A') + "100\" is 64 characters long"},
        PlanCase{"a name Windows-1252 cannot spell", 4, "Hud\xE4\xB8\x80{size}", {12}, false, "U+4E00"},
        PlanCase{"an empty name", 4, "", {12}, false, "empty name"},
        PlanCase{"a size given twice", 4, "Hud{size}", {12, 16, 12}, false, "slot 6: the name \"Hud12\" is also slot 4's"},
        PlanCase{"another slot's name", 4, "hud{size}", {24, 30}, false, "slot 5: the name \"hud30\" is already slot 20's"},
        PlanCase{"a replaced slot's own name", 19, "Hud{size}", {24, 30}, true, "", {"Hud24", "Hud30"}},
        PlanCase{"past slot 50", 48, "Hud{size}", {12, 16, 24, 32}, false, "need slots 48..51, past slot 50; start at slot 47"},
        PlanCase{"up to slot 50", 47, "Hud{size}", {12, 16, 24, 32}, false, "", {"Hud12", "Hud16", "Hud24", "Hud32"}},
        PlanCase{"one name for several sizes", 4, "Hud", {12, 16}, false, "has no {size}"},
        PlanCase{"one name for one size", 4, "Hud", {12}, false, "", {"Hud"}},
        PlanCase{"a size below the range", 4, "Hud{size}", {12, 9}, false, "slot 5: size 9 is outside 10..100"},
        PlanCase{"a size above the range", 4, "Hud{size}", {101}, false, "size 101 is outside 10..100"},
        PlanCase{"no sizes", 4, "Hud{size}", {}, false, "at least one size"}));

}  // namespace
}  // namespace qs
