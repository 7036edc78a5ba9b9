// The Quillstone font list (.qfl) and the choice of format by extension: every setting survives a
// round trip, every bad file is refused with a message naming the file, the slot and the key and
// leaves the table as it was, and a .utfl stays exactly the 9400 bytes it always was.

#include "slots/CodePage.h"
#include "slots/FontListFile.h"
#include "slots/FontListJson.h"
#include "slots/SlotRules.h"
#include "support/FailingStream.h"
#include "support/SlotFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qs {
namespace {

using test::TempDir;

// Opened in binary so that the newlines and NUL bytes of a test text reach the file unchanged;
// positions such as ":3:9" in the expected messages depend on that. The temporary stream is closed
// at the end of the statement, so the file is complete when the caller loads it.
void WriteText(const std::filesystem::path& p, const std::string& text)
{
    std::ofstream(p, std::ios::binary) << text;
}

// Goes through the raw bytes, so a comparison with the result sees exactly what the save wrote,
// without newline translation.
std::string ReadText(const std::filesystem::path& p)
{
    const auto bytes = test::ReadBytes(p);
    return {bytes.begin(), bytes.end()};
}

// A table has two parts, and both are compared: the options, slot by slot from 1 to kSlotCount,
// and then the block of kBlockSize record bytes. The options live outside that block, so equal
// bytes alone would miss a changed style or outline. The byte comparison also sees bytes that no
// field reads.
bool SameTable(const SlotTable& a, const SlotTable& b)
{
    for (int k = 1; k <= SlotTable::kSlotCount; ++k)
        if (a.Options(k) != b.Options(k))
            return false;
    return std::equal(a.Data(), a.Data() + SlotTable::kBlockSize, b.Data());
}

/// A table with three slots whose every value and option differs from what a new slot gets; texts
/// with characters outside ASCII, one of them a byte Windows-1252 leaves undefined.
SlotTable EveryKeySet()
{
    SlotTable t;
    // The arguments after the name and face are size, offset, space, width, height and line. The
    // options in the next statement go per_page, edges, overhangs, outline, shadow, characters.
    // Both are positional, so a swapped number compiles without complaint.
    t.Slot(1) = test::MakeSlot("HudBig", "Liberation Serif", 48, -5, 7, 128, 64, 200);
    t.Options(1) = {16, GlyphEdges::Crisp, Overhangs::Kept, 1, 2, *ParseCharacterSet("cyrillic").set};
    // The quotes and the backslash must be escaped in JSON, and the bytes E9 and 80 must become é
    // and € in UTF-8 and come back as the same single bytes. The offset 100 and the space -100 are
    // the outermost values the reader accepts.
    t.Slot(17) = test::MakeSlot("Caf\xE9 \x80 \"q\"\\", "DejaVu Sans", 100, 100, -100, 32, 256, 256);
    // The set is dereferenced without a check, so the text given here must be one that
    // ParseCharacterSet accepts.
    t.Options(17) = {8, GlyphEdges::Smooth, Overhangs::Kept, 4, 4, *ParseCharacterSet("0100-017F,20AC").set};
    // The second name holds a character Windows-1252 lacks, and the third holds quotes and a
    // comma, so fallbacks have to travel as separate UTF-8 texts rather than as one joined line.
    t.Options(17).fallbacks = {"DejaVu Sans", "Noto Sans \xE4\xB8\xAD", "Not \"Installed\", Anywhere"};
    // The last slot, with a name of 80 characters, the longest allowed, and the lowest size and
    // line, 10 and 16. The face is written as two literals because F, a, c and e are hexadecimal
    // digits, and "\x81Face" in one piece would be read as a single escape.
    t.Slot(50) = test::MakeSlot(std::string(80, 'n'), "Odd\x81" "Face", 10, 0, 0, 256, 32, 16);
    t.Options(50) = {256, GlyphEdges::Crisp, Overhangs::Cut, 0, 3, {}};
    return t;
}

/// A table the failed loads must leave as it is.
SlotTable Before()
{
    SlotTable t;
    // Slot 4 is one that EveryKeySet leaves empty, so after a successful load anything still in it
    // is a leftover, and after a refused load anything missing from it is damage.
    t.Slot(4) = test::MakeSlot("Keep", "Arial", 20, 1, 2, 64, 64, 20);
    t.Options(4) = {32, GlyphEdges::Crisp, Overhangs::Kept, 3, 1, {}};
    return t;
}

// Ends after a comma, inside the open object, so whatever is appended must begin with a key and
// supply the closing brace. It is 49 characters long, which fixes the columns in the expected
// messages: with the 10 characters of "slots": [ added, the text ends at 59 and the missing value
// is reported at 1:60.
const std::string kHead = R"({"format": "quillstone-font-list", "version": 1, )";

TEST(QuillstoneFontList, EveryKeyAndOptionRoundTrips)
{
    TempDir dir;
    const SlotTable saved = EveryKeySet();
    ASSERT_TRUE(SaveAnyFontList(dir / "a.qfl", saved).ok);

    // Starts from a filled table rather than an empty one, so that the checks on slot 4 below can
    // tell replacing from merging.
    SlotTable loaded = Before();
    const LoadStatus st = LoadAnyFontList(dir / "a.qfl", loaded);
    ASSERT_TRUE(st.ok) << st.message;
    EXPECT_TRUE(st.warnings.empty());
    for (int k = 1; k <= SlotTable::kSlotCount; ++k) {
        SCOPED_TRACE(k);
        // Compares slot by slot and value by value instead of with SameTable, so that a failure
        // shows which slot and which value went astray; the trace adds the slot number.
        EXPECT_EQ(RowForm(loaded.Slot(k)), RowForm(saved.Slot(k)));
        EXPECT_EQ(loaded.Slot(k).Filled(), saved.Slot(k).Filled());
        EXPECT_EQ(loaded.Options(k), saved.Options(k));
    }
    EXPECT_FALSE(loaded.Slot(4).Filled());  // a .qfl replaces the whole table
    EXPECT_TRUE(loaded.Options(4).IsDefault());

    // Written again, the document is the same text.
    ASSERT_TRUE(SaveAnyFontList(dir / "b.qfl", loaded).ok);
    // This catches what a comparison of values cannot: a writer whose output changes once its own
    // text has been read back.
    EXPECT_EQ(ReadText(dir / "b.qfl"), ReadText(dir / "a.qfl"));
}

// Slots 1 and 2 differ in name and style alone, so the style is what makes the difference in the
// written text. It follows the style from the writer through a file and back, and then into the
// report of what a .utfl loses.
TEST(QuillstoneFontList, AStyleRoundTripsAndIsWrittenOnlyForAStyledSlot)
{
    TempDir dir;
    SlotTable t;
    t.Slot(1) = test::MakeSlot("Hud", "DejaVu Sans", 24, 0, 3, 256, 256, 32);
    t.Slot(2) = test::MakeSlot("HudB", "DejaVu Sans", 24, 0, 3, 256, 256, 32);
    t.Options(2).style = FaceStyle::Bold;
    t.Slot(3) = test::MakeSlot("HudBI", "Liberation Serif", 24, 0, 3, 256, 256, 32);
    t.Options(3).style = FaceStyle::BoldItalic;
    const FontListJsonWrite doc = WriteFontListJson(t);
    ASSERT_EQ(doc.error, "");
    // A regular slot has no "style" key: its text is what it was before styles existed.
    const std::size_t slot2 = doc.text.find("\"slot\": 2");
    // Has to hold before the next check: with npos, substr would return the whole document, and
    // the search would meet the styles of slots 2 and 3.
    ASSERT_NE(slot2, std::string::npos);
    // The text up to "slot": 2 is the header and the whole object of slot 1, the one regular slot.
    EXPECT_EQ(doc.text.substr(0, slot2).find("\"style\""), std::string::npos);
    // The newlines and the six spaces belong to the expectation: the key stands between face and
    // size, at the indentation of a slot's keys.
    EXPECT_NE(doc.text.find("\"face\": \"DejaVu Sans\",\n      \"style\": \"bold\",\n      \"size\": 24"), std::string::npos)
        << doc.text;
    EXPECT_NE(doc.text.find("\"style\": \"bold italic\""), std::string::npos);

    ASSERT_TRUE(SaveAnyFontList(dir / "a.qfl", t).ok);
    SlotTable back;
    ASSERT_TRUE(LoadAnyFontList(dir / "a.qfl", back).ok);
    EXPECT_TRUE(SameTable(back, t));
    EXPECT_EQ(back.Options(2).style, FaceStyle::Bold);

    // "regular" is read too, and is the slot without the key.
    const std::string regular = kHead + R"("slots": [{"slot": 1, "name": "A", "style": "regular"}]})";
    test::WriteBytes(dir / "r.qfl", {regular.begin(), regular.end()});
    SlotTable r;
    ASSERT_TRUE(LoadAnyFontList(dir / "r.qfl", r).ok);
    // A default Options here means that an explicit "regular" leaves no trace, so saving the list
    // again would write no "style" key.
    EXPECT_TRUE(r.Options(1).IsDefault());

    // A .utfl list cannot keep a style: it says so, and its bytes are the records alone.
    EXPECT_EQ(OptionsLostInUtfl(t), (std::vector<std::string>{"Slot 2 \"HudB\": a .utfl list does not keep style",
                                                               "Slot 3 \"HudBI\": a .utfl list does not keep style"}));
}

TEST(QuillstoneFontList, IsPrettyPrintedWithFormatAndVersionFirstAndKeysInTheirOrder)
{
    SlotTable t;
    t.Slot(2) = test::MakeSlot("HudBig", "Caf\xE9", 48, 0, 3, 256, 256, 60);
    // The empty character set is the default and is written out as "cp1252", and shadow 0 is
    // written too. Unlike style, these keys appear even when they hold their defaults.
    t.Options(2) = {16, GlyphEdges::Crisp, Overhangs::Kept, 1, 0, {}};
    const FontListJsonWrite doc = WriteFontListJson(t);
    ASSERT_EQ(doc.error, "");
    EXPECT_EQ(doc.text, R"({
  "format": "quillstone-font-list",
  "version": 1,
  "slots": [
    {
      "slot": 2,
      "name": "HudBig",
      "face": "Café",
      "size": 48,
      "offset": 0,
      "space": 3,
      "width": 256,
      "height": 256,
      "line": 60,
      "per_page": 16,
      "edges": "crisp",
      "overhangs": "kept",
      "outline": 1,
      "shadow": 0,
      "characters": "cp1252"
    }
  ]
}
)");
    // With no filled slot the array stays on one line as [], and the document still ends in a
    // newline.
    EXPECT_EQ(WriteFontListJson(SlotTable{}).text, "{\n  \"format\": \"quillstone-font-list\",\n  \"version\": 1,\n  \"slots\": []\n}\n");
}

