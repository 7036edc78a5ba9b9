// Replacing a package's fonts: the face rules, the plan against a stand-in of the game's
// UWindowFonts (names, line heights, characters, bold), and a new generation of it (its GUID, its
// generations plus one, every old export where it was).

#include "replace/StandInStock.h"

#include "canvas/CanvasFont.h"
#include "glyphs/GlyphRenderer.h"
#include "package/Generation.h"
#include "replace/Install.h"
#include "replace/Replace.h"
#include "slots/CodePage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qs {
namespace {

using test::TempDir;

TEST(ReplaceRules, PatternsMatchNamesAsTheGameComparesThem)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"TahomaB10", "TahomaB*", true},  {"tahomab20", "TahomaB*", true},   {"Tahoma10", "TahomaB*", false},
        {"Tahoma10", "Tahoma*", true},    {"Tahoma10", "Tahoma??", true},    {"Tahoma100", "Tahoma??", false},
        {"UTLadder8", "*Ladder*", true},  {"UTLadder8", "UTLadder", false},  {"", "*", true},
        {"A", "", false},                 {"SmallFont", "*font", true},      {"ab", "a*b*", true},
        {"TahomaB10", "T*B1?", true},     {"TahomaB10", "T*B2?", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesNamePattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

// The text splits at the equals sign into pattern and face, and spaces around the separators are
// dropped. What follows a colon is taken off the face only if it names a style.
TEST(ReplaceRules, AFaceRuleReadsPatternFaceAndStyle)
{
    struct Case {
        const char* text;
        ReplaceFaceRule rule;
    };
    const Case cases[] = {
        {"DejaVu Sans", {"", "DejaVu Sans", std::nullopt}},
        {"DejaVu Sans:bold", {"", "DejaVu Sans", FaceStyle::Bold}},
        {"TahomaB*=DejaVu Sans:bold", {"TahomaB*", "DejaVu Sans", FaceStyle::Bold}},
        {"Tahoma* = Liberation Serif : bold italic", {"Tahoma*", "Liberation Serif", FaceStyle::BoldItalic}},
        {"X=Face:Name", {"X", "Face:Name", std::nullopt}},  // not a style: part of the name
        {"*=DejaVu Sans:regular", {"*", "DejaVu Sans", FaceStyle::Regular}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseReplaceFaceRule(c.text), c.rule) << c.text;
    // An equals sign promises both sides: an empty pattern before it is refused, although leaving
    // out pattern and sign together is allowed. A style alone does not make up for a missing face.
    for (const char* bad : {"", "=DejaVu Sans", "TahomaB*=", "TahomaB*=:bold"})
        EXPECT_THROW(ParseReplaceFaceRule(bad), ReplaceRefused) << bad;

    // The rule without a pattern stands first here, yet it must act only as the fallback, so
    // RuleFor cannot simply return the first rule that would accept the name. Among the rules with
    // patterns the order counts: TahomaB10 matches both, and the bold one comes earlier.
    const std::vector<ReplaceFaceRule> rules = {ParseReplaceFaceRule("DejaVu Sans"),
                                                ParseReplaceFaceRule("TahomaB*=DejaVu Sans:bold"),
                                                ParseReplaceFaceRule("Tahoma*=Liberation Sans")};
    // The result points into the vector passed in, so the rules must outlive it.
    EXPECT_EQ(RuleFor(rules, "TahomaB10"), &rules[1]);  // the first pattern that matches wins
    EXPECT_EQ(RuleFor(rules, "Tahoma10"), &rules[2]);
    EXPECT_EQ(RuleFor(rules, "UTLadder8"), &rules[0]);  // no pattern matches: the face without one
    EXPECT_EQ(RuleFor({rules[1]}, "Tahoma10"), nullptr);
}

TEST(ReplaceRules, CharactersMayJoinNamedSetsAndRanges)
{
    const CharacterSetParse both = ParseCharacterUnion("european,cyrillic");
    ASSERT_TRUE(both.set);
    // The European set already contains the Cyrillic one, so the union equals it and gets its name
    // back instead of a list of ranges.
    EXPECT_EQ(both.set->Text(), "european");
    const CharacterSetParse mixed = ParseCharacterUnion("latin1, 0400-04FF");
    ASSERT_TRUE(mixed.set);
    EXPECT_TRUE(mixed.set->Contains(0x0416));
    // U+0100 is the first code past Latin-1. Its absence shows that joining a set and a range does
    // not fill the gap between them.
    EXPECT_FALSE(mixed.set->Contains(0x0100));
    EXPECT_TRUE(ParseCharacterUnion("cp1252").set->IsCp1252());
    // One unknown word refuses the whole union; the valid part is not returned on its own.
    EXPECT_FALSE(ParseCharacterUnion("latin1,klingon").set);
}

// The stand-in stock package, written once for the tests of this file.
class StandIn : public ::testing::Test {
protected:
    // GoogleTest calls this once, before the first test of the suite. The steps build on each
    // other: the package is saved, its bytes are read back, and the parsed package comes from
    // those bytes.
    static void SetUpTestSuite()
    {
        dir_ = new TempDir;
        ASSERT_TRUE(test::SaveStandInStock(*dir_ / "UWindowFonts.utx").ok);
        bytes_ = new std::vector<std::uint8_t>(test::ReadBytes(*dir_ / "UWindowFonts.utx"));
        const PackageReadResult r = ReadPackage(*bytes_);
        // The fault is dereferenced only when the check fails, since GoogleTest evaluates a
        // streamed message only then.
        ASSERT_TRUE(r.Ok()) << r.fault->Describe();
        stock_ = new Package(r.package);
    }
    static void TearDownTestSuite()
    {
        delete stock_;
        delete bytes_;
        delete dir_;
    }
    /// The stand-in's replacement in DejaVu Sans, TahomaB* in its bold, with the European and
    /// Cyrillic sets.
    static std::vector<ReplacedFont> PlanEuropeanAndCyrillic(FaceLibrary& faces)
    {
        // Every font gets the requested characters, whatever it had before. TahomaB* fonts take
        // their style from the second rule; the other fonts fall to the first, which names none.
        ReplaceRequest request;
        request.rules = {ParseReplaceFaceRule("DejaVu Sans"), ParseReplaceFaceRule("TahomaB*=DejaVu Sans:bold")};
        request.characters = ParseCharacterUnion("european,cyrillic").set;
        return PlanReplacement(*stock_, request, faces);
    }
    // These are shared by all tests of the fixture, so a test that changed one of them would
    // affect those run after it.
    static TempDir* dir_;
    static std::vector<std::uint8_t>* bytes_;
    static Package* stock_;
};
// The pointers stay null until the suite is set up. If the setup stops early, deleting the ones
// still null does nothing.
TempDir* StandIn::dir_ = nullptr;
std::vector<std::uint8_t>* StandIn::bytes_ = nullptr;
Package* StandIn::stock_ = nullptr;

TEST_F(StandIn, ReadsEveryStockFontsNameLineAndCharacters)
{
    const std::vector<StockFont> fonts = ReadStockFonts(*stock_);
    ASSERT_EQ(fonts.size(), 6u);
    // Building the list again repeats the fitting that was done for the saved package, so its line
    // steps are the expected line heights.
    const SlotTable list = test::StandInStockList();
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        SCOPED_TRACE(fonts[i].name);
        // Slots are numbered from 1 and the fonts read from 0: fonts[0] belongs to slot 1,
        // fonts[5] to slot 6.
        const FontSlot& slot = list.Slot(static_cast<int>(i) + 1);
        EXPECT_EQ(fonts[i].name, slot.Name());
        EXPECT_EQ(fonts[i].lineHeight, slot.LineStep());
        EXPECT_GT(fonts[i].stem, 0);
    }
    EXPECT_TRUE(fonts[0].characters.IsCp1252());
    // The set is not stored by name in this check's input: it must come out of the font's remap
    // equal to the parsed set, with no character lost or added.
    EXPECT_EQ(fonts[5].characters, *ParseCharacterSet("european").set);  // read back from its remap
    // Bold stems are wider than regular ones of the same size.
    EXPECT_GT(fonts[3].stem, 1.3 * fonts[0].stem);
}

TEST_F(StandIn, EveryFontIsReplacedKeepingItsNameAndLineHeight)
{
    FaceLibrary faces;
    const std::vector<ReplacedFont> fonts = PlanEuropeanAndCyrillic(faces);
    ASSERT_EQ(fonts.size(), 6u);
    for (const ReplacedFont& r : fonts) {
        SCOPED_TRACE(r.stock.name);
        EXPECT_EQ(r.slot.Name(), r.stock.name);
        // The replacement has to keep the stock line exactly, both in the plan and in the slot
        // that will be rendered; a smaller or larger line fails.
        EXPECT_EQ(r.lineHeight, r.stock.lineHeight);
        EXPECT_EQ(r.slot.LineStep(), r.stock.lineHeight);
        EXPECT_EQ(r.options.characters, *ParseCharacterSet("european").set);
        // The empty check comes first because notes[0] exists only when there is a note. The
        // message may use notes[0] for the same reason: it is evaluated only on failure, when the
        // list cannot be empty.
        EXPECT_TRUE(r.notes.empty() || r.notes[0].find("sample") != std::string::npos) << r.notes[0];
        const bool bold = r.stock.name.starts_with("TahomaB");
        EXPECT_EQ(r.style, bold ? FaceStyle::Bold : FaceStyle::Regular);
        // The default face names no style: the stems decide for the fonts no pattern matches.
        if (bold)
            EXPECT_EQ(r.styleReason, "pattern TahomaB*");
        else
            EXPECT_TRUE(r.styleReason.starts_with("stems ")) << r.styleReason;
        // The largest size that fits: one point more no longer fits the stock line.
        FontSlot larger = r.slot;
        // Only the copy grows by a point, and the font is looked up again for that size. A planned
        // size of 11, for example, would be tried at 12 against the same line height, and that
        // must fail.
        larger.SetPointSize(r.slot.PointSize() + 1);
        EXPECT_FALSE(FitLayoutAtLine(larger, *faces.FontForSlot(larger, 96, r.options), r.options, r.lineHeight));
    }
    // A Windows-1252 stock font gains the set's characters past it; the remapped one had "european".
    EXPECT_GT(fonts[0].added, 300);
    // The count covers only characters the stock font lacked. Tahoma12 had the European set
    // before, and adding Cyrillic brings nothing new, so it is 0.
    EXPECT_EQ(fonts[5].added, 0);
    const std::vector<std::string> report = ReplacementReport(fonts);
    ASSERT_FALSE(report.empty());
    // Both numbers are the same when the plan is right, since the line height is kept; the text
    // after "sample" is left open.
    const std::string head = "Tahoma10: line " + std::to_string(fonts[0].stock.lineHeight) + " -> " +
                             std::to_string(fonts[0].lineHeight) + ", sample ";
    EXPECT_TRUE(report[0].starts_with(head)) << report[0];
}

TEST_F(StandIn, WithoutAPatternTheStemsDecideBold)
{
    FaceLibrary faces;
    ReplaceRequest request;
    // A single rule with neither pattern nor style applies to all six fonts, so even TahomaB10 has
    // to be recognised as bold by measuring its stems.
    request.rules = {{"", "DejaVu Sans", std::nullopt}};
    const std::vector<ReplacedFont> fonts = PlanReplacement(*stock_, request, faces);
    ASSERT_EQ(fonts.size(), 6u);
    for (const ReplacedFont& r : fonts) {
        SCOPED_TRACE(r.stock.name + ": " + r.styleReason);
        EXPECT_EQ(r.style, r.stock.name.starts_with("TahomaB") ? FaceStyle::Bold : FaceStyle::Regular);
        EXPECT_TRUE(r.styleReason.starts_with("stems "));
        // The request leaves its characters unset, which means that each font keeps the set it
        // had: Windows-1252 for five fonts and the European set for Tahoma12.
        EXPECT_EQ(r.options.characters, r.stock.characters);  // the stock's own characters
        EXPECT_EQ(r.added, 0);
    }
}

// The fonts of a plan rendered, as the package save renders them.
struct Rendered {
    // The atlases own the fonts that the entries below point to. Holding them through unique_ptr
    // keeps their addresses fixed while the vector grows and when the result is returned, so this
    // object must live until the last save that uses it.
    std::vector<std::unique_ptr<GlyphAtlas>> atlases;
    std::vector<GenerationFont> fonts;
};
Rendered Render(const std::vector<ReplacedFont>& plan, FaceLibrary& faces)
{
    Rendered out;
    for (const ReplacedFont& r : plan) {
        out.atlases.push_back(std::make_unique<GlyphAtlas>());
        RenderGlyphPages(out.atlases.back()->font, r.slot, *faces.FontForSlot(r.slot, 96, r.options), r.options);
        // The export index ties the new font to the stock export it takes over; without it the
        // save could not tell which object to replace.
        out.fonts.push_back({r.stock.exportIndex, &out.atlases.back()->font,
                             {SizeIndex(r.slot.PageWidth()) + 5, SizeIndex(r.slot.PageHeight()) + 5}});
    }
    return out;
}

// Every export of `old` is in `now` at its index, with its name, class, outer and flags.
void ExpectOldExportsKept(const Package& old, const Package& now)
{
    // A newer package may have more entries but not fewer. These checks stop the function before
    // the loops below could read past the end of the newer tables.
    ASSERT_GE(now.exports.size(), old.exports.size());
    ASSERT_GE(now.names.size(), old.names.size());
    for (std::size_t i = 0; i < old.names.size(); ++i)
        EXPECT_EQ(now.names[i].text, old.names[i].text) << i;
    for (std::size_t i = 0; i < old.exports.size(); ++i) {
        // Object references count exports from 1, so exports[0] is reference 1. Comparing the
        // resolved paths also catches an export whose number is kept but whose name or outer has
        // changed.
        const auto ref = static_cast<std::int32_t>(i + 1);
        SCOPED_TRACE(old.ObjectPath(ref));
        EXPECT_EQ(now.ObjectPath(ref), old.ObjectPath(ref));
        EXPECT_EQ(now.ClassName(ref), old.ClassName(ref));
        EXPECT_EQ(now.exports[i].package, old.exports[i].package);
        EXPECT_EQ(now.exports[i].flags, old.exports[i].flags);
    }
}

TEST_F(StandIn, ANewGenerationKeepsTheGuidAndEveryExportAndAddsOneGeneration)
{
    FaceLibrary faces;
    const std::vector<ReplacedFont> plan = PlanEuropeanAndCyrillic(faces);
    // The same rendered fonts go into both saves, so the second save meets a package that already
    // has all their pages.
    const Rendered rendered = Render(plan, faces);

    TempDir out;
    // Two generations first (the 469 packages have several), then one more over them.
    ASSERT_TRUE(SaveGeneration(out / "two.utx", *stock_, *bytes_, rendered.fonts).ok);
    const std::vector<std::uint8_t> twoBytes = test::ReadBytes(out / "two.utx");
    const PackageReadResult two = ReadPackage(twoBytes);
    ASSERT_TRUE(two.Ok()) << two.fault->Describe();
    // The parsed package and the bytes passed with it must belong together: here both come from
    // two.utx, not from the stock.
    ASSERT_TRUE(SaveGeneration(out / "three.utx", two.package, twoBytes, rendered.fonts).ok);
    const PackageReadResult three = ReadPackageFile(out / "three.utx");
    ASSERT_TRUE(three.Ok()) << three.fault->Describe();

    using Pair = std::pair<const Package*, const Package*>;
    // Each generation is compared with the one directly before it. If the stock has one
    // generation, the second package must list two and the third three.
    for (const auto& [older, newer] : {Pair{stock_, &two.package}, Pair{&two.package, &three.package}}) {
        const PackageHeader& h = newer->header;
        EXPECT_EQ(h.guid, older->header.guid);
        // The count is asserted, not just expected, because the loop below indexes the newer list
        // by the older one's positions.
        ASSERT_EQ(h.generations.size(), older->header.generations.size() + 1);
        for (std::size_t g = 0; g < older->header.generations.size(); ++g) {
            EXPECT_EQ(h.generations[g].exportCount, older->header.generations[g].exportCount);
            EXPECT_EQ(h.generations[g].nameCount, older->header.generations[g].nameCount);
        }
        // The last generation describes the package as it now stands, so its counts equal the
        // header's, while the earlier entries keep the counts of their own time.
        EXPECT_EQ(h.generations.back().exportCount, h.exportCount);
        EXPECT_EQ(h.generations.back().nameCount, h.nameCount);
        EXPECT_EQ(h.version, kRemapPackageVersion);
        EXPECT_EQ(h.flags, older->header.flags);
        ExpectOldExportsKept(*older, *newer);
    }
    // The new exports (pages the fonts have beyond the stock's) come after the stock's.
    EXPECT_GT(two.package.exports.size(), stock_->exports.size());
    // The pages added by the first save are enough for the same fonts, so the second one must
    // reuse those exports instead of adding more.
    EXPECT_EQ(three.package.exports.size(), two.package.exports.size());

    // Each font is the new one: its pages, its rectangles' height the stock line, its characters.
    for (std::size_t i = 0; i < plan.size(); ++i) {
        // The plan holds names in Windows-1252, so they are converted to UTF-8 for the search.
        const FontObject* f = FindPackageFont(three.package, Cp1252ToUtf8(plan[i].stock.name));
        ASSERT_NE(f, nullptr);
        // The font stays at its old export number, so references to it from elsewhere still reach
        // it.
        EXPECT_EQ(f->exportIndex, plan[i].stock.exportIndex);
        EXPECT_EQ(static_cast<int>(f->pages.size()), rendered.fonts[i].font->pageCount);
        EXPECT_EQ(f->pages[1].chars[0].height, plan[i].stock.lineHeight);
        EXPECT_TRUE(f->isRemapped);
        // The remap has one entry for each character of the set, so a shorter map would mean that
        // characters were lost.
        EXPECT_EQ(static_cast<int>(f->charRemap.size()), plan[i].options.characters.GlyphCount());
        for (const FontPageInfo& page : f->pages)
            EXPECT_EQ(three.package.ClassName(page.textureRef), "Texture");
    }
}

TEST_F(StandIn, AGenerationRefusesWhatIsNoFontOfThePackage)
{
    GameFont font;
    font.pageCount = 1;
    TempDir out;
    const SaveStatus st = SaveGeneration(out / "x.utx", *stock_, *bytes_, {{1, &font, {}}});
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.message, "Export 1 is not a font of the package");
    // A refused save must leave nothing at the target path.
    EXPECT_FALSE(std::filesystem::exists(out / "x.utx"));
}

}  // namespace
}  // namespace qs

