// The folder finder (Windows) answers as fontconfig (Linux) does over the same font files, so that
// a font list draws with the same faces on both. Built where fontconfig is.

#include "glyphs/FaceFinder.h"
#include "support/TestFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace qs {
namespace {

namespace fs = std::filesystem;
using test::TestFontFolders;

bool InFolders(const std::string& file, const std::vector<fs::path>& folders)
{
    std::error_code ec;
    const fs::path parent = fs::weakly_canonical(fs::path(file), ec).parent_path();
    return std::any_of(folders.begin(), folders.end(), [&](const fs::path& f) {
        std::error_code ec2;
        return fs::weakly_canonical(f, ec2) == parent;
    });
}

TEST(FaceFinders, FoldersAnswerAsFontconfigDoesForTheSameFonts)
{
    const std::vector<fs::path> folders = TestFontFolders();
    ASSERT_EQ(folders.size(), 2u) << "the DejaVu and Liberation test fonts are missing";
    auto fontconfig = MakeFontconfigFaceFinder();
    auto fromFolders = MakeFolderFaceFinder(folders);

    // Names the examples and tests use, and the kinds of name people type. A name is compared
    // only where fontconfig's answer is one of these files: on a machine with more fonts,
    // fontconfig may rightly prefer another.
    const char* names[] = {"Default", "Arial", "Helvetica", "Times New Roman", "Times", "Courier New",
                           "Courier", "Arimo", "Tinos", "Cousine", "NoSuchFace", "Verdana", "Segoe UI",
                           "DejaVu Sans", "dejavu sans", "DejaVuSans", "DejaVu Serif", "DejaVu Sans Mono",
                           "DejaVu Sans Condensed", "DejaVu Serif Condensed", "DejaVu Sans Light",
                           "DejaVu Math TeX Gyre", "Liberation Sans", "LIBERATION SERIF", "Liberation Mono"};
    int compared = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const FaceMatch want = fontconfig->Match(name);
        if (!InFolders(want.file, folders))
            continue;
        ++compared;
        const FaceMatch got = fromFolders->Match(name);
        EXPECT_EQ(got.requested, want.requested);
        EXPECT_EQ(got.family, want.family);
        EXPECT_EQ(got.file, want.file);
        EXPECT_EQ(got.index, want.index);
        EXPECT_EQ(got.substituted, want.substituted);
    }
    if (compared == 0)
        GTEST_SKIP() << "fontconfig prefers other fonts on this machine for every name";

    // Every family the folders hold is one fontconfig lists.
    const std::vector<std::string> listed = fontconfig->Families();
    for (const std::string& family : fromFolders->Families())
        EXPECT_NE(std::find(listed.begin(), listed.end(), family), listed.end()) << family;
}

}  // namespace
}  // namespace qs
