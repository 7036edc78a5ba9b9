// The check of a slot against what the walk really does: every code is walked alone on its page
// and compared, pixel for pixel, with the glyph drawn unclipped.

#include "check/SlotCheck.h"
#include "glyphs/CodePage.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"
#include "WalkTruth.h"
#include "support/SlotFixtures.h"
#include "support/StandInRaster.h"
#include "support/UncachedFreeType.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace qs {
namespace {

using test::Codes;
using test::CodesOf;
using test::Range;
using test::Truth;
using test::WalkTruth;

FontSlot MakeSlot(const std::string& face, int size, int offset, int space, int width, int height, int line,
                  const std::string& name = "Checked")
{
    return test::MakeSlot(name, face, size, offset, space, width, height, line);
}


// Each finding with a suggestion: applying it makes that finding go away.
void ExpectSuggestionsMend(const FontSlot& slot, GlyphRasterizer& raster, const SlotCheck& check)
{
    // Findings are mended one at a time, each on a fresh copy of the slot, so a suggestion has to
    // work without help from the others.
    for (const Finding& f : check.findings) {
        // A finding without a suggestion is passed over; that alone is no failure here.
        if (f.suggest.Empty())
            continue;
        SCOPED_TRACE(f.message);
        FontSlot mended = slot;
        // All the values of one suggestion are applied together before the slot is checked again,
        // because a finding may need more than one change.
        if (f.suggest.offset)
            mended.SetOffset(*f.suggest.offset);
        if (f.suggest.lineStep)
            mended.SetLineStep(*f.suggest.lineStep);
        if (f.suggest.spacing)
            mended.SetSpacing(*f.suggest.spacing);
        if (f.suggest.pageWidth)
            mended.SetPageWidth(*f.suggest.pageWidth);
        if (f.suggest.pageHeight)
            mended.SetPageHeight(*f.suggest.pageHeight);
        // Only the same kind with the same severity must be gone. The mended slot may still have
        // other findings, including ones the change brought about.
        EXPECT_EQ(CheckSlot(mended, raster).Find(f.kind, f.severity), nullptr);
    }
}

// Compares whole sets of codes in both directions: a cut the check misses fails, and so does a
// code it reports without a lost pixel. Where the check has no such finding, CodesOf gives an
// empty set, which must then match an empty set from the walk.
void ExpectCheckAgreesWithTheWalk(const FontSlot& slot, GlyphRasterizer& raster, int em)
{
    const Truth t = WalkTruth(slot, raster, em);
    const SlotCheck check = CheckSlot(slot, raster);
    EXPECT_EQ(CodesOf(check, FindingKind::CutBottom, Severity::Error), t.bottom);
    EXPECT_EQ(CodesOf(check, FindingKind::CutTop, Severity::Error), t.top);
    EXPECT_EQ(CodesOf(check, FindingKind::CutSide, Severity::Error), t.sideError);
    EXPECT_EQ(CodesOf(check, FindingKind::CutSide, Severity::Warning), t.sideWarning);
    // The walk puts control codes in offPage along with the rest, while the check reports them
    // apart as warnings, so the truth is split at code 32.
    EXPECT_EQ(CodesOf(check, FindingKind::OffPage, Severity::Error), Range(t.offPage, 32, 255));
    EXPECT_EQ(CodesOf(check, FindingKind::OffPage, Severity::Warning), Range(t.offPage, 0, 31));
    // Nothing else is reported as cut, and a cut is never only a warning at the top or bottom.
    EXPECT_EQ(check.Find(FindingKind::CutBottom, Severity::Warning), nullptr);
    EXPECT_EQ(check.Find(FindingKind::CutTop, Severity::Warning), nullptr);
    ExpectSuggestionsMend(slot, raster, check);
}

struct FaceCase {
    const char* what;
    // GoogleTest finds this friend through its argument's type and prints the label in failure
    // messages instead of the struct's raw bytes.
    friend void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.what; }
    const char* face;
    int size, offset, space, width, height, line;
};

class CheckOnFaces : public ::testing::TestWithParam<FaceCase> {};

