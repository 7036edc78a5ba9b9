// Packages with Unicode fonts: version 69 only when a slot has a Unicode character set, a map of
// every code to its glyph index, ceil(N / P) pages of which all but the last are full, glyphs where
// the map says; Windows-1252 fonts beside them keep their bytes and gain only the empty ending; and
// the game's own version 69 packages, whose fonts are not remapped, read as well.

#include "glyphs/FaceLibrary.h"
#include "glyphs/GlyphRenderer.h"
#include "package/Objects.h"
#include "package/PackageFormat.h"
#include "package/Tables.h"
#include "PackageTestSupport.h"
#include "slots/CharacterSet.h"
#include "slots/SlotRules.h"
#include "support/RenderedPackage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qs {
namespace {

using test::Bytes;
using test::ReadBack;
using test::SaveFixture;
using test::TempDir;

// A set that does not parse is recorded as a non-fatal failure, because the ASSERT macros cannot
// be used in a function that returns a value. The caller carries on with a default set, so its
// later failures may only follow from this one.
CharacterSet NamedSet(const std::string& key)
{
    const CharacterSetParse parsed = ParseCharacterSet(key);
    if (parsed.set)
        return *parsed.set;
    ADD_FAILURE() << "no named set " << key;
    return {};
}

/// The body of export `index` (1-based) of a package read from `bytes`.
Bytes BodyOf(const Bytes& bytes, const Package& pkg, std::int32_t index)
{
    // An index of 0 wraps to the largest size_t, so at() throws instead of reading a wrong export.
    const PackageExport& e = pkg.exports.at(static_cast<std::size_t>(index - 1));
    return test::Slice(bytes, static_cast<std::size_t>(e.serialOffset), static_cast<std::size_t>(e.serialSize));
}

// Slot 1 a Windows-1252 font, slot 2 DejaVu Sans 18 with the Cyrillic set, rendered by the face
// library as the command line renders them.
class CyrillicPackage : public ::testing::Test {
protected:
    // When the save fails, the fatal assertion ends the setup and gtest skips the test body. The
    // result of reading back is not asserted here, so each test begins with read.Ok().
    void SetUp() override
    {
        table = test::CyrillicPair();
        const SaveStatus st = test::SaveRenderedPackage(table, dir / "ru.utx", [] { return test::kFixedDay; },
                                                        test::FixedRandom());
        ASSERT_TRUE(st.ok) << st.message;
        bytes = test::ReadBytes(dir / "ru.utx");
        read = ReadBack(bytes);
    }

