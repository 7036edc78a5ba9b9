/*
 * Reads and writes bitmap font descriptions in three forms, text, XML and binary, to and from one
 * BmFont model. ParseBmFont picks the form from the first bytes: text and XML become Records that
 * BuildFromRecords interprets, while BinaryReader decodes its blocks directly. Both paths fill a
 * Gathered and end in Finish, which makes the checks that need the whole file. Reading faults
 * leave through Refuse as BmFontError, with a line or block where one is known; values that a form
 * cannot hold when writing leave as std::invalid_argument. BmFontBytes builds the complete output
 * in memory before WriteBmFont saves it.
 */
#include "bmfont/BmFont.h"

#include "io/SafeSave.h"
#include "io/Utf8Path.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace qs {

namespace {

// Shared by both directions: the reader refuses any other fourth byte and the writer puts this one
// after "BMF", so raising it changes what can be read as well as what is written.
constexpr std::uint8_t kBinaryVersion = 3;

// Binary block types.
constexpr int kInfoBlock = 1;
constexpr int kCommonBlock = 2;
constexpr int kPagesBlock = 3;
constexpr int kCharsBlock = 4;
constexpr int kKerningBlock = 5;
// Five 16-bit numbers, the packed byte and four channel bytes: 10 + 1 + 4 = 15. The reader demands
// exactly this size.
constexpr std::int64_t kCommonBlockSize = 15;
// A 32-bit id, four unsigned and three signed 16-bit numbers, then a byte each for page and
// channels: 4 + 8 + 6 + 2 = 20. The offsets in BinaryReader::Chars and the write order in
// BinaryWriter::Bytes must both add up to it.
constexpr std::int64_t kCharRecordSize = 20;
// Two 32-bit character codes and a signed 16-bit amount: 4 + 4 + 2 = 10.
constexpr std::int64_t kKerningRecordSize = 10;

// Gives the word for a block type in messages, both for a Place in Refuse and for a block that
// BinaryWriter finds too large.
const char* BlockName(int type) {
    switch (type) {
        case kInfoBlock: return "info";
        case kCommonBlock: return "common";
        case kPagesBlock: return "pages";
        case kCharsBlock: return "chars";
        case kKerningBlock: return "kerning pairs";
        default: return "unknown";
    }
}

// Windows character sets: the binary info block holds the number, text and XML the name.
constexpr std::pair<std::string_view, int> kCharsets[] = {
    {"ANSI", 0},       {"DEFAULT", 1},   {"SYMBOL", 2},       {"MAC", 77},      {"SHIFTJIS", 128},
    {"HANGUL", 129},   {"JOHAB", 130},   {"GB2312", 134},     {"CHINESEBIG5", 136}, {"GREEK", 161},
    {"TURKISH", 162},  {"VIETNAMESE", 163}, {"HEBREW", 177},  {"ARABIC", 178},  {"BALTIC", 186},
    {"RUSSIAN", 204},  {"THAI", 222},    {"EASTEUROPE", 238}, {"OEM", 255},
};

// A number without a name becomes its decimal digits instead of an error, and CharsetNumber reads
// those digits back. So a binary charset byte of 200 turns into "200" in text or XML and into 200
// again in binary.
std::string CharsetName(int number) {
    for (const auto& [name, value] : kCharsets)
        if (value == number) return std::string(name);
    return std::to_string(number);
}

// The reverse of CharsetName, used when writing binary. Names match exactly, capitals included;
// otherwise the whole string must be a number from 0 to 255, so "204" and "RUSSIAN" both give 204,
// while "300" and "russian" give nullopt.
std::optional<int> CharsetNumber(std::string_view name) {
    // An empty charset counts as 0, because BinaryReader::Info turns a 0 byte into an empty name
    // when the unicode bit is set; without this case such a font could not be written back as
    // binary.
    if (name.empty()) return 0;
    for (const auto& [known, value] : kCharsets)
        if (known == name) return value;
    int number = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (ec == std::errc() && end == name.data() + name.size() && number >= 0 && number <= 255) return number;
    return std::nullopt;
}

// "U+1F600": a code in hexadecimal, in capitals.
std::string CodeName(std::uint64_t code) {
    // A 64-bit code has at most 16 hexadecimal digits, so the conversion cannot run out of room
    // and its error code needs no look.
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, code, 16);
    // to_chars writes no terminating zero, so the string is cut by the end pointer it returned.
    std::string hex(digits, end);
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "U+" + hex;
}

// ---------------------------------------------------------------------------------------------
// Records: a text line or an XML element, as tag and attributes. Both variants are read into
// records, and one builder makes the font of them.

struct Record {
    std::string tag;
    // Kept as a list in file order, so a repeated attribute stays in it; RecordReader::Find
    // returns the first one.
    std::vector<std::pair<std::string, std::string>> attributes;
    // Counted from 1. In an XML record it is the line of the element's opening bracket, even if
    // its attributes stand on later lines.
    int line = 0;
};

// Where a fault is: a line (text, XML) or a binary block and its offset.
struct Place {
    // 0 means that no line is known. A positive line takes precedence over the block in Refuse.
    int line = 0;
    // The block's type number, 1 to 5, not its position among the blocks; 0 means that no block is
    // known.
    int block = 0;
    // Counted from the start of the file. It points at the block's header for faults of the block
    // as a whole, and at the single record or name for faults inside it.
    std::int64_t offset = 0;
};

// The one exit for reading faults. The place decides the form of the message: "a.fnt:12: ..." for
// a line, "a.fnt: block 4 (chars) at offset 60: ..." for a block, and "a.fnt: ..." for the file as
// a whole. Because it never returns, callers may use a value straight after the check that refuses
// its absence.
[[noreturn]] void Refuse(const std::filesystem::path& file, const Place& place, const std::string& what) {
    std::string message = Utf8OfPath(file);
    if (place.line > 0)
        message += ":" + std::to_string(place.line) + ": ";
    else if (place.block > 0)
        message += ": block " + std::to_string(place.block) + " (" + BlockName(place.block) + ") at offset " +
                   std::to_string(place.offset) + ": ";
    else
        message += ": ";
    message += what;
    throw BmFontError(message, file, place.line, place.block);
}

// Keeps the origin beside the glyph, because a bad page number or a repeated id is found in
// Finish, after the reader has moved on.
struct PlacedChar {
    BmFontChar glyph;
    Place place;
};

// The id comes from the record in text and XML, while BinaryReader::Pages numbers the names in
// their order.
struct PlacedPage {
    int id = 0;
    std::string file;
    Place place;
};

// What the reader gathered, with where each part came from, before the checks that need it all.
struct Gathered {
    // Optional, so that a missing record differs from one full of defaults: Finish lets a missing
    // info pass with the model's defaults but refuses a missing common. BuildFromRecords also uses
    // both optionals to detect a second record.
    std::optional<BmFontInfo> info;
    std::optional<BmFontCommon> common;
    Place commonPlace;
    std::vector<PlacedPage> pages;
    std::vector<PlacedChar> chars;
    // Carried without places, since Finish makes no check on kerning pairs; repeated pairs and
    // codes that have no glyph stay in the list.
    std::vector<BmFontKerning> kernings;
};

