#include "ByteStream.h"

#include <algorithm>
#include <cstring>

namespace qs {

void MemoryStream::Write(const void* data, std::size_t size)
{
    if (failed_ || size == 0)
        return;
    const auto end = static_cast<std::size_t>(pos_) + size;
    if (end > bytes_.size())
        bytes_.resize(end);
    std::memcpy(bytes_.data() + pos_, data, size);
    pos_ = static_cast<std::int64_t>(end);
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
    if (std::fflush(file_) != 0)
        failed_ = true;
    if (std::fclose(file_) != 0)
        failed_ = true;
    file_ = nullptr;
}

void CopyBytes(ByteStream& dst, const std::vector<std::uint8_t>& src)
{
    if (!src.empty())
        dst.Write(src.data(), src.size());
}

}  // namespace qs