TEST(QuillstoneFontList, MissingKeysTakeWhatANewSlotGets)
{
    SlotTable t = Before();
    const FontListJsonRead r = ReadFontListJson(kHead + R"("slots": [{"slot": 9, "name": "N"}]})", "x.qfl", t);
    ASSERT_TRUE(r.ok) << r.error;
    // The expected record is built with SetInitialValues itself, so this test follows the initial
    // values if they change. The check of "Arial" below pins one of them to a literal, which a
    // comparison with that function's own result cannot do.
    FontSlot expected;
    expected.SetName("N");
    SetInitialValues(expected);
    EXPECT_EQ(RowForm(t.Slot(9)), RowForm(expected));
    EXPECT_EQ(RowForm(t.Slot(9))[1], "Arial");
    EXPECT_TRUE(t.Options(9).IsDefault());

    // No slots at all is an empty list.
    ASSERT_TRUE(ReadFontListJson(kHead + "\"slots\": []}", "x.qfl", t).ok);
    // Slot 9 from the first read and slot 4 from Before are both gone: reading a list replaces the
    // table even when the list is empty.
    EXPECT_TRUE(SameTable(t, SlotTable{}));
}

// A range written alone as a text, its digits all letters, is a range, not an unknown set name.
TEST(QuillstoneFontList, ARangeOfLettersAloneIsARange)
{
    SlotTable t = Before();
    // The risk lies in telling words from ranges: "FFFD" has no digit and no hyphen to mark it as
    // hexadecimal, just as "klingon" has none, yet it must parse as the single character U+FFFD.
    // That is also the last character a set may hold.
    const FontListJsonRead r =
        ReadFontListJson(kHead + R"("slots": [{"slot": 9, "name": "N", "characters": "FFFD"}]})", "x.qfl", t);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(t.Options(9).characters.Text(), "FFFD");
}

