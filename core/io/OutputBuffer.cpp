#include "OutputBuffer.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace qs {

namespace {

#if defined(__linux__)
// The huge page size of x86-64 and of most arm64 kernels; on others the alignment only costs a
// little address space.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this, a mapping of its own is not worth its system calls.
constexpr std::size_t kSmallestMapping = std::size_t{1} << 20;
#endif

}  // namespace

OutputBuffer::OutputBuffer(std::size_t size) : size_(size)
{
#if defined(__linux__)
    if (size >= kSmallestMapping) {
        mappedBytes_ = size + kHugePage;  // room to start on a huge page boundary
        mapping_ = ::mmap(nullptr, mappedBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping_ == MAP_FAILED) {
            mapping_ = nullptr;
            throw std::bad_alloc();
        }
        const auto start = reinterpret_cast<std::uintptr_t>(mapping_);
        data_ = reinterpret_cast<std::uint8_t*>((start + kHugePage - 1) & ~(kHugePage - 1));
        // Only a hint: without transparent huge pages the block is made of normal pages.
        ::madvise(data_, size_, MADV_HUGEPAGE);
        return;
    }
#endif
    data_ = new std::uint8_t[size == 0 ? 1 : size];
}

OutputBuffer::~OutputBuffer()
{
#if defined(__linux__)
    if (mapping_ != nullptr) {
        ::munmap(mapping_, mappedBytes_);
        return;
    }
#endif
    delete[] data_;
}

}  // namespace qs
