#pragma once
// The three ways a package stores a number: one byte, a little-endian int32, and the compact index
// (a signed 32-bit value in 1 to 5 bytes). The stream functions hand each value to the stream in a
// write of its own, at the stream's current position; a stream that fails keeps its failure (see
// ByteStream). SpanWriter puts the same bytes straight into memory the caller has sized.

#include "io/ByteStream.h"

#include <cstddef>
#include <cstdint>

namespace qs {

/// Writes one byte.
void WriteByte(ByteStream& stream, std::uint8_t value);

/// Writes `value` as 4 bytes, low byte first.
void WriteInt32(ByteStream& stream, std::int32_t value);

/// Writes `value` as a compact index: first byte = sign (bit 7), "more follows" (bit 6) and
/// magnitude bits 0-5; each further byte = "more follows" (bit 7) and the next 7 magnitude bits.
/// Zero is the single byte 00; INT32_MIN has the magnitude 2^31 (C0 80 80 80 10).
void WriteCompactIndex(ByteStream& stream, std::int32_t value);

/// The number of bytes WriteCompactIndex writes for `value`: 1 to 5.
std::int32_t CompactIndexSize(std::int32_t value);

/// The compact index bytes of `value` (1 to 5 of `out`); returns how many.
int EncodeCompactIndex(std::int32_t value, std::uint8_t out[5]);

/// The 4 bytes of `value`, low byte first, into `out`.
inline void EncodeInt32(std::int32_t value, std::uint8_t out[4])
{
    const auto v = static_cast<std::uint32_t>(value);
    out[0] = static_cast<std::uint8_t>(v);
    out[1] = static_cast<std::uint8_t>(v >> 8);
    out[2] = static_cast<std::uint8_t>(v >> 16);
    out[3] = static_cast<std::uint8_t>(v >> 24);
}

/// Writes into `capacity` bytes of memory at `data`, which the caller owns, from its start onwards,
/// with the encodings above. A write that would pass the end writes nothing and marks the writer
/// failed, and every later write does nothing (the failure sticks, as a stream's does).
class SpanWriter {
public:
    SpanWriter(std::uint8_t* data, std::size_t capacity) : data_(data), capacity_(capacity) {}

    void Byte(std::uint8_t value)
    {
        if (std::uint8_t* p = Take(1))
            *p = value;
    }
    void Int32(std::int32_t value)
    {
        if (std::uint8_t* p = Take(4))
            EncodeInt32(value, p);
    }
    void CompactIndex(std::int32_t value);
    void Bytes(const void* bytes, std::size_t size);
    /// Moves past the next `size` bytes and returns where they start, for the caller to fill; nullptr
    /// (and failed) when they do not fit.
    std::uint8_t* Take(std::size_t size)
    {
        if (failed_ || size > capacity_ - pos_) {
            failed_ = true;
            return nullptr;
        }
        std::uint8_t* p = data_ + pos_;
        pos_ += size;
        return p;
    }

    /// Bytes written (or taken) so far.
    std::size_t Position() const { return pos_; }
    std::size_t Capacity() const { return capacity_; }
    bool Failed() const { return failed_; }

private:
    std::uint8_t* data_;
    std::size_t capacity_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace qs
