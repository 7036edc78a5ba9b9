// The bodies of Palette, group, Texture and Font objects.

#include "package/Objects.h"
#include "package/Primitives.h"
#include "PackageTestSupport.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

using test::Bytes;
using test::Hex;
using test::HexOf;
using test::Int32At;
using test::Slice;
using test::Written;

// Spells v as the hex text of its four bytes, low byte first, so 32 gives "20 00 00 00". It goes
// through WriteInt32 itself; the literal strings in the tests below are what pin the byte order
// independently.
std::string Le32(std::int32_t v)
{
    return HexOf(Written([&](ByteStream& s) { WriteInt32(s, v); }));
}

TEST(PaletteBody, IsTheGreyRampWithOpaqueAlpha)
{
    const Bytes body = Written(WritePalette);
    // One byte, a two-byte entry count and 256 entries of four bytes: 1 + 2 + 1024. The count 256
    // is stored as 40 04: the low six bits are 0, and 4 * 64 makes up the rest.
    ASSERT_EQ(body.size(), 1027u);
    EXPECT_EQ(static_cast<std::int32_t>(body.size()), kPaletteBodySize);
    EXPECT_EQ(HexOf(Slice(body, 0, 11)), "00 40 04 00 00 00 FF 01 01 01 FF");
    EXPECT_EQ(HexOf(Slice(body, 1023, 4)), "FF FF FF FF");
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(HexOf(Slice(body, 3 + 4 * static_cast<std::size_t>(i), 4)),
                  HexOf({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 0xFF}));
    EXPECT_EQ(HexOf(Written(WriteGroup)), "00");
}

struct TextureCase {
    int uBits, vBits;
    std::size_t length;
    // The compact form of u * v as hex text. Two bytes reach 8191, so 4096 is "40 40" but 8192
    // needs three, "40 80 01".
    const char* pixelCount;
};

TEST(TextureBody, LengthsAndPropertiesForEveryPageSize)
{
    const TextureCase cases[] = {
        {5, 5, 1091, "40 10"},       {5, 6, 2115, "40 20"},       {6, 5, 2115, "40 20"},
        {5, 7, 4163, "40 40"},       {6, 6, 4163, "40 40"},       {7, 5, 4163, "40 40"},
        {5, 8, 8260, "40 80 01"},    {6, 7, 8260, "40 80 01"},    {7, 6, 8260, "40 80 01"},
        {8, 5, 8260, "40 80 01"},    {6, 8, 16452, "40 80 02"},   {7, 7, 16452, "40 80 02"},
        {8, 6, 16452, "40 80 02"},   {7, 8, 32836, "40 80 04"},   {8, 7, 32836, "40 80 04"},
        {8, 8, 65604, "40 80 08"},
    };
    // Not zero, so an offset counted from the start of the body would differ from the expected
    // one, which includes serialOffset.
    const std::int32_t serialOffset = 1000;
    for (const TextureCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.uBits) + " x " + std::to_string(c.vBits));
        const int u = 1 << c.uBits, v = 1 << c.vBits;
        const GrayBitmap page(u, v, 7);
        const Bytes body = Written([&](ByteStream& s) {
            WriteTexture(s, serialOffset, static_cast<std::uint8_t>(c.uBits), static_cast<std::uint8_t>(c.vBits), page);
        });
        ASSERT_EQ(body.size(), c.length);
        EXPECT_EQ(TextureBodySize(static_cast<std::uint8_t>(c.uBits), static_cast<std::uint8_t>(c.vBits)),
                  static_cast<std::int32_t>(c.length));

        const Bytes count = Hex(c.pixelCount);
        // 51 property bytes and the four-byte skip offset come before the count. With the ten-byte
        // tail, 32 x 32 gives 55 + 2 + 1024 + 10 = 1091.
        const std::size_t pixelsAt = 55 + count.size();
        const std::size_t n = static_cast<std::size_t>(u) * static_cast<std::size_t>(v);
        const std::string properties = "08 D3 00 06 05 01 0A 01 " + HexOf({static_cast<std::uint8_t>(c.uBits)}) +
                                       " 0B 01 " + HexOf({static_cast<std::uint8_t>(c.vBits)}) + " 0C 22 " + Le32(u) +
                                       " 0D 22 " + Le32(v) + " 0E 22 " + Le32(u) + " 0F 22 " + Le32(v) +
                                       " 09 22 8A 3C 73 1A 09 A2 01 96 91 FF 40 00 01";
        EXPECT_EQ(HexOf(Slice(body, 0, 51)), properties);
        // For 32 x 32 this is 1000 + 57 + 1024 = 2081, the position just past the pixels.
        EXPECT_EQ(Int32At(body, 51), serialOffset + static_cast<std::int32_t>(pixelsAt + n));  // its mip width field
        EXPECT_EQ(HexOf(Slice(body, 55, count.size())), c.pixelCount);
        EXPECT_EQ(HexOf(Slice(body, pixelsAt + n, 10)),
                  Le32(u) + " " + Le32(v) + " " +
                      HexOf({static_cast<std::uint8_t>(c.uBits), static_cast<std::uint8_t>(c.vBits)}));
        EXPECT_EQ(Slice(body, pixelsAt, n), Bytes(n, 7));
    }
}