// Turns the gathered parts into the font, or refuses it. The checks wait until here because chars
// and pages may come before common in the file, so the page count is not known while they are
// read. commonWord names the missing part in the terms of the form being read. The argument is
// used up: info and kernings are moved out of it.
BmFont Finish(Gathered&& gathered, const std::filesystem::path& file, const char* commonWord) {
    if (!gathered.common) Refuse(file, {}, std::string("no ") + commonWord + " (line heights and page sizes)");
    BmFont font;
    if (gathered.info) font.info = std::move(*gathered.info);
    font.common = *gathered.common;
    const Place& commonPlace = gathered.commonPlace;
    // These four sign checks matter for text and XML, where numbers are read as int; the binary
    // reader takes the same values from unsigned 16-bit numbers, which cannot be negative.
    if (font.common.lineHeight < 0) Refuse(file, commonPlace, "lineHeight " + std::to_string(font.common.lineHeight) + " is negative");
    if (font.common.scaleW < 0) Refuse(file, commonPlace, "scaleW " + std::to_string(font.common.scaleW) + " is negative");
    if (font.common.scaleH < 0) Refuse(file, commonPlace, "scaleH " + std::to_string(font.common.scaleH) + " is negative");
    if (font.common.pages < 0) Refuse(file, commonPlace, "pages " + std::to_string(font.common.pages) + " is negative");

    // Pages: ids 0 .. pages - 1, each once.
    const int pageCount = font.common.pages;
    // Sorted by id, so that the names can be copied out in page order whatever their order in the
    // file. The pointers lead into gathered.pages, which must not change while this map is in use.
    std::map<int, const PlacedPage*> byId;
    for (const PlacedPage& page : gathered.pages) {
        if (page.id < 0 || page.id >= pageCount)
            Refuse(file, page.place, "page id " + std::to_string(page.id) + " is not one of the " + std::to_string(pageCount) +
                                         " pages that common gives (0 to " + std::to_string(pageCount - 1) + ")");
        // emplace does not overwrite an existing id, so a repeat shows as false and is reported at
        // the place of the second page.
        if (!byId.emplace(page.id, &page).second) Refuse(file, page.place, "page id " + std::to_string(page.id) + " is given twice");
        if (page.file.empty()) Refuse(file, page.place, "page id " + std::to_string(page.id) + " has no file name");
    }
    // The ids so far are distinct and within range, so an equal count proves that there is no gap.
    if (byId.size() != static_cast<std::size_t>(pageCount)) {
        // Looks for the lowest gap to name in the message. With 3 pages and ids 0 and 2 given, 0
        // is found, 1 is not, and page 1 is reported. The search stops below the page count,
        // because fewer ids than pages were found.
        int missing = 0;
        while (byId.contains(missing)) ++missing;
        Refuse(file, commonPlace, "common gives " + std::to_string(pageCount) + " pages, but page " + std::to_string(missing) +
                                      " has no file name");
    }
    // The map yields ids 0, 1, 2 and so on without gaps, so a name's index in font.pages equals
    // its page id. The writers and BmFontPagePath rely on that.
    for (const auto& [id, page] : byId) font.pages.push_back(page->file);

    // Chars.
    std::unordered_map<std::uint32_t, std::size_t> seen;
    seen.reserve(gathered.chars.size());
    for (std::size_t k = 0; k < gathered.chars.size(); ++k) {
        const BmFontChar& glyph = gathered.chars[k].glyph;
        const Place& place = gathered.chars[k].place;
        const std::string what = "char id " + std::to_string(glyph.id);
        if (glyph.width < 0 || glyph.height < 0)
            Refuse(file, place, what + ": size " + std::to_string(glyph.width) + " x " + std::to_string(glyph.height) + " is negative");
        // Guarantees that the page of each glyph is a valid index into font.pages. A font with no
        // pages can therefore hold no chars.
        if (glyph.page < 0 || glyph.page >= pageCount)
            Refuse(file, place, what + ": page " + std::to_string(glyph.page) + " does not exist (the font has " +
                                    std::to_string(pageCount) + (pageCount == 1 ? " page)" : " pages)"));
        // chnl is a set of four bits, one for each channel, so 15 means all four and larger values
        // have no meaning.
        if (glyph.chnl < 0 || glyph.chnl > 15)
            Refuse(file, place, what + ": chnl " + std::to_string(glyph.chnl) + " is not a set of channels (0 to 15)");
        // Maps each id to its index in gathered.chars, so that a repeat can say where the first
        // one stood.
        const auto [at, inserted] = seen.emplace(glyph.id, k);
        if (!inserted) {
            const Place& first = gathered.chars[at->second].place;
            // Text and XML places have a line. A binary place has none, so the index is given
            // instead; it counts within the block because a second chars block is refused.
            std::string where = first.line > 0 ? "line " + std::to_string(first.line)
                                               : "char " + std::to_string(at->second) + " of the block";
            Refuse(file, place, what + " is given twice (first at " + where + ")");
        }
        // Glyphs keep the order of the file; they are not sorted by id.
        font.chars.push_back(glyph);
    }
    font.kernings = std::move(gathered.kernings);
    return font;
}

// Reads the attributes of one record into the model.
class RecordReader {
public:
    // Holds references only, so the path and the record must outlive the reader. BuildFromRecords
    // makes a new one for each record of its loop.
    RecordReader(const std::filesystem::path& file, const Record& record) : file_(file), record_(record) {}

    // Names are compared exactly, capitals included. The pointer leads into the record's own list;
    // null means that the attribute is absent, which differs from an attribute with an empty
    // value.
    const std::string* Find(std::string_view key) const {
        for (const auto& [name, value] : record_.attributes)
            if (name == key) return &value;
        return nullptr;
    }

    // Refuses at the record's line, with no block or offset.
    [[noreturn]] void Fail(const std::string& what) const { Refuse(file_, {record_.line, 0, 0}, what); }

    // The fallback stands in for an absent attribute only and is not checked against the range. An
    // attribute that is there but empty goes to Parse and is refused.
    std::int64_t Number(std::string_view key, std::int64_t low, std::int64_t high, std::int64_t fallback) const {
        const std::string* value = Find(key);
        if (!value) return fallback;
        return Parse(key, *value, low, high);
    }

    // Accepts a whole number with nothing around it and refuses the rest, so "12px", " 12" and
    // "1.5" fail instead of being cut to a number. A number too large for 64 bits is also reported
    // as not a whole number.
    std::int64_t Parse(std::string_view key, std::string_view text, std::int64_t low, std::int64_t high) const {
        std::string_view digits = text;
        // from_chars does not accept a leading plus sign, so it is taken off first; "+3" reads as
        // 3.
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        std::int64_t number = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
            Fail(std::string(record_.tag) + " " + std::string(key) + "=\"" + std::string(text) + "\" is not a whole number");
        if (number < low || number > high)
            Fail(std::string(record_.tag) + " " + std::string(key) + "=" + std::string(text) + " is outside " +
                 std::to_string(low) + " to " + std::to_string(high));
        return number;
    }

