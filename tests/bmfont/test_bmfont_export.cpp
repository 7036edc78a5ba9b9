// The export of game fonts as BMFont: how a canvas font becomes a descriptor and grey pages (ids,
// cut rectangles, base, greys), and `quillstone-cli export` on a built package, read back in each
// variant and compared with what the package holds; then, where LÖVE is installed, read by LÖVE's
// own BMFont reader.

#include "bmfont/BmFontExport.h"
#include "canvas/CanvasFont.h"
#include "io/Png.h"
#include "io/Utf8Path.h"
#include "package/PackageReader.h"
#include "slots/CodePage.h"
#include "support/RenderedPackage.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace qs {
namespace {

namespace fs = std::filesystem;
using test::RunCli;
using test::TempDir;

// ---------------------------------------------------------------------------------------------
// ExportBmFont on small hand-made fonts.

// One 16 x 8 page of palette indexes, all 0 but what a test paints.
struct HandFont {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(16 * 8, 0);
    std::vector<GlyphRect> rects;
    std::vector<std::array<std::uint8_t, 4>> palette;
    CanvasFont font;

    void Paint(int x0, int y0, int x1, int y1, std::uint8_t index)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                pixels[static_cast<std::size_t>(y) * 16 + x] = index;
    }
    CanvasFont& View(int perPage)
    {
        CanvasPage page;
        page.pixels = pixels.data();
        page.width = 16;
        page.height = 8;
        page.stride = 16;
        page.glyphs = rects.data();
        page.count = static_cast<int>(rects.size());
        if (!palette.empty()) {
            page.palette = palette.data();
            page.paletteSize = static_cast<int>(palette.size());
        }
        font.pages = {page};
        font.charactersPerPage = perPage;
        return font;
    }
};

