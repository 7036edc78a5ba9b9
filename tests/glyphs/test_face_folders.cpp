// The folder face finder (the faces of a Windows machine) over folders of copied test fonts.

#include "glyphs/FaceFinder.h"
#include "support/TempDir.h"
#include "support/TestFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace qs {
namespace {

namespace fs = std::filesystem;

// The finder hands out file names as UTF-8 in std::string, so expected paths are compared in that
// form. u8string() yields char8_t, copied here unit by unit without conversion; path::string()
// would use the platform's narrow encoding, which on Windows need not be UTF-8.
std::string Utf8(const fs::path& p)
{
    const std::u8string s = p.u8string();
    return {s.begin(), s.end()};
}

// The way back from Utf8(). The char8_t string tells fs::path that the bytes are UTF-8; a plain
// std::string would be read in the native narrow encoding and could name another folder on
// Windows.
fs::path PathOfUtf8(const std::string& s)
{
    return fs::path(std::u8string(s.begin(), s.end()));
}

// Copies the test fonts called `names` into `folder` (made when missing).
void CopyFonts(const fs::path& folder, std::initializer_list<const char*> names)
{
    fs::create_directories(folder);
    for (const char* name : names) {
        const fs::path source = test::TestFontFile(name);
        // ASSERT_ macros return from the function they stand in, so the helper has to be void. The
        // calling test is marked failed but runs on.
        ASSERT_FALSE(source.empty()) << "test font missing: " << name;
        fs::copy_file(source, folder / name, fs::copy_options::overwrite_existing);
    }
}

// A copy of a test font whose name table says `to` wherever it said `from` (as UTF-16 and as
// ASCII; the two names have the same length): a face of another family, for names no test font has.
void CopyRenamingFamily(const char* name, const fs::path& target, const std::string& from, const std::string& to)
{
    // Names are overwritten in place. With equal lengths no byte after them moves, so the offsets
    // and string lengths recorded in the font stay true.
    ASSERT_EQ(from.size(), to.size());
    std::vector<std::uint8_t> bytes = test::ReadBytes(test::TestFontFile(name));
    ASSERT_FALSE(bytes.empty()) << "test font missing: " << name;
    // Puts b over each a and returns how often. std::copy returns the position behind what it
    // wrote, so the search goes on from there and never looks at replaced bytes again.
    const auto replace = [&](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int count = 0;
        for (auto it = bytes.begin(); (it = std::search(it, bytes.end(), a.begin(), a.end())) != bytes.end(); ++count)
            it = std::copy(b.begin(), b.end(), it);
        return count;
    };
    // Big-endian UTF-16, as font name tables store it: "Ti" becomes 00 54 00 69. The fixed zero
    // high byte makes this right for ASCII names only.
    const auto utf16 = [](const std::string& s) {
        std::vector<std::uint8_t> out;
        for (char c : s)
            out.insert(out.end(), {0, static_cast<std::uint8_t>(c)});
        return out;
    };
    const auto ascii = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    // The UTF-16 name must turn up at least once, or the copy would keep its old family and the
    // test would prove nothing. The ASCII form may be absent, so its count is ignored. A spelling
    // without the blank, such as "LiberationSans", does not match and stays.
    ASSERT_GT(replace(utf16(from), utf16(to)), 0);
    replace(ascii(from), ascii(to));
    test::WriteBytes(target, bytes);
}

// A font collection holding the faces of `names` in that order (each font's tables moved behind
// the collection's header).
void WriteCollection(const fs::path& target, std::initializer_list<const char*> names)
{
    std::vector<std::vector<std::uint8_t>> fonts;
    for (const char* name : names)
        fonts.push_back(test::ReadBytes(test::TestFontFile(name)));
    // Font files are big-endian, so numbers are put together byte by byte, whatever the byte order
    // of the machine.
    const auto be32 = [](std::vector<std::uint8_t>& v, std::size_t at) -> std::uint32_t {
        return std::uint32_t{v[at]} << 24 | std::uint32_t{v[at + 1]} << 16 | std::uint32_t{v[at + 2]} << 8 | v[at + 3];
    };
    // Writes the highest byte first: k = 0 shifts by 24, k = 3 by 0. The four bytes must already
    // exist, as the vector is not grown.
    const auto put32 = [](std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
        for (int k = 0; k < 4; ++k)
            v[at + k] = static_cast<std::uint8_t>(x >> (24 - 8 * k));
    };
    // Twelve bytes of header and one 32-bit offset for each font, so three fonts need 24 bytes.
    // The offsets stay zero until the loop below knows where each font lands.
    std::vector<std::uint8_t> out(12 + 4 * fonts.size(), 0);
    put32(out, 0, 0x74746366);  // 'ttcf'
    put32(out, 4, 0x00010000);
    put32(out, 8, static_cast<std::uint32_t>(fonts.size()));
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        std::vector<std::uint8_t>& font = fonts[i];
        ASSERT_GT(font.size(), 12u);
        // Each font starts at a multiple of four, so tables that were aligned within their own
        // file are still aligned after the move.
        while (out.size() % 4 != 0)
            out.push_back(0);
        // Taken after the padding: this is both the offset the header records and the distance by
        // which the font's tables move.
        const auto start = static_cast<std::uint32_t>(out.size());
        put32(out, 12 + 4 * i, start);
        // The number of tables is a big-endian 16-bit value at byte 4 of the font.
        const int tables = font[4] << 8 | font[5];
        // Table records of 16 bytes follow the 12-byte font header, with the table's offset 8
        // bytes into each; for t = 1 that is byte 36. In a collection these offsets count from the
        // start of the whole file, so each grows by `start`. This has to happen before the font is
        // appended, as the patch is made in `font`.
        for (int t = 0; t < tables; ++t)
            put32(font, 12 + 16 * t + 8, be32(font, 12 + 16 * t + 8) + start);
        out.insert(out.end(), font.begin(), font.end());
    }
    test::WriteBytes(target, out);
}

