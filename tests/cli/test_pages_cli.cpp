// inspect and preview --package on fonts of other than four pages, run as a user runs them: the
// same slot written with 64, 16 and 256 characters per page prints its own P and every page,
// extracts every page, and draws the same picture.

#include "canvas/RgbImage.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GlyphRenderer.h"
#include "io/Png.h"
#include "package/Assembly.h"
#include "package/PackageReader.h"
#include "slots/SlotRules.h"
#include "support/Pictures.h"
#include "support/RenderedPackage.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qs {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::RunCli;
using test::TempDir;
using test::ReadPicture;

struct PagedFont {
    const char* name;
    int perPage;
};

// One slot of Liberation Sans at 10 points, three times: as "Std" (64 per page), "Sixteen" (16)
// and "One" (256 on a single page), in a package written as the command line's build writes it.
const PagedFont kFonts[] = {{"Std", 64}, {"Sixteen", 16}, {"One", 256}};

class PagesCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        SlotTable table;
        for (int k = 1; k <= 3; ++k) {
            FontSlot& s = table.Slot(k);
            s.SetName(kFonts[k - 1].name);
            s.SetFaceName("Liberation Sans");
            s.SetPointSize(10);
            s.SetSpacing(1);
            s.SetPageWidth(256);
            // 256 glyphs on one page need the whole of 256 x 256; 64 or 16 fit into 256 x 128.
            s.SetPageHeight(kFonts[k - 1].perPage == 256 ? 256 : 128);
            s.SetLineStep(16);
            table.Options(k).perPage = kFonts[k - 1].perPage;
        }
        const SaveStatus st = test::SaveRenderedPackage(table, package, [] { return 45000.5; }, [] { return 7u; });
        ASSERT_TRUE(st.ok) << st.message;
    }

    TempDir dir;
    fs::path package = dir / "paged.utx";
};

TEST_F(PagesCli, InspectPrintsEachFontsCharactersPerPageAndEveryPage)
{
    const CliResult r = RunCli({"inspect", package.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("  Std: 4 pages, 256 glyphs, 64 characters per page\n"
                         "    page 0: Std.Texture0 (256 x 128), 64 glyphs\n"),
              std::string::npos)
        << r.out;
    std::string sixteen = "  Sixteen: 16 pages, 256 glyphs, 16 characters per page\n";
    for (int p = 0; p < 16; ++p)
        sixteen += "    page " + std::to_string(p) + ": Sixteen.Texture" + std::to_string(4 + p) +
                   " (256 x 128), 16 glyphs\n";
    EXPECT_NE(r.out.find(sixteen), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  One: 1 pages, 256 glyphs, 256 characters per page\n"
                         "    page 0: One.Texture20 (256 x 256), 256 glyphs\n"),
              std::string::npos)
        << r.out;

    const CliResult json = RunCli({"inspect", package.string(), "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find("\"path\": \"Sixteen\", \"glyphs\": 256, \"charactersPerPage\": 16"), std::string::npos);
    EXPECT_NE(json.out.find("{\"texture\": 25, \"texturePath\": \"Sixteen.Texture19\", \"glyphs\": 16"),
              std::string::npos);
}

TEST_F(PagesCli, ExtractWritesEveryPageAndEveryFontsRectangles)
{
    const fs::path out = dir / "pages";
    const CliResult r = RunCli({"inspect", package.string(), "--extract", out.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> expected;
    for (int t = 0; t < 21; ++t) {
        const char* font = t < 4 ? "Std" : t < 20 ? "Sixteen" : "One";
        expected.push_back(std::string(font) + ".Texture" + std::to_string(t) + ".png");
    }
    for (const PagedFont& f : kFonts)
        expected.push_back(std::string(f.name) + ".font.json");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(TempDir::Names(out), expected);
    EXPECT_NE(r.out.find("Extracted 24 files"), std::string::npos) << r.out;

    // Each page's picture is the texture the reader reads, and the rectangles say P per page.
    const PackageReadResult read = ReadPackageFile(package);
    ASSERT_TRUE(read.Ok());
    for (const TextureObject& t : read.package.textures) {
        int w = 0, h = 0;
        std::vector<std::uint8_t> px;
        ASSERT_TRUE(ReadGrayPng(out / (read.package.ObjectPath(t.exportIndex) + ".png"), w, h, px));
        EXPECT_EQ(px, t.mips[0].pixels) << read.package.ObjectPath(t.exportIndex);
    }
    const std::string rects = test::ReadText(out / "Sixteen.font.json");
    EXPECT_NE(rects.find("\"charactersPerPage\": 16"), std::string::npos);
    EXPECT_NE(rects.find("{\"texture\": \"Sixteen.Texture19\", \"width\": 256, \"height\": 128, \"glyphs\": [["),
              std::string::npos);
}

TEST_F(PagesCli, PreviewLooksCodesUpWithTheFontsOwnCharactersPerPage)
{
    // The glyphs are the same in all three fonts, only their pages differ: looked up with each
    // font's own P, every text draws the same picture. Codes from every page of "Sixteen".
    std::string text = "Frags: 12 Time 3:45 jumpy quick fox ~{|}";
    text += "\xC3\x84\xC3\xA9\xC3\xBF\xC2\xA9\xC2\xBF\xC3\x97\xC3\x9F";  // Ä é ÿ © ¿ × ß
    const PackageReadResult read = ReadPackageFile(package);
    ASSERT_TRUE(read.Ok());
    for (const FontObject& f : read.package.fonts)
        ASSERT_EQ(f.rectsOutside, 0) << "every glyph lies wholly on its page in each font";
    std::vector<RgbImage> pictures;
    for (const PagedFont& f : kFonts) {
        const fs::path out = dir / (std::string(f.name) + ".png");
        const CliResult r = RunCli({"preview", "--package", package.string(), "--font", f.name, "--text", text,
                                    "--color", "255,255,255", "--out", out.string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        pictures.push_back(ReadPicture(out));
    }
    EXPECT_GT(pictures[0].Width(), 200);
    EXPECT_EQ(pictures[1], pictures[0]) << "16 characters per page";
    EXPECT_EQ(pictures[2], pictures[0]) << "256 characters per page";
}

}  // namespace
}  // namespace qs