TEST(BmFontExport, RemappedFontGivesItsCodesBaseAndGreys)
{
    HandFont hand;
    hand.rects = {{0, 0, 4, 8}, {4, 0, 0, 8}, {5, 0, 3, 8}, {12, 2, 6, 3}};
    hand.Paint(0, 1, 4, 6, 2);   // glyph 0 ('H'): ink in rows 1..5, and one faint row below
    hand.Paint(0, 6, 4, 7, 1);
    hand.Paint(5, 0, 8, 8, 3);   // glyph 2: its whole rectangle
    hand.palette = {{9, 9, 9, 0}, {40, 40, 40, 0}, {255, 255, 255, 0}, {255, 0, 0, 0}};
    CanvasFont& font = hand.View(64);
    font.isRemapped = true;
    font.remap = {{'A', 2}, {'H', 0}, {' ', 1}, {0x20AC, 2}, {0x0416, 3}, {0x0417, 9}};

    const BmFontExport out = ExportBmFont(font, "Hand", "hand");
    const BmFont& bm = out.font;
    // ' ' has no width and is kept, in its place, with its advance of 0 (a combining mark comes back
    // as one); 0x0417's glyph does not exist; two codes may share a glyph.
    ASSERT_EQ(bm.chars.size(), 5u);
    EXPECT_EQ(bm.chars[0], (BmFontChar{' ', 4, 0, 0, 8, 0, 0, 0, 0, 15}));
    EXPECT_EQ(bm.chars[1], (BmFontChar{'A', 5, 0, 3, 8, 0, 0, 3, 0, 15}));
    EXPECT_EQ(bm.chars[2], (BmFontChar{'H', 0, 0, 4, 8, 0, 0, 4, 0, 15}));
    EXPECT_EQ(bm.chars[3], (BmFontChar{0x0416, 12, 2, 4, 3, 0, 0, 6, 0, 15}));  // cut to the page, advance kept
    EXPECT_EQ(bm.chars[4], (BmFontChar{0x20AC, 5, 0, 3, 8, 0, 0, 3, 0, 15}));
    // The spacing the glyphs were laid out with: H ends at 4 where ' ' starts.
    EXPECT_EQ(bm.info.spacing, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(out.cutRectangles, 1);
    EXPECT_EQ(bm.common.lineHeight, 8);
    EXPECT_EQ(bm.common.base, 6);  // under row 5 of 'H': the faint row 6 is not ink
    EXPECT_EQ(out.baseFrom, static_cast<std::uint32_t>('H'));
    EXPECT_TRUE(bm.info.unicode);
    EXPECT_EQ(bm.info.face, "Hand");
    EXPECT_EQ(bm.info.size, 8);
    EXPECT_EQ(bm.pages, std::vector<std::string>{"hand_0.png"});
    EXPECT_EQ(bm.common.scaleW, 16);
    EXPECT_EQ(bm.common.scaleH, 8);
    // Greys: index 0 is no ink whatever its colour; red's luma is 76.
    ASSERT_EQ(out.pages.size(), 1u);
    EXPECT_EQ(out.pages[0].pixels[0], 0);
    EXPECT_EQ(out.pages[0].pixels[16 * 1 + 0], 255);
    EXPECT_EQ(out.pages[0].pixels[16 * 6 + 0], 40);
    EXPECT_EQ(out.pages[0].pixels[5], 76);
}

TEST(BmFontExport, WindowsCodesBecomeTheCharactersTheyStandFor)
{
    HandFont hand;
    hand.rects.assign(256, GlyphRect{0, 0, 1, 1});
    hand.rects['H'] = {0, 0, 0, 0};  // an 'H' of no area and no ink elsewhere: base is the line height
    CanvasFont& font = hand.View(256);
    const BmFontExport out = ExportBmFont(font, "W", "w");
    std::map<std::uint32_t, int> ids;
    for (const BmFontChar& c : out.font.chars)
        ++ids[c.id];
    EXPECT_EQ(out.font.chars.size(), 256u);
    EXPECT_EQ(ids.count(0x20AC), 1u);   // 0x80
    EXPECT_EQ(ids.count(0x0178), 1u);   // 0x9F
    EXPECT_EQ(ids.count(0x81), 1u);     // undefined: keeps its number
    EXPECT_EQ(ids.count(0x80), 0u);
    EXPECT_EQ(ids.count('H'), 1u);  // kept, of no area
    EXPECT_EQ(ids.count(0xE9), 1u);
    EXPECT_EQ(out.font.common.base, 1);
    EXPECT_EQ(out.baseFrom, 0u);
}

TEST(BmFontExport, PageNamesHaveOneLength)
{
    EXPECT_EQ(BmFontPageName("F", 3, 4), "F_3.png");
    EXPECT_EQ(BmFontPageName("F", 3, 9), "F_3.png");
    EXPECT_EQ(BmFontPageName("F", 3, 10), "F_03.png");
    EXPECT_EQ(BmFontPageName("F", 10, 11), "F_10.png");
    EXPECT_EQ(BmFontPageName("F", 99, 100), "F_099.png");
    EXPECT_EQ(BmFontPageName("F", 7, 100), "F_007.png");
}

// ---------------------------------------------------------------------------------------------
// quillstone-cli export on a built package: a Windows-1252 font and a Unicode one.

class ExportCli : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new TempDir;
        package = *folder / "pair.utx";
        const SaveStatus st = test::SaveRenderedPackage(test::CyrillicPair(), package, [] { return 45000.5; }, [] { return 7u; });
        ASSERT_TRUE(st.ok) << st.message;
    }
    static void TearDownTestSuite() { delete folder; }

    static TempDir* folder;
    static fs::path package;
};
TempDir* ExportCli::folder = nullptr;
fs::path ExportCli::package;

// The code the game draws a char's glyph for, from its id.
std::uint16_t GameCode(const CanvasFont& font, std::uint32_t id)
{
    if (font.isRemapped || id < 0x80)
        return static_cast<std::uint16_t>(id);
    for (int b = 0x80; b < 0x100; ++b) {
        const char32_t u = Cp1252ToUnicode(static_cast<unsigned char>(b));
        if (u == id || (u == 0xFFFF && static_cast<std::uint32_t>(b) == id))
            return static_cast<std::uint16_t>(b);
    }
    return static_cast<std::uint16_t>(id);
}