TEST_P(CheckOnFaces, ReportsExactlyWhatTheWalkCuts)
{
    const FaceCase& c = GetParam();
    FaceLibrary lib;
    const FontSlot slot = MakeSlot(c.face, c.size, c.offset, c.space, c.width, c.height, c.line);
    auto raster = lib.FontForSlot(slot, 96);
    // The same 96 goes to FontForSlot and EmPixels, so the em that sizes the truth's canvas
    // belongs to the face being drawn.
    ExpectCheckAgreesWithTheWalk(slot, *raster, EmPixels(c.size, 96));
}

// The lambda at the end makes each label the suffix of its test's name, so labels must be unique
// and hold no spaces or punctuation. The numbers follow the order of FaceCase's fields: size,
// offset, space, page width, page height, line step.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckOnFaces,
    ::testing::Values(FaceCase{"InitialValues", "Liberation Sans", 24, 0, 3, 256, 256, 32},
                      FaceCase{"RaisedIntoTheTop", "Liberation Sans", 24, -4, 1, 256, 256, 36},
                      FaceCase{"Serif18", "DejaVu Serif", 18, 0, 2, 256, 256, 26},
                      FaceCase{"MonoOnShortPages", "Liberation Mono", 14, -1, 1, 256, 128, 20},
                      FaceCase{"NoSpaceNarrowPages", "DejaVu Sans", 16, 2, 0, 128, 256, 22},
                      FaceCase{"NegativeSpace", "Liberation Sans", 24, 0, -6, 256, 256, 36},
                      FaceCase{"BoxesFallLeftOfTheOneBefore", "Liberation Serif", 20, 0, -30, 256, 256, 30},
                      FaceCase{"InkFarBelowTheCellTop", "DejaVu Math TeX Gyre", 24, -47, 3, 256, 256, 38},
                      FaceCase{"OffThePage", "DejaVu Sans", 48, 0, 3, 256, 256, 64},
                      FaceCase{"Huge", "Liberation Serif", 72, 8, 2, 256, 256, 100}),
    [](const ::testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.what); });

// Solid blocks of ink, so the edges are known to the pixel.
struct BlockCase {
    const char* what;
    friend void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.what; }
    // Right and bottom are exclusive: ink from 0 to 16 fills rows 0 to 15 and just fits a line
    // step of 16.
    int inkLeft, inkTop, inkRight, inkBottom;  // relative to the cell; glyphs are 10 wide
    int offset, space, width, line;
    const char* expect;  // the kinds reported for 'A', in the order of the findings
    // With a space of -12 and the usual width of 10, 'A' would start 2 columns left of '@'. A
    // width of 30 puts it 18 columns to the right instead, and only the boxes after it step back
    // to the left, by 2 columns each.
    int width64 = 10;    // the glyph before 'A'
};

class CheckOnBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(CheckOnBlocks, ReportsExactlyWhatTheWalkCuts)
{
    const BlockCase& c = GetParam();
    test::StandInRaster raster(10);
    // '@' is code 64, the one just before 'A', so its width alone decides how far 'A' stands from
    // it.
    raster.widths['@'] = c.width64;
    raster.inkLeft = c.inkLeft, raster.inkTop = c.inkTop, raster.inkRight = c.inkRight, raster.inkBottom = c.inkBottom;
    const FontSlot slot = MakeSlot("Stand-in", 24, c.offset, c.space, c.width, 256, c.line);
    ExpectCheckAgreesWithTheWalk(slot, raster, 24);

    // The sets above cover every code; this also pins the order of the findings and their keys,
    // looking only at those that name 'A'.
    std::string kinds;
    // The loop binds to a member of the temporary SlotCheck, which keeps the whole object alive
    // until the loop ends.
    for (const Finding& f : CheckSlot(slot, raster).findings)
        if (std::find(f.codes.begin(), f.codes.end(), 'A') != f.codes.end())
            kinds += std::string(kinds.empty() ? "" : " ") + KindKey(f.kind) + "/" + SeverityKey(f.severity);
    EXPECT_EQ(kinds, c.expect);
}

