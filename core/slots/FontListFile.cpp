#include "FontListFile.h"

#include "io/Utf8Path.h"
#include "slots/CodePage.h"
#include "slots/FontListJson.h"
#include "slots/SlotRules.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace qs {

SaveStatus SaveFontList(const std::filesystem::path& path, const SlotTable& table, const StreamOpener& opener)
{
    return SaveAtomically(
        path,
        [&table](ByteStream& out) {
            out.Write(table.Data(), SlotTable::kBlockSize);
            return std::string();
        },
        opener);
}

namespace {

/// Why a .utfl list of `size` bytes is refused: "" for 9400 bytes, else what is wrong. A list of any
/// other size is damaged or is not a list: it is never read as slots, however many it would fill.
std::string UtflSizeError(std::uintmax_t size)
{
    if (size == SlotTable::kBlockSize)
        return {};
    return "is " + std::to_string(size) + (size == 1 ? " byte" : " bytes") +
           "; a .utfl font list is 9400 bytes (50 slots of 188 bytes), so this one is damaged or not a font list";
}

/// The size of the file `path` when it holds more than `read` bytes, else `read`.
std::uintmax_t FileSizeAtLeast(const std::filesystem::path& path, std::size_t read)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    return ec || size < read ? read : size;
}

}  // namespace

LoadStatus LoadFontList(const std::filesystem::path& path, SlotTable& table)
{
    auto fail = [&path](const std::string& reason) {
        return LoadStatus{false, 0, "Cannot open file \"" + DisplayPath(path) + "\". " + reason, {}};
    };
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return fail("Is a directory");
    std::FILE* file = OpenCFile(path, "rb");
    if (file == nullptr)
        return fail(std::strerror(errno));
    // Read into a buffer first so that a read error part-way changes nothing; one byte more than a
    // list tells a longer file.
    std::vector<std::uint8_t> buffer(SlotTable::kBlockSize + 1);
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
    const bool readError = std::ferror(file) != 0;
    const int err = errno;
    std::fclose(file);
    if (readError)
        return fail(std::strerror(err));
    if (std::string wrong = UtflSizeError(got > SlotTable::kBlockSize ? FileSizeAtLeast(path, got) : got);
        !wrong.empty())
        return LoadStatus{false, 0, DisplayPath(path) + ": " + wrong, {}};
    std::memcpy(table.Data(), buffer.data(), SlotTable::kBlockSize);
    return LoadStatus{true, SlotTable::kBlockSize, {}, {}};
}

FontListFormat FontListFormatOf(const std::filesystem::path& path)
{
    std::string ext = Utf8OfPath(path.extension());
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".qfl" ? FontListFormat::Qfl : FontListFormat::Utfl;
}

namespace {

// The most a font list file may hold: a .qfl of 50 slots is a few kilobytes; anything far larger is
// not a font list, and is not read whole.
constexpr std::size_t kMostListBytes = std::size_t{4} << 20;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr const char* kJsonSpace = " \t\r\n";

/// Reads the file's first `most` bytes into `bytes`; an empty string, or why it cannot.
std::string ReadListBytes(const std::filesystem::path& path, std::size_t most, std::string& bytes)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return "Is a directory";
    std::FILE* file = OpenCFile(path, "rb");
    if (file == nullptr)
        return std::strerror(errno);
    // Read a piece at a time: a list is a few kilobytes, and `most` (far more) is only the limit.
    bytes.clear();
    char piece[1 << 16];
    while (bytes.size() < most) {
        const std::size_t wanted = std::min(sizeof piece, most - bytes.size());
        const std::size_t got = std::fread(piece, 1, wanted, file);
        bytes.append(piece, got);
        if (got < wanted)
            break;
    }
    const bool readError = std::ferror(file) != 0;
    const int err = errno;
    std::fclose(file);
    if (readError)
        return std::strerror(err);
    return {};
}

/// The text after a UTF-8 byte order mark, if there is one.
std::string_view AfterMark(std::string_view bytes)
{
    return bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark ? bytes.substr(kUtf8Mark.size()) : bytes;
}

