/*
 * Turns numbers into package bytes, with one encoder per format shared by the stream functions and
 * SpanWriter so that both give the same output. CompactIndexSize works out the length without
 * encoding, so its limits must stay in step with EncodeCompactIndex.
 */
#include "Primitives.h"

#include <cstring>

namespace qs {

namespace {

std::uint32_t Magnitude(std::int32_t value)
{
    // Negating in unsigned arithmetic: INT32_MIN gives 2^31 without overflow.
    const auto bits = static_cast<std::uint32_t>(value);
    return value < 0 ? 0u - bits : bits;
}

}  // namespace

void WriteByte(ByteStream& stream, std::uint8_t value)
{
    stream.Write(&value, 1);
}

void WriteInt32(ByteStream& stream, std::int32_t value)
{
    std::uint8_t bytes[4];
    EncodeInt32(value, bytes);
    stream.Write(bytes, sizeof bytes);
}

int EncodeCompactIndex(std::int32_t value, std::uint8_t out[5])
{
    std::uint32_t m = Magnitude(value);
    std::uint8_t first = value < 0 ? 0x80 : 0x00;
    // For 300 the low 6 bits are 2C and 4 remains, giving 6C 04; -300 gives EC 04.
    first = static_cast<std::uint8_t>(first | (m & 0x3Fu));
    m >>= 6;
    if (m != 0)
        first |= 0x40;
    int n = 0;
    out[n++] = first;
    while (m != 0) {
        auto next = static_cast<std::uint8_t>(m & 0x7Fu);
        m >>= 7;
        if (m != 0)
            next |= 0x80;
        out[n++] = next;
    }
    return n;
}

void WriteCompactIndex(ByteStream& stream, std::int32_t value)
{
    std::uint8_t bytes[5];
    const int n = EncodeCompactIndex(value, bytes);
    stream.Write(bytes, static_cast<std::size_t>(n));
}

void SpanWriter::CompactIndex(std::int32_t value)
{
    std::uint8_t bytes[5];
    Bytes(bytes, static_cast<std::size_t>(EncodeCompactIndex(value, bytes)));
}

void SpanWriter::Bytes(const void* bytes, std::size_t size)
{
    // A size of 0 skips memcpy, which needs valid pointers even then.
    if (std::uint8_t* p = Take(size); p != nullptr && size != 0)
        std::memcpy(p, bytes, size);
}

std::int32_t CompactIndexSize(std::int32_t value)
{
    const std::uint32_t m = Magnitude(value);
    // The first byte holds 6 magnitude bits and each later one 7, so the limits are 2^6, 2^13,
    // 2^20 and 2^27.
    if (m < 0x40u)
        return 1;
    if (m < 0x2000u)
        return 2;
    if (m < 0x100000u)
        return 3;
    if (m < 0x8000000u)
        return 4;
    return 5;
}

}  // namespace qs