// Sorting with LessNoCase lets the tests compare whole lists without relying on the order in which
// Families() gives them.
std::vector<std::string> SortedFamilies(FaceFinder& finder)
{
    std::vector<std::string> families = finder.Families();
    std::sort(families.begin(), families.end(), LessNoCase);
    return families;
}

TEST(FolderFaceFinder, ListsEachFamilyOnceUnderEveryNameItsFacesGive)
{
    test::TempDir dir;
    CopyFonts(dir.path(), {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansCondensed.ttf",
                           "LiberationSans-Regular.ttf", "LiberationSerif-Italic.ttf"});
    // Five files give four names: the bold face adds none to "DejaVu Sans", while the condensed
    // one is listed under two.
    auto finder = MakeFolderFaceFinder({dir.path(), dir.path()});  // a folder listed twice counts once
    // The condensed face is "DejaVu Sans" too (its typographic family), as fontconfig lists it.
    EXPECT_EQ(SortedFamilies(*finder),
              (std::vector<std::string>{"DejaVu Sans", "DejaVu Sans Condensed", "Liberation Sans", "Liberation Serif"}));
}

TEST(FolderFaceFinder, DrawsAFamilyWithItsRegularUprightFace)
{
    // Case must stay an aggregate: the arrays behind its initializer_list members then live as
    // long as `cases`. With a constructor they would be gone before the loop reads them.
    struct Case {
        std::initializer_list<const char*> files;
        const char* name;
        const char* drawn;
    };
    // Where several faces share the family, the expected one differs from its rivals in one trait
    // at a time. An upright extra light beats an oblique of regular weight, and a condensed
    // regular beats an extra light of normal width. In the "DejaVu Sans Condensed" case
    // DejaVuSans.ttf is no rival, since it does not carry that name.
    const Case cases[] = {
        {{"DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-ExtraLight.ttf", "DejaVuSansCondensed.ttf",
          "DejaVuSans.ttf"},
         "DejaVu Sans",
         "DejaVuSans.ttf"},
        // Upright before weight, weight before width, as fontconfig ranks them.
        {{"DejaVuSans-Oblique.ttf", "DejaVuSans-ExtraLight.ttf"}, "DejaVu Sans", "DejaVuSans-ExtraLight.ttf"},
        {{"DejaVuSans-ExtraLight.ttf", "DejaVuSansCondensed.ttf"}, "DejaVu Sans", "DejaVuSansCondensed.ttf"},
        {{"DejaVuSans-Bold.ttf", "DejaVuSans-ExtraLight.ttf"}, "DejaVu Sans", "DejaVuSans-ExtraLight.ttf"},
        {{"DejaVuSansCondensed-Bold.ttf", "DejaVuSansCondensed.ttf", "DejaVuSans.ttf"}, "DejaVu Sans Condensed",
         "DejaVuSansCondensed.ttf"},
        {{"LiberationSerif-Italic.ttf"}, "Liberation Serif", "LiberationSerif-Italic.ttf"},  // the only face
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " -> " + c.drawn);
        // A new folder for each case, since files left from the case before would compete for the
        // same family.
        test::TempDir dir;
        CopyFonts(dir.path(), c.files);
        const FaceMatch m = MakeFolderFaceFinder({dir.path()})->Match(c.name);
        EXPECT_EQ(m.file, Utf8(dir.path() / c.drawn));
        EXPECT_EQ(m.index, 0);
        EXPECT_EQ(m.family, c.name);
        EXPECT_FALSE(m.substituted);
    }
}