/// Why the bytes of a file named .utfl are refused: "" for records, else what they hold. A .utfl
/// list starts with a name's length byte, 0..80; '{' (123) and a byte order mark start JSON.
std::string JsonInUtfl(std::string_view bytes)
{
    const std::string_view text = AfterMark(bytes);
    const std::size_t first = text.find_first_not_of(kJsonSpace);
    if (first == std::string_view::npos || text[first] != '{')
        return {};
    const bool jsonStart = text.size() < bytes.size() || first == 0;
    if (bytes.size() <= kMostListBytes) {
        switch (KindOfJsonDocument(bytes)) {
        case JsonDocumentKind::FontList:
            return "holds a Quillstone font list (JSON), not a .utfl list; name it .qfl to load it";
        case JsonDocumentKind::Json:
            return "holds a JSON document, not a .utfl font list";
        case JsonDocumentKind::NotJson:
            break;
        }
    }
    if (jsonStart)
        return "starts with '{' as JSON does, which no .utfl list does; a Quillstone font list (JSON) is named "
               ".qfl";
    return {};
}

/// Why the bytes of a file named .qfl are refused before they are read as JSON: "" for text, else
/// what they hold.
std::string NotJsonInQfl(std::string_view bytes)
{
    const std::string_view text = AfterMark(bytes);
    const std::size_t first = text.find_first_not_of(kJsonSpace);
    if (first == std::string_view::npos)
        return "is empty, not a Quillstone font list";
    if (text.find('\0') == std::string_view::npos && static_cast<unsigned char>(text[first]) >= 0x20)
        return {};
    if (bytes.size() == SlotTable::kBlockSize && static_cast<unsigned char>(bytes[0]) <= FontSlot::kTextCapacity)
        return "holds 9400 bytes of slot records, as a .utfl font list does, not a Quillstone font list (JSON); name "
               "it .utfl to load it";
    return "holds binary data, not a Quillstone font list (JSON)";
}

}  // namespace

LoadStatus LoadAnyFontList(const std::filesystem::path& path, SlotTable& table)
{
    const std::string file = DisplayPath(path);
    std::string bytes;
    if (std::string reason = ReadListBytes(path, kMostListBytes + 1, bytes); !reason.empty())
        return LoadStatus{false, 0, "Cannot open file \"" + file + "\". " + reason, {}};

    if (FontListFormatOf(path) == FontListFormat::Qfl) {
        if (std::string refused = NotJsonInQfl(bytes); !refused.empty())
            return LoadStatus{false, 0, file + ": " + refused, {}};
        if (bytes.size() > kMostListBytes)
            return LoadStatus{false, 0, file + ": is larger than " + std::to_string(kMostListBytes >> 20) +
                                            " MiB, too large for a font list", {}};
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
        FontListJsonRead read =
            ReadFontListJson(bytes, file, table, ec ? std::string() : Utf8OfPath(absolute.parent_path()));
        if (!read.ok)
            return LoadStatus{false, 0, read.error, {}};
        return LoadStatus{true, SlotTable::kBlockSize, {}, std::move(read.warnings)};
    }

    if (std::string refused = JsonInUtfl(bytes); !refused.empty())
        return LoadStatus{false, 0, file + ": " + refused, {}};
    const std::uintmax_t size = bytes.size() > kMostListBytes ? FileSizeAtLeast(path, bytes.size()) : bytes.size();
    if (std::string wrong = UtflSizeError(size); !wrong.empty())
        return LoadStatus{false, 0, file + ": " + wrong, {}};
    std::memcpy(table.Data(), bytes.data(), SlotTable::kBlockSize);
    table.ResetOptions();
    return LoadStatus{true, SlotTable::kBlockSize, {}, {}};
}