// A face has two possible homes. One that fits the record, at most 80 Windows-1252 characters, is
// stored there; any other is kept whole as UTF-8 in the slot's options. SlotFaceName takes both
// and gives the face that counts.
TEST(QuillstoneFontList, AFaceNameOfAnyTextIsKeptWholeAndAUtflLosesIt)
{
    const std::string cyrillic = "\xD0\xA8\xD1\x80\xD0\xB8\xD1\x84\xD1\x82 Sans";  // Шрифт Sans
    // One character more than a record holds, and plain ASCII, so length is the sole reason this
    // face does not fit.
    const std::string longFace(81, 'f');
    SlotTable t;
    const FontListJsonRead r = ReadFontListJson(
        kHead + R"("slots": [{"slot": 2, "name": "Cyr", "face": ")" + cyrillic + R"("}, {"slot": 3, "name": "Lat", "face": "Caf\u00e9"}, {"slot": 4, "name": "Long", "face": ")" + longFace + "\"}]}",
        "x.qfl", t);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(SlotFaceName(t.Slot(2), t.Options(2)), cyrillic);
    EXPECT_EQ(t.Options(2).faceName, cyrillic);
    EXPECT_EQ(SlotFaceName(t.Slot(4), t.Options(4)), longFace);
    // A face Windows-1252 holds lives in the record, byte for byte as before.
    EXPECT_EQ(t.Slot(3).FaceName(), "Caf\xE9");
    // The options stay at their defaults because the face fits the record; a copy kept here as
    // well would make the slot show up among those a .utfl list loses something of.
    EXPECT_TRUE(t.Options(3).IsDefault());

    TempDir dir;
    ASSERT_TRUE(SaveAnyFontList(dir / "a.qfl", t).ok);
    EXPECT_NE(ReadText(dir / "a.qfl").find("\"face\": \"" + cyrillic + "\""), std::string::npos);
    SlotTable back;
    ASSERT_TRUE(LoadAnyFontList(dir / "a.qfl", back).ok);
    EXPECT_TRUE(SameTable(back, t));

    // A .utfl record cannot hold either face: the list of what a .utfl loses names both, and the
    // record keeps what Windows-1252 spells of them.
    const std::vector<std::string> lost = OptionsLostInUtfl(t);
    ASSERT_EQ(lost.size(), 2u);
    // The replacement face is taken from the record itself, so the test requires the message to
    // tell the truth about the record without fixing what stands there for the Cyrillic letters.
    EXPECT_EQ(lost[0], "Slot 2 \"Cyr\": a .utfl list does not keep face; its face \"" + cyrillic + "\" becomes \"" +
                           Cp1252ToUtf8(t.Slot(2).FaceName()) +
                           "\" (a .utfl list holds face names of at most 80 Windows-1252 characters)");
    EXPECT_NE(lost[1].find("Slot 4 \"Long\": a .utfl list does not keep face; its face \"" + longFace + "\" becomes \""),
              std::string::npos)
        << lost[1];
    ASSERT_TRUE(SaveAnyFontList(dir / "a.utfl", t).ok);
    // The vector from ReadBytes is a temporary that lives until the end of the full expression,
    // long enough for the comparison to use its iterator.
    EXPECT_TRUE(std::equal(t.Data(), t.Data() + SlotTable::kBlockSize, test::ReadBytes(dir / "a.utfl").begin()));
}

