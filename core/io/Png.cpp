/*
 * Writes 8-bit grey and RGB pictures through libpng's row-by-row writer and reads PNGs through its
 * simplified png_image API. Both public writers end in WritePng, which releases what it has opened
 * before it returns. ReadRgbPng and ReadRgbaPng share ReadPngAs, which checks signature and size
 * before it allocates pixels and returns a message on failure, while ReadGrayPng reports only true
 * or false.
 */
#include "Png.h"

#include "io/Utf8Path.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace qs {

namespace {

// Bounds what ReadPngAs can allocate for pixels: 16384 x 16384 pixels of 4 bytes come to 1 GiB.
constexpr png_uint_32 kMaxReadSide = 16384;

// Closes a read file on every return path; unique_ptr skips the deleter for null, so a failed open
// needs no special case.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// `channels` must agree with `colorType`, since it sets the distance between rows: with width 10
// and 3 channels, row 2 starts at byte 60.
std::string WritePng(const std::filesystem::path& path, const int width, const int height, const std::uint8_t* const pixels,
                     const int colorType, const int channels)
{
    std::FILE* file = OpenCFile(path, "wb");
    if (file == nullptr)
        return "Cannot create file \"" + Utf8OfPath(path) + "\". " + std::strerror(errno);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return "Out of memory writing \"" + Utf8OfPath(path) + "\"";
    }
    // libpng reports an error in the calls below by jumping back here, which runs no destructors,
    // so no object that needs one may be alive until png_write_end has returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return "Cannot write \"" + Utf8OfPath(path) + "\"";
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels + static_cast<std::ptrdiff_t>(y) * width * channels));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may leave the program only now, so a full disk can first show up here.
    if (std::fclose(file) != 0)
        return "Cannot write \"" + Utf8OfPath(path) + "\"";
    return {};
}

}  // namespace

std::string WriteGrayPng(const std::filesystem::path& path, int width, int height, const std::uint8_t* pixels)
{
    static const std::uint8_t kBlack = 0;
    if (width <= 0 || height <= 0 || pixels == nullptr)
        return WritePng(path, 1, 1, &kBlack, PNG_COLOR_TYPE_GRAY, 1);
    return WritePng(path, width, height, pixels, PNG_COLOR_TYPE_GRAY, 1);
}

std::string WriteRgbPng(const std::filesystem::path& path, int width, int height, const std::uint8_t* pixels)
{
    static const std::uint8_t kBlack[3] = {0, 0, 0};
    if (width <= 0 || height <= 0 || pixels == nullptr)
        return WritePng(path, 1, 1, kBlack, PNG_COLOR_TYPE_RGB, 3);
    return WritePng(path, width, height, pixels, PNG_COLOR_TYPE_RGB, 3);
}

bool ReadGrayPng(const std::filesystem::path& path, int& width, int& height, std::vector<std::uint8_t>& pixels)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    const FileHandle file(OpenCFile(path, "rb"));
    if (file == nullptr || !png_image_begin_read_from_stdio(&image, file.get()))
        return false;
    image.format = PNG_FORMAT_GRAY;
    // PNG_IMAGE_SIZE depends on `format`, which must be set first. The zeros matter too: with no
    // background given, libpng composites transparent parts onto what the buffer holds, here
    // black.
    pixels.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // Set only on success; `pixels` may already have been resized when a read fails.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

namespace {

/// Reads `path` whole in the simplified API's `format` (with `background` under any alpha when it
/// is not null); `kind` gets what the file held. "" on success, else ReadRgbPng's message.
std::string ReadPngAs(const std::filesystem::path& path, png_uint_32 format, const png_color* background, int& width,
                      int& height, std::vector<std::uint8_t>& pixels, PngKind& kind)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // What is wrong, with libpng's own words when it has some ("damaged PNG file (Read Error)").
    auto fault = [&](const std::string& what) {
        std::string message = "Cannot read \"" + Utf8OfPath(path) + "\": " + what;
        // Empty until a png_image call has reported something, so an open or signature failure
        // gets no brackets.
        if (image.message[0] != '\0')
            message += std::string(" (") + image.message + ")";
        png_image_free(&image);
        return message;
    };
    const FileHandle file(OpenCFile(path, "rb"));
    if (file == nullptr)
        return fault(std::strerror(errno));
    png_byte signature[8] = {};
    const std::size_t got = std::fread(signature, 1, sizeof signature, file.get());
    if (got < sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0)
        return fault("not a PNG file");
    // libpng checks the signature itself and so must start again from byte 0.
    std::rewind(file.get());
    if (!png_image_begin_read_from_stdio(&image, file.get()))
        return fault("damaged PNG file");
    if (image.width > kMaxReadSide || image.height > kMaxReadSide)
        return fault(std::to_string(image.width) + " x " + std::to_string(image.height) + " pixels, larger than " +
                     std::to_string(kMaxReadSide) + " pixels a side");
    // Taken before `format` is overwritten with the wanted layout below. The palette test comes
    // first because a palette file also carries the colour flag and would otherwise count as Rgb
    // or Rgba.
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    kind = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0 ? PngKind::Palette
           : (image.format & PNG_FORMAT_FLAG_COLOR) != 0  ? (alpha ? PngKind::Rgba : PngKind::Rgb)
                                                           : (alpha ? PngKind::GrayAlpha : PngKind::Gray);
    image.format = format;
    pixels.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, background, pixels.data(), 0, nullptr))
        return fault("damaged PNG file");
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return {};
}

}  // namespace

std::string ReadRgbPng(const std::filesystem::path& path, int& width, int& height, std::vector<std::uint8_t>& pixels)
{
    const png_color black{0, 0, 0};
    PngKind kind{};
    return ReadPngAs(path, PNG_FORMAT_RGB, &black, width, height, pixels, kind);
}

std::string ReadRgbaPng(const std::filesystem::path& path, int& width, int& height, std::vector<std::uint8_t>& pixels,
                        PngKind& kind)
{
    // The output keeps its alpha, so there is nothing to composite and no background is needed.
    return ReadPngAs(path, PNG_FORMAT_RGBA, nullptr, width, height, pixels, kind);
}

}  // namespace qs