    TempDir dir;
    // Not handed to the save: the tests use it to draw glyphs again and compare them with those in
    // the file.
    FaceLibrary faces;
    SlotTable table;
    // Kept beside the parsed package because BodyOf cuts raw bodies out of it at the offsets the
    // parsed exports give.
    Bytes bytes;
    PackageReadResult read;
};

TEST_F(CyrillicPackage, TheUnicodeFontMapsEveryCodeFillsItsPagesAndDrawsEachGlyphWhereTheMapSays)
{
    ASSERT_TRUE(read.Ok());
    const Package& pkg = read.package;
    // The version is the int32 after the four-byte tag. One slot with a Unicode set raises it for
    // the whole package, the Windows-1252 font included.
    EXPECT_EQ(test::Int32At(bytes, 4), kRemapPackageVersion);
    ASSERT_EQ(pkg.fonts.size(), 2u);

    const FontObject& latin = pkg.fonts[0];
    EXPECT_FALSE(latin.isRemapped);
    EXPECT_TRUE(latin.charRemap.empty());
    EXPECT_EQ(latin.pages.size(), 4u);

    const FontObject& ru = pkg.fonts[1];
    // The expected codes come from the slot's options and not from the file, so the map is checked
    // against what was asked for.
    const std::vector<CharCode> codes = table.Options(2).characters.GlyphCodes();
    const auto n = static_cast<int>(codes.size());
    // At least 512 codes make at least eight pages of 64, and glyph indexes that no longer fit in
    // one byte.
    ASSERT_GT(n, 256 + 255);
    EXPECT_TRUE(ru.isRemapped);
    ASSERT_EQ(ru.charRemap.size(), codes.size());
    // Entry i must pair the i-th code with glyph i. That fixes the order of the map and leaves no
    // gap or repeat among the glyph indexes.
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(ru.charRemap[static_cast<std::size_t>(i)].first, codes[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(ru.charRemap[static_cast<std::size_t>(i)].second, i);
    }
    // 'A' is 65, so entry 65 maps code 65 to glyph 65, which is place 1 of page 1.
    EXPECT_EQ(ru.charRemap['A'], (std::pair<std::uint16_t, std::uint16_t>('A', 'A')));  // the first 256 too

    constexpr int kPerPage = 64;
    EXPECT_EQ(ru.charactersPerPage, kPerPage);
    // Integer division rounded up: 512 codes give 575 / 64 = 8 pages, 513 give 576 / 64 = 9.
    const int pages = (n + kPerPage - 1) / kPerPage;
    ASSERT_EQ(static_cast<int>(ru.pages.size()), pages);
    // The condition stops one short of the last page, the only one that may be partly filled.
    for (int p = 0; p + 1 < pages; ++p)
        EXPECT_EQ(ru.pages[static_cast<std::size_t>(p)].chars.size(), static_cast<std::size_t>(kPerPage)) << p;
    // With 513 codes the last page holds 513 - 64 * 8 = 1 glyph; with 512 it is full.
    EXPECT_EQ(static_cast<int>(ru.pages.back().chars.size()), n - kPerPage * (pages - 1));

    // Ж: the rectangle the map points at holds what the face draws for U+0416 in a cell of its own.
    const auto entry = std::find_if(ru.charRemap.begin(), ru.charRemap.end(),
                                    [](const auto& pair) { return pair.first == 0x0416; });
    // Fatal, since the iterator is dereferenced on the next line.
    ASSERT_NE(entry, ru.charRemap.end());
    // The quotient by the page size picks the page and the remainder the place on it: index 300
    // would be page 4, place 44.
    const int index = entry->second;
    const FontPageInfo& page = ru.pages[static_cast<std::size_t>(index / kPerPage)];
    const GlyphRect rect = page.chars[static_cast<std::size_t>(index % kPerPage)];
    const TextureObject* texture = pkg.TextureAt(page.textureRef);
    ASSERT_NE(texture, nullptr);
    const TextureMip& mip = texture->mips.at(0);
    // Must hold before the loop below, which indexes the pixels without a bounds check.
    ASSERT_TRUE(rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= mip.uSize && rect.y + rect.height <= mip.vSize);

    // As large as the rectangle and drawn from its own corner, so pixel (x, y) here matches
    // (rect.x + x, rect.y + y) on the page.
    GrayBitmap alone(rect.width, rect.height);
    faces.FontForSlot(table.Slot(2), 96, table.Options(2))
        ->DrawOf(0x0416, alone.Ref(), 0, table.Slot(2).Offset(), Rect{0, 0, rect.width, rect.height});
    int inked = 0;
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x) {
            // Pixels lie row after row, uSize to a row. For a rectangle at (10, 20) on a page 256
            // wide, pixel (3, 2) is 22 * 256 + 13 = 5645.
            const std::uint8_t texel = mip.pixels[static_cast<std::size_t>((rect.y + y) * mip.uSize + rect.x + x)];
            // Fatal, so a misplaced glyph reports its first wrong pixel and not hundreds of them.
            ASSERT_EQ(texel, alone.Row(y)[x]) << "x " << x << ", y " << y;
            inked += texel > 0 ? 1 : 0;
        }
    // Two blank cells would compare equal as well; this makes sure that a glyph was really drawn.
    EXPECT_GT(inked, 20);
}

TEST_F(CyrillicPackage, AWindows1252FontBesideItKeepsItsBytesAndEndsWithAnEmptyMap)
{
    ASSERT_TRUE(read.Ok());
    // The same Windows-1252 slot alone: version 68, and its font body is the one above without the
    // five bytes of the ending (count 0, IsRemapped 0).
    SlotTable alone;
    // Only the slot is copied. The options of slot 1 stay at their defaults here, and the
    // comparison needs them to draw the same glyphs as those in the fixture's table.
    alone.Slot(1) = table.Slot(1);
    auto atlas = std::make_unique<GlyphAtlas>();
    // The callback returns only the page size. The glyphs reach the save through atlas->font, the
    // same object that is passed to SavePackage.
    const auto select = [&](int k) -> TextureBits {
        if (k != 1)
            return {};
        RenderGlyphPages(atlas->font, alone.Slot(1), *faces.FontForSlot(alone.Slot(1), 96, alone.Options(1)),
                         alone.Options(1));
        // Page sides as powers of two: 2^8 = 256 each way.
        return {8, 8};
    };
    ASSERT_TRUE(SavePackage(dir / "latin.utx", alone, 0, atlas->font, select, [] { return test::kFixedDay; },
                            test::FixedRandom())
                    .ok);
    const Bytes latinBytes = test::ReadBytes(dir / "latin.utx");
    const PackageReadResult latin = ReadBack(latinBytes);
    EXPECT_EQ(test::Int32At(latinBytes, 4), kPackageVersion);

    const std::int32_t fontExport = latin.package.fonts.at(0).exportIndex;
    // The font body stores its texture references as export numbers, so the bodies can only be
    // byte for byte the same if the font has the same place in both export tables.
    ASSERT_EQ(read.package.fonts[0].exportIndex, fontExport);
    Bytes expected = BodyOf(latinBytes, latin.package, fontExport);
    // One byte for the compact index 0 and four for the int32 0.
    for (int i = 0; i < 5; ++i)
        expected.push_back(0);
    EXPECT_EQ(BodyOf(bytes, read.package, fontExport), expected);
    // Its page textures are the same pixels.
    for (std::size_t t = 0; t < latin.package.textures.size(); ++t)
        EXPECT_EQ(read.package.textures.at(t).mips.at(0).pixels, latin.package.textures[t].mips.at(0).pixels);
}

TEST(UnicodePackage, AListWithoutAUnicodeSlotWritesVersion68)
{
    TempDir dir;
    SaveFixture f;
    f.table.Slot(1) = test::MakeSlot("Plain");
    // Leaves a Unicode set on slot 2 while the slot itself has no font, so the version must not be
    // chosen from the options alone.
    f.table.Options(2).characters = NamedSet("european");  // an empty slot does not count
    ASSERT_TRUE(f.Save(dir / "plain.utx").ok);
    const Bytes bytes = test::ReadBytes(dir / "plain.utx");
    EXPECT_EQ(test::Int32At(bytes, 4), kPackageVersion);
    EXPECT_EQ(PackageVersionFor(f.table), kPackageVersion);
    EXPECT_TRUE(ReadBack(bytes).package.fonts.at(0).charRemap.empty());

    // Filling slot 2 is the only change, and it is enough to turn the version to 69.
    f.table.Slot(2) = test::MakeSlot("Wide");
    EXPECT_EQ(PackageVersionFor(f.table), kRemapPackageVersion);
}

TEST(UnicodePackage, ASetTooBigForItsPagesIsRefusedNamingTheSlotBeforeAnythingIsWritten)
{
    TempDir dir;
    SaveFixture f;
    f.table.Slot(1) = test::MakeSlot("Fine");
    f.table.Slot(3) = test::MakeSlot("Everything", 32, 32);
    // Spans all the 16-bit codes, far more than pages of 64 can take.
    f.table.Options(3).characters = CharacterSet::Unicode({{0x0000, 0xFFFF}});
    const SaveStatus st = f.Save(dir / "big.utx");
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.message, "Slot 3: " + CharacterCountError(f.table.Options(3).characters, 64));
    // Slot 1 is acceptable and comes first. Nothing selected and no file left behind mean that the
    // sizes of all slots are checked before work on the first one starts.
    EXPECT_TRUE(f.selected.empty());
    EXPECT_TRUE(dir.Files().empty());