// The rows follow from a band of 16: ink 16 high moved down by 1 ends at 17 and loses a row at the
// bottom, and moved up by 1 it loses one at the top. The columns follow from where the next box
// starts. Ink 12 wide in a box of 10 is whole with a space of 2, as the next box starts at column
// 12. With a space of 1 that box starts at 11 and column 11 is lost, outside the glyph's own
// columns, so it is a warning. With a space of -3 it starts at 7 and takes columns 7 to 9 of the
// glyph itself, which is an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckOnBlocks,
    ::testing::Values(BlockCase{"TouchingTheBandIsNotCut", 0, 0, 10, 16, 0, 0, 256, 16, ""},
                      BlockCase{"OneRowBelow", 0, 0, 10, 16, 1, 0, 256, 16, "cut-bottom/error"},
                      BlockCase{"OneRowAbove", 0, 0, 10, 16, -1, 0, 256, 16, "cut-top/error"},
                      BlockCase{"AboveAndBelow", 0, -2, 10, 20, 0, 0, 256, 16, "cut-bottom/error cut-top/error"},
                      BlockCase{"LeftOfX", -1, 0, 10, 8, 0, 0, 256, 16, "cut-side/warning"},
                      BlockCase{"IntoTheGapIsKept", 0, 0, 12, 8, 0, 2, 256, 16, ""},
                      BlockCase{"PastTheNextBox", 0, 0, 12, 8, 0, 1, 256, 16, "cut-side/warning"},
                      BlockCase{"NextBoxOverItsOwnColumns", 0, 0, 10, 8, 0, -3, 256, 16, "cut-side/error"},
                      BlockCase{"BoxesLeftOfTheOneBefore", 0, 0, 10, 8, 0, -12, 256, 16, "cut-side/error", 30},
                      BlockCase{"PastThePageEdge", 0, 0, 14, 8, 0, 0, 100, 16, "cut-side/warning"},
                      BlockCase{"BelowAndLeft", -2, 0, 10, 20, 0, 0, 256, 16, "cut-bottom/error cut-side/warning"}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.what); });

TEST(Check, TheInitialValuesCutTheDescendersAndSayWhichLineStepKeepsThem)
{
    FaceLibrary lib;
    const FontSlot slot = MakeSlot("Liberation Sans", 24, 0, 3, 256, 256, 32, "UnrealFont");
    auto raster = lib.FontForSlot(slot, 96);
    const SlotCheck check = CheckSlot(slot, *raster);
    const Finding* bottom = check.Find(FindingKind::CutBottom);
    ASSERT_NE(bottom, nullptr);
    // The cast to an unsigned byte matches the type of the finding's codes. These five letters
    // must be among the cut codes, but others may be there too.
    for (char c : std::string("gjpqy"))
        EXPECT_NE(std::find(bottom->codes.begin(), bottom->codes.end(), static_cast<std::uint8_t>(c)), bottom->codes.end())
            << c;
    ASSERT_TRUE(bottom->suggest.lineStep.has_value());
    // The line step alone must be named as the cure; a suggestion that also moved the glyphs would
    // fail here.
    EXPECT_FALSE(bottom->suggest.offset.has_value());
    const std::string n = std::to_string(bottom->codes.size());
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the message begins with the count and the text.
    EXPECT_EQ(bottom->message.rfind(n + " characters lose pixels at the bottom: ", 0), 0u) << bottom->message;
    EXPECT_NE(bottom->message.find(" \xE2\x80\x94 line step " + std::to_string(*bottom->suggest.lineStep) + " keeps them"),
              std::string::npos)
        << bottom->message;
    // This slot has side warnings as well, yet the summary must be the message of the bottom cut
    // and nothing more.
    EXPECT_EQ(CheckSummary(check), bottom->message);
    EXPECT_TRUE(check.HasErrors());

    // What the preview outlines: the cut codes as errors, the side overhangs as warnings.
    const auto marks = SeverityByCode(check);
    EXPECT_EQ(marks['g'], Severity::Error);
    EXPECT_FALSE(marks['a'].has_value());
    // A code may be cut at the bottom and also overhang at the side. It has one mark only, and the
    // error must win over the warning.
    for (std::uint8_t c : check.Find(FindingKind::CutSide, Severity::Warning)->codes)
        EXPECT_EQ(marks[c], bottom->codes.end() != std::find(bottom->codes.begin(), bottom->codes.end(), c)
                                ? Severity::Error
                                : Severity::Warning);

    // The suggested line step is the only change, and it has to be enough to leave no error at
    // all.
    FontSlot mended = slot;
    mended.SetLineStep(*bottom->suggest.lineStep);
    const SlotCheck after = CheckSlot(mended, *raster);
    EXPECT_FALSE(after.HasErrors()) << CheckSummary(after);
    EXPECT_EQ(CheckSummary(after), "All characters fit.");
}

