// The faces of font folders, read with FreeType: the finder of Windows, where there is no
// fontconfig. It answers as fontconfig's rules do for the names people use, so that a font list
// draws with the same face files on either platform.

#include "FaceFinder.h"
#include "FontFile.h"
#include "io/SafeSave.h"
#include "io/Utf8Path.h"
#include "slots/CharacterSet.h"

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

namespace qs {

namespace {

// A family name as families are compared: ASCII letters in lower case, blanks left out (as
// fontconfig compares them).
std::string FamilyKey(std::string_view name)
{
    std::string key;
    key.reserve(name.size());
    for (const char c : name)
        if (c != ' ')
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// Families that stand in for one another because their glyphs have the same advances, as
// fontconfig's metric aliases list them. A name asks first for the stand-ins of its own design
// (`accepted`), then for the other design of the same metrics and its stand-ins.
struct MetricFamily {
    std::string_view name;
    std::string_view otherDesign;               // "" when there is none
    std::array<std::string_view, 4> accepted;   // what may draw in its place, in preference order
    std::array<std::string_view, 5> alsoNamed;  // further names that ask for it
};

constexpr std::array kMetricFamilies{
    MetricFamily{"Arial", "Helvetica", {"Arimo", "Liberation Sans", "Albany", "Albany AMT"}, {}},
    MetricFamily{"Helvetica", "Arial", {"TeX Gyre Heros"}, {"Nimbus Sans L", "Nimbus Sans"}},
    MetricFamily{"Arial Narrow", "Helvetica Narrow", {"Liberation Sans Narrow"}, {}},
    MetricFamily{"Helvetica Narrow", "Arial Narrow", {"TeX Gyre Heros Cn"}, {"Nimbus Sans Narrow"}},
    MetricFamily{"Times New Roman", "Times", {"Tinos", "Liberation Serif", "Thorndale", "Thorndale AMT"}, {}},
    MetricFamily{"Times", "Times New Roman", {"TeX Gyre Termes"}, {"Nimbus Roman No9 L", "Nimbus Roman"}},
    MetricFamily{"Courier New", "Courier", {"Cousine", "Liberation Mono", "Cumberland", "Cumberland AMT"}, {}},
    MetricFamily{"Courier", "Courier New", {"TeX Gyre Cursor"}, {"Nimbus Mono L", "Nimbus Mono", "Nimbus Mono PS"}},
    MetricFamily{"Georgia", "", {"Gelasio"}, {}},
    MetricFamily{"Cambria", "", {"Caladea"}, {}},
    MetricFamily{"Calibri", "", {"Carlito"}, {}},
    MetricFamily{"Symbol", "", {"SymbolNeu"}, {}},
    MetricFamily{"ITC Avant Garde Gothic", "", {"TeX Gyre Adventor"}, {"Avant Garde", "URW Gothic L", "URW Gothic"}},
    MetricFamily{"ITC Bookman",
                 "",
                 {"Bookman Old Style", "TeX Gyre Bonum"},
                 {"Bookman", "URW Bookman L", "Bookman URW", "URW Bookman"}},
    MetricFamily{"ITC Zapf Chancery", "", {"TeX Gyre Chorus"}, {"Zapf Chancery", "URW Chancery L", "Chancery URW", "Z003"}},
    MetricFamily{"Palatino", "", {"Palatino Linotype", "TeX Gyre Pagella"}, {"URW Palladio L", "Palladio URW", "P052"}},
    MetricFamily{"New Century Schoolbook",
                 "",
                 {"Century Schoolbook", "TeX Gyre Schola"},
                 {"Century Schoolbook L", "Century SchoolBook URW", "C059"}},
};

// The sans-serif families "Default" and unknown names fall back to, first found first.
constexpr std::array<std::string_view, 7> kSansSerif{"DejaVu Sans",   "Verdana", "Arial",
                                                     "Liberation Sans", "Segoe UI", "Tahoma",
                                                     "Microsoft Sans Serif"};

const MetricFamily* MetricFamilyNamed(std::string_view name)
{
    const std::string key = FamilyKey(name);
    for (const MetricFamily& f : kMetricFamilies)
        if (FamilyKey(f.name) == key)
            return &f;
    return nullptr;
}

// The families that may draw in place of `name`, in the order they are tried.
std::vector<std::string_view> StandInsFor(std::string_view name)
{
    const std::string key = FamilyKey(name);
    const MetricFamily* design = MetricFamilyNamed(name);
    std::vector<std::string_view> out;
    if (design == nullptr) {
        // A stand-in or another name of a design asks for the design first.
        for (const MetricFamily& f : kMetricFamilies) {
            const auto names = [&](const auto& list) {
                return std::any_of(list.begin(), list.end(),
                                   [&](std::string_view n) { return !n.empty() && FamilyKey(n) == key; });
            };
            if (names(f.accepted) || names(f.alsoNamed)) {
                design = &f;
                out.push_back(f.name);
                break;
            }
        }
        if (design == nullptr)
            return out;
    }
    const auto add = [&](const MetricFamily& f) {
        for (std::string_view n : f.accepted)
            if (!n.empty())
                out.push_back(n);
    };
    add(*design);
    if (const MetricFamily* other = design->otherDesign.empty() ? nullptr : MetricFamilyNamed(design->otherDesign)) {
        out.push_back(other->name);
        add(*other);
    }
    return out;
}

// A weight on fontconfig's scale (regular 80, bold 200) from the OS/2 weight class, as fontconfig
// converts it, so that the nearest weight is the one fontconfig would call nearest.
double FontconfigWeight(int weightClass)
{
    static constexpr std::array<std::pair<int, int>, 13> kMap{{{0, 0},
                                                               {100, 0},
                                                               {200, 40},
                                                               {300, 50},
                                                               {350, 55},
                                                               {380, 75},
                                                               {400, 80},
                                                               {500, 100},
                                                               {600, 180},
                                                               {700, 200},
                                                               {800, 205},
                                                               {900, 210},
                                                               {1000, 215}}};
    if (weightClass >= 1 && weightClass <= 9)
        weightClass *= 100;  // some faces give the class in hundreds
    weightClass = std::clamp(weightClass, 0, 1000);
    for (std::size_t i = 1; i < kMap.size(); ++i)
        if (weightClass <= kMap[i].first) {
            const auto [ot0, fc0] = kMap[i - 1];
            const auto [ot1, fc1] = kMap[i];
            return fc0 + static_cast<double>(fc1 - fc0) * (weightClass - ot0) / (ot1 - ot0);
        }
    return kMap.back().second;
}

// A width on fontconfig's scale (normal 100) from the OS/2 width class (1..9, normal 5).
double FontconfigWidth(int widthClass)
{
    static constexpr std::array<double, 9> kWidths{50, 62.5, 75, 87.5, 100, 112.5, 125, 150, 200};
    return widthClass >= 1 && widthClass <= 9 ? kWidths[static_cast<std::size_t>(widthClass - 1)] : 100.0;
}

// UTF-8 of big-endian UTF-16 text (as name tables hold it); broken pairs become U+FFFD.
std::string Utf8OfUtf16Be(const FT_Byte* bytes, FT_UInt length)
{
    std::string out;
    for (FT_UInt i = 0; i + 1 < length; i += 2) {
        const char32_t unit = static_cast<char32_t>(bytes[i] << 8 | bytes[i + 1]);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < length) {
            const char32_t low = static_cast<char32_t>(bytes[i + 2] << 8 | bytes[i + 3]);
            if (low >= 0xDC00 && low < 0xE000) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
    }
    return out;
}

// The family names a face gives: FreeType's first, then every typographic and legacy family name
// of its name table (every language), each once. FreeType writes letters outside ASCII as '?': such
// a name gives way to the name table's own.
std::vector<std::string> FamilyNamesOf(FT_Face face)
{
    const std::string freetypeName = face->family_name;
    std::vector<std::string> names;
    if (freetypeName.find('?') == std::string::npos)
        names.push_back(freetypeName);
    const auto add = [&](std::string name) {
        if (name.empty() || name.find('\0') != std::string::npos)
            return;
        const std::string key = FamilyKey(name);
        if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return FamilyKey(n) == key; }))
            names.push_back(std::move(name));
    };
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0)
            continue;
        if (name.name_id != TT_NAME_ID_FONT_FAMILY && name.name_id != TT_NAME_ID_TYPOGRAPHIC_FAMILY)
            continue;
        if (name.platform_id == TT_PLATFORM_MICROSOFT || name.platform_id == TT_PLATFORM_APPLE_UNICODE) {
            add(Utf8OfUtf16Be(name.string, name.string_len));
        } else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) {
            const std::string text(reinterpret_cast<const char*>(name.string), name.string_len);
            if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
                add(text);
        }
    }
    if (names.empty())
        names.push_back(freetypeName);
    return names;
}

