// quillstone-cli preview, run as a user runs it: a font from a list and the same font read back
// from a package give the same picture, and the picture is the canvas's drawing.

#include "canvas/CanvasFont.h"
#include "canvas/CanvasText.h"
#include "canvas/RgbImage.h"
#include "io/Png.h"
#include "package/PackageReader.h"
#include "slots/CharacterSet.h"
#include "slots/FontListFile.h"
#include "support/JsonValue.h"
#include "support/Pictures.h"
#include "support/RenderedPackage.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace qs {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::RunCli;
using test::TempDir;
using test::ReadPicture;
using test::JsonValue;
using test::ParseJson;

// A helper that uses ASSERT must return void. A failure ends only this function and not the
// calling test, which goes on with the failure recorded.
void WritePicture(const fs::path& path, const RgbImage& image)
{
    ASSERT_EQ(WriteRgbPng(path, image.Width(), image.Height(), image.Pixels().data()), "");
}

// A list with two fonts drawn by installed faces, and the package `build` makes of it.
class PreviewCli : public ::testing::Test {
protected:
    // The list is saved through the library and the package is built by the program itself, so the
    // tests compare what a user would really have. Only slots 1 and 4 are filled. Slot 2 stays
    // empty for the failure cases, and slot 1's line step of 32 is the basis of the picture
    // heights worked out below.
    void SetUp() override
    {
        SlotTable table;
        FontSlot& big = table.Slot(1);
        big.SetName("LibSans");
        big.SetFaceName("Liberation Sans");
        big.SetPointSize(24);
        big.SetSpacing(1);
        big.SetPageWidth(256);
        big.SetPageHeight(256);
        big.SetLineStep(32);
        FontSlot& small = table.Slot(4);
        small.SetName("Small");
        small.SetFaceName("DejaVu Sans");
        small.SetPointSize(11);
        small.SetOffset(-1);
        small.SetSpacing(2);
        small.SetPageWidth(128);
        small.SetPageHeight(64);  // too small for 64 glyphs: rectangles past the bottom wrap around
        small.SetLineStep(16);
        ASSERT_TRUE(SaveFontList(list, table).ok);
        const CliResult r = RunCli({"build", list.string(), "-o", package.string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    // `args` is taken by value because the command is put in front of it and the output path
    // behind it. The caller's list stays as it was and can be used again.
    CliResult Preview(std::vector<std::string> args, const fs::path& out)
    {
        args.insert(args.begin(), "preview");
        args.push_back("--out");
        args.push_back(out.string());
        return RunCli(args);
    }

    // The order of these members matters: `list` and `package` are initialised from `dir`, so it
    // has to be declared first. GoogleTest makes a new fixture object for every test, so each has
    // its own folder and its own build.
    TempDir dir;
    fs::path list = dir / "fonts.utfl";
    fs::path package = dir / "fonts.utx";
};

// The same text is drawn by two routes: from the slot's number, with the font rendered on the
// spot, and from the font's name, with the pages read out of the package. Equal pictures mean that
// building and reading back lose nothing that drawing needs.
TEST_F(PreviewCli, APackageReadBackGivesTheSamePictureAsTheListItWasBuiltFrom)
{
    const RgbImage red(2, 1, {200, 30, 30});
    RgbImage screenshot(64, 48);
    // A gradient gives every pixel its own colour, so a background that is shifted or scaled
    // differently by the two routes cannot pass as equal. The largest values, 4 * 63 = 252 and 5 *
    // 47 = 235, still fit into a byte.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = screenshot.Row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(4 * x);
            p[1] = static_cast<std::uint8_t>(5 * y);
            p[2] = 90;
        }
    WritePicture(dir / "shot.png", screenshot);
    // "\\n" reaches the program as a backslash and an n, which preview itself turns into a line
    // break. The curly quotes have codes above 255, so the text also contains characters for which
    // these fonts have no glyph.
    const std::string text = "Frags: 12 \\n Time 3:45\\njumpy quick fox (\xC3\x84gypten) \xE2\x80\x9Cquoted\xE2\x80\x9D \xC3\xA9";
    // Between them the settings cover the defaults, enlarging, a picture as background, centring
    // in a clip width, and spacing both above and below zero. Both routes get exactly the same
    // options.
    const std::vector<std::vector<std::string>> settings = {
        {},
        {"--style", "translucent", "--color", "255,255,255", "--background", "30,30,40", "--scale", "2"},
        {"--style", "modulated", "--background", (dir / "shot.png").string(), "--clip-width", "150", "--center",
         "--space-x", "2", "--space-y", "-3"},
        {"--color", "255,0,0", "--background", "0,0,90", "--clip-width", "61", "--space-x", "-1"},
    };
    // "Small" has pages too small for its glyphs, so its rectangles wrap around. Both routes have
    // to treat those in the same way as well.
    const std::pair<std::string, int> fonts[] = {{"LibSans", 1}, {"Small", 4}};
    for (const auto& [name, slot] : fonts) {
        for (std::size_t i = 0; i < settings.size(); ++i) {
            std::vector<std::string> fromList = {"--list", list.string(), "--slot", std::to_string(slot), "--text", text};
            std::vector<std::string> fromPackage = {"--package", package.string(), "--font", name, "--text", text};
            fromList.insert(fromList.end(), settings[i].begin(), settings[i].end());
            fromPackage.insert(fromPackage.end(), settings[i].begin(), settings[i].end());
            const CliResult a = Preview(fromList, dir / "list.png");
            const CliResult b = Preview(fromPackage, dir / "package.png");
            ASSERT_EQ(a.exitCode, 0) << a.err;
            ASSERT_EQ(b.exitCode, 0) << b.err;
            EXPECT_EQ(a.err, "");
            // Both files are overwritten in every round, so they are read before the next one
            // starts.
            const RgbImage fromListPicture = ReadPicture(dir / "list.png");
            EXPECT_EQ(fromListPicture, ReadPicture(dir / "package.png")) << name << ", settings " << i;
            // Two blank or tiny pictures would be equal too. The minimum width makes sure that
            // there is a text to compare, and 40 is below the narrowest clip width used, 61.
            EXPECT_GT(fromListPicture.Width(), 40) << name << ", settings " << i;
            EXPECT_NE(fromListPicture, red);
        }
    }
}

// Each picture is rebuilt here from the canvas functions: a background of the measured size, the
// text drawn on it, and the whole enlarged. The program's file has to match it pixel for pixel.
TEST_F(PreviewCli, ThePictureIsTheBackgroundWithTheCanvasDrawingOnItEnlarged)
{
    const PackageReadResult r = ReadPackageFile(package);
    ASSERT_TRUE(r.Ok());
    const CanvasFont font = CanvasFontOf(r.package, *FindPackageFont(r.package, "LibSans"));
    // `args` is what the user types and `text` what the canvas should receive once preview has
    // dealt with escapes and the text's encoding. Keeping the two apart lets a case check that
    // conversion as well as the drawing.
    struct Case {
        std::vector<std::string> args;
        std::string text;  // as the canvas gets it
        CanvasTextOptions options;
        int clipWidth;  // of the picture; 0: the widest line
        RgbColor background;
        int scale;
        int height;  // of the picture written, worked out by hand (0: not checked)
    };
    CanvasTextOptions whiteTranslucent;
    whiteTranslucent.drawColor = {255, 255, 255};
    whiteTranslucent.style = CanvasStyle::Translucent;
    CanvasTextOptions centred;
    // spaceY is added to each line, the last one included. With a line step of 32, two lines and a
    // scale of 3 the picture is 3 * 2 * (32 + 4) = 216 pixels high.
    centred.center = true;
    centred.spaceY = 4;
    // This is a copy of the translucent options in which only the renderer differs, so these cases
    // test that renderer's blending and nothing else.
    CanvasTextOptions hud = whiteTranslucent;
    hud.renderer = CanvasRenderer::OpenGL469;
    const Case cases[] = {
        {{"--text", "Hello"}, "Hello", {}, 0, {0, 0, 0}, 1, 32},
        // "\n" and a real line break both start a line; "\\" is one backslash; the rest stays as
        // it is (the Windows-1252 font draws nothing for Ж, code 0x0416).
        {{"--text", "caf\xC3\xA9\\nline\ntwo \\\\n \xD0\x96"}, "caf\xC3\xA9\nline\ntwo \\n \xD0\x96", {}, 0, {0, 0, 0}, 1,
         3 * 32},
        // From a Windows-1252 file: each character's byte is its code, "?" for one it lacks.
        {{"--text", "caf\xC3\xA9 \xE2\x82\xAC \xD0\x96", "--windows-1252-text"}, "caf\xC3\xA9 \xC2\x80 ?", {}, 0, {0, 0, 0},
         1, 32},
        {{"--text", "Wide line here\\nshort", "--center", "--space-y", "4", "--scale", "3"},
         "Wide line here\nshort", centred, 0, {0, 0, 0}, 3, 3 * 2 * (32 + 4)},
        {{"--text", "Red team wins the match", "--clip-width", "100", "--color", "255,255,255", "--style",
          "translucent", "--background", "10,20,30"},
         "Red team wins the match", whiteTranslucent, 100, {10, 20, 30}, 1, 0},
        // The 469 OpenGL renderer's translucent blend, over a HUD's blue and over black.
        {{"--text", "Frags: 12\\nTime 3:45", "--style", "translucent", "--color", "255,255,255", "--background",
          "40,60,90", "--renderer", "469-opengl"},
         "Frags: 12\nTime 3:45", hud, 0, {40, 60, 90}, 1, 2 * 32},
        {{"--text", "Frags: 12", "--style", "translucent", "--color", "255,255,255", "--renderer", "469-opengl",
          "--scale", "2"},
         "Frags: 12", hud, 0, {0, 0, 0}, 2, 2 * 32},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--package", package.string(), "--font", "LibSans"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult res = Preview(args, dir / "p.png");
        ASSERT_EQ(res.exitCode, 0) << res.err;

        CanvasTextOptions o = c.options;
        int width = c.clipWidth;
        o.clipWidth = c.clipWidth;
        // With no clip width the text is first measured without a limit, and its widest line
        // becomes the picture's width. Centred text then needs that width as its clip width, or
        // there would be nothing to centre in. Other text keeps 0, so its lines are not broken.
        if (width == 0) {
            width = MeasureCanvasText(font, c.text, o).width;
            o.clipWidth = o.center ? width : 0;
        }
        // The text is measured again with the final clip width, because a limit can break lines
        // and so change the height. That is also why the case clipped to 100 pixels has no height
        // worked out by hand.
        const CanvasTextSize size = MeasureCanvasText(font, c.text, o);
        RgbImage expected(width, size.height, c.background);
        DrawCanvasText(expected.Ref(), font, c.text, o);
        // Enlarging comes last and applies to background and text together, so --scale repeats
        // finished pixels and does not draw a larger font.
        expected = EnlargeImage(expected, c.scale);
        const RgbImage got = ReadPicture(dir / "p.png");
        EXPECT_EQ(got.Width(), expected.Width()) << c.args[1];
        EXPECT_EQ(got.Height(), expected.Height()) << c.args[1];
        // The expected picture comes from the canvas code itself, so a wrong line height there
        // would appear on both sides. The number worked out by hand does not depend on that code.
        if (c.height > 0) {
            EXPECT_EQ(got.Height(), c.height) << c.args[1];
        }
        EXPECT_EQ(got, expected) << c.args[1];
        // The message gives the absolute path in normal form and the size after enlarging, which
        // is the size of the file.
        EXPECT_EQ(res.out, "Wrote " + fs::absolute(dir / "p.png").lexically_normal().string() + ": " +
                               std::to_string(expected.Width()) + " x " + std::to_string(expected.Height()) +
                               " pixels\n");
    }
}

// The JSON reports two kinds of size: `picture` is the file after enlarging, and `text` is the
// text as the canvas measures it. A scale of 2 keeps the two from being equal by chance.
TEST_F(PreviewCli, JsonGivesTheSizesWithTheWidthTextSizeReports)
{
    const PackageReadResult r = ReadPackageFile(package);
    ASSERT_TRUE(r.Ok());
    const CanvasFont font = CanvasFontOf(r.package, *FindPackageFont(r.package, "LibSans"));
    CanvasTextOptions o;
    o.spaceX = 3;
    // The canvas gets a real line break here, while the command line below spells it as a
    // backslash and an n. Both have to give the same two lines.
    const CanvasTextSize size = MeasureCanvasText(font, "Score\nRed 2 - Blue 1", o);
    ASSERT_EQ(size.lines, 2);
    // The second line is the wider; its 14 characters' SpaceX are drawn but not reported by TextSize.
    EXPECT_EQ(size.width - size.textSizeWidth, 14 * 3);

    const CliResult res = Preview({"--package", package.string(), "--font", "LibSans", "--text",
                                   "Score\\nRed 2 - Blue 1", "--space-x", "3", "--scale", "2", "--json"},
                                  dir / "p.png");
    ASSERT_EQ(res.exitCode, 0) << res.err;
    EXPECT_EQ(res.err, "");
    const RgbImage got = ReadPicture(dir / "p.png");
    EXPECT_EQ(got.Width(), 2 * size.width);
    std::string file;  // as a JSON string holds it: a Windows path's '\' doubled
    for (char c : fs::absolute(dir / "p.png").lexically_normal().string())
        file += c == '\\' ? std::string("\\\\") : std::string(1, c);
    // The whole output is compared as one string, so the names, order and spacing of the fields
    // are fixed too. A script that reads them would notice any change. Only the picture's two
    // numbers are doubled.
    EXPECT_EQ(res.out, "{\"file\": \"" + file +
                           "\", \"picture\": {\"width\": " + std::to_string(2 * size.width) +
                           ", \"height\": " + std::to_string(2 * size.height) + "}, \"text\": {\"width\": " +
                           std::to_string(size.width) + ", \"text_size_width\": " +
                           std::to_string(size.textSizeWidth) + ", \"height\": " + std::to_string(size.height) +
                           ", \"lines\": 2}, \"codes_drawing_nothing\": []}\n");
}

TEST_F(PreviewCli, ABackgroundPictureIsScaledToCoverThePicture)
{
    // A 2 x 1 picture, red and blue, under a 40 x 32 text (a blank space glyph): scaled 32 times to
    // 64 x 32, 12 columns cut on each side, so the left half is red and the right half blue.
    RgbImage two(2, 1, {255, 0, 0});
    // Each pixel takes three bytes, so index 3 is the second pixel's red and index 5 its blue.
    // That pixel goes from 255, 0, 0 to 0, 0, 255.
    two.Row(0)[3] = 0;
    two.Row(0)[5] = 255;
    WritePicture(dir / "two.png", two);
    const CliResult r = Preview({"--package", package.string(), "--font", "LibSans", "--text", " ", "--clip-width",
                                 "40", "--background", (dir / "two.png").string()},
                                dir / "p.png");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const RgbImage got = ReadPicture(dir / "p.png");
    ASSERT_EQ(got.Width(), 40);
    ASSERT_EQ(got.Height(), 32);
    // Column x of the result is column x + 12 of the scaled picture, whose first 32 columns are
    // red. Columns 0 to 19 are therefore red and 20 to 39 blue. The edge is sharp, as scaling that
    // mixed neighbouring pixels would fail at the middle columns.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(got.Pixel(x, y), (x < 20 ? RgbColor{255, 0, 0} : RgbColor{0, 0, 255})) << x << ", " << y;
}

// An unknown name is a failure of the work and not of the command line, so the exit code is 1. The
// message lists the package's fonts in slot order, so the user can correct the name.
TEST_F(PreviewCli, AFontNameThePackageLacksIsNamedWithTheFontsItHas)
{
    const CliResult r = Preview({"--package", package.string(), "--font", "Nope", "--text", "Hi"}, dir / "p.png");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "quillstone-cli: " + fs::absolute(package).lexically_normal().string() +
                         " has no font named \"Nope\". Its fonts: LibSans, Small\n");
    // This has to be checked before the last call of the test, which succeeds and writes the same
    // file.
    EXPECT_FALSE(fs::exists(dir / "p.png"));

    // A package with no fonts says so.
    ASSERT_EQ(RunCli({"build", (dir / "none.utfl").string(), "-o", (dir / "none.utx").string()}).exitCode, 1);
    // The build just above had to fail because this list did not exist yet. Once an empty table is
    // saved there, the same command succeeds and gives a package without fonts.
    ASSERT_TRUE(SaveFontList(dir / "none.utfl", SlotTable{}).ok);
    ASSERT_EQ(RunCli({"build", (dir / "none.utfl").string(), "-o", (dir / "none.utx").string()}).exitCode, 0);
    const CliResult none = Preview({"--package", (dir / "none.utx").string(), "--font", "x", "--text", "Hi"}, dir / "p.png");
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("has no font named \"x\". It holds no fonts."), std::string::npos) << none.err;