TEST(Check, CodesTheFaceLacksAreMissingAndControlCodesOffThePageOnlyWarn)
{
    FaceLibrary lib;
    for (const char* face : {"Liberation Sans", "DejaVu Math TeX Gyre"}) {
        SCOPED_TRACE(face);
        const FontSlot slot = MakeSlot(face, 10, 0, 3, 32, 32, 16);
        auto raster = lib.FontForSlot(slot, 96);
        const FaceMatch m = lib.Match(face);
        // Opens the matched face file directly, so the codes it lacks are found without going
        // through the raster that the check is given.
        test::UncachedFreeType plain(m.file, m.index, EmPixels(10, 96));
        Codes lacking;
        // Code 127 and the codes that Cp1252ToUnicode answers with 0xFFFF are left out of the
        // expected set, so the check must not report them as missing either.
        for (int c = 32; c < 256; ++c)
            if (c != 127 && Cp1252ToUnicode(static_cast<std::uint8_t>(c)) != 0xFFFF && !plain.HasGlyph(static_cast<std::uint8_t>(c)))
                lacking.insert(c);
        const SlotCheck check = CheckSlot(slot, *raster);
        EXPECT_EQ(CodesOf(check, FindingKind::Missing, Severity::Error), lacking);
        // 32 x 32 pages hold almost nothing: the printable codes are errors, 0..31 warnings.
        const Finding* controls = check.Find(FindingKind::OffPage, Severity::Warning);
        ASSERT_NE(controls, nullptr);
        // Looking only at the last code relies on the finding's codes being in ascending order, as
        // does looking only at the first one for the printable codes below.
        EXPECT_LE(controls->codes.back(), 31);
        EXPECT_NE(controls->message.find("control codes"), std::string::npos);
        // Without a severity, Find must return the finding of the printable codes, so the errors
        // have to come before the control codes' warning.
        EXPECT_GE(check.Find(FindingKind::OffPage)->codes.front(), 32);
    }
    // The comparison in the loop would also hold between two empty sets. This names one code that
    // must really be reported, on pages of a more ordinary size.
    EXPECT_TRUE(CodesOf(CheckSlot(MakeSlot("DejaVu Math TeX Gyre", 10, 0, 3, 256, 256, 16),
                                  *lib.FontForSlot(MakeSlot("DejaVu Math TeX Gyre", 10, 0, 3, 256, 256, 16), 96)),
                        FindingKind::Missing, Severity::Error)
                    .count(0xB2));  // superscript two
}

TEST(Check, NamesTheGameCannotUse)
{
    // The limit lies between 63 and 64 characters. An empty name gives only a warning, and 64
    // spaces break two rules at once, the length and the plain identifier, so they give two
    // errors.
    struct Case {
        std::string name;
        const char* expect;  // severities of the name findings, in order
    } cases[] = {
        {"", "warning"},
        {"UnrealFont", ""},
        {"_Lives9", ""},
        {std::string(63, 'n'), ""},
        {std::string(64, 'n'), "error"},
        {std::string(80, 'n'), "error"},
        {"My Font", "error"},
        {"9Lives", "error"},
        {"Gr\xFC\xDF" "e", "error"},
        {std::string(64, ' '), "error error"},
    };
    for (const Case& c : cases) {
        FontSlot slot;
        slot.SetName(c.name);
        std::string got;
        for (const Finding& f : CheckName(slot)) {
            EXPECT_EQ(f.kind, FindingKind::Name);
            EXPECT_TRUE(f.codes.empty());
            // Joining the severities into one string checks their number and their order together;
            // a name without findings leaves it empty.
            got += std::string(got.empty() ? "" : " ") + SeverityKey(f.severity);
        }
        EXPECT_EQ(got, c.expect) << "\"" << c.name << "\"";
    }
    FontSlot spaced;
    spaced.SetName("My Font");
    EXPECT_EQ(CheckName(spaced).at(0).message,
              "The name \"My Font\" is not a plain identifier (letters, digits and underscores, not starting with a "
              "digit), so Font'Package.Name' references in UnrealScript cannot name it");
    FontSlot longName;
    longName.SetName(std::string(64, 'n'));
    EXPECT_EQ(CheckName(longName).at(0).message,
              "The name is 64 characters long; the game holds at most 63, so the save refuses it");
}

