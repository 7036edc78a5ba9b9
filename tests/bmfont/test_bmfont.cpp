// The .fnt readers and writers: a hand-written file of each variant read to the model, the three
// variants of one font read identically, and the table of descriptors the reader refuses.

#include "bmfont/BmFont.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using qs::BmFont;
using qs::BmFontError;
using qs::BmFontFormat;

// The length comes from the string, so no terminating zero is added. A char above 0x7F keeps its
// bit pattern, which lets the XML test pass in a UTF-8 byte order mark.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A font with two pages, a negative offset and a kerning pair, as another tool would write it.
const char* const kTextFont =
    "info face=\"Pixel Sans\" size=-12 bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 padding=1,2,3,4 spacing=1,1 outline=0\r\n"
    "common lineHeight=14 base=11 scaleW=64 scaleH=32 pages=2 packed=0 alphaChnl=1 redChnl=0 greenChnl=0 blueChnl=0\r\n"
    "page id=0 file=\"pixel sans_0.png\"\r\n"
    "page id=1 file=\"pixel sans_1.png\"\r\n"
    "chars count=3\r\n"
    "char id=65   x=1  y=2  width=7 height=9 xoffset=-1 yoffset=2 xadvance=6 page=0 chnl=15\r\n"
    "char id=8364 x=10 y=0  width=8 height=9 xoffset=0  yoffset=2 xadvance=8 page=1 chnl=15\r\n"
    "char id=32   x=0  y=0  width=0 height=0 xoffset=0  yoffset=0 xadvance=3 page=0 chnl=15\r\n"
    "kernings count=1\r\n"
    "kerning first=65 second=8364 amount=-1\r\n";

// The model of kTextFont, also compared with the XML sample and used as the valid starting point
// of the writer tests. Changing a value here means changing both samples. Fields not set here keep
// BmFont's defaults, so the samples' other attributes, such as stretchH=100 and aa=1, have to
// agree with those defaults wherever the model holds them.
BmFont ExpectedFont() {
    BmFont font;
    font.info.face = "Pixel Sans";
    font.info.size = -12;
    font.info.bold = true;
    font.info.unicode = true;
    font.info.padding = {1, 2, 3, 4};
    font.info.spacing = {1, 1};
    // In the order of the sample's common line: line height, base, page width and height, page
    // count, packed, then the alpha, red, green and blue channels.
    font.common = {14, 11, 64, 32, 2, false, 1, 0, 0, 0};
    font.pages = {"pixel sans_0.png", "pixel sans_1.png"};
    // Each entry is id, x, y, width, height, xoffset, yoffset, xadvance, page, chnl. The entries
    // stand in the file's order, with 32 last, not sorted by id.
    font.chars = {{65, 1, 2, 7, 9, -1, 2, 6, 0, 15}, {8364, 10, 0, 8, 9, 0, 2, 8, 1, 15}, {32, 0, 0, 0, 0, 0, 0, 3, 0, 15}};
    font.kernings = {{65, 8364, -1}};
    return font;
}

// The sample also exercises CRLF line ends, runs of spaces between fields and a quoted value with
// a space in it.
TEST(BmFontRead, TextFileReadsToTheModel) {
    EXPECT_EQ(qs::ParseBmFont(Bytes(kTextFont), "pixel.fnt"), ExpectedFont());
}