bool IsFontFileName(const std::filesystem::path& file)
{
    const std::string ext = FamilyKey(Utf8OfPath(file.extension()));
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc" || ext == ".otc";
}

// One face of a font file, as much as choosing it needs.
struct FolderFace {
    std::string file;           // UTF-8
    int index = 0;
    std::string primaryFamily;  // the family named first (FreeType's), the one a stand-in reports
    std::string style;
    bool italic = false;
    bool bold = false;
    double weight = 80;  // fontconfig's scale
    double width = 100;  // fontconfig's scale

    // Smaller is nearer a face of `wanted` style (regular: a regular upright face) of normal width.
    auto Rank(FaceStyle wanted = FaceStyle::Regular) const
    {
        static constexpr std::array<std::string_view, 4> kRegular{"regular", "book", "normal", "roman"};
        const std::string key = FamilyKey(style);
        const bool regularName = std::find(kRegular.begin(), kRegular.end(), key) != kRegular.end();
        const double weightWanted = IsBold(wanted) ? kBoldWeight : kRegularWeight;
        return std::tuple<bool, double, double, bool, bool, const std::string&, int>(
            italic != IsItalic(wanted), std::fabs(weight - weightWanted), std::fabs(width - 100), !regularName,
            bold != IsBold(wanted), file, index);
    }