    // The range check in Number comes first, so the cast loses nothing. Values are held to int
    // here, not to the 16 bits of the binary form; BinaryWriter checks those when it writes.
    int Int(std::string_view key, int fallback = 0) const {
        return static_cast<int>(Number(key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), fallback));
    }

    // Absent means false, and any number other than 0 means true, so 2 and -1 count as set. A word
    // such as "true" is refused.
    bool Flag(std::string_view key) const { return Number(key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0) != 0; }

    std::string Text(std::string_view key) const {
        const std::string* value = Find(key);
        return value ? *value : std::string();
    }

    // Reads exactly N numbers separated by commas. An absent attribute gives zeros; a list that is
    // too short or too long is refused.
    template <std::size_t N>
    std::array<int, N> List(std::string_view key) const {
        std::array<int, N> result{};
        const std::string* value = Find(key);
        if (!value) return result;
        std::string_view rest = *value;
        for (std::size_t k = 0; k < N; ++k) {
            const std::size_t comma = rest.find(',');
            const std::string_view part = rest.substr(0, comma);
            // The last part must have no comma after it and the others must have one. For N = 4,
            // "1,2,3" fails at k = 2, where the comma is missing too early, and "1,2,3,4,5" fails
            // at k = 3, where one comma is left over.
            if ((comma == std::string_view::npos) != (k + 1 == N))
                Fail(record_.tag + " " + std::string(key) + "=" + *value + " is not " + std::to_string(N) + " numbers separated by commas");
            result[k] = static_cast<int>(Parse(key, part, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
            if (comma != std::string_view::npos) rest.remove_prefix(comma + 1);
        }
        return result;
    }

    // An id: a character code, at most U+FFFF. Negative ids (BMFont's "invalid character" glyph
    // is id -1) are no character either.
    std::uint32_t Id(std::string_view key) const {
        const std::string* value = Find(key);
        if (!value) Fail(record_.tag + " has no " + std::string(key));
        // Parsed over the full 64-bit range, so that negative and too large ids reach the two
        // checks below with messages of their own instead of the general range message.
        const std::int64_t id = Parse(key, *value, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
        if (id < 0) Fail(record_.tag + " " + std::string(key) + " " + *value + " is not a character");
        if (id > static_cast<std::int64_t>(kLargestBmFontId))
            Fail(record_.tag + " " + std::string(key) + " " + *value + " (" + CodeName(static_cast<std::uint64_t>(id)) +
                 ") is above U+FFFF, the largest code the game holds");
        return static_cast<std::uint32_t>(id);
    }

private:
    const std::filesystem::path& file_;
    const Record& record_;
};

// Fills a Gathered from the records by tag, in whatever order they come. Missing attributes take
// the defaults given here; a page or char without an id is refused, and so is a second info or
// common.
BmFont BuildFromRecords(const std::vector<Record>& records, const std::filesystem::path& file, bool xml) {
    Gathered gathered;
    for (const Record& record : records) {
        const RecordReader read(file, record);
        const Place place{record.line, 0, 0};
        if (record.tag == "info") {
            if (gathered.info) read.Fail("a second info record");
            BmFontInfo info;
            info.face = read.Text("face");
            info.size = read.Int("size");
            info.bold = read.Flag("bold");
            info.italic = read.Flag("italic");
            info.charset = read.Text("charset");
            info.unicode = read.Flag("unicode");
            // An absent stretchH reads as 100 and not as 0, the fallback of the other sizes.
            info.stretchH = read.Int("stretchH", 100);
            info.smooth = read.Flag("smooth");
            info.aa = read.Int("aa", 1);
            info.padding = read.List<4>("padding");
            info.spacing = read.List<2>("spacing");
            info.outline = read.Int("outline");
            gathered.info = std::move(info);
        } else if (record.tag == "common") {
            if (gathered.common) read.Fail("a second common record");
            BmFontCommon common;
            common.lineHeight = read.Int("lineHeight");
            common.base = read.Int("base");
            common.scaleW = read.Int("scaleW");
            common.scaleH = read.Int("scaleH");
            // A common record that does not say how many pages there are is taken to mean one, so
            // Finish then demands exactly page 0.
            common.pages = read.Int("pages", 1);
            common.packed = read.Flag("packed");
            common.alphaChnl = read.Int("alphaChnl");
            common.redChnl = read.Int("redChnl");
            common.greenChnl = read.Int("greenChnl");
            common.blueChnl = read.Int("blueChnl");
            gathered.common = common;
            gathered.commonPlace = place;
        } else if (record.tag == "page") {
            // Checked by hand because Int would quietly turn a missing id into page 0.
            if (!read.Find("id")) read.Fail("page has no id");
            gathered.pages.push_back({read.Int("id"), read.Text("file"), place});
        } else if (record.tag == "char") {
            BmFontChar glyph;
            glyph.id = read.Id("id");
            glyph.x = read.Int("x");
            glyph.y = read.Int("y");
            glyph.width = read.Int("width");
            glyph.height = read.Int("height");
            glyph.xoffset = read.Int("xoffset");
            glyph.yoffset = read.Int("yoffset");
            glyph.xadvance = read.Int("xadvance");
            glyph.page = read.Int("page");
            // A glyph that names no channels is taken to be in all four, which is what the bits of
            // 15 say.
            glyph.chnl = read.Int("chnl", 15);
            gathered.chars.push_back({glyph, place});
        } else if (record.tag == "kerning") {
            BmFontKerning pair;
            // Codes may use the full 32 bits, as in the binary record; the U+FFFF limit is applied
            // to chars through Id, not to kerning pairs. A missing code reads as 0.
            pair.first = static_cast<std::uint32_t>(read.Number("first", 0, 0xFFFFFFFF, 0));
            pair.second = static_cast<std::uint32_t>(read.Number("second", 0, 0xFFFFFFFF, 0));
            pair.amount = read.Int("amount");
            gathered.kernings.push_back(pair);
        }
        // Other records (chars count, kernings count, the XML's containers) only frame these.
    }
    return Finish(std::move(gathered), file, xml ? "<common> element" : "common line");
}

// ---------------------------------------------------------------------------------------------
// Text: one record a line, `tag key=value key="quoted value" ...`.

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Splits the text into lines and each known line into a tag and its attributes. A carriage return
// counts as white space, so both line endings read the same. Values are stored as they stand,
// since this form has no escapes; their meaning is checked later by RecordReader.
std::vector<Record> TextRecords(std::string_view text, const std::filesystem::path& file) {
    std::vector<Record> records;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line need not end with a line break.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank and unknown lines are skipped, so that the numbers in messages
        // match the file.
        ++lineNumber;
        std::size_t k = 0;
        // Captures k and line by reference, so each call moves the position that the parsing below
        // goes on from.
        auto skipSpace = [&] { while (k < line.size() && IsSpace(line[k])) ++k; };
        skipSpace();
        if (k == line.size()) continue;
        Record record;
        record.line = lineNumber;
        const std::size_t tagStart = k;
        while (k < line.size() && !IsSpace(line[k])) ++k;
        record.tag = std::string(line.substr(tagStart, k - tagStart));
        const bool known = record.tag == "info" || record.tag == "common" || record.tag == "page" ||
                           record.tag == "char" || record.tag == "kerning" || record.tag == "chars" ||
                           record.tag == "kernings";
        // The rest of such a line is not looked at, so its syntax need not be key=value.
        if (!known) continue;  // another tool's own lines
        for (;;) {
            skipSpace();
            if (k == line.size()) break;
            const std::size_t keyStart = k;
            while (k < line.size() && line[k] != '=' && !IsSpace(line[k])) ++k;
            const std::string key(line.substr(keyStart, k - keyStart));
            // The key scan stops at the equals sign, at white space or at the end, and only the
            // first is accepted. So "size 12" and "size =12" are refused, both naming the key
            // "size".
            if (k == line.size() || line[k] != '=')
                Refuse(file, {lineNumber, 0, 0}, record.tag + ": \"" + key + "\" is not key=value");
            ++k;
            std::string value;
            if (k < line.size() && line[k] == '"') {
                // The search stays within the line, so a quoted value cannot run on to the next
                // one. The first quote after the opening one ends the value.
                const std::size_t close = line.find('"', k + 1);
                if (close == std::string_view::npos)
                    Refuse(file, {lineNumber, 0, 0}, record.tag + " " + key + ": the quoted value is not closed");
                value = std::string(line.substr(k + 1, close - k - 1));
                // Parsing goes on right after the closing quote and needs no space there:
                // face="A"size=3 gives two attributes.
                k = close + 1;
            } else {
                const std::size_t valueStart = k;
                while (k < line.size() && !IsSpace(line[k])) ++k;
                // An unquoted value runs to the next white space and may be empty; a numeric
                // attribute left empty is then refused by Parse.
                value = std::string(line.substr(valueStart, k - valueStart));
            }
            record.attributes.emplace_back(key, std::move(value));
        }
        records.push_back(std::move(record));
    }
    return records;
}

// ---------------------------------------------------------------------------------------------
// XML: the start tags of the elements with their attributes. Text between elements, comments,
// the declaration, processing instructions and end tags are passed over.

class XmlScanner {
public:
    XmlScanner(std::string_view text, const std::filesystem::path& file) : text_(text), file_(file) {}

    // Walks the text once and returns a flat list: nesting is not recorded, and containers such as
    // pages or chars come out as records that BuildFromRecords passes over.
    std::vector<Record> Records() {
        std::vector<Record> records;
        while (pos_ < text_.size()) {
            if (text_[pos_] != '<') {
                Advance(1);
                continue;
            }
            // The longer markers must be tried before the plain "<!" below. Otherwise a comment
            // that contains ">" would end there, and what follows would be scanned as elements.
            if (StartsWith("<!--")) {
                SkipPast("-->", "comment");
            } else if (StartsWith("<?")) {
                SkipPast("?>", "declaration");
            } else if (StartsWith("<![CDATA[")) {
                SkipPast("]]>", "CDATA section");
            } else if (StartsWith("<!")) {
                SkipPast(">", "declaration");
            } else if (StartsWith("</")) {
                SkipPast(">", "end tag");
            } else {
                records.push_back(Element());
            }
        }
        return records;
    }

private:
    // Needs a position no greater than the text's size, which Advance and Name keep to; at the
    // very end the rest is empty and no prefix matches.
    bool StartsWith(std::string_view prefix) const { return text_.substr(pos_).starts_with(prefix); }

    // Moves the position and counts the line breaks passed over, so that line_ belongs to pos_.
    // Code that may cross a line break has to move through here.
    void Advance(std::size_t count) {
        for (std::size_t k = 0; k < count && pos_ < text_.size(); ++k, ++pos_)
            if (text_[pos_] == '\n') ++line_;
    }

    // Moves to just after the end marker. For a ten-character comment at position 0 whose "-->"
    // stands at 7, it advances 7 + 3 - 0 = 10. If the marker is missing, the line where the
    // construct began is reported.
    void SkipPast(std::string_view end, const char* what) {
        const int startLine = line_;
        const std::size_t at = text_.find(end, pos_);
        if (at == std::string_view::npos) Refuse(file_, {startLine, 0, 0}, std::string("the ") + what + " is not closed");
        Advance(at + end.size() - pos_);
    }

    void SkipSpace() {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) Advance(1);
    }

    static bool IsNameChar(char c) { return !IsSpace(c) && c != '=' && c != '>' && c != '/' && c != '<' && c != '"' && c != '\''; }

    // Moves pos_ directly without Advance, which is sound because IsNameChar rejects line breaks,
    // so no line goes uncounted. It returns an empty string when no name starts here, and its two
    // callers refuse that.
    std::string Name() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    // Reads one start tag from its opening bracket to its end, with or without a closing slash.
    // Each turn of the loop returns, refuses or uses up one attribute, so it cannot stand still: a
    // stray slash gives an empty name and is refused.
    Record Element() {
        Record record;
        record.line = line_;
        Advance(1);  // '<'
        record.tag = Name();
        if (record.tag.empty()) Refuse(file_, {line_, 0, 0}, "'<' starts no element");
        for (;;) {
            SkipSpace();
            // Reports the line where the tag began, since the end of the file would not help to
            // find it.
            if (pos_ >= text_.size()) Refuse(file_, {record.line, 0, 0}, "<" + record.tag + "> is not closed");
            if (text_[pos_] == '>') {
                Advance(1);
                return record;
            }
            if (StartsWith("/>")) {
                Advance(2);
                return record;
            }
            const std::string key = Name();
            if (key.empty()) Refuse(file_, {line_, 0, 0}, "<" + record.tag + ">: an attribute without a name");
            SkipSpace();
            if (pos_ >= text_.size() || text_[pos_] != '=')
                Refuse(file_, {line_, 0, 0}, "<" + record.tag + "> " + key + ": no '=' after the attribute's name");
            Advance(1);
            SkipSpace();
            if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\''))
                Refuse(file_, {line_, 0, 0}, "<" + record.tag + "> " + key + ": the value is not quoted");
            // The same kind of quote must close the value, so the other kind may stand inside it
            // unescaped.
            const char quote = text_[pos_];
            // Kept because the value may span lines: once Advance has passed it, line_ is the line
            // where the value ends, while a bad reference is reported where it starts.
            const int valueLine = line_;
            const std::size_t close = text_.find(quote, pos_ + 1);
            if (close == std::string_view::npos)
                Refuse(file_, {valueLine, 0, 0}, "<" + record.tag + "> " + key + ": the quoted value is not closed");
            const std::string_view raw = text_.substr(pos_ + 1, close - pos_ - 1);
            Advance(close + 1 - pos_);
            record.attributes.emplace_back(key, Unescape(raw, record.tag, key, valueLine));
        }
    }

    // Replaces character references by UTF-8 in a single pass. Decoded text is not looked at
    // again, so "&amp;lt;" becomes the four characters "&lt;" and not a bracket.
    std::string Unescape(std::string_view raw, const std::string& tag, const std::string& key, int line) const {
        std::string out;
        out.reserve(raw.size());
        for (std::size_t k = 0; k < raw.size(); ++k) {
            if (raw[k] != '&') {
                out += raw[k];
                continue;
            }
            const std::size_t semi = raw.find(';', k);
            // Bounds the distance to the semicolon, so that a bare ampersand is not paired with
            // one far along the value. The longest usual form, "&#x10FFFF;", has its semicolon 9
            // characters on, well within 12.
            if (semi == std::string_view::npos || semi - k > 12)
                Refuse(file_, {line, 0, 0}, "<" + tag + "> " + key + ": '&' starts no character reference");
            const std::string_view name = raw.substr(k + 1, semi - k - 1);
            std::uint32_t code = 0;
            if (name == "amp") code = '&';
            else if (name == "lt") code = '<';
            else if (name == "gt") code = '>';
            else if (name == "quot") code = '"';
            else if (name == "apos") code = '\'';
            else if (name.size() > 1 && name[0] == '#') {
                const bool hex = name[1] == 'x' || name[1] == 'X';
                const std::string_view digits = name.substr(hex ? 2 : 1);
                const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
                // A reference must be digits to its end and name a code from 1 to 0x10FFFF outside
                // the surrogates 0xD800 to 0xDFFF, which UTF-8 cannot encode. The digits must be a
                // nonempty string, so "&#x;" fails too.
                if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || code == 0 || code > 0x10FFFF ||
                    (code >= 0xD800 && code <= 0xDFFF))
                    Refuse(file_, {line, 0, 0}, "<" + tag + "> " + key + ": &" + std::string(name) + "; is no character");
            } else {
                Refuse(file_, {line, 0, 0}, "<" + tag + "> " + key + ": &" + std::string(name) + "; is not a reference XML knows");
            }
            AppendUtf8(out, code);
            // Jumps to the semicolon, and the loop's own step then moves past it.
            k = semi;
        }
        return out;
    }

    // Writes a code in one to four bytes; it relies on Unescape having excluded surrogates and
    // codes above 0x10FFFF. Code 0xE9 gives C3 A9: 0xC0 | 3 from the high bits, 0x80 | 0x29 from
    // the low six. Code 0x20AC gives E2 82 AC.
    static void AppendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    std::string_view text_;
    // A reference, so the path must outlive the scanner.
    const std::filesystem::path& file_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// ---------------------------------------------------------------------------------------------