TEST(BmFontRead, HandWrittenXmlReadsToTheModel) {
    // Differs from the text sample in form only: a byte order mark, a comment, a single-quoted
    // attribute and tags that run over two lines. Page 1 comes before page 0, so names must be
    // placed by id and not by position, and &#32; must be decoded to a space for the first name to
    // match.
    const std::string xml =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
        "<!-- made by hand -->\n"
        "<font>\n"
        "  <info face='Pixel Sans' size=\"-12\" bold=\"1\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\"\n"
        "        smooth=\"0\" aa=\"1\" padding=\"1,2,3,4\" spacing=\"1,1\" outline=\"0\"/>\n"
        "  <common lineHeight=\"14\" base=\"11\" scaleW=\"64\" scaleH=\"32\" pages=\"2\" packed=\"0\" alphaChnl=\"1\"\n"
        "          redChnl=\"0\" greenChnl=\"0\" blueChnl=\"0\"/>\n"
        "  <pages><page id=\"1\" file=\"pixel sans_1.png\" /><page id=\"0\" file=\"pixel&#32;sans_0.png\" /></pages>\n"
        "  <chars count=\"3\">\n"
        "    <char id=\"65\" x=\"1\" y=\"2\" width=\"7\" height=\"9\" xoffset=\"-1\" yoffset=\"2\" xadvance=\"6\" page=\"0\" chnl=\"15\" />\n"
        "    <char id=\"8364\" x=\"10\" y=\"0\" width=\"8\" height=\"9\" xoffset=\"0\" yoffset=\"2\" xadvance=\"8\" page=\"1\" chnl=\"15\" />\n"
        "    <char id=\"32\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" xoffset=\"0\" yoffset=\"0\" xadvance=\"3\" page=\"0\" chnl=\"15\" />\n"
        "  </chars>\n"
        "  <kernings count=\"1\"><kerning first=\"65\" second=\"8364\" amount=\"-1\" /></kernings>\n"
        "</font>\n";
    // Detection has to see past the byte order mark in front of the XML declaration.
    EXPECT_EQ(qs::BmFontFormatOf(Bytes(xml)), BmFontFormat::Xml);
    EXPECT_EQ(qs::ParseBmFont(Bytes(xml), "pixel.fnt"), ExpectedFont());
}

// Golden bytes of a small binary file, laid out by hand from the published block tables.
TEST(BmFontRead, BinaryFileReadsToTheModel) {
    // A block is a type byte, a 4-byte little-endian size and the body. The info size 17 is 14
    // fixed bytes plus "PS" and its zero; 0xF4 0xFF is -12 as a signed 16-bit number, and 0x0A
    // sets the unicode (0x02) and bold (0x08) bits. In the char record 0xFF 0xFF is an xoffset of
    // -1.
    const std::vector<std::uint8_t> bytes = {
        'B', 'M', 'F', 3,
        1, 17, 0, 0, 0,                                   // info, 17 bytes
        0xF4, 0xFF, 0x0A, 0, 100, 0, 1, 1, 2, 3, 4, 1, 1, 0, 'P', 'S', 0,
        2, 15, 0, 0, 0,                                   // common
        14, 0, 11, 0, 64, 0, 32, 0, 1, 0, 0x00, 1, 0, 0, 0,
        3, 6, 0, 0, 0,                                    // pages
        'p', 's', '.', 'p', 'n', 0,
        4, 20, 0, 0, 0,                                   // chars
        65, 0, 0, 0, 1, 0, 2, 0, 7, 0, 9, 0, 0xFF, 0xFF, 2, 0, 6, 0, 0, 15,
    };
    BmFont expected;
    expected.info.face = "PS";
    expected.info.size = -12;
    expected.info.bold = true;
    expected.info.unicode = true;
    expected.info.padding = {1, 2, 3, 4};
    expected.info.spacing = {1, 1};
    expected.common = {14, 11, 64, 32, 1, false, 1, 0, 0, 0};
    expected.pages = {"ps.pn"};
    expected.chars = {{65, 1, 2, 7, 9, -1, 2, 6, 0, 15}};
    EXPECT_EQ(qs::BmFontFormatOf(bytes), BmFontFormat::Binary);
    EXPECT_EQ(qs::ParseBmFont(bytes, "ps.fnt"), expected);
    // Writing must give back the same bytes, which also fixes the order of the blocks and that a
    // font without kernings gets no kerning block.
    EXPECT_EQ(qs::BmFontBytes(expected, BmFontFormat::Binary), bytes);
}

// The parameter is the format to write; the test body is the same for all three.
class BmFontVariants : public testing::TestWithParam<BmFontFormat> {};

TEST_P(BmFontVariants, WrittenFontReadsBackTheSame) {
    BmFont font = ExpectedFont();
    font.pages = {"pixel_0.png", "pixel_1.png"};  // the binary variant needs names of one length
    qs::test::TempDir dir;
    const auto path = dir / "pixel.fnt";
    qs::WriteBmFont(font, GetParam(), path);
    EXPECT_EQ(qs::ReadBmFont(path), font);
    // Opened in binary mode so that no line-end translation changes the bytes before the format is
    // detected.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reading back alone would not notice a writer that ignored the requested format, since the
    // variants read to the same model.
    EXPECT_EQ(qs::BmFontFormatOf(written), GetParam());
}

// The format's name becomes the end of the test's name, so the names have to be distinct and made
// of characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Formats, BmFontVariants,
                         testing::Values(BmFontFormat::Text, BmFontFormat::Xml, BmFontFormat::Binary),
                         [](const auto& info) { return std::string(qs::BmFontFormatName(info.param)); });