// Every char of the exported font sits where the package's glyph is, with its pixels; every
// glyph of the package is a char.
void ExpectSameGlyphs(const Package& pkg, const FontObject& object, const BmFont& bm, const fs::path& fnt)
{
    const CanvasFont font = CanvasFontOf(pkg, object);
    std::vector<std::vector<std::uint8_t>> pages;
    for (int k = 0; k < static_cast<int>(bm.pages.size()); ++k) {
        int w = 0, h = 0;
        std::vector<std::uint8_t> pixels;
        ASSERT_TRUE(ReadGrayPng(BmFontPagePath(fnt, bm, k), w, h, pixels)) << bm.pages[k];
        ASSERT_EQ(w, bm.common.scaleW);
        ASSERT_EQ(h, bm.common.scaleH);
        pages.push_back(std::move(pixels));
    }
    // Every glyph whose rectangle exists is a char, those of no width (combining marks) too.
    std::size_t existing = 0;
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        if (!font.isRemapped && code > 0xFF)
            break;
        const CanvasGlyph g = font.GlyphOf(static_cast<std::uint16_t>(code));
        if (font.isRemapped && !std::binary_search(font.remap.begin(), font.remap.end(), std::pair<std::uint16_t, std::uint16_t>(code, 0),
                                                   [](const auto& a, const auto& b) { return a.first < b.first; }))
            continue;
        existing += g.rect != nullptr;
    }
    EXPECT_EQ(bm.chars.size(), existing);
    for (const BmFontChar& c : bm.chars) {
        const std::uint16_t code = GameCode(font, c.id);
        const CanvasGlyph g = font.GlyphOf(code);
        ASSERT_NE(g.rect, nullptr) << c.id;
        EXPECT_EQ((GlyphRect{c.x, c.y, c.width, c.height}), *g.rect) << "id " << c.id;
        EXPECT_EQ(&font.pages[static_cast<std::size_t>(c.page)], g.page) << "id " << c.id;
        EXPECT_EQ(c.xadvance, g.rect->width);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const std::uint8_t index = g.page->pixels[static_cast<std::size_t>(c.y + y) * g.page->stride + c.x + x];
                ASSERT_EQ(pages[static_cast<std::size_t>(c.page)][static_cast<std::size_t>(c.y + y) * bm.common.scaleW + c.x + x],
                          BmFontGreyOf(*g.page, index))
                    << "id " << c.id << " at " << x << "," << y;
            }
    }
}

class ExportCliVariants : public ExportCli, public testing::WithParamInterface<BmFontFormat> {};

