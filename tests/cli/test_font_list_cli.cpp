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

    // Good values that the list's format cannot hold: one failure each, exit 1 as for every such
    // refusal (a value no list takes, such as --line 2049, is a usage error: exit 2).
    const std::vector<std::string> refused[] = {
        {"--per-page", "16"}, {"--edges", "smooth"}, {"--overhangs", "kept"},
        {"--outline", "1"},   {"--shadow", "0"},     {"--line", "129"},
        {"--width", "512"},   {"--height", "2048"},
    };
    for (const auto& flag : refused) {
        for (const std::string& target : {list, (dir / "new.utfl").string()}) {
            std::vector<std::string> args = {"set", target, "1", "--size", "30"};
            args.insert(args.end(), flag.begin(), flag.end());
            const CliResult r = RunCli(args);
            SCOPED_TRACE(flag[0] + " on " + target);
            EXPECT_EQ(r.exitCode, 1);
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
    WriteText(dir / "twice.qfl", "{\"format\": \"quillstone-font-list\", \"version\": 1, \"slots\": [\n"
                                 "  {\"slot\": 1, \"name\": \"A\", \"size\": 20, \"size\": 30}]}");
    std::vector<std::uint8_t> cut = test::ReadBytes(dir / "good.utfl");
    cut.pop_back();
    test::WriteBytes(dir / "short.utfl", cut);

    const struct {
        const char* file;
        const char* says;
    } lists[] = {
        {"json.utfl", "holds a Quillstone font list (JSON), not a .utfl list; name it .qfl"},
        {"records.qfl", "holds 9400 bytes of slot records"},
        {"syntax.qfl", "syntax.qfl:3:11: syntax error"},
        {"range.qfl", "range.qfl: slot 1: outline: 9 is outside 0..4"},
        {"twice.qfl", "twice.qfl:2:40: slot 1: size: given twice (first at line 2, column 28)"},
        {"short.utfl", "short.utfl: is 9399 bytes; a .utfl font list is 9400 bytes"},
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
                                                     "short.utfl", "syntax.qfl", "twice.qfl"}));
}

TEST(FontListCli, SetTakesTheNamesAPackageHoldsAndInAQflAFaceOfAnyText)
{
    TempDir dir;
    const std::string cyrillic = "\xD0\xA8\xD1\x80\xD0\xB8\xD1\x84\xD1\x82";  // Шрифт
    const std::string face = cyrillic + " Sans";
    const std::string qfl = (dir / "n.qfl").string();
    const std::string utfl = (dir / "n.utfl").string();
    ASSERT_EQ(RunCli({"set", qfl, "1", "--name", "Old"}).exitCode, 0);
    ASSERT_EQ(RunCli({"set", utfl, "1", "--name", "Old"}).exitCode, 0);
    const auto qflBefore = test::ReadBytes(qfl);
    const auto utflBefore = test::ReadBytes(utfl);

    // Refused in both formats, before anything is written: text no list takes with exit 2, a name
    // a list holds but a package does not with exit 1.
    const struct {
        std::vector<std::string> flags;
        std::string says;
        int exitCode;
    } refused[] = {
        {{"--name", cyrillic, "--face", face}, "slot 1: --name: \"" + cyrillic + "\" holds U+0428, which Windows-1252 "
                                               "cannot hold; a font name in a package is Windows-1252 text of at most 63 "
                                               "characters", 2},
        {{"--name", std::string(64, 'n')}, "\" is 64 characters long; a font name in a package is", 1},
        {{"--name", "Caf\xE9"}, "quillstone-cli: --name: is not UTF-8 text", 2},
        {{"--face", "Caf\xE9"}, "quillstone-cli: --face: is not UTF-8 text", 2},
    };
    for (const auto& c : refused) {
#ifdef _WIN32
        // Windows hands a program its arguments as UTF-16: bytes that are not UTF-8 cannot be given.
        if (c.says.find("is not UTF-8") != std::string::npos)
            continue;
#endif
        for (const std::string& list : {qfl, utfl}) {
            std::vector<std::string> args = {"set", list, "1"};
            args.insert(args.end(), c.flags.begin(), c.flags.end());
            SCOPED_TRACE(c.flags[0] + " " + c.flags[1] + " on " + list);
            const CliResult r = RunCli(args);
            EXPECT_EQ(r.exitCode, c.exitCode);
            EXPECT_EQ(test::LineCount(r.err), 1) << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        }
    }
    // A .utfl record holds neither a face Windows-1252 lacks nor one of more than 80 characters.
    for (const std::string& tooMuch : {face, std::string(81, 'f')}) {
        const CliResult r = RunCli({"set", utfl, "1", "--face", tooMuch});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("slot 1: --face: \"" + tooMuch + "\": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("a .utfl list holds face names of at most 80 Windows-1252 characters"), std::string::npos);
    }
    EXPECT_EQ(test::ReadBytes(qfl), qflBefore);
    EXPECT_EQ(test::ReadBytes(utfl), utflBefore);
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"n.qfl", "n.utfl"}));

    // A .qfl keeps the face as given, and the face is looked for by that name.
    const CliResult set = RunCli({"set", qfl, "1", "--name", std::string(63, 'n'), "--face", face});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_NE(test::ReadText(qfl).find("\"face\": \"" + face + "\""), std::string::npos);
    EXPECT_EQ(Lines(RunCli({"list", qfl}).out)[0].rfind("1\t" + std::string(63, 'n') + "\t" + face + "\t", 0), 0u);
    const CliResult rendered = RunCli({"render", "--list", qfl, "--slot", "1", "--out", (dir / "pages").string()});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    EXPECT_NE(rendered.err.find("slot 1: face \"" + face + "\" is not installed"), std::string::npos) << rendered.err;
}

TEST(FontListCli, EveryHelpThatTakesAListNamesBothFormats)
{
    for (const char* command : {"set", "list", "build", "check", "fit", "render", "preview"}) {
        SCOPED_TRACE(command);
        const CliResult r = RunCli({command, "--help"});
        EXPECT_EQ(r.exitCode, 0);
        int lists = 0;
        for (const std::string& line : Lines(r.out)) {
            if (line.find("Font list file") == std::string::npos)
                continue;
            ++lists;
            EXPECT_NE(line.find(".utfl"), std::string::npos) << line;
            EXPECT_NE(line.find(".qfl"), std::string::npos) << line;
        }
        EXPECT_EQ(lists, 1) << r.out;
    }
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
