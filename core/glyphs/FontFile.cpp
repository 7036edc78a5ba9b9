#include "FontFile.h"
#include "io/Utf8Path.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace qs {

namespace {

// A font file as FreeType reads it: the stream record and the file behind it, freed together
// when FreeType closes the stream. FreeType reads a glyph's outline, its metrics and its table
// entries from places all over the file, a few bytes at a time; each of those reads on the file
// itself would seek, dropping the file's buffer, and cost a system call or two. The stream keeps
// the blocks it read last instead, so reading glyph after glyph mostly copies from memory.
struct FileStream {
    static constexpr unsigned long kBlockSize = 32 * 1024;
    static constexpr std::size_t kBlocks = 8;  // 256 KiB a face
    struct Block {
        unsigned long start = 0;  // offset of the block's first byte
        unsigned long size = 0;   // bytes held (less than kBlockSize at the end of the file)
        std::uint64_t used = 0;   // when it was read from last; 0: not filled
        std::vector<unsigned char> bytes;
    };
    FT_StreamRec record{};
    std::ifstream in;
    std::array<Block, kBlocks> blocks;
    std::uint64_t clock = 0;

    // The block holding `offset` (< the file's size), read from the file when it is not held;
    // null when the file cannot be read there.
    const Block* BlockAt(unsigned long offset)
    {
        const unsigned long start = offset - offset % kBlockSize;
        Block* oldest = &blocks[0];
        for (Block& b : blocks) {
            if (b.used != 0 && b.start == start) {
                b.used = ++clock;
                return &b;
            }
            if (b.used < oldest->used)
                oldest = &b;
        }
        const unsigned long size = std::min<unsigned long>(kBlockSize, record.size - start);
        oldest->bytes.resize(kBlockSize);
        oldest->used = 0;
        in.clear();
        in.seekg(static_cast<std::streamoff>(start));
        in.read(reinterpret_cast<char*>(oldest->bytes.data()), static_cast<std::streamsize>(size));
        if (static_cast<unsigned long>(in.gcount()) != size)
            return nullptr;
        oldest->start = start;
        oldest->size = size;
        oldest->used = ++clock;
        return oldest;
    }
};

unsigned long ReadFileStream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    auto* file = static_cast<FileStream*>(stream->descriptor.pointer);
    // A read of 0 bytes is a seek: 0 when it succeeds.
    if (offset > stream->size)
        return count == 0 ? 1 : 0;
    if (count > FileStream::kBlockSize) {
        // A whole table at once: read past the blocks, which keep what is read a little at a time.
        file->in.clear();
        file->in.seekg(static_cast<std::streamoff>(offset));
        file->in.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(count));
        return file->in.bad() ? 0 : static_cast<unsigned long>(file->in.gcount());
    }
    unsigned long got = 0;
    while (got < count && offset + got < stream->size) {
        const FileStream::Block* block = file->BlockAt(offset + got);
        if (block == nullptr)
            break;
        const unsigned long from = offset + got - block->start;
        const unsigned long n = std::min(count - got, block->size - from);
        std::memcpy(buffer + got, block->bytes.data() + from, n);
        got += n;
    }
    return got;
}

void CloseFileStream(FT_Stream stream)
{
    delete static_cast<FileStream*>(stream->descriptor.pointer);
}

}  // namespace

FT_Error OpenFontFace(FT_Library library, const std::string& utf8File, FT_Long index, FT_Face* face)
{
    *face = nullptr;
    if (library == nullptr)
        return FT_Err_Invalid_Library_Handle;
    const std::filesystem::path path = PathFromUtf8(utf8File);
    auto file = std::make_unique<FileStream>();
    file->in.open(path, std::ios::binary);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!file->in || ec || size > 0xFFFFFFFFu)
        return FT_Err_Cannot_Open_Resource;
    FT_StreamRec& rec = file->record;
    rec.size = static_cast<unsigned long>(size);
    rec.descriptor.pointer = file.get();
    rec.read = ReadFileStream;
    rec.close = CloseFileStream;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &rec;
    file.release();  // from here FreeType closes the stream, whatever FT_Open_Face returns
    const FT_Error error = FT_Open_Face(library, &args, index, face);
    if (error != 0)
        *face = nullptr;
    return error;
}

}  // namespace qs
