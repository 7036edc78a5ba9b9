// Refusals at the door: one exit code for each kind of refusal in every command (2: usage and values
// no list takes; 1: a file refused or an operation that failed), each a sentence that names the
// argument, the file and line, or the path and the reason; and a .utfl list whose untouched slot
// holds a value no control gives still takes an edit of another slot, its bytes unchanged.

#include "io/Utf8Path.h"
#include "slots/FontListFile.h"
#include "support/RunCli.h"
#include "support/SlotFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qs {
namespace {

using test::CliResult;
using test::RunCli;
using test::TempDir;

TEST(Refusals, EachKindOfRefusalHasOneExitCodeAndSaysWhatAndWhere)
{
    TempDir dir;
    const std::string list = Utf8OfPath(dir / "l.qfl");
    ASSERT_EQ(RunCli({"set", list, "1", "--name", "Body", "--face", "DejaVu Sans"}).exitCode, 0);
    std::ofstream(dir / "overflow.qfl") << "{\"format\": \"quillstone-font-list\", \"version\": 1,\n"
                                           "  \"slots\": [{\"slot\": 1, \"name\": \"A\", \"size\": 1e400}]}\n";
    const std::string bad = "\xED\xA0\x80";  // a surrogate written as UTF-8 would write it: not UTF-8
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        std::string says;  // the start of stderr after "quillstone-cli: "
    };
    const std::vector<Case> cases = {
        {"text that is not UTF-8", {"preview", "--list", list, "--slot", "1", "--text", bad, "--out", Utf8OfPath(dir / "p.png")},
         2, "--text: is not UTF-8 text"},
        {"a name that is not UTF-8", {"set", list, "1", "--name", "\xFF\xFE"}, 2, "--name: is not UTF-8 text"},
        {"a size no list takes", {"set", list, "1", "--size", "9"}, 2, "--size: Value 9 not in range"},
        {"a size no list takes, for a family", {"family", list, "5", "--face", "DejaVu Sans", "--name", "F{size}", "--sizes", "9"},
         2, "slot 5: --sizes: 9 is outside 10..200, the sizes any list holds"},
        {"characters no list holds", {"set", list, "1", "--characters", "D800"}, 2,
         "slot 1: --characters: range \"D800\" holds surrogates"},
        {"a size only a .qfl list holds, on a .utfl", {"set", Utf8OfPath(dir / "l.utfl"), "1", "--name", "A", "--size", "150"},
         1, "--size: 150 is above 100, the most a .utfl list holds"},
        {"a number beyond what a .qfl list reads", {"list", Utf8OfPath(dir / "overflow.qfl")}, 1,
         Utf8OfPath(dir / "overflow.qfl") + ":2:46: number overflow parsing '1e400'"},
        {"a missing list", {"list", Utf8OfPath(dir / "none.qfl")}, 1,
         "Cannot open file \"" + Utf8OfPath(dir / "none.qfl") + "\". No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
#ifdef _WIN32
        // Windows hands a program its arguments as UTF-16: bytes that are not UTF-8 never reach it.
        if (c.says.find("is not UTF-8") != std::string::npos)
            continue;
#endif
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(r.err.rfind("quillstone-cli: " + c.says, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(Refusals, ACommandThatCannotWriteSaysSoBeforeWhatItWouldHaveDone)
{
    TempDir dir;
    const std::string list = Utf8OfPath(dir / "l.qfl");
    ASSERT_EQ(RunCli({"set", list, "1", "--name", "Body", "--face", "DejaVu Sans", "--line", "16"}).exitCode, 0);
    ASSERT_EQ(RunCli({"build", list, "-o", Utf8OfPath(dir / "p.utx")}).exitCode, 0);

    // fit on a disk that takes no more: the change is not printed when the list cannot take it.
    if (test::CanLimitFileSize()) {
        const auto before = test::ReadBytes(dir / "l.qfl");
        const CliResult r = RunCli({"fit", list, "1"}, 16);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(test::LineCount(r.err), 1) << r.err;
        EXPECT_TRUE(test::ReadBytes(dir / "l.qfl") == before);
    }

    // inspect --extract and export into a folder that cannot be made (a file stands in its way): a
    // sentence with its path and the reason, and nothing of the report is printed.
    std::ofstream(dir / "file") << "in the way";
    const std::string folder = Utf8OfPath(dir / "file" / "x");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"inspect", Utf8OfPath(dir / "p.utx"), "--extract", folder},
          std::vector<std::string>{"export", Utf8OfPath(dir / "p.utx"), "--format", "text", "-o", folder}}) {
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.exitCode, 1) << args[0];
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_EQ(r.err, "quillstone-cli: Cannot create folder \"" + folder + "\". Not a directory\n");
    }
}

TEST(Refusals, AnUntouchedUtflSlotIsWrittenBackAsItWasRead)
{
    TempDir dir;
    SlotTable table;
    table.Slot(2) = test::MakeSlot("Huge", "DejaVu Sans", 150, 0, 3, 1024, 256, 200);
    table.Slot(3) = test::MakeSlot("Wide", "DejaVu Sans", 5000, 0, 3, 300, 64, 16);
    table.Slot(7) = test::MakeSlot("Body", "DejaVu Sans", 12, 0, 1, 256, 256, 16);
    ASSERT_TRUE(SaveFontList(dir / "g.utfl", table));
    std::vector<std::uint8_t> before = test::ReadBytes(dir / "g.utfl");

    const CliResult r = RunCli({"set", Utf8OfPath(dir / "g.utfl"), "7", "--space", "4"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::uint8_t> after = test::ReadBytes(dir / "g.utfl");
    table.Slot(7).SetSpacing(4);
    SaveFontList(dir / "expected.utfl", table);
    EXPECT_TRUE(after == test::ReadBytes(dir / "expected.utfl"));
    // Slot 2 and 3 are the bytes they were.
    EXPECT_TRUE(std::equal(before.begin() + 188, before.begin() + 3 * 188, after.begin() + 188));
}

}  // namespace
}  // namespace qs
