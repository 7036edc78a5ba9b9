// Both font list formats on the command line: `set` keeps the slot options in a .qfl list and
// refuses them on a .utfl one, `list` shows them, every command refuses a bad or mistaken list with
// one line and exit 1 and writes nothing, and a .qfl of default options builds what its .utfl does.

#include "slots/FontListFile.h"
#include "support/RunCli.h"
#include "support/SlotFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qs {
namespace {

using test::CliResult;
using test::Lines;
using test::RunCli;
using test::TempDir;

void WriteText(const std::filesystem::path& p, const std::string& text)
{
    std::ofstream(p, std::ios::binary) << text;
}

TEST(FontListCli, SetKeepsEveryOptionInAQflAndListShowsThem)
{
    TempDir dir;
    const std::string list = (dir / "big.qfl").string();
    const std::vector<std::vector<std::string>> sets = {
        {"set", list, "1", "--name", "Plain"},
        {"set", list, "2", "--name", "HudBig", "--face", "Liberation Serif", "--size", "48", "--line", "256",
         "--per-page", "16", "--edges", "crisp", "--overhangs", "kept", "--outline", "1", "--shadow", "4"},
        {"set", list, "2", "--size", "40"},  // the options stay as they were
        {"set", list, "3", "--name", "HudRu", "--characters", "0400-04FF,0000-00FF"},
    };
    for (const auto& args : sets) {
        const CliResult r = RunCli(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
    const auto rows = Lines(RunCli({"list", list}).out);
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows[0], "1\tPlain\tArial\t24\t0\t3\t256\t256\t32\t64\tsmooth\tcut\t0\t0\tcp1252");
    EXPECT_EQ(rows[1], "2\tHudBig\tLiberation Serif\t40\t0\t3\t256\t256\t256\t16\tcrisp\tkept\t1\t4\tcp1252");
    EXPECT_EQ(rows[2], "3\tHudRu\tArial\t24\t0\t3\t256\t256\t32\t64\tsmooth\tcut\t0\t0\t0000-00FF,0400-04FF");
    EXPECT_EQ(rows[3], "4\t\t\t0\t0\t0\t0\t0\t0\t64\tsmooth\tcut\t0\t0\tcp1252");

    SlotTable table;
    ASSERT_TRUE(LoadAnyFontList(list, table).ok);
    EXPECT_EQ(table.Options(2), (SlotOptions{16, GlyphEdges::Crisp, Overhangs::Kept, 1, 4, {}}));
}

TEST(FontListCli, SetRefusesWhatAUtflCannotHoldAndWritesNothing)
{
    TempDir dir;
    const std::string list = (dir / "old.utfl").string();
    ASSERT_EQ(RunCli({"set", list, "1", "--name", "Old"}).exitCode, 0);
    const auto before = test::ReadBytes(list);

    // The options are refused as failures; a line step above 128 stays a value out of range.
    const struct {
        std::vector<std::string> flag;
        int exitCode;
    } refused[] = {
        {{"--per-page", "16"}, 1}, {{"--edges", "smooth"}, 1}, {{"--overhangs", "kept"}, 1},
        {{"--outline", "1"}, 1},   {{"--shadow", "0"}, 1},     {{"--line", "129"}, 2},
    };
    for (const auto& [flag, exitCode] : refused) {
        for (const std::string& target : {list, (dir / "new.utfl").string()}) {
            std::vector<std::string> args = {"set", target, "1", "--size", "30"};
            args.insert(args.end(), flag.begin(), flag.end());
            const CliResult r = RunCli(args);
            SCOPED_TRACE(flag[0] + " on " + target);
            EXPECT_EQ(r.exitCode, exitCode);
            EXPECT_EQ(test::LineCount(r.err), 1) << r.err;
            EXPECT_NE(r.err.find(flag[0] + ":"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(".qfl"), std::string::npos) << r.err;
        }
    }
    EXPECT_EQ(test::ReadBytes(list), before);
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"old.utfl"});
    // 128 is still a .utfl line step.
    EXPECT_EQ(RunCli({"set", list, "1", "--line", "128"}).exitCode, 0);
}

TEST(FontListCli, SetRefusesASlotWithoutANameInAQfl)
{
    TempDir dir;
    const std::string list = (dir / "l.qfl").string();
    const CliResult r = RunCli({"set", list, "7", "--size", "30"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "quillstone-cli: Slot 7 has no name, and a .qfl list keeps only named slots: give it one with "
                     "--name\n");
    EXPECT_TRUE(dir.Files().empty());
}

TEST(FontListCli, EveryCommandRefusesABadOrMistakenListWithOneLineAndWritesNothing)
{
    TempDir dir;
    SlotTable records;
    records.Slot(1) = test::MakeSlot("Good", "Liberation Sans", 12, 0, 1, 64, 64, 16);
    ASSERT_TRUE(SaveAnyFontList(dir / "good.qfl", records).ok);
    ASSERT_TRUE(SaveAnyFontList(dir / "good.utfl", records).ok);
    std::filesystem::copy_file(dir / "good.qfl", dir / "json.utfl");
    std::filesystem::copy_file(dir / "good.utfl", dir / "records.qfl");
    WriteText(dir / "syntax.qfl", "{\"format\": \"quillstone-font-list\",\n\"version\": 1,\n\"slots\": [}\n");
    WriteText(dir / "range.qfl", R"({"format": "quillstone-font-list", "version": 1, "slots": [{"slot": 1, "name": "A", "outline": 9}]})");

    const struct {
        const char* file;
        const char* says;
    } lists[] = {
        {"json.utfl", "holds a Quillstone font list (JSON), not a .utfl list; name it .qfl"},
        {"records.qfl", "holds 9400 bytes of slot records"},
        {"syntax.qfl", "syntax.qfl:3:11: syntax error"},
        {"range.qfl", "range.qfl: slot 1: outline: 9 is outside 0..4"},
    };
    const std::string out = (dir / "out").string();
    for (const auto& l : lists) {
        const std::string list = (dir / l.file).string();
        const auto before = test::ReadBytes(list);
        const std::vector<std::vector<std::string>> commands = {
            {"list", list},
            {"set", list, "1", "--size", "20"},
            {"check", list},
            {"fit", list, "1"},
            {"build", list, "-o", out + ".utx"},
            {"render", "--list", list, "--slot", "1", "--out", out},
            {"preview", "--list", list, "--slot", "1", "--text", "A", "--out", out + ".png"},
        };
        for (const auto& args : commands) {
            SCOPED_TRACE(args[0] + " " + l.file);
            const CliResult r = RunCli(args);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(test::LineCount(r.err), 1) << r.err;
            EXPECT_NE(r.err.find(l.says), std::string::npos) << r.err;
            EXPECT_EQ(test::ReadBytes(list), before);
        }
    }
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"good.qfl", "good.utfl", "json.utfl", "range.qfl", "records.qfl",
                                                     "syntax.qfl"}));
}