// Binary: "BMF" 3, then blocks of a type byte, a 32-bit size and that many bytes.

class BinaryReader {
public:
    BinaryReader(std::span<const std::uint8_t> bytes, const std::filesystem::path& file) : bytes_(bytes), file_(file) {}

    // Checks the header and then walks the blocks in file order. The letters "BMF" are not checked
    // here, since ParseBmFont has seen them through BmFontFormatOf. Each block has its length
    // checked against the file before its own method reads it, so those methods only have to stay
    // between begin and end.
    BmFont Read() {
        if (bytes_.size() < 4) Refuse(file_, {}, "the binary header is cut short");
        if (bytes_[3] != kBinaryVersion)
            Refuse(file_, {}, "binary version " + std::to_string(bytes_[3]) + "; only version 3 is read");
        Gathered gathered;
        std::int64_t pos = 4;
        const std::int64_t size = static_cast<std::int64_t>(bytes_.size());
        // Indexed by block type, 1 to 5, which leaves entry 0 unused. The range check on the type
        // must come before this array is touched.
        bool seen[6] = {};
        while (pos < size) {
            if (size - pos < 5) Refuse(file_, {}, "a block header at offset " + std::to_string(pos) + " is cut short");
            const int type = bytes_[static_cast<std::size_t>(pos)];
            // Widened to a signed 64-bit number, so the sums and comparisons with offsets below
            // cannot wrap, even for a length near 4 GB.
            const std::int64_t length = U32(pos + 1);
            const Place place{0, type, pos};
            if (type < kInfoBlock || type > kKerningBlock)
                Refuse(file_, {}, "block type " + std::to_string(type) + " at offset " + std::to_string(pos) + " is not a BMFont block");
            if (seen[type]) Refuse(file_, place, "a second block of this type");
            seen[type] = true;
            const std::int64_t begin = pos + 5;
            // Compares with the bytes that are left. A length equal to them is fine and ends the
            // file.
            if (length > size - begin)
                Refuse(file_, place, "the block's " + std::to_string(length) + " bytes run past the end of the file (" +
                                         std::to_string(size - begin) + " left)");
            const std::int64_t end = begin + length;
            switch (type) {
                case kInfoBlock: gathered.info = Info(begin, end, place); break;
                case kCommonBlock:
                    gathered.common = Common(begin, end, place);
                    gathered.commonPlace = place;
                    break;
                case kPagesBlock: Pages(begin, end, place, gathered); break;
                case kCharsBlock: Chars(begin, end, place, gathered); break;
                case kKerningBlock: Kernings(begin, end, place, gathered); break;
            }
            // Goes by the stated length, not by what the block's method used. A common block at
            // offset 4 has its data at 9 and the next header at 9 + 15 = 24.
            pos = end;
        }
        return Finish(std::move(gathered), file_, "common block");
    }

private:
    // Makes no bounds check of its own: callers must have checked the block's size first. The
    // wider reads below combine single bytes, lowest first, so the result does not depend on the
    // machine's byte order.
    std::uint8_t U8(std::int64_t at) const { return bytes_[static_cast<std::size_t>(at)]; }
    std::uint16_t U16(std::int64_t at) const { return static_cast<std::uint16_t>(U8(at) | (U8(at + 1) << 8)); }
    std::int16_t I16(std::int64_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::int64_t at) const {
        // Each byte is made unsigned 32-bit before it is shifted; as a plain int, a top byte of
        // 0x80 or more would be shifted into the sign bit.
        return static_cast<std::uint32_t>(U8(at)) | (static_cast<std::uint32_t>(U8(at + 1)) << 8) |
               (static_cast<std::uint32_t>(U8(at + 2)) << 16) | (static_cast<std::uint32_t>(U8(at + 3)) << 24);
    }

