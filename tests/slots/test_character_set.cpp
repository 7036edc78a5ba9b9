#include "slots/CharacterSet.h"
#include "slots/SlotOptions.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

TEST(CharacterSet, GlyphIndexesPutLatin1FirstThenTheRestAscending)
{
    const CharacterSetParse parsed = ParseCharacterSet("0400-040F, 0100-0101 20AC");
    ASSERT_TRUE(parsed.set) << parsed.error;
    const std::vector<CharCode> codes = parsed.set->GlyphCodes();
    ASSERT_EQ(codes.size(), 256u + 2 + 1 + 16);
    for (CharCode c = 0; c < 256; ++c)
        ASSERT_EQ(codes[c], c);
    EXPECT_EQ(codes[256], 0x0100u);
    EXPECT_EQ(codes[258], 0x0400u);
    EXPECT_EQ(codes.back(), 0x20ACu);
    EXPECT_EQ(parsed.set->GlyphCount(), static_cast<int>(codes.size()));
    EXPECT_EQ(parsed.set->Text(), "0100-0101,0400-040F,20AC");

    // Ranges within Latin-1 add nothing: the 256 codes are always there.
    EXPECT_EQ(ParseCharacterSet("0041-005A").set->GlyphCount(), 256);
    // Windows-1252 is its 256 byte codes.
    EXPECT_TRUE(CharacterSet{}.IsCp1252());
    EXPECT_EQ(CharacterSet{}.GlyphCount(), 256);
    EXPECT_EQ(CharacterSet{}.Text(), "cp1252");
}

TEST(CharacterSet, NamedSetsKeepWhatWindows1252DrawsAndAddTheirScript)
{
    const CharacterSet cyrillic = *ParseCharacterSet("Cyrillic").set;
    EXPECT_EQ(cyrillic.Text(), "cyrillic");
    for (CharCode c : {0x0416u, 0x0451u, 0x2014u, 0x20ACu, 0x2116u, 0x00E9u})
        EXPECT_TRUE(cyrillic.Contains(c)) << std::hex << c;
    EXPECT_FALSE(cyrillic.Contains(0x03A9));
    const CharacterSet all = *ParseCharacterSet("european").set;
    for (CharCode c : {0x0416u, 0x03A9u, 0x0142u, 0x2122u})
        EXPECT_TRUE(all.Contains(c)) << std::hex << c;
    // About 800 glyphs, which fit 13 pages of 64 (fewer than 256 pages even at 8 per page).
    EXPECT_GT(all.GlyphCount(), 600);
    SlotOptions options;
    options.characters = all;
    EXPECT_EQ(options.PageCount(), (all.GlyphCount() + 63) / 64);
    EXPECT_EQ(NonDefaultOptionKeys(options), "characters");
}