    // The face's own style: bold from semibold up, as fontconfig's weights go.
    FaceStyle OwnStyle() const { return StyleOf(weight >= kSemiboldWeight, italic); }

    static constexpr double kRegularWeight = 80;   // fontconfig's FC_WEIGHT_REGULAR
    static constexpr double kSemiboldWeight = 180; // FC_WEIGHT_DEMIBOLD
    static constexpr double kBoldWeight = 200;     // FC_WEIGHT_BOLD
};

// What a font file gave: its faces, each with every family name it gives (the first is
// primaryFamily), as read with FreeType or from the cache.
struct FileFaces {
    std::uintmax_t size = 0;
    std::int64_t time = 0;  // the file's last write time, in the file clock's ticks
    std::vector<std::pair<FolderFace, std::vector<std::string>>> faces;  // file left empty
};

// The cache of what the font files gave, kept between runs: a text file of one record per font
// file, keyed by the file's UTF-8 path, size and last write time. Texts are written as their length
// and their bytes, so any name can be held.
//   quillstone-face-cache 1
//   file <size> <time> <length>:<path> <faces>
//   face <index> <italic> <bold> <weight> <width> <length>:<style> <names> (<length>:<name>)...
constexpr std::string_view kCacheTag = "quillstone-face-cache 1";

void PutText(std::string& out, const std::string& text)
{
    out += ' ';
    out += std::to_string(text.size());
    out += ':';
    out += text;
}

std::string CacheText(const std::map<std::string, FileFaces>& files)
{
    std::string out(kCacheTag);
    out += '\n';
    char number[32];
    for (const auto& [path, file] : files) {
        out += "file " + std::to_string(file.size) + ' ' + std::to_string(file.time);
        PutText(out, path);
        out += ' ' + std::to_string(file.faces.size()) + '\n';
        for (const auto& [face, names] : file.faces) {
            out += "face " + std::to_string(face.index) + (face.italic ? " 1" : " 0") + (face.bold ? " 1" : " 0");
            for (const double value : {face.weight, face.width}) {
                // The shortest text that reads back as the same value, in any locale.
                const auto [end, ec] = std::to_chars(number, number + sizeof number, value);
                out += ' ';
                out.append(number, ec == std::errc() ? end : number);
            }
            PutText(out, face.style);
            out += ' ' + std::to_string(names.size());
            for (const std::string& name : names)
                PutText(out, name);
            out += '\n';
        }
    }
    return out;
}

// Reads the cache's text; false (and `files` empty) when any part of it is not as CacheText
// writes it.
class CacheReader {
public:
    explicit CacheReader(std::string_view text) : text_(text) {}