TEST(QuillstoneFontList, UnknownKeysAreIgnoredWithAWarning)
{
    TempDir dir;
    // One unknown key stands at the top and one inside a slot, each ahead of known keys, so the
    // test also shows that reading goes on after an unknown key: slots is still found, and size is
    // still set to 30.
    WriteText(dir / "w.qfl", kHead + R"("colour": "red", "slots": [{"slot": 3, "name": "A", "hue": 2, "size": 30}]})");
    SlotTable t;
    const LoadStatus st = LoadAnyFontList(dir / "w.qfl", t);
    ASSERT_TRUE(st.ok) << st.message;
    const std::string file = DisplayPath(dir / "w.qfl");
    // Warnings come in document order. A key at the top is named by itself, one inside a slot with
    // the slot's number, in the same form as the errors below.
    EXPECT_EQ(st.warnings, (std::vector<std::string>{file + ": colour: unknown key, ignored",
                                                     file + ": slot 3: hue: unknown key, ignored"}));
    EXPECT_EQ(t.Slot(3).PointSize(), 30);
}

// One refused file: what labels the case in a failure trace, text is the complete content of the
// file, and message is compared in full, not searched for a part.
struct BadList {
    const char* what;
    std::string text;
    std::string message;  ///< after the file's name
};

// The faulty slot comes second, after a good one. A reader that filled the table entry by entry
// would already have stored "Fine" in slot 1 before meeting the error, and the comparison with
// Before would show it. The keys are inserted after a comma and must not end with one.
std::string Slot2(const std::string& keys)
{
    return kHead + R"("slots": [{"slot": 1, "name": "Fine"}, {"slot": 2, "name": "B", )" + keys + "}]}";
}