namespace {

/// What slot `k` of `table` (filled) loses in a .utfl list, the parts joined by "; ": its options
/// (a .utfl list keeps none), and values a .utfl list draws otherwise than a .qfl list does (the
/// record keeps their bytes, but in a .utfl list a size above 100 is drawn at 100, a page above 256
/// is written as a texture of 256, and a line step above 256 is drawn as 256). "" when nothing.
std::string LostOfSlot(const SlotTable& table, int k, FontListFormat heldIn)
{
    const FontSlot& slot = table.Slot(k);
    const SlotOptions& options = table.Options(k);
    std::vector<std::string> parts;
    if (const std::string keys = NonDefaultOptionKeys(options); !keys.empty())
        parts.push_back("a .utfl list does not keep " + keys);
    if (!options.faceName.empty())
        parts.push_back("its face \"" + options.faceName + "\" becomes \"" + Cp1252ToUtf8(slot.FaceName()) +
                        "\" (a .utfl list holds face names of at most 80 Windows-1252 characters)");
    std::vector<std::string> drawn;
    // A .utfl list already draws its own values so: only a .qfl list's change.
    if (heldIn == FontListFormat::Qfl && !options.FromBmFont()) {
        const std::int32_t size = SpinnerValue(slot.PointSize(), kWidePointSizeRange);
        if (size > kPointSizeRange.max)
            drawn.push_back("size " + std::to_string(size) + " at " + std::to_string(kPointSizeRange.max));
    }
    if (heldIn == FontListFormat::Qfl) {
        for (const auto& [key, side] : {std::pair{"width", slot.PageWidth()}, std::pair{"height", slot.PageHeight()}})
            if (IsBigPageSize(side))
                drawn.push_back(std::string(key) + " " + std::to_string(side) + " as " + std::to_string(kLargestUtflPage));
        if (slot.LineStep() > kWideLineStepRange.max && QflLineStepRange(slot.PageHeight()).Contains(slot.LineStep()))
            drawn.push_back("line step " + std::to_string(slot.LineStep()) + " as " +
                            std::to_string(kWideLineStepRange.max));
    }
    if (!drawn.empty()) {
        std::string joined;
        for (const std::string& d : drawn)
            joined += (joined.empty() ? "" : ", ") + d;
        parts.push_back("a .utfl list draws " + joined);
    }
    std::string line;
    for (const std::string& p : parts)
        line += (line.empty() ? "" : "; ") + p;
    return line;
}

/// `table` with every relative BMFont path taken against the folder of `list`, the list it is
/// written to: a list saved into another folder still names the same .fnt files.
SlotTable WithBmFontsFrom(const SlotTable& table, const std::filesystem::path& list)
{
    SlotTable out = table;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(list, ec).parent_path();
    for (int k = 1; k <= SlotTable::kSlotCount; ++k) {
        SlotOptions& options = out.Options(k);
        if (!options.FromBmFont() || PathFromUtf8(options.bmfont).is_absolute() ||
            PathFromUtf8(options.bmfontFolder) == folder)
            continue;
        const std::u8string relative =
            std::filesystem::absolute(BmFontFile(options), ec).lexically_proximate(folder).generic_u8string();
        options.bmfont.assign(relative.begin(), relative.end());
        options.bmfontFolder = Utf8OfPath(folder);
    }
    return out;
}

}  // namespace

SaveStatus SaveAnyFontList(const std::filesystem::path& path, const SlotTable& table, const StreamOpener& opener)
{
    // A .utfl list is the records' bytes, whatever they hold: what it loses is OptionsLostInUtfl's
    // to name, before the save; nothing is refused here.
    if (FontListFormatOf(path) == FontListFormat::Utfl)
        return SaveFontList(path, table, opener);
    // Every value is looked at before a file is made: a refused save leaves no trace.
    const FontListJsonWrite doc = WriteFontListJson(WithBmFontsFrom(table, path));
    if (!doc.error.empty())
        return SaveStatus{false, DisplayPath(path) + ": " + doc.error};
    return SaveAtomically(
        path,
        [&doc](ByteStream& out) {
            out.Write(doc.text.data(), doc.text.size());
            return std::string();
        },
        opener);
}

std::vector<std::string> OptionsLostInUtfl(const SlotTable& table, FontListFormat heldIn)
{
    std::vector<std::string> lines;
    for (int k = 1; k <= SlotTable::kSlotCount; ++k)
        if (table.Slot(k).Filled())
            if (const std::string lost = LostOfSlot(table, k, heldIn); !lost.empty())
                lines.push_back("Slot " + std::to_string(k) + " \"" + Cp1252ToUtf8(table.Slot(k).Name()) + "\": " + lost);
    return lines;
}

}  // namespace qs