    // 256 characters per page hold it.
    f.table.Options(3).perPage = 256;
    // Four times as many glyphs per page need a quarter of the pages; nothing else in the table
    // has changed.
    EXPECT_TRUE(f.Save(dir / "big.utx").ok);
}

TEST(UnicodePackage, TheLongestFontBodyAccountsForTheMap)
{
    auto atlas = std::make_unique<GlyphAtlas>();
    test::StandInRaster raster;
    SlotOptions options;
    options.characters = NamedSet("european");
    // Rendering fills in the codes and page counts, so the size below is that of a font as the
    // renderer leaves it.
    RenderGlyphPages(atlas->font, test::MakeSlot("Wide"), raster, options);
    const auto entries = static_cast<std::int32_t>(atlas->font.charCodes.size());
    // The options must predict the number of map entries exactly, because the upper bound is
    // worked out from that number.
    ASSERT_EQ(entries, options.GlyphCount());
    const std::int32_t pages = options.PageCount();
    const std::int32_t body = FontBodySize(atlas->font, kRemapPackageVersion);
    EXPECT_LE(body, FontBodySizeAtMost(pages, kRemapPackageVersion, entries));
    // The map adds its count as a compact index, four bytes per entry (two 16-bit numbers) and the
    // four bytes of IsRemapped. For 600 entries that is 2 + 2400 + 4 = 2406 bytes.
    EXPECT_EQ(FontBodySizeAtMost(pages, kRemapPackageVersion, entries) - FontBodySizeAtMost(pages),
              CompactIndexSize(entries) + 4 * entries + 4);
    EXPECT_EQ(FontBodySizeAtMost(4), kMaxFontBodySize);
}

