#include "FontFile.h"
#include "io/Utf8Path.h"

#include <cstdint>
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
struct FileStream {
    FT_StreamRec record{};
    std::vector<unsigned char> bytes;
};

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
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!in || ec || size > 0x7FFFFFFFu)
        return FT_Err_Cannot_Open_Resource;
    auto file = std::make_unique<FileStream>();
    file->bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(file->bytes.data()), static_cast<std::streamsize>(size));
    if (static_cast<std::uintmax_t>(in.gcount()) != size)
        return FT_Err_Cannot_Open_Resource;
    FT_StreamRec& rec = file->record;
    rec.base = file->bytes.data();
    rec.size = static_cast<unsigned long>(size);
    rec.descriptor.pointer = file.get();
    rec.read = nullptr;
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
