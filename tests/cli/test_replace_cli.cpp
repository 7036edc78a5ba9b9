// quillstone-cli replace and set --style, run as a user runs them, over a stand-in of the game's
// UWindowFonts package that the program makes itself.

#include "replace/StandInStock.h"

#include "canvas/CanvasFont.h"
#include "io/Utf8Path.h"
#include "package/PackageReader.h"
#include "replace/Replace.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qs {
namespace {

using test::CliResult;
using test::Lines;
using test::RunCli;
using test::TempDir;

// Each test passes argument lists to RunCli and judges the exit code, what was written to out and
// err, and the files left behind. The StyleCli tests start from nothing: set makes a slot list in
// a temporary folder, and only then can fit, check, list and build work on it. The ReplaceCli
// tests start from a stock package saved by their fixture, and read it and the package written by
// replace back through ReadPackageFile to compare them.
TEST(StyleCli, ABoldSlotIsSetFittedAndCheckedAndDrawsTheBoldFace)
{
    TempDir dir;
    const std::string list = Utf8OfPath(dir / "b.qfl");
    CliResult r = RunCli({"set", list, "1", "--name", "HudB", "--face", "DejaVu Sans", "--style", "bold", "--size", "24"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");  // DejaVu Sans has a bold face: nothing synthetic to say
    r = RunCli({"fit", list, "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = RunCli({"check", list});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("synthetic"), std::string::npos) << r.out;
    // rfind with position 0 can match only at the start of the row, so a result of 0 means the row
    // begins with these fields. What follows the size is left open.
    EXPECT_EQ(Lines(RunCli({"list", list}).out)[0].rfind("1\tHudB\tDejaVu Sans:bold\t24\t", 0), 0u);

    // The same slot regular: its pages differ, the bold glyphs being wider.
    const std::string plain = Utf8OfPath(dir / "p.qfl");
    // Leaving out --style gives the regular face. This list is not put through fit as the bold one
    // was, so only the width of one glyph is compared below, not whole pages.
    ASSERT_EQ(RunCli({"set", plain, "1", "--name", "HudB", "--face", "DejaVu Sans", "--size", "24"}).exitCode, 0);
    ASSERT_EQ(RunCli({"build", list, "-o", Utf8OfPath(dir / "b.utx")}).exitCode, 0);
    ASSERT_EQ(RunCli({"build", plain, "-o", Utf8OfPath(dir / "p.utx")}).exitCode, 0);
    const PackageReadResult bold = ReadPackageFile(dir / "b.utx");
    const PackageReadResult regular = ReadPackageFile(dir / "p.utx");
    ASSERT_TRUE(bold.Ok() && regular.Ok());
    const CanvasGlyph m = CanvasFontOf(bold.package, bold.package.fonts[0]).GlyphOf('m');
    const CanvasGlyph mRegular = CanvasFontOf(regular.package, regular.package.fonts[0]).GlyphOf('m');
    // A glyph's rect is a pointer and may be null, so both are checked before their widths are
    // read.
    ASSERT_TRUE(m.rect != nullptr && mRegular.rect != nullptr);
    EXPECT_GT(m.rect->width, mRegular.rect->width);
}

TEST(StyleCli, AFamilyWithoutTheStyleIsWarnedAboutAndAUtflListRefusesAStyle)
{
    TempDir dir;
    CliResult r = RunCli({"set", Utf8OfPath(dir / "m.qfl"), "1", "--name", "MathB", "--face", "DejaVu Math TeX Gyre", "--style",
                          "bold", "--size", "20"});
    // A missing style is a warning, not an error: the slot is still set and the exit code stays 0,
    // with the message on err.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("\"DejaVu Math TeX Gyre\" has no bold face; FreeType draws it (emboldened)"), std::string::npos)
        << r.err;
    // check words the same warning differently and prints it on out, so the two searches cannot
    // share one text.
    r = RunCli({"check", Utf8OfPath(dir / "m.qfl")});
    EXPECT_NE(r.out.find("warning: \"DejaVu Math TeX Gyre\" has no bold face: FreeType emboldens its regular face"),
              std::string::npos)
        << r.out;

    // No u.utfl exists yet, so the refusal cannot come from anything stored in the list.
    r = RunCli({"set", Utf8OfPath(dir / "u.utfl"), "1", "--name", "A", "--style", "bold"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("--style: a .utfl list keeps no such settings"), std::string::npos) << r.err;
    // This list does accept styles, as the first call showed, so the refusal is about the word
    // itself.
    r = RunCli({"set", Utf8OfPath(dir / "m.qfl"), "1", "--style", "heavy"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("--style: \"heavy\" is not regular, bold, italic or \"bold italic\""), std::string::npos);
}

// GoogleTest makes a new fixture object for each test, so every test gets its own folder and its
// own stock package, and may write there without disturbing the others.
class ReplaceCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running on a package that was not saved.
        ASSERT_TRUE(test::SaveStandInStock(dir_ / "UWindowFonts.utx").ok);
        stock_ = Utf8OfPath(dir_ / "UWindowFonts.utx");
    }
    TempDir dir_;
    std::string stock_;
};

TEST_F(ReplaceCli, ReplacesEveryFontKeepingLineHeightsAndReportsEach)
{
    // The output must keep the stock package's file name without being the same file, hence the
    // subfolder. The test does not make that folder; replace has to.
    const std::string out = Utf8OfPath(dir_ / "new" / "UWindowFonts.utx");
    // The face without a pattern serves every font that no pattern matches; the second --face
    // takes over for names that begin with TahomaB.
    const CliResult r = RunCli({"replace", stock_, "-o", out, "--face", "DejaVu Sans", "--face",
                                "TahomaB*=DejaVu Sans:bold", "--characters", "european,cyrillic", "--list",
                                Utf8OfPath(dir_ / "new.qfl")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const PackageReadResult stock = ReadPackageFile(stock_);
    const PackageReadResult now = ReadPackageFile(out);
    ASSERT_TRUE(stock.Ok() && now.Ok());
    EXPECT_NE(now.package.header.guid, stock.package.header.guid);
    // Equal counts are required before the loops below pair fonts by index.
    ASSERT_EQ(now.package.fonts.size(), stock.package.fonts.size());
    const std::vector<StockFont> before = ReadStockFonts(stock.package);
    const std::vector<StockFont> after = ReadStockFonts(now.package);
    ASSERT_EQ(after.size(), before.size());
    // Pairing by index checks the order of the fonts as well as their names and line heights.
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].lineHeight, before[i].lineHeight) << before[i].name;
    }
    for (const std::string& name : PackageFontNames(stock.package)) {
        SCOPED_TRACE(name);
        const FontObject* after = FindPackageFont(now.package, name);
        ASSERT_NE(after, nullptr);
        EXPECT_TRUE(after->isRemapped);
        // Each map entry is a pair whose first member is the character code, so this shows that
        // the cyrillic set reached every font, not just the first.
        EXPECT_TRUE(std::any_of(after->charRemap.begin(), after->charRemap.end(),
                                [](const auto& p) { return p.first == 0x0416; }));  // Ж
        EXPECT_NE(r.out.find(name + ": line "), std::string::npos) << r.out;
    }
    EXPECT_NE(r.out.find("TahomaB10: line"), std::string::npos);
    EXPECT_NE(r.out.find("bold (pattern TahomaB*)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("a new GUID, 1 generation"), std::string::npos) << r.out;
    // The list the editor opens: the slots that made the package.
    const auto rows = Lines(RunCli({"list", Utf8OfPath(dir_ / "new.qfl")}).out);
    // The count is asserted first because rows[3] is read next. Slots are numbered from 1, so
    // index 3 is slot 4.
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows[3].rfind("4\tTahomaB10\tDejaVu Sans:bold\t", 0), 0u) << rows[3];
}

TEST_F(ReplaceCli, SameGuidWritesANewGenerationOfTheStock)
{
    const std::string out = Utf8OfPath(dir_ / "new" / "UWindowFonts.utx");
    const CliResult r = RunCli({"replace", stock_, "-o", out, "--face", "DejaVu Sans", "--same-guid"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const PackageReadResult stock = ReadPackageFile(stock_);
    const PackageReadResult now = ReadPackageFile(out);
    // The fault is read only when the assertion fails, which is when there is one to describe.
    ASSERT_TRUE(now.Ok()) << now.fault->Describe();
    EXPECT_EQ(now.package.header.guid, stock.package.header.guid);
    // The stock has one generation and the new package adds one, giving the 2 that the report
    // names below.
    EXPECT_EQ(now.package.header.generations.size(), stock.package.header.generations.size() + 1);
    // ObjectPath takes export references that count from 1, so export 0 is asked for as 1. Every
    // stock export must keep its index and its path.
    for (std::size_t i = 0; i < stock.package.exports.size(); ++i)
        EXPECT_EQ(now.package.ObjectPath(static_cast<std::int32_t>(i + 1)),
                  stock.package.ObjectPath(static_cast<std::int32_t>(i + 1)));
    EXPECT_NE(r.out.find("the stock GUID, 2 generations"), std::string::npos) << r.out;
    // Without a pattern the stems decide: the bold stand-ins are replaced in bold.
    EXPECT_NE(r.out.find("TahomaB20: "), std::string::npos);
    // The search starts at TahomaB20's own entry, so a bold font reported earlier cannot satisfy
    // it.
    EXPECT_NE(r.out.substr(r.out.find("TahomaB20: ")).find(", bold (stems "), std::string::npos) << r.out;
}

TEST_F(ReplaceCli, RefusesToWriteOverAnInputOrUnderAnotherName)
{
    const std::vector<std::uint8_t> before = test::ReadBytes(stock_);
    struct Case {
        std::vector<std::string> args;
        // Part of the expected error text; the loop also uses it to recognise the case that needs
        // other base arguments.
        const char* message;
    };
    // In the second case the -o path is acceptable and it is --list that names the input, so both
    // outputs are covered by the check.
    const std::vector<Case> cases = {
        {{"-o", stock_}, "it is the same file as the input"},
        {{"-o", Utf8OfPath(dir_ / "o" / "UWindowFonts.utx"), "--list", stock_}, "it is the same file as the input"},
        {{"-o", Utf8OfPath(dir_ / "Other.utx")}, "is not named as the stock package"},
        {{"-o", Utf8OfPath(dir_ / "o" / "UWindowFonts.utx"), "--face", "TahomaB*=DejaVu Sans:bold"},
         "give one face without a pattern"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"replace", stock_, "--face", "DejaVu Sans"};
        // The last case must run without the plain face, or its pattern would have a face to fall
        // back on and nothing would be refused. The std::string makes this a comparison of text,
        // not of pointers.
        if (std::string(c.message) == "give one face without a pattern")
            args = {"replace", stock_};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Compared once after all the cases, so a write to the stock by any of them shows here.
    EXPECT_EQ(test::ReadBytes(stock_), before);
    // Two cases name this path as their output, and a refused run must not leave a package there.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "o" / "UWindowFonts.utx"));
}

}  // namespace
}  // namespace qs