// Finding a family and counting as the requested one are two questions: "DejaVuSans" finds "DejaVu
// Sans" when blanks are ignored, yet is reported as substituted, while a difference in case alone
// is not.
TEST(FolderFaceFinder, FindsFamiliesWithoutRegardToCaseOrBlanks)
{
    test::TempDir dir;
    CopyFonts(dir.path(), {"DejaVuSans.ttf", "DejaVuSansCondensed.ttf"});
    auto finder = MakeFolderFaceFinder({dir.path()});
    struct Case {
        const char* name;
        const char* family;
        const char* file;
        bool substituted;
    };
    // A name that differs in more than case is a substitute, as fontconfig's answers are.
    const Case cases[] = {
        {"dejavu sans", "DejaVu Sans", "DejaVuSans.ttf", false},
        {"DEJAVU SANS CONDENSED", "DejaVu Sans Condensed", "DejaVuSansCondensed.ttf", false},
        {"DejaVuSans", "DejaVu Sans", "DejaVuSans.ttf", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FaceMatch m = finder->Match(c.name);
        // The name comes back as it was typed, while `family` has the font's own spelling.
        EXPECT_EQ(m.requested, c.name);
        EXPECT_EQ(m.family, c.family);
        EXPECT_EQ(m.file, Utf8(dir.path() / c.file));
        EXPECT_EQ(m.substituted, c.substituted);
    }
}

TEST(FolderFaceFinder, DrawsAMetricCompatibleFamilyInPlaceOfAMissingOne)
{
    test::TempDir dir;
    CopyFonts(dir.path(), {"DejaVuSans.ttf", "LiberationSans-Regular.ttf", "LiberationSerif-Regular.ttf",
                           "LiberationMono-Regular.ttf"});
    // A face that calls itself "Times New Roman": the other way round, the Microsoft name draws.
    test::TempDir renamed;
    // DejaVu Sans is there so that "Arial", for which this folder has no compatible family, still
    // has a sans-serif face to fall back on.
    CopyFonts(renamed.path(), {"DejaVuSans.ttf"});
    // The outlines remain those of a sans-serif font. The match for "Times" therefore has to come
    // from the family name, not from the look of the face.
    CopyRenamingFamily("LiberationSans-Regular.ttf", renamed / "TimesNewRoman.ttf", "Liberation Sans", "Times New Roman");
    struct Case {
        // Points at the path inside `dir` or `renamed`, so both have to outlive the loop.
        const fs::path* folder;
        const char* name;
        const char* family;
        const char* file;
    };
    const Case cases[] = {
        {&dir.path(), "Arial", "Liberation Sans", "LiberationSans-Regular.ttf"},
        {&dir.path(), "helvetica", "Liberation Sans", "LiberationSans-Regular.ttf"},
        {&dir.path(), "Arimo", "Liberation Sans", "LiberationSans-Regular.ttf"},
        {&dir.path(), "Nimbus Sans", "Liberation Sans", "LiberationSans-Regular.ttf"},
        {&dir.path(), "Times New Roman", "Liberation Serif", "LiberationSerif-Regular.ttf"},
        {&dir.path(), "Times", "Liberation Serif", "LiberationSerif-Regular.ttf"},
        {&dir.path(), "Tinos", "Liberation Serif", "LiberationSerif-Regular.ttf"},
        {&dir.path(), "Courier New", "Liberation Mono", "LiberationMono-Regular.ttf"},
        {&dir.path(), "Courier", "Liberation Mono", "LiberationMono-Regular.ttf"},
        {&dir.path(), "Cousine", "Liberation Mono", "LiberationMono-Regular.ttf"},
        {&renamed.path(), "Liberation Serif", "Times New Roman", "TimesNewRoman.ttf"},
        {&renamed.path(), "Times", "Times New Roman", "TimesNewRoman.ttf"},
        {&renamed.path(), "Arial", "DejaVu Sans", "DejaVuSans.ttf"},  // no stand-in: the sans-serif face
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FaceMatch m = MakeFolderFaceFinder({*c.folder})->Match(c.name);
        EXPECT_EQ(m.family, c.family);
        EXPECT_EQ(m.file, Utf8(*c.folder / c.file));
        EXPECT_TRUE(m.substituted);
    }
}

TEST(FolderFaceFinder, FallsBackToTheFirstSansSerifFamilyThenTheFirstFamily)
{
    struct Case {
        std::initializer_list<const char*> files;
        const char* family;
        const char* file;
    };
    // The files are not listed in family order, so the answer must come from sorting names. In the
    // last case there is no sans-serif family: "DejaVu Serif" wins as the first by name, and the
    // monospaced face must not pass for a sans-serif one, or it would be drawn instead.
    const Case cases[] = {
        {{"LiberationSans-Regular.ttf", "DejaVuSerif.ttf", "DejaVuSans.ttf"}, "DejaVu Sans", "DejaVuSans.ttf"},
        {{"LiberationSerif-Regular.ttf", "LiberationSans-Regular.ttf"}, "Liberation Sans", "LiberationSans-Regular.ttf"},
        {{"LiberationSerif-Regular.ttf", "DejaVuSerif.ttf", "LiberationMono-Regular.ttf"}, "DejaVu Serif",
         "DejaVuSerif.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        test::TempDir dir;
        CopyFonts(dir.path(), c.files);
        auto finder = MakeFolderFaceFinder({dir.path()});
        for (const char* name : {"Default", "No Such Face 12345"}) {
            SCOPED_TRACE(name);
            const FaceMatch m = finder->Match(name);
            EXPECT_EQ(m.requested, name);
            EXPECT_EQ(m.family, c.family);
            EXPECT_EQ(m.file, Utf8(dir.path() / c.file));
            EXPECT_EQ(m.substituted, std::string(name) != "Default");  // "Default" never is
        }
    }
}

TEST(FolderFaceFinder, PassesOverWhatIsNotAFontFaceInTheFolder)
{
    test::TempDir dir;
    CopyFonts(dir.path() / "sub", {"LiberationSans-Regular.ttf"});  // subfolders are not read
    // The extension is in capitals here: it has to be recognized in either case, as this is the
    // one face the test expects to find.
    fs::copy_file(test::TestFontFile("DejaVuSerif.ttf"), dir / "DEJAVUSERIF.TTF");
    test::WriteBytes(dir / "readme.ttf", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
    std::vector<std::uint8_t> cut = test::ReadBytes(test::TestFontFile("DejaVuSans.ttf"));
    // Keeps the beginning of a real font but loses most of its data, so the file must be rejected
    // by looking further than its first bytes.
    cut.resize(2000);
    test::WriteBytes(dir / "cut.ttf", cut);
    // A complete, readable font under another extension: it is left out because of its name, not
    // its content.
    fs::copy_file(test::TestFontFile("DejaVuSans-Bold.ttf"), dir / "DejaVuSans-Bold.woff");
    fs::create_directory(dir / "folder.ttf");
    // A folder that does not exist and a path that is a file add nothing, and neither keeps the
    // first folder from being read.
    auto finder = MakeFolderFaceFinder({dir.path(), dir / "missing", dir / "readme.ttf"});
    EXPECT_EQ(finder->Families(), std::vector<std::string>{"DejaVu Serif"});
    EXPECT_EQ(finder->Match("DejaVu Serif").file, Utf8(dir / "DEJAVUSERIF.TTF"));
}

TEST(FolderFaceFinder, WithoutFacesNothingDraws)
{
    test::TempDir empty;
    // No folder at all, an empty one and a missing one must all give the same answer.
    for (const std::vector<fs::path>& folders :
         {std::vector<fs::path>{}, std::vector<fs::path>{empty.path()}, std::vector<fs::path>{empty / "missing"}}) {
        auto finder = MakeFolderFaceFinder(folders);
        EXPECT_TRUE(finder->Families().empty());
        for (const char* name : {"Default", "Arial"}) {
            const FaceMatch m = finder->Match(name);
            EXPECT_EQ(m.requested, name);
            EXPECT_EQ(m.family, "");
            EXPECT_EQ(m.file, "");
            // True for "Default" as well: with no face to draw, even that name counts as
            // substituted, unlike in a folder that has faces.
            EXPECT_TRUE(m.substituted);
        }
    }
}

// The index is the face's place in the collection, counted from 0. The bold face at 0 and the
// regular one at 2 share a family, so index 2 shows that the choice by style also works within one
// file.
TEST(FolderFaceFinder, ReadsEveryFaceOfACollection)
{
    test::TempDir dir;
    WriteCollection(dir / "three.ttc", {"DejaVuSans-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSans.ttf"});
    auto finder = MakeFolderFaceFinder({dir.path()});
    EXPECT_EQ(SortedFamilies(*finder), (std::vector<std::string>{"DejaVu Sans", "DejaVu Serif"}));
    const FaceMatch sans = finder->Match("DejaVu Sans");
    EXPECT_EQ(sans.file, Utf8(dir / "three.ttc"));
    EXPECT_EQ(sans.index, 2);
    EXPECT_EQ(finder->Match("DejaVu Serif").index, 1);
}

// What a finder answers: its families, sorted, and what names of every kind resolve to.
std::vector<std::string> Answers(FaceFinder& finder)
{
    // Flattening everything to strings lets two finders be compared with one EXPECT_EQ. The lines
    // contain full paths and face indexes, so only finders over the same folder can agree.
    std::vector<std::string> out = SortedFamilies(finder);
    for (const char* name : {"Default", "Arial", "Times New Roman", "DejaVu Sans", "dejavu sans condensed",
                             "DejaVu Serif", "Liberation Sans", "Liberation Serif", "NoSuchFace"}) {
        const FaceMatch m = finder.Match(name);
        out.push_back(std::string(name) + " -> " + m.family + " " + m.file + " " + std::to_string(m.index) +
                      (m.substituted ? " substituted" : ""));
    }
    return out;
}

// A folder of faces the cache tests share: single faces, a collection and a file that is no font.
void MakeCachedFolder(const fs::path& folder)
{
    CopyFonts(folder, {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansCondensed.ttf", "LiberationSans-Regular.ttf",
                       "LiberationSerif-Italic.ttf"});
    // Brings a face with an index other than 0 into the cache tests, so an index lost on the way
    // through the cache would show.
    WriteCollection(folder / "two.ttc", {"DejaVuSerif-Bold.ttf", "LiberationMono-Regular.ttf"});
    test::WriteBytes(folder / "readme.ttf", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
}

// Overwrites `file` with `bytes` and gives it the last write time `time`.
void Rewrite(const fs::path& file, const std::vector<std::uint8_t>& bytes, fs::file_time_type time)
{
    // Write first, set the time second: writing changes the last write time and would undo it.
    test::WriteBytes(file, bytes);
    fs::last_write_time(file, time);
}

TEST(FolderFaceFinder, ACachedRunGivesTheFacesOfAnUncachedOneAndReadsAChangedFileAgain)
{
    test::TempDir dir;
    const fs::path folder = dir / "Fonts";
    // Kept outside the font folder, so that writing the cache does not change the folder being
    // scanned.
    const fs::path cache = dir / "app data" / "FaceCache.txt";  // its folder is made
    MakeCachedFolder(folder);
    // The answers without a cache are the measure for the cached runs below. The first of those
    // finds no cache file and has to create it; the next one can read it.
    const std::vector<std::string> uncached = Answers(*MakeFolderFaceFinder({folder}));
    EXPECT_EQ(Answers(*MakeFolderFaceFinder({folder}, cache)), uncached);
    ASSERT_TRUE(fs::exists(cache));
    EXPECT_EQ(Answers(*MakeFolderFaceFinder({folder}, cache)), uncached) << "from the cache";

    // A file of the same size and time is not read again: bytes that are no font still give the
    // recorded faces, which shows the cache answered.
    const fs::path serif = folder / "LiberationSerif-Italic.ttf";
    const std::vector<std::uint8_t> serifBytes = test::ReadBytes(serif);
    const fs::file_time_type serifTime = fs::last_write_time(serif);
    // Zeros of the same length with the old time put back: size and time match the record although
    // the content is no font.
    Rewrite(serif, std::vector<std::uint8_t>(serifBytes.size(), 0), serifTime);
    EXPECT_EQ(Answers(*MakeFolderFaceFinder({folder}, cache)), uncached);

    // Another time, another size, a new file or a file gone: read (or dropped) again.
    Rewrite(serif, std::vector<std::uint8_t>(serifBytes.size(), 0), serifTime + std::chrono::seconds(3));
    // Now holds the bytes of another font, so the family changes along with the size: a stale
    // record would still answer "Liberation Sans" from this file.
    fs::copy_file(test::TestFontFile("DejaVuSerif.ttf"), folder / "LiberationSans-Regular.ttf",
                  fs::copy_options::overwrite_existing);
    CopyFonts(folder, {"LiberationMono-Bold.ttf"});
    fs::remove(folder / "DejaVuSans-Bold.ttf");
    // A new measure, taken without the cache after all the changes are made.
    const std::vector<std::string> changed = Answers(*MakeFolderFaceFinder({folder}));
    // Guards the comparisons below: if the changes left the answers as they were, a cache that
    // missed them would pass too.
    ASSERT_NE(changed, uncached);
    EXPECT_EQ(Answers(*MakeFolderFaceFinder({folder}, cache)), changed);
    EXPECT_EQ(Answers(*MakeFolderFaceFinder({folder}, cache)), changed) << "from the cache written again";
}

TEST(FolderFaceFinder, ACacheFileThatIsNotWhollyAsWrittenCountsAsEmptyAndIsWrittenAgain)
{
    test::TempDir dir;
    const fs::path folder = dir / "Fonts";
    const fs::path cache = dir / "FaceCache.txt";
    MakeCachedFolder(folder);
    const std::vector<std::string> uncached = Answers(*MakeFolderFaceFinder({folder}));
    // Run only to get a complete cache file written; its bytes are the pattern for the damaged
    // versions and for the check after each of them.
    MakeFolderFaceFinder({folder}, cache)->Families();
    const std::vector<std::uint8_t> good = test::ReadBytes(cache);
    ASSERT_GT(good.size(), 200u);
    const std::string text(good.begin(), good.end());
    // A record that names a face the file does not have, with the file's true size and time: when
    // the cache is read as a whole or not at all, the broken part costs every record.
    const std::size_t firstFace = text.find("\nface ");
    // The position is that of the line break before the first face record. The cases cut there,
    // and one replaces the character just before it, so it has to exist.
    ASSERT_NE(firstFace, std::string::npos);

    // Each text but the first two is made from the good one by a single change. Strings are stored
    // as length and text, as in "5:Ghost", so "99999:Book" claims more than the file holds. The
    // wrong count replaces the last digit before the first face record with 7. If records before
    // the damage were kept, "Ghost" or missing faces would show in the answers.
    const struct Case {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a cache", "fonts: many\n"},
        {"another version", "quillstone-face-cache 2" + text.substr(text.find('\n'))},
        {"cut short", text.substr(0, text.size() / 2)},
        {"a text longer than the file", text.substr(0, firstFace) + "\nface 0 0 0 80 100 99999:Book 1 5:Ghost\n"},
        {"a wrong face count", text.substr(0, firstFace - 1) + "7" + text.substr(firstFace)},
        {"no line end", text.substr(0, text.size() - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::WriteBytes(cache, std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(Answers(*MakeFolderFaceFinder({folder}, cache)), uncached);
        // Byte for byte the same, so what is written may depend only on the folder's content, not
        // on when or how often it is written.
        EXPECT_EQ(test::ReadBytes(cache), good) << "written again";
    }
}

TEST(FolderFaceFinder, NamesFilesInFoldersOfAnyNameInUtf8)
{
    test::TempDir dir;
    // Letters of two and three UTF-8 bytes and blanks, made into a path with PathOfUtf8() so the
    // folder gets this name on every platform.
    const fs::path folder = dir.path() / PathOfUtf8("Schriften \xC3\xA4\xC3\xB6\xC3\xBC \xE5\xAD\x97\xE4\xBD\x93");
    CopyFonts(folder, {"LiberationMono-Regular.ttf"});
    const FaceMatch m = MakeFolderFaceFinder({folder})->Match("Liberation Mono");
    EXPECT_EQ(m.family, "Liberation Mono");
    EXPECT_NE(m.file.find("Schriften \xC3\xA4\xC3\xB6\xC3\xBC \xE5\xAD\x97\xE4\xBD\x93"), std::string::npos) << m.file;
    // The reported name must lead back to the file: it is turned into a path again and looked up
    // on disk.
    EXPECT_TRUE(fs::exists(PathOfUtf8(m.file)));
}

TEST(FolderList, SplitsAtTheSeparatorDroppingEmptyItemsAndQuotes)
{
    struct Case {
        const char* list;
        char separator;
        std::vector<std::string> folders;
    };
    // The separator is an argument, so lists of both platforms are tested on either one; with ';'
    // the colon after a drive letter does not split. Quotes go before empty items are dropped:
    // `"";a` gives just "a". Blanks inside a folder name stay.
    const Case cases[] = {
        {"", ';', {}},
        {";;", ';', {}},
        {"/usr/share/fonts:/home/me/.fonts", ':', {"/usr/share/fonts", "/home/me/.fonts"}},
        {"::/a::", ':', {"/a"}},
        {R"(C:\Fonts;D:\My Fonts;)", ';', {R"(C:\Fonts)", R"(D:\My Fonts)"}},
        {R"("D:\My Fonts";E:\x)", ';', {R"(D:\My Fonts)", R"(E:\x)"}},
        {"\"\";a", ';', {"a"}},
        {"C:\\Schriften \xC3\xA4\xC3\xB6\xC3\xBC", ';', {"C:\\Schriften \xC3\xA4\xC3\xB6\xC3\xBC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        std::vector<std::string> got;
        for (const fs::path& p : ParseFolderList(c.list, c.separator))
            got.push_back(Utf8(p));
        EXPECT_EQ(got, c.folders);
    }
}

}  // namespace
}  // namespace qs
