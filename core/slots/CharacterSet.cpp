#include "CharacterSet.h"

#include <algorithm>
#include <cctype>

namespace qs {

namespace {

// What Windows-1252 draws beyond Latin-1 (its bytes 0x80..0x9F).
const std::vector<CodeRange> kCp1252Extras = {
    {0x0152, 0x0153}, {0x0160, 0x0161}, {0x0178, 0x0178}, {0x017D, 0x017E}, {0x0192, 0x0192},
    {0x02C6, 0x02C6}, {0x02DC, 0x02DC}, {0x2013, 0x2014}, {0x2018, 0x201A}, {0x201C, 0x201E},
    {0x2020, 0x2022}, {0x2026, 0x2026}, {0x2030, 0x2030}, {0x2039, 0x203A}, {0x20AC, 0x20AC},
    {0x2122, 0x2122},
};

// The scripts of the named sets. Each holds the characters Unicode 15.0 assigns in its block and
// no others: a code point Unicode leaves unassigned has no glyph in any face, so the check would
// always call it missing. Latin-1, Latin Extended-A and Cyrillic are assigned throughout; the Greek
// block has nine holes (U+0378, U+0379, U+0380..U+0383, U+038B, U+038D, U+03A2).
constexpr CodeRange kLatin1{0x0000, 0x00FF};
constexpr CodeRange kLatinExtendedA{0x0100, 0x017F};
constexpr CodeRange kCyrillic{0x0400, 0x04FF};
constexpr CodeRange kNumeroSign{0x2116, 0x2116};
constexpr std::initializer_list<CodeRange> kGreek = {
    {0x0370, 0x0377}, {0x037A, 0x037F}, {0x0384, 0x038A}, {0x038C, 0x038C}, {0x038E, 0x03A1}, {0x03A3, 0x03FF},
};

// Sorts and merges ranges that overlap or touch; true in `merged` when any did.
std::vector<CodeRange> Merge(std::vector<CodeRange> ranges, bool* merged = nullptr)
{
    std::sort(ranges.begin(), ranges.end(), [](const CodeRange& a, const CodeRange& b) {
        return a.first < b.first || (a.first == b.first && a.last < b.last);
    });
    std::vector<CodeRange> out;
    for (const CodeRange& r : ranges) {
        if (!out.empty() && r.first <= out.back().last + 1) {
            if (merged != nullptr && r.first <= out.back().last)
                *merged = true;
            out.back().last = std::max(out.back().last, r.last);
        } else {
            out.push_back(r);
        }
    }
    return out;
}

// Latin-1, what Windows-1252 draws beyond it, and the ranges of `more`, merged as a set holds them.
std::vector<CodeRange> Latin1With(std::initializer_list<std::initializer_list<CodeRange>> more)
{
    std::vector<CodeRange> r{kLatin1};
    r.insert(r.end(), kCp1252Extras.begin(), kCp1252Extras.end());
    for (const std::initializer_list<CodeRange>& ranges : more)
        r.insert(r.end(), ranges.begin(), ranges.end());
    return Merge(std::move(r));
}

std::string Hex4(CharCode code)
{
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (int shift = code > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4)
        s += digits[(code >> shift) & 0xF];
    return s;
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string_view WithoutUPlus(std::string_view s)
{
    if (s.size() > 2 && (s[0] == 'U' || s[0] == 'u') && s[1] == '+')
        s.remove_prefix(2);
    return s;
}

// One hexadecimal code point ("0416", "U+0416", any number of digits); nothing when it is not one
// or lies past U+FFFF (then `tooHigh` is set).
std::optional<CharCode> ParseCode(std::string_view s, bool& tooHigh)
{
    s = WithoutUPlus(s);
    if (s.empty())
        return std::nullopt;
    CharCode v = 0;
    bool high = false;
    for (char c : s) {
        const int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        v = v * 16 + static_cast<CharCode>(d);
        if (v > kMaxCodePoint) {
            high = true;  // keep reading: a later character may make it no number at all
            v = kMaxCodePoint;
        }
    }
    if (high) {
        tooHigh = true;
        return std::nullopt;
    }
    return v;
}

// True when `text` is written as a range is: hexadecimal digits, a dash between two numbers, each
// number with an optional "U+" (whether or not its digits make a range that is allowed). No set
// name is: each has a letter past F.
bool LooksLikeRange(std::string_view text)
{
    const std::size_t dash = text.find('-', text.size() > 2 && text[1] == '+' ? 2 : 0);
    const auto number = [](std::string_view s) {
        s = WithoutUPlus(s);
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return HexDigit(c) >= 0; });
    };
    if (dash == std::string_view::npos)
        return number(text);
    return number(text.substr(0, dash)) && number(text.substr(dash + 1));
}

}  // namespace