// CheckDuplicateNames answers for one slot at a time: it gives a single finding that lists the
// other slots with that name, however many there are.
TEST(Check, TwoFilledSlotsWithOneNameAreBothReported)
{
    SlotTable table;
    table.Slot(2).SetName("MyFont");
    table.Slot(5).SetName("myfont");  // the game's names do not heed case
    table.Slot(9).SetName("MyFont");
    table.Slot(7).SetName("Other");
    table.Slot(11).SetName("MyFontX");
    const auto two = CheckDuplicateNames(table, 2);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].kind, FindingKind::DuplicateName);
    EXPECT_EQ(two[0].severity, Severity::Error);
    EXPECT_EQ(two[0].message, "Slots 5 and 9 have the same name \"MyFont\"; the game finds only one of them");
    // The message quotes the name as the slot being asked about spells it, so slot 5 gets "myfont"
    // where slot 2 got "MyFont".
    EXPECT_EQ(CheckDuplicateNames(table, 5).at(0).message,
              "Slots 2 and 9 have the same name \"myfont\"; the game finds only one of them");
    EXPECT_TRUE(CheckDuplicateNames(table, 7).empty());
    // "MyFontX" only begins with the shared name, and names must match over their whole length.
    EXPECT_TRUE(CheckDuplicateNames(table, 11).empty());
    EXPECT_TRUE(CheckDuplicateNames(table, 1).empty());  // empty slots are not written, so never alike
    // With slot 5 emptied and slot 9 renamed, slot 2 is the only one left with its name.
    table.Slot(5).SetName("");
    table.Slot(9).SetName("Nine");
    EXPECT_TRUE(CheckDuplicateNames(table, 2).empty());
    // With a single other slot the message changes to the singular, and it still quotes the asking
    // slot's own spelling.
    table.Slot(9).SetName("myFONT");
    EXPECT_EQ(CheckDuplicateNames(table, 9).at(0).message,
              "Slot 2 has the same name \"myFONT\"; the game finds only one of them");
}

// The codes of a finding line: a few one by one as ever, more as ranges of consecutive codes, and
// never more than a short line's worth, however many codes the finding has.
struct ListedCase {
    const char* name;
    // False lists the codes as decimal bytes; true lists them as U+ code points, with the
    // character itself after a single one.
    bool unicode;
    std::vector<CharCode> codes;
    const char* listed;  // what follows the message
};

// Includes `last` only when the steps land on it: from 0x4E00 to 0x4E13 by 2 gives ten codes and
// ends at 0x4E12. The loop stops once c has passed `last`, so CharCode must be able to hold a
// value beyond it.
std::vector<CharCode> Span(CharCode first, CharCode last, CharCode step = 1)
{
    std::vector<CharCode> codes;
    for (CharCode c = first; c <= last; c += step)
        codes.push_back(c);
    return codes;
}

// Appends the parts as they come, without sorting or removing duplicates, so callers pass them in
// ascending order and without overlap.
std::vector<CharCode> Joined(std::initializer_list<std::vector<CharCode>> parts)
{
    std::vector<CharCode> codes;
    for (const auto& part : parts)
        codes.insert(codes.end(), part.begin(), part.end());
    return codes;
}

class FindingLineCodes : public ::testing::TestWithParam<ListedCase> {};