TEST(TextureBody, TheSkipOffsetOfTheFirstTextureOfUnrealFont)
{
    const Bytes body = Written([](ByteStream& s) { WriteTexture(s, 5483, 8, 8, GrayBitmap(256, 256)); });
    // The sum is 71077, or 0x115A5, written low byte first.
    EXPECT_EQ(HexOf(Slice(body, 51, 4)), "A5 15 01 00");  // 5483 + 55 + 3 + 65536
}

TEST(TextureBody, RowsGoTopFirstAndWideShortPagesKeepTheirShape)
{
    GrayBitmap page(256, 32, 0);
    page.Row(0)[0] = 200;
    page.Row(0)[1] = 201;
    // The last pixel in row order: 31 * 256 + 255 = 8191.
    page.Row(31)[255] = 99;
    const Bytes body = Written([&](ByteStream& s) { WriteTexture(s, 0, 8, 5, page); });
    ASSERT_EQ(body.size(), 65u + 3u + 8192u);
    // Bytes 8 and 11 hold the two size exponents within the properties. They differ here, so
    // swapping them would show.
    EXPECT_EQ(body[8], 8);
    EXPECT_EQ(body[11], 5);
    EXPECT_EQ(HexOf(Slice(body, 58, 2)), "C8 C9");  // the top-left glyph pixels come first
    EXPECT_EQ(body[58 + 8192 - 1], 99);           // the bottom row comes last
    EXPECT_EQ(HexOf(Slice(body, body.size() - 2, 2)), "08 05");
}

