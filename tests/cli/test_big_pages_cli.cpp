// Big fonts on big pages, run as a user runs them: a 100-point slot of a .qfl list is fitted onto
// pages above 256, checks clean, and its package reads back with every figure of those pages; a
// .utfl list refuses what only a .qfl list holds.

#include "io/Png.h"
#include "package/PackageReader.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qs {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::RunCli;
using test::TempDir;

bool Holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(BigPagesCli, AHundredPointSlotIsFittedOntoBigPagesChecksCleanAndReadsBack)
{
    TempDir dir;
    const std::string list = (dir / "h.qfl").string();
    CliResult r = RunCli({"set", list, "1", "--name", "Huge", "--face", "Liberation Serif", "--size", "100"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // On pages up to 512: the fewest bytes are 19 pages of 14 characters (the last holds 4).
    r = RunCli({"fit", list, "1", "--max-page", "512"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(Holds(r.out, "width 256 \xE2\x86\x92 512\nheight 256 \xE2\x86\x92 512\n")) << r.out;
    EXPECT_TRUE(Holds(r.out, "Pages of 512 x 512 at 14 characters per page (19 pages), line step ")) << r.out;
    EXPECT_TRUE(Holds(r.out, "Texture bytes 262,144 \xE2\x86\x92 4,980,736\n")) << r.out;
    r = RunCli({"check", list});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(Holds(r.out, "slot 1 Huge: warning: Pages of 512 x 512 are drawn by the game's 469 release; the "
                             "original release's renderers may not draw pages above 256\n"))
        << r.out;
    EXPECT_TRUE(Holds(r.out, "Checked 1 slot: 0 errors, ")) << r.out;

    const fs::path package = dir / "h.utx";
    r = RunCli({"build", list, "--out", package.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = RunCli({"render", "--list", list, "--slot", "1", "--out", (dir / "pages").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const PackageReadResult read = ReadPackageFile(package);
    ASSERT_TRUE(read.Ok()) << read.fault->message;
    const Package& pkg = read.package;
    ASSERT_EQ(pkg.fonts.size(), 1u);
    const FontObject& font = pkg.fonts[0];
    EXPECT_EQ(font.charactersPerPage, 14);
    ASSERT_EQ(font.pages.size(), 19u);
    // Only control codes (0..31, which the game never draws) may lie off their page.
    for (std::size_t p = 0; p < font.pages.size(); ++p)
        for (std::size_t i = 0; i < font.pages[p].chars.size(); ++i) {
            const GlyphRect& r = font.pages[p].chars[i];
            if (r.x < 0 || r.y < 0 || r.x + r.width > 512 || r.y + r.height > 512) {
                EXPECT_LT(p * 14 + i, 32u) << "page " << p << " glyph " << i;
            }
        }
    ASSERT_EQ(pkg.textures.size(), 19u);
    for (std::size_t p = 0; p < font.pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        EXPECT_EQ(font.pages[p].chars.size(), p < 18 ? 14u : 4u);
        const TextureObject* t = pkg.TextureAt(font.pages[p].textureRef);
        ASSERT_NE(t, nullptr);
        // The properties the game sizes the texture by, and the mip's own figures.
        EXPECT_EQ(t->sizes, (TextureSizes{9, 9, 512, 512, 512, 512}));
        ASSERT_EQ(t->mips.size(), 1u);
        const TextureMip& mip = t->mips[0];
        EXPECT_EQ(mip.uSize, 512);
        EXPECT_EQ(mip.vSize, 512);
        EXPECT_EQ(mip.uBits, 9);
        EXPECT_EQ(mip.vBits, 9);
        // The pixels are the page the render draws, glyph for glyph.
        int w = 0, h = 0;
        std::vector<std::uint8_t> drawn;
        ASSERT_TRUE(ReadGrayPng(dir / "pages" / ("page" + std::to_string(p) + ".png"), w, h, drawn));
        EXPECT_EQ(w, 512);
        EXPECT_EQ(h, 512);
        EXPECT_TRUE(mip.pixels == drawn);
    }
}

TEST(BigPagesCli, AUtflRefusesWhatOnlyAQflHoldsAndWritesNothing)
{
    TempDir dir;
    const std::string list = (dir / "h.utfl").string();
    struct Refusal {
        std::vector<std::string> args;
        std::string message;
    };
    const Refusal refusals[] = {
        {{"--width", "1024"}, "--width: 1024 is above 256, the largest page a .utfl list holds; a .qfl list (h.qfl) "
                              "holds pages up to 2048"},
        {{"--height", "512"}, "--height: 512 is above 256, the largest page a .utfl list holds; a .qfl list (h.qfl) "
                              "holds pages up to 2048"},
        {{"--size", "150"}, "--size: 150 is above 100, the most a .utfl list holds; a .qfl list (h.qfl) holds up to 200"},
    };
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args = {"set", list, "1", "--name", "Huge"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "quillstone-cli: " + c.message + "\n");
        EXPECT_TRUE(dir.Files().empty());
    }
    // A .qfl list takes them, and a line step up to the page height with them.
    const std::string qfl = (dir / "h.qfl").string();
    CliResult r = RunCli({"set", qfl, "1", "--name", "Huge", "--width", "1024", "--height", "1024", "--size", "150",
                          "--line", "700"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    r = RunCli({"set", qfl, "1", "--height", "512"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "quillstone-cli: slot 1: --line: 700 is above 256 and above the page height 512; give --height "
                     "at least as tall\n");
}

}  // namespace
}  // namespace qs
