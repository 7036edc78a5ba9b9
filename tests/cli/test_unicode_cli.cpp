// inspect and preview --package on a version 69 package, run as a user runs them: one Windows-1252
// font and one Cyrillic font (DejaVu Sans 18) side by side. inspect prints the version and each
// font's map, --json and --extract carry the map, and preview draws Russian text with the Cyrillic
// font and Latin text with the other font exactly as a version 68 package of it draws it.

#include "canvas/RgbImage.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GlyphRenderer.h"
#include "io/Png.h"
#include "package/Assembly.h"
#include "package/PackageFormat.h"
#include "package/PackageReader.h"
#include "slots/CharacterSet.h"
#include "slots/SlotRules.h"
#include "support/JsonValue.h"
#include "support/Pictures.h"
#include "support/RenderedPackage.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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

/// Writes the filled slots of `table` as the command line's build renders them.
void Save(const SlotTable& table, const fs::path& target)
{
    const SaveStatus st = test::SaveRenderedPackage(table, target, [] { return 45000.5; }, [] { return 7u; });
    ASSERT_TRUE(st.ok) << st.message;
}

class UnicodeCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        const SlotTable table = test::CyrillicPair();
        ASSERT_FALSE(table.Options(2).characters.IsCp1252());
        glyphs = table.Options(2).GlyphCount();
        Save(table, package);

        SlotTable latinOnly;
        latinOnly.Slot(1) = table.Slot(1);
        Save(latinOnly, latinPackage);
    }

    CliResult Preview(const fs::path& from, const std::string& font, const std::string& text, const fs::path& out)
    {
        return RunCli({"preview", "--package", from.string(), "--font", font, "--text", text, "--background", "0,0,0",
                       "--out", out.string()});
    }

    TempDir dir;
    fs::path package = dir / "ru.utx";
    fs::path latinPackage = dir / "latin.utx";
    int glyphs = 0;
};

TEST_F(UnicodeCli, InspectPrintsTheVersionAndEachFontsMap)
{
    const CliResult r = RunCli({"inspect", package.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(", version 69 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  Latin: 4 pages, 256 glyphs, 64 characters per page, IsRemapped 0, map of 0 codes\n"),
              std::string::npos)
        << r.out;
    const int pages = (glyphs + 63) / 64;
    EXPECT_NE(r.out.find("  HudRu: " + std::to_string(pages) + " pages, " + std::to_string(glyphs) +
                         " glyphs, 64 characters per page, IsRemapped 1, map of " + std::to_string(glyphs) + " codes\n"),
              std::string::npos)
        << r.out;

    // A version 68 package says nothing of maps.
    const CliResult old = RunCli({"inspect", latinPackage.string()});
    ASSERT_EQ(old.exitCode, 0) << old.err;
    EXPECT_NE(old.out.find(", version 68 "), std::string::npos);
    EXPECT_EQ(old.out.find("IsRemapped"), std::string::npos);
}

TEST_F(UnicodeCli, InspectJsonAndExtractCarryTheMapAsTheReaderReadsIt)
{
    const PackageReadResult read = ReadPackageFile(package);
    ASSERT_TRUE(read.Ok());
    const CliResult r = RunCli({"inspect", package.string(), "--json", "--extract", (dir / "out").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const test::JsonValue doc = test::ParseJson(r.out);
    EXPECT_EQ(doc["header"]["version"].number, kRemapPackageVersion);
    ASSERT_EQ(doc["fonts"].array.size(), read.package.fonts.size());
    for (std::size_t i = 0; i < read.package.fonts.size(); ++i) {
        const FontObject& f = read.package.fonts[i];
        EXPECT_EQ(doc["fonts"][i]["remapped"].boolean, f.isRemapped);
        EXPECT_EQ(doc["fonts"][i]["remapSize"].number, static_cast<double>(f.charRemap.size()));
        EXPECT_EQ(doc["fonts"][i]["pages"].array.size(), f.pages.size());

        const std::string name = read.package.ObjectPath(f.exportIndex);
        const test::JsonValue extracted = test::ParseJson(test::ReadText(dir / "out" / (name + ".font.json")));
        EXPECT_EQ(extracted["remapped"].boolean, f.isRemapped) << name;
        const auto& remap = extracted["remap"].array;
        ASSERT_EQ(remap.size(), f.charRemap.size()) << name;
        for (std::size_t k = 0; k < remap.size(); ++k) {
            EXPECT_EQ(remap[k][0].number, f.charRemap[k].first);
            EXPECT_EQ(remap[k][1].number, f.charRemap[k].second);
        }
    }
    EXPECT_TRUE(read.package.fonts[1].isRemapped);
    EXPECT_EQ(read.package.fonts[1].charRemap.size(), static_cast<std::size_t>(glyphs));
}

TEST_F(UnicodeCli, PreviewDrawsRussianWithTheCyrillicFontAndLatinAsBefore)
{
    // "Счёт: 3 — Победа!"
    const std::string russian = "\xD0\xA1\xD1\x87\xD1\x91\xD1\x82: 3 \xE2\x80\x94 \xD0\x9F\xD0\xBE\xD0\xB1\xD0\xB5"
                                "\xD0\xB4\xD0\xB0!";
    const CliResult r = Preview(package, "HudRu", russian, dir / "ru.png");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const RgbImage picture = ReadPicture(dir / "ru.png");
    ASSERT_GT(picture.Width(), 100);
    // Seventeen characters: cut into seventeen bands of columns, the bands of letters hold ink (a
    // font that drew nothing for the Cyrillic letters would leave most of them black).
    const int bands = 17;
    int inkedBands = 0;
    for (int b = 0; b < bands; ++b) {
        bool ink = false;
        for (int x = picture.Width() * b / bands; x < picture.Width() * (b + 1) / bands && !ink; ++x)
            for (int y = 0; y < picture.Height() && !ink; ++y)
                ink = picture.Pixel(x, y) != RgbColor{0, 0, 0};
        inkedBands += ink ? 1 : 0;
    }
    EXPECT_GE(inkedBands, 13) << "of " << bands;

    // The same text with the Windows-1252 font draws question marks for the Cyrillic letters: a
    // different picture.
    ASSERT_EQ(Preview(package, "Latin", russian, dir / "latin-ru.png").exitCode, 0);
    EXPECT_NE(ReadPicture(dir / "latin-ru.png"), picture);

    // Latin text with the Windows-1252 font: the same picture from the version 69 package as from
    // a version 68 package of that font alone.
    const std::string latin = "Score: 3 \xE2\x80\x94 Victory! \xC3\x84\xC3\xA9";
    ASSERT_EQ(Preview(package, "Latin", latin, dir / "v69.png").exitCode, 0);
    ASSERT_EQ(Preview(latinPackage, "Latin", latin, dir / "v68.png").exitCode, 0);
    EXPECT_EQ(ReadPicture(dir / "v69.png"), ReadPicture(dir / "v68.png"));
}

}  // namespace
}  // namespace qs
