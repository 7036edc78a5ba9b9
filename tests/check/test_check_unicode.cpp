// The check and Fit of Unicode slots: they go over every glyph index, name code points, and Fit
// never takes fewer characters per page than the glyphs need.

#include "check/Fit.h"
#include "check/SlotCheck.h"
#include "glyphs/CodePage.h"
#include "glyphs/FaceLibrary.h"
#include "slots/CharacterSet.h"
#include "support/SlotFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qs {
namespace {

// The tests compare this text in full, once as the finding's message and once behind "warning: ",
// so a change of wording in the check has to be repeated here.
const char kUnicodeWarning[] =
    "Characters beyond 255 are drawn by the game's 469 release; older releases load the package but draw them "
    "as nothing or spaces";

// An unknown key records a failure and the test goes on with a default CharacterSet. EXPECT is
// needed here, since a gtest ASSERT only compiles in a function that returns void.
SlotOptions NamedSet(const char* key)
{
    SlotOptions options;
    const CharacterSetParse parsed = ParseCharacterSet(key);
    EXPECT_TRUE(parsed.set.has_value()) << key;
    options.characters = parsed.set.value_or(CharacterSet{});
    return options;
}

// A real face as a face without Cyrillic: code points of `first`..`last` have no glyph of their
// own (they still measure and draw as the face draws them).
class WithoutRange final : public GlyphRasterizer {
public:
    // The wrapper keeps a reference and copies nothing, so `inner` has to outlive it.
    WithoutRange(GlyphRasterizer& inner, CharCode first, CharCode last) : inner_(inner), first_(first), last_(last) {}
    int Advance(std::uint8_t c) override { return inner_.Advance(c); }
    void Draw(std::uint8_t c, BitmapRef target, int x, int y, Rect clip) override { inner_.Draw(c, target, x, y, clip); }
    Rect InkBox(std::uint8_t c) override { return inner_.InkBox(c); }
    // Byte codes pass through unfiltered, so a range that reaches below 256 would be hidden from
    // WideHasGlyph only.
    bool HasGlyph(std::uint8_t c) override { return inner_.HasGlyph(c); }
    int WideAdvance(CharCode c) override { return inner_.WideAdvance(c); }
    void WideDraw(CharCode c, BitmapRef target, int x, int y, Rect clip) override
    {
        inner_.WideDraw(c, target, x, y, clip);
    }
    Rect WideInkBox(CharCode c) override { return inner_.WideInkBox(c); }
    // Both ends belong to the hidden range: with 0x0400..0x04FF, code 0x04FF has no glyph, while
    // 0x0500 is left to the inner face.
    bool WideHasGlyph(CharCode c) override { return (c < first_ || c > last_) && inner_.WideHasGlyph(c); }

private:
    GlyphRasterizer& inner_;
    CharCode first_, last_;
};

// Every code, of any number, a 20 x 8 block: 12 go into a row of a 256-wide page.
struct BlockRaster final : GlyphRasterizer {
    // The advance equals the ink width, so blocks stand side by side without bearings: 12 take 240
    // of 256 columns, and a 13th would need 260.
    int Advance(std::uint8_t) override { return 20; }
    void Draw(std::uint8_t, BitmapRef target, int x, int y, Rect clip) override { WideDraw(0, target, x, y, clip); }
    Rect InkBox(std::uint8_t) override { return {0, 0, 20, 8}; }
    bool HasGlyph(std::uint8_t) override { return true; }
    int WideAdvance(CharCode) override { return 20; }
    void WideDraw(CharCode, BitmapRef target, int x, int y, Rect clip) override
    {
        // The block is cut to the clip and to the target before it is filled, so nothing is
        // written outside the bitmap. At x = 250 on a 256-wide target, `right` falls from 270 to
        // 256 and 6 columns are left.
        Rect ink{x, y, x + 20, y + 8};
        ink.left = std::max({ink.left, clip.left, 0});
        ink.top = std::max({ink.top, clip.top, 0});
        ink.right = std::min({ink.right, clip.right, target.width});
        ink.bottom = std::min({ink.bottom, clip.bottom, target.height});
        FillRect(target, ink, 200);
    }
    Rect WideInkBox(CharCode) override { return {0, 0, 20, 8}; }
    bool WideHasGlyph(CharCode) override { return true; }
};

// Runs the whole path: parse the set, fit the slot, apply the fit, then check the result with a
// rasterizer made for the fitted slot.
TEST(UnicodeCheck, CyrillicSlotAfterFitHasNoErrorsAndSaysWhichReleaseDrawsIt)
{
    FaceLibrary faces;
    const SlotOptions asked = NamedSet("cyrillic");
    const FontSlot slot = test::MakeSlot("HudRu", "DejaVu Sans", 18, 0, 0, 64, 64, 16);
    const FitResult fit = FitSlot(slot, faces, 96, asked, PerPageFit::Any);
    ASSERT_TRUE(fit.fits);
    // A fit is applied in two places: the page size, offset and line step go into the slot, the
    // characters per page into the options. Checking with only one of them updated would test a
    // layout that Fit never chose.
    const FontSlot fitted = WithFit(slot, fit.settings);
    const SlotOptions options = WithFit(asked, fit.settings);
    const SlotCheck check = CheckSlot(fitted, *faces.FontForSlot(fitted, 96, options), options);

    EXPECT_EQ(check.Errors(), 0) << ErrorMessages(check);
    const Finding* warning = check.Find(FindingKind::Unicode, Severity::Warning);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->message, kUnicodeWarning);
    // The warning is about the slot as a whole, so it carries no code points and its line is just
    // the severity and the message.
    EXPECT_TRUE(warning->codePoints.empty());
    EXPECT_EQ(FindingLine(*warning), std::string("warning: ") + kUnicodeWarning);
    EXPECT_STREQ(KindKey(FindingKind::Unicode), "unicode");

