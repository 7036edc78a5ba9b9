/*
 * Decodes low-byte-first integers, compact indexes and byte views from a bounded range. Byte, the
 * fixed-width reads and Bytes pass one bounds test before they move the position, so a fault in
 * them leaves it unmoved. A compact index is built from single-byte reads, so a fault there can
 * leave the position part way through it.
 */
#include "ByteCursor.h"

#include <algorithm>

namespace qs {

ByteCursor::ByteCursor(std::span<const std::uint8_t> bytes)
    : bytes_(bytes), begin_(0), end_(static_cast<std::int64_t>(bytes.size())), pos_(0)
{
}

ByteCursor::ByteCursor(std::span<const std::uint8_t> bytes, std::int64_t begin, std::int64_t end) : bytes_(bytes)
{
    const auto size = static_cast<std::int64_t>(bytes.size());
    begin_ = std::clamp<std::int64_t>(begin, 0, size);
    // Clamping against begin_ makes a reversed range empty: of 100 bytes, 40..20 becomes 40..40.
    end_ = std::clamp<std::int64_t>(end, begin_, size);
    pos_ = begin_;
}

void ByteCursor::Fail(const std::string& message, std::int64_t offset)
{
    throw ByteFault(message, offset);
}

void ByteCursor::Need(std::int64_t count, const char* what) const
{
    // Tested first, since a negative count would pass the test below and move the cursor
    // backwards.
    if (count < 0)
        Fail(std::string(what) + ": negative length " + std::to_string(count), pos_);
    // Comparing with the bytes left avoids pos_ + count, which could overflow for a huge count.
    if (count > end_ - pos_)
        Fail(std::string(what) + " runs past the end (" + std::to_string(count) + " bytes needed, " +
                 std::to_string(end_ - pos_) + " left)",
             pos_);
}

void ByteCursor::Seek(std::int64_t offset, const char* what)
{
    // The end itself is allowed; a cursor there has nothing left.
    if (offset < begin_ || offset > end_)
        Fail(std::string(what) + " offset " + std::to_string(offset) + " lies outside " + std::to_string(begin_) +
                 ".." + std::to_string(end_),
             pos_);
    pos_ = offset;
}

std::uint8_t ByteCursor::Byte(const char* what)
{
    Need(1, what);
    return bytes_[static_cast<std::size_t>(pos_++)];
}

std::uint16_t ByteCursor::UInt16(const char* what)
{
    Need(2, what);
    const auto* p = bytes_.data() + pos_;
    pos_ += 2;
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ByteCursor::UInt32(const char* what)
{
    Need(4, what);
    const auto* p = bytes_.data() + pos_;
    pos_ += 4;
    // Each byte is widened before its shift, so a top byte of 0x80 or more never reaches the sign
    // bit of an int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::int32_t ByteCursor::Int32(const char* what)
{
    return static_cast<std::int32_t>(UInt32(what));
}

// The first byte holds the sign (0x80), a continuation flag (0x40) and the low 6 bits; each later
// byte adds 7 bits above them, with 0x80 as its continuation flag. Bytes 0x52 0x01 give 18 + (1 <<
// 6) = 82, and 0xD2 0x01 give -82.
std::int32_t ByteCursor::CompactIndex(const char* what)
{
    const std::int64_t start = pos_;
    const std::uint8_t first = Byte(what);
    std::uint64_t magnitude = first & 0x3Fu;
    bool more = (first & 0x40u) != 0;
    int shift = 6;
    for (int i = 1; more; ++i) {
        if (i == 5)
            Fail(std::string(what) + ": compact index longer than 5 bytes", start);
        const std::uint8_t b = Byte(what);
        magnitude |= static_cast<std::uint64_t>(b & 0x7Fu) << shift;
        shift += 7;
        more = (b & 0x80u) != 0;
    }
    const bool negative = (first & 0x80u) != 0;
    // Five bytes carry 6 + 4 * 7 = 34 bits, hence the 64-bit magnitude; 2^31 fits an int32 only
    // when negative.
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 31;
    if (magnitude > kLimit || (magnitude == kLimit && !negative))
        Fail(std::string(what) + ": compact index out of the 32-bit range", start);
    const auto m = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -m : m);
}

std::span<const std::uint8_t> ByteCursor::Bytes(std::int64_t count, const char* what)
{
    Need(count, what);
    const auto view = bytes_.subspan(static_cast<std::size_t>(pos_), static_cast<std::size_t>(count));
    pos_ += count;
    return view;
}

}  // namespace qs
