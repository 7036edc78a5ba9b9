// A BMFont as a slot's glyph source on the command line: `set --bmfont` makes the slot, `list` shows
// its file, `build` writes a package whose pages hold the font's glyphs where their offsets say, a
// broken font stops the build before anything is written, a .utfl list refuses it, and `--face`
// takes the slot back to a face.

#include "io/Utf8Path.h"
#include "package/PackageReader.h"
#include "support/HandBmFont.h"
#include "support/RunCli.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

using test::CliResult;
using test::Lines;
using test::RunCli;
using test::TempDir;

TEST(BmFontCli, ASlotDrawnFromABmFontBuildsAPackageWithItsGlyphs)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "fonts");
    TempDir fontDir;
    const std::filesystem::path fnt = test::WriteHandFont(fontDir);
    const std::string list = Utf8OfPath(dir / "hand.qfl");
    CliResult r = RunCli({"set", list, "1", "--name", "Hand", "--bmfont", Utf8OfPath(fnt), "--offset", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The slot takes the font's values (its spacing 0, its four characters, its line height brought
    // into the list's range, its pages kept where they are no page size), then --offset 3.
    const std::string from = "quillstone-cli: warning: slot 1: " + Utf8OfPath(fnt) + ": ";
    EXPECT_EQ(r.err, from + "its pages of 32 x 16 are no page size the list holds; the slot keeps 256 x 256\n" + from +
                         "its line height 10 is outside 16..256; the line step is 16\n"
                         "quillstone-cli: warning: slot 1: the BMFont's 1 kerning pair is dropped: the game's fonts "
                         "have none\n");
    const auto rows = Lines(RunCli({"list", list}).out);
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows[0], "1\tHand\t" + Utf8OfPath(fnt) +
                           " (BMFont)\t0\t3\t0\t256\t256\t16\t64\tsmooth\tcut\t0\t0\t0020,0041-0042,20AC");

    const std::string out = Utf8OfPath(dir / "hand.utx");
    r = RunCli({"build", list, "-o", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const PackageReadResult read = ReadPackageFile(dir / "hand.utx");
    ASSERT_TRUE(read.Ok());
    ASSERT_EQ(read.package.fonts.size(), 1u);
    const FontPageInfo& page = read.package.fonts[0].pages[1];
    const GlyphRect a = page.chars[test::kA.byte % 64];
    EXPECT_EQ(a.width, test::kA.xadvance);
    const TextureObject* texture = read.package.TextureAt(page.textureRef);
    ASSERT_NE(texture, nullptr);
    const TextureMip& mip = texture->mips.at(0);
    for (int row = 0; row < test::kA.height; ++row)
        for (int col = 0; col < test::kA.width; ++col) {
            const int x = a.x + test::kA.xoffset + col;
            const int y = a.y + 3 + test::kA.yoffset + row;
            EXPECT_EQ(mip.pixels.at(static_cast<std::size_t>(y) * mip.uSize + x),
                      test::PageLevel(test::kA.x + col, test::kA.y + row));
        }

    // A page gone: the build stops naming the font's page line, and writes nothing.
    std::filesystem::remove(fontDir / "hand_0.png");
    r = RunCli({"build", list, "-o", Utf8OfPath(dir / "again.utx")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("quillstone-cli: slot 1: " + Utf8OfPath(fnt) + ":3: page 0 \"hand_0.png\": Cannot read", 0), 0u)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "again.utx"));

    // --face takes the slot back to a face, at the editor's first size.
    r = RunCli({"set", list, "1", "--face", "Liberation Sans"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(RunCli({"list", list}).out)[0],
              "1\tHand\tLiberation Sans\t24\t3\t0\t256\t256\t16\t64\tsmooth\tcut\t0\t0\t0020,0041-0042,20AC");
}

TEST(BmFontCli, AUtflListRefusesABmFontAndARelativeOneIsReadFromTheListsFolder)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "fonts");
    TempDir fonts;
    const std::filesystem::path fnt = test::WriteHandFont(fonts);
    CliResult r = RunCli({"set", Utf8OfPath(dir / "old.utfl"), "1", "--name", "Hand", "--bmfont", Utf8OfPath(fnt)});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "quillstone-cli: --bmfont: a .utfl list keeps no such settings; use a .qfl list (old.qfl)\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "old.utfl"));

    // A list that names its font relative to its own folder draws it whatever the working folder.
    // File by file: copying a folder onto one that exists is refused by some standard libraries.
    for (const auto& entry : std::filesystem::directory_iterator(fonts.path()))
        std::filesystem::copy_file(entry.path(), dir / "fonts" / entry.path().filename());
    test::WriteFileText(dir / "rel.qfl", R"({"format": "quillstone-font-list", "version": 1, "slots": [)"
                                         R"({"slot": 2, "name": "Hand", "bmfont": "fonts/hand.fnt"}]})");
    r = RunCli({"check", Utf8OfPath(dir / "rel.qfl"), "--slot", "2"});
    EXPECT_NE(r.out.find("kerning"), std::string::npos) << r.out << r.err;
}

}  // namespace
}  // namespace qs
