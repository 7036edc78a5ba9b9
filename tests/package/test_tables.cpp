// The name, import and export tables.

#include "package/PackageFormat.h"
#include "package/Tables.h"
#include "package/PackageTables.h"
#include "PackageTestSupport.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

using test::Hex;
using test::HexOf;
using test::Slice;
using test::Written;

// Each name costs six bytes besides its text: a one-byte length, a closing zero and four bytes of
// flags. For 17 names that is 102 of the 205 bytes, which leaves 103 for the characters.
TEST(NameTable, BaseNamesTake205BytesAndFillTheHeaderCount)
{
    NameTable names;
    AddBaseNames(names);
    ASSERT_EQ(names.Count(), 17);
    EXPECT_EQ(names.GetSize(), 205);

    MemoryStream file;
    // WriteNameTable goes back into the header to set the count at offset 12 (0x11 is 17). The
    // filler makes a write to other header bytes show, and the position must end behind the table
    // again, at 269.
    const std::vector<std::uint8_t> header(64, 0xEE);
    file.Write(header.data(), header.size());
    EXPECT_EQ(WriteNameTable(file, names), 64 + 205);
    EXPECT_EQ(file.Position(), 64 + 205);
    const auto& bytes = file.Bytes();
    ASSERT_EQ(bytes.size(), 64u + 205u);
    EXPECT_EQ(HexOf(Slice(bytes, 8, 8)), "EE EE EE EE 11 00 00 00");  // only the count changed

    // "Palette0" is the last entry: 09, its 8 characters, 00, flags 10 00 07 00.
    EXPECT_EQ(HexOf(Slice(bytes, 64 + 205 - 14, 14)), HexOf(Hex("09 50 61 6C 65 74 74 65 30 00 10 00 07 00")));
    EXPECT_EQ(HexOf(Slice(bytes, 64, 10)), "05 4E 6F 6E 65 00 10 04 07 04");  // "None"
}

TEST(NameTable, LengthsAreCompactIndexesAndGetSizeAgrees)
{
    // The stored length counts the closing zero. 62 characters give 63, the most that six bits
    // hold; 63 give 64, so the first byte is the continuation bit 0x40 with low bits 0, and the
    // next byte, 01, counts 64s.
    struct Case {
        std::size_t length;
        const char* lengthBytes;
    } cases[] = {{0, "01"}, {1, "02"}, {62, "3F"}, {63, "40 01"}, {80, "51 01"}, {200, "49 03"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        NameTable names;
        names.Add(std::string(c.length, 'x'), kObjectNameFlags);
        MemoryStream file;
        // The count is set at offsets 12 to 15, so the stream needs at least 16 bytes before the
        // table.
        const std::vector<std::uint8_t> header(16, 0);
        file.Write(header.data(), header.size());
        WriteNameTable(file, names);
        // The length asked for is 16 more than what remains; the size checks below rely on Slice
        // stopping at the end.
        const auto table = Slice(file.Bytes(), 16, file.Bytes().size());
        EXPECT_EQ(static_cast<std::int32_t>(table.size()), names.GetSize());
        const auto lengthBytes = Hex(c.lengthBytes);
        EXPECT_EQ(HexOf(Slice(table, 0, lengthBytes.size())), c.lengthBytes);
        EXPECT_EQ(table.size(), lengthBytes.size() + c.length + 1 + 4);
    }
}

TEST(Tables, OutOfRangeLookUpsGiveNothing)
{
    NameTable names;
    EXPECT_EQ(names.Add("None", kNativeNameFlags), 0);
    EXPECT_EQ(names.Add("None", kNativeNameFlags), 1);  // no check for duplicates
    EXPECT_EQ(names.GetName(-1), "");
    EXPECT_EQ(names.GetName(names.Count()), "");
    EXPECT_EQ(names.GetFlags(names.Count()), 0u);
    EXPECT_EQ(names.GetFlags(0), kNativeNameFlags);
    names.Clear();
    EXPECT_EQ(names.Count(), 0);

    ExportTable exports;
    // Export numbers start at 1, unlike name indexes, which leaves 0 free to mean no object.
    EXPECT_EQ(exports.Add(16, -4, 0, 0, kExportFlags), 1);
    ExportEntry* first = exports.Get(1);
    for (int i = 0; i < 300; ++i)
        exports.Add(17, -3, 0, 2, kExportFlags);
    EXPECT_EQ(exports.Get(1), first);  // entries stay where they are while the list grows
    EXPECT_EQ(exports.Get(0), nullptr);
    EXPECT_EQ(exports.Get(exports.Count() + 1), nullptr);
    EXPECT_EQ(first->objectName, 16);
    EXPECT_EQ(first->classIndex, -4);
    EXPECT_EQ(first->serialSize, 0);
    EXPECT_EQ(first->data.Size(), 0);
    exports.Clear();
    EXPECT_EQ(exports.Count(), 0);
}

TEST(ExportTable, EntriesAreCompactExceptPackageAndFlags)
{
    // The first size, 1027, is 16 * 64 + 3: byte 43 holds the 3 and the continuation bit, byte 10
    // the 16. A negative class sets bit 0x80, so -4 is 84.
    struct Case {
        std::int32_t cls, super, package, name, size, offset;
        const char* bytes;
    } cases[] = {
        {-4, 0, 0, 16, 1027, 269, "84 00 00 00 00 00 10 04 00 0F 00 43 10 4D 04"},
        {-3, 0, 2, 18, 65604, 5483, "83 00 02 00 00 00 12 04 00 0F 00 44 81 08 6B 55"},
        {-6, 0, 0, 17, 1, 1368, "86 00 00 00 00 00 11 04 00 0F 00 01 58 15"},
    };
    for (const Case& c : cases) {
        ExportTable exports;
        ExportEntry& e = *exports.Get(exports.Add(c.name, c.cls, c.super, c.package, kExportFlags));
        e.serialSize = c.size;
        e.serialOffset = c.offset;
        EXPECT_EQ(HexOf(Written([&](ByteStream& s) { WriteExportTable(s, exports); })), c.bytes);
    }
}

TEST(ImportTable, IsTheSixClassesAndPackagesTheBodiesName)
{
    // Each import takes seven bytes, with its outer as a plain 32-bit number. FE FF FF FF is -2,
    // the second import, and -1 is the first.
    EXPECT_EQ(HexOf(Written(WriteImportTable)),
              "03 02 00 00 00 00 03 03 02 00 00 00 00 04 03 01 FE FF FF FF 05 "
              "03 01 FE FF FF FF 06 03 01 FE FF FF FF 07 03 01 FF FF FF FF 02");
}

}  // namespace
}  // namespace qs