std::string CodeNoListHolds(std::uint32_t code)
{
    if (code > kMaxCodePoint)
        return "is past U+FFFF (the game's characters are 16 bits)";
    if (code >= kFirstNoncharacter)
        return "is a noncharacter (U+FFFE, U+FFFF)";
    if (code >= kFirstSurrogate && code <= kLastSurrogate)
        return "is a surrogate (U+D800..U+DFFF), half of a UTF-16 pair, not a character";
    return {};
}

namespace {

// One range "XXXX-YYYY" or "XXXX"; on error, the message.
std::optional<CodeRange> ParseRange(std::string_view text, std::string& error)
{
    const std::size_t dash = text.find('-', text.size() > 2 && text[1] == '+' ? 2 : 0);
    const std::string_view a = dash == std::string_view::npos ? text : text.substr(0, dash);
    const std::string_view b = dash == std::string_view::npos ? text : text.substr(dash + 1);
    bool tooHigh = false;
    const auto first = ParseCode(a, tooHigh);
    const auto last = ParseCode(b, tooHigh);
    const std::string quoted = "\"" + std::string(text) + "\"";
    if (tooHigh) {
        error = "range " + quoted + " goes past U+FFFF (the game's characters are 16 bits)";
        return std::nullopt;
    }
    if (!first || !last) {
        error = "range " + quoted + " is not hexadecimal XXXX-YYYY or XXXX";
        return std::nullopt;
    }
    if (*last < *first) {
        error = "range " + quoted + " is reversed";
        return std::nullopt;
    }
    // A range holds a code no list holds when either end is one, or it spans the surrogates.
    const CharCode within = *first <= kLastSurrogate && *last >= kFirstSurrogate ? std::max(*first, kFirstSurrogate) : *last;
    if (!CodeNoListHolds(within).empty()) {
        error = within >= kFirstNoncharacter
                    ? "range " + quoted + " holds U+FFFE or U+FFFF, which are noncharacters (the last character is U+FFFD)"
                    : "range " + quoted + " holds surrogates (U+D800..U+DFFF), which are halves of UTF-16 pairs, not "
                      "characters";
        return std::nullopt;
    }
    return CodeRange{*first, *last};
}

CharacterSetParse FromRanges(const std::vector<std::string_view>& texts)
{
    CharacterSetParse result;
    std::vector<CodeRange> ranges;
    for (std::string_view t : texts) {
        const auto r = ParseRange(t, result.error);
        if (!r)
            return result;
        ranges.push_back(*r);
    }
    if (ranges.empty()) {
        result.error = "no character range given";
        return result;
    }
    Merge(ranges, &result.merged);
    result.set = CharacterSet::Unicode(std::move(ranges));
    return result;
}

}  // namespace

CharacterSet CharacterSet::Unicode(std::vector<CodeRange> ranges)
{
    CharacterSet s;
    s.unicode_ = true;
    s.ranges_ = Merge(std::move(ranges));
    return s;
}

std::vector<CharCode> CharacterSet::GlyphCodes() const
{
    std::vector<CharCode> codes;
    codes.reserve(static_cast<std::size_t>(GlyphCount()));
    for (CharCode c = 0; c < 256; ++c)
        codes.push_back(c);
    for (const CodeRange& r : ranges_)
        for (CharCode c = std::max<CharCode>(r.first, 256); c <= r.last && r.last >= 256; ++c)
            codes.push_back(c);
    return codes;
}

int CharacterSet::GlyphCount() const
{
    int n = 256;
    for (const CodeRange& r : ranges_)
        if (r.last >= 256)
            n += static_cast<int>(r.last - std::max<CharCode>(r.first, 256) + 1);
    return n;
}

bool CharacterSet::Contains(CharCode code) const
{
    return std::any_of(ranges_.begin(), ranges_.end(),
                       [code](const CodeRange& r) { return code >= r.first && code <= r.last; });
}

