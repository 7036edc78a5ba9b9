// quillstone-cli set, list, build and inspect, run as a user runs them.

#include "glyphs/CodePage.h"
#include "io/Png.h"
#include "io/Utf8Path.h"
#include "package/PackageReader.h"
#include "slots/FontListFile.h"
#include "support/RunCli.h"
#include "support/SlotFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qs {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::JoinedArgs;
using test::RunCli;
using test::TempDir;

using test::Lines;

// The literal is split after \x9F because a hex escape takes every hex digit that follows it:
// without the break, the "e" would be read as part of the escape. The name holds two letters
// outside ASCII, two quotes and a backslash, so it exercises text conversion, JSON escaping and
// file naming at once.
const std::string kQuotedName = "Gr\xC3\xBC\xC3\x9F" "e \"q\" \\ x";  // UTF-8: Grüße "q" \ x

// Each command works on the file the one before it wrote: two `set` runs make the list, `build`
// turns it into a package, and `inspect` prints and extracts that package. Between the commands
// the test reads the same files through the library, so a fault that writer and printer share
// still shows.
TEST(PackageCli, SetListBuildAndInspectGoRoundTrip)
{
    TempDir dir;
    const std::string list = (dir / "pack.utfl").string();
    const std::string pkg = (dir / "pack.utx").string();

    // Slot 1 gets every number on the command line. Slot 3 leaves out --offset and --space, so its
    // row in the listing further down shows what `set` fills in by itself: 0 and 3.
    const std::vector<std::vector<std::string>> sets = {
        {"set", list, "1", "--name", "LibSans24", "--face", "Liberation Sans", "--size", "24", "--offset", "-2",
         "--space", "1", "--width", "256", "--height", "256", "--line", "32"},
        {"set", list, "3", "--name", kQuotedName, "--face", "DejaVu Serif", "--size", "18", "--width", "128",
         "--height", "64", "--line", "24"},
    };
    // The first run has to create the list, as nothing else has written it. The second must change
    // slot 3 and leave slot 1 as it was, which the first listed row proves later.
    for (const auto& args : sets) {
        const CliResult r = RunCli(args);
        ASSERT_EQ(r.exitCode, 0) << JoinedArgs(args) << r.err;
        EXPECT_EQ(r.err, "");
    }
    // The length does not depend on how many slots are filled: two are set here, and the list of
    // nothing but zero bytes in AnEmptyListBuildsThe1353BytePackageThatInspectsClean is 9400 bytes
    // long as well.
    EXPECT_EQ(fs::file_size(list), 9400u);
    SlotTable table;
    ASSERT_TRUE(LoadFontList(list, table).ok);
    // Arguments and output are UTF-8, but the table holds one byte per character: ü is C3 BC on
    // the command line and FC here.
    EXPECT_EQ(table.Slot(3).Name(), "Gr\xFC\xDF" "e \"q\" \\ x");  // Windows-1252 in the file

    const CliResult listed = RunCli({"list", list});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const auto rows = Lines(listed.out);
    // One row for each slot, used or not, so the row for slot n is rows[n - 1]. The tab-separated
    // columns are slot, name, face, size, offset, space, page width, page height and line step.
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows[0], "1\tLibSans24\tLiberation Sans\t24\t-2\t1\t256\t256\t32");
    // A slot no `set` has touched lists as zeros, not as the editor's initial values. Those come
    // in only when `set` first writes to a slot.
    EXPECT_EQ(rows[1], "2\t\t\t0\t0\t0\t0\t0\t0");
    EXPECT_EQ(rows[2], "3\t" + kQuotedName + "\tDejaVu Serif\t18\t0\t3\t128\t64\t24");  // space: the editor's 3
    EXPECT_EQ(rows[49].substr(0, 3), "50\t");

    // Warnings do not change the exit code, so the code alone does not tell a clean build from one
    // with lost characters. The lines on stderr are counted and read for that.
    const CliResult built = RunCli({"build", list, "-o", pkg});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    // Both slots lose characters in the game (slot 3's name cannot be named in UnrealScript
    // either): one warning line each, and the package is written all the same.
    const auto warned = Lines(built.err);
    ASSERT_EQ(warned.size(), 2u) << built.err;
    // rfind with position 0 can match only at the very start, so comparing its result with 0 asks
    // whether the line begins with this text. The same idiom is used throughout these tests.
    EXPECT_EQ(warned[0].rfind("quillstone-cli: warning: slot 1 LibSans24: ", 0), 0u) << warned[0];
    EXPECT_NE(warned[0].find("lose pixels at the bottom"), std::string::npos) << warned[0];
    EXPECT_EQ(warned[1].rfind("quillstone-cli: warning: slot 3 " + kQuotedName + ": ", 0), 0u) << warned[1];
    EXPECT_NE(warned[1].find("is not a plain identifier"), std::string::npos) << warned[1];
    EXPECT_EQ(test::LineCount(built.out), 1) << built.out;
    const PackageReadResult read = ReadPackageFile(pkg);
    ASSERT_TRUE(read.Ok()) << read.fault->Describe();
    const Package& p = read.package;
    // The fixed indexes 17 and 22 pin the order of the name table, so a change in the order in
    // which names are added fails here even if every name is still present. The package's names
    // are compared in Windows-1252, the form the slot table holds.
    EXPECT_EQ(p.Name(17), "LibSans24");
    EXPECT_EQ(p.Name(22), table.Slot(3).Name());
    ASSERT_EQ(p.fonts.size(), 2u);
    // Each font has four pages, since inspect reports 4 pages for 256 glyphs. Textures 0 to 3
    // belong to slot 1 and 4 to 7 to slot 3, which is why index 4 is the first with the 128 x 64
    // size.
    ASSERT_EQ(p.textures.size(), 8u);
    EXPECT_EQ(p.textures[0].mips.at(0).uSize, 256);
    EXPECT_EQ(p.textures[4].mips.at(0).uSize, 128);
    EXPECT_EQ(p.textures[4].mips.at(0).vSize, 64);

    const CliResult summary = RunCli({"inspect", pkg});
    ASSERT_EQ(summary.exitCode, 0) << summary.err;
    EXPECT_EQ(summary.err, "");
    EXPECT_NE(summary.out.find("LibSans24.Texture0"), std::string::npos);
    // The summary is UTF-8 again, with the quotes and the backslash printed as they are. Only the
    // JSON form escapes them.
    EXPECT_NE(summary.out.find(kQuotedName + ": 4 pages, 256 glyphs"), std::string::npos) << summary.out;

    const fs::path out = dir / "extracted";
    const CliResult json = RunCli({"inspect", pkg, "--json", "--extract", out.string()});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // The quoted name's font and its four textures cannot keep the '"' in their file names.
    EXPECT_EQ(json.err.rfind("quillstone-cli: warning: 5 files have '_' in their names for", 0), 0u) << json.err;
    EXPECT_EQ(json.out.front(), '{');
    EXPECT_NE(json.out.find("{\"name\": \"Gr\xC3\xBC\xC3\x9F" "e \\\"q\\\" \\\\ x\", \"flags\": 458768}"), std::string::npos)
        << json.out;
    // An empty package has one export, as the empty-list test shows, and every font adds six, as
    // the export indexes 3, 9, 15 and 21 in the test of repeated names show. Two fonts therefore
    // give 1 + 2 * 6 = 13.
    EXPECT_NE(json.out.find("\"exportCount\": 13"), std::string::npos);

    // Files are named after the object's path; a path separator or a quote in a name becomes '_'.
    const std::string quotedFile = "Gr\xC3\xBC\xC3\x9F" "e _q_ _ x";
    for (const TextureObject& t : p.textures) {
        // ObjectPath returns the name in the package's Windows-1252 bytes. It has to become UTF-8
        // before PathFromUtf8 makes a path of it, or ü and ß would name a different file.
        std::string name = Cp1252ToUtf8(p.ObjectPath(t.exportIndex)) + ".png";
        // Of the two fonts only slot 3's has a backslash, so that character picks out its
        // textures. The part before ".Texture" is swapped for the expected file name and the rest
        // is kept: the page ending in .Texture4.png becomes quotedFile followed by .Texture4.png.
        if (name.find('\\') != std::string::npos)
            name = quotedFile + name.substr(name.find(".Texture"));
        SCOPED_TRACE(name);
        int w = 0, h = 0;
        std::vector<std::uint8_t> pixels;
        ASSERT_TRUE(ReadGrayPng(out / PathFromUtf8(name), w, h, pixels));
        EXPECT_EQ(w, t.mips[0].uSize);
        EXPECT_EQ(h, t.mips[0].vSize);
        // Sizes and pixels are compared with the largest mip as the library reads it, so the
        // extracted picture must be the stored bytes unchanged.
        EXPECT_EQ(pixels, t.mips[0].pixels);
    }
    const std::string rects = test::ReadText(out / "LibSans24.font.json");
    // The match stops after the first two numbers of the first glyph, because the numbers behind
    // them depend on how the face is drawn.
    EXPECT_NE(rects.find("\"texture\": \"LibSans24.Texture0\", \"width\": 256, \"height\": 256, \"glyphs\": [[0, 0, "),
              std::string::npos)
        << rects.substr(0, 200);
    EXPECT_TRUE(fs::exists(out / PathFromUtf8(quotedFile + ".font.json")));
}

