#pragma once
// A bounded cursor over bytes held elsewhere: every read checks that it stays inside [begin, end),
// and a read that would leave it throws ByteFault naming what was being read and where. Nothing is
// ever read outside the span. Positions are offsets from the start of the whole buffer, so a cursor
// over one object's body still reports file offsets.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace qs {

/// A fault in the bytes: what is wrong and the offset (from the start of the buffer) where it is.
struct ByteFault : std::runtime_error {
    ByteFault(std::string message, std::int64_t at) : std::runtime_error(std::move(message)), offset(at) {}
    std::int64_t offset;
};

class ByteCursor {
public:
    /// A cursor over all of `bytes`, at offset 0.
    explicit ByteCursor(std::span<const std::uint8_t> bytes);
    /// A cursor over bytes [begin, end) of `bytes`, at `begin`; the range must lie inside the buffer
    /// (it is clipped to it otherwise).
    ByteCursor(std::span<const std::uint8_t> bytes, std::int64_t begin, std::int64_t end);

    std::int64_t Position() const { return pos_; }
    std::int64_t Begin() const { return begin_; }
    std::int64_t End() const { return end_; }
    std::int64_t Remaining() const { return end_ - pos_; }
    std::span<const std::uint8_t> Buffer() const { return bytes_; }

    /// Moves to `offset` (begin <= offset <= end); otherwise throws, naming `what`.
    void Seek(std::int64_t offset, const char* what);

    /// Each read names what it reads (e.g. "name count"), for the message of a fault.
    std::uint8_t Byte(const char* what);
    std::int32_t Int32(const char* what);
    std::uint32_t UInt32(const char* what);
    std::uint16_t UInt16(const char* what);
    /// A compact index: 1 to 5 bytes; a magnitude beyond 32 bits (or 2^31 without the sign) faults.
    std::int32_t CompactIndex(const char* what);
    /// `count` bytes as a view into the buffer (count >= 0).
    std::span<const std::uint8_t> Bytes(std::int64_t count, const char* what);
    void Skip(std::int64_t count, const char* what) { (void)Bytes(count, what); }

    /// Throws a ByteFault at `offset` with `message`.
    [[noreturn]] static void Fail(const std::string& message, std::int64_t offset);

private:
    void Need(std::int64_t count, const char* what) const;

    std::span<const std::uint8_t> bytes_;
    std::int64_t begin_ = 0;
    std::int64_t end_ = 0;
    std::int64_t pos_ = 0;
};

}  // namespace qs