TEST_P(ExportCliVariants, ReadBackGivesThePackagesGlyphs)
{
    const std::string format = BmFontFormatName(GetParam());
    const fs::path out = *folder / ("out-" + format);
    const test::CliResult r = RunCli({"export", Utf8OfPath(package), "--format", format, "-o", Utf8OfPath(out)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Latin.fnt: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Exported 2 fonts"), std::string::npos) << r.out;
    const fs::path textOut = *folder / ("text-beside-" + format);
    ASSERT_EQ(RunCli({"export", Utf8OfPath(package), "--format", "text", "-o", Utf8OfPath(textOut)}).exitCode, 0);

    const PackageReadResult read = ReadPackageFile(package);
    ASSERT_TRUE(read.Ok());
    for (const char* name : {"Latin", "HudRu"}) {
        SCOPED_TRACE(name);
        const fs::path fnt = out / (std::string(name) + ".fnt");
        const BmFont bm = ReadBmFont(fnt);
        const FontObject* object = FindPackageFont(read.package, name);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(bm.info.face, name);
        EXPECT_EQ(bm.pages.size(), object->pages.size());
        EXPECT_EQ(bm.pages.front(), std::string(name) + "_0.png");
        EXPECT_GT(bm.common.base, bm.common.lineHeight / 2);
        EXPECT_LT(bm.common.base, bm.common.lineHeight);
        ExpectSameGlyphs(read.package, *object, bm, fnt);
        // The three variants are one font.
        if (GetParam() != BmFontFormat::Text) {
            EXPECT_EQ(ReadBmFont(textOut / (std::string(name) + ".fnt")), bm);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportCliVariants,
                         testing::Values(BmFontFormat::Text, BmFontFormat::Xml, BmFontFormat::Binary),
                         [](const auto& info) { return std::string(BmFontFormatName(info.param)); });

TEST_F(ExportCli, OneFontByName)
{
    const fs::path out = *folder / "one";
    const test::CliResult r = RunCli({"export", Utf8OfPath(package), "--font", "hudru", "--format", "xml", "-o", Utf8OfPath(out)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> expected = {"HudRu.fnt"};
    for (int k = 0; k < 9; ++k)  // the Cyrillic set takes 9 pages of 64
        expected.push_back("HudRu_" + std::to_string(k) + ".png");
    EXPECT_EQ(TempDir::Names(out), expected);
}

TEST_F(ExportCli, RefusesWhatItCannotDo)
{
    TempDir dir;
    // The package as one of the pages the export would write.
    fs::copy_file(package, dir / "Latin_0.png");
    struct Case {
        std::vector<std::string> args;
        std::string words;
    };
    const std::vector<Case> cases = {
        {{"export", Utf8OfPath(dir / "Latin_0.png"), "--format", "text", "-o", Utf8OfPath(dir.path())}, "same file as the input"},
        {{"export", Utf8OfPath(package), "--font", "Nope", "--format", "text", "-o", Utf8OfPath(dir / "x")},
         "has no font named \"Nope\". Its fonts: Latin, HudRu"},
        {{"export", Utf8OfPath(dir / "none.utx"), "--format", "text", "-o", Utf8OfPath(dir / "x")}, "none.utx"},
    };
    for (const Case& c : cases) {
        const test::CliResult r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.words;
        EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
        EXPECT_EQ(test::LineCount(r.err), 1) << r.err;
    }
    EXPECT_EQ(TempDir::Names(dir.path()), std::vector<std::string>{"Latin_0.png"});
    EXPECT_EQ(RunCli({"export", Utf8OfPath(package), "--format", "json", "-o", Utf8OfPath(dir / "x")}).exitCode, 2);
}

// ---------------------------------------------------------------------------------------------
// Another project's reader: LÖVE's BMFont rasterizer reads the text variant; each glyph it cuts
// from the pages must be the package's glyph, pixel for pixel. Runs where `love` is installed.

std::string LoveProgram()
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && fs::exists(fs::path(dir) / "love"))
            return (fs::path(dir) / "love").string();
    return "";
}

TEST_F(ExportCli, LoveReadsEveryGlyphWhereThePackageHasIt)
{
    const std::string love = LoveProgram();
    if (love.empty())
        GTEST_SKIP() << "LÖVE (love) is not installed";
    const fs::path game = *folder / "love";
    const test::CliResult r = RunCli({"export", Utf8OfPath(package), "--format", "text", "-o", Utf8OfPath(game)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ofstream(game / "conf.lua") << "function love.conf(t)\n  t.window = false\n"
                                        "  for m in pairs(t.modules) do t.modules[m] = false end\n"
                                        "  t.modules.filesystem = true; t.modules.data = true; t.modules.image = true; t.modules.font = true\n"
                                        "end\n";
    // For each font: every id of the .fnt, with the size and advance LÖVE gives it and the grey
    // (red channel) of every pixel it cut from the page.
    std::ofstream(game / "main.lua")
        << "local out = assert(io.open(arg[#arg], 'w'))\n"
           "for _, name in ipairs({'Latin', 'HudRu'}) do\n"
           "  local r = love.font.newBMFontRasterizer(name .. '.fnt', {}, 1)\n"
           "  for line in love.filesystem.lines(name .. '.fnt') do\n"
           "    local id = line:match('^char id=(%d+)')\n"
           "    if id then\n"
           "      local g = r:getGlyphData(tonumber(id))\n"
           "      local w, h = g:getDimensions()\n"
           "      local s, grey = g:getString(), {}\n"
           "      for i = 1, #s, 4 do grey[#grey + 1] = string.format('%02x', s:byte(i)) end\n"
           "      out:write(name, ' ', id, ' ', w, ' ', h, ' ', g:getAdvance(), ' ', table.concat(grey), '\\n')\n"
           "    end\n"
           "  end\n"
           "end\n"
           "out:close()\n"
           "os.exit(0)\n";
    const fs::path report = *folder / "love.txt";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY \"" + love + "\" \"" + game.string() + "\" \"" + report.string() + "\" 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const PackageReadResult read = ReadPackageFile(package);
    ASSERT_TRUE(read.Ok());
    std::map<std::string, std::size_t> lines;
    std::ifstream in(report);
    std::string name, grey;
    std::uint32_t id = 0;
    int w = 0, h = 0, advance = 0;
    while (in >> name >> id >> w >> h >> advance) {
        std::getline(in, grey);
        grey = grey.empty() ? grey : grey.substr(1);
        const FontObject* object = FindPackageFont(read.package, name);
        ASSERT_NE(object, nullptr);
        const CanvasFont font = CanvasFontOf(read.package, *object);
        const CanvasGlyph g = font.GlyphOf(GameCode(font, id));
        ASSERT_NE(g.rect, nullptr);
        EXPECT_EQ(w, g.rect->width) << name << " " << id;
        EXPECT_EQ(h, g.rect->height) << name << " " << id;
        EXPECT_EQ(advance, g.rect->width) << name << " " << id;
        std::string expected;
        char hex[3];
        for (int y = 0; y < g.rect->height; ++y)
            for (int x = 0; x < g.rect->width; ++x) {
                std::snprintf(hex, sizeof hex, "%02x",
                              BmFontGreyOf(*g.page, g.page->pixels[static_cast<std::size_t>(g.rect->y + y) * g.page->stride + g.rect->x + x]));
                expected += hex;
            }
        EXPECT_EQ(grey, expected) << name << " " << id;
        ++lines[name];
    }
    EXPECT_EQ(lines["Latin"], ReadBmFont(game / "Latin.fnt").chars.size());
    EXPECT_EQ(lines["HudRu"], ReadBmFont(game / "HudRu.fnt").chars.size());
}

}  // namespace
}  // namespace qs
