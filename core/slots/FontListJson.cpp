#include "FontListJson.h"

#include "slots/CodePage.h"
#include "slots/SlotRules.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <map>
#include <optional>

namespace qs {

namespace {

// Objects keep their keys in the order they are written: format and version first, a slot's keys
// in the order of the table in the README.
using Json = nlohmann::ordered_json;

/// One filled slot as a .qfl list holds it.
struct FontListEntry {
    int number = 0;
    FontSlot record;
    SlotOptions options;
};

/// A value a slot's key cannot take; from_json throws it, the reader adds the file and the slot.
struct KeyError {
    std::string key;
    std::string what;
};

/// Why the line step of `record` does not go with its page height: "" when it does (16..256, and up
/// to the page height on pages taller than 256), else what is wrong.
std::string LineStepOverPage(const FontSlot& record)
{
    const std::int32_t line = record.LineStep();
    if (QflLineStepRange(record.PageHeight()).Contains(line))
        return {};
    return std::to_string(line) + " is above 256 and above the page height " + std::to_string(record.PageHeight()) +
           " (a line step above 256 needs pages at least as tall)";
}

// The keys of a slot, in the order they are written.
constexpr std::array<const char*, 18> kSlotKeys = {
    "slot", "name", "face", "style", "size", "offset", "space", "width", "height", "line",
    "per_page", "edges", "overhangs", "outline", "shadow", "characters", "bmfont", "fallbacks",
};

/// True for the keys a slot drawn from a BMFont has no use for: its glyphs come from the .fnt.
bool FaceOnlyKey(std::string_view key)
{
    return key == "face" || key == "size";
}
constexpr std::array<const char*, 3> kDocumentKeys = {"format", "version", "slots"};

bool IsPageSize(std::int64_t v)
{
    return std::find(std::begin(kPageSizes), std::end(kPageSizes), v) != std::end(kPageSizes);
}

/// A whole-number key: what it may hold (and how a message says so), and where it lives.
struct NumberKey {
    const char* key;
    bool (*allowed)(std::int64_t);
    const char* rule;  ///< completes "VALUE ..." in a message
    std::int32_t (*get)(const FontListEntry&);
    void (*set)(FontListEntry&, std::int32_t);
};

// `slot` is read on its own: it is required and names the slot in every other message.
const std::array<NumberKey, 9> kNumberKeys = {{
    {"size", [](std::int64_t v) { return kWidePointSizeRange.Contains(v); }, "is outside 10..200",
     [](const FontListEntry& e) { return e.record.PointSize(); },
     [](FontListEntry& e, std::int32_t v) { e.record.SetPointSize(v); }},
    {"offset", [](std::int64_t v) { return kOffsetRange.Contains(v); }, "is outside -100..100",
     [](const FontListEntry& e) { return e.record.Offset(); },
     [](FontListEntry& e, std::int32_t v) { e.record.SetOffset(v); }},
    {"space", [](std::int64_t v) { return kSpacingRange.Contains(v); }, "is outside -100..100",
     [](const FontListEntry& e) { return e.record.Spacing(); },
     [](FontListEntry& e, std::int32_t v) { e.record.SetSpacing(v); }},
    {"width", IsPageSize, "is not one of 32, 64, 128, 256, 512, 1024, 2048",
     [](const FontListEntry& e) { return e.record.PageWidth(); },
     [](FontListEntry& e, std::int32_t v) { e.record.SetPageWidth(v); }},
    {"height", IsPageSize, "is not one of 32, 64, 128, 256, 512, 1024, 2048",
     [](const FontListEntry& e) { return e.record.PageHeight(); },
     [](FontListEntry& e, std::int32_t v) { e.record.SetPageHeight(v); }},
    {"line", [](std::int64_t v) { return QflLineStepRange(kPageSizes[std::size(kPageSizes) - 1]).Contains(v); },
     "is outside 16..2048",
     [](const FontListEntry& e) { return e.record.LineStep(); },
     [](FontListEntry& e, std::int32_t v) { e.record.SetLineStep(v); }},
    {"per_page", PerPageAllowed, "is not a whole number from 1 to 256",
     [](const FontListEntry& e) { return e.options.perPage; },
     [](FontListEntry& e, std::int32_t v) { e.options.perPage = v; }},
    {"outline", [](std::int64_t v) { return v >= 0 && v <= kMaxOutline; }, "is outside 0..4",
     [](const FontListEntry& e) { return e.options.outline; },
     [](FontListEntry& e, std::int32_t v) { e.options.outline = v; }},
    {"shadow", [](std::int64_t v) { return v >= 0 && v <= kMaxShadow; }, "is outside 0..4",
     [](const FontListEntry& e) { return e.options.shadow; },
     [](FontListEntry& e, std::int32_t v) { e.options.shadow = v; }},
}};

/// A value as a message shows it; never the whole of a long text or a nested value.
std::string Shown(const Json& v)
{
    switch (v.type()) {
    case Json::value_t::string: {
        const std::string& s = v.get_ref<const std::string&>();
        constexpr std::size_t kMost = 40;
        // Cut at a character boundary (the parser has made sure the text is UTF-8).
        std::size_t cut = std::min(s.size(), kMost);
        while (cut < s.size() && cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
            --cut;
        return Json(s.substr(0, cut)).dump() + (cut < s.size() ? "..." : "");
    }
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    case Json::value_t::null: return "null";
    default: return v.dump();  // a number or true/false
    }
}

/// The whole number `v` holds (values beyond 64 bits come back as the nearest 64-bit value, which
/// every range refuses), or a KeyError.
std::int64_t WholeNumber(const Json& v, const std::string& key)
{
    if (v.is_number_unsigned()) {
        const std::uint64_t u = v.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer())
        return v.get<std::int64_t>();
    throw KeyError{key, "expected a whole number, found " + Shown(v)};
}

std::string Unicode(char32_t c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

/// A name: UTF-8 in the document, at most 80 Windows-1252 characters in the record.
std::string RecordText(const Json& v, const std::string& key)
{
    if (!v.is_string())
        throw KeyError{key, "expected a text, found " + Shown(v)};
    char32_t refused = 0;
    const std::optional<std::string> bytes = Utf8ToCp1252Exact(v.get_ref<const std::string&>(), &refused);
    if (!bytes)
        throw KeyError{key, Shown(v) + " holds " + Unicode(refused) + ", which Windows-1252 cannot hold"};
    if (bytes->size() > FontSlot::kTextCapacity)
        throw KeyError{key, Shown(v) + " is " + std::to_string(bytes->size()) + " characters long; a slot holds at most " +
                                std::to_string(FontSlot::kTextCapacity)};
    return *bytes;
}

/// The word `v` holds, one of `words`, as `parse` reads it.
template <typename T, typename Parse>
T Word(const Json& v, const std::string& key, const char* words, Parse parse)
{
    if (!v.is_string())
        throw KeyError{key, std::string("expected ") + words + ", found " + Shown(v)};
    const std::optional<T> parsed = parse(v.get_ref<const std::string&>());
    if (!parsed)
        throw KeyError{key, Shown(v) + " is not " + words};
    return *parsed;
}

/// The slot number of an entry, 1..50.
int SlotNumberOf(const Json& j)
{
    const auto it = j.find("slot");
    if (it == j.end())
        throw KeyError{"slot", "missing (every slot needs its number, 1..50)"};
    const std::int64_t n = WholeNumber(*it, "slot");
    if (n < 1 || n > SlotTable::kSlotCount)
        throw KeyError{"slot", std::to_string(n) + " is outside 1..50"};
    return static_cast<int>(n);
}

void to_json(Json& j, const FontListEntry& e)
{
    j = Json::object();
    j["slot"] = e.number;
    j["name"] = Cp1252ToUtf8Exact(e.record.Name());
    if (e.options.FromBmFont())
        j["bmfont"] = e.options.bmfont;
    else
        j["face"] = e.options.faceName.empty() ? Cp1252ToUtf8Exact(e.record.FaceName()) : e.options.faceName;
    // Written only for a styled slot, so a regular one is written as before styles existed.
    if (e.options.style != FaceStyle::Regular && !e.options.FromBmFont())
        j["style"] = StyleKey(e.options.style);
    for (const NumberKey& k : kNumberKeys) {
        if (e.options.FromBmFont() && FaceOnlyKey(k.key))
            continue;
        if (std::string_view(k.key) == "per_page") {
            j["per_page"] = e.options.perPage;
            j["edges"] = EdgesKey(e.options.edges);
            j["overhangs"] = OverhangsKey(e.options.overhangs);
        } else {
            j[k.key] = k.get(e);
        }
    }
    // "cp1252" or a named set as its word, any other set as its list of ranges.
    if (e.options.characters.IsCp1252() || NamedSetOf(e.options.characters) != nullptr)
        j["characters"] = e.options.characters.Text();
    else
        j["characters"] = e.options.characters.RangeTexts();
    // Written only when the slot has some, so a list without fallbacks is written as before.
    if (!e.options.fallbacks.empty())
        j["fallbacks"] = e.options.fallbacks;
}

/// The fallback faces `v` holds: a list of face names, in order.
std::vector<std::string> FallbacksOf(const Json& v)
{
    if (!v.is_array())
        throw KeyError{"fallbacks", "expected a list of face names such as [\"DejaVu Sans\"], found " + Shown(v)};
    std::vector<std::string> faces;
    for (const Json& face : v) {
        if (!face.is_string())
            throw KeyError{"fallbacks", "expected face names as texts, found " + Shown(face)};
        if (face.get_ref<const std::string&>().empty())
            throw KeyError{"fallbacks", "holds an empty face name"};
        faces.push_back(face.get<std::string>());
    }
    return faces;
}

/// The character set `v` holds: "cp1252", a named set, or a list of hexadecimal ranges.
CharacterSet CharactersOf(const Json& v, std::int32_t perPage)
{
    CharacterSetParse parsed;
    if (v.is_string()) {
        parsed = ParseCharacterSet(v.get_ref<const std::string&>());
    } else if (v.is_array()) {
        std::vector<std::string> ranges;
        for (const Json& r : v) {
            if (!r.is_string())
                throw KeyError{"characters", "expected ranges as texts such as \"0400-04FF\", found " + Shown(r)};
            ranges.push_back(r.get<std::string>());
        }
        parsed = ParseCharacterRanges(ranges);
    } else {
        throw KeyError{"characters", "expected \"cp1252\", a named set or a list of ranges, found " + Shown(v)};
    }
    if (!parsed.set)
        throw KeyError{"characters", parsed.error};
    if (const std::string tooMany = CharacterCountError(*parsed.set, perPage); !tooMany.empty())
        throw KeyError{"characters", tooMany};
    return *parsed.set;
}

/// Reads every key of a slot's object; a key left out keeps the value a new slot gets. A relative
/// `bmfont` is read from `folder` (UTF-8).
void ReadEntry(const Json& j, FontListEntry& e, const std::string& folder)
{
    e = FontListEntry{};
    e.number = SlotNumberOf(j);
    SetInitialValues(e.record);

    const auto name = j.find("name");
    if (name == j.end())
        throw KeyError{"name", "missing (every slot needs a name)"};
    const std::string nameBytes = RecordText(*name, "name");
    if (nameBytes.empty())
        throw KeyError{"name", "is empty (a slot without a name is an empty slot; leave it out)"};
    e.record.SetName(nameBytes);
    // Any text names a face: the record holds what Windows-1252 spells, the options the rest.
    if (const auto face = j.find("face"); face != j.end()) {
        if (!face->is_string())
            throw KeyError{"face", "expected a text, found " + Shown(*face)};
        SetSlotFaceName(e.record, e.options, face->get_ref<const std::string&>());
    }
    // A slot drawn from a BMFont has no face and no size: giving either is a mistake worth naming.
    if (const auto bmfont = j.find("bmfont"); bmfont != j.end()) {
        if (!bmfont->is_string() || bmfont->get_ref<const std::string&>().empty())
            throw KeyError{"bmfont", "expected the path of a .fnt file, found " + Shown(*bmfont)};
        for (const char* key : {"face", "size", "style"})
            if (j.contains(key))
                throw KeyError{key, "means nothing for a slot drawn from a BMFont (bmfont); leave it out"};
        e.record.SetFaceName("");
        e.record.SetPointSize(0);
        e.options.bmfont = bmfont->get<std::string>();
        e.options.bmfontFolder = folder;
    }

    for (const NumberKey& k : kNumberKeys) {
        const auto it = j.find(k.key);
        if (it == j.end())
            continue;  // "size" beside "bmfont" was refused above
        const std::int64_t v = WholeNumber(*it, k.key);
        if (!k.allowed(v))
            throw KeyError{k.key, std::to_string(v) + " " + k.rule};
        k.set(e, static_cast<std::int32_t>(v));
    }
    if (const std::string over = LineStepOverPage(e.record); !over.empty())
        throw KeyError{"line", over};
    if (const auto it = j.find("edges"); it != j.end())
        e.options.edges = Word<GlyphEdges>(*it, "edges", "\"smooth\" or \"crisp\"", ParseEdges);
    if (const auto it = j.find("overhangs"); it != j.end())
        e.options.overhangs = Word<Overhangs>(*it, "overhangs", "\"cut\" or \"kept\"", ParseOverhangs);
    if (const auto it = j.find("style"); it != j.end())
        e.options.style = Word<FaceStyle>(*it, "style", "\"regular\", \"bold\", \"italic\" or \"bold italic\"", ParseStyle);
    if (const auto it = j.find("characters"); it != j.end())
        e.options.characters = CharactersOf(*it, e.options.CharactersPerPage());
    if (const auto it = j.find("fallbacks"); it != j.end())
        e.options.fallbacks = FallbacksOf(*it);
}

template <std::size_t N>
bool Known(const std::array<const char*, N>& keys, const std::string& key)
{
    return std::any_of(keys.begin(), keys.end(), [&key](const char* k) { return key == k; });
}

/// "LINE:COLUMN" of byte position `byte` (counted from 1, as the JSON reader reports it) in `text`.
std::string LineAndColumn(std::string_view text, std::size_t byte)
{
    const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < end; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return std::to_string(line) + ":" + std::to_string(end - lineStart + 1);
}

/// The reader's own words for a syntax error, without its "[json.exception...] parse error at
/// line L, column C: " preamble.
std::string SyntaxErrorText(const std::string& what)
{
    const std::size_t column = what.find("column ");
    const std::size_t colon = what.find(": ", column == std::string::npos ? 0 : column);
    if (colon != std::string::npos)
        return what.substr(colon + 2);
    // "[json.exception.out_of_range.406] number overflow ...": the words after the bracket.
    const std::size_t bracket = what.rfind("] ", what.find(' ') == std::string::npos ? what.size() : what.find(' '));
    return what.rfind("[json.exception.", 0) == 0 && bracket != std::string::npos ? what.substr(bracket + 2) : what;
}

/// An iterator over the document's bytes that records how far the JSON reader has read: at each
/// key the reader has just read its closing quote, which is how a repeated key is placed.
class TrackedByte {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackedByte(const char* at, const char** reached) : at_(at), reached_(reached) {}
    reference operator*() const { return *at_; }
    TrackedByte& operator++()
    {
        *reached_ = ++at_;
        return *this;
    }
    TrackedByte operator++(int)
    {
        TrackedByte before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const TrackedByte& a, const TrackedByte& b) { return a.at_ == b.at_; }
    friend bool operator!=(const TrackedByte& a, const TrackedByte& b) { return a.at_ != b.at_; }

private:
    const char* at_;
    const char** reached_;
};

/// A key given twice in one object: at the top of the document or in a slot.
struct RepeatedKey {
    std::string key;
    std::size_t first = 0;  ///< byte of the first one's opening quote
    std::size_t again = 0;  ///< byte of the repeated one's opening quote
    int entry = 0;          ///< the entry of "slots" it is in (from 1), 0 at the top
};

/// The byte of the opening quote of the key whose closing quote is the byte before `end`.
std::size_t KeyStart(std::string_view text, std::size_t end)
{
    for (std::size_t j = end - 1; j > 0;) {
        --j;
        if (text[j] != '"')
            continue;
        std::size_t slashes = 0;
        while (slashes < j && text[j - slashes - 1] == '\\')
            ++slashes;
        if (slashes % 2 == 0)
            return j;
    }
    return 0;
}

/// Reads a document (already known to be JSON) for the first key given twice in the top object or
/// in an object of its "slots" array; the JSON reader itself keeps the last value without a word.
class RepeatedKeyFinder : public nlohmann::json_sax<Json> {
public:
    RepeatedKeyFinder(std::string_view text, const char** reached) : text_(text), reached_(reached) {}

    std::optional<RepeatedKey> found;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override
    {
        const bool slotEntry = frames_.size() == 2 && frames_[1].slots;
        if (slotEntry)
            ++entry_;
        frames_.push_back({true, false, slotEntry, {}, {}});
        return true;
    }
    bool key(string_t& key) override
    {
        Frame& frame = frames_.back();
        frame.lastKey = key;
        if (frames_.size() != 1 && !frame.slotEntry)
            return true;
        const std::size_t at = KeyStart(text_, static_cast<std::size_t>(*reached_ - text_.data()));
        const auto [it, added] = frame.keys.emplace(key, at);
        if (added)
            return true;
        found = RepeatedKey{key, it->second, at, frame.slotEntry ? entry_ : 0};
        return false;  // the first one found is the one reported
    }
    bool end_object() override { return End(); }
    bool start_array(std::size_t) override
    {
        const bool slots = frames_.size() == 1 && frames_[0].lastKey == "slots";
        frames_.push_back({false, slots, false, {}, {}});
        return true;
    }
    bool end_array() override { return End(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    struct Frame {
        bool object;
        bool slots;      ///< the "slots" array of the top object
        bool slotEntry;  ///< an object in that array
        std::string lastKey;
        std::map<std::string, std::size_t> keys;  ///< each key read, and where
    };
    bool Value() { return true; }
    bool End()
    {
        frames_.pop_back();
        return true;
    }

    std::string_view text_;
    const char** reached_;
    std::vector<Frame> frames_;
    int entry_ = 0;
};

/// The first key given twice in the top object or in a slot of `text` (a JSON document), if any.
std::optional<RepeatedKey> FindRepeatedKey(std::string_view text)
{
    const char* reached = text.data();
    RepeatedKeyFinder finder(text, &reached);
    Json::sax_parse(TrackedByte(text.data(), &reached), TrackedByte(text.data() + text.size(), &reached), &finder);
    return finder.found;
}

/// A reader that takes every value and keeps none, and notes how far the JSON reader had read
/// when it failed.
class NothingKept : public nlohmann::json_sax<Json> {
public:
    explicit NothingKept(const char** reached) : reached_(reached) {}
    const char* failedAt = nullptr;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override
    {
        failedAt = *reached_;
        return false;
    }

private:
    const char** reached_;
};

/// How many bytes of `text` the JSON reader had read when it threw (a value it cannot hold, such
/// as a number beyond a double); text.size() when it did not throw.
std::size_t ReachedAtFailure(std::string_view text)
{
    const char* reached = text.data();
    NothingKept sax(&reached);
    try {
        Json::sax_parse(TrackedByte(text.data(), &reached), TrackedByte(text.data() + text.size(), &reached), &sax);
    } catch (const Json::exception&) {
        return static_cast<std::size_t>(reached - text.data());
    }
    return static_cast<std::size_t>((sax.failedAt != nullptr ? sax.failedAt : reached) - text.data());
}

/// The byte where the number ending at or just before byte `end` of `text` starts.
std::size_t TokenStart(std::string_view text, std::size_t end)
{
    constexpr std::string_view kNumberBytes = "0123456789+-.eE";
    std::size_t start = std::min(end, text.size());
    // The reader has looked one byte past the number to see where it ends.
    if (start > 0 && kNumberBytes.find(text[start - 1]) == std::string_view::npos)
        --start;
    while (start > 0 && kNumberBytes.find(text[start - 1]) != std::string_view::npos)
        --start;
    return start;
}

}  // namespace

FontListJsonRead ReadFontListJson(std::string_view text, const std::string& file, SlotTable& table,
                                  const std::string& folder)
{
    FontListJsonRead result;
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        result.error = file + ":" + LineAndColumn(text, e.byte) + ": " + SyntaxErrorText(e.what());
        return result;
    } catch (const Json::exception& e) {
        // A number too large for the reader, for one: placed where that number starts.
        result.error = file + ":" + LineAndColumn(text, TokenStart(text, ReachedAtFailure(text)) + 1) + ": " +
                       SyntaxErrorText(e.what());
        return result;
    }

    const auto fail = [&](const std::string& where, const std::string& what) {
        result.error = file + ": " + where + ": " + what;
        return result;
    };
    // A key given twice would silently take its last value: it is refused where the second one stands.
    if (const std::optional<RepeatedKey> twice = FindRepeatedKey(text)) {
        std::string where;
        if (twice->entry > 0) {
            where = "slots entry " + std::to_string(twice->entry) + ": ";
            const Json& item = doc.at("slots").at(static_cast<std::size_t>(twice->entry - 1));
            try {
                where = "slot " + std::to_string(SlotNumberOf(item)) + ": ";
            } catch (const KeyError&) {
                // named by its place in "slots"
            }
        }
        const std::string first = LineAndColumn(text, twice->first + 1);
        result.error = file + ":" + LineAndColumn(text, twice->again + 1) + ": " + where + twice->key +
                       ": given twice (first at line " + first.substr(0, first.find(':')) + ", column " +
                       first.substr(first.find(':') + 1) + "); a key may be given once" +
                       (twice->entry > 0 ? " in a slot" : "");
        return result;
    }
    if (!doc.is_object()) {
        result.error = file + ": holds JSON, but not a Quillstone font list (an object with \"format\": \"" +
                       kFontListFormatName + "\")";
        return result;
    }
    const auto format = doc.find("format");
    if (format == doc.end())
        return fail("format", std::string("missing: a Quillstone font list starts with \"format\": \"") +
                                  kFontListFormatName + "\"");
    if (!format->is_string() || format->get_ref<const std::string&>() != kFontListFormatName)
        return fail("format", Shown(*format) + " is not \"" + kFontListFormatName + "\"");
    const auto version = doc.find("version");
    if (version == doc.end())
        return fail("version", "missing");
    if (!version->is_number_integer() || version->get<std::int64_t>() != kFontListVersion)
        return fail("version", Shown(*version) + " is not a version this program reads (" +
                                   std::to_string(kFontListVersion) + ")");
    for (const auto& [key, value] : doc.items())
        if (!Known(kDocumentKeys, key))
            result.warnings.push_back(file + ": " + key + ": unknown key, ignored");

    SlotTable next;
    std::array<int, SlotTable::kSlotCount + 1> entryOf{};  // the entry that gave each slot, from 1
    if (const auto slots = doc.find("slots"); slots != doc.end()) {
        if (!slots->is_array())
            return fail("slots", "expected an array of slots, found " + Shown(*slots));
        int entry = 0;
        for (const Json& item : *slots) {
            ++entry;
            std::string where = "slots entry " + std::to_string(entry);
            if (!item.is_object())
                return fail(where, "expected an object, found " + Shown(item));
            try {
                where = "slot " + std::to_string(SlotNumberOf(item));
                FontListEntry e;
                ReadEntry(item, e, folder);
                if (entryOf[e.number] != 0)
                    return fail(where, "slot: listed twice (entries " + std::to_string(entryOf[e.number]) + " and " +
                                           std::to_string(entry) + ")");
                entryOf[e.number] = entry;
                next.Slot(e.number) = e.record;
                next.Options(e.number) = e.options;
            } catch (const KeyError& k) {
                return fail(where, k.key + ": " + k.what);
            }
            for (const auto& [key, value] : item.items())
                if (!Known(kSlotKeys, key))
                    result.warnings.push_back(file + ": " + where + ": " + key + ": unknown key, ignored");
        }
    }
    table = next;
    result.ok = true;
    return result;
}

FontListJsonWrite WriteFontListJson(const SlotTable& table)
{
    Json slots = Json::array();
    for (int k = 1; k <= SlotTable::kSlotCount; ++k) {
        if (!table.Slot(k).Filled())
            continue;
        const FontListEntry e{k, table.Slot(k), table.Options(k)};
        for (const NumberKey& key : kNumberKeys)
            if (!(e.options.FromBmFont() && FaceOnlyKey(key.key)) && !key.allowed(key.get(e)))
                return {{}, "slot " + std::to_string(k) + ": " + key.key + ": " + std::to_string(key.get(e)) + " " +
                                key.rule + ", which a .qfl list cannot hold"};
        if (const std::string over = LineStepOverPage(e.record); !over.empty())
            return {{}, "slot " + std::to_string(k) + ": line: " + over + ", which a .qfl list cannot hold"};
        slots.push_back(e);
    }
    Json doc = Json::object();
    doc["format"] = kFontListFormatName;
    doc["version"] = kFontListVersion;
    doc["slots"] = std::move(slots);
    return {doc.dump(2) + "\n", {}};
}

JsonDocumentKind KindOfJsonDocument(std::string_view text)
{
    const Json doc = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded())
        return JsonDocumentKind::NotJson;
    if (doc.is_object()) {
        const auto format = doc.find("format");
        if (format != doc.end() && format->is_string() && format->get_ref<const std::string&>() == kFontListFormatName)
            return JsonDocumentKind::FontList;
    }
    return JsonDocumentKind::Json;
}

}  // namespace qs
