// Every byte of a whole package, pinned: packages saved with the fixed clock and generator hash to
// the values the writer gave when these tables were made. The layout's edges are all here: name
// entries with a two-byte length, pixel counts of two and three bytes, texture references of 64
// and more in the font bodies, body offsets past 1 MiB in the export table, pages of other sizes
// cropped or padded, empty slots between filled ones. When a hash differs, the region that holds
// the difference is named.

#include "PackageTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qs {
namespace {

using test::Bytes;
using test::Int32At;
using test::SaveFixture;
using test::TempDir;

std::uint64_t Fnv1a(const Bytes& bytes, std::size_t offset, std::size_t count)
{
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (std::size_t i = offset; i < offset + count && i < bytes.size(); ++i) {
        h ^= bytes[i];
        h *= 0x100000001B3ull;
    }
    return h;
}

std::string HashText(std::uint64_t h)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(h));
    return buf;
}

/// Sizes and hashes of a package file's parts, taken from the offsets its header gives.
struct Regions {
    std::size_t size = 0;
    std::string header, names, bodies, imports, exports;
};

Regions Cut(const Bytes& file)
{
    Regions r;
    r.size = file.size();
    if (file.size() < 64)
        return r;
    const auto importOffset = static_cast<std::size_t>(Int32At(file, 32));
    const auto exportOffset = static_cast<std::size_t>(Int32At(file, 24));
    // The first body starts where the name table ends: the palette's offset is the first export's.
    const PackageReadResult read = ReadPackage(file);
    const std::size_t bodies =
        read.Ok() && !read.package.exports.empty() ? static_cast<std::size_t>(read.package.exports[0].serialOffset) : 64;
    r.header = HashText(Fnv1a(file, 0, 64));
    r.names = HashText(Fnv1a(file, 64, bodies - 64));
    r.bodies = HashText(Fnv1a(file, bodies, importOffset - bodies));
    r.imports = HashText(Fnv1a(file, importOffset, exportOffset - importOffset));
    r.exports = HashText(Fnv1a(file, exportOffset, file.size() - exportOffset));
    return r;
}

struct GoldenCase {
    const char* label;
    void (*fill)(SlotTable&);
    int currentSlot;
    Regions expected;
};

void ThreeSmallSlots(SlotTable& t)
{
    t.Slot(2) = test::MakeSlot("Small\xE9", 32, 32, 16, 1);
    t.Slot(5) = test::MakeSlot(std::string(63, 'w'), 64, 32, 20, -2);  // a name entry with a two-byte length
    t.Slot(9) = test::MakeSlot("Wide", 128, 64, 24, 5);                  // 8192 pixels: a three-byte count
    t.Slot(12).SetPointSize(40);                                         // not filled: left out
}

void FiftySlots(SlotTable& t)
{
    for (int k = 1; k <= SlotTable::kSlotCount; ++k) {
        const int sizes[] = {32, 64, 128, 64};
        t.Slot(k) = test::MakeSlot("Font" + std::to_string(k), sizes[k % 4], sizes[(k / 4) % 4], 16 + k % 40, k % 7 - 3);
    }
    t.Slot(17) = test::MakeSlot("Odd", 100, 70, 18);   // the selectors give 256 x 256: padded
    t.Slot(33) = test::MakeSlot("Big", 300, 300, 40);  // cropped to 256 x 256
    t.Slot(40).SetName("");                            // an empty slot among filled ones
}

TEST(PackageBytes, EveryByteIsWhatTheWriterHasAlwaysWritten)
{
    const GoldenCase cases[] = {
        {"three small slots", ThreeSmallSlots, 5,
         {60108, "CAADFEC82AECAD81", "A915137BF586EBBF", "A2863946C608B904", "A859FDD1D2C32F1D", "A3D4BCCCBE16F490"}},
        {"fifty slots, over 1 MiB", FiftySlots, 1,
         {1736434, "F99210194E109CE3", "2C83BC1D935EEC0E", "F635F5DBBEF0A4D1", "A859FDD1D2C32F1D", "834043ED26D2DD0D"}},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        SaveFixture f;
        c.fill(f.table);
        const auto target = dir / "pack.utx";
        ASSERT_TRUE(f.Save(target, c.currentSlot).ok);
        const Bytes file = test::ReadBytes(target);
        test::ReadBack(file);
        const Regions got = Cut(file);
        EXPECT_EQ(got.size, c.expected.size);
        EXPECT_EQ(got.header, c.expected.header) << "the header";
        EXPECT_EQ(got.names, c.expected.names) << "the name table";
        EXPECT_EQ(got.bodies, c.expected.bodies) << "the object bodies";
        EXPECT_EQ(got.imports, c.expected.imports) << "the import table";
        EXPECT_EQ(got.exports, c.expected.exports) << "the export table";
    }
}

}  // namespace
}  // namespace qs
