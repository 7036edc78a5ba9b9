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
    // About 620 glyphs, which fit 16 pages of 64 (fewer than 256 pages even at 8 per page).
    EXPECT_GT(all.GlyphCount(), 600);
    SlotOptions options;
    options.characters = all;
    EXPECT_EQ(options.PageCount(), (all.GlyphCount() + 63) / 64);
    EXPECT_EQ(NonDefaultOptionKeys(options), "characters");
}

TEST(CharacterSet, BadRangesAreRefusedNamingTheRange)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"04G0-04FF", "range \"04G0-04FF\" is not hexadecimal XXXX-YYYY or XXXX"},
        {"04FF-0400", "range \"04FF-0400\" is reversed"},
        {"0400-1F600", "range \"0400-1F600\" goes past U+FFFF (the game's characters are 16 bits)"},
        {"0400-", "range \"0400-\" is not hexadecimal XXXX-YYYY or XXXX"},
        {"", "no character set given: cp1252, a named set or hexadecimal ranges such as 0400-04FF"},
        {"klingon", "\"klingon\" is neither cp1252, latin1, central-european, cyrillic, greek, european nor a hexadecimal range"},
    };
    for (const Case& c : cases) {
        const CharacterSetParse r = ParseCharacterSet(c.text);
        EXPECT_FALSE(r.set) << c.text;
        EXPECT_EQ(r.error, c.error);
    }
    // Overlapping ranges are merged, and said to be.
    const CharacterSetParse merged = ParseCharacterRanges({"0400-04FF", "0450-0500", "U+0501"});
    ASSERT_TRUE(merged.set);
    EXPECT_TRUE(merged.merged);
    EXPECT_EQ(merged.set->RangeTexts(), (std::vector<std::string>{"0400-0501"}));
    EXPECT_FALSE(ParseCharacterRanges({"0400-04FF", "0500-05FF"}).merged);  // touching is not overlapping
}

TEST(CharacterSet, TooManyCharactersForThePagesAreRefused)
{
    const CharacterSet big = *ParseCharacterSet("0000-FFFF").set;
    EXPECT_EQ(big.GlyphCount(), 65536);
    EXPECT_EQ(CharacterCountError(big, 256), "");
    EXPECT_EQ(CharacterCountError(big, 64),
              "the set has 65536 characters; a font of 64 characters per page holds at most 16384 (256 pages)");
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
