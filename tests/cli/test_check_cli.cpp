// quillstone-cli check and fit, run as a user runs them: the lines, the JSON and the exit codes.

#include "package/PackageReader.h"
#include "slots/CharacterSet.h"
#include "slots/FontListFile.h"
#include "support/JsonValue.h"
#include "support/RunCli.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace qs {
namespace {

using test::CliResult;
using test::JsonValue;
using test::JoinedArgs;
using test::RunCli;
using test::TempDir;
using Type = JsonValue::Type;

using test::Lines;

void Set(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"set"};
    all.insert(all.end(), args.begin(), args.end());
    const CliResult r = RunCli(all);
    ASSERT_EQ(r.exitCode, 0) << JoinedArgs(all) << r.err;
}

bool AllDigits(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One entry of a finding line's codes: "C" or a range "C..D"; false for anything else.
bool ReadCodeEntry(const std::string& entry, int& first, int& last)
{
    const auto dots = entry.find("..");
    const std::string a = entry.substr(0, dots), b = dots == std::string::npos ? a : entry.substr(dots + 2);
    if (!AllDigits(a) || !AllDigits(b))
        return false;
    first = std::stoi(a);
    last = std::stoi(b);
    return first <= last;
}

// The codes of a finding line, "(codes 40 41 44..46)" (ranges expanded), and whether it is well
// formed: entries, then perhaps "and M more ranges" (or "range").
bool ReadCodesOfLine(const std::string& line, std::set<int>& codes)
{
    const auto at = line.rfind(" (codes ");
    if (at == std::string::npos || line.back() != ')')
        return false;
    std::istringstream in(line.substr(at + 8, line.size() - at - 9));
    for (std::string entry; in >> entry;) {
        if (entry == "and") {
            std::string count, more, ranges, rest;
            in >> count >> more >> ranges;
            return AllDigits(count) && more == "more" && (ranges == "ranges" || ranges == "range") && !(in >> rest);
        }
        int first = 0, last = 0;
        if (!ReadCodeEntry(entry, first, last))
            return false;
        for (int c = first; c <= last; ++c)
            codes.insert(c);
    }
    return true;
}

// A finding line: "slot N NAME: severity: sentence (codes c ...)", the codes only when it has some.
bool IsFindingLine(const std::string& line)
{
    if (line.rfind("slot ", 0) != 0)
        return false;
    const auto number = line.find_first_of(" :", 5);
    if (number == std::string::npos || !AllDigits(line.substr(5, number - 5)))
        return false;
    const auto severity = std::min(line.find(": error: "), line.find(": warning: "));
    if (severity == std::string::npos || line.find(':', number) != severity)
        return false;
    if (line.rfind(" (codes ") == std::string::npos)
        return line.back() != ')';
    std::set<int> codes;
    return ReadCodesOfLine(line, codes);
}

std::set<int> CodesOfLine(const std::string& line)
{
    std::set<int> codes;
    ReadCodesOfLine(line, codes);
    return codes;
}

TEST(CheckCli, TheInitialValuesFailTheCheckAndFitMendsThem)
{
    TempDir dir;
    const std::string list = (dir / "fonts.utfl").string();
    Set({list, "1", "--name", "Title", "--face", "Liberation Sans", "--size", "24", "--offset", "0", "--space", "3",
         "--width", "256", "--height", "256", "--line", "32"});

    const CliResult before = RunCli({"check", list});
    EXPECT_EQ(before.exitCode, 1) << before.err;
    EXPECT_EQ(before.err, "");
    auto lines = Lines(before.out);
    ASSERT_GE(lines.size(), 2u) << before.out;
    EXPECT_TRUE(IsFindingLine(lines[0])) << lines[0];
    EXPECT_EQ(lines[0].rfind("slot 1 Title: error: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" characters lose pixels at the bottom: g j p q y \xE2\x80\xA6 \xE2\x80\x94 line step "),
              std::string::npos)
        << lines[0];
    for (int descender : {'g', 'j', 'p', 'q', 'y'})
        EXPECT_EQ(CodesOfLine(lines[0]).count(descender), 1u) << descender;
    EXPECT_EQ(lines.back().rfind("Checked 1 slot: 1 error, ", 0), 0u) << lines.back();

    // A dry run says what would change and writes nothing.
    const auto stored = test::ReadBytes(list);
    const CliResult dry = RunCli({"fit", list, "1", "--dry-run"});
    ASSERT_EQ(dry.exitCode, 0) << dry.err;
    const auto said = Lines(dry.out);
    ASSERT_GE(said.size(), 2u) << dry.out;
    EXPECT_EQ(said[0].rfind("line 32 \xE2\x86\x92 ", 0), 0u) << said[0];
    EXPECT_TRUE(AllDigits(said[0].substr(std::min(said[0].size(), std::size_t{12})))) << said[0];
    EXPECT_EQ(said.back(), "Dry run: nothing written");
    EXPECT_EQ(test::ReadBytes(list), stored);

    const CliResult fit = RunCli({"fit", list, "1", "--json"});
    ASSERT_EQ(fit.exitCode, 0) << fit.err;
    const JsonValue settings = test::ParseJson(fit.out);
    EXPECT_EQ(settings.Keys(), (std::vector<std::string>{"fits", "height", "line", "offset", "texture_bytes",
                                                         "texture_bytes_before", "width"}));
    // Four pages of 256 x 256 before; what Fit took after.
    EXPECT_EQ(settings["texture_bytes_before"].number, 4 * 256 * 256);
    EXPECT_EQ(settings["texture_bytes"].number, 4 * settings["width"].number * settings["height"].number);
    EXPECT_TRUE(settings["fits"].boolean);
    SlotTable table;
    ASSERT_TRUE(LoadFontList(list, table).ok);
    const FontSlot& slot = table.Slot(1);
    EXPECT_EQ(slot.LineStep(), settings["line"].number);
    EXPECT_EQ(slot.Offset(), settings["offset"].number);
    EXPECT_EQ(slot.PageWidth(), settings["width"].number);
    EXPECT_EQ(slot.PageHeight(), settings["height"].number);
    EXPECT_EQ(slot.PointSize(), 24);  // size, face, space and name stay
    EXPECT_EQ(slot.Spacing(), 3);
    EXPECT_EQ(slot.Name(), "Title");
    EXPECT_EQ(slot.FaceName(), "Liberation Sans");

    // Clean of errors now; the warnings that stay do not fail the check.
    const CliResult after = RunCli({"check", list, "--slot", "1"});
    EXPECT_EQ(after.exitCode, 0) << after.out;
    lines = Lines(after.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("Checked 1 slot: 0 errors, ", 0), 0u) << after.out;
    EXPECT_EQ(lines.back().find(", 0 warnings"), std::string::npos) << after.out;
    // Two warnings: the side overhangs, and the note on the characters the 469 release draws only
    // from Windows-1252 text files; then what the slot's pages cost.
    EXPECT_EQ(lines.size(), 4u) << after.out;
    for (std::size_t i = 0; i + 2 < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind("slot 1 Title: warning: ", 0), 0u) << lines[i];
    EXPECT_EQ(lines[2].rfind("slot 1 Title: " + std::to_string(static_cast<int>(settings["texture_bytes"].number) / 1000) +
                                 ",", 0),
              0u)
        << lines[2];
    EXPECT_NE(lines[2].find(" texture bytes, pages "), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find(" % filled"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[1].rfind("slot 1 Title: warning: In the 469 release the characters \xE2\x82\xAC ", 0), 0u)
        << lines[1];

    const auto fitted = test::ReadBytes(list);
    const CliResult again = RunCli({"fit", list, "1"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, "Slot 1 fits as it is: nothing to change\n");
    EXPECT_EQ(test::ReadBytes(list), fitted);
}

TEST(CheckCli, At48PointsOn256PagesCodesAreOffThePageAndFitNamesASizeThatFits)
{
    TempDir dir;
    const std::string list = (dir / "fonts.utfl").string();
    Set({list, "2", "--name", "Big", "--face", "DejaVu Sans", "--size", "48", "--width", "256", "--height", "256",
         "--line", "64"});
    const CliResult check = RunCli({"check", list});
    EXPECT_EQ(check.exitCode, 1);
    std::set<int> offPage;
    for (const std::string& line : Lines(check.out))
        if (line.find("slot 2 Big: error: ") == 0 && line.find("lie outside their page") != std::string::npos)
            offPage = CodesOfLine(line);
    EXPECT_GT(offPage.size(), 100u) << check.out;
    EXPECT_EQ(offPage.count(255), 1u);
    EXPECT_EQ(*offPage.begin(), 32);  // control codes off the page are only a warning

    const auto stored = test::ReadBytes(list);
    const CliResult said = RunCli({"fit", list, "2"});
    EXPECT_EQ(said.exitCode, 1);
    EXPECT_EQ(test::LineCount(said.err), 1) << said.err;
    EXPECT_EQ(said.err.rfind("quillstone-cli: slot 2: nothing fits at 48 points, not even 256 x 256 pages; ", 0), 0u)
        << said.err;
    EXPECT_NE(said.err.find(" points would fit. Nothing was written\n"), std::string::npos) << said.err;
    const CliResult json = RunCli({"fit", list, "2", "--json"});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(json.err, "");
    const JsonValue v = test::ParseJson(json.out);
    EXPECT_EQ(v.Keys(), (std::vector<std::string>{"fits", "height", "largest_size", "line", "offset", "width"}));
    EXPECT_FALSE(v["fits"].boolean);
    EXPECT_EQ(v["line"].number, 64);  // the slot's own settings: nothing changes
    EXPECT_EQ(test::ReadBytes(list), stored);

    // The size Fit names truly fits.
    const int largest = static_cast<int>(v["largest_size"].number);
    ASSERT_GE(largest, 10);
    ASSERT_LT(largest, 48);
    Set({list, "2", "--size", std::to_string(largest)});
    EXPECT_EQ(RunCli({"fit", list, "2"}).exitCode, 0);
    const CliResult clean = RunCli({"check", list});
    EXPECT_EQ(clean.exitCode, 0) << clean.out;
}

TEST(CheckCli, JsonKeepsItsShape)
{
    TempDir dir;
    const std::string list = (dir / "fonts.utfl").string();
    Set({list, "1", "--name", "Title", "--face", "Liberation Sans", "--size", "24", "--width", "256", "--height", "256",
         "--line", "32"});
    Set({list, "3", "--name", "My Font", "--face", "DejaVu Sans", "--size", "12", "--width", "256", "--height", "256",
         "--line", "20"});
    Set({list, "4", "--name", "Twin", "--face", "DejaVu Serif", "--size", "12", "--width", "256", "--height", "256",
         "--line", "20"});
    Set({list, "7", "--name", "TWIN", "--face", "DejaVu Serif", "--size", "12", "--width", "256", "--height", "256",
         "--line", "20"});

    const CliResult r = RunCli({"check", list, "--json"});
    EXPECT_EQ(r.exitCode, 1);
    const JsonValue doc = test::ParseJson(r.out);
    EXPECT_EQ(doc.Keys(), (std::vector<std::string>{"errors", "slots", "warnings"}));
    ASSERT_TRUE(doc["slots"].Is(Type::Array));
    ASSERT_EQ(doc["slots"].array.size(), 4u);  // every filled slot, in order

    const std::set<std::string> kinds = {"cut-bottom", "cut-top", "cut-side", "off-page", "missing", "cp1252-text",
                                         "name", "duplicate-name"};
    const std::set<std::string> suggestKeys = {"offset", "line", "space", "width", "height"};
    int errors = 0, warnings = 0;
    std::map<int, std::set<std::string>> kindsOf;
    for (const JsonValue& s : doc["slots"].array) {
        // A filled slot says what its pages cost: texture bytes and the glyphs' share of them in percent.
        EXPECT_EQ(s.Keys(), (std::vector<std::string>{"fill", "findings", "name", "slot", "texture_bytes"}));
        EXPECT_TRUE(s["fill"].number >= 0 && s["fill"].number <= 100) << s["fill"].number;
        EXPECT_GT(s["texture_bytes"].number, 0);
        const int number = static_cast<int>(s["slot"].number);
        for (const JsonValue& f : s["findings"].array) {
            EXPECT_EQ(f.Keys(), (std::vector<std::string>{"codes", "kind", "message", "severity", "suggest"}));
            EXPECT_EQ(kinds.count(f["kind"].string), 1u) << f["kind"].string;
            kindsOf[number].insert(f["kind"].string);
            const std::string& severity = f["severity"].string;
            ASSERT_TRUE(severity == "error" || severity == "warning") << severity;
            (severity == "error" ? errors : warnings) += 1;
            EXPECT_TRUE(f["message"].Is(Type::String) && !f["message"].string.empty());
            double last = -1;
            for (const JsonValue& c : f["codes"].array) {
                EXPECT_TRUE(c.number > last && c.number <= 255 && c.number == static_cast<int>(c.number));
                last = c.number;
            }
            ASSERT_TRUE(f["suggest"].Is(Type::Object));
            for (const auto& [key, value] : f["suggest"].object) {
                EXPECT_EQ(suggestKeys.count(key), 1u) << key;
                EXPECT_TRUE(value.Is(Type::Number));
            }
            if (f["kind"].string == "cut-bottom") {
                EXPECT_TRUE(f["suggest"].Has("line"));
            }
            if (f["kind"].string == "name" || f["kind"].string == "duplicate-name" ||
                f["kind"].string == "cp1252-text") {
                EXPECT_TRUE(f["codes"].array.empty());
            }
        }
    }
    EXPECT_EQ(doc["errors"].number, errors);
    EXPECT_EQ(doc["warnings"].number, warnings);
    EXPECT_EQ(doc["slots"][0]["name"].string, "Title");
    EXPECT_EQ(kindsOf[1].count("cut-bottom"), 1u);
    EXPECT_EQ(kindsOf[3].count("name"), 1u);
    EXPECT_EQ(kindsOf[4].count("duplicate-name"), 1u);
    EXPECT_EQ(kindsOf[7].count("duplicate-name"), 1u);
    for (const int k : {1, 3, 4, 7})
        EXPECT_EQ(kindsOf[k].count("cp1252-text"), 1u) << "every Windows-1252 slot has the note, slot " << k;

    // The lines say the same: one per finding, each slot's cost after its findings, then the summary.
    const CliResult text = RunCli({"check", list});
    EXPECT_EQ(text.exitCode, 1);
    const auto lines = Lines(text.out);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(errors + warnings + 4 + 1));
    int costs = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const bool cost = lines[i].find(" texture bytes, pages ") != std::string::npos;
        costs += cost ? 1 : 0;
        EXPECT_TRUE(cost || IsFindingLine(lines[i])) << lines[i];
    }
    EXPECT_EQ(costs, 4);
    EXPECT_EQ(lines.back(), "Checked 4 slots: " + std::to_string(errors) + " errors, " + std::to_string(warnings) +
                                " warning" + (warnings == 1 ? "" : "s"));

    // One slot; an empty one only says that it is not written.
    const JsonValue one = test::ParseJson(RunCli({"check", list, "--slot", "3", "--json"}).out);
    ASSERT_EQ(one["slots"].array.size(), 1u);
    EXPECT_EQ(one["slots"][0]["name"].string, "My Font");
    const CliResult empty = RunCli({"check", list, "--slot", "2"});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out, "slot 2: warning: The slot has no name, so it is not written\nChecked 1 slot: 0 errors, 1 warning\n");
}

TEST(CheckCli, TheExampleListChecksClean)
{
    const CliResult r = RunCli({"check", std::string(QS_SOURCE_DIR) + "/examples/FontPack.utfl"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Lines(r.out).back().rfind("Checked 3 slots: 0 errors, ", 0), 0u) << r.out;
}

// A slot of thousands of characters: each finding stays one short line, its codes as ranges,
// while --json still gives every code.
TEST(CheckCli, ThousandsOfCharactersGiveShortLinesAndEveryCodeInJson)
{
    TempDir dir;
    const std::string list = (dir / "wide.qfl").string();
    Set({list, "1", "--name", "Wide", "--face", "DejaVu Sans", "--size", "12", "--per-page", "256", "--characters",
         "0000-0FFF"});
    const CliResult text = RunCli({"check", list});
    EXPECT_EQ(text.exitCode, 1) << text.err;
    std::string missing;
    for (const std::string& line : Lines(text.out)) {
        EXPECT_LT(line.size(), 500u) << line;
        if (line.find(": error: ") != std::string::npos && line.find(" not in the face ") != std::string::npos)
            missing = line;
    }
    ASSERT_FALSE(missing.empty()) << text.out;
    EXPECT_NE(missing.find(" more ranges)"), std::string::npos) << missing;
    const int said = std::stoi(missing.substr(missing.find(": error: ") + 9));

    const JsonValue doc = test::ParseJson(RunCli({"check", list, "--json"}).out);
    std::size_t codes = 0;
    for (const JsonValue& f : doc["slots"][0]["findings"].array)
        if (f["kind"].string == "missing")
            codes = f["codes"].array.size();
    EXPECT_EQ(codes, static_cast<std::size_t>(said));
    EXPECT_GT(said, 1000);
}

TEST(CheckCli, UsageErrorsExitTwoAndFailuresOneWithOneLine)
{
    TempDir dir;
    const std::string list = (dir / "l.utfl").string();
    Set({list, "1", "--name", "One", "--face", "Liberation Sans"});
    const std::vector<std::vector<std::string>> usage = {
        {"check"},
        {"check", list, "--slot", "0"},
        {"check", list, "--slot", "51"},
        {"check", list, "--dpi", "0"},
        {"check", list, "--colour"},
        {"fit", list},
        {"fit", list, "0"},
        {"fit", list, "51"},
        {"fit", list, "1", "--dpi", "-3"},
    };
    for (const auto& args : usage) {
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.exitCode, 2) << JoinedArgs(args) << "\n" << r.err;
        EXPECT_EQ(test::LineCount(r.err), 1) << JoinedArgs(args) << "\n" << r.err;
    }
    const auto stored = test::ReadBytes(list);
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } failures[] = {
        {{"check", (dir / "missing.utfl").string()}, "Cannot open file"},
        {{"fit", (dir / "missing.utfl").string(), "1"}, "Cannot open file"},
        {{"fit", list, "2"}, "Slot 2 is empty"},
    };
    for (const Case& c : failures) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, 1) << JoinedArgs(c.args) << "\n" << r.err;
        EXPECT_EQ(test::LineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(test::ReadBytes(list), stored);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.utfl"));
}

