// quillstone-cli family, run as a user runs it: the slots it fills are what set and fit make of each
// size, they check clean, and every refusal is one line, exit 1, with nothing written.

#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qs {
namespace {

using test::CliResult;
using test::Lines;
using test::JoinedArgs;
using test::RunCli;
using test::TempDir;

void Succeeds(const std::vector<std::string>& args)
{
    const CliResult r = RunCli(args);
    ASSERT_EQ(r.exitCode, 0) << JoinedArgs(args) << r.err;
}

// Row `k` of `list list`.
std::string Row(const std::string& list, int k)
{
    const auto rows = Lines(RunCli({"list", list}).out);
    return rows.size() == 50 ? rows[static_cast<std::size_t>(k - 1)] : "no list";
}

TEST(FamilyCli, FillsSlotsNamedFromThePatternEachAsSetAndFitMakeItAndCheckingClean)
{
    TempDir dir;
    const std::string list = (dir / "h.qfl").string();
    Succeeds({"set", list, "1", "--name", "Title", "--face", "Liberation Serif", "--size", "30"});
    const CliResult r = RunCli({"family", list, "2", "--face", "DejaVu Sans", "--name", "Hud{size}", "--sizes", "12,24,48"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Wrote slots 2..4 to"), std::string::npos) << r.out;

    // The same slots made one by one: a new slot, then fit.
    const std::string single = (dir / "single.qfl").string();
    const int sizes[] = {12, 24, 48};
    for (int i = 0; i < 3; ++i) {
        const std::string k = std::to_string(2 + i), name = "Hud" + std::to_string(sizes[i]);
        Succeeds({"set", single, k, "--name", name, "--face", "DejaVu Sans", "--size", std::to_string(sizes[i])});
        Succeeds({"fit", single, k});
        EXPECT_EQ(Row(list, 2 + i), Row(single, 2 + i)) << name;
        EXPECT_EQ(Row(list, 2 + i).rfind(k + "\t" + name + "\tDejaVu Sans\t" + std::to_string(sizes[i]) + "\t", 0), 0u)
            << Row(list, 2 + i);
    }
    EXPECT_EQ(Row(list, 1).rfind("1\tTitle\tLiberation Serif\t30\t", 0), 0u);
    EXPECT_EQ(Row(list, 5), "5\t\t\t0\t0\t0\t0\t0\t0\t64\tsmooth\tcut\t0\t0\tcp1252");
    for (int k = 2; k <= 4; ++k) {
        const CliResult one = RunCli({"check", list, "--slot", std::to_string(k)});
        EXPECT_EQ(one.exitCode, 0) << one.out;
        EXPECT_NE(one.out.find("Checked 1 slot: 0 errors"), std::string::npos) << one.out;
    }
}

TEST(FamilyCli, BigSizesInAQflListTakeThePagesFitTakesForThemThere)
{
    // 96 points fits no 256-pixel page; in a .qfl list Fit raises the pages, for family as for fit.
    TempDir dir;
    const std::string list = (dir / "h.qfl").string(), single = (dir / "single.qfl").string();
    Succeeds({"family", list, "1", "--face", "DejaVu Sans", "--name", "Hud{size}", "--sizes", "24,96"});
    Succeeds({"set", single, "2", "--name", "Hud96", "--face", "DejaVu Sans", "--size", "96"});
    Succeeds({"fit", single, "2"});
    EXPECT_EQ(Row(list, 2), Row(single, 2));
    EXPECT_NE(Row(list, 2).find("\t2048\t"), std::string::npos) << Row(list, 2);
    // With --max-page 256, family keeps to pages the original release draws, as fit does.
    const std::string small = (dir / "small.qfl").string();
    Succeeds({"family", small, "1", "--face", "DejaVu Sans", "--name", "Hud{size}", "--sizes", "24,96", "--max-page",
              "256"});
    Succeeds({"fit", single, "2", "--max-page", "256"});
    EXPECT_EQ(Row(small, 2), Row(single, 2));
    EXPECT_NE(Row(small, 2).find("\t256\t256\t"), std::string::npos) << Row(small, 2);
    const CliResult check = RunCli({"check", list});
    EXPECT_EQ(check.exitCode, 0) << check.out;
}

TEST(FamilyCli, ReplaceOverwritesTheFilledSlotsOfTheFamilyOnly)
{
    TempDir dir;
    const std::string list = (dir / "h.qfl").string();
    Succeeds({"set", list, "3", "--name", "Old", "--face", "Liberation Serif", "--size", "30", "--per-page", "16"});
    Succeeds({"set", list, "5", "--name", "Kept", "--face", "Liberation Serif"});
    const std::string kept = Row(list, 5);
    Succeeds({"family", list, "3", "--face", "DejaVu Sans", "--name", "Small{size}", "--sizes", "10,11", "--replace"});
    EXPECT_EQ(Row(list, 3).rfind("3\tSmall10\tDejaVu Sans\t10\t", 0), 0u) << Row(list, 3);
    EXPECT_EQ(Row(list, 4).rfind("4\tSmall11\tDejaVu Sans\t11\t", 0), 0u) << Row(list, 4);
    // A replaced slot starts afresh: as the family makes it in a new list.
    const std::string fresh = (dir / "fresh.qfl").string();
    Succeeds({"family", fresh, "3", "--face", "DejaVu Sans", "--name", "Small{size}", "--sizes", "10,11"});
    EXPECT_EQ(Row(list, 3), Row(fresh, 3));
    EXPECT_EQ(Row(list, 4), Row(fresh, 4));
    EXPECT_EQ(Row(list, 5), kept);
}

TEST(FamilyCli, AUtflListRefusesTheOptionsOnlyAQflKeepsAndFitsAtItsOwnCharactersPerPage)
{
    TempDir dir;
    const std::string list = (dir / "h.utfl").string();
    const CliResult refused =
        RunCli({"family", list, "1", "--face", "DejaVu Sans", "--name", "Hud{size}", "--sizes", "12", "--per-page", "16"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("--per-page: a .utfl list keeps no such settings"), std::string::npos) << refused.err;
    EXPECT_TRUE(dir.Files().empty());

    Succeeds({"family", list, "1", "--face", "DejaVu Sans", "--name", "Hud{size}", "--sizes", "12,24"});
    const std::string single = (dir / "single.utfl").string();
    Succeeds({"set", single, "2", "--name", "Hud24", "--face", "DejaVu Sans", "--size", "24"});
    Succeeds({"fit", single, "2"});
    EXPECT_EQ(Row(list, 2), Row(single, 2));
}

struct Refusal {
    const char* what;
    friend void PrintTo(const Refusal& c, std::ostream* os) { *os << c.what; }
    std::vector<std::string> args;  // after "family LIST"
    std::string says;               // a part of the one line on stderr
    int exitCode = 1;               // 2 for sizes no list takes, 1 for what this list refuses
};

class FamilyRefusals : public ::testing::TestWithParam<Refusal> {};

// A list with Title in slot 3 and Hud30 in slot 20.
TEST_P(FamilyRefusals, SayOneLineExitWithTheirCodeAndWriteNothing)
{
    const Refusal& c = GetParam();
    TempDir dir;
    const std::string list = (dir / "h.qfl").string();
    Succeeds({"set", list, "3", "--name", "Title", "--face", "DejaVu Sans"});
    Succeeds({"set", list, "20", "--name", "Hud30", "--face", "DejaVu Sans"});
    const auto before = test::ReadBytes(list);
    std::vector<std::string> args = {"family", list};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
    EXPECT_EQ(test::LineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadBytes(list), before);
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"h.qfl"});
}

const std::vector<std::string> kFace = {"--face", "DejaVu Sans"};

std::vector<std::string> Args(std::vector<std::string> args)
{
    args.insert(args.end(), kFace.begin(), kFace.end());
    return args;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FamilyRefusals,
    ::testing::Values(
        Refusal{"an occupied slot", Args({"2", "--name", "Hud{size}", "--sizes", "12,16,24"}),
                "Slot 3 Title is filled, in slots 2..4 that the family takes; replace it (--replace)"},
        Refusal{"a name too long", Args({"5", "--name", std::string(62, 'L') + "{size}", "--sizes", "12"}),
                "is 64 characters long"},
        Refusal{"a repeated name", Args({"5", "--name", "Hud{size}", "--sizes", "12,16,12"}),
                "slot 7: the name \"Hud12\" is also slot 5's"},
        Refusal{"another slot's name", Args({"5", "--name", "HUD{size}", "--sizes", "24,30"}),
                "slot 6: the name \"HUD30\" is already slot 20's"},
        Refusal{"past slot 50", Args({"49", "--name", "Hud{size}", "--sizes", "12,16,24"}), "past slot 50"},
        Refusal{"no {size} for two sizes", Args({"5", "--name", "Hud", "--sizes", "12,16"}), "has no {size}"},
        Refusal{"a size outside the range", Args({"5", "--name", "Hud{size}", "--sizes", "12,300"}),
                "slot 6: --sizes: 300 is outside 10..200, the sizes any list holds", 2},
        Refusal{"sizes that are none", Args({"5", "--name", "Hud{size}", "--sizes", "12;16"}), "is not a size", 2}));

}  // namespace
}  // namespace qs