// Each command that takes a path gets one through such a folder: the list, the package, the
// extraction folder and the preview picture. A command that converted its path through a code page
// would fail to open the file or would leave one under another name.
TEST(PackageCli, FilesInFoldersWithAnyCharactersAreReadAndWritten)
{
    // Folder and file names beyond any one code page: on Windows they reach the program as Unicode
    // and must stay so on their way to the files.
    TempDir dir;
    const std::string folderName = "Schrifts\xC3\xA4tze \xD0\x96 \xE5\xAD\x97";  // Schriftsätze Ж 字
    const fs::path folder = dir / folderName;
    fs::create_directories(folder);
    // The paths are built as fs::path and turned into UTF-8 only for the command line. This list
    // is a .qfl file, the JSON kind, where the other tests of this suite use .utfl.
    const std::string list = Utf8OfPath(folder / PathFromUtf8("Liste \xC3\xBC.qfl"));
    const std::string pkg = Utf8OfPath(folder / PathFromUtf8("Paket \xC3\xBC.utx"));
    const std::string picture = Utf8OfPath(folder / PathFromUtf8("Bild \xC3\xBC.png"));

    const CliResult set = RunCli({"set", list, "1", "--name", "Hud", "--face", "DejaVu Sans", "--size", "12"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    // The path is echoed on stdout as UTF-8 too, so the name can be searched for byte by byte.
    EXPECT_NE(set.out.find(folderName), std::string::npos) << set.out;
    const CliResult build = RunCli({"build", list, "-o", pkg});
    ASSERT_EQ(build.exitCode, 0) << build.err;
    EXPECT_NE(build.out.find("Paket \xC3\xBC.utx"), std::string::npos) << build.out;
    const CliResult inspect = RunCli({"inspect", pkg, "--extract", Utf8OfPath(folder / "pages")});
    ASSERT_EQ(inspect.exitCode, 0) << inspect.err;
    EXPECT_TRUE(fs::exists(folder / "pages" / "Hud.font.json"));
    const CliResult preview = RunCli({"preview", "--package", pkg, "--font", "Hud", "--text", "Hi", "--out", picture});
    ASSERT_EQ(preview.exitCode, 0) << preview.err;
    // The comparison is with the whole content of the folder, so a temporary file left behind or a
    // second file under a garbled name fails as well. Names sort by byte value, which puts "Paket"
    // before "pages".
    EXPECT_EQ(TempDir::Names(folder), (std::vector<std::string>{"Bild \xC3\xBC.png", "Liste \xC3\xBC.qfl",
                                                                 "Paket \xC3\xBC.utx", "pages"}));
}

// Five slots give five fonts and twenty textures, 25 files in all. Four of the names have to
// change, and each affects its font file and four textures: 4 * 5 = 20 renamed files.
TEST(PackageCli, ExtractNamesEveryFileSoThatWindowsCanHoldIt)
{
    TempDir dir;
    // The expected stem is written out for each name instead of being computed, so the test does
    // not repeat the rule it checks. "nul" has no forbidden character and therefore gets an
    // underscore in front, while "Plain" shows that a harmless name is left alone.
    struct Case {
        const char* slotName;
        const char* fileStem;
    } cases[] = {
        {"Time: 10", "Time_ 10"},
        {"What?", "What_"},
        {"a<b>c|d*e", "a_b_c_d_e"},
        {"nul", "_nul"},  // a name Windows keeps for a device, whatever follows it
        {"Plain", "Plain"},
    };
    const std::string list = (dir / "l.utfl").string();
    // Slots count from 1 and the array from 0, hence cases[k - 1].
    for (int k = 1; k <= 5; ++k)
        ASSERT_EQ(RunCli({"set", list, std::to_string(k), "--name", cases[k - 1].slotName, "--face", "DejaVu Sans",
                          "--size", "10", "--width", "32", "--height", "32", "--line", "16"})
                      .exitCode,
                  0);
    const std::string pkg = (dir / "p.utx").string();
    ASSERT_EQ(RunCli({"build", list, "-o", pkg}).exitCode, 0);

    const fs::path out = dir / "out";
    // Without --json the note about renamed files is part of the normal output, so it is looked
    // for on stdout. With --json it moves to stderr, as the round-trip test checks.
    const CliResult r = RunCli({"inspect", pkg, "--extract", out.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Four fonts and their sixteen textures are renamed, and the change is said.
    EXPECT_NE(r.out.find("Extracted 25 files to " + out.string() + "; 20 files have '_' in their names for"),
              std::string::npos)
        << r.out;
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(cases[k].slotName);
        const std::string stem = cases[k].fileStem;
        EXPECT_TRUE(fs::exists(out / (stem + ".font.json")));
        // Texture numbers run on through the whole package instead of starting again for each
        // font. The first page of case k is number 4 * k, so "What?" starts at Texture4 and
        // "Plain" at Texture16.
        EXPECT_TRUE(fs::exists(out / (stem + ".Texture" + std::to_string(4 * k) + ".png")));
    }
}

// The steps run against one list and build on each other: the second gives only a size, so the
// line step of 40 left by the first must survive it.
TEST(PackageCli, SetWritesOnlyTheFieldsGivenAsTheEditorWouldStoreThem)
{
    TempDir dir;
    const std::string list = (dir / "l.utfl").string();
    // The name takes 126 bytes as UTF-8 but 63 once stored. A length check made on the argument's
    // bytes would reject it, although it is just within the limit; FailuresExitOneWithOneLine
    // shows 64 being refused.
    std::string longName;
    for (int i = 0; i < 63; ++i)
        longName += "\xC3\xA9";  // é, one Windows-1252 character each: the most a package holds

    // errLines is the number of lines expected on stderr. The unknown face in the last step costs
    // one warning, yet the command succeeds and stores the face as typed.
    struct Step {
        std::vector<std::string> args;
        int errLines;
    } steps[] = {
        {{"set", list, "4", "--name", longName, "--face", "liberation sans", "--size", "30", "--line", "40"}, 0},
        {{"set", list, "4", "--size", "12"}, 0},
        {{"set", list, "9", "--name", "Ghost", "--face", "No Such Face Xyz"}, 1},
    };
    for (const Step& s : steps) {
        const CliResult r = RunCli(s.args);
        ASSERT_EQ(r.exitCode, 0) << JoinedArgs(s.args) << r.err;
        EXPECT_EQ(test::LineCount(r.err), s.errLines) << r.err;
    }
    SlotTable table;
    ASSERT_TRUE(LoadFontList(list, table).ok);
    const FontSlot& four = table.Slot(4);
    EXPECT_EQ(four.Name(), std::string(63, '\xE9'));  // 63 characters, not 126 bytes
    EXPECT_EQ(four.FaceName(), "Liberation Sans");   // as the face list spells it
    EXPECT_EQ(four.PointSize(), 12);
    EXPECT_EQ(four.LineStep(), 40);
    EXPECT_EQ(four.PageWidth(), 256);  // never given: the editor's initial value
    EXPECT_EQ(table.Slot(9).FaceName(), "No Such Face Xyz");
}

// `set` has to tell a slot that was never written from one that merely has zeros or lacks a name.
// The first kind starts from the editor's initial values; the second keeps whatever it holds apart
// from the options given.
TEST(PackageCli, SetStartsANeverWrittenSlotFromTheEditorsValuesAndChangesOnlyTheGivenFieldsOfAWrittenOne)
{
    TempDir dir;
    const std::string list = (dir / "l.utfl").string();
    // The list is saved through the library because `set` would fill a new slot with the editor's
    // values, and slot 5 could then not have its numbers at 0.
    SlotTable before;
    FontSlot& written = before.Slot(5);  // written by hand: only a name, every number 0
    written.SetName("Old");
    // This slot shows that an empty name is not enough to count as never written: its face, size
    // and width are set, and `set` must not replace them.
    FontSlot& unnamed = before.Slot(6);  // committed under an empty name, as the editor may leave a slot
    unnamed.SetFaceName("DejaVu Sans");
    unnamed.SetPointSize(11);
    unnamed.SetPageWidth(64);
    unnamed.Bytes()[162] = 0x5A;  // a byte without meaning travels along
    ASSERT_TRUE(SaveFontList(list, before).ok);

    // Slots 1 and 2 are untouched so far, with and without a name given. Slots 5 and 6 are the two
    // written above. Slot 3 is in neither group and must stay all zeros.
    const std::vector<std::vector<std::string>> sets = {
        {"set", list, "1", "--name", "Title", "--face", "DejaVu Serif", "--size", "36"},
        {"set", list, "2", "--line", "20"},
        {"set", list, "5", "--size", "30"},
        {"set", list, "6", "--name", "Named"},
    };
    for (const auto& args : sets) {
        const CliResult r = RunCli(args);
        ASSERT_EQ(r.exitCode, 0) << JoinedArgs(args) << r.err;
    }
    const auto rows = Lines(RunCli({"list", list}).out);
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows[0], "1\tTitle\tDejaVu Serif\t36\t0\t3\t256\t256\t32");
    // Only the line step was given. Everything else is the initial set of values: Arial, 24
    // points, offset 0, space 3 and pages of 256 x 256. Slot 1 above shows the initial line step,
    // 32.
    EXPECT_EQ(rows[1], "2\t\tArial\t24\t0\t3\t256\t256\t20");  // no name is made up
    EXPECT_EQ(rows[2], "3\t\t\t0\t0\t0\t0\t0\t0");             // slots not named stay untouched
    // Only the size changes. Were the slot taken for a new one, the zeros after it would read 3,
    // 256, 256 and 32.
    EXPECT_EQ(rows[4], "5\tOld\t\t30\t0\t0\t0\t0\t0");
    EXPECT_EQ(rows[5], "6\tNamed\tDejaVu Sans\t11\t0\t0\t64\t0\t0");
    SlotTable after;
    ASSERT_TRUE(LoadFontList(list, after).ok);
    EXPECT_EQ(after.Slot(6).Bytes()[162], 0x5A);
}

// The command line is judged before any work starts, so each case ends with exit code 2, a single
// line on stderr and no file in the folder, even where a list path is given.
TEST(PackageCli, AnUnknownCommandOrOptionNamesItselfAndListsTheCommands)
{
    TempDir dir;
    const std::string list = (dir / "l.utfl").string();
    // `says` is the start of the message after the program's name. It ends in a space because the
    // list of commands follows on the same line. For "--bogus=3" the message names the option
    // without its value.
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"chek", "x"}, "\"chek\" is not a command. "},
        {{"chek"}, "\"chek\" is not a command. "},
        {{"--frob"}, "\"--frob\" is not an option. "},
        {{"-x", "set", list, "1"}, "\"-x\" is not an option. "},
        {{"set", list, "1", "--colour", "red"}, "\"--colour\" is not an option of set. "},
        {{"inspect", "--bogus"}, "\"--bogus\" is not an option of inspect. "},  // not "package is required"
        {{"inspect", "p.utx", "--bogus=3"}, "\"--bogus\" is not an option of inspect. "},
        {{}, "A subcommand is required. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(JoinedArgs(c.args));
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(test::LineCount(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind("quillstone-cli: " + c.says, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("Commands: faces, render, set, list, build, inspect"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(dir.Files().empty());
}

// On a file system that ignores case, Dup.font.json and DUP.font.json are one file, so all three
// of those fonts count as repeated and get their index. "Solo" clashes with nothing and keeps its
// plain name.
TEST(PackageCli, ExtractGivesEveryExportItsOwnFileWhenNamesRepeat)
{
    TempDir dir;
    const std::string list = (dir / "l.utfl").string();
    const char* names[] = {"Dup", "Dup", "DUP", "Solo"};  // names repeat, also without regard to case
    for (int k = 1; k <= 4; ++k) {
        const std::vector<std::string> args = {"set", list, std::to_string(k), "--name", names[k - 1], "--face",
                                               "DejaVu Sans", "--size", std::to_string(10 + k), "--width", "32",
                                               "--height", "32", "--line", "16"};
        ASSERT_EQ(RunCli(args).exitCode, 0);
    }
    const std::string pkg = (dir / "p.utx").string();
    ASSERT_EQ(RunCli({"build", list, "-o", pkg}).exitCode, 0);

    const fs::path out = dir / "out";
    const CliResult r = RunCli({"inspect", pkg, "--extract", out.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Four fonts and sixteen textures make 20 files, and only the three clashing font files are
    // renamed.
    EXPECT_NE(r.out.find("Extracted 20 files to " + out.string() +
                         "; 3 files whose names repeat carry their export index (NAME#INDEX)\n"),
              std::string::npos)
        << r.out;
    // Fonts are exports 3, 9, 15 and 21; textures keep their own names, which do not repeat.
    std::vector<std::string> expected = {"DUP#15.font.json", "Dup#3.font.json", "Dup#9.font.json", "Solo.font.json"};
    // Every four textures share a font, so t / 4 picks the name: texture 9 belongs to names[2] and
    // is DUP.Texture9.png.
    for (int t = 0; t < 16; ++t)
        expected.push_back(std::string(names[t / 4]) + ".Texture" + std::to_string(t) + ".png");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(TempDir::Names(out), expected);
    // The index is added to the file name alone, and the texture paths inside the file keep the
    // object's own name. Export 3 leading to Texture0 and export 9 to Texture4 proves that each
    // file holds its own font's data and not a copy of the other's.
    EXPECT_NE(test::ReadText(out / "Dup#3.font.json").find("\"texture\": \"Dup.Texture0\""), std::string::npos);
    EXPECT_NE(test::ReadText(out / "Dup#9.font.json").find("\"texture\": \"Dup.Texture4\""), std::string::npos);

    // With --json, stdout holds only the JSON; the renaming is said on stderr.
    const CliResult json = RunCli({"inspect", pkg, "--json", "--extract", (dir / "json").string()});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.front(), '{');
    EXPECT_EQ(json.err, "quillstone-cli: warning: 3 files whose names repeat carry their export index (NAME#INDEX)\n");
    EXPECT_EQ(TempDir::Names(dir / "json"), expected);
}

// Most cases hold one value just outside its range: slots run from 1 to 50, and sizes of 10 and
// line steps of 16 are accepted elsewhere in this suite. 100 and 48 lie between accepted page
// sizes such as 32, 64 and 128. The others leave out a required argument or use an unknown option.
TEST(PackageCli, UsageErrorsExitTwoWithOneLine)
{
    TempDir dir;
    const std::string list = (dir / "l.utfl").string();
    const std::vector<std::vector<std::string>> cases = {
        {"set", list, "0", "--size", "20"},      {"set", list, "51", "--size", "20"},
        {"set", list, "1", "--size", "9"},       {"set", list, "1", "--size", "201"},
        {"set", list, "1", "--offset", "-101"},  {"set", list, "1", "--space", "101"},
        {"set", list, "1", "--width", "100"},    {"set", list, "1", "--height", "48"},
        {"set", list, "1", "--line", "15"},      {"set", list, "1", "--line", "2049"},
        {"set", list},                           {"set", list, "1", "--colour", "red"},
        {"list"},                                {"build", list},
        {"build", list, "-o", "x.utx", "--dpi", "0"},
        {"inspect"},
    };
    for (const auto& args : cases) {
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.exitCode, 2) << JoinedArgs(args) << "\n" << r.err;
        EXPECT_EQ(test::LineCount(r.err), 1) << JoinedArgs(args) << "\n" << r.err;
    }
    EXPECT_FALSE(fs::exists(list)) << "a usage error writes nothing";
}

// Here the command line is well formed and the work itself fails, which gives exit code 1 where a
// usage error gives 2.
TEST(PackageCli, FailuresExitOneWithOneLine)
{
    TempDir dir;
    const std::string list = (dir / "l.utfl").string();
    SlotTable longName;  // a name the game cannot hold, as another tool may write it
    // 64 characters is one more than a package can hold. Saving the list accepts the name, so the
    // refusal has to come from `build`.
    longName.Slot(1) = test::MakeSlot(std::string(64, 'n'), "Liberation Sans", 24, 0, 3, 256, 256, 32);
    ASSERT_TRUE(SaveFontList(list, longName).ok);
    std::vector<std::uint8_t> cut(100, 0);
    cut[0] = 0xC1, cut[1] = 0x83, cut[2] = 0x2A, cut[3] = 0x9E, cut[4] = 68;
    // The table begins at 90 in a file of 100 bytes, so one entry cannot fit. The message is
    // expected to name offset 20, where the count stands, and not the table's own position.
    cut[20] = 1, cut[24] = 90;  // one export, whose entry would start 10 bytes before the end
    test::WriteBytes(dir / "cut.utx", cut);

    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"list", (dir / "missing.utfl").string()}, "Cannot open file"},
        {{"build", (dir / "missing.utfl").string(), "-o", (dir / "a.utx").string()}, "Cannot open file"},
        {{"build", list, "-o", (dir / "a.utx").string()}, "Slot 1: the name is 64 characters long"},
        {{"inspect", (dir / "missing.utx").string()}, "Cannot open file"},
        {{"inspect", (dir / "cut.utx").string()}, "offset 20 (0x14): export count 1 does not fit"},
        {{"inspect", dir.path().string()}, "Cannot open file"},
        {{"set", dir.path().string(), "1", "--size", "20"}, "Cannot open file"},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, 1) << JoinedArgs(c.args) << "\n" << r.err;
        EXPECT_EQ(test::LineCount(r.err), 1) << JoinedArgs(c.args) << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // Two of the cases would have written this package. Neither may leave a file behind, not even
    // a partial one.
    EXPECT_FALSE(fs::exists(dir / "a.utx"));

    test::TempDir empty;  // building into a folder that does not exist
    const CliResult r = RunCli({"build", list, "-o", (empty / "no" / "a.utx").string()});
    EXPECT_EQ(r.exitCode, 1);
}

TEST(PackageCli, AnEmptyListBuildsThe1353BytePackageThatInspectsClean)
{
    TempDir dir;
    // A list of zero bytes is valid and means fifty slots never written, so it needs no `set` run
    // to make it.
    test::WriteBytes(dir / "empty.utfl", std::vector<std::uint8_t>(9400, 0));
    const std::string pkg = (dir / "empty.utx").string();
    const CliResult built = RunCli({"build", (dir / "empty.utfl").string(), "-o", pkg});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    // The exact size pins everything a package contains before any font is added. A change to the
    // header, the names or the one fixed export shows here first.
    EXPECT_EQ(fs::file_size(pkg), 1353u);
    const CliResult inspected = RunCli({"inspect", pkg});
    EXPECT_EQ(inspected.exitCode, 0);
    EXPECT_EQ(inspected.err, "");
    EXPECT_NE(inspected.out.find("Exports (1):"), std::string::npos) << inspected.out;
    EXPECT_NE(inspected.out.find("Fonts (0):"), std::string::npos);
}

TEST(PackageCli, BuildWarnsAboutAFaceThatIsNotInstalledAndStillWrites)
{
    TempDir dir;
    const std::string list = (dir / "l.utfl").string();
    // Size and line step are not given and take the editor's 24 and 32, far too much for a page of
    // 32 x 32. That is what brings the second warning.
    ASSERT_EQ(RunCli({"set", list, "2", "--name", "Ghost", "--face", "No Such Face Xyz", "--width", "32", "--height",
                      "32"})
                  .exitCode,
              0);
    const CliResult r = RunCli({"build", list, "-o", (dir / "g.utx").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The face, and then the check: 32 x 32 pages hold almost nothing.
    const auto warned = Lines(r.err);
    ASSERT_EQ(warned.size(), 2u) << r.err;
    // The two warnings differ in form as well as in order: the one about the face gives only the
    // slot number, while the check that follows adds the font's name.
    EXPECT_NE(warned[0].find("slot 2: face \"No Such Face Xyz\" is not installed"), std::string::npos) << r.err;
    EXPECT_NE(warned[1].find("slot 2 Ghost: "), std::string::npos) << r.err;
    EXPECT_NE(warned[1].find("lie outside their page"), std::string::npos) << r.err;
    // The package has to be readable in spite of both warnings, not merely present.
    EXPECT_TRUE(ReadPackageFile(dir / "g.utx").Ok());
}

}  // namespace
}  // namespace qs