TEST(QuillstoneFontList, BadFilesAreRefusedNamingTheSlotAndTheKeyAndChangeNothing)
{
    const BadList cases[] = {
        {"syntax", "{\"format\": \"quillstone-font-list\",\n  \"version\": 1\n  \"slots\": []}",
         ":3:9: syntax error while parsing object - unexpected string literal; expected '}'"},
        {"cut short", kHead + "\"slots\": [", ":1:60: syntax error while parsing value - unexpected end of input; "
                                            "expected '[', '{', or a literal"},
        {"not UTF-8", kHead + "\"slots\": [{\"slot\": 1, \"name\": \"\xE9\"}]}",
         ":1:82: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"\xE9\"'"},
        {"text for a number", Slot2(R"("size": "24")"), ": slot 2: size: expected a whole number, found \"24\""},
        {"BMFont and face", Slot2(R"("bmfont": "a.fnt", "face": "Arial")"),
         ": slot 2: face: means nothing for a slot drawn from a BMFont (bmfont); leave it out"},
        {"BMFont and size", Slot2(R"("size": 20, "bmfont": "a.fnt")"),
         ": slot 2: size: means nothing for a slot drawn from a BMFont (bmfont); leave it out"},
        {"empty BMFont", Slot2(R"("bmfont": "")"), ": slot 2: bmfont: expected the path of a .fnt file, found \"\""},
        {"fraction", Slot2(R"("line": 24.5)"), ": slot 2: line: expected a whole number, found 24.5"},
        {"true for a number", Slot2(R"("outline": true)"), ": slot 2: outline: expected a whole number, found true"},
        {"number for a text", Slot2(R"("face": 3)"), ": slot 2: face: expected a text, found 3"},
        {"size too big", Slot2(R"("size": 201)"), ": slot 2: size: 201 is outside 10..200"},
        {"offset too low", Slot2(R"("offset": -101)"), ": slot 2: offset: -101 is outside -100..100"},
        {"line too big", Slot2(R"("line": 2049)"), ": slot 2: line: 2049 is outside 16..2048"},
        {"line above its pages", Slot2(R"("line": 257, "height": 256)"),
         ": slot 2: line: 257 is above 256 and above the page height 256 (a line step above 256 needs pages at least "
         "as tall)"},
        {"huge", Slot2(R"("space": 18446744073709551615)"),
         ": slot 2: space: 9223372036854775807 is outside -100..100"},
        {"page width", Slot2(R"("width": 100)"), ": slot 2: width: 100 is not one of 32, 64, 128, 256, 512, 1024, 2048"},
        {"page height", Slot2(R"("height": 4096)"),
         ": slot 2: height: 4096 is not one of 32, 64, 128, 256, 512, 1024, 2048"},
        {"per page", Slot2(R"("per_page": 257)"), ": slot 2: per_page: 257 is not a whole number from 1 to 256"},
        {"shadow", Slot2(R"("shadow": 5)"), ": slot 2: shadow: 5 is outside 0..4"},
        {"characters word", Slot2(R"("characters": "klingon")"),
         ": slot 2: characters: \"klingon\" is neither cp1252, latin1, central-european, cyrillic, greek, european nor a "
         "hexadecimal range"},
        {"reversed range", Slot2(R"("characters": ["0400-04FF", "0500-04FF"])"),
         ": slot 2: characters: range \"0500-04FF\" is reversed"},
        {"range past 16 bits", Slot2(R"("characters": ["1F600"])"),
         ": slot 2: characters: range \"1F600\" goes past U+FFFF (the game's characters are 16 bits)"},
        {"surrogates", Slot2(R"("characters": ["0400-04FF", "D800-DBFF"])"),
         ": slot 2: characters: range \"D800-DBFF\" holds surrogates (U+D800..U+DFFF), which are halves of UTF-16 "
         "pairs, not characters"},
        {"noncharacter", Slot2(R"("characters": "FFFF")"),
         ": slot 2: characters: range \"FFFF\" holds U+FFFE or U+FFFF, which are noncharacters (the last character "
         "is U+FFFD)"},
        {"too many characters", Slot2(R"("per_page": 8, "characters": ["0000-D7FF", "E000-FFFD"])"),
         ": slot 2: characters: the set has 63486 characters; a font of 8 characters per page holds at most 2048 "
         "(256 pages)"},
        {"edges word", Slot2(R"("edges": "sharp")"), ": slot 2: edges: \"sharp\" is not \"smooth\" or \"crisp\""},
        {"fallbacks as one text", Slot2(R"("fallbacks": "DejaVu Sans")"),
         ": slot 2: fallbacks: expected a list of face names such as [\"DejaVu Sans\"], found \"DejaVu Sans\""},
        {"fallback not a text", Slot2(R"("fallbacks": ["DejaVu Sans", 2])"),
         ": slot 2: fallbacks: expected face names as texts, found 2"},
        {"fallbacks nested", Slot2(R"("fallbacks": [["DejaVu Sans"]])"),
         ": slot 2: fallbacks: expected face names as texts, found an array"},
        {"fallback empty", Slot2(R"("fallbacks": ["DejaVu Sans", ""])"), ": slot 2: fallbacks: holds an empty face name"},
        {"overhangs word", Slot2(R"("overhangs": "Kept")"), ": slot 2: overhangs: \"Kept\" is not \"cut\" or \"kept\""},
        {"style word", Slot2(R"("style": "heavy")"),
         ": slot 2: style: \"heavy\" is not \"regular\", \"bold\", \"italic\" or \"bold italic\""},
        {"style number", Slot2(R"("style": 700)"),
         ": slot 2: style: expected \"regular\", \"bold\", \"italic\" or \"bold italic\", found 700"},
        {"repeated slot", kHead + R"("slots": [{"slot": 5, "name": "A"}, {"slot": 6, "name": "B"}, {"slot": 5, "name": "C"}]})",
         ": slot 5: slot: listed twice (entries 1 and 3)"},
        {"slot 0", kHead + R"("slots": [{"slot": 0, "name": "A"}]})", ": slots entry 1: slot: 0 is outside 1..50"},
        {"slot 51", kHead + R"("slots": [{"slot": 1, "name": "A"}, {"slot": 51, "name": "B"}]})",
         ": slots entry 2: slot: 51 is outside 1..50"},
        {"no slot", kHead + R"("slots": [{"name": "A"}]})",
         ": slots entry 1: slot: missing (every slot needs its number, 1..50)"},
        {"no name", kHead + R"("slots": [{"slot": 8, "size": 20}]})", ": slot 8: name: missing (every slot needs a name)"},
        {"empty name", kHead + R"("slots": [{"slot": 8, "name": ""}]})",
         ": slot 8: name: is empty (a slot without a name is an empty slot; leave it out)"},
        {"long name", kHead + R"("slots": [{"slot": 8, "name": ")" + std::string(81, 'x') + "\"}]}",
         ": slot 8: name: \"" + std::string(40, 'x') + "\"... is 81 characters long; a slot holds at most 80"},
        {"name outside Windows-1252", kHead + "\"slots\": [{\"slot\": 2, \"name\": \"Noto \xE4\xB8\xAD\"}]}",
         ": slot 2: name: \"Noto \xE4\xB8\xAD\" holds U+4E2D, which Windows-1252 cannot hold"},
        {"key twice in a slot", kHead + "\"slots\": [\n{\"slot\": 1, \"name\": \"A\"},\n{\"name\": \"B\", \"size\": 20,\n \"size\": 30, \"slot\": 2}]}",
         ":4:2: slot 2: size: given twice (first at line 3, column 15); a key may be given once in a slot"},
        {"key twice in a slot without a number", kHead + "\"slots\": [\n{\"name\": \"A\", \"name\": \"B\"}]}",
         ":2:15: slots entry 1: name: given twice (first at line 2, column 2); a key may be given once in a slot"},
        {"unknown key with a quote twice", kHead + "\"slots\": [\n{\"slot\": 3, \"name\": \"A\", \"x\\\"y\": 1, \"x\\\"y\": 2}]}",
         ":2:37: slot 3: x\"y: given twice (first at line 2, column 26); a key may be given once in a slot"},
        {"key twice at the top", "{\"format\": \"quillstone-font-list\",\n\"version\": 1,\n\"slots\": [],\n\"version\": 1}",
         ":4:1: version: given twice (first at line 2, column 1); a key may be given once"},
        {"slot not an object", kHead + R"("slots": [[1]]})", ": slots entry 1: expected an object, found an array"},
        {"slots not an array", kHead + R"("slots": {"slot": 1}})", ": slots: expected an array of slots, found an object"},
        {"no format", R"({"version": 1, "slots": []})",
         ": format: missing: a Quillstone font list starts with \"format\": \"quillstone-font-list\""},
        {"other format", R"({"format": "font-list", "version": 1})",
         ": format: \"font-list\" is not \"quillstone-font-list\""},
        {"newer version", R"({"format": "quillstone-font-list", "version": 2})",
         ": version: 2 is not a version this program reads (1)"},
        {"an array", "[1, 2]",
         ": holds JSON, but not a Quillstone font list (an object with \"format\": \"quillstone-font-list\")"},
        {"empty", " \n", ": is empty, not a Quillstone font list"},
        {"binary", std::string("\x01\x02{\0", 4), ": holds binary data, not a Quillstone font list (JSON)"},
    };
    TempDir dir;
    // Worked out once, since each case overwrites the same file.
    const std::string file = DisplayPath(dir / "bad.qfl");
    for (const BadList& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(dir / "bad.qfl", c.text);
        // A fresh table for each case, so damage done by one refused load cannot hide or cause a
        // failure in the next.
        SlotTable t = Before();
        const LoadStatus st = LoadAnyFontList(dir / "bad.qfl", t);
        EXPECT_FALSE(st.ok);
        EXPECT_EQ(st.message, file + c.message);
        // A refused list must leave both the record bytes and the options untouched, however far
        // the reader got before the error.
        EXPECT_TRUE(SameTable(t, Before()));
    }
}