TEST(TextureBody, APageOfAnotherSizeIsCroppedOrPaddedWithBlack)
{
    // Covers padding and cropping on both sides, padding on one side only, and an empty page that
    // must come out all black. The last two mix them: 1 x 4096 into 32 x 64 is padded across and
    // cropped down, 40 x 20 into 32 x 32 the reverse.
    struct Case {
        int width, height, uBits, vBits;
    } cases[] = {{100, 100, 8, 8}, {300, 300, 8, 8}, {256, 100, 8, 8}, {100, 256, 8, 8},
                 {0, 0, 5, 5},     {1, 4096, 5, 6},  {40, 20, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        GrayBitmap page(c.width, c.height);
        // Values run from 1 to 255 and are never 0, so a page pixel can't be mistaken for black
        // padding. The different steps for x and y make shifted or swapped pixels show up.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                page.Row(y)[x] = static_cast<std::uint8_t>(1 + (x * 7 + y * 13) % 255);
        const Bytes body = Written([&](ByteStream& s) {
            WriteTexture(s, 0, static_cast<std::uint8_t>(c.uBits), static_cast<std::uint8_t>(c.vBits), page);
        });
        const int u = 1 << c.uBits, v = 1 << c.vBits;
        ASSERT_EQ(static_cast<std::int32_t>(body.size()),
                  TextureBodySize(static_cast<std::uint8_t>(c.uBits), static_cast<std::uint8_t>(c.vBits)));
        const std::size_t pixelsAt = 55 + static_cast<std::size_t>(CompactIndexSize(u * v));
        // Mismatches are counted so that a failure gives one message instead of up to 65536.
        int wrong = 0;
        for (int y = 0; y < v; ++y)
            for (int x = 0; x < u; ++x) {
                // The bounds are tested first, so Pixel is called only for positions inside the
                // page.
                const std::uint8_t expected = (x < c.width && y < c.height) ? page.Pixel(x, y) : 0;
                wrong += body[pixelsAt + static_cast<std::size_t>(y * u + x)] != expected;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(Int32At(body, pixelsAt + static_cast<std::size_t>(u * v)), u);
    }
}

// The length is 2 + 4 * (reference + 2 + 64 * 16) + 4, which is 4114 with one-byte references.
// References up to 63 take one byte and the larger ones here take two: starting at 61, the pages
// use 61 to 64, so only the last adds a byte.
TEST(FontBody, FourPagesOf64GlyphsTake4114BytesPlusOnePerLargeReference)
{
    struct Case {
        std::int32_t firstRef;
        std::size_t length;
        const char* start;
    } cases[] = {{4, 4114, "00 04 04 40 01"}, {60, 4114, "00 04 3C 40 01"}, {61, 4115, "00 04 3D 40 01"},
                 {63, 4117, "00 04 3F 40 01"},
                 {64, 4118, "00 04 40 01 40 01"}, {298, 4118, "00 04 6A 04 40 01"}};
    GameFont font;
    GrayBitmap preview;
    GrayPalette palette;
    InitGameFont(font, preview, palette);
    // A negative number and one above 255 show that glyph fields are stored as signed 32-bit
    // values.
    font.pages[2].glyphs[5] = {-3, 1000, 17, 32};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstRef);
        for (int p = 0; p < 4; ++p)
            font.pages[static_cast<std::size_t>(p)].textureRef = c.firstRef + p;
        MemoryStream s;
        // Longer than the longest body, 4118 bytes, so old bytes remain after it. The body's end
        // must therefore be taken from Position(), not from the size of the buffer.
        const std::vector<std::uint8_t> stale(5000, 0xEE);
        s.Write(stale.data(), stale.size());  // the body starts at position 0 whatever came before
        WriteFont(s, font);
        const Bytes body = Slice(s.Bytes(), 0, static_cast<std::size_t>(s.Position()));
        ASSERT_EQ(body.size(), c.length);
        const Bytes start = Hex(c.start);
        EXPECT_EQ(HexOf(Slice(body, 0, start.size())), c.start);
        EXPECT_EQ(HexOf(Slice(body, start.size(), 16)), "00 00 00 00 00 00 00 00 20 00 00 00 20 00 00 00");
        // The closing 64 is a plain four-byte integer, unlike the compact 40 01 used for each
        // page's glyph count.
        EXPECT_EQ(HexOf(Slice(body, body.size() - 4, 4)), "40 00 00 00");
    }
    // Page 2's sixth glyph, as it stands: 2 + 2 pages of (1 + 2 + 1024), then its ref, count, 5 glyphs.
    font.pages[0].textureRef = 4;
    font.pages[1].textureRef = 5;
    font.pages[2].textureRef = 6;
    const Bytes body = Written([&](ByteStream& s) { WriteFont(s, font); });
    // This comes to 2 + 2054 + 3 + 80 = 2139. It holds only while the references of pages 0 to 2
    // take one byte each, which is why they are set back from the 298 onwards left by the loop.
    const std::size_t at = 2 + 2 * (1 + 2 + 1024) + 3 + 5 * 16;
    EXPECT_EQ(HexOf(Slice(body, at, 16)), "FD FF FF FF E8 03 00 00 11 00 00 00 20 00 00 00");
}

}  // namespace
}  // namespace qs
