#include "OutputBuffer.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace qs {

namespace {

#if defined(__linux__)
// The huge page size of x86-64 and of most arm64 kernels.
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
// Below this, asking for huge pages is not worth a system call.
constexpr std::size_t kHugePagesFrom = std::size_t{4} << 20;
#endif

}  // namespace

OutputBuffer::OutputBuffer(std::size_t size) : data_(new std::uint8_t[size == 0 ? 1 : size]), size_(size)
{
#if defined(__linux__)
    // The whole huge pages inside the block may be backed as such when they are first touched: a
    // handful of page faults instead of one per 4 KiB. Memory the allocator hands out again after
    // an earlier save is resident already and takes none. Only a hint: without transparent huge
    // pages nothing changes.
    if (size >= kHugePagesFrom) {
        const auto begin = reinterpret_cast<std::uintptr_t>(data_);
        const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
        const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
        if (last > first)
            ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
}

OutputBuffer::~OutputBuffer()
{
    delete[] data_;
}

}  // namespace qs
