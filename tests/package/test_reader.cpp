// The package reader: what it finds wrong, and where; what it counts instead of failing; and that
// damaged input of any kind ends in a fault, never outside the bytes.

#include "package/PackageFormat.h"
#include "package/PackageReader.h"
#include "package/Primitives.h"
#include "PackageTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

using test::Bytes;
using test::ReadBack;
using test::SaveFixture;
using test::TempDir;

/// The package of one 256 x 256 slot named "UnrealFont" (268052 bytes; offsets as in the layout).
Bytes UnrealFontPackage(int width = 256, int height = 256)
{
    // The directory lives only as long as this call, so the bytes are returned and not a path.
    TempDir dir;
    SaveFixture f;
    f.table.Slot(1) = test::MakeSlot("UnrealFont", width, height);
    EXPECT_TRUE(f.Save(dir / "pack.utx").ok);
    return test::ReadBytes(dir / "pack.utx");
}

// Overwrites four bytes, lowest first, without changing the length. The value is unsigned, so -1
// is passed as 0xFFFFFFFF; at() throws if the place is outside the package.
void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(v >> (8 * i));
}

// The fault is a part of the expected message and need not be the whole of it.
struct Damage {
    const char* label;
    std::function<void(Bytes&)> apply;
    const char* fault;
    std::int64_t offset;
};

TEST(PackageReader, NamesTheFirstFaultAndItsOffset)
{
    const Bytes good = UnrealFontPackage();
    // The offsets in the cases are fixed numbers for this one layout. If the layout changes, this
    // stops the test before they damage the wrong bytes.
    ASSERT_EQ(good.size(), 268052u);
    ReadBack(good);
    // Most cases change one field and leave the rest intact. The palette's count goes from 256 (40
    // 04) to 255 (7F 03), so its last four-byte colour stays unread at 341 + 1027 - 4 = 1364. In
    // the texture at 5483 the pixel count is at 5538 and takes three bytes, so the pixels start at
    // 5541 and the width field follows 65536 bytes later, at 71077.
    const Damage cases[] = {
        {"tag", [](Bytes& b) { b[0] = 0; }, "not an Unreal package", 0},
        {"old version", [](Bytes& b) { b[4] = 60; }, "package version 60 is outside 61..69", 4},
        {"new version", [](Bytes& b) { b[4] = 70; }, "package version 70 is outside 61..69", 4},
        {"name without its zero", [](Bytes& b) { b[64 + 5] = 'X'; }, "name 0 does not end with a zero byte", 64},
        {"palette one colour short", [](Bytes& b) { b[341 + 1] = 0x7F; b[341 + 2] = 0x03; },
         "Palette Palette0): 4 unread bytes", 341 + 1027 - 4},
        {"font page naming the palette", [](Bytes& b) { b[1369 + 2] = 0x01; }, "is not a Texture export", 1371},
        {"skip offset one off", [](Bytes& b) { b[5483 + 51] = 0xA6; },
         "skip offset 71078 is not the offset of its width field, 71077", 5483 + 51},
        {"mip narrower than its pixels", [](Bytes& b) { Put32(b, 71077, 255); }, "pixel count 65536 is not its width 255",
         5483 + 55},
        {"one export too many", [](Bytes& b) { Put32(b, 20, 8); }, "runs past the end", 268052},
        {"huge name count", [](Bytes& b) { Put32(b, 12, 0x7FFFFFFF); }, "name count 2147483647 does not fit", 12},
        {"huge import count", [](Bytes& b) { Put32(b, 28, 100000); }, "import count 100000 does not fit", 28},
        {"huge generation count", [](Bytes& b) { Put32(b, 52, 0x10000000); }, "generation count 268435456 does not fit",
         52},
        {"negative export count", [](Bytes& b) { Put32(b, 20, 0xFFFFFFFF); }, "export count -1 is negative", 20},
        {"export table past the end", [](Bytes& b) { Put32(b, 24, 268053); }, "lies outside the file", 24},
        {"export name outside the names", [](Bytes& b) { b[267941 + 6] = 0x3F; }, "name index 63 is outside", 267941},
        {"import name outside the names", [](Bytes& b) { b[267899 + 6] = 0x3F; }, "name index 63 is outside", 267899},
        {"export class that does not exist", [](Bytes& b) { b[267941] = 0x87; }, "object reference -7 names no", 267941},
        {"property name outside the names", [](Bytes& b) { b[5483] = 0x3F; }, "property: name index 63", 5483},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.label);
        // A fresh copy for each case, so that no damage adds to another.
        Bytes bytes = good;
        d.apply(bytes);
        const PackageReadResult r = ReadPackage(bytes);
        // Fatal, since the fault is dereferenced below.
        ASSERT_FALSE(r.Ok());
        EXPECT_NE(r.fault->message.find(d.fault), std::string::npos) << r.fault->message;
        EXPECT_EQ(r.fault->offset, d.offset) << r.fault->message;
        EXPECT_EQ(r.fault->Describe().find('\n'), std::string::npos);
    }
}