namespace qs {
namespace {

TEST(InstallReplacement, MovesTheStockAsideOnceAndRestoresIt)
{
    TempDir dir;
    const std::filesystem::path textures = dir / "Textures";
    std::filesystem::create_directories(textures);
    const auto installed = textures / "UWindowFonts.utx";
    const auto backup = StockBackupOf(installed);
    EXPECT_EQ(backup.filename(), "UWindowFonts.utx.stock");
    // The three contents differ, so reading a file back tells which one is in place. They are not
    // packages: installing and restoring work on files without parsing them.
    const std::vector<std::uint8_t> stock{1, 2, 3}, first{4, 5}, second{6};
    test::WriteBytes(installed, stock);
    test::WriteBytes(dir / "first.utx", first);
    test::WriteBytes(dir / "second.utx", second);

    ASSERT_TRUE(InstallReplacement(dir / "first.utx", installed).ok);
    EXPECT_EQ(test::ReadBytes(installed), first);
    EXPECT_EQ(test::ReadBytes(backup), stock);
    // A second install keeps the first backup: the stock file.
    ASSERT_TRUE(InstallReplacement(dir / "second.utx", installed).ok);
    EXPECT_EQ(test::ReadBytes(installed), second);
    EXPECT_EQ(test::ReadBytes(backup), stock);
    // Installing the installed file or the backup is refused, nothing changed.
    EXPECT_FALSE(InstallReplacement(installed, installed).ok);
    // The backup is refused as a source although it is a readable file; RestoreStock is the way to
    // put it back.
    EXPECT_FALSE(InstallReplacement(backup, installed).ok);
    EXPECT_FALSE(InstallReplacement(dir / "missing.utx", installed).ok);
    EXPECT_EQ(test::ReadBytes(installed), second);
    EXPECT_EQ(test::ReadBytes(backup), stock);

    // Restoring uses up the backup: the stock bytes return to the installed path and the .stock
    // file is gone.
    ASSERT_TRUE(RestoreStock(installed).ok);
    EXPECT_EQ(test::ReadBytes(installed), stock);
    EXPECT_FALSE(std::filesystem::exists(backup));
    // With no backup left, a second restore must fail with a message and leave the stock file in
    // place.
    const SaveStatus again = RestoreStock(installed);
    EXPECT_FALSE(again.ok);
    EXPECT_NE(again.message.find("There is no backup"), std::string::npos);
    EXPECT_EQ(test::ReadBytes(installed), stock);
}

}  // namespace
}  // namespace qs