    // Names are matched without regard to ASCII case.
    EXPECT_EQ(Preview({"--package", package.string(), "--font", "small", "--text", "Hi"}, dir / "p.png").exitCode, 0);
}

// Exit code 2 stands for a command line that can be rejected as it is, 1 for one that is well
// formed but meets a bad file or bad data. Slot 51 is outside the range and gives 2, while slot 2
// is a proper slot that happens to be empty and gives 1.
TEST_F(PreviewCli, UsageErrorsExitTwoAndFailuresExitOneWithOneLine)
{
    // Three bytes that are neither a package nor a PNG, so the same file serves for both kinds of
    // unreadable input.
    test::WriteBytes(dir / "junk", {1, 2, 3});
    const std::string out = (dir / "o.png").string();
    const std::string l = list.string(), p = package.string();
    struct Case {
        std::vector<std::string> args;
        int exit;
    };
    // The cases for 2 come first: a missing or doubled choice of font, options that lack their
    // partner, and values out of range. The cases for 1 follow. In the last one each option is
    // allowed by itself, and only the product, 16384 * 2 = 32768 pixels, is too wide.
    const Case cases[] = {
        {{"--text", "Hi"}, 2},                                                       // no font
        {{"--list", l, "--slot", "1", "--package", p, "--font", "Small", "--text", "Hi"}, 2},
        {{"--list", l, "--text", "Hi"}, 2},                                          // --list needs --slot
        {{"--package", p, "--text", "Hi"}, 2},                                       // --package needs --font
        {{"--list", l, "--slot", "1"}, 2},                                           // no --text
        {{"--list", l, "--slot", "51", "--text", "Hi"}, 2},
        {{"--list", l, "--slot", "1", "--text", "Hi", "--style", "masked"}, 2},
        {{"--list", l, "--slot", "1", "--text", "Hi", "--renderer", "opengl"}, 2},
        {{"--list", l, "--slot", "1", "--text", "Hi", "--color", "255,255"}, 2},
        {{"--list", l, "--slot", "1", "--text", "Hi", "--color", "256,0,0"}, 2},
        {{"--list", l, "--slot", "1", "--text", "Hi", "--background", "1,2,300"}, 2},
        {{"--list", l, "--slot", "1", "--text", "Hi", "--scale", "0"}, 2},
        {{"--list", l, "--slot", "1", "--text", "Hi", "--clip-width", "0"}, 2},
        {{"--package", p, "--font", "Small", "--dpi", "120", "--text", "Hi"}, 2},    // --dpi is for a list
        {{"--list", l, "--slot", "2", "--text", "Hi"}, 1},                          // an empty slot
        {{"--list", (dir / "missing.utfl").string(), "--slot", "1", "--text", "Hi"}, 1},
        {{"--package", (dir / "missing.utx").string(), "--font", "Small", "--text", "Hi"}, 1},
        {{"--package", (dir / "junk").string(), "--font", "Small", "--text", "Hi"}, 1},
        {{"--list", l, "--slot", "1", "--text", "Hi", "--background", (dir / "junk").string()}, 1},
        {{"--list", l, "--slot", "1", "--text", "Hi", "--background", (dir / "nothere.png").string()}, 1},
        {{"--list", l, "--slot", "1", "--text", "Hi", "--clip-width", "16384", "--scale", "2"}, 1},  // too large
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "preview");
        // The output path is added only where a case does not give its own, so that a missing
        // --out is never the reason for a failure.
        if (std::find(args.begin(), args.end(), "--out") == args.end()) {
            args.push_back("--out");
            args.push_back(out);
        }
        const CliResult r = RunCli(args);
        std::string joined;
        for (const std::string& a : c.args)
            joined += a + " ";
        EXPECT_EQ(r.exitCode, c.exit) << joined << "\n" << r.err;
        EXPECT_EQ(test::LineCount(r.err), 1) << joined << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("quillstone-cli: ", 0), 0u) << r.err;
        // All cases share this path, so it is checked after each one. A picture left by a failed
        // run is then blamed on the case that wrote it.
        EXPECT_FALSE(fs::exists(out)) << joined;
    }
    // An unwritable output.
    const CliResult r = RunCli({"preview", "--list", l, "--slot", "1", "--text", "Hi", "--out", (dir / "no" / "o.png").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(test::LineCount(r.err), 1) << r.err;
}


// Text as the game holds it: a character's code is its code point cut to 16 bits (or, with
// --windows-1252-text, its Windows-1252 byte). A Windows-1252 font draws glyph c for codes below 256
// and nothing for the others; a Unicode font looks every code up through its map.
class PreviewCodes : public ::testing::Test {
protected:
    // The helper's second font becomes "Uni" with a character set that has no Cyrillic, which the
    // case of a letter missing from the map depends on. The other font is used as "Latin" in these
    // tests. SaveAnyFontList is called because the list is the JSON kind.
    void SetUp() override
    {
        SlotTable table = test::CyrillicPair();
        table.Slot(2).SetName("Uni");
        table.Options(2).characters = *ParseCharacterSet("latin1").set;
        ASSERT_TRUE(SaveAnyFontList(list, table).ok);
        const CliResult r = RunCli({"build", list.string(), "-o", package.string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    // Both values come from one run, so the codes reported as drawing nothing belong to exactly
    // this picture.
    struct Drawn {
        RgbImage picture;
        JsonValue json;
    };

    // The picture and the JSON of `text` drawn with `font`.
    Drawn Draw(const std::string& font, const std::string& text, bool windows1252Text = false)
    {
        std::vector<std::string> args = {"preview", "--package", package.string(), "--font", font, "--text", text,
                                         "--color", "255,255,255", "--json", "--out", (dir / "p.png").string()};
        if (windows1252Text)
            args.push_back("--windows-1252-text");
        // EXPECT is used here because ASSERT needs a function that returns void. The picture is
        // read into memory before returning, so the next call may overwrite p.png and two results
        // can still be compared.
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return {ReadPicture(dir / "p.png"), ParseJson(r.out)};
    }

    // JSON numbers are converted to int so that the list can be compared with the hexadecimal
    // codes in the cases. The order of the output is kept.
    static std::vector<int> NothingCodes(const JsonValue& json)
    {
        std::vector<int> codes;
        for (const JsonValue& v : json["codes_drawing_nothing"].array)
            codes.push_back(static_cast<int>(v.number));
        return codes;
    }

    // Counts the pixels that are not black. It measures ink only because Draw uses white text and
    // leaves the background at its default; with another background every pixel would count.
    static int Lit(const RgbImage& picture)
    {
        int lit = 0;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                lit += picture.Pixel(x, y) != RgbColor{0, 0, 0};
        return lit;
    }

    TempDir dir;
    fs::path list = dir / "codes.qfl";  // a Unicode set needs the JSON list
    fs::path package = dir / "codes.utx";
};

// A character counts as proved only by comparison: its picture must equal that of the character it
// should draw as, or that of a text without it. No glyph shapes are written into the test, so it
// does not depend on how the face is rendered.
TEST_F(PreviewCodes, EachCharacterDrawsWhatTheGameDrawsForItsCode)
{
    struct Case {
        const char* name;
        std::string font;
        std::string character;  // drawn between two "x"
        bool windows1252Text;
        std::string drawsAs;  // drawn as this character (without --windows-1252-text); "" for nothing
        std::vector<int> nothing;  // the codes that draw nothing
    };
    // a10041 is the UTF-8 form of U+10041. Cut to 16 bits the code is 0x0041, which is "A", so a
    // character far outside the font still draws a letter. From a Windows-1252 file it becomes "?"
    // instead, since that character set lacks it.
    const std::string euro = "\xE2\x82\xAC", c80 = "\xC2\x80", zhe = "\xD0\x96", a10041 = "\xF0\x90\x81\x81";
    const std::string enDash = "\xE2\x80\x93", c96 = "\xC2\x96";
    const Case cases[] = {
        {"Windows-1252 font, euro sign: code 0x20AC, no such page", "Latin", euro, false, "", {0x20AC}},
        {"Windows-1252 font, euro sign from a Windows-1252 file: byte 0x80", "Latin", euro, true, c80, {}},
        {"Windows-1252 font, en dash: code 0x2013", "Latin", enDash, false, "", {0x2013}},
        {"Windows-1252 font, en dash from a Windows-1252 file: byte 0x96", "Latin", enDash, true, c96, {}},
        {"Windows-1252 font, Cyrillic: code 0x0416", "Latin", zhe, false, "", {0x0416}},
        {"Windows-1252 font, Cyrillic from a Windows-1252 file: ?", "Latin", zhe, true, "?", {}},
        {"Windows-1252 font, U+10041 cut to 0x0041", "Latin", a10041, false, "A", {}},
        {"Windows-1252 font, U+10041 from a Windows-1252 file: ?", "Latin", a10041, true, "?", {}},
        {"Unicode font, euro sign through the map", "Uni", euro, false, euro, {}},
        {"Unicode font, euro sign from a Windows-1252 file: code 0x80", "Uni", euro, true, c80, {}},
        {"Unicode font, Cyrillic not in the map: glyph 32", "Uni", zhe, false, " ", {}},
        {"Unicode font, Cyrillic from a Windows-1252 file: ?", "Uni", zhe, true, "?", {}},
        {"Unicode font, U+10041 cut to 0x0041", "Uni", a10041, false, "A", {}},
    };
    for (const Case& c : cases) {
        // The "x" on either side shows how far the character moves the pen. A blank glyph moves
        // the second "x" to the right, whereas a character that draws nothing leaves the picture
        // equal to that of "xx".
        const Drawn got = Draw(c.font, "x" + c.character + "x", c.windows1252Text);
        const Drawn nothing = Draw(c.font, "xx");
        EXPECT_EQ(NothingCodes(got.json), c.nothing) << c.name;
        if (c.drawsAs.empty()) {
            EXPECT_EQ(got.picture, nothing.picture) << c.name;
        } else {
            // The comparison is drawn without --windows-1252-text, so the code in `drawsAs` goes
            // straight to the font. For the euro sign from a file that is U+0080, which stands for
            // byte 0x80.
            const Drawn expected = Draw(c.font, "x" + c.drawsAs + "x");
            EXPECT_EQ(got.picture, expected.picture) << c.name;
            // This separates a blank glyph from none at all: the Cyrillic letter that falls back
            // to glyph 32 has no ink but still takes up room.
            EXPECT_GT(got.picture.Width(), nothing.picture.Width()) << c.name << ": the character moves the pen";
        }
    }
    // U+0080 with the Windows-1252 font is byte 0x80: the euro sign the font holds there.
    EXPECT_GT(Lit(Draw("Latin", c80).picture), Lit(Draw("Latin", "x").picture)) << "U+0080 draws ink";
    EXPECT_NE(Draw("Uni", euro).picture, Draw("Uni", c80).picture) << "the map keeps the euro sign apart from U+0080";
}

TEST_F(PreviewCodes, AEuroSignDrawsNothingWithAWindows1252FontUnlessTheTextIsFromAWindows1252File)
{
    const std::string euro = "\xE2\x82\xAC";
    // As typed, the euro sign has code 0x20AC, beyond the 256 codes of this font. It leaves no ink
    // and has no width, and it is reported so that the user learns why.
    const Drawn typed = Draw("Latin", euro);
    EXPECT_EQ(Lit(typed.picture), 0);
    EXPECT_EQ(typed.json["text"]["width"].number, 0);
    EXPECT_EQ(NothingCodes(typed.json), (std::vector<int>{0x20AC}));

    const Drawn fromFile = Draw("Latin", euro, true);
    EXPECT_GT(Lit(fromFile.picture), 20);
    EXPECT_EQ(NothingCodes(fromFile.json), (std::vector<int>{}));
    // The picture is also rebuilt with the canvas functions, giving them code 0x80 directly. This
    // ties the option to one exact glyph, where the count of lit pixels only shows that something
    // was drawn.
    const PackageReadResult r = ReadPackageFile(package);
    ASSERT_TRUE(r.Ok());
    const CanvasFont font = CanvasFontOf(r.package, *FindPackageFont(r.package, "Latin"));
    CanvasTextOptions o;
    o.drawColor = {255, 255, 255};
    const CanvasTextSize size = MeasureCanvasText(font, "\xC2\x80", o);
    RgbImage expected(size.width, size.height);
    DrawCanvasText(expected.Ref(), font, "\xC2\x80", o);  // code 0x80, the font's euro sign
    EXPECT_EQ(fromFile.picture, expected);

    // Of a line of Windows-1252 punctuation the game draws the spaces and the "x" alone.
    const Drawn line = Draw("Latin", "\xE2\x82\xAC \xE2\x80\x93 \xE2\x80\xA6 \xE2\x80\x9Ex\xE2\x80\x9C \xE2\x84\xA2 "
                                     "\xC5\x92\xC5\x93 \xC5\xA0\xC5\xA1");
    EXPECT_EQ(line.picture, Draw("Latin", "   x   ").picture);
    EXPECT_EQ(NothingCodes(line.json),
              (std::vector<int>{0x20AC, 0x2013, 0x2026, 0x201E, 0x201C, 0x2122, 0x0152, 0x0153, 0x0160, 0x0161}));
    // The same line drawn with the option has to show clearly more ink than the "x" alone. The
    // margin of 100 pixels keeps one or two extra characters from being enough.
    EXPECT_GT(Lit(Draw("Latin", "\xE2\x82\xAC \xE2\x80\x93 \xE2\x80\xA6 \xE2\x80\x9Ex\xE2\x80\x9C \xE2\x84\xA2 "
                                "\xC5\x92\xC5\x93 \xC5\xA0\xC5\xA1",
                       true)
                      .picture),
              Lit(line.picture) + 100)
        << "from a Windows-1252 file every character draws";
}

}  // namespace
}  // namespace qs