// The expected number is the total for the whole font, not for one page.
struct OutsideCase {
    const char* label;
    int width, height, line, space;
    std::int32_t outside;
};

// With 64 glyphs on each of four pages, a 32 x 32 page has room for two rows of 16 and two glyphs
// of 10 + 3 pixels per row. Four fit and 60 do not, which makes 240 in all. With a spacing of -20
// each glyph starts 10 pixels left of the one before, so only the first on each page lies inside.
TEST(PackageReader, CountsGlyphRectanglesOutsideTheirPageWithoutFailing)
{
    // Stand-in glyphs are 10 pixels wide.
    const OutsideCase cases[] = {
        {"roomy page", 256, 256, 32, 3, 0},
        {"two rows of two fit a 32 x 32 page", 32, 32, 16, 3, 4 * 60},
        {"negative spacing walks left of the page", 256, 256, 32, -20, 4 * 63},
    };
    for (const OutsideCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        SaveFixture f;
        f.table.Slot(1) = test::MakeSlot("Edge", c.width, c.height, c.line, c.space);
        ASSERT_TRUE(f.Save(dir / "pack.utx").ok);
        const auto r = ReadBack(test::ReadBytes(dir / "pack.utx"));
        ASSERT_EQ(r.package.fonts.size(), 1u);
        EXPECT_EQ(r.package.fonts[0].rectsOutside, c.outside);
        // The font's total must be the sum of what its pages count for themselves.
        std::int32_t sum = 0;
        for (const FontPageInfo& p : r.package.fonts[0].pages)
            sum += p.rectsOutside;
        EXPECT_EQ(sum, c.outside);
    }
}

// The package is read once for every length and three times for every byte, so the small 32 x 32
// pages keep the number of reads down.
TEST(PackageReader, AnyCutOrChangedByteEndsInAFaultInsideTheBytes)
{
    const Bytes good = UnrealFontPackage(32, 32);
    ReadBack(good);
    // Starts with no bytes at all and stops one short of the full length. Even the last byte
    // counts, because the export table ends the file.
    for (std::size_t length = 0; length < good.size(); ++length) {
        const PackageReadResult r = ReadPackage(std::span(good.data(), length));
        ASSERT_FALSE(r.Ok()) << "cut at " << length;
        ASSERT_GE(r.fault->offset, 0);
        // An offset equal to the length is allowed: it is where the first missing byte would be.
        ASSERT_LE(r.fault->offset, static_cast<std::int64_t>(length));
    }
    Bytes bytes = good;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const std::uint8_t original = bytes[at];
        // All bits clear, all bits set, and bit 6 flipped, which in the first byte of a compact
        // index says whether more bytes follow.
        for (std::uint8_t v : {std::uint8_t{0x00}, std::uint8_t{0xFF}, static_cast<std::uint8_t>(original ^ 0x40)}) {
            bytes[at] = v;
            const PackageReadResult r = ReadPackage(bytes);
            // A changed byte may well go unnoticed, in a pixel for instance, so success is
            // accepted; only a reported fault has its offset checked.
            if (!r.Ok()) {
                ASSERT_GE(r.fault->offset, 0) << "byte " << at;
                ASSERT_LE(r.fault->offset, static_cast<std::int64_t>(bytes.size())) << "byte " << at;
            }
        }
        // Put back so that the package differs from the good one in one byte at a time.
        bytes[at] = original;
    }
}

