#pragma once
// Where faces come from: the families a machine has and the face a name resolves to. Linux asks
// fontconfig; Windows, which has no fontconfig, reads font folders with FreeType. Which of them the
// library uses is decided once, by MakeSystemFaceFinder.

#include "glyphs/FaceLibrary.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

/// Lists and matches faces for a FaceLibrary. Not thread-safe.
class FaceFinder {
public:
    virtual ~FaceFinder() = default;

    /// Every outline font family once (UTF-8), in no particular order; never "Default".
    virtual std::vector<std::string> Families() = 0;

    /// The face that draws `utf8Name` in `style` (regular weight, upright by default): the face of
    /// the family nearest that weight and slant, its own style in FaceMatch::style (a family without
    /// a bold or italic face gives its regular one, whose style says so). `requested` is `utf8Name`;
    /// "Default" (kDefaultFaceEntry) means the machine's sans-serif face and is never substituted;
    /// no face at all gives an empty family and file, substituted.
    virtual FaceMatch Match(const std::string& utf8Name, FaceStyle style = FaceStyle::Regular) = 0;

    /// The styles the family `utf8Family` has faces of (regular first, each once); empty for a
    /// family the finder does not know.
    virtual std::vector<FaceStyle> Styles(const std::string& utf8Family) = 0;

    /// Empty when the finder could start; otherwise what went wrong.
    virtual std::string StartError() const { return {}; }
};

/// The finder the program uses: fontconfig on Linux; on Windows the folders of
/// QUILLSTONE_FONT_DIRS (';'-separated), then the Windows fonts folder, then the user's own
/// (%LOCALAPPDATA%\Microsoft\Windows\Fonts), with the cache file
/// %LOCALAPPDATA%\Quillstone\FaceCache.txt (see MakeFolderFaceFinder).
std::unique_ptr<FaceFinder> MakeSystemFaceFinder();

/// A finder over the *.ttf, *.otf, *.ttc and *.otc files (any case) directly inside `folders`
/// (not their subfolders), read with FreeType once, on the first Families or Match. Folders that
/// do not exist, repeated folders, files that are not fonts and faces that are not scalable are
/// passed over. A name resolves to, in this order: the family of that name (ASCII case and blanks
/// aside), not substituted; a metric-compatible family (Arial, Helvetica, Liberation Sans, Arimo...;
/// Times New Roman, Times, Liberation Serif, Tinos...; Courier New, Courier, Liberation Mono,
/// Cousine...), in fontconfig's order; the first of DejaVu Sans, Verdana, Arial, Liberation Sans,
/// Segoe UI, Tahoma, Microsoft Sans Serif; the first family without regard to case. In a family
/// the face drawn is the one of the slant asked for (italic or oblique, else upright), of weight
/// nearest the one asked for (regular, or bold) and width nearest normal, a style named Regular,
/// Book, Normal or Roman before others; a face that has not the slant asked for is taken only when
/// the family has none that has.
/// With a `cacheFile`, what each font file gave is kept there between runs, keyed by the file's
/// path, size and last write time: a file whose three are recorded is not read again, any other is
/// read with FreeType. A cache that is missing, unreadable or not wholly as written counts as empty.
/// When anything was read, or a file is gone, the cache is written again (through SaveAtomically,
/// its folder made when missing); failing to write it is no failure. Either way the faces are the
/// ones reading every file gives.
std::unique_ptr<FaceFinder> MakeFolderFaceFinder(std::vector<std::filesystem::path> folders,
                                                 std::filesystem::path cacheFile = {});

/// The fontconfig finder (built on every platform but Windows): fontconfig's families and best
/// match, "Default" being the match for "sans-serif".
std::unique_ptr<FaceFinder> MakeFontconfigFaceFinder();

/// The folders of a path list (UTF-8) such as QUILLSTONE_FONT_DIRS: the items between
/// `separator`s, in order, each without one pair of surrounding double quotes; empty items are
/// dropped.
std::vector<std::filesystem::path> ParseFolderList(std::string_view utf8List, char separator);

/// `styles` each once, in the order regular, bold, italic, bold italic.
std::vector<FaceStyle> SortedStyles(std::vector<FaceStyle> styles);

/// True when `a` and `b` are equal without regard to ASCII case.
bool EqualNoCase(const std::string& a, const std::string& b);

/// Order without regard to ASCII case; names equal that way are ordered by their bytes.
bool LessNoCase(const std::string& a, const std::string& b);

}  // namespace qs