/// A package made as the game's own are: version 69, one font of one 32 x 32 page of four 8 x 8
/// glyphs, its codes its indexes (an empty map, IsRemapped 0).
Bytes GameStylePackage()
{
    GameFont font;
    font.pageCount = 1;
    FontPage& page = font.pages[0];
    page.count = 4;
    page.bitmap = GrayBitmap(32, 32, 7);
    // Glyph 3 starts at x = 24 and ends at 32, exactly on the page's right edge. The test below
    // looks for this rectangle.
    for (int i = 0; i < 4; ++i)
        page.glyphs[static_cast<std::size_t>(i)] = {8 * i, 0, 8, 8};

    PackageTables t;
    AddBaseNames(t.names);
    // The next name added must be "Texture0", because the texture export below refers to it as
    // name + 1.
    const std::int32_t name = t.names.Add("SmallFont", kObjectNameFlags);
    t.names.Add("Texture0", kObjectNameFlags);
    const std::int32_t palette = t.exports.Add(kNamePalette0, kRefPaletteClass, 0, 0, kExportFlags);
    t.exports.Get(palette)->serialSize = kPaletteBodySize;
    const std::int32_t group = t.exports.Add(name, kRefPackageClass, 0, 0, kExportFlags);
    t.exports.Get(group)->serialSize = kGroupBodySize;
    const std::int32_t fontExport = t.exports.Add(name, kRefFontClass, 0, 0, kExportFlags);
    // Names an export that does not exist yet, so the texture has to be the next one added. It is
    // set before the size is taken, since the length of a compact index depends on its value.
    page.textureRef = fontExport + 1;
    t.exports.Get(fontExport)->serialSize = FontBodySize(font, kRemapPackageVersion);
    const std::int32_t texture = t.exports.Add(name + 1, kRefTextureClass, 0, group, kExportFlags);
    t.exports.Get(texture)->serialSize = TextureBodySize(5, 5);
    // Needs the serialSize of every export, since the offsets follow from the sizes. The bodies
    // below must then be written in the order of the exports: palette, group, font, texture.
    ComputeLayout(t);

    MemoryStream s;
    // The version in the header must be the one given to FontBodySize and EncodeFont, or the
    // reader would expect a different ending of the font body.
    WriteHeader(s, t, [] { return test::kFixedDay; }, test::FixedRandom(), kRemapPackageVersion);
    WriteNameTable(s, t.names);
    WritePalette(s);
    WriteGroup(s);
    // Writes exactly the size the layout counted on, whatever the encoder puts down, so the bodies
    // after it stay at their offsets.
    const auto put = [&s](std::int32_t size, const auto& encode) {
        Bytes body(static_cast<std::size_t>(size));
        SpanWriter out(body.data(), body.size());
        encode(out);
        s.Write(body.data(), body.size());
    };
    put(FontBodySize(font, kRemapPackageVersion), [&](SpanWriter& out) { EncodeFont(out, font, kRemapPackageVersion); });
    // The encoder needs the body's place in the file because a texture stores the absolute offset
    // of the field behind its pixels.
    put(TextureBodySize(5, 5),
        [&](SpanWriter& out) { EncodeTexture(out, t.exports.Get(texture)->serialOffset, 5, 5, page.bitmap); });
    WriteImportTable(s);
    WriteExportTable(s, t.exports);
    return s.Bytes();
}

TEST(UnicodePackage, TheGamesOwnVersion69FontsReadWithAnEmptyMapAndNoRemap)
{
    const Bytes bytes = GameStylePackage();
    const PackageReadResult r = ReadBack(bytes);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.package.header.version, kRemapPackageVersion);
    ASSERT_EQ(r.package.fonts.size(), 1u);
    const FontObject& font = r.package.fonts[0];
    // Version 69 alone does not make a font remapped; that depends on the ending of its own body.
    EXPECT_FALSE(font.isRemapped);
    EXPECT_TRUE(font.charRemap.empty());
    ASSERT_EQ(font.pages.size(), 1u);
    EXPECT_EQ(font.pages[0].chars.size(), 4u);
    EXPECT_EQ(font.pages[0].chars[3], (GlyphRect{24, 0, 8, 8}));
    EXPECT_EQ(font.charactersPerPage, 4);
}

}  // namespace
}  // namespace qs
