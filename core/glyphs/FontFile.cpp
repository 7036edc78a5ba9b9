#include "FontFile.h"
#include "io/Utf8Path.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace qs {

namespace {

// A font file as FreeType reads it: the stream record and the file behind it, freed together
// when FreeType closes the stream.
struct FileStream {
    FT_StreamRec record{};
    std::ifstream in;
    unsigned long position = 0;  // where `in` stands, so that reads in sequence do not seek
};

unsigned long ReadFileStream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    auto* file = static_cast<FileStream*>(stream->descriptor.pointer);
    // A read of 0 bytes is a seek: 0 when it succeeds.
    if (offset > stream->size)
        return count == 0 ? 1 : 0;
    if (offset != file->position) {
        file->in.clear();
        file->in.seekg(static_cast<std::streamoff>(offset));
        if (!file->in) {
            file->position = static_cast<unsigned long>(-1);
            return count == 0 ? 1 : 0;
        }
        file->position = offset;
    }
    if (count == 0)
        return 0;
    file->in.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(count));
    const auto got = static_cast<unsigned long>(file->in.gcount());
    file->position = file->in ? offset + got : static_cast<unsigned long>(-1);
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