    // Decodes 14 fixed bytes and then the face name, which fills the rest of the block up to its
    // closing zero. The smallest block, 15 bytes, therefore has an empty name.
    BmFontInfo Info(std::int64_t begin, std::int64_t end, const Place& place) const {
        if (end - begin < 15)
            Refuse(file_, place, "an info block of " + std::to_string(end - begin) + " bytes; it needs at least 15");
        if (U8(end - 1) != 0) Refuse(file_, place, "the font name does not end with a zero byte at the block's end");
        BmFontInfo info;
        info.size = I16(begin);
        const std::uint8_t bits = U8(begin + 2);
        info.smooth = bits & 0x01;
        info.unicode = bits & 0x02;
        info.italic = bits & 0x04;
        info.bold = bits & 0x08;
        // Set from the binary form alone: BuildFromRecords reads no such attribute and InfoFields
        // writes none, so the flag does not pass through text or XML.
        info.fixedHeight = bits & 0x10;
        const int charset = U8(begin + 3);
        // With the unicode bit set, 0 means that no character set is given; without it, 0 is the
        // set named ANSI.
        info.charset = info.unicode && charset == 0 ? std::string() : CharsetName(charset);
        info.stretchH = U16(begin + 4);
        info.aa = U8(begin + 6);
        info.padding = {U8(begin + 7), U8(begin + 8), U8(begin + 9), U8(begin + 10)};
        info.spacing = {U8(begin + 11), U8(begin + 12)};
        info.outline = U8(begin + 13);
        const auto* name = reinterpret_cast<const char*>(bytes_.data() + begin + 14);
        const std::size_t nameLength = static_cast<std::size_t>(end - 1 - (begin + 14));
        // The length comes from the block, so a zero byte inside would stay in the name; it is
        // refused, as BinaryWriter refuses one when writing.
        if (std::string_view(name, nameLength).find('\0') != std::string_view::npos)
            Refuse(file_, place, "the font name holds a zero byte before the block's end");
        info.face.assign(name, nameLength);
        return info;
    }

    BmFontCommon Common(std::int64_t begin, std::int64_t end, const Place& place) const {
        if (end - begin != kCommonBlockSize)
            Refuse(file_, place, "a common block of " + std::to_string(end - begin) + " bytes; it is 15");
        BmFontCommon common;
        common.lineHeight = U16(begin);
        common.base = U16(begin + 2);
        common.scaleW = U16(begin + 4);
        common.scaleH = U16(begin + 6);
        common.pages = U16(begin + 8);
        // Only the top bit carries the flag; the other bits of this byte are ignored.
        common.packed = U8(begin + 10) & 0x80;
        common.alphaChnl = U8(begin + 11);
        common.redChnl = U8(begin + 12);
        common.greenChnl = U8(begin + 13);
        common.blueChnl = U8(begin + 14);
        return common;
    }