TEST(PackageReader, ReadsAnOlderLayoutWithZeroTerminatedNamesAndAHeritageTable)
{
    // Version 63: a 44-byte header ending in the heritage count and offset, names ending in a zero.
    MemoryStream s;
    const char* names[] = {"None", "Core", "Package", "Class", "MyGroup"};
    // Eleven int32s of four bytes, written by the loop below.
    const std::int32_t nameOffset = 44;
    // The offsets are worked out before anything is written, because the header comes first and
    // must already hold them.
    std::int32_t bodyOffset = nameOffset;
    for (const char* n : names)
        bodyOffset += static_cast<std::int32_t>(std::string(n).size()) + 1 + 4;
    // The group's body is a single byte, the index of "None" that ends its empty property list.
    // With the names taking 52 bytes it lies at 96, so the imports start at 97.
    const std::int32_t importOffset = bodyOffset + 1;
    // The import entry takes 1 + 1 + 4 + 1 = 7 bytes, as the name indexes used in it are all below
    // 64.
    const std::int32_t exportOffset = importOffset + 7;
    const std::int32_t heritageOffset = exportOffset + 12;
    for (std::int32_t v : {static_cast<std::int32_t>(kPackageTag), 63, 1, 5, nameOffset, 1, exportOffset, 1, importOffset, 1,
                           heritageOffset})
        WriteInt32(s, v);
    for (const char* n : names) {
        // One more than the length, so the literal's own zero byte is written as the terminator.
        s.Write(n, std::string(n).size() + 1);
        WriteInt32(s, 0x00070010);
    }
    WriteByte(s, 0);  // the group's body: no properties
    WriteCompactIndex(s, 1);  // import: Core.Class Core.Package
    WriteCompactIndex(s, 3);
    WriteInt32(s, 0);
    WriteCompactIndex(s, 2);
    // A negative reference means an import: -1 is the first one, whose object name is "Package".
    // That is why the reader lists this export among the groups.
    WriteCompactIndex(s, -1);  // export: a Package named MyGroup
    WriteCompactIndex(s, 0);
    WriteInt32(s, 0);
    WriteCompactIndex(s, 4);
    WriteInt32(s, static_cast<std::int32_t>(kExportFlags));
    WriteCompactIndex(s, 1);
    WriteCompactIndex(s, bodyOffset);
    const std::vector<std::uint8_t> guid(16, 0xAB);
    s.Write(guid.data(), guid.size());

    const auto r = ReadBack(s.Bytes());
    EXPECT_EQ(r.package.header.version, 63);
    EXPECT_EQ(r.package.header.heritageCount, 1);
    EXPECT_EQ(r.package.header.heritageOffset, heritageOffset);
    EXPECT_EQ(r.package.Name(4), "MyGroup");
    // Groups are kept as export numbers counted from 1.
    EXPECT_EQ(r.package.groups, std::vector<std::int32_t>{1});
    EXPECT_EQ(r.package.ClassName(1), "Package");
}

TEST(PackageReader, AFileThatCannotBeReadIsAFaultWithoutAnOffset)
{
    TempDir dir;
    const PackageReadResult r = ReadPackageFile(dir / "none.utx");
    ASSERT_FALSE(r.Ok());
    // -1 stands for a fault that has no place in the bytes, since none were read.
    EXPECT_EQ(r.fault->offset, -1);
    // rfind with position 0 can match only at the start, so this checks how the text begins.
    EXPECT_EQ(r.fault->Describe().rfind("Cannot open file", 0), 0u) << r.fault->Describe();
}

}  // namespace
}  // namespace qs
