// Bad input from anywhere — damaged or foreign font lists, broken packages, wrong paths, a full
// disk — gets a clear answer: the documented normalisation, or one line on stderr and exit 1.
// Never a crash, a hang or a lost file.

#include "io/SafeSave.h"
#include "package/PackageReader.h"
#include "slots/FontListFile.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

namespace qs {
namespace {

using test::CliResult;
using test::RunCli;
using test::TempDir;

// A filled slot that builds with exit 0. Tests take it as the valid starting point and spoil or
// resize a field or two, so whatever a case then reports comes from that change.
FontSlot GoodSlot(const std::string& name = "Good")
{
    FontSlot s;
    s.SetName(name);
    s.SetFaceName("Liberation Sans");
    s.SetPointSize(12);
    s.SetSpacing(1);
    s.SetPageWidth(64);
    s.SetPageHeight(64);
    s.SetLineStep(16);
    return s;
}

// The table keeps its slots in one contiguous block whose bytes are those of a .utfl file, so
// copying the block gives a list file without going through the save code.
std::vector<std::uint8_t> ListBytes(const SlotTable& t)
{
    // Pointers do not convert to bytes, so the braces pick the vector's range constructor and copy
    // the block, not a list of two elements.
    return {t.Data(), t.Data() + SlotTable::kBlockSize};
}

// One damaged or unusual list and what build must answer to it. The bytes come from a function, so
// each list is made only when its case runs.
struct ListCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
    int buildExit;        // what `build` answers
    // With "" the search in stderr matches at position 0, so that check passes by itself; the line
    // counts are then what catches an unexpected message.
    const char* errHas;   // a piece of its stderr ("" for none expected)
    int fonts;            // fonts in the package when it is written
};

// The table of 50 filled slots cut or padded to the size asked for: 9399 loses the last byte of
// slot 50, 9400 is the exact table, and 9401 is the table plus one 0x41.
std::vector<std::uint8_t> Sized(std::size_t size)
{
    SlotTable t;
    for (int k = 1; k <= 50; ++k)
        t.Slot(k) = GoodSlot("S" + std::to_string(k));
    const std::vector<std::uint8_t> table = ListBytes(t);
    std::vector<std::uint8_t> b(size, 0x41);  // longer files carry junk after the table
    // The smaller of the two sizes bounds the copy, so a short request does not write past b and a
    // long one does not read past the table. Size 0 copies nothing.
    std::copy_n(table.begin(), std::min(size, table.size()), b.begin());
    return b;
}

// A list with only slot 1 filled, after the change has run on it. The slot is passed by reference
// into the table, so even raw writes through Bytes() end up in the list's bytes.
std::vector<std::uint8_t> OneSlot(const std::function<void(FontSlot&)>& change)
{
    SlotTable t;
    t.Slot(1) = GoodSlot();
    change(t.Slot(1));
    return ListBytes(t);
}

std::vector<ListCase> ListCases()
{
    // Byte 0 of a slot is the name's length and byte 81 the face's, with 80 bytes of name between
    // them. That is why length bytes 81 and 255 and a name of 200 are all reported as 80
    // characters. Names up to 63 build and 64 is refused, while a bad face, size, page or line
    // step still gives a package with one font.
    return {
        {"9400 bytes", [] { return Sized(9400); }, 0, "", 50},
        {"name length byte 81", [] { return OneSlot([](FontSlot& s) { s.Bytes()[0] = 81; }); }, 1,
         "Slot 1: the name is 80 characters long", 0},
        {"name length byte 255", [] { return OneSlot([](FontSlot& s) { s.Bytes()[0] = 255; }); }, 1,
         "Slot 1: the name is 80 characters long", 0},
        {"face length byte 255", [] { return OneSlot([](FontSlot& s) { s.Bytes()[81] = 255; }); }, 0,
         "is not installed", 1},
        {"font size 0", [] { return OneSlot([](FontSlot& s) { s.SetPointSize(0); }); }, 0, "", 1},
        {"font size -5", [] { return OneSlot([](FontSlot& s) { s.SetPointSize(-5); }); }, 0, "", 1},
        {"font size 2^31-1", [] { return OneSlot([](FontSlot& s) { s.SetPointSize(INT32_MAX); }); }, 0, "", 1},
        {"page size 0", [] { return OneSlot([](FontSlot& s) { s.SetPageWidth(0); }); }, 0, "", 1},
        {"page size 100", [] { return OneSlot([](FontSlot& s) { s.SetPageHeight(100); }); }, 0, "", 1},
        {"page size -1", [] { return OneSlot([](FontSlot& s) { s.SetPageWidth(-1); }); }, 0, "", 1},
        {"page size 65536", [] { return OneSlot([](FontSlot& s) { s.SetPageHeight(65536); }); }, 0, "", 1},
        {"page size 2^31-1", [] { return OneSlot([](FontSlot& s) { s.SetPageWidth(INT32_MAX); s.SetPageHeight(INT32_MAX); }); }, 0, "", 1},
        {"line step 0", [] { return OneSlot([](FontSlot& s) { s.SetLineStep(0); }); }, 0, "", 1},
        {"line step -100", [] { return OneSlot([](FontSlot& s) { s.SetLineStep(-100); }); }, 0, "", 1},
        {"face not installed", [] { return OneSlot([](FontSlot& s) { s.SetFaceName("Nowhere Grotesk"); }); }, 0,
         "slot 1: face \"Nowhere Grotesk\" is not installed", 1},
        {"name of 62", [] { return OneSlot([](FontSlot& s) { s.SetName(std::string(62, 'n')); }); }, 0, "", 1},
        {"name of 63", [] { return OneSlot([](FontSlot& s) { s.SetName(std::string(63, 'n')); }); }, 0, "", 1},
        {"name of 64", [] { return OneSlot([](FontSlot& s) { s.SetName(std::string(64, 'n')); }); }, 1,
         "Slot 1: the name is 64 characters long", 0},
        {"name of 200", [] { return OneSlot([](FontSlot& s) { s.SetName(std::string(200, 'n')); }); }, 1,
         "Slot 1: the name is 80 characters long", 0},
        {"name bytes 128..255", [] { return OneSlot([](FontSlot& s) { s.SetName("\x80\x9F\xE9\xFF"); }); }, 0, "", 1},
    };
}

// Each list goes through list, render and build in turn in a folder of its own. List and render
// must succeed even where build refuses, because only build is stopped by a name that is too long.
TEST(BadInput, FontListsAreListedBuiltAndRenderedOrRefusedClearly)
{
    for (const ListCase& c : ListCases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string list = (dir / "in.utfl").string();
        const std::string pkg = (dir / "out.utx").string();
        test::WriteBytes(list, c.bytes());

        const CliResult listed = RunCli({"list", list});
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        // One line is printed for each of the 50 slots, filled or empty, so the count is the same
        // for lists with a single slot.
        EXPECT_EQ(test::LineCount(listed.out), 50);

        const CliResult rendered = RunCli({"render", "--list", list, "--slot", "1", "--out", (dir / "pages").string()});
        EXPECT_EQ(rendered.exitCode, 0) << rendered.err;  // every list here has slot 1 filled

        const CliResult built = RunCli({"build", list, "-o", pkg});
        EXPECT_EQ(built.exitCode, c.buildExit) << built.err;
        EXPECT_NE(built.err.find(c.errHas), std::string::npos) << built.err;
        // One line for what errHas names, and one warning line from the check for each slot
        // written (every slot here loses characters in the game: a GoodSlot's 64 x 64 pages cannot
        // hold its glyphs, and the damaged ones lose them in other ways).
        const int written = c.buildExit == 0 ? c.fonts : 0;
        // Worked through: a face that is not installed gives 1 + 1 = 2 lines, a name of 64 gives 1
        // + 0 = 1, and the full 9400-byte list gives 0 + 50 = 50.
        EXPECT_EQ(test::LineCount(built.err), (*c.errHas != '\0' ? 1 : 0) + written) << built.err;
        int checkLines = 0;
        std::istringstream lines(built.err);
        for (std::string line; std::getline(lines, line);) {
            const bool named = *c.errHas != '\0' && line.find(c.errHas) != std::string::npos;
            // The line errHas names is left out even if it opens with the same warning prefix,
            // otherwise it would be counted as a check line too. Searching backwards from position
            // 0 can match only at the start of the line.
            if (!named && line.rfind("quillstone-cli: warning: slot ", 0) == 0)
                ++checkLines;
        }
        EXPECT_EQ(checkLines, written) << built.err;
        if (c.buildExit == 0) {
            const PackageReadResult read = ReadPackageFile(pkg);
            ASSERT_TRUE(read.Ok()) << read.fault->Describe();
            EXPECT_EQ(read.package.fonts.size(), static_cast<std::size_t>(c.fonts));
        } else {
            // The count relies on the render above having already made its folder; a package left
            // behind by the refused build would make it three.
            EXPECT_EQ(dir.Files().size(), 2u) << "a refused build writes nothing";  // in.utfl and pages/
        }
    }
}

TEST(BadInput, AUtflOfAnyOtherSizeIsRefusedByEveryCommandNamingItsSize)
{
    // Cut or padded copies of a list of 50 filled slots: none is read as slots, however many it holds.
    const std::size_t sizes[] = {0, 1, 187, 188, 9399, 9401, 20000};
    // A slot takes 9400 / 50 = 188 bytes, so 187 stops one byte short of the first slot and 188
    // right after it, while 9399 and 9401 miss the whole table by one byte either way.
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        TempDir dir;
        const std::string list = (dir / "in.utfl").string();
        test::WriteBytes(list, Sized(size));
        const std::string says = "quillstone-cli: " + DisplayPath(list) + ": is " + std::to_string(size) +
                                 (size == 1 ? " byte" : " bytes") + "; a .utfl font list is 9400 bytes";
        // Commands that change the list itself stand beside those that write elsewhere. The other
        // arguments are well formed, so the list's size is what has to stop each one.
        const std::vector<std::vector<std::string>> commands = {
            {"list", list},
            {"check", list},
            {"fit", list, "1"},
            {"family", list, "1", "--face", "DejaVu Sans", "--name", "Hud{size}", "--sizes", "12"},
            {"set", list, "1", "--size", "20"},
            {"build", list, "-o", (dir / "out.utx").string()},
            {"render", "--list", list, "--slot", "1", "--out", (dir / "pages").string()},
            {"preview", "--list", list, "--slot", "1", "--text", "A", "--out", (dir / "a.png").string()},
        };
        for (const auto& args : commands) {
            SCOPED_TRACE(args[0]);
            const CliResult r = RunCli(args);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(test::LineCount(r.err), 1) << r.err;
            // Only the start of the line is compared, so the message may go on after the required
            // size.
            EXPECT_EQ(r.err.rfind(says, 0), 0u) << r.err;
            EXPECT_EQ(r.out, "");
        }
        // All the commands ran on the same file in the same folder, so one comparison at the end
        // covers them all: the list is unchanged, and no package, picture or pages folder was
        // made.
        EXPECT_EQ(test::ReadBytes(list), Sized(size));
        EXPECT_EQ(dir.Files(), std::vector<std::string>{"in.utfl"});
    }
}

