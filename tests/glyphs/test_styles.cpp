// Bold and italic slots: both finders pick the family's face of the style, a family without it is
// emboldened or slanted by FreeType and the check says so, and a regular slot draws as before.

#include "check/Fit.h"
#include "check/SlotCheck.h"
#include "glyphs/FaceFinder.h"
#include "glyphs/FaceLibrary.h"
#include "slots/SlotRules.h"
#include "support/TestFonts.h"
#include "support/UncachedFreeType.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qs {
namespace {

namespace fs = std::filesystem;
using test::TestFontFolders;

// Drops the folder, so expectations can name a font file without knowing where it is installed.
std::string FileName(const std::string& path)
{
    return fs::path(path).filename().string();
}

// Gives the folder finder and, except on Windows, the fontconfig finder, so that one set of
// expectations can be run against both. The caller owns them through the vector.
std::vector<std::unique_ptr<FaceFinder>> Finders()
{
    std::vector<std::unique_ptr<FaceFinder>> finders;
    finders.push_back(MakeFolderFaceFinder(TestFontFolders()));
#ifndef _WIN32
    finders.push_back(MakeFontconfigFaceFinder());
#endif
    return finders;
}

TEST(FaceStyles, BothFindersPickTheFamilysFaceOfTheStyle)
{
    // Has to be an ASSERT: the loop below indexes folders 0 and 1 directly.
    ASSERT_EQ(TestFontFolders().size(), 2u) << "the DejaVu and Liberation test fonts are missing";
    // One request and the face it should lead to. `style` is what is asked for and `own` what the
    // chosen file really is; they differ where the family lacks the style, as when Bold is asked
    // of a family with a regular face only.
    struct Case {
        const char* family;
        FaceStyle style;
        const char* file;  // the face drawn
        FaceStyle own;     // its own style
    };
    const Case cases[] = {
        {"DejaVu Sans", FaceStyle::Regular, "DejaVuSans.ttf", FaceStyle::Regular},
        {"DejaVu Sans", FaceStyle::Bold, "DejaVuSans-Bold.ttf", FaceStyle::Bold},
        {"DejaVu Sans", FaceStyle::Italic, "DejaVuSans-Oblique.ttf", FaceStyle::Italic},
        {"DejaVu Sans", FaceStyle::BoldItalic, "DejaVuSans-BoldOblique.ttf", FaceStyle::BoldItalic},
        {"Liberation Sans", FaceStyle::Italic, "LiberationSans-Italic.ttf", FaceStyle::Italic},
        {"Liberation Serif", FaceStyle::BoldItalic, "LiberationSerif-BoldItalic.ttf", FaceStyle::BoldItalic},
        // One face only: the regular one, whatever is asked.
        {"DejaVu Math TeX Gyre", FaceStyle::Bold, "DejaVuMathTeXGyre.ttf", FaceStyle::Regular},
        {"DejaVu Math TeX Gyre", FaceStyle::BoldItalic, "DejaVuMathTeXGyre.ttf", FaceStyle::Regular},
    };
    for (const auto& finder : Finders()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.family) + " " + StyleKey(c.style));
            const FaceMatch m = finder->Match(c.family, c.style);
            const std::string folder = fs::path(m.file).parent_path().string();
            // The file names are only known for the test folders, so a match from elsewhere is
            // passed over. This skips the one case; the style lists after the loop are still
            // checked.
            if (folder != TestFontFolders()[0].string() && folder != TestFontFolders()[1].string())
                continue;  // fontconfig prefers a font of its own on this machine
            EXPECT_EQ(FileName(m.file), c.file);
            EXPECT_EQ(m.style, c.own);
            // A missing style does not count as a substitution: the family is still the one asked
            // for, and only m.style tells that the face is not of the requested style.
            EXPECT_FALSE(m.substituted);
        }
        // Vectors compare in order, so the finder must list the styles in this sequence and
        // without repeats.
        const std::vector<FaceStyle> all{FaceStyle::Regular, FaceStyle::Bold, FaceStyle::Italic, FaceStyle::BoldItalic};
        EXPECT_EQ(finder->Styles("Liberation Sans"), all);
        EXPECT_EQ(finder->Styles("DejaVu Math TeX Gyre"), std::vector<FaceStyle>{FaceStyle::Regular});
        // An unknown family has no styles at all, not even Regular.
        EXPECT_TRUE(finder->Styles("No Such Family 12345").empty());
    }
}

