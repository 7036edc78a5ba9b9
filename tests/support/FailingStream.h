#pragma once
// A stream seam for saves that fail: the k-th write call fails (and every one after it), as a full
// disk would; the bytes before it reach the real file underneath.

#include "io/SafeSave.h"

#include <memory>

namespace qs::test {

class FailingStream final : public ByteStream {
public:
    FailingStream(std::unique_ptr<ByteStream> inner, int failAtWrite) : inner_(std::move(inner)), failAt_(failAtWrite) {}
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
    int Writes() const { return writes_; }

private:
    std::unique_ptr<ByteStream> inner_;
    int failAt_;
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
        struct Counting final : ByteStream {
            FailingStream s;
            int* out;
            Counting(std::unique_ptr<ByteStream> i, int k, int* o) : s(std::move(i), k), out(o) {}
            ~Counting() override { if (out) *out = s.Writes(); }
            void Write(const void* d, std::size_t n) override { s.Write(d, n); }
            void Seek(std::int64_t o) override { s.Seek(o); }
            std::int64_t Position() const override { return s.Position(); }
            std::int64_t Size() const override { return s.Size(); }
            bool Failed() const override { return s.Failed(); }
            void Close() override { s.Close(); }
        };
        return std::make_unique<Counting>(std::move(inner), failAt, writes);
    };
}

}  // namespace qs::test