    // Splits the block at its zero bytes and numbers the names from 0: "a.png", zero, "b.png",
    // zero gives pages 0 and 1. An empty block gives no pages. Names may differ in length here,
    // though BinaryWriter does not write such a set. An empty name is stored and then refused by
    // Finish.
    void Pages(std::int64_t begin, std::int64_t end, const Place& place, Gathered& gathered) const {
        // The inner scan has no end check and relies on this: with a zero as the block's last
        // byte, it must stop inside the block.
        if (begin < end && U8(end - 1) != 0) Refuse(file_, place, "the last page name does not end with a zero byte");
        std::int64_t at = begin;
        while (at < end) {
            std::int64_t zero = at;
            while (U8(zero) != 0) ++zero;
            const auto* name = reinterpret_cast<const char*>(bytes_.data() + at);
            const int id = static_cast<int>(gathered.pages.size());
            gathered.pages.push_back({id, std::string(name, static_cast<std::size_t>(zero - at)), {0, place.block, at}});
            at = zero + 1;
        }
    }

    // Checks the U+FFFF limit here, as RecordReader::Id does for the other forms; sizes, pages and
    // channels are left to Finish, which sees all three forms. Positions and sizes are unsigned,
    // while the offsets and the advance are signed.
    void Chars(std::int64_t begin, std::int64_t end, const Place& place, Gathered& gathered) const {
        if ((end - begin) % kCharRecordSize != 0)
            Refuse(file_, place, "a chars block of " + std::to_string(end - begin) + " bytes, not a whole number of 20-byte records");
        for (std::int64_t at = begin; at < end; at += kCharRecordSize) {
            // Points at this record and not at the block's header, so a message from Finish leads
            // to the glyph itself.
            const Place charPlace{0, place.block, at};
            const std::uint32_t id = U32(at);
            if (id > kLargestBmFontId)
                Refuse(file_, charPlace, "char id " + std::to_string(id) + " (" + CodeName(id) +
                                             ") is above U+FFFF, the largest code the game holds");
            BmFontChar glyph;
            glyph.id = id;
            glyph.x = U16(at + 4);
            glyph.y = U16(at + 6);
            glyph.width = U16(at + 8);
            glyph.height = U16(at + 10);
            glyph.xoffset = I16(at + 12);
            glyph.yoffset = I16(at + 14);
            glyph.xadvance = I16(at + 16);
            glyph.page = U8(at + 18);
            glyph.chnl = U8(at + 19);
            gathered.chars.push_back({glyph, charPlace});
        }
    }

    // Stores the pairs in file order without looking at their codes. A block of 30 bytes gives
    // three pairs; one of 25 is refused.
    void Kernings(std::int64_t begin, std::int64_t end, const Place& place, Gathered& gathered) const {
        if ((end - begin) % kKerningRecordSize != 0)
            Refuse(file_, place, "a kerning block of " + std::to_string(end - begin) + " bytes, not a whole number of 10-byte records");
        for (std::int64_t at = begin; at < end; at += kKerningRecordSize)
            gathered.kernings.push_back({U32(at), U32(at + 4), I16(at + 8)});
    }

    std::span<const std::uint8_t> bytes_;
    const std::filesystem::path& file_;
};

// ---------------------------------------------------------------------------------------------
// Writers.

void Put(std::string& out, std::string_view key, long long value) {
    out += ' ';
    out += key;
    out += '=';
    out += std::to_string(value);
}

void PutQuoted(std::string& out, std::string_view key, std::string_view value) {
    out += ' ';
    out += key;
    out += "=\"";
    out += value;
    out += '"';
}

// Text values have no escapes, so a quote would end the value early and a line break would end the
// record. Such a value is refused instead of being written as something that reads back
// differently.
void CheckTextValue(std::string_view what, std::string_view value) {
    if (value.find_first_of("\"\r\n") != std::string_view::npos)
        throw std::invalid_argument(std::string(what) + " \"" + std::string(value) +
                                    "\" holds a quote or a line break, which a text .fnt cannot hold");
}

// Line breaks and tabs become numeric references because XML parsers turn them into spaces when
// they stand raw in an attribute. Unescape brings all eight of these forms back.
std::string XmlEscaped(std::string_view value) {
    std::string out;
    for (const char c : value) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            case '\t': out += "&#9;"; break;
            default: out += c;
        }
    }
    return out;
}

// Writes the comma form that RecordReader::List reads back, with no spaces, since Parse would
// refuse them: 1, 2, 3, 4 becomes "1,2,3,4".
std::string Joined(const int* values, std::size_t count) {
    std::string out;
    for (std::size_t k = 0; k < count; ++k) {
        if (k) out += ',';
        out += std::to_string(values[k]);
    }
    return out;
}

// The records of a font as key/value lists, in the order BMFont writes them; `quoted` marks the
// values text files quote.
struct Field {
    std::string key;
    std::string value;
    // Looked at by TextLine only; XmlElement puts each value in quotes.
    bool quoted = false;
};

// Supplies both the text and the XML writer, so an attribute added here appears in both forms and
// needs its matching read in BuildFromRecords. Flags are written as 1 or 0.
std::vector<Field> InfoFields(const BmFontInfo& info) {
    return {{"face", info.face, true},
            {"size", std::to_string(info.size)},
            {"bold", std::to_string(info.bold ? 1 : 0)},
            {"italic", std::to_string(info.italic ? 1 : 0)},
            {"charset", info.charset, true},
            {"unicode", std::to_string(info.unicode ? 1 : 0)},
            {"stretchH", std::to_string(info.stretchH)},
            {"smooth", std::to_string(info.smooth ? 1 : 0)},
            {"aa", std::to_string(info.aa)},
            {"padding", Joined(info.padding.data(), 4)},
            {"spacing", Joined(info.spacing.data(), 2)},
            {"outline", std::to_string(info.outline)}};
}

std::vector<Field> CommonFields(const BmFont& font) {
    const BmFontCommon& common = font.common;
    return {{"lineHeight", std::to_string(common.lineHeight)},
            {"base", std::to_string(common.base)},
            {"scaleW", std::to_string(common.scaleW)},
            {"scaleH", std::to_string(common.scaleH)},
            {"pages", std::to_string(font.pages.size())},
            {"packed", std::to_string(common.packed ? 1 : 0)},
            {"alphaChnl", std::to_string(common.alphaChnl)},
            {"redChnl", std::to_string(common.redChnl)},
            {"greenChnl", std::to_string(common.greenChnl)},
            {"blueChnl", std::to_string(common.blueChnl)}};
}

std::vector<Field> CharFields(const BmFontChar& glyph) {
    return {{"id", std::to_string(glyph.id)},           {"x", std::to_string(glyph.x)},
            {"y", std::to_string(glyph.y)},             {"width", std::to_string(glyph.width)},
            {"height", std::to_string(glyph.height)},   {"xoffset", std::to_string(glyph.xoffset)},
            {"yoffset", std::to_string(glyph.yoffset)}, {"xadvance", std::to_string(glyph.xadvance)},
            {"page", std::to_string(glyph.page)},       {"chnl", std::to_string(glyph.chnl)}};
}