TEST(FontListCli, UnknownKeysAreWarnedAboutAndTheListIsUsed)
{
    TempDir dir;
    const std::string list = (dir / "w.qfl").string();
    WriteText(list, R"({"format": "quillstone-font-list", "version": 1, "slots": [{"slot": 2, "name": "A", "hue": 3}]})");
    const CliResult r = RunCli({"list", list});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "quillstone-cli: warning: " + DisplayPath(list) + ": slot 2: hue: unknown key, ignored\n");
    EXPECT_EQ(Lines(r.out)[1], "2\tA\tArial\t24\t0\t3\t256\t256\t32\t64\tsmooth\tcut\t0\t0\tcp1252");
}

TEST(FontListCli, AQflOfDefaultOptionsBuildsThePackageItsUtflBuilds)
{
    TempDir dir;
    SlotTable table;
    table.Slot(1) = test::MakeSlot("Small", "Liberation Sans", 12, 0, 1, 64, 64, 16);
    table.Slot(3) = test::MakeSlot("Serif", "Liberation Serif", 14, 1, 0, 128, 64, 20);
    ASSERT_TRUE(SaveAnyFontList(dir / "l.utfl", table).ok);
    ASSERT_TRUE(SaveAnyFontList(dir / "l.qfl", table).ok);
    for (const char* list : {"l.utfl", "l.qfl"}) {
        const CliResult r = RunCli({"build", (dir / list).string(), "-o", (dir / (std::string(list) + ".utx")).string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    auto utfl = test::ReadBytes(dir / "l.utfl.utx");
    auto qfl = test::ReadBytes(dir / "l.qfl.utx");
    ASSERT_EQ(utfl.size(), qfl.size());
    ASSERT_GT(utfl.size(), 52u);
    // The header's GUID (bytes 36..51) is new for every build.
    std::fill(utfl.begin() + 36, utfl.begin() + 52, 0);
    std::fill(qfl.begin() + 36, qfl.begin() + 52, 0);
    EXPECT_TRUE(utfl == qfl);
}

}  // namespace
}  // namespace qs