TEST(BmFontRead, XmlValuesAreEscapedAndReadBack) {
    BmFont font = ExpectedFont();
    // Holds the characters that XML markup gives a meaning: the ampersand, double quotes and angle
    // brackets.
    font.info.face = "Tom & \"Jerry\" <1>";
    EXPECT_EQ(qs::ParseBmFont(qs::BmFontBytes(font, BmFontFormat::Xml), "x.fnt"), font);
    // The text variant encloses values in double quotes, and a face that contains one is refused
    // rather than written in a form that reads back differently.
    EXPECT_THROW(qs::BmFontBytes(font, BmFontFormat::Text), std::invalid_argument);
}

TEST(BmFontWrite, BinaryRefusesWhatItsFieldsCannotHold) {
    BmFont font = ExpectedFont();  // page names of one length
    // Lengths 5 and 6: one name length cannot describe both.
    font.pages = {"a.png", "bb.png"};
    EXPECT_THROW(qs::BmFontBytes(font, BmFontFormat::Binary), std::invalid_argument);
    // Starts again from a valid font, so that the second refusal can only come from the offset.
    font = ExpectedFont();
    // The record stores xoffset as a signed 16-bit number, which ends at 32767.
    font.chars[0].xoffset = 40000;
    EXPECT_THROW(qs::BmFontBytes(font, BmFontFormat::Binary), std::invalid_argument);
}

TEST(BmFontRead, PagePathIsTakenAgainstTheFontsFolder) {
    const BmFont font = ExpectedFont();
    // The page index picks the name from font.pages, and that name takes the place of pixel.fnt in
    // the path. No file needs to exist for this.
    EXPECT_EQ(qs::BmFontPagePath(std::filesystem::path("fonts") / "pixel.fnt", font, 1),
              std::filesystem::path("fonts") / "pixel sans_1.png");
}

// ---------------------------------------------------------------------------------------------
// Refusals: each names the file and the line (text, XML) or the block (binary).

const std::string kCommon = "common lineHeight=14 base=11 scaleW=64 scaleH=32 pages=1 packed=0\n";
// Together with kCommon, whose page count is 1, this makes a complete head, so a case fails
// because of what is added to it.
const std::string kPage = "page id=0 file=\"a.png\"\n";

// Fields may be left out: the duplicate-id case relies on lines holding only an id being accepted
// before the repeated one is refused.
std::string Char(const std::string& fields) { return "char " + fields + "\n"; }

// One row of the table. At most one of `line` and `block` is nonzero; with both 0 the message is
// expected to give no position after the file name.
struct Refusal {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int line;   // expected line (text, XML), 0 for none
    int block;  // expected block (binary), 0 for none
    const char* words;  // part of the message
};

// Adds the signature and version 3 in front of the blocks. The cases about a wrong version or a
// cut header spell out their bytes instead.
std::vector<std::uint8_t> Binary(std::vector<std::uint8_t> blocks) {
    std::vector<std::uint8_t> bytes = {'B', 'M', 'F', 3};
    bytes.insert(bytes.end(), blocks.begin(), blocks.end());
    return bytes;
}

// Type 2 and size 15, then line height 14, base 11, a 64 x 32 page and a page count of 1. The page
// count is what makes kBinaryPage sufficient and a char on page 1 an error.
const std::vector<std::uint8_t> kBinaryCommon = {2, 15, 0, 0, 0, 14, 0, 11, 0, 64, 0, 32, 0, 1, 0, 0, 0, 0, 0, 0};
// Type 3 with size 6: the five characters of "a.png" and the closing zero.
const std::vector<std::uint8_t> kBinaryPage = {3, 6, 0, 0, 0, 'a', '.', 'p', 'n', 'g', 0};

// Only concatenates. Sizes are not computed or checked, so a case can put a header with a false
// size in front of a body.
std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// One 20-byte record with the id in little-endian order, so 0x10000 is stored as 0, 0, 1, 0. The
// glyph is 4 x 4 at the page's origin with an advance of 4 and channel mask 15; only id and page
// vary between cases.
std::vector<std::uint8_t> BinaryChar(std::uint32_t id, std::uint8_t page) {
    return {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id >> 16),
            static_cast<std::uint8_t>(id >> 24), 0, 0, 0, 0, 4, 0, 4, 0, 0, 0, 0, 0, 4, 0, page, 15};
}