std::vector<std::string> CharacterSet::RangeTexts() const
{
    std::vector<std::string> out;
    for (const CodeRange& r : ranges_)
        out.push_back(r.first == r.last ? Hex4(r.first) : Hex4(r.first) + "-" + Hex4(r.last));
    return out;
}

std::string CharacterSet::Text() const
{
    if (IsCp1252())
        return "cp1252";
    if (const NamedCharacterSet* named = NamedSetOf(*this))
        return named->key;
    std::string text;
    for (const std::string& r : RangeTexts())
        text += (text.empty() ? "" : ",") + r;
    return text;
}

const std::vector<NamedCharacterSet>& NamedCharacterSets()
{
    static const std::vector<NamedCharacterSet> sets = {
        {"latin1", "Latin-1", Latin1With({})},
        {"central-european", "Central European", Latin1With({{kLatinExtendedA}})},
        {"cyrillic", "Cyrillic", Latin1With({{kCyrillic, kNumeroSign}})},
        {"greek", "Greek", Latin1With({kGreek})},
        {"european", "Latin-1, Central European, Cyrillic, Greek",
         Latin1With({{kLatinExtendedA, kCyrillic, kNumeroSign}, kGreek})},
    };
    return sets;
}

const NamedCharacterSet* NamedSetOf(const CharacterSet& set)
{
    if (set.IsCp1252())
        return nullptr;
    for (const NamedCharacterSet& named : NamedCharacterSets())
        if (named.ranges == set.Ranges())
            return &named;
    return nullptr;
}

CharacterSetParse ParseCharacterSet(std::string_view text)
{
    const std::string key = Lower(text);
    if (key == "cp1252")
        return {CharacterSet{}, {}, false};
    for (const NamedCharacterSet& named : NamedCharacterSets())
        if (key == named.key)
            return {CharacterSet::Unicode(named.ranges), {}, false};
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ',' || text[i] == ' '))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ',' && text[i] != ' ')
            ++i;
        if (i > start)
            parts.push_back(text.substr(start, i - start));
    }
    if (parts.empty()) {
        CharacterSetParse r;
        r.error = "no character set given: cp1252, a named set or hexadecimal ranges such as 0400-04FF";
        return r;
    }
    // One word that is not written as a range was meant as a set name: one without a decimal digit
    // ("klingon", "FFFG"), or one that starts with a letter no hexadecimal number starts with
    // ("latin2").
    const auto meantAsName = [](std::string_view word) {
        if (LooksLikeRange(word))
            return false;
        const char first = word[0];
        const bool startsAsNumber = HexDigit(first) >= 0 || (WithoutUPlus(word).size() < word.size());
        return word.find_first_of("0123456789") == std::string_view::npos || !startsAsNumber;
    };
    if (parts.size() == 1 && meantAsName(parts[0])) {
        CharacterSetParse r;
        std::string names;
        for (const NamedCharacterSet& named : NamedCharacterSets())
            names += std::string(", ") + named.key;
        r.error = "\"" + std::string(text) + "\" is neither cp1252" + names + " nor a hexadecimal range";
        return r;
    }
    return FromRanges(parts);
}

CharacterSetParse ParseCharacterRanges(const std::vector<std::string>& ranges)
{
    std::vector<std::string_view> views(ranges.begin(), ranges.end());
    return FromRanges(views);
}

std::string CharacterCountError(const CharacterSet& set, int perPage)
{
    const long long most = static_cast<long long>(kMaxFontPages) * perPage;
    if (set.GlyphCount() <= most)
        return {};
    return "the set has " + std::to_string(set.GlyphCount()) + " characters; a font of " + std::to_string(perPage) +
           " characters per page holds at most " + std::to_string(most) + " (256 pages)";
}

void AppendUtf8(std::string& out, CharCode c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string CodePointLabel(CharCode code)
{
    std::string label = "U+" + Hex4(code);
    const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0) || (code >= 0xD800 && code <= 0xDFFF);
    if (!control) {
        label += ' ';
        AppendUtf8(label, code);
    }
    return label;
}

std::vector<std::uint16_t> Utf8ToCodes(std::string_view s)
{
    std::vector<std::uint16_t> codes;
    codes.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Char c = Utf8CharAt(s, i);
        codes.push_back(static_cast<std::uint16_t>(c.code & 0xFFFFu));
        i += c.length;
    }
    return codes;
}

}  // namespace qs
