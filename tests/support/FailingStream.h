#pragma once
// A stream seam for saves that fail: the k-th write call fails (and every one after it), as a full
// disk would; the bytes before it reach the real file underneath.

#include "io/SafeSave.h"

#include <memory>

namespace qs::test {

class FailingStream final : public ByteStream {
public:
    /// Fails at write call `failAtWrite` (1-based; 0 never fails). `writesOut`, when given, receives
    /// the number of write calls made when the stream is destroyed.
    FailingStream(std::unique_ptr<ByteStream> inner, int failAtWrite, int* writesOut = nullptr)
        : inner_(std::move(inner)), failAt_(failAtWrite), writesOut_(writesOut)
    {
    }
    ~FailingStream() override
    {
        if (writesOut_ != nullptr)
            *writesOut_ = writes_;
    }
    void Write(const void* data, std::size_t size) override
    {
        if (++writes_ >= failAt_ && failAt_ > 0)
            failed_ = true;
        if (!failed_)
            inner_->Write(data, size);
    }
    void Seek(std::int64_t offset) override { inner_->Seek(offset); }
    std::int64_t Position() const override { return inner_->Position(); }
    std::int64_t Size() const override { return inner_->Size(); }
    bool Failed() const override { return failed_ || inner_->Failed(); }
    void Close() override { inner_->Close(); }

private:
    std::unique_ptr<ByteStream> inner_;
    int failAt_;
    int* writesOut_;
    int writes_ = 0;
    bool failed_ = false;
};

/// An opener whose stream fails at write call `failAt` (1-based; 0 never fails). `writes`, when
/// given, receives how many write calls the save made.
inline StreamOpener FailingOpener(int failAt, int* writes = nullptr)
{
    return [failAt, writes](const std::filesystem::path& p, std::string& reason) -> std::unique_ptr<ByteStream> {
        auto inner = OpenFileForWriting(p, reason);
        if (!inner)
            return nullptr;
        return std::make_unique<FailingStream>(std::move(inner), failAt, writes);
    };
}

}  // namespace qs::test