// Compares the library's bold advances with those of the two font files opened directly at the
// same em of 32 pixels.
TEST(FaceStyles, ABoldSlotDrawsWithTheBoldFacesOwnMetrics)
{
    FaceLibrary lib;
    const fs::path boldFile = test::TestFontFile("DejaVuSans-Bold.ttf");
    ASSERT_FALSE(boldFile.empty());
    test::UncachedFreeType boldFace(boldFile.string(), 0, 32);
    test::UncachedFreeType regularFace(test::TestFontFile("DejaVuSans.ttf").string(), 0, 32);
    ASSERT_TRUE(boldFace.Ok() && regularFace.Ok());
    SlotOptions bold;
    bold.style = FaceStyle::Bold;
    auto raster = lib.Font("DejaVu Sans", 32, bold);
    // Regular here means that nothing was synthesised: the bold comes from the face itself.
    EXPECT_EQ(raster->SyntheticStyle(), FaceStyle::Regular);
    // The advances below are compared with this file, so the test stops here if the library
    // matched another one.
    ASSERT_EQ(FileName(lib.Match("DejaVu Sans", FaceStyle::Bold).file), "DejaVuSans-Bold.ttf");
    // Counts the characters whose bold and regular advances differ. If there were none, the
    // equalities in the loop would hold for the regular face too and prove nothing.
    int differ = 0;
    for (const char c : std::string("mwHl0 Ao")) {
        const auto code = static_cast<std::uint8_t>(c);
        EXPECT_EQ(raster->Advance(code), boldFace.Advance(code)) << c;
        differ += boldFace.Advance(code) != regularFace.Advance(code) ? 1 : 0;
    }
    EXPECT_GT(differ, 0) << "bold and regular advances differ as the faces' metrics say";
    // A regular slot draws as it always did: the regular face, nothing synthetic.
    EXPECT_EQ(lib.Font("DejaVu Sans", 32)->Advance('m'), regularFace.Advance('m'));
}

// Uses a family with a regular face only, first looking at the drawn glyphs and then at the
// finding and its exact wording, for bold, italic and both together.
TEST(FaceStyles, AFamilyWithoutTheStyleIsDrawnSyntheticallyAndTheCheckSaysSo)
{
    FaceLibrary lib;
    const std::string face = "DejaVu Math TeX Gyre";
    SlotOptions bold;
    bold.style = FaceStyle::Bold;
    auto regularRaster = lib.Font(face, 32, SlotOptions{});
    auto boldRaster = lib.Font(face, 32, bold);
    EXPECT_EQ(boldRaster->SyntheticStyle(), FaceStyle::Bold);
    // Emboldening grows the outline by em / 24 and the advance with it.
    EXPECT_GT(boldRaster->Advance('m'), regularRaster->Advance('m'));
    // Widths are compared rather than edges, because emboldening may move the left edge as well as
    // the right one.
    const Rect thin = regularRaster->InkBox('l');
    const Rect thick = boldRaster->InkBox('l');
    EXPECT_GT(thick.right - thick.left, thin.right - thin.left);

    SlotOptions italic;
    italic.style = FaceStyle::Italic;
    auto italicRaster = lib.Font(face, 32, italic);
    EXPECT_EQ(italicRaster->SyntheticStyle(), FaceStyle::Italic);
    // The slant moves the top of a tall letter right of its foot.
    EXPECT_GT(italicRaster->InkBox('l').right, regularRaster->InkBox('l').right);

    // The check: a warning naming the face and what FreeType does; nothing for a face of the style.
    FontSlot slot;
    // The initial values go in first, since the setters after them replace some of them.
    SetInitialValues(slot);
    slot.SetName("HudB");
    SetSlotFaceName(slot, bold, face);
    slot.SetPointSize(24);
    // The rasterizer and the check get the same options, so the style the check reports on is the
    // one the glyphs were made with.
    const SlotCheck check = CheckSlot(slot, *lib.FontForSlot(slot, 96, bold), bold);
    // Find gives a null pointer when there is no such finding, so the ASSERT must come before the
    // message is read. The finding is looked up in `check`, which is kept in a variable while
    // `note` is in use.
    const Finding* note = check.Find(FindingKind::Synthetic, Severity::Warning);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->message, "\"DejaVu Math TeX Gyre\" has no bold face: FreeType emboldens its regular face");
    EXPECT_STREQ(KindKey(FindingKind::Synthetic), "synthetic");

    SlotOptions both;
    both.style = FaceStyle::BoldItalic;
    // The counter-example: this family has a bold italic face of its own, so the same style must
    // bring no warning.
    SetSlotFaceName(slot, both, "Liberation Sans");
    EXPECT_EQ(CheckSlot(slot, *lib.FontForSlot(slot, 96, both), both).Find(FindingKind::Synthetic, Severity::Warning),
              nullptr);
    // Back to the family without the style, on the same slot: one finding now has to name both
    // changes, emboldening and slanting.
    SetSlotFaceName(slot, both, face);
    const SlotCheck twice = CheckSlot(slot, *lib.FontForSlot(slot, 96, both), both);
    ASSERT_NE(twice.Find(FindingKind::Synthetic, Severity::Warning), nullptr);
    EXPECT_EQ(twice.Find(FindingKind::Synthetic, Severity::Warning)->message,
              "\"DejaVu Math TeX Gyre\" has no bold italic face: FreeType emboldens and slants its regular face");
}

