// Bytes, int32s and compact indexes: the writer's bytes, its size function and the reader's cursor
// agree.

#include "package/ByteCursor.h"
#include "package/Primitives.h"
#include "PackageTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace qs {
namespace {

using test::Hex;
using test::HexOf;
using test::Written;

// The expected bytes are hex text, which Hex turns into bytes.
struct CompactCase {
    std::int32_t value;
    const char* bytes;
};

// The first byte holds the sign in bit 7, a "more follows" flag in bit 6 and the six lowest bits
// of the magnitude; later bytes hold seven bits each, with their flag in bit 7. 1027 = 16 * 64 + 3
// gives 43 (40 + 3), then 10. Negative numbers store their magnitude, so -64 differs from 64 only
// in the first byte.
TEST(CompactIndex, WritesTheBytesOfTheTable)
{
    const CompactCase cases[] = {
        {0, "00"},
        {1, "01"},
        {63, "3F"},
        {64, "40 01"},
        {256, "40 04"},
        {1027, "43 10"},
        {8191, "7F 7F"},
        {8192, "40 80 01"},
        {65536, "40 80 08"},
        {1048576, "40 80 80 01"},
        {134217728, "40 80 80 80 01"},
        {2147483647, "7F FF FF FF 0F"},
        {-1, "81"},
        {-4, "84"},
        {-63, "BF"},
        {-64, "C0 01"},
        {INT32_MIN, "C0 80 80 80 10"},
    };
    for (const CompactCase& c : cases) {
        SCOPED_TRACE(c.value);
        const auto bytes = Written([&](ByteStream& s) { WriteCompactIndex(s, c.value); });
        // Both sides pass through HexOf, so the spacing of the table's text does not matter.
        EXPECT_EQ(HexOf(bytes), HexOf(Hex(c.bytes)));
        EXPECT_EQ(CompactIndexSize(c.value), static_cast<std::int32_t>(bytes.size()));
    }
}

// Every value where the byte count can change: each power of two and its neighbours, both signs.
std::set<std::int32_t> BoundaryValues()
{
    // The loop reaches the extremes too; the set drops the repeats.
    std::set<std::int32_t> values{0, INT32_MAX, INT32_MIN, INT32_MIN + 1};
    for (int bit = 0; bit <= 31; ++bit) {
        // 64 bits wide because 2^31 and its upper neighbour do not fit in an int32. The range
        // check below drops those but keeps -2^31. For bit 6 the values are 63, 64, 65 and their
        // negatives, where one byte becomes two.
        const std::int64_t p = std::int64_t{1} << bit;
        for (std::int64_t v : {p - 1, p, p + 1})
            for (std::int64_t signed_v : {v, -v})
                if (signed_v >= INT32_MIN && signed_v <= INT32_MAX)
                    values.insert(static_cast<std::int32_t>(signed_v));
    }
    return values;
}

TEST(CompactIndex, SizeReaderAndWriterAgreeAtEveryBoundary)
{
    for (std::int32_t v : BoundaryValues()) {
        SCOPED_TRACE(v);
        const auto bytes = Written([&](ByteStream& s) { WriteCompactIndex(s, v); });
        ASSERT_EQ(CompactIndexSize(v), static_cast<std::int32_t>(bytes.size()));
        // Five bytes are the longest encoding: 6 + 4 * 7 = 34 bits hold any 32-bit magnitude.
        std::uint8_t encoded[5];
        ASSERT_EQ(EncodeCompactIndex(v, encoded), static_cast<int>(bytes.size()));
        ByteCursor c(bytes);
        EXPECT_EQ(c.CompactIndex("value"), v);
        // The cursor must use up exactly what was written, not merely return the right value.
        EXPECT_EQ(c.Remaining(), 0);
    }
}

TEST(CompactIndex, TheCursorRejectsWhatNoWriterMakes)
{
    // A missing byte is reported at the place where it should have been, a malformed number at its
    // first byte. The magnitude 2^31 is refused only with a plus sign: with C0 as its first byte
    // it is INT32_MIN.
    struct Bad {
        const char* bytes;
        const char* fault;
        std::int64_t offset;
    } cases[] = {
        {"", "runs past the end", 0},
        {"40", "runs past the end", 1},
        {"40 80 80 80 80 01", "longer than 5 bytes", 0},
        {"40 80 80 80 10", "out of the 32-bit range", 0},  // +2^31
        {"7F FF FF FF 1F", "out of the 32-bit range", 0},  // 2^32 - 1
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.bytes);
        const auto bytes = Hex(b.bytes);
        ByteCursor c(bytes);
        // Caught by hand and not with EXPECT_THROW, because the message and the offset are checked
        // too.
        try {
            c.CompactIndex("value");
            ADD_FAILURE() << "no fault";
        } catch (const ByteFault& f) {
            EXPECT_NE(std::string(f.what()).find(b.fault), std::string::npos) << f.what();
            EXPECT_EQ(f.offset, b.offset);
        }
    }
}

TEST(Primitives, Int32AndByteAreLittleEndian)
{
    struct IntCase {
        std::int32_t value;
        const char* bytes;
    } cases[] = {
        {0, "00 00 00 00"},
        {1338, "3A 05 00 00"},
        {-2, "FE FF FF FF"},
        {static_cast<std::int32_t>(0x9E2A83C1u), "C1 83 2A 9E"},
        {0x000F0004, "04 00 0F 00"},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(HexOf(Written([&](ByteStream& s) { WriteInt32(s, c.value); })), c.bytes);
    EXPECT_EQ(HexOf(Written([](ByteStream& s) { WriteByte(s, 0xA5); })), "A5");
}

TEST(ByteCursor, NeverReadsOutsideItsRange)
{
    const auto bytes = Hex("01 02 03 04 05 06 07 08");
    // The range runs from offset 2 up to but not including 6.
    ByteCursor body(bytes, 2, 6);  // 03 04 05 06
    EXPECT_EQ(body.Int32("value"), 0x06050403);
    // The buffer goes on with 07, but the cursor's own end counts, not the buffer's.
    EXPECT_THROW(body.Byte("next"), ByteFault);
    EXPECT_THROW(body.Seek(7, "far"), ByteFault);
    EXPECT_THROW(body.Bytes(-1, "negative"), ByteFault);
    ByteCursor clipped(bytes, 6, 100);  // an end past the buffer is clipped to it
    EXPECT_EQ(clipped.Remaining(), 2);
}

}  // namespace
}  // namespace qs
