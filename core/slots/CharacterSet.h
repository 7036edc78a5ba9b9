#pragma once
// The characters a slot draws: the 256 codes of Windows-1252 (what every font of the game's older
// releases holds), or a set of Unicode ranges for the game's 469 release, which looks every
// character up through a font's own map from code to glyph.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

/// A character code: a Windows-1252 byte (0..255) in a Windows-1252 slot, a Unicode code point
/// (U+0000..U+FFFF) in a Unicode slot.
using CharCode = std::uint32_t;

/// Code points first .. last, both included.
struct CodeRange {
    CharCode first = 0;
    CharCode last = 0;
    friend bool operator==(const CodeRange&, const CodeRange&) = default;
};

/// The highest code point a font of the game can hold: its codes are 16 bits.
inline constexpr CharCode kMaxCodePoint = 0xFFFF;
/// The surrogates, halves of UTF-16 pairs: code points, but never characters of their own.
inline constexpr CharCode kFirstSurrogate = 0xD800;
inline constexpr CharCode kLastSurrogate = 0xDFFF;
/// U+FFFE and U+FFFF, the last two 16-bit code points, are noncharacters.
inline constexpr CharCode kFirstNoncharacter = 0xFFFE;
/// The most pages a font can have.
inline constexpr int kMaxFontPages = 256;

class CharacterSet {
public:
    /// Windows-1252: glyph index c is byte c.
    CharacterSet() = default;
    /// A Unicode set of `ranges` (merged and sorted; empty ranges mean U+0000..U+00FF alone).
    static CharacterSet Unicode(std::vector<CodeRange> ranges);

    bool IsCp1252() const { return !unicode_; }
    /// The merged ranges, ascending, none touching another; empty for Windows-1252.
    const std::vector<CodeRange>& Ranges() const { return ranges_; }

    /// The code of every glyph index: Windows-1252 gives 0..255 (bytes); a Unicode set gives
    /// U+0000..U+00FF at indexes 0..255, then every other code point of its ranges ascending.
    std::vector<CharCode> GlyphCodes() const;
    /// The codes a font's map from code to glyph holds, in glyph index order: GlyphCodes() for a
    /// Unicode set, empty for Windows-1252 (whose glyph index is the code itself). What the walk
    /// and the check take as a slot's codes.
    std::vector<CharCode> RemappedCodes() const { return IsCp1252() ? std::vector<CharCode>{} : GlyphCodes(); }
    /// The number of glyphs: 256, or 256 plus the set's code points past U+00FF.
    int GlyphCount() const;
    /// True when code point `code` is one of the set's own ranges (always false for Windows-1252).
    bool Contains(CharCode code) const;

    /// "cp1252", the key of the named set it equals, or its ranges as "0000-00FF,0400-04FF" (a
    /// single code as "20AC").
    std::string Text() const;
    /// The ranges as the strings a .qfl list holds them: "0000-00FF", "20AC".
    std::vector<std::string> RangeTexts() const;

    friend bool operator==(const CharacterSet&, const CharacterSet&) = default;

private:
    bool unicode_ = false;
    std::vector<CodeRange> ranges_;
};

/// A named set the editor and the command line offer.
struct NamedCharacterSet {
    const char* key;    ///< "latin1", "central-european", "cyrillic", "greek", "european"
    const char* label;  ///< what the editor shows: "Latin-1", "Central European", ...
    std::vector<CodeRange> ranges;  ///< merged and sorted, as CharacterSet::Ranges() holds them
};

/// The named sets, in the order the editor lists them. Each holds Latin-1 and the characters
/// Windows-1252 has beyond it (curly quotes, dashes, the euro sign...), so a Unicode font never
/// lacks what a Windows-1252 font draws, and its script: Latin Extended-A (Central European:
/// Polish, Czech, Hungarian...), Cyrillic (with the numero sign), Greek; "european" is all of them.
/// They hold only characters Unicode 15.0 assigns (the Greek block's unassigned code points are
/// left out), so a face that covers a script can pass the check.
const std::vector<NamedCharacterSet>& NamedCharacterSets();

/// The named set `set` holds exactly, or null (always null for Windows-1252).
const NamedCharacterSet* NamedSetOf(const CharacterSet& set);

/// What ParseCharacterSet and ParseCharacterRanges give.
struct CharacterSetParse {
    std::optional<CharacterSet> set;  ///< empty on error
    std::string error;                ///< one line naming the range at fault
    bool merged = false;              ///< true when ranges overlapped or touched and were merged
};

/// "cp1252", the key of a named set (any case), or ranges separated by commas or spaces, each
/// "XXXX-YYYY" or "XXXX" in hexadecimal (an optional "U+" before each number). A word made of
/// hexadecimal digits is a range even when its digits are all letters ("FFFD", "ABCD"); no set name
/// is. Errors: a word that is neither a set name nor written as a range (naming the sets), a number
/// that is not hexadecimal, a reversed range, a code past U+FFFF, a range that holds a surrogate
/// (U+D800..U+DFFF) or a noncharacter (U+FFFE, U+FFFF), no range at all.
CharacterSetParse ParseCharacterSet(std::string_view text);

/// Why a character list cannot hold `code`: "" when it can (U+0000..U+FFFD but for the surrogates),
/// else what it is ("is a surrogate (U+D800..U+DFFF), half of a UTF-16 pair, not a character", "is a
/// noncharacter (U+FFFE, U+FFFF)", "is past U+FFFF (the game's characters are 16 bits)"). The one rule
/// every way into a slot's characters (a range typed, a .qfl list, a BMFont's ids) goes by.
std::string CodeNoListHolds(std::uint32_t code);

/// The ranges of a .qfl list, one string each, as ParseCharacterSet reads one range (with the same
/// errors).
CharacterSetParse ParseCharacterRanges(const std::vector<std::string>& ranges);

/// Empty when `set` fits into a font with `perPage` characters per page (at most 256 pages), else
/// the message saying how many characters it has and how many fit.
std::string CharacterCountError(const CharacterSet& set, int perPage);

/// `code` as a finding names it: "U+0416 Ж" (the character itself as UTF-8 when it is printable),
/// "U+0009" for a control character.
std::string CodePointLabel(CharCode code);

/// `code` (up to U+10FFFF) appended to `out` as UTF-8.
void AppendUtf8(std::string& out, CharCode code);

/// One character of UTF-8 text: its code point and how many bytes it takes.
struct Utf8Char {
    CharCode code = 0;
    std::size_t length = 1;
};

/// The character that starts at byte `k` (< text.size()) of UTF-8 `text`. A byte that does not
/// start a well-formed sequence stands for itself (Latin-1) and takes one byte.
inline Utf8Char Utf8CharAt(std::string_view text, std::size_t k)
{
    const auto b = static_cast<unsigned char>(text[k]);
    const std::size_t extra = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
    if (extra == 0 || k + extra >= text.size())
        return {b, 1};
    CharCode c = extra == 3 ? b & 0x07u : extra == 2 ? b & 0x0Fu : b & 0x1Fu;
    for (std::size_t n = 1; n <= extra; ++n) {
        const auto cont = static_cast<unsigned char>(text[k + n]);
        if ((cont & 0xC0) != 0x80)
            return {b, 1};
        c = (c << 6) | (cont & 0x3Fu);
    }
    return {c, extra + 1};
}

/// UTF-8 text as the game's 16-bit codes: each character's code point cut to its low 16 bits (as
/// the game does); a malformed byte stands for itself (Latin-1).
std::vector<std::uint16_t> Utf8ToCodes(std::string_view utf8);

}  // namespace qs