TEST(FontListFormats, TheOtherFormatsContentIsRefusedSayingWhatItHolds)
{
    TempDir dir;
    const SlotTable list = EveryKeySet();
    ASSERT_TRUE(SaveAnyFontList(dir / "list.qfl", list).ok);
    ASSERT_TRUE(SaveAnyFontList(dir / "list.utfl", list).ok);
    // The copies keep their content and change the extension alone. The extension decides which
    // reader runs, and that reader has to recognise the other format to give a useful message.
    std::filesystem::copy_file(dir / "list.qfl", dir / "json.utfl");
    std::filesystem::copy_file(dir / "list.utfl", dir / "records.qfl");
    // Valid JSON without the Quillstone format key, so the message must not advise renaming it.
    // The leading spaces show that the first byte alone does not settle what the file holds.
    WriteText(dir / "other.utfl", "  {\"a\": [1]}");
    // Exactly 9400 bytes, so the size fits a .utfl list and the first byte must give it away. Read
    // as the length of the first name, '{' would be 123, more than the 80 characters a name may
    // have.
    WriteText(dir / "brace.utfl", "{" + std::string(9399, '\0'));

    const struct {
        const char* file;
        std::string message;
    } cases[] = {
        {"json.utfl", ": holds a Quillstone font list (JSON), not a .utfl list; name it .qfl to load it"},
        {"other.utfl", ": holds a JSON document, not a .utfl font list"},
        {"brace.utfl", ": starts with '{' as JSON does, which no .utfl list does; a Quillstone font list (JSON) is named .qfl"},
        {"records.qfl", ": holds 9400 bytes of slot records, as a .utfl font list does, not a Quillstone font list "
                        "(JSON); name it .utfl to load it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SlotTable t = Before();
        const LoadStatus st = LoadAnyFontList(dir / c.file, t);
        EXPECT_FALSE(st.ok);
        EXPECT_EQ(st.message, DisplayPath(dir / c.file) + c.message);
        EXPECT_TRUE(SameTable(t, Before()));
    }
}

TEST(FontListFormats, AUtflWhoseFirstNameStartsWithABraceIsStillRecords)
{
    // A name of 32 characters has the length byte ' '; its first character may well be '{'.
    TempDir dir;
    SlotTable saved;
    // The file begins with the bytes 20 7B, the length 32 and then the brace, which looks just
    // like JSON after a leading space. A test for JSON that skipped blanks and stopped at the
    // brace would refuse this valid list.
    saved.Slot(1) = test::MakeSlot("{" + std::string(31, 'b'), "Arial", 24, 0, 3, 256, 256, 32);
    ASSERT_TRUE(SaveAnyFontList(dir / "brace.utfl", saved).ok);
    SlotTable t;
    ASSERT_TRUE(LoadAnyFontList(dir / "brace.utfl", t).ok);
    EXPECT_TRUE(SameTable(t, saved));
}

TEST(QuillstoneFontList, ABmFontPathIsKeptAsWrittenAndReadFromTheListsFolder)
{
    TempDir dir;
    // Neither face nor size is given, because beside bmfont either one is an error. Offset, line
    // and characters remain allowed.
    const std::string text = kHead + "\"slots\": [{\"slot\": 3, \"name\": \"Pixel\", \"bmfont\": \"fonts/pixel.fnt\", "
                                     "\"offset\": -2, \"line\": 20, \"characters\": [\"0000-00FF\", \"0416\"]}]}";
    WriteText(dir / "a.qfl", text);
    SlotTable t;
    ASSERT_TRUE(LoadAnyFontList(dir / "a.qfl", t).ok);
    const SlotOptions& o = t.Options(3);
    EXPECT_EQ(o.bmfont, "fonts/pixel.fnt");
    // The option keeps the path as written, and BmFontFile resolves it against the folder of the
    // list it was read from, not against the current directory.
    EXPECT_EQ(BmFontFile(o), std::filesystem::absolute(dir.path()) / "fonts" / "pixel.fnt");
    EXPECT_EQ(t.Slot(3).FaceName(), "");  // neither face nor size means anything for the slot
    // Zero rather than the size a new slot gets: for a BMFont slot the initial values for missing
    // keys do not extend to face and size.
    EXPECT_EQ(t.Slot(3).PointSize(), 0);
    EXPECT_EQ(t.Slot(3).Offset(), -2);

    // Saved and read back: the same path as written, no face or size, the rest as any slot's.
    ASSERT_TRUE(SaveAnyFontList(dir / "b.qfl", t).ok);
    const std::string saved = ReadText(dir / "b.qfl");
    // The bmfont key takes the place of face and size, directly between name and offset.
    EXPECT_NE(saved.find("\"name\": \"Pixel\",\n      \"bmfont\": \"fonts/pixel.fnt\",\n      \"offset\": -2"),
              std::string::npos)
        << saved;
    EXPECT_EQ(saved.find("\"face\""), std::string::npos);
    EXPECT_EQ(saved.find("\"size\""), std::string::npos);
    SlotTable back;
    ASSERT_TRUE(LoadAnyFontList(dir / "b.qfl", back).ok);
    EXPECT_TRUE(SameTable(back, t));

    // Saved into another folder, the path names the same file from there.
    std::filesystem::create_directories(dir / "lists");
    // The path has to be rewritten here: "fonts/pixel.fnt" seen from the lists folder would name
    // lists/fonts/pixel.fnt. The save turns it into a path relative to the new list's folder.
    ASSERT_TRUE(SaveAnyFontList(dir / "lists" / "c.qfl", t).ok);
    EXPECT_NE(ReadText(dir / "lists" / "c.qfl").find("\"bmfont\": \"../fonts/pixel.fnt\""), std::string::npos);
    SlotTable moved;
    ASSERT_TRUE(LoadAnyFontList(dir / "lists" / "c.qfl", moved).ok);
    // The path from the moved list still contains "lists/..", and path comparison goes by the
    // spelling, so it is normalised before it is compared.
    EXPECT_EQ(BmFontFile(moved.Options(3)).lexically_normal(), BmFontFile(o));

    // A .utfl list cannot keep it, as it cannot keep the other options.
    EXPECT_EQ(OptionsLostInUtfl(t),
              std::vector<std::string>{"Slot 3 \"Pixel\": a .utfl list does not keep characters, bmfont"});
}

TEST(FontListFormats, AUtflKeepsItsExactBytesLosesTheOptionsAndSaysWhich)
{
    TempDir dir;
    SlotTable t = EveryKeySet();
    t.Slot(20) = test::MakeSlot("Plain", "Arial", 24, 0, 3, 256, 256, 32);  // options at their defaults
    // Slot 30 has no name, so its lost outline must not appear in the report, just as slot 20 must
    // not, having nothing to lose.
    t.Options(30).outline = 2;                                              // options of an empty slot
    // Shows that the save copies the records as they are instead of rebuilding them from the
    // fields, which would drop these two bytes.
    t.Slot(20).Bytes()[60] = 0x5A;  // bytes no field reads travel unchanged
    t.Slot(20).Bytes()[162] = 0x77;

    ASSERT_TRUE(SaveAnyFontList(dir / "a.utfl", t).ok);
    const auto bytes = test::ReadBytes(dir / "a.utfl");
    // Must hold before the comparison below, which walks over the file's bytes and reads as many
    // from the table.
    ASSERT_EQ(bytes.size(), SlotTable::kBlockSize);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), t.Data()));

    // Options are named when they differ from their defaults. Slot 50 has Cut overhangs, outline 0
    // and the default characters, so just per_page, edges and shadow are listed for it. Slot names
    // are given as UTF-8, converted from the record's bytes.
    EXPECT_EQ(OptionsLostInUtfl(t),
              (std::vector<std::string>{
                  "Slot 1 \"HudBig\": a .utfl list does not keep per_page, edges, overhangs, outline, shadow, characters",
                  "Slot 17 \"Café € \"q\"\\\": a .utfl list does not keep per_page, overhangs, outline, shadow, characters, "
                  "fallbacks",
                  "Slot 50 \"" + std::string(80, 'n') + "\": a .utfl list does not keep per_page, edges, shadow",
              }));

    // Loaded back, the records are the same bytes and every option is at its default.
    SlotTable back = Before();
    // The table starts with options set in slot 4, so the loop below also shows that loading a
    // .utfl list resets options that were there before.
    ASSERT_TRUE(LoadAnyFontList(dir / "a.utfl", back).ok);
    EXPECT_TRUE(std::equal(back.Data(), back.Data() + SlotTable::kBlockSize, t.Data()));
    for (int k = 1; k <= SlotTable::kSlotCount; ++k)
        EXPECT_TRUE(back.Options(k).IsDefault()) << k;
}