    // A Windows-1252 slot gets no such warning.
    const SlotCheck plain = CheckSlot(fitted, *faces.FontForSlot(fitted, 96, {}), {});
    EXPECT_EQ(plain.Find(FindingKind::Unicode, Severity::Warning), nullptr);
}

TEST(UnicodeCheck, AWindows1252SlotIsToldOnceWhichCharactersOnlyWindows1252TextFilesDraw)
{
    FaceLibrary faces;
    const FontSlot slot = test::MakeSlot("Hud", "DejaVu Sans", 12, 0, 0, 256, 256, 20);
    const SlotCheck plain = CheckSlot(slot, *faces.FontForSlot(slot, 96, {}), {});
    // Find hands back a single finding, so the findings are counted here to prove that the note is
    // not repeated for each character.
    const auto notes = std::count_if(plain.findings.begin(), plain.findings.end(),
                                     [](const Finding& f) { return f.kind == FindingKind::Cp1252Text; });
    EXPECT_EQ(notes, 1);
    const Finding* note = plain.Find(FindingKind::Cp1252Text, Severity::Warning);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->codePoints.empty());
    // The 27 characters stand in the order of their Windows-1252 bytes, from 0x80 (the euro sign)
    // to 0x9F. The comparison is exact, so order and spacing count too.
    EXPECT_EQ(note->message,
              "In the 469 release the characters \u20AC \u201A \u0192 \u201E \u2026 \u2020 \u2021 \u02C6 \u2030 "
              "\u0160 \u2039 \u0152 \u017D \u2018 \u2019 \u201C \u201D \u2022 \u2013 \u2014 \u02DC \u2122 \u0161 "
              "\u203A \u0153 \u017E \u0178 are drawn only from Windows-1252 text files; a Unicode set that holds "
              "them (latin1, or european) draws them from any text");
    EXPECT_EQ(plain.Errors(), 0) << ErrorMessages(plain);
    EXPECT_STREQ(KindKey(FindingKind::Cp1252Text), "cp1252-text");

    // The sets the note names hold every one of those characters, so a Unicode slot gets no note.
    for (const char* set : {"latin1", "european"}) {
        const SlotOptions options = NamedSet(set);
        // Bytes 0x80..0x9F are where Windows-1252 differs from Latin-1. A byte that maps to 0xFFFF
        // asks nothing of the set; any other, such as 0x80 for U+20AC, has to be in it.
        for (int b = 0x80; b < 0xA0; ++b) {
            const char32_t c = Cp1252ToUnicode(static_cast<unsigned char>(b));
            EXPECT_TRUE(c == 0xFFFF || options.characters.Contains(c)) << set << " " << b;
        }
        const SlotCheck unicode = CheckSlot(slot, *faces.FontForSlot(slot, 96, options), options);
        EXPECT_EQ(unicode.Find(FindingKind::Cp1252Text, Severity::Warning), nullptr) << set;
    }
}

