/*
 * Implements the memory and file streams, which share one rule: the position stays between 0 and
 * the size, since a seek outside that range fails instead of moving.
 */
#include "ByteStream.h"

#include <algorithm>
#include <cstring>

namespace qs {

void MemoryStream::Write(const void* data, std::size_t size)
{
    if (failed_ || size == 0)
        return;
    const auto* in = static_cast<const std::uint8_t*>(data);
    // The position never exceeds the size, so the subtraction below cannot wrap. With 10 bytes
    // held and position 8, writing 5 overwrites 2, appends 3 and ends at 13.
    const auto pos = static_cast<std::size_t>(pos_);
    // Overwrite what lies before the end, append the rest (appending never zero-fills first).
    const std::size_t overlap = std::min(size, bytes_.size() - pos);
    if (overlap != 0)
        std::memcpy(bytes_.data() + pos, in, overlap);
    bytes_.insert(bytes_.end(), in + overlap, in + size);
    pos_ = static_cast<std::int64_t>(pos + size);
}

void MemoryStream::Seek(std::int64_t offset)
{
    if (offset < 0 || offset > Size()) {
        failed_ = true;
        return;
    }
    pos_ = offset;
}

void MemoryStream::Clear()
{
    bytes_.clear();
    pos_ = 0;
    failed_ = false;
}

FileStream::~FileStream()
{
    Close();
}

void FileStream::Write(const void* data, std::size_t size)
{
    if (failed_ || file_ == nullptr || size == 0)
        return;
    if (std::fwrite(data, 1, size, file_) != size) {
        failed_ = true;
        return;
    }
    pos_ += static_cast<std::int64_t>(size);
    // Overwriting after a seek back leaves the size alone; only writing past the end raises it.
    size_ = std::max(size_, pos_);
}

void FileStream::Seek(std::int64_t offset)
{
    if (failed_ || file_ == nullptr)
        return;
    if (offset < 0 || offset > size_ || std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
        failed_ = true;
        return;
    }
    pos_ = offset;
}

void FileStream::Close()
{
    if (file_ == nullptr)
        return;
    // Buffered bytes may fail to reach the file only here, so Failed() is conclusive only after
    // Close.
    if (std::fflush(file_) != 0)
        failed_ = true;
    if (std::fclose(file_) != 0)
        failed_ = true;
    file_ = nullptr;
}

}  // namespace qs