TEST(FontListFormats, AQflSaveRefusesValuesItCannotHoldBeforeMakingAFile)
{
    TempDir dir;
    SlotTable t;
    // The record itself can hold 5000. The limits are enforced when a .qfl is written, since its
    // own reader would refuse such a value.
    t.Slot(6) = test::MakeSlot("Old", "Arial", 5000, 0, 3, 256, 256, 32);  // as a damaged .utfl may hold it
    const SaveStatus st = SaveAnyFontList(dir / "a.qfl", t);
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.message, DisplayPath(dir / "a.qfl") + ": slot 6: size: 5000 is outside 10..200, which a .qfl list "
                                                       "cannot hold");
    // An empty folder means the values are checked before any file is opened, with no partial or
    // temporary file left behind.
    EXPECT_TRUE(dir.Files().empty());
}

TEST(FontListFormats, BigPagesSizesAndLineStepsRoundTripInAQflAndAUtflSaysWhatItDrawsOtherwise)
{
    TempDir dir;
    SlotTable t;
    t.Slot(2) = test::MakeSlot("Plain", "Arial", 100, 0, 3, 256, 256, 128);  // what both lists hold
    // All four numbers are above what a .utfl list draws. The line step of 1024 is allowed because
    // the pages are 1024 high: above 256 a step may not exceed the page height.
    t.Slot(3) = test::MakeSlot("Huge", "Liberation Serif", 200, -8, 3, 2048, 1024, 1024);
    t.Slot(4) = test::MakeSlot("Wide", "DejaVu Sans", 150, 0, 3, 512, 256, 256);
    ASSERT_TRUE(SaveAnyFontList(dir / "big.qfl", t).ok);
    SlotTable back;
    ASSERT_TRUE(LoadAnyFontList(dir / "big.qfl", back).ok);
    EXPECT_TRUE(SameTable(back, t));

    // A .utfl list holds the records' bytes whatever they hold: saved, it reads back the same, and
    // what it draws otherwise than the .qfl list (sizes above 100, pages above 256, line steps above
    // 256) is named before, in the list of what a .utfl loses.
    ASSERT_TRUE(SaveAnyFontList(dir / "big.utfl", t).ok);
    EXPECT_TRUE(std::equal(t.Data(), t.Data() + SlotTable::kBlockSize, test::ReadBytes(dir / "big.utfl").begin()));
    // Values at the limit are not losses: slot 2 with size 100 and 256 by 256 pages is absent, and
    // slot 4 is reported for its size and width but not for its height and line step of 256.
    EXPECT_EQ(OptionsLostInUtfl(t),
              (std::vector<std::string>{
                  "Slot 3 \"Huge\": a .utfl list draws size 200 at 100, width 2048 as 256, height 1024 as 256, line "
                  "step 1024 as 256",
                  "Slot 4 \"Wide\": a .utfl list draws size 150 at 100, width 512 as 256",
              }));
    // A list read from a .utfl already draws them so: nothing is lost saving it as .utfl again.
    EXPECT_TRUE(OptionsLostInUtfl(t, FontListFormat::Utfl).empty());
    // A number outside every list (as a damaged .utfl may hold it) is kept as the record holds it.
    SlotTable odd;
    // Neither 300 nor 4096 is an allowed page size, and 5000 is no allowed size, yet the .utfl
    // save succeeds where a .qfl save would be refused.
    odd.Slot(7) = test::MakeSlot("Odd", "Arial", 5000, 0, 3, 300, 4096, 32);
    EXPECT_TRUE(SaveAnyFontList(dir / "odd.utfl", odd).ok);
}