    bool Read(std::map<std::string, FileFaces>& files)
    {
        files.clear();
        if (!Word(kCacheTag.substr(0, kCacheTag.find(' '))) || !Word("1") || !LineEnd()) {
            files.clear();
            return false;
        }
        while (pos_ < text_.size()) {
            FileFaces file;
            std::string path;
            std::uint64_t faceCount = 0;
            if (!Word("file") || !Unsigned(file.size) || !Signed(file.time) || !Text(path) || !Unsigned(faceCount) ||
                !LineEnd() || faceCount > 0x10000 || path.empty() || files.count(path) != 0) {
                files.clear();
                return false;
            }
            for (std::uint64_t i = 0; i < faceCount; ++i) {
                FolderFace face;
                std::vector<std::string> names;
                std::uint64_t index = 0, italic = 0, bold = 0, nameCount = 0;
                if (!Word("face") || !Unsigned(index) || !Unsigned(italic) || !Unsigned(bold) || !Real(face.weight) ||
                    !Real(face.width) || !Text(face.style) || !Unsigned(nameCount) || index >= 0x10000 ||
                    italic > 1 || bold > 1 || nameCount == 0 || nameCount > 0x10000) {
                    files.clear();
                    return false;
                }
                for (std::uint64_t n = 0; n < nameCount; ++n) {
                    std::string name;
                    if (!Text(name) || name.empty()) {
                        files.clear();
                        return false;
                    }
                    names.push_back(std::move(name));
                }
                if (!LineEnd()) {
                    files.clear();
                    return false;
                }
                face.index = static_cast<int>(index);
                face.italic = italic == 1;
                face.bold = bold == 1;
                face.primaryFamily = names.front();
                file.faces.emplace_back(std::move(face), std::move(names));
            }
            files.emplace(std::move(path), std::move(file));
        }
        return true;
    }

private:
    // The next word, up to a blank or the line's end.
    std::string_view Next()
    {
        if (pos_ < text_.size() && text_[pos_] == ' ')
            ++pos_;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\n')
            ++pos_;
        return text_.substr(start, pos_ - start);
    }
    bool Word(std::string_view word) { return Next() == word; }
    bool LineEnd()
    {
        if (pos_ >= text_.size() || text_[pos_] != '\n')
            return false;
        ++pos_;
        return true;
    }
    bool Unsigned(std::uint64_t& value)
    {
        const std::string_view w = Next();
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        return ec == std::errc() && end == w.data() + w.size() && !w.empty();
    }
    bool Signed(std::int64_t& value)
    {
        const std::string_view w = Next();
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        return ec == std::errc() && end == w.data() + w.size() && !w.empty();
    }
    bool Real(double& value)
    {
        const std::string_view w = Next();
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        return ec == std::errc() && end == w.data() + w.size() && !w.empty() && std::isfinite(value);
    }
    // A text: its length, ':', and that many bytes.
    bool Text(std::string& value)
    {
        if (pos_ >= text_.size() || text_[pos_] != ' ')
            return false;
        ++pos_;
        const std::size_t colon = text_.find(':', pos_);
        if (colon == std::string_view::npos)
            return false;
        std::uint64_t length = 0;
        const auto [end, ec] = std::from_chars(text_.data() + pos_, text_.data() + colon, length);
        if (ec != std::errc() || end != text_.data() + colon || colon == pos_ || length > text_.size() - colon - 1)
            return false;
        value.assign(text_.substr(colon + 1, static_cast<std::size_t>(length)));
        pos_ = colon + 1 + static_cast<std::size_t>(length);
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

struct FolderFamily {
    std::string name;                // the spelling first found
    std::vector<std::size_t> faces;  // into FolderFaceFinder::faces_
};

class FolderFaceFinder final : public FaceFinder {
public:
    FolderFaceFinder(std::vector<std::filesystem::path> folders, std::filesystem::path cacheFile)
        : folders_(std::move(folders)), cacheFile_(std::move(cacheFile))
    {
    }

    std::vector<std::string> Families() override
    {
        Scan();
        std::vector<std::string> names;
        names.reserve(families_.size());
        for (const auto& [key, family] : families_)
            names.push_back(family.name);
        return names;
    }

    FaceMatch Match(const std::string& utf8Name, FaceStyle style) override
    {
        Scan();
        FaceMatch m;
        m.requested = utf8Name;
        const bool isDefault = utf8Name == kDefaultFaceEntry;
        const FolderFamily* family = isDefault ? nullptr : Find(utf8Name);
        if (family == nullptr && !isDefault)
            for (std::string_view standIn : StandInsFor(utf8Name))
                if ((family = Find(standIn)) != nullptr)
                    break;
        for (std::size_t i = 0; family == nullptr && i < kSansSerif.size(); ++i)
            family = Find(kSansSerif[i]);
        if (family == nullptr && !families_.empty()) {
            family = &std::min_element(families_.begin(), families_.end(), [](const auto& a, const auto& b) {
                          return LessNoCase(a.second.name, b.second.name);
                      })->second;
        }
        if (family == nullptr) {
            m.substituted = true;
            return m;
        }
        const FolderFace& face = Best(*family, style);
        m.file = face.file;
        m.index = face.index;
        m.style = face.OwnStyle();
        m.family = EqualNoCase(family->name, utf8Name) ? family->name : face.primaryFamily;
        m.substituted = !isDefault && !EqualNoCase(m.family, utf8Name);
        return m;
    }

private:
    const FolderFamily* Find(std::string_view name) const
    {
        const auto it = families_.find(FamilyKey(name));
        return it == families_.end() ? nullptr : &it->second;
    }

    const FolderFace& Best(const FolderFamily& family, FaceStyle style) const
    {
        return faces_[*std::min_element(family.faces.begin(), family.faces.end(), [&](std::size_t a, std::size_t b) {
            return faces_[a].Rank(style) < faces_[b].Rank(style);
        })];
    }

public:
    std::vector<FaceStyle> Styles(const std::string& utf8Family) override
    {
        Scan();
        const FolderFamily* family = Find(utf8Family);
        if (family == nullptr)
            return {};
        std::vector<FaceStyle> styles;
        for (const std::size_t i : family->faces)
            styles.push_back(faces_[i].OwnStyle());
        return SortedStyles(std::move(styles));
    }

private:

    void Scan()
    {
        if (scanned_)
            return;
        scanned_ = true;
        std::map<std::string, FileFaces> cached;
        if (!cacheFile_.empty()) {
            std::ifstream in(cacheFile_, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (!CacheReader(text).Read(cached))
                cached.clear();
        }
        std::map<std::string, FileFaces> read;  // every font file of this run, for the next
        bool changed = false;
        FT_Library ft = nullptr;
        if (FT_Init_FreeType(&ft) != 0)
            return;
        std::vector<std::filesystem::path> seen;
        for (const std::filesystem::path& folder : folders_) {
            const std::filesystem::path normal = folder.lexically_normal();
            if (folder.empty() || std::find(seen.begin(), seen.end(), normal) != seen.end())
                continue;
            seen.push_back(normal);
            std::error_code ec;
            std::vector<std::filesystem::path> files;
            for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
                std::error_code typeError;
                if (IsFontFileName(it->path()) && it->is_regular_file(typeError))
                    files.push_back(it->path());
            }
            std::sort(files.begin(), files.end());  // the same order however the folder lists them
            for (const std::filesystem::path& file : files) {
                const std::string utf8 = Utf8OfPath(file);
                if (read.count(utf8) != 0)
                    continue;
                // A file is taken from the cache only when its size and time are the ones recorded;
                // a file whose size or time cannot be read is read and not kept.
                std::error_code sizeError, timeError;
                const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
                const auto time = std::filesystem::last_write_time(file, timeError);
                const bool known = !sizeError && !timeError;
                const auto it = cached.find(utf8);
                FileFaces faces;
                if (known && it != cached.end() && it->second.size == size &&
                    it->second.time == static_cast<std::int64_t>(time.time_since_epoch().count())) {
                    faces = std::move(it->second);
                } else {
                    faces = ReadFile(ft, utf8);
                    faces.size = size;
                    faces.time = static_cast<std::int64_t>(time.time_since_epoch().count());
                    changed = true;
                }
                for (const auto& [face, names] : faces.faces)
                    Add(face, names, utf8);
                if (known)
                    read.emplace(utf8, std::move(faces));
            }
        }
        FT_Done_FreeType(ft);
        // Files no longer there leave the cache too.
        if (!cacheFile_.empty() && (changed || read.size() != cached.size()))
            WriteCache(read);
    }

    // Writes the cache safely (a temporary file renamed over the last one), making its folder when
    // it is missing. A cache that cannot be written is no failure: the next run reads the files.
    void WriteCache(const std::map<std::string, FileFaces>& files) const
    {
        std::error_code ec;
        std::filesystem::create_directories(cacheFile_.parent_path(), ec);
        const std::string text = CacheText(files);
        SaveAtomically(cacheFile_, [&](ByteStream& out) {
            out.Write(text.data(), text.size());
            return std::string();
        });
    }

    // Reads every face of one file with FreeType, each opened once, reading only the parts of the
    // file that opening a face reads (not the glyphs).
    static FileFaces ReadFile(FT_Library ft, const std::string& file)
    {
        FileFaces out;
        FT_Face face = nullptr;
        if (OpenFontFaceInPieces(ft, file, 0, &face) != 0)
            return out;
        const FT_Long count = face->num_faces;
        ReadFace(face, 0, out);
        FT_Done_Face(face);
        for (FT_Long i = 1; i < count && i < 0x10000; ++i) {
            if (OpenFontFaceInPieces(ft, file, i, &face) != 0)
                continue;
            ReadFace(face, static_cast<int>(i), out);
            FT_Done_Face(face);
        }
        return out;
    }

    static void ReadFace(FT_Face face, int index, FileFaces& out)
    {
        if (!FT_IS_SCALABLE(face) || face->family_name == nullptr || face->family_name[0] == '\0')
            return;
        FolderFace f;
        f.index = index;
        f.style = face->style_name != nullptr ? face->style_name : "";
        f.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        f.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        const bool hasOs2 = os2 != nullptr && os2->version != 0xFFFF;
        f.weight = FontconfigWeight(hasOs2 && os2->usWeightClass != 0 ? os2->usWeightClass : f.bold ? 700 : 400);
        f.width = FontconfigWidth(hasOs2 ? os2->usWidthClass : 5);
        std::vector<std::string> names = FamilyNamesOf(face);
        f.primaryFamily = names.front();
        out.faces.emplace_back(std::move(f), std::move(names));
    }

    void Add(FolderFace f, const std::vector<std::string>& names, const std::string& file)
    {
        f.file = file;
        faces_.push_back(std::move(f));
        for (const std::string& name : names) {
            FolderFamily& family = families_[FamilyKey(name)];
            if (family.name.empty())
                family.name = name;
            family.faces.push_back(faces_.size() - 1);
        }
    }

    std::vector<std::filesystem::path> folders_;
    std::filesystem::path cacheFile_;  // empty: no cache
    bool scanned_ = false;
    std::vector<FolderFace> faces_;
    std::map<std::string, FolderFamily> families_;  // by FamilyKey
};

}  // namespace

std::vector<FaceStyle> SortedStyles(std::vector<FaceStyle> styles)
{
    std::sort(styles.begin(), styles.end());
    styles.erase(std::unique(styles.begin(), styles.end()), styles.end());
    return styles;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool LessNoCase(const std::string& a, const std::string& b)
{
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
        return lower(static_cast<unsigned char>(x)) < lower(static_cast<unsigned char>(y));
    });
    if (less)
        return true;
    if (EqualNoCase(a, b))
        return a < b;
    return false;
}

std::unique_ptr<FaceFinder> MakeFolderFaceFinder(std::vector<std::filesystem::path> folders,
                                                 std::filesystem::path cacheFile)
{
    return std::make_unique<FolderFaceFinder>(std::move(folders), std::move(cacheFile));
}

std::vector<std::filesystem::path> ParseFolderList(std::string_view utf8List, char separator)
{
    std::vector<std::filesystem::path> folders;
    std::size_t start = 0;
    while (start <= utf8List.size()) {
        std::size_t end = utf8List.find(separator, start);
        if (end == std::string_view::npos)
            end = utf8List.size();
        std::string_view item = utf8List.substr(start, end - start);
        if (item.size() >= 2 && item.front() == '"' && item.back() == '"')
            item = item.substr(1, item.size() - 2);
        if (!item.empty())
            folders.push_back(PathFromUtf8(item));
        start = end + 1;
    }
    return folders;
}

}  // namespace qs
