#pragma once
// Memory for one large output that is filled once and then written out, such as the bodies of a
// package.

#include <cstddef>
#include <cstdint>

namespace qs {

/// A block of `size` bytes from the heap, freed with the buffer. Its bytes start undefined: nothing
/// is cleared, so the owner writes every byte it uses, and fresh memory becomes resident only where
/// it is written. On Linux the system is asked to back the block's whole huge pages as such, so that
/// filling 13 MB of fresh memory takes a handful of page faults instead of some 3400 (each costly on
/// virtual machines); memory the heap hands out again is resident already. Throws std::bad_alloc
/// when there is no room.
class OutputBuffer {
public:
    explicit OutputBuffer(std::size_t size);
    ~OutputBuffer();
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    std::uint8_t* Data() { return data_; }
    const std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace qs