// A font too big for 64 characters a page: a .qfl list keeps the characters per page Fit takes; a
// .utfl list cannot, so fit there names the .qfl and writes nothing.
TEST(CheckCli, FitTakesFewerCharactersPerPageOnlyInAListThatKeepsThem)
{
    TempDir dir;
    // Liberation Serif at 48 points with no space: 16 characters a page hold it, 32 do not.
    const std::vector<std::string> big = {"1", "--name", "Big", "--face", "Liberation Serif", "--size", "48",
                                          "--space", "0", "--width", "256", "--height", "256", "--line", "64"};
    const std::string utfl = (dir / "big.utfl").string();
    std::vector<std::string> args = {utfl};
    args.insert(args.end(), big.begin(), big.end());
    Set(args);
    const auto stored = test::ReadBytes(utfl);
    for (const bool dryRun : {false, true}) {
        std::vector<std::string> fit = {"fit", utfl, "1"};
        if (dryRun)
            fit.push_back("--dry-run");
        const CliResult refused = RunCli(fit);
        EXPECT_EQ(refused.exitCode, 1) << JoinedArgs(fit);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(test::LineCount(refused.err), 1) << refused.err;
        EXPECT_NE(refused.err.find("16 characters per page (16 pages) would hold 48 points"), std::string::npos)
            << refused.err;
        EXPECT_NE(refused.err.find(".qfl"), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find(" points would fit. Nothing was written\n"), std::string::npos) << refused.err;
    }
    EXPECT_EQ(test::ReadBytes(utfl), stored);

    const std::string qfl = (dir / "big.qfl").string();
    args = {qfl};
    args.insert(args.end(), big.begin(), big.end());
    Set(args);
    const auto qflStored = test::ReadBytes(qfl);
    // On pages up to 256, as the original release draws them: 16 a page.
    const CliResult dry = RunCli({"fit", qfl, "1", "--dry-run", "--max-page", "256"});
    ASSERT_EQ(dry.exitCode, 0) << dry.err;
    const auto said = Lines(dry.out);
    EXPECT_NE(std::find(said.begin(), said.end(), "per_page 64 \xE2\x86\x92 16: 16 characters per page (16 pages)"),
              said.end())
        << dry.out;
    EXPECT_NE(std::find(said.begin(), said.end(), "Texture bytes 262,144 \xE2\x86\x92 1,048,576"), said.end())
        << dry.out;
    EXPECT_EQ(said.back(), "Dry run: nothing written");
    const CliResult json = RunCli({"fit", qfl, "1", "--dry-run", "--json", "--max-page", "256"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const JsonValue v = test::ParseJson(json.out);
    EXPECT_EQ(v.Keys(), (std::vector<std::string>{"fits", "height", "line", "offset", "per_page", "texture_bytes",
                                                  "texture_bytes_before", "width"}));
    EXPECT_EQ(v["per_page"].number, 16);
    EXPECT_EQ(v["texture_bytes"].number, 16 * 256 * 256);
    EXPECT_EQ(test::ReadBytes(qfl), qflStored);
    // Pages up to 2048 (the default in a .qfl list) hold it in fewer bytes.
    const JsonValue any = test::ParseJson(RunCli({"fit", qfl, "1", "--dry-run", "--json"}).out);
    EXPECT_LT(any["texture_bytes"].number, v["texture_bytes"].number);
    // A .utfl list holds no pages above 256.
    const CliResult tooBig = RunCli({"fit", utfl, "1", "--max-page", "512"});
    EXPECT_EQ(tooBig.exitCode, 1);
    EXPECT_NE(tooBig.err.find("a .utfl list holds pages up to 256"), std::string::npos) << tooBig.err;

    // Written, the list checks clean at its 16 characters per page.
    const CliResult fit = RunCli({"fit", qfl, "1", "--max-page", "256"});
    ASSERT_EQ(fit.exitCode, 0) << fit.err;
    SlotTable table;
    ASSERT_TRUE(LoadAnyFontList(qfl, table).ok);
    EXPECT_EQ(table.Options(1).perPage, 16);
    EXPECT_EQ(table.Slot(1).LineStep(), v["line"].number);
    const CliResult check = RunCli({"check", qfl});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_EQ(Lines(check.out).back().rfind("Checked 1 slot: 0 errors, ", 0), 0u) << check.out;
}

// Fit of a font too big for 64 characters a page, for every named Unicode set: the page count it
// prints is the one the build writes (4 pages of Windows-1252 codes would be 256 / P).
TEST(CheckCli, FitOfAUnicodeSetPrintsThePagesTheBuildWrites)
{
    TempDir dir;
    for (const NamedCharacterSet& named : NamedCharacterSets()) {
        SCOPED_TRACE(named.key);
        const std::string list = (dir / (std::string(named.key) + ".qfl")).string();
        Set({list, "1", "--name", "Big", "--face", "DejaVu Sans", "--size", "48", "--characters", named.key});
        const CliResult fit = RunCli({"fit", list, "1"});
        ASSERT_EQ(fit.exitCode, 0) << fit.err << fit.out;
        const auto said = Lines(fit.out);
        const auto perPage = std::find_if(said.begin(), said.end(),
                                          [](const std::string& l) { return l.rfind("per_page 64 \xE2\x86\x92 ", 0) == 0; });
        ASSERT_NE(perPage, said.end()) << fit.out;
        int p = 0, pages = 0;
        ASSERT_EQ(std::sscanf(perPage->c_str() + 16, "%d: %*d characters per page (%d page", &p, &pages), 2) << *perPage;

        const std::string pkg = (dir / (std::string(named.key) + ".utx")).string();
        const CliResult built = RunCli({"build", list, "-o", pkg});
        ASSERT_EQ(built.exitCode, 0) << built.err;
        const PackageReadResult read = ReadPackageFile(pkg);
        ASSERT_TRUE(read.Ok()) << read.fault->Describe();
        ASSERT_EQ(read.package.fonts.size(), 1u);
        EXPECT_EQ(read.package.fonts[0].charactersPerPage, p);
        EXPECT_EQ(static_cast<int>(read.package.fonts[0].pages.size()), pages) << *perPage;
        SlotOptions options;
        options.characters = CharacterSet::Unicode(named.ranges);
        options.perPage = p;
        EXPECT_EQ(pages, options.PageCount());
        EXPECT_EQ(RunCli({"check", list}).exitCode, 0);
    }
}

// The missing finding's codes in the JSON of `check` of slot 1.
std::vector<int> MissingCodes(const std::string& list)
{
    std::vector<int> codes;
    const JsonValue doc = test::ParseJson(RunCli({"check", list, "--json"}).out);
    for (const JsonValue& f : doc["slots"][0]["findings"].array)
        if (f["kind"].string == "missing")
            for (const JsonValue& c : f["codes"].array)
                codes.push_back(static_cast<int>(c.number));
    return codes;
}

std::vector<int> CodeRange(int first, int last)
{
    std::vector<int> codes;
    for (int c = first; c <= last; ++c)
        codes.push_back(c);
    return codes;
}

// Liberation Serif has no Armenian; DejaVu Sans has 86 of the block's 96 code points. With it as
// the fallback the slot checks clean over those 86 and Fit agrees; without it, or over the whole
// block, the check names exactly the characters no face has, and says how many each face draws.
TEST(CheckCli, FallbackFacesFillWhatTheFaceLacksAndTheCheckCountsEachFace)
{
    TempDir dir;
    const std::string list = (dir / "a.qfl").string();
    const std::string held = "0000-00FF,0531-0556,0559-055F,0561-0587,0589-058A";  // the Armenian DejaVu Sans has
    Set({list, "1", "--name", "Arm", "--face", "Liberation Serif", "--size", "24", "--characters", held, "--fallback",
         "DejaVu Sans"});
    ASSERT_EQ(RunCli({"fit", list, "1"}).exitCode, 0);
    const CliResult clean = RunCli({"check", list});
    EXPECT_EQ(clean.exitCode, 0) << clean.out;
    EXPECT_NE(clean.out.find("slot 1 Arm: Characters by face: Liberation Serif 191, DejaVu Sans 86\n"),
              std::string::npos)
        << clean.out;
    const JsonValue doc = test::ParseJson(RunCli({"check", list, "--json"}).out);
    const JsonValue& faces = doc["slots"][0]["faces"];
    ASSERT_EQ(faces.array.size(), 2u);
    EXPECT_EQ(faces[0]["face"].string, "Liberation Serif");
    EXPECT_EQ(faces[0]["characters"].number, 191);
    EXPECT_EQ(faces[1]["face"].string, "DejaVu Sans");
    EXPECT_EQ(faces[1]["characters"].number, 86);

    // The whole block: the ten code points no face has (five Unicode leaves unassigned) stay missing.
    Set({list, "1", "--characters", "0000-00FF,0530-058F"});
    EXPECT_EQ(MissingCodes(list),
              (std::vector<int>{0x530, 0x557, 0x558, 0x560, 0x588, 0x58B, 0x58C, 0x58D, 0x58E, 0x58F}));

    // Without the fallback, every Armenian character is missing and there are no face counts.
    Set({list, "1", "--characters", held, "--fallback", ""});
    std::vector<int> armenian = CodeRange(0x531, 0x556);
    for (const auto& [first, last] : {std::pair{0x559, 0x55F}, {0x561, 0x587}, {0x589, 0x58A}})
        for (int c : CodeRange(first, last))
            armenian.push_back(c);
    EXPECT_EQ(MissingCodes(list), armenian);
    const JsonValue alone = test::ParseJson(RunCli({"check", list, "--json"}).out);
    EXPECT_FALSE(alone["slots"][0].Has("faces"));
    EXPECT_EQ(RunCli({"check", list}).exitCode, 1);
}

// How a list of fallback faces is given: a comma-separated list, "" for none, only in a .qfl list;
// a face that is not installed is written with a warning and drawn with the system's best match.
TEST(CheckCli, TheFallbackListIsGivenByCommasKeptByAQflAndWarnedAboutWhenNotInstalled)
{
    TempDir dir;
    const std::string qfl = (dir / "a.qfl").string(), utfl = (dir / "a.utfl").string();
    Set({qfl, "1", "--name", "A", "--fallback", " DejaVu Sans ,dejavu serif"});
    SlotTable t;
    ASSERT_TRUE(LoadAnyFontList(qfl, t).ok);
    EXPECT_EQ(t.Options(1).fallbacks, (std::vector<std::string>{"DejaVu Sans", "DejaVu Serif"}));

    const CliResult unknown = RunCli({"set", qfl, "1", "--fallback", "DejaVu Sans, No Such Face 9"});
    EXPECT_EQ(unknown.exitCode, 0);
    EXPECT_EQ(unknown.err, "quillstone-cli: warning: fallback face \"No Such Face 9\" is not installed; it is written as "
                           "given\n");
    const CliResult check = RunCli({"check", qfl});
    EXPECT_NE(check.err.find("quillstone-cli: warning: slot 1: fallback face \"No Such Face 9\" is not installed; \""),
              std::string::npos)
        << check.err;

    // A list no list takes: exit 2; a setting only a .qfl keeps, on a .utfl: exit 1.
    struct Refused {
        std::string list, value, message;
        int exitCode;
    };
    const Refused refused[] = {
        {qfl, "DejaVu Sans,,DejaVu Serif",
         "quillstone-cli: slot 1: --fallback: \"DejaVu Sans,,DejaVu Serif\" has an empty face name between commas\n", 2},
        {qfl, "DejaVu Sans,", "quillstone-cli: slot 1: --fallback: \"DejaVu Sans,\" has an empty face name between commas\n",
         2},
        {utfl, "DejaVu Sans",
         "quillstone-cli: --fallback: a .utfl list keeps no such settings; use a .qfl list (a.qfl)\n", 1},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.value);
        const CliResult said = RunCli({"set", r.list, "1", "--name", "A", "--fallback", r.value});
        EXPECT_EQ(said.exitCode, r.exitCode);
        EXPECT_EQ(said.err, r.message);
    }
    ASSERT_TRUE(LoadAnyFontList(qfl, t).ok);
    EXPECT_EQ(t.Options(1).fallbacks, (std::vector<std::string>{"DejaVu Sans", "No Such Face 9"}));

    Set({qfl, "1", "--fallback", ""});
    ASSERT_TRUE(LoadAnyFontList(qfl, t).ok);
    EXPECT_TRUE(t.Options(1).fallbacks.empty());
}

// A set of 2304 characters needs at least 9 characters a page (256 pages at most): fit takes only
// characters per page the set can take, and says the pages the build writes. On pages up to 256
// nothing holds it at 100 points, not even at the fewest characters per page it can take. (The face
// lacks some of the set: the check still fails on those.)
TEST(CheckCli, FitTakesOnlyCharactersPerPageTheSetCanTake)
{
    TempDir dir;
    const std::string list = (dir / "wide.qfl").string();
    Set({list, "1", "--name", "Wide", "--face", "DejaVu Sans", "--size", "100", "--characters", "0000-08FF"});
    const CliResult fit = RunCli({"fit", list, "1", "--dry-run"});
    EXPECT_EQ(fit.exitCode, 1);
    const std::string perPage = "per_page 64 \xE2\x86\x92 ";
    const std::size_t at = fit.out.find(perPage);
    ASSERT_NE(at, std::string::npos) << fit.out;
    int p = 0, pages = 0;
    ASSERT_EQ(std::sscanf(fit.out.c_str() + at + perPage.size(), "%d: %*d characters per page (%d page", &p, &pages),
              2)
        << fit.out;
    EXPECT_GE(p, 9);
    EXPECT_LE(pages, 256);
    EXPECT_EQ(pages, (2304 + p - 1) / p);
    EXPECT_NE(fit.out.find(" at " + std::to_string(p) + " characters per page (" + std::to_string(pages) + " pages)"),
              std::string::npos)
        << fit.out;
    EXPECT_NE(fit.err.find("not in the face"), std::string::npos) << fit.err;

    const CliResult small = RunCli({"fit", list, "1", "--dry-run", "--max-page", "256"});
    EXPECT_EQ(small.exitCode, 1);
    EXPECT_EQ(small.out, "");
    EXPECT_NE(small.err.find("not even 256 x 256 pages at 9 characters per page (256 pages)"), std::string::npos)
        << small.err;
}

// Fit says "fits" and exits 0 only when the check then passes. What it cannot mend (a side cut from
// a negative space, characters the face lacks) it names, exiting 1; the settings it mends are
// written as always.
TEST(CheckCli, FitExitsZeroOnlyWhenTheCheckThenPasses)
{
    struct Case {
        const char* what;
        std::vector<std::string> set;  // after LIST 1
        const char* unmended;          // the kind of finding that stays
        const char* says;              // what the line on stderr holds
    };
    const Case cases[] = {
        {"negative space", {"--space", "-10"}, "cut-side", "pixels of their own width to the next glyph's box"},
        {"characters the face lacks", {"--characters", "0000-00FF,4E00-4E03"}, "missing",
         "4 characters are not in the face"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool json : {false, true}) {
            const std::string list = (dir / (std::string(c.unmended) + (json ? ".json.qfl" : ".qfl"))).string();
            std::vector<std::string> args = {list, "1", "--name", "Hud", "--face", "DejaVu Sans", "--size", "24",
                                             "--line", "32"};
            args.insert(args.end(), c.set.begin(), c.set.end());
            Set(args);
            std::vector<std::string> fitArgs = {"fit", list, "1"};
            if (json)
                fitArgs.push_back("--json");
            const CliResult fit = RunCli(fitArgs);
            EXPECT_EQ(fit.exitCode, 1) << fit.out << fit.err;
            if (json) {
                EXPECT_EQ(fit.err, "");
                const JsonValue v = test::ParseJson(fit.out);
                EXPECT_FALSE(v["fits"].boolean);
                ASSERT_EQ(v["unmended"].array.size(), 1u) << fit.out;
                EXPECT_EQ(v["unmended"][0]["kind"].string, c.unmended);
            } else {
                EXPECT_EQ(test::LineCount(fit.err), 1) << fit.err;
                EXPECT_EQ(fit.err.rfind("quillstone-cli: slot 1: the check still fails, and Fit cannot mend it", 0), 0u)
                    << fit.err;
                EXPECT_NE(fit.err.find(c.says), std::string::npos) << fit.err;
                EXPECT_NE(fit.out.find("line 32 \xE2\x86\x92 "), std::string::npos) << fit.out;
                EXPECT_EQ(Lines(fit.out).back(), "Wrote slot 1 to " + list) << fit.out;
            }
            // The line step is mended and written; the check fails on what Fit left alone only.
            const CliResult check = RunCli({"check", list, "--json"});
            EXPECT_EQ(check.exitCode, 1);
            const JsonValue findings = test::ParseJson(check.out)["slots"][0]["findings"];
            for (const JsonValue& f : findings.array) {
                if (f["severity"].string == "error") {
                    EXPECT_EQ(f["kind"].string, c.unmended) << check.out;
                }
            }
            // Fit again: nothing to change, and still not a fit.
            const CliResult again = RunCli({"fit", list, "1"});
            EXPECT_EQ(again.exitCode, 1);
            EXPECT_EQ(again.out, "");
        }
    }
}

// A Greek font (the set holds only characters Unicode assigns) passes the check after Fit.
TEST(CheckCli, GreekSetAfterFitPassesTheCheck)
{
    TempDir dir;
    const std::string list = (dir / "g.qfl").string();
    Set({list, "1", "--name", "G", "--face", "DejaVu Sans", "--size", "18", "--characters", "greek"});
    const CliResult fit = RunCli({"fit", list, "1"});
    EXPECT_EQ(fit.exitCode, 0) << fit.err;
    const CliResult check = RunCli({"check", list});
    EXPECT_EQ(check.exitCode, 0) << check.out;
}

}  // namespace
}  // namespace qs