// What ParseCharacterSet makes of one text: a set (its Text()) or the error naming what is wrong.
// A word of hexadecimal digits is a range even when its digits are all letters; a set name never is.
TEST(CharacterSet, WordsAreSetNamesOrRangesAndRangesHoldOnlyCharacters)
{
    struct Case {
        const char* text;
        const char* set;    ///< Text() of the set, or null when refused
        const char* error;  ///< when refused
    };
    const std::string names = "is neither cp1252, latin1, central-european, cyrillic, greek, european nor a hexadecimal range";
    const Case cases[] = {
        {"Greek", "greek", ""},
        {"FFFD", "FFFD", ""},
        {"FEFF", "FEFF", ""},
        {"ABCD", "ABCD", ""},
        {"face", "FACE", ""},
        {"U+ABCD-u+abcf", "ABCD-ABCF", ""},
        {"0000000000000041", "0041", ""},
        {"D7FF, E000-FFFD", "D7FF,E000-FFFD", ""},
        {"FFFFFFFFFFFFFFFF", nullptr, "range \"FFFFFFFFFFFFFFFF\" goes past U+FFFF (the game's characters are 16 bits)"},
        {"0400-1F600", nullptr, "range \"0400-1F600\" goes past U+FFFF (the game's characters are 16 bits)"},
        {"D800", nullptr, "range \"D800\" holds surrogates (U+D800..U+DFFF), which are halves of UTF-16 pairs, not characters"},
        {"0400-04FF,D7FF-E000", nullptr,
         "range \"D7FF-E000\" holds surrogates (U+D800..U+DFFF), which are halves of UTF-16 pairs, not characters"},
        {"0000-FFFF", nullptr,
         "range \"0000-FFFF\" holds surrogates (U+D800..U+DFFF), which are halves of UTF-16 pairs, not characters"},
        {"FFFE", nullptr, "range \"FFFE\" holds U+FFFE or U+FFFF, which are noncharacters (the last character is U+FFFD)"},
        {"E000-FFFF", nullptr,
         "range \"E000-FFFF\" holds U+FFFE or U+FFFF, which are noncharacters (the last character is U+FFFD)"},
        {"04G0-04FF", nullptr, "range \"04G0-04FF\" is not hexadecimal XXXX-YYYY or XXXX"},
        {"cp1253", nullptr, "range \"cp1253\" is not hexadecimal XXXX-YYYY or XXXX"},
        {"04FF-0400", nullptr, "range \"04FF-0400\" is reversed"},
        {"0400-", nullptr, "range \"0400-\" is not hexadecimal XXXX-YYYY or XXXX"},
        {"", nullptr, "no character set given: cp1252, a named set or hexadecimal ranges such as 0400-04FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CharacterSetParse r = ParseCharacterSet(c.text);
        if (c.set) {
            ASSERT_TRUE(r.set) << r.error;
            EXPECT_EQ(r.set->Text(), c.set);
        } else {
            EXPECT_FALSE(r.set);
            EXPECT_EQ(r.error, c.error);
        }
    }
    // Words meant as names are named so; no set name is made of hexadecimal digits.
    for (const char* word : {"klingon", "FFFG", "latin2", "Ukrainian"}) {
        const CharacterSetParse r = ParseCharacterSet(word);
        EXPECT_FALSE(r.set) << word;
        EXPECT_EQ(r.error, "\"" + std::string(word) + "\" " + names);
    }
    for (const NamedCharacterSet& named : NamedCharacterSets())
        EXPECT_NE(std::string_view(named.key).find_first_not_of("0123456789ABCDEFabcdef"), std::string_view::npos);

    // A .qfl list's ranges go through the same rules.
    EXPECT_EQ(ParseCharacterRanges({"0400-04FF", "DC00"}).error,
              "range \"DC00\" holds surrogates (U+D800..U+DFFF), which are halves of UTF-16 pairs, not characters");
    EXPECT_EQ(ParseCharacterRanges({"FFFD"}).set->Text(), "FFFD");
    // Overlapping ranges are merged, and said to be.
    const CharacterSetParse merged = ParseCharacterRanges({"0400-04FF", "0450-0500", "U+0501"});
    ASSERT_TRUE(merged.set);
    EXPECT_TRUE(merged.merged);
    EXPECT_EQ(merged.set->RangeTexts(), (std::vector<std::string>{"0400-0501"}));
    EXPECT_FALSE(ParseCharacterRanges({"0400-04FF", "0500-05FF"}).merged);  // touching is not overlapping
}

// The code points Unicode 15.0 leaves unassigned in the blocks the named sets draw from (Basic
// Latin .. Cyrillic, General Punctuation .. Letterlike Symbols). No face has a glyph for them.
TEST(CharacterSet, NamedSetsHoldOnlyCharactersUnicodeAssigns)
{
    const std::vector<CodeRange> unassigned = {
        {0x0378, 0x0379}, {0x0380, 0x0383}, {0x038B, 0x038B}, {0x038D, 0x038D}, {0x03A2, 0x03A2},
        {0x2065, 0x2065}, {0x2072, 0x2073}, {0x208F, 0x208F}, {0x209D, 0x209F}, {0x20C1, 0x20CF},
        {0x20F1, 0x20FF},
    };
    for (const NamedCharacterSet& named : NamedCharacterSets()) {
        const CharacterSet set = CharacterSet::Unicode(named.ranges);
        for (const CharCode code : set.GlyphCodes()) {
            ASSERT_TRUE(code <= 0x04FF || (code >= 0x2000 && code <= 0x214F)) << named.key << " U+" << std::hex << code;
            for (const CodeRange& r : unassigned)
                EXPECT_FALSE(code >= r.first && code <= r.last) << named.key << " U+" << std::hex << code;
        }
    }
    // Greek keeps every character of its block Unicode assigns: 144 code points less the 9 holes.
    const CharacterSet greek = *ParseCharacterSet("greek").set;
    for (CharCode c : {0x0370u, 0x0377u, 0x037Au, 0x0384u, 0x038Au, 0x038Cu, 0x038Eu, 0x03A1u, 0x03A3u, 0x03FFu})
        EXPECT_TRUE(greek.Contains(c)) << std::hex << c;
    EXPECT_EQ(greek.GlyphCount(), 256 + 27 + 144 - 9);  // Latin-1, Windows-1252's 27 more, Greek
    EXPECT_EQ(ParseCharacterSet("european").set->GlyphCount(), 256 + 27 - 7 + 128 + 144 - 9 + 256 + 1);
}

TEST(CharacterSet, TooManyCharactersForThePagesAreRefused)
{
    const CharacterSet big = *ParseCharacterSet("0000-D7FF,E000-FFFD").set;
    EXPECT_EQ(big.GlyphCount(), 63486);
    EXPECT_EQ(CharacterCountError(big, 256), "");
    EXPECT_EQ(CharacterCountError(big, 64),
              "the set has 63486 characters; a font of 64 characters per page holds at most 16384 (256 pages)");
}

TEST(CharacterSet, TextBecomesTheGamesSixteenBitCodes)
{
    EXPECT_EQ(Utf8ToCodes("A\xD0\x96\xE2\x80\x94"), (std::vector<std::uint16_t>{'A', 0x0416, 0x2014}));
    // A code point past U+FFFF is cut to its low 16 bits, as the game does; a stray byte is itself.
    EXPECT_EQ(Utf8ToCodes("\xF0\x9F\x98\x80" "\xFF"), (std::vector<std::uint16_t>{0xF600, 0xFF}));
    EXPECT_EQ(CodePointLabel(0x0416), "U+0416 \xD0\x96");
    EXPECT_EQ(CodePointLabel(0x0009), "U+0009");
}

}  // namespace
}  // namespace qs