TEST_P(FindingLineCodes, ListsFewCodesOneByOneAndManyAsRanges)
{
    const ListedCase& c = GetParam();
    Finding f;
    f.kind = FindingKind::Missing;
    f.message = "M";
    f.unicode = c.unicode;
    f.codePoints = c.codes;
    // The byte list can hold only codes below 256, while codePoints gets every code.
    for (const CharCode code : c.codes)
        if (code < 256)
            f.codes.push_back(static_cast<std::uint8_t>(code));
    // No severity is set above, so the expected "error:" also pins the default severity of a
    // Finding.
    EXPECT_EQ(FindingLine(f), std::string("error: M ") + c.listed);
}

// Up to 32 bytes are listed singly even when they form one run. Beyond that, runs become ranges,
// but a run of two such as 130 131 stays as single codes. The list then stops after 32 ranges for
// bytes and 8 for code points: the 112 odd codes from 33 to 255 show 32 and leave 80, and the 9
// ranges of the last case show 8 and leave 1, in the singular.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindingLineCodes,
    ::testing::Values(
        ListedCase{"FewBytes", false, {103, 106, 112, 113, 114, 121}, "(codes 103 106 112 113 114 121)"},
        ListedCase{"ThirtyTwoBytes", false, Span(32, 63), "(codes 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 "
                                                          "49 50 51 52 53 54 55 56 57 58 59 60 61 62 63)"},
        ListedCase{"ManyBytesAsRanges", false, Joined({Span(32, 126), {128, 130, 131}, Span(140, 255)}),
                   "(codes 32..126 128 130 131 140..255)"},
        ListedCase{"ScatteredBytesCut", false, Span(33, 255, 2),
                   "(codes 33 35 37 39 41 43 45 47 49 51 53 55 57 59 61 63 65 67 69 71 73 75 77 79 81 83 85 87 89 "
                   "91 93 95 and 80 more ranges)"},
        ListedCase{"FewCodePoints", true, {0x0416, 0x0417, 0x0418}, "(U+0416 \xD0\x96, U+0417 \xD0\x97, U+0418 \xD0\x98)"},
        ListedCase{"CodePointRanges", true, Joined({Span(0x0530, 0x058F), {0x05D0}, Span(0x0600, 0x06FF)}),
                   "(U+0530..U+058F: 96 characters, U+05D0 \xD7\x90, U+0600..U+06FF: 256 characters)"},
        ListedCase{"EveryOtherCodePointCut", true, Span(0x4E00, 0x4E13, 2),
                   "(U+4E00 \xE4\xB8\x80, U+4E02 \xE4\xB8\x82, U+4E04 \xE4\xB8\x84, U+4E06 \xE4\xB8\x86, "
                   "U+4E08 \xE4\xB8\x88, U+4E0A \xE4\xB8\x8A, U+4E0C \xE4\xB8\x8C, U+4E0E \xE4\xB8\x8E and "
                   "2 more ranges)"},
        ListedCase{"OneMoreRange", true, Joined({Span(0x0100, 0x0160, 16), Span(0x1000, 0x10FF), {0x2000}}),
                   "(U+0100 \xC4\x80, U+0110 \xC4\x90, U+0120 \xC4\xA0, U+0130 \xC4\xB0, U+0140 \xC5\x80, "
                   "U+0150 \xC5\x90, U+0160 \xC5\xA0, U+1000..U+10FF: 256 characters and 1 more range)"}),
    [](const ::testing::TestParamInfo<ListedCase>& info) { return std::string(info.param.name); });

TEST(FindingLine, EveryCodeOfTheBasicPlaneFitsOnAShortLine)
{
    Finding f;
    f.message = "M";
    f.unicode = true;
    f.codePoints = Span(0x0100, 0xFFFF, 1);
    // Dropping the multiples of 97 breaks the plane into many short runs, so ranges alone cannot
    // keep the line short and the cut has to work too. The first multiple from 256 up is 291, or
    // 0x123, so the first run is U+0100 to U+0122, which is 35 characters.
    std::erase_if(f.codePoints, [](CharCode c) { return c % 97 == 0; });  // about 670 runs
    const std::string line = FindingLine(f);
    EXPECT_LT(line.size(), 400u) << line;
    EXPECT_NE(line.find("U+0100..U+0122: 35 characters"), std::string::npos) << line;
    EXPECT_NE(line.find(" more ranges)"), std::string::npos) << line;
}

}  // namespace
}  // namespace qs
