// A package exported as BMFonts comes back whole: `export` in each variant, then `set --bmfont`
// with no other option than the slot's name, then `build`, gives the same package byte for byte
// (the GUID aside), for the example list's Windows-1252 fonts and for a Unicode font with
// combining marks (glyphs of no width).

#include "io/Utf8Path.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace qs {
namespace {

using test::CliResult;
using test::Lines;
using test::RunCli;
using test::TempDir;

/// The package's bytes with its GUID (bytes 36..51, new in every build) zeroed.
std::vector<std::uint8_t> WithoutGuid(const std::filesystem::path& utx)
{
    std::vector<std::uint8_t> bytes = test::ReadBytes(utx);
    if (bytes.size() >= 52)
        std::fill(bytes.begin() + 36, bytes.begin() + 52, 0);
    return bytes;
}

/// Builds `list` into DIR/original/pack.utx, exports it in `format`, makes DIR/back.qfl of one
/// BMFont slot per font (slot k named `names[k-1]`, from its .fnt and nothing else), builds that
/// into DIR/back/pack.utx, and expects both packages to be the same bytes but for the GUID.
void ExpectRoundTrip(const std::filesystem::path& list, const std::vector<std::string>& names, const std::string& format)
{
    SCOPED_TRACE(format);
    TempDir dir;
    std::filesystem::create_directories(dir / "original");
    std::filesystem::create_directories(dir / "back");
    CliResult r = RunCli({"build", Utf8OfPath(list), "-o", Utf8OfPath(dir / "original/pack.utx")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = RunCli({"export", Utf8OfPath(dir / "original/pack.utx"), "--format", format, "-o", Utf8OfPath(dir / "fnt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string fnt = Utf8OfPath(dir / ("fnt/" + names[k] + ".fnt"));
        r = RunCli({"set", Utf8OfPath(dir / "back.qfl"), std::to_string(k + 1), "--name", names[k], "--bmfont", fnt});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
    r = RunCli({"build", Utf8OfPath(dir / "back.qfl"), "-o", Utf8OfPath(dir / "back/pack.utx")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::uint8_t> original = WithoutGuid(dir / "original/pack.utx");
    const std::vector<std::uint8_t> back = WithoutGuid(dir / "back/pack.utx");
    ASSERT_EQ(original.size(), back.size());
    const auto differ = std::mismatch(original.begin(), original.end(), back.begin());
    EXPECT_TRUE(differ.first == original.end()) << "first difference at byte " << (differ.first - original.begin());
}

TEST(BmFontRoundTrip, TheExamplePackageComesBackWholeInEachVariant)
{
    const std::filesystem::path list = std::filesystem::path(QS_SOURCE_DIR) / "examples/FontPack.utfl";
    for (const char* format : {"text", "xml", "binary"})
        ExpectRoundTrip(list, {"LibSans24", "DejaVuSerif18", "LibMono14"}, format);
}

TEST(BmFontRoundTrip, AUnicodeFontWithCombiningMarksComesBackWholeInEachVariant)
{
    TempDir dir;
    const std::filesystem::path list = dir / "cyrillic.qfl";
    std::ofstream(list) << R"({"format": "quillstone-font-list", "version": 1, "slots": [
        {"slot": 1, "name": "CyrSans", "face": "DejaVu Sans", "size": 20, "offset": 0, "space": 2,
         "width": 256, "height": 256, "line": 42, "characters": "cyrillic"}]})";
    for (const char* format : {"text", "xml", "binary"})
        ExpectRoundTrip(list, {"CyrSans"}, format);
}

TEST(BmFontRoundTrip, TheImportTakesTheFontsLineStepSpacingPagesAndCharacters)
{
    TempDir dir;
    CliResult r = RunCli({"build", Utf8OfPath(std::filesystem::path(QS_SOURCE_DIR) / "examples/FontPack.utfl"), "-o",
                          Utf8OfPath(dir / "pack.utx")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = RunCli({"export", Utf8OfPath(dir / "pack.utx"), "--format", "text", "-o", Utf8OfPath(dir / "fnt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = RunCli({"set", Utf8OfPath(dir / "back.qfl"), "3", "--name", "LibMono14", "--bmfont", Utf8OfPath(dir / "fnt/LibMono14.fnt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Offset 0: the font's line top is the cell's top, where the original's offset left the ink.
    const std::vector<std::string> rows = Lines(RunCli({"list", Utf8OfPath(dir / "back.qfl")}).out);
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows[2], "3\tLibMono14\t" + Utf8OfPath(dir / "fnt/LibMono14.fnt") + " (BMFont)\t0\t0\t1\t256\t128\t21\t64\tsmooth\tcut\t0\t0\tcp1252");
}

}  // namespace
}  // namespace qs