// An output that names an input, by whatever route, must be refused before anything is written.
// The cases cover the same path, paths with . and .. in them, links, and files that render or
// extraction would create inside a chosen folder.
TEST(BadInput, AnOutputIsNeverOneOfTheInputsHoweverItIsNamed)
{
    TempDir dir;
    SlotTable t;
    t.Slot(1) = GoodSlot("Small");
    t.Slot(1).SetPageWidth(32);
    t.Slot(1).SetPageHeight(32);
    const std::filesystem::path sub = dir / "sub";
    std::filesystem::create_directories(sub);
    ASSERT_TRUE(SaveAnyFontList(sub / "x.qfl", t).ok);
    // Render writes a file called glyphs.txt into its output folder, so a list with this name in
    // that folder would be overwritten by its own render.
    ASSERT_TRUE(SaveFontList(sub / "glyphs.txt", t).ok);  // a .utfl list by any other name
    ASSERT_EQ(RunCli({"build", (sub / "x.qfl").string(), "-o", (dir / "p.utx").string()}).exitCode, 0);
    // The package again, under the name extraction gives its first texture.
    std::filesystem::copy_file(dir / "p.utx", sub / "Small.Texture0.png");
    test::WriteBytes(dir / "back.png", {});  // stands for a picture: it is never read
    // With error codes these calls report failure without throwing, so a file system that lacks
    // hard or symbolic links only drops the matching case below.
    std::error_code hardError, linkError;
    std::filesystem::create_hard_link(sub / "x.qfl", dir / "hard.utx", hardError);
    std::filesystem::create_symlink(sub / "x.qfl", dir / "soft.utx", linkError);

    const std::string qfl = (sub / "x.qfl").string();
    const std::string pkg = (dir / "p.utx").string();
    struct Case {
        std::vector<std::string> args;
        std::filesystem::path input;  // named by the message
    };
    std::vector<Case> cases = {
        {{"build", qfl, "-o", qfl}, sub / "x.qfl"},
        {{"build", qfl, "-o", (sub / "." / "x.qfl").string()}, sub / "x.qfl"},
        {{"build", qfl, "-o", (dir / "sub" / ".." / "sub" / "x.qfl").string()}, sub / "x.qfl"},
        {{"preview", "--list", qfl, "--slot", "1", "--text", "A", "--out", qfl}, sub / "x.qfl"},
        {{"preview", "--package", pkg, "--font", "Small", "--text", "A", "--out", pkg}, dir / "p.utx"},
        {{"preview", "--package", pkg, "--font", "Small", "--text", "A", "--background", (dir / "back.png").string(),
          "--out", (dir / "back.png").string()},
         dir / "back.png"},
        {{"render", "--list", (sub / "glyphs.txt").string(), "--slot", "1", "--out", sub.string()}, sub / "glyphs.txt"},
        {{"render", "--list", qfl, "--slot", "1", "--out", qfl}, sub / "x.qfl"},
        {{"inspect", (sub / "Small.Texture0.png").string(), "--extract", sub.string()}, sub / "Small.Texture0.png"},
    };
    // A hard link is a second name for the same file with nothing in its path to show it, so
    // comparing paths, even resolved ones, would miss this case. The message must still name the
    // input as it was given.
    if (!hardError)
        cases.push_back({{"build", qfl, "-o", (dir / "hard.utx").string()}, sub / "x.qfl"});
    if (!linkError)
        cases.push_back({{"build", qfl, "-o", (dir / "soft.utx").string()}, sub / "x.qfl"});
    // Taken after the lists, package, copy and links are all in place, so any later difference in
    // names or bytes comes from the refused commands.
    const auto filesBefore = TempDir::Names(dir.path());
    const auto subBefore = TempDir::Names(sub);
    const auto listBefore = test::ReadBytes(sub / "x.qfl");
    const auto pkgBefore = test::ReadBytes(dir / "p.utx");
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(test::LineCount(r.err), 1) << r.err;
        // The piece begins with the quote that closes the output's name, so how the output is
        // spelled is left open while the input's name must match exactly.
        EXPECT_NE(r.err.find("\": it is the same file as the input \"" + DisplayPath(c.input) + "\"; nothing was written"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(test::ReadBytes(sub / "x.qfl"), listBefore);
    EXPECT_EQ(test::ReadBytes(sub / "glyphs.txt"), std::vector<std::uint8_t>(t.Data(), t.Data() + SlotTable::kBlockSize));
    EXPECT_EQ(test::ReadBytes(sub / "Small.Texture0.png"), pkgBefore);
    EXPECT_EQ(test::ReadBytes(dir / "p.utx"), pkgBefore);
    EXPECT_TRUE(test::ReadBytes(dir / "back.png").empty());
    EXPECT_EQ(TempDir::Names(dir.path()), filesBefore);
    EXPECT_EQ(TempDir::Names(sub), subBefore);
}

// A small package and the offsets where its sections begin and end.
struct Sample {
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> boundaries;
};

// Builds a one-slot package through the program itself, then reads it back to learn where its
// tables and bodies lie.
Sample SmallPackage(const TempDir& dir)
{
    SlotTable t;
    t.Slot(1) = GoodSlot("Small");
    t.Slot(1).SetPageWidth(32);
    t.Slot(1).SetPageHeight(32);
    // These are EXPECT checks because gtest's ASSERT macros return without a value, which a
    // function that returns a Sample cannot do.
    EXPECT_TRUE(SaveFontList(dir / "small.utfl", t).ok);
    EXPECT_EQ(RunCli({"build", (dir / "small.utfl").string(), "-o", (dir / "small.utx").string()}).exitCode, 0);
    Sample s{test::ReadBytes(dir / "small.utx"), {}};
    const PackageReadResult read = ReadPackage(s.bytes);
    EXPECT_TRUE(read.Ok());
    // The last of these fixed positions is 64 + 205 + 50 = 319. Every boundary must stay below the
    // file's size, since a cut at the full size would leave the package whole, with no fault to
    // find.
    s.boundaries = {0, 4, 36, 64, static_cast<std::size_t>(64 + 205 + 5 * 10)};
    for (const auto& e : read.package.exports) {
        // Both ends of each body are kept. Where one body ends as the next begins, the position
        // appears twice, which only repeats a cut.
        s.boundaries.push_back(static_cast<std::size_t>(e.serialOffset));
        s.boundaries.push_back(static_cast<std::size_t>(e.serialOffset + e.serialSize));
    }
    s.boundaries.push_back(static_cast<std::size_t>(read.package.header.importOffset));
    s.boundaries.push_back(static_cast<std::size_t>(read.package.header.exportOffset));
    // The shortest possible cut: only the last byte is lost.
    s.boundaries.push_back(s.bytes.size() - 1);
    return s;
}

TEST(BadInput, BrokenPackagesAreFaultsWithAnOffset)
{
    TempDir dir;
    const Sample sample = SmallPackage(dir);
    const std::string path = (dir / "broken.utx").string();

    for (std::size_t cut : sample.boundaries) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        // Keeps the bytes before the cut, so a cut at 0 leaves an empty file, which must also be
        // answered with an offset.
        test::WriteBytes(path, std::vector<std::uint8_t>(sample.bytes.begin(), sample.bytes.begin() + cut));
        const CliResult r = RunCli({"inspect", path});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(test::LineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("offset"), std::string::npos) << r.err;
    }

    // Offsets that point outside the file: the header's table offsets and a body's offset.
    const std::size_t exportTable = [&] {
        // The export table's position depends on the package's contents, so it is read from the
        // intact bytes.
        const auto read = ReadPackage(sample.bytes);
        return static_cast<std::size_t>(read.package.header.exportOffset);
    }();
    struct Patch { const char* name; std::size_t at; std::uint8_t value; };
    // The header's offsets are 32-bit and little-endian, so 19, 27 and 35 are the highest bytes of
    // the fields at 16, 24 and 32. Setting one to 0x7F gives at least 2,130,706,432, still
    // positive as a signed number but far beyond the end of the file.
    const Patch patches[] = {
        {"name table offset", 19, 0x7F},
        {"export table offset", 27, 0x7F},
        {"import table offset", 35, 0x7F},
        {"first export's serial offset", exportTable + 13, 0x7F},  // the palette entry's offset byte
    };
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.name);
        // Each patch starts from a fresh copy, so only one offset is wrong at a time.
        std::vector<std::uint8_t> b = sample.bytes;
        b[p.at] = p.value;
        test::WriteBytes(path, b);
        const CliResult r = RunCli({"inspect", path});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(test::LineCount(r.err), 1) << r.err;
    }
}

