#include "FontFile.h"
#include "io/Utf8Path.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace qs {

namespace {

// A font file as FreeType reads it: the stream record and the file's bytes, freed together when
// FreeType closes the stream. The stream has no read function, so FreeType reads it as memory:
// a glyph costs no system call, and table frames point straight into the bytes.
struct FontFileStream {
    FT_StreamRec record{};
    std::vector<unsigned char> bytes;
};

void CloseFontFileStream(FT_Stream stream)
{
    delete static_cast<FontFileStream*>(stream->descriptor.pointer);
}

// A font file read in pieces: FreeType asks for bytes at an offset; pieces that fall inside the
// window (the last kWindow bytes read from the file) are copied from it, larger ones are read
// straight into FreeType's buffer.
struct PieceStream {
    static constexpr std::size_t kWindow = 16 * 1024;

    FT_StreamRec record{};
    std::ifstream in;
    std::vector<unsigned char> window;
    unsigned long windowStart = 0;

    // Reads [offset, offset + count) of the file into `to`; the number of bytes read.
    unsigned long ReadFile(unsigned long offset, unsigned char* to, unsigned long count)
    {
        in.clear();
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(count));
        return static_cast<unsigned long>(in.gcount());
    }
};

unsigned long ReadPiece(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    auto* file = static_cast<PieceStream*>(stream->descriptor.pointer);
    if (count == 0)  // a seek: anything other than 0 is an error
        return offset <= stream->size ? 0 : 1;
    if (offset >= stream->size)
        return 0;
    count = std::min(count, stream->size - offset);
    if (count >= PieceStream::kWindow)
        return file->ReadFile(offset, buffer, count);
    if (offset < file->windowStart || offset + count > file->windowStart + file->window.size()) {
        file->window.resize(PieceStream::kWindow);
        const unsigned long got = file->ReadFile(offset, file->window.data(), PieceStream::kWindow);
        file->window.resize(got);
        file->windowStart = offset;
        count = std::min(count, got);
    }
    std::memcpy(buffer, file->window.data() + (offset - file->windowStart), count);
    return count;
}

void ClosePieceStream(FT_Stream stream)
{
    delete static_cast<PieceStream*>(stream->descriptor.pointer);
}

// Opens face `index` of the font `stream` reads, which FreeType owns (and closes) from this call on.
FT_Error OpenFromStream(FT_Library library, FT_StreamRec* stream, FT_Long index, FT_Face* face)
{
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    const FT_Error error = FT_Open_Face(library, &args, index, face);
    if (error != 0)
        *face = nullptr;
    return error;
}

}  // namespace

FT_Error OpenFontFaceInPieces(FT_Library library, const std::string& utf8File, FT_Long index, FT_Face* face)
{
    *face = nullptr;
    if (library == nullptr)
        return FT_Err_Invalid_Library_Handle;
    const std::filesystem::path path = PathFromUtf8(utf8File);
    auto file = std::make_unique<PieceStream>();
    file->in.open(path, std::ios::binary);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!file->in || ec || size > 0x7FFFFFFFu)
        return FT_Err_Cannot_Open_Resource;
    FT_StreamRec& rec = file->record;
    rec.size = static_cast<unsigned long>(size);
    rec.descriptor.pointer = file.get();
    rec.read = ReadPiece;
    rec.close = ClosePieceStream;
    file.release();  // from here FreeType closes the stream, whatever FT_Open_Face returns
    return OpenFromStream(library, &rec, index, face);
}

FT_Error OpenFontFace(FT_Library library, const std::string& utf8File, FT_Long index, FT_Face* face)
{
    *face = nullptr;
    if (library == nullptr)
        return FT_Err_Invalid_Library_Handle;
    const std::filesystem::path path = PathFromUtf8(utf8File);
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!in || ec || size > 0x7FFFFFFFu)
        return FT_Err_Cannot_Open_Resource;
    auto file = std::make_unique<FontFileStream>();
    file->bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(file->bytes.data()), static_cast<std::streamsize>(size));
    if (static_cast<std::uintmax_t>(in.gcount()) != size)
        return FT_Err_Cannot_Open_Resource;
    FT_StreamRec& rec = file->record;
    rec.base = file->bytes.data();
    rec.size = static_cast<unsigned long>(size);
    rec.descriptor.pointer = file.get();
    rec.read = nullptr;
    rec.close = CloseFontFileStream;
    file.release();  // from here FreeType closes the stream, whatever FT_Open_Face returns
    return OpenFromStream(library, &rec, index, face);
}

}  // namespace qs
