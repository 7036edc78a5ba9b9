#pragma once
// Byte streams: the one seam through which every file this program writes passes.
// A stream keeps its first failure ("sticky"): later writes do nothing, and the caller checks
// Failed() once when it is done (a save reports it then).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qs {

class ByteStream {
public:
    virtual ~ByteStream() = default;

    /// Appends (or overwrites, after a Seek back) `size` bytes at the current position and moves
    /// the position past them. Does nothing once the stream has failed.
    virtual void Write(const void* data, std::size_t size) = 0;
    /// Moves the position to `offset` bytes from the start (0 <= offset <= Size()).
    virtual void Seek(std::int64_t offset) = 0;
    /// The current position, in bytes from the start.
    virtual std::int64_t Position() const = 0;
    /// The number of bytes the stream holds.
    virtual std::int64_t Size() const = 0;
    /// True once any write or seek has failed; it never becomes false again.
    virtual bool Failed() const = 0;
    /// Ends writing: a file stream flushes and closes (a failure marks it failed). Safe to call twice.
    virtual void Close() {}
};

/// A growable stream in memory. Owns its bytes.
class MemoryStream final : public ByteStream {
public:
    void Write(const void* data, std::size_t size) override;
    void Seek(std::int64_t offset) override;
    std::int64_t Position() const override { return pos_; }
    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    bool Failed() const override { return failed_; }

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    /// Empties the stream and moves to position 0.
    void Clear();

private:
    std::vector<std::uint8_t> bytes_;
    std::int64_t pos_ = 0;
    bool failed_ = false;
};

/// A stream over a file opened for writing. The file is closed by Close() or the destructor.
class FileStream final : public ByteStream {
public:
    /// Takes ownership of an open stdio file.
    explicit FileStream(std::FILE* file) : file_(file) {}
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    void Write(const void* data, std::size_t size) override;
    void Seek(std::int64_t offset) override;
    std::int64_t Position() const override { return pos_; }
    std::int64_t Size() const override { return size_; }
    bool Failed() const override { return failed_; }

    void Close() override;

private:
    std::FILE* file_;
    std::int64_t pos_ = 0;
    std::int64_t size_ = 0;
    bool failed_ = false;
};

}  // namespace qs