TEST(BadInput, PathsThatAreMissingOrFoldersAreFailures)
{
    TempDir dir;
    // A readable list with no slot filled, so that the builds given it have to fail on their
    // output path.
    test::WriteBytes(dir / "list.utfl", ListBytes(SlotTable{}));
    const std::string list = (dir / "list.utfl").string();
    struct Case { std::vector<std::string> args; const char* errHas; };
    // The expected pieces are the system's own error texts, apart from the one for a package in a
    // missing folder. Set can start a new list where none exists, so its case needs the folder
    // itself to be missing.
    const Case cases[] = {
        {{"list", (dir / "missing.utfl").string()}, "No such file or directory"},
        {{"build", (dir / "missing.utfl").string(), "-o", (dir / "p.utx").string()}, "No such file or directory"},
        {{"inspect", (dir / "missing.utx").string()}, "No such file or directory"},
        {{"list", dir.path().string()}, "Is a directory"},
        {{"build", dir.path().string(), "-o", (dir / "p.utx").string()}, "Is a directory"},
        {{"inspect", dir.path().string()}, "Is a directory"},
        {{"build", list, "-o", dir.path().string()}, "Is a directory"},
        {{"build", list, "-o", (dir / "nowhere" / "p.utx").string()},
         "Cannot create file \""},
        {{"set", (dir / "nowhere" / "l.utfl").string(), "1", "--name", "X"}, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_EQ(test::LineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
    }
}

// Both files are first saved without a limit, so the limited runs have something to lose: each
// would replace an existing file.
TEST(BadInput, AFullDiskLosesNoFileAndSaysSo)
{
    TempDir dir;
    SlotTable t;
    t.Slot(1) = GoodSlot("Big");
    // Pages of 256 x 256 take 65,536 bytes each, and four of them make 262,144, which puts the
    // package far above the limit used below.
    t.Slot(1).SetPageWidth(256);
    t.Slot(1).SetPageHeight(256);
    const std::string list = (dir / "l.utfl").string();
    const std::string pkg = (dir / "p.utx").string();
    ASSERT_TRUE(SaveFontList(list, t).ok);
    ASSERT_EQ(RunCli({"build", list, "-o", pkg}).exitCode, 0);
    const auto packageBefore = test::ReadBytes(pkg);
    const auto listBefore = test::ReadBytes(list);

    // Checked only after the unlimited saves, so those are still tested on a system where the rest
    // is skipped.
    if (!test::CanLimitFileSize())
        GTEST_SKIP() << "this system cannot hold a program to a file size";
    // The package is over 260 kB and the list 9400 bytes: a limit of 9000 bytes fails both saves.
    const CliResult build = RunCli({"build", list, "-o", pkg}, 9000);
    EXPECT_EQ(build.exitCode, 1);
    EXPECT_EQ(build.err, "quillstone-cli: Stream write error\n");
    const CliResult set = RunCli({"set", list, "1", "--name", "Other"}, 9000);
    EXPECT_EQ(set.exitCode, 1);
    EXPECT_EQ(set.err, "quillstone-cli: Stream write error\n");

    // A file overwritten in place could hold at most 9000 bytes by now, so equal bytes show that
    // the old file stays until its replacement is complete.
    EXPECT_EQ(test::ReadBytes(pkg), packageBefore);
    EXPECT_EQ(test::ReadBytes(list), listBefore);
    EXPECT_EQ(dir.Files().size(), 2u) << "no temporary file is left";
}

}  // namespace
}  // namespace qs