std::vector<std::uint8_t> CharsBlock(std::initializer_list<std::vector<std::uint8_t>> records) {
    std::vector<std::uint8_t> body = Join(records);
    // Only the low byte of the size is filled in, which holds up to 12 records (240 bytes). Two
    // records give 40.
    std::vector<std::uint8_t> block = {4, static_cast<std::uint8_t>(body.size()), 0, 0, 0};
    block.insert(block.end(), body.begin(), body.end());
    return block;
}

// Expected positions depend on how each input is put together, so adding a line or block to a case
// can move them. A missing page is reported at the common line that promises it, and an unclosed
// XML tag at the line where it opens. An unknown block type is named in the words, while its
// expected block number stays 0.
std::vector<Refusal> Refusals() {
    const std::string head = kCommon + kPage;  // lines 1 and 2
    // Binary sizes are chosen to miss by a little or to overrun: 40 bytes announced with 20
    // present, 19 bytes for 20-byte records, 14 for a 15-byte common block. The unterminated info
    // name is a single 'x' after the 14 fixed bytes.
    return {
        {"TextIdAboveFFFF", Bytes(head + Char("id=65536 page=0")), 3, 0, "above U+FFFF"},
        {"TextIdNegative", Bytes(head + Char("id=-1 page=0")), 3, 0, "is not a character"},
        {"TextDuplicateId", Bytes(head + Char("id=65") + Char("id=66") + Char("id=65")), 5, 0, "given twice (first at line 3)"},
        {"TextCharOnMissingPage", Bytes(head + Char("id=65 page=1")), 3, 0, "page 1 does not exist"},
        {"TextNegativeWidth", Bytes(head + Char("id=65 width=-3 height=4")), 3, 0, "is negative"},
        {"TextNegativeScale", Bytes("common lineHeight=14 scaleW=-64 scaleH=32 pages=1\n" + kPage), 1, 0, "scaleW -64 is negative"},
        {"TextNegativeLineHeight", Bytes("common lineHeight=-1 scaleW=64 scaleH=32 pages=1\n" + kPage), 1, 0, "lineHeight -1"},
        {"TextNoCommon", Bytes(kPage + Char("id=65")), 0, 0, "no common line"},
        {"TextSecondCommon", Bytes(head + kCommon), 3, 0, "a second common"},
        {"TextPageMissing", Bytes("common lineHeight=1 scaleW=8 scaleH=8 pages=2\n" + kPage), 1, 0, "page 1 has no file name"},
        {"TextPageOutsideCount", Bytes(head + "page id=1 file=\"b.png\"\n"), 3, 0, "page id 1 is not one of"},
        {"TextPageTwice", Bytes(head + "page id=0 file=\"b.png\"\n"), 3, 0, "page id 0 is given twice"},
        {"TextNotANumber", Bytes(head + Char("id=65 x=1e3")), 3, 0, "x=\"1e3\" is not a whole number"},
        {"TextUnclosedQuote", Bytes("info face=\"Open\n" + head), 1, 0, "not closed"},
        {"TextTokenWithoutValue", Bytes(head + Char("id=65 width")), 3, 0, "is not key=value"},
        {"TextChannelOutOfRange", Bytes(head + Char("id=65 chnl=16")), 3, 0, "chnl 16"},
        {"Empty", {}, 0, 0, "empty"},
        {"XmlIdAboveFFFF",
         Bytes("<?xml version=\"1.0\"?>\n<font>\n<common lineHeight=\"1\" scaleW=\"8\" scaleH=\"8\" pages=\"1\"/>\n"
               "<pages><page id=\"0\" file=\"a.png\"/></pages>\n<chars>\n<char id=\"70000\"/>\n</chars></font>\n"),
         6, 0, "above U+FFFF"},
        {"XmlUnclosedElement", Bytes("<font>\n<common lineHeight=\"1\"\n"), 2, 0, "is not closed"},
        {"XmlUnknownEntity", Bytes("<font>\n\n<info face=\"a&nbsp;b\"/>\n</font>"), 3, 0, "&nbsp;"},
        {"BinaryOtherVersion", {'B', 'M', 'F', 2, 1, 0, 0, 0, 0}, 0, 0, "binary version 2"},
        {"BinaryCutHeader", {'B', 'M', 'F'}, 0, 0, "cut short"},
        {"BinaryBlockOverruns", Binary(Join({kBinaryCommon, {4, 40, 0, 0, 0}, BinaryChar(65, 0)})), 0, 4, "run past the end"},
        {"BinaryCharsNotWhole", Binary(Join({kBinaryCommon, kBinaryPage, {4, 19, 0, 0, 0}, std::vector<std::uint8_t>(19, 0)})), 0, 4,
         "not a whole number of 20-byte records"},
        {"BinaryCommonWrongSize", Binary({2, 14, 0, 0, 0, 14, 0, 11, 0, 64, 0, 32, 0, 1, 0, 0, 0, 0, 0}), 0, 2, "it is 15"},
        {"BinaryInfoNameUnterminated", Binary({1, 15, 0, 0, 0, 12, 0, 0, 0, 100, 0, 1, 0, 0, 0, 0, 0, 0, 0, 'x'}), 0, 1,
         "does not end with a zero"},
        {"BinaryPageNameUnterminated", Binary(Join({kBinaryCommon, {3, 3, 0, 0, 0, 'a', '.', 'p'}})), 0, 3, "does not end with a zero"},
        {"BinaryUnknownBlock", Binary(Join({kBinaryCommon, {9, 0, 0, 0, 0}})), 0, 0, "block type 9"},
        {"BinarySecondBlock", Binary(Join({kBinaryCommon, kBinaryCommon})), 0, 2, "a second block"},
        {"BinaryIdAboveFFFF", Binary(Join({kBinaryCommon, kBinaryPage, CharsBlock({BinaryChar(0x10000, 0)})})), 0, 4, "above U+FFFF"},
        {"BinaryDuplicateId", Binary(Join({kBinaryCommon, kBinaryPage, CharsBlock({BinaryChar(65, 0), BinaryChar(65, 0)})})), 0, 4,
         "given twice"},
        {"BinaryCharOnMissingPage", Binary(Join({kBinaryCommon, kBinaryPage, CharsBlock({BinaryChar(65, 1)})})), 0, 4, "page 1 does not exist"},
        {"BinaryNoCommon", Binary(kBinaryPage), 0, 0, "no common block"},
        {"BinaryKerningNotWhole", Binary(Join({kBinaryCommon, kBinaryPage, {5, 3, 0, 0, 0, 1, 2, 3}})), 0, 5, "10-byte records"},
    };
}