std::vector<Field> KerningFields(const BmFontKerning& pair) {
    return {{"first", std::to_string(pair.first)}, {"second", std::to_string(pair.second)}, {"amount", std::to_string(pair.amount)}};
}

// Writes one record on one line. Quoted fields are checked first; the unquoted ones are built from
// numbers, which hold neither spaces nor quotes.
void TextLine(std::string& out, std::string_view tag, const std::vector<Field>& fields) {
    out += tag;
    for (const Field& field : fields) {
        if (field.quoted) {
            CheckTextValue(field.key, field.value);
            PutQuoted(out, field.key, field.value);
        } else {
            out += ' ';
            out += field.key;
            out += '=';
            out += field.value;
        }
    }
    out += '\n';
}

// Writes info, common, pages, chars and kernings in that order. It throws when a face, charset or
// page name cannot stand in quotes, and the partial string is dropped.
std::string TextBytes(const BmFont& font) {
    std::string out;
    TextLine(out, "info", InfoFields(font.info));
    TextLine(out, "common", CommonFields(font));
    for (std::size_t k = 0; k < font.pages.size(); ++k) {
        CheckTextValue("page file", font.pages[k]);
        out += "page";
        // The id is the index in font.pages, the same rule that Finish sets up when it reads.
        Put(out, "id", static_cast<long long>(k));
        PutQuoted(out, "file", font.pages[k]);
        out += '\n';
    }
    out += "chars";
    Put(out, "count", static_cast<long long>(font.chars.size()));
    out += '\n';
    for (const BmFontChar& glyph : font.chars) TextLine(out, "char", CharFields(glyph));
    // The kernings heading is left out when there are no pairs, whereas the chars heading is
    // written even with a count of 0.
    if (!font.kernings.empty()) {
        out += "kernings";
        Put(out, "count", static_cast<long long>(font.kernings.size()));
        out += '\n';
        for (const BmFontKerning& pair : font.kernings) TextLine(out, "kerning", KerningFields(pair));
    }
    return out;
}

// Writes an element without children, on its own line. Values are escaped here, so callers pass
// them raw; tags and keys go out as they are.
void XmlElement(std::string& out, std::string_view indent, std::string_view tag, const std::vector<Field>& fields) {
    out += indent;
    out += '<';
    out += tag;
    for (const Field& field : fields) {
        out += ' ';
        out += field.key;
        out += "=\"";
        out += XmlEscaped(field.value);
        out += '"';
    }
    out += "/>\n";
}

// Needs no check like CheckTextValue, because XmlEscaped can express quotes and line breaks.
std::string XmlBytes(const BmFont& font) {
    std::string out = "<?xml version=\"1.0\"?>\n<font>\n";
    XmlElement(out, "  ", "info", InfoFields(font.info));
    XmlElement(out, "  ", "common", CommonFields(font));
    out += "  <pages>\n";
    for (std::size_t k = 0; k < font.pages.size(); ++k)
        XmlElement(out, "    ", "page", {{"id", std::to_string(k)}, {"file", font.pages[k]}});
    out += "  </pages>\n";
    out += "  <chars count=\"" + std::to_string(font.chars.size()) + "\">\n";
    for (const BmFontChar& glyph : font.chars) XmlElement(out, "    ", "char", CharFields(glyph));
    out += "  </chars>\n";
    if (!font.kernings.empty()) {
        out += "  <kernings count=\"" + std::to_string(font.kernings.size()) + "\">\n";
        for (const BmFontKerning& pair : font.kernings) XmlElement(out, "    ", "kerning", KerningFields(pair));
        out += "  </kernings>\n";
    }
    out += "</font>\n";
    return out;
}

// Builds the binary form in one buffer. A block's size goes out before its contents, so the size
// passed to Block must equal the bytes that the following calls add; a field added to a block
// needs its size changed with it.
class BinaryWriter {
public:
    std::vector<std::uint8_t> Bytes(const BmFont& font) {
        out_ = {'B', 'M', 'F', kBinaryVersion};
        const BmFontInfo& info = font.info;
        if (info.face.find('\0') != std::string::npos) throw std::invalid_argument("the face name holds a zero byte");
        // The fixed part is 2 + 1 + 1 + 2 + 1 + 4 + 2 + 1 = 14 bytes, then comes the name and its
        // zero. A face of "Arial" makes 14 + 5 + 1 = 20.
        Block(kInfoBlock, 14 + info.face.size() + 1);
        I16("info size", info.size);
        // The bit values must stay the same as those that BinaryReader::Info tests.
        U8("info bits", (info.smooth ? 0x01 : 0) | (info.unicode ? 0x02 : 0) | (info.italic ? 0x04 : 0) |
                            (info.bold ? 0x08 : 0) | (info.fixedHeight ? 0x10 : 0));
        const std::optional<int> charset = CharsetNumber(info.charset);
        if (!charset) throw std::invalid_argument("charset \"" + info.charset + "\" is not a Windows character set's name");
        U8("charset", *charset);
        U16("stretchH", info.stretchH);
        U8("aa", info.aa);
        for (const int padding : info.padding) U8("padding", padding);
        for (const int spacing : info.spacing) U8("spacing", spacing);
        U8("outline", info.outline);
        Text(info.face);

        const BmFontCommon& common = font.common;
        Block(kCommonBlock, kCommonBlockSize);
        U16("lineHeight", common.lineHeight);
        U16("base", common.base);
        U16("scaleW", common.scaleW);
        U16("scaleH", common.scaleH);
        U16("pages", static_cast<long long>(font.pages.size()));
        U8("packed", common.packed ? 0x80 : 0);
        U8("alphaChnl", common.alphaChnl);
        U8("redChnl", common.redChnl);
        U8("greenChnl", common.greenChnl);
        U8("blueChnl", common.blueChnl);

        // Added up before the block starts, because its header needs the size: two names of five
        // bytes take 2 * (5 + 1) = 12. The loop also refuses names that the block could not hold.
        // With no pages it does not run, and the block is empty.
        std::size_t pagesSize = 0;
        for (const std::string& page : font.pages) {
            if (page.size() != font.pages.front().size())
                throw std::invalid_argument("page names of different lengths (\"" + font.pages.front() + "\", \"" + page +
                                            "\"), which a binary .fnt cannot hold");
            if (page.empty() || page.find('\0') != std::string::npos)
                throw std::invalid_argument("a page name that is empty or holds a zero byte");
            pagesSize += page.size() + 1;
        }
        Block(kPagesBlock, pagesSize);
        for (const std::string& page : font.pages) Text(page);

        Block(kCharsBlock, font.chars.size() * kCharRecordSize);
        for (const BmFontChar& glyph : font.chars) {
            U32(glyph.id);
            U16("x", glyph.x);
            U16("y", glyph.y);
            U16("width", glyph.width);
            U16("height", glyph.height);
            I16("xoffset", glyph.xoffset);
            I16("yoffset", glyph.yoffset);
            I16("xadvance", glyph.xadvance);
            // One byte, so a glyph on a page above 255 is refused here, although the common block
            // can count up to 65535 pages.
            U8("page", glyph.page);
            U8("chnl", glyph.chnl);
        }
        // Without pairs the block is left out entirely, and the reader does not demand one.
        if (!font.kernings.empty()) {
            Block(kKerningBlock, font.kernings.size() * kKerningRecordSize);
            for (const BmFontKerning& pair : font.kernings) {
                U32(pair.first);
                U32(pair.second);
                I16("amount", pair.amount);
            }
        }
        // Hands the buffer over without copying it. Bytes sets out_ afresh at its start, so
        // nothing of an earlier call remains.
        return std::move(out_);
    }

private:
    // Writes the five-byte header, type and then size. The size must fit 32 bits, so it is checked
    // before it is narrowed.
    void Block(int type, std::size_t size) {
        if (size > 0xFFFFFFFFu) throw std::invalid_argument(std::string("the ") + BlockName(type) + " block is too large");
        out_.push_back(static_cast<std::uint8_t>(type));
        U32(static_cast<std::uint32_t>(size));
    }
    // Refuses a value instead of cutting it to fit. An xadvance of 40000 gives "xadvance 40000
    // does not fit a binary .fnt (-32768 to 32767)"; cut to 16 bits it would have become -25536.
    void Check(const char* what, long long value, long long low, long long high) {
        if (value < low || value > high)
            throw std::invalid_argument(std::string(what) + " " + std::to_string(value) + " does not fit a binary .fnt (" +
                                        std::to_string(low) + " to " + std::to_string(high) + ")");
    }
    void U8(const char* what, long long value) {
        Check(what, value, 0, 0xFF);
        out_.push_back(static_cast<std::uint8_t>(value));
    }
    void U16(const char* what, long long value) {
        Check(what, value, 0, 0xFFFF);
        out_.push_back(static_cast<std::uint8_t>(value & 0xFF));
        out_.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    }
    void I16(const char* what, long long value) {
        Check(what, value, -0x8000, 0x7FFF);
        // Goes through the signed type to its unsigned bit pattern, so the bytes can be split
        // without shifting a negative number: -2 becomes 0xFFFE and goes out as FE FF.
        const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
        out_.push_back(static_cast<std::uint8_t>(bits & 0xFF));
        out_.push_back(static_cast<std::uint8_t>(bits >> 8));
    }
    // Takes no name and makes no check, since each value of its parameter type fits the four
    // bytes.
    void U32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
    // Adds the closing zero that block sizes must count. The text itself must hold no zero byte,
    // which Bytes checks before it calls this.
    void Text(const std::string& text) {
        out_.insert(out_.end(), text.begin(), text.end());
        out_.push_back(0);
    }