// Fits the bold slot, applies the result and checks it, then fits the same slot as regular for
// comparison.
TEST(FaceStyles, FitTreatsABoldSlotAsAnyOther)
{
    FaceLibrary lib;
    FontSlot slot;
    SetInitialValues(slot);
    slot.SetName("HudB");
    slot.SetFaceName("DejaVu Sans");
    slot.SetPointSize(24);
    SlotOptions bold;
    bold.style = FaceStyle::Bold;
    const FitResult fit = FitSlot(slot, lib, 96, bold, PerPageFit::Any, FontListFormat::Qfl);
    // The settings are used only after this holds; a fit that failed has nothing worth checking.
    ASSERT_TRUE(fit.fits);
    // The fit changes both halves of the description, so WithFit is applied to the slot here and
    // to the options in the check below.
    const FontSlot fitted = WithFit(slot, fit.settings);
    const SlotCheck check = CheckSlot(fitted, *lib.FontForSlot(fitted, 96, bold), WithFit(bold, fit.settings));
    EXPECT_FALSE(check.HasErrors()) << ErrorMessages(check);
    // Bold glyphs are wider: at the same size the bold font needs at least the regular one's pages.
    const FitResult plain = FitSlot(slot, lib, 96, SlotOptions{}, PerPageFit::Any, FontListFormat::Qfl);
    ASSERT_TRUE(plain.fits);
    // The areas are multiplied in 64 bits so that the product cannot overflow. Equality is
    // allowed, because wider glyphs may still go into pages of the same size.
    EXPECT_GE(std::int64_t{fit.settings.pageWidth} * fit.settings.pageHeight,
              std::int64_t{plain.settings.pageWidth} * plain.settings.pageHeight);
}

// Words are accepted in either order and without regard to case. Unknown words and an empty string
// give nullopt rather than falling back to Regular, so a caller can tell a mistake from a choice.
TEST(FaceStyles, StyleWords)
{
    EXPECT_EQ(ParseStyle("bold"), FaceStyle::Bold);
    EXPECT_EQ(ParseStyle("Bold Italic"), FaceStyle::BoldItalic);
    EXPECT_EQ(ParseStyle("italic bold"), FaceStyle::BoldItalic);
    EXPECT_EQ(ParseStyle("regular"), FaceStyle::Regular);
    EXPECT_EQ(ParseStyle("oblique"), std::nullopt);
    EXPECT_EQ(ParseStyle(""), std::nullopt);
    // Each style's key must parse back to that style, so a key that is written out can be read in
    // again.
    for (const FaceStyle s : {FaceStyle::Regular, FaceStyle::Bold, FaceStyle::Italic, FaceStyle::BoldItalic})
        EXPECT_EQ(ParseStyle(StyleKey(s)), s);
    SlotOptions o;
    o.style = FaceStyle::Italic;
    // With only the style changed, its key stands alone in the list, and the options no longer
    // count as default.
    EXPECT_EQ(NonDefaultOptionKeys(o), "style");
    EXPECT_FALSE(o.IsDefault());
}

}  // namespace
}  // namespace qs