TEST(UnicodeCheck, FaceWithoutCyrillicIsMissingEveryCyrillicCodePointByName)
{
    FaceLibrary faces;
    const SlotOptions options = NamedSet("cyrillic");
    const FontSlot slot = test::MakeSlot("HudRu", "DejaVu Sans", 12, 0, 0, 256, 256, 16);
    // Only the answer to "has a glyph" changes for the Cyrillic block. Measures and drawing stay
    // those of the real face, so the missing finding comes from that answer and not from empty
    // ink.
    WithoutRange raster(*faces.FontForSlot(slot, 96, options), 0x0400, 0x04FF);
    const SlotCheck check = CheckSlot(slot, raster, options);

    const Finding* missing = check.Find(FindingKind::Missing);
    ASSERT_NE(missing, nullptr);
    std::vector<CharCode> cyrillic;
    for (const CharCode c : options.characters.GlyphCodes())
        if (c >= 0x0400 && c <= 0x04FF)
            cyrillic.push_back(c);
    // Without this guard a set with no Cyrillic would make the expected list empty and the
    // comparison below pointless.
    ASSERT_FALSE(cyrillic.empty());
    // The vectors are compared element by element, so the finding has to list the code points in
    // the order of GlyphCodes, with none left out.
    EXPECT_EQ(missing->codePoints, cyrillic);
    EXPECT_TRUE(missing->unicode);
    EXPECT_TRUE(missing->codes.empty());  // no code below 256 is missing
    const std::string line = FindingLine(*missing);
    EXPECT_NE(line.find("\xD0\x80 \xD0\x81 \xD0\x82"), std::string::npos) << line;  // Ѐ Ё Ђ in the sentence
    // The codes join into one run: 0x04FF - 0x0400 + 1 = 256. A single gap in the set or in the
    // finding would split the run and change this text.
    EXPECT_NE(line.find(" (U+0400..U+04FF: 256 characters)"), std::string::npos) << line;
    EXPECT_EQ(line.find("(codes"), std::string::npos) << line;

    // The preview outlines the glyph of U+0416 wherever its index falls, and not 'A'.
    const std::vector<CharCode> codes = options.characters.GlyphCodes();
    // The marks are indexed by a glyph's position in `codes`, not by its code point. U+0416 is
    // therefore looked up first, and its position has to lie past the 256 byte codes.
    const auto marks = SeverityByIndex(check, codes);
    ASSERT_EQ(marks.size(), codes.size());
    const auto at = std::find(codes.begin(), codes.end(), CharCode{0x0416}) - codes.begin();
    EXPECT_GE(at, 256);
    EXPECT_EQ(marks[static_cast<std::size_t>(at)], Severity::Error);
    EXPECT_FALSE(marks['A'].has_value());
}

TEST(UnicodeCheck, SeverityByIndexOfWindows1252SlotIsSeverityByCode)
{
    FaceLibrary faces;
    const FontSlot slot = test::MakeSlot("Tall", "DejaVu Sans", 24, 0, 0, 128, 128, 16);
    const SlotCheck check = CheckSlot(slot, *faces.FontForSlot(slot, 96, {}), {});
    // A slot without errors could leave both lists unmarked and equal for no reason, so the
    // 24-point face on small pages has to produce some.
    ASSERT_GT(check.Errors(), 0);
    // In this list each index equals its code, which is what makes the two functions comparable.
    std::vector<CharCode> bytes(256);
    for (CharCode c = 0; c < 256; ++c)
        bytes[c] = c;
    const auto byIndex = SeverityByIndex(check, bytes);
    const auto byCode = SeverityByCode(check);
    // The form of std::equal with four iterators also compares the lengths, so a shorter result on
    // either side fails.
    EXPECT_TRUE(std::equal(byIndex.begin(), byIndex.end(), byCode.begin(), byCode.end()));
}

// Fit's characters per page: a 256 x 256 page holds 192 blocks (16 rows of 12), so a set of
// 256 x 192 glyphs takes 192 a page on 256 pages; one glyph more would need 193 a page or 257 pages.
TEST(UnicodeCheck, FitTakesAnyCharactersPerPageOnlyWhileEveryGlyphHasAPage)
{
    BlockRaster raster;
    const FontSlot slot = test::MakeSlot("Many", "DejaVu Sans", 12, 0, 0, 256, 256, 16);
    struct Case {
        CharCode last;
        bool fits;
    };
    // The range includes `last`, so the first case has 49152 glyphs and 49152 / 192 = 256 pages.
    // The second has 49153, and its last glyph would need page 257.
    for (const Case c : {Case{256 * 192 - 1, true}, Case{256 * 192, false}}) {
        SlotOptions options;
        options.perPage = 256;
        options.characters = CharacterSet::Unicode({{0, c.last}});
        ASSERT_EQ(options.GlyphCount(), static_cast<int>(c.last) + 1);
        const auto fit = FitLayout(slot, raster, options, PerPageFit::Any);
        // After this assertion `fit` is filled exactly when the case expects it, so the branch
        // below cannot be skipped unnoticed.
        ASSERT_EQ(fit.has_value(), c.fits) << c.last;
        if (fit) {
            // Fit had to come down from the 256 a page asked for. Blocks are 8 rows high, but the
            // line step of 16 sets the rows: 256 / 16 = 16, times 12 blocks is 192.
            EXPECT_EQ(fit->perPage, 192);
            EXPECT_EQ(fit->pageWidth, 256);
            EXPECT_EQ(fit->pageHeight, 256);
            EXPECT_EQ(WithFit(options, *fit).PageCount(), kMaxFontPages);
        }
    }
}

}  // namespace
}  // namespace qs