    std::vector<std::uint8_t> out_;
};

// Returns a view into the caller's bytes without a UTF-8 byte order mark and leading white space,
// so it is valid only as long as they are. The mark is three bytes and must go first, as it is not
// white space.
std::string_view AfterBomAndSpace(std::span<const std::uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    return text;
}

}  // namespace

// Decides by content, not by the file's extension, and refuses nothing: whatever is neither binary
// nor XML counts as text. "BMF" must be the very first bytes, while XML may follow a byte order
// mark and white space. Fewer than three bytes cannot be binary.
BmFontFormat BmFontFormatOf(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 3 && bytes[0] == 'B' && bytes[1] == 'M' && bytes[2] == 'F') return BmFontFormat::Binary;
    const std::string_view text = AfterBomAndSpace(bytes);
    if (text.starts_with("<?xml") || text.starts_with("<font")) return BmFontFormat::Xml;
    return BmFontFormat::Text;
}

const char* BmFontFormatName(BmFontFormat format) {
    switch (format) {
        case BmFontFormat::Text: return "text";
        case BmFontFormat::Xml: return "xml";
        case BmFontFormat::Binary: return "binary";
    }
    return "text";
}

// The entry for bytes already in memory; fileName is used for messages and is not opened here. The
// returned font owns its data, so the bytes may go afterwards.
BmFont ParseBmFont(std::span<const std::uint8_t> bytes, const std::filesystem::path& fileName) {
    if (bytes.empty()) Refuse(fileName, {}, "the file is empty");
    switch (BmFontFormatOf(bytes)) {
        case BmFontFormat::Binary: return BinaryReader(bytes, fileName).Read();
        case BmFontFormat::Xml: {
            XmlScanner scanner(AfterBomAndSpace(bytes), fileName);
            // Lines count from the file's start: put back the lines the leading white space held.
            const std::string_view whole(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            // What was cut off is the difference in length between the whole and the trimmed text.
            const std::string_view skipped = whole.substr(0, whole.size() - AfterBomAndSpace(bytes).size());
            std::vector<Record> records = scanner.Records();
            const int extra = static_cast<int>(std::count(skipped.begin(), skipped.end(), '\n'));
            for (Record& record : records) record.line += extra;
            return BuildFromRecords(records, fileName, true);
        }
        case BmFontFormat::Text: break;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Only the mark is removed here. Left in, it would join the first tag and make that line an
    // unknown one. Leading blank lines stay, because TextRecords counts them itself.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return BuildFromRecords(TextRecords(text, fileName), fileName, false);
}

// Reads the whole file into memory before parsing. A file that cannot be opened or read is refused
// with the same error type as a damaged one, and an empty one is refused by ParseBmFont.
BmFont ReadBmFont(const std::filesystem::path& fnt) {
    std::FILE* file = OpenCFile(fnt, "rb");
    if (!file) Refuse(fnt, {}, std::string("cannot be opened (") + std::strerror(errno) + ")");
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    // A read that returns 0 may mean the end or an error, and only the stream can tell which. It
    // must be asked before fclose, after which the stream may not be used.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) Refuse(fnt, {}, "cannot be read");
    return ParseBmFont(bytes, fnt);
}

// Page names are taken relative to the folder of the .fnt, unless they are absolute. It does not
// check that the image exists.
std::filesystem::path BmFontPagePath(const std::filesystem::path& fnt, const BmFont& font, int page) {
    // at throws std::out_of_range for a page the font does not have; a negative page becomes a
    // very large index through the cast and throws as well.
    const std::filesystem::path name = PathFromUtf8(font.pages.at(static_cast<std::size_t>(page)));
    if (name.is_absolute()) return name;
    return fnt.parent_path() / name;
}

// Returns the complete file contents or throws std::invalid_argument. Binary is the strictest
// form, with limits on number sizes, charset names and page names; text refuses quotes and line
// breaks in its quoted values.
std::vector<std::uint8_t> BmFontBytes(const BmFont& font, BmFontFormat format) {
    switch (format) {
        case BmFontFormat::Binary: return BinaryWriter().Bytes(font);
        case BmFontFormat::Xml: {
            const std::string text = XmlBytes(font);
            return {text.begin(), text.end()};
        }
        case BmFontFormat::Text: break;
    }
    const std::string text = TextBytes(font);
    return {text.begin(), text.end()};
}

void WriteBmFont(const BmFont& font, BmFontFormat format, const std::filesystem::path& fnt) {
    // Built before the save begins, so a value that the form cannot hold throws while the existing
    // file is still untouched.
    const std::vector<std::uint8_t> bytes = BmFontBytes(font, format);
    const SaveStatus status = SaveAtomically(fnt, [&](ByteStream& stream) {
        stream.Write(bytes.data(), bytes.size());
        return std::string();
    });
    // A failed save gives a BmFontError without line or block; a value that does not fit has
    // already left as std::invalid_argument, so callers have two kinds of error to handle.
    if (!status) throw BmFontError(status.message, fnt, 0, 0);
}

}  // namespace qs
