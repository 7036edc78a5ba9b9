// quillstone-cli faces and render, run as a user runs them.

#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"
#include "io/Png.h"
#include "io/SafeSave.h"
#include "slots/FontListFile.h"
#include "support/RunCli.h"
#include "support/SlotFixtures.h"
#include "support/TempDir.h"
#include "support/UncachedFreeType.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace qs {
namespace {

using test::CliResult;
using test::RunCli;
using test::TempDir;

// Two separate checks of one run: glyphs.txt is compared with a layout recomputed here from glyph
// advances, and each page image with a page drawn in process by RenderGlyphPages. Both use the
// test's own FreeType wrapper, so the expected values do not come from the command.
TEST(RenderCli, PagesAndRectanglesAreWhatFreeTypeAndTheWalkGive)
{
    TempDir dir;
    // Spacing and page size are left out on purpose of the arguments, so the 3 and the 256 by 256
    // expected below also pin the command's defaults.
    const CliResult r = RunCli({"render", "--face", "Liberation Sans", "--size", "24", "--line", "36", "--out", dir.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");

    // The walk, computed here from FreeType's hinted advances: 24 pt at 96 dpi is a 32-pixel em.
    FaceLibrary lib;
    const FaceMatch m = lib.Match("Liberation Sans");
    test::UncachedFreeType ft(m.file, m.index, 32);
    std::ifstream glyphs(dir / "glyphs.txt");
    // Four pages of 64 codes cover 0 to 255, so page 2, index 5 is code 133. The pen restarts at
    // the top left on each page.
    for (int p = 0; p < 4; ++p) {
        long x = 0, y = 0;
        for (int i = 0; i < 64; ++i) {
            const int code = 64 * p + i;
            const int w = ft.Advance(static_cast<std::uint8_t>(code));
            // Spacing is not counted in the fit: at x = 240 a glyph 16 wide ends exactly at 256
            // and stays, while one 17 wide moves to the next row. The wrap comes before the
            // comparison because the file records the position after it.
            if (x + w > 256) {
                y += 36;
                x = 0;
            }
            int c, page, index, gx, gy, gw, gh;
            // The stream is read strictly in code order. A fatal assertion is needed, since after
            // a failed read the later variables would be compared without a value.
            ASSERT_TRUE(glyphs >> c >> page >> index >> gx >> gy >> gw >> gh);
            EXPECT_EQ((std::vector<long>{c, page, index, gx, gy, gw, gh}), (std::vector<long>{code, p, i, x, y, w, 36}));
            x += w + 3;  // the editor's initial spacing
        }
    }

    // Each page's pixels: the walk drawn with plain FreeType.
    FontSlot slot;
    // These values must match the command's arguments and defaults above, or the pixel comparison
    // fails.
    slot.SetFaceName("Liberation Sans");
    slot.SetPointSize(24);
    slot.SetSpacing(3);
    slot.SetPageWidth(256);
    slot.SetPageHeight(256);
    slot.SetLineStep(36);
    auto atlas = std::make_unique<GlyphAtlas>();
    const GameFont* font = &atlas->font;
    RenderGlyphPages(atlas->font, slot, ft);
    for (int p = 0; p < 4; ++p) {
        int w = 0, h = 0;
        std::vector<std::uint8_t> px;
        ASSERT_TRUE(ReadGrayPng(dir / ("page" + std::to_string(p) + ".png"), w, h, px));
        EXPECT_EQ(w, 256);
        EXPECT_EQ(h, 256);
        EXPECT_EQ(px, font->pages[p].bitmap.Pixels()) << "page " << p;
    }
}

TEST(RenderCli, ASlotFromAListIsRenderedAsTheEditorDrawsIt)
{
    TempDir dir;
    SlotTable table;
    FontSlot& s = table.Slot(7);
    s.SetName("Odd");
    s.SetFaceName("No Such Face");
    s.SetPointSize(0);  // the size spinner shows 10
    s.SetPageWidth(64);
    s.SetPageHeight(32);
    s.SetLineStep(500);  // drawn at 256, the tallest step a list holds
    // Saving through the library puts values in the list that the command line may refuse, such as
    // the 500 line step.
    ASSERT_TRUE(SaveFontList(dir / "odd.utfl", table).ok);

    const CliResult r = RunCli({"render", "--list", (dir / "odd.utfl").string(), "--slot", "7", "--out", (dir / "o").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A missing face is only a warning: the exit code stays 0 and the pages are still written.
    EXPECT_NE(r.err.find("slot 7: face \"No Such Face\" is not installed"), std::string::npos) << r.err;
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(ReadGrayPng(dir / "o" / "page0.png", w, h, px));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    std::ifstream glyphs(dir / "o" / "glyphs.txt");
    std::string first;
    std::getline(glyphs, first);
    // The last field is the glyph height, so a line ending in "7 256" gives "256".
    EXPECT_EQ(first.substr(first.rfind(' ') + 1), "256");
}

TEST(RenderCli, UsageErrorsExitTwoAndFailuresExitOneWithOneLine)
{
    TempDir dir;
    // A regular file, so that "file/sub" in the last case cannot be made a folder.
    test::WriteBytes(dir / "file", {1});
    const std::string out = (dir / "o").string();
    struct Case {
        std::vector<std::string> args;
        int exit;
    };
    // x.utfl is never created, yet its cases expect 2: bad arguments are refused before the list
    // is opened. The last three cases have valid arguments and fail on the file system, hence 1.
    const Case cases[] = {
        {{"render", "--size", "5", "--out", out}, 2},
        {{"render", "--width", "100", "--out", out}, 2},
        {{"render", "--line", "200", "--out", out}, 2},
        {{"render", "--list", (dir / "x.utfl").string(), "--out", out}, 2},  // --list needs --slot
        {{"render", "--list", (dir / "x.utfl").string(), "--slot", "51", "--out", out}, 2},
        {{"render", "--list", (dir / "x.utfl").string(), "--slot", "1", "--face", "Arial", "--out", out}, 2},
        {{"render"}, 2},
        {{"frobnicate"}, 2},
        {{"render", "--dpi", "0", "--out", out}, 2},
        {{"render", "--list", (dir / "missing.utfl").string(), "--slot", "1", "--out", out}, 1},
        {{"render", "--list", dir.path().string(), "--slot", "1", "--out", out}, 1},
        {{"render", "--face", "Liberation Sans", "--out", (dir / "file" / "sub").string()}, 1},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli(c.args);
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        EXPECT_EQ(r.exitCode, c.exit) << joined << "\n" << r.err;
        EXPECT_EQ(test::LineCount(r.err), 1) << joined << "\n" << r.err;
    }
}

TEST(RenderCli, AnEmptySlotIsRefusedAsPreviewRefusesIt)
{
    TempDir dir;
    SlotTable table;
    table.Slot(1) = test::MakeSlot("Only", "Liberation Sans", 12, 0, 1, 64, 64, 16);
    for (const char* name : {"l.utfl", "l.qfl"}) {
        const std::string list = (dir / name).string();
        ASSERT_TRUE(SaveAnyFontList(list, table).ok);
        const std::string says =
            "quillstone-cli: Slot 2 of " + DisplayPath(list) + " is empty: a slot needs a name to be a font\n";
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"render", "--list", list, "--slot", "2", "--out", (dir / "pages").string()},
              std::vector<std::string>{"preview", "--list", list, "--slot", "2", "--text", "A", "--out",
                                       (dir / "a.png").string()}}) {
            SCOPED_TRACE(args[0] + " " + name);
            const CliResult r = RunCli(args);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.err, says);
            EXPECT_EQ(r.out, "");
        }
    }
    // Neither the pages folder nor a.png may exist after the four refused runs.
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"l.qfl", "l.utfl"}));
}

TEST(FacesCli, PrintsTheFaceListWithDefault)
{
    const CliResult r = RunCli({"faces"});
    ASSERT_EQ(r.exitCode, 0);
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Whole lines are compared, so a longer face name containing the word does not count.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Default"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Liberation Sans"), lines.end());
}

}  // namespace
}  // namespace qs