class BmFontRefusal : public testing::TestWithParam<Refusal> {};

// Checks the error's fields and its text separately, so that the two cannot drift apart.
TEST_P(BmFontRefusal, NamesTheFileAndWhere) {
    const Refusal& refusal = GetParam();
    try {
        qs::ParseBmFont(refusal.bytes, "bad.fnt");
        // Reached only when parsing succeeds. An exception of another type is not caught below and
        // fails the test as well.
        FAIL() << "read without complaint";
    } catch (const BmFontError& error) {
        const std::string message = error.what();
        EXPECT_EQ(error.file(), std::filesystem::path("bad.fnt"));
        EXPECT_EQ(error.line(), refusal.line) << message;
        EXPECT_EQ(error.block(), refusal.block) << message;
        const std::string where = refusal.line ? "bad.fnt:" + std::to_string(refusal.line) + ": "
                                  : refusal.block ? "bad.fnt: block " + std::to_string(refusal.block) + " ("
                                                  : "bad.fnt: ";
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test.
        EXPECT_EQ(message.rfind(where, 0), 0u) << message;
        EXPECT_NE(message.find(refusal.words), std::string::npos) << message;
        // The message has to stay on one line, even when the input it complains about has several.
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// ValuesIn copies the rows, so the temporary vector may go away. The row names become test names
// and must be unique.
INSTANTIATE_TEST_SUITE_P(Table, BmFontRefusal, testing::ValuesIn(Refusals()),
                         [](const auto& info) { return std::string(info.param.name); });

// An unopenable file must arrive as BmFontError, like a malformed one, so callers need only one
// handler for both.
TEST(BmFontRead, MissingFileIsRefusedNamingIt) {
    qs::test::TempDir dir;
    try {
        qs::ReadBmFont(dir / "none.fnt");
        FAIL();
    } catch (const BmFontError& error) {
        // Searched for anywhere in the message, because the temporary folder's path may stand in
        // front of the file name.
        EXPECT_NE(std::string(error.what()).find("none.fnt: cannot be opened"), std::string::npos) << error.what();
    }
}

}  // namespace