TEST(FontListFormats, AFailedQflSaveKeepsTheEarlierList)
{
    TempDir dir;
    ASSERT_TRUE(SaveAnyFontList(dir / "keep.qfl", EveryKeySet()).ok);
    const auto before = test::ReadBytes(dir / "keep.qfl");
    // Saves an empty table over a full one through an opener whose stream fails, so if anything of
    // the new list reached the file, its bytes would differ from those read before.
    const SaveStatus st = SaveAnyFontList(dir / "keep.qfl", SlotTable{}, test::FailingOpener(1));
    EXPECT_EQ(st.message, "Stream write error");
    EXPECT_EQ(test::ReadBytes(dir / "keep.qfl"), before);
    // The failed attempt must not leave a second file beside the list either.
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"keep.qfl"});
}

// The last extension of the file name decides: a dot in a folder name does not count, "a.qfl.bak"
// ends in .bak, and "qfl" has no extension at all. Whatever is not .qfl is taken as .utfl.
TEST(FontListFormats, TheExtensionChoosesInAnyCase)
{
    EXPECT_EQ(FontListFormatOf("a.qfl"), FontListFormat::Qfl);
    EXPECT_EQ(FontListFormatOf("dir.utfl/A.QFL"), FontListFormat::Qfl);
    EXPECT_EQ(FontListFormatOf("a.utfl"), FontListFormat::Utfl);
    EXPECT_EQ(FontListFormatOf("a.qfl.bak"), FontListFormat::Utfl);
    EXPECT_EQ(FontListFormatOf("qfl"), FontListFormat::Utfl);
}

TEST(CodePage, ExactConversionsKeepEveryByteAndRefuseWhatTheCodePageCannotHold)
{
    // Holds all 256 byte values, NUL included, so the round trip fails if two bytes share a
    // character or if an undefined byte is dropped or replaced.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = Cp1252ToUtf8Exact(all);
    EXPECT_EQ(Utf8ToCp1252Exact(utf8), all);
    // Byte 81 has no character in Windows-1252 and passes as the control U+0081, in UTF-8 C2 81.
    // Byte 80 is the euro sign U+20AC, in UTF-8 E2 82 AC.
    EXPECT_EQ(Cp1252ToUtf8Exact("\x81\x80"), "\xC2\x81\xE2\x82\xAC");  // undefined byte, euro sign

    // Two kinds of refusal are told apart by the reported character: well-formed text names the
    // character the code page lacks, while malformed UTF-8 reports FFFD. U+0080 belongs to the
    // first kind, because byte 80 already stands for the euro sign and no byte is left for the
    // control.
    const struct {
        const char* utf8;
        char32_t refused;
    } refusedCases[] = {
        {"a\xE4\xB8\xAD", 0x4E2D},          // a character Windows-1252 has not
        {"\xC2\x80", 0x80},                 // a C1 control that 0x80 does not stand for
        {"\xC0\x80", 0xFFFD},               // overlong
        {"\xED\xA0\x80", 0xFFFD},           // a surrogate
        {"\xE2\x82", 0xFFFD},               // cut short
        {"\xFF", 0xFFFD},                   // not UTF-8 at all
    };
    for (const auto& c : refusedCases) {
        // Reset for each case, so a conversion that fails without reporting a character cannot
        // pass on the value from the case before.
        char32_t refused = 0;
        EXPECT_EQ(Utf8ToCp1252Exact(c.utf8, &refused), std::nullopt) << c.utf8;
        EXPECT_EQ(refused, c.refused) << c.utf8;
    }
}

}  // namespace
}  // namespace qs
