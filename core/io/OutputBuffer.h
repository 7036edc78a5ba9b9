#pragma once
// Memory for one large output that is filled once and then written out, such as the bodies of a
// package.

#include <cstddef>
#include <cstdint>

namespace qs {

/// A block of `size` bytes taken from the system in one piece and given back when the buffer is
/// destroyed. Its bytes start undefined: nothing is cleared, so the owner writes every byte it
/// uses, and memory becomes resident only where it is written. On Linux the block is a mapping of
/// its own, aligned so that the system may back it with huge pages: filling 13 MB then takes a
/// handful of page faults instead of some 3400 (each costly on virtual machines). Elsewhere it is
/// heap memory. Throws std::bad_alloc when the system has no room.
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
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    void* mapping_ = nullptr;  // the whole mapping (Linux), of mappedBytes_
    std::size_t mappedBytes_ = 0;
};

}  // namespace qs
