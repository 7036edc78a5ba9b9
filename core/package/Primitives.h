#pragma once
// The three ways a package stores a number: one byte, a little-endian int32, and the compact index
// (a signed 32-bit value in 1 to 5 bytes). Each value goes to the stream in a write of its own, at
// the stream's current position; a stream that fails keeps its failure (see ByteStream).

#include "io/ByteStream.h"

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

/// The compact index bytes of `value` (1 to 5 of `out`); returns how many. For tests and tools.
int EncodeCompactIndex(std::int32_t value, std::uint8_t out[5]);

}  // namespace qs
