#pragma once
// Grey and RGB PNG files, for pictures a person can look at.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qs {

/// Writes `pixels` (height rows of width bytes, top row first) as an 8-bit grey PNG.
/// Returns "" on success, otherwise one line saying what went wrong. A picture with no pixels is
/// written as a 1 x 1 black PNG (PNG cannot hold an empty picture).
std::string WriteGrayPng(const std::filesystem::path& path, int width, int height, const std::uint8_t* pixels);

/// Reads an 8-bit grey PNG (for tests and tools). Returns false when the file is not one.
bool ReadGrayPng(const std::filesystem::path& path, int& width, int& height, std::vector<std::uint8_t>& pixels);

/// Writes `pixels` (height rows of 3 * width bytes, red, green, blue, top row first) as an 8-bit
/// RGB PNG. Returns "" on success, otherwise one line saying what went wrong. A picture with no
/// pixels is written as a 1 x 1 black PNG.
std::string WriteRgbPng(const std::filesystem::path& path, int width, int height, const std::uint8_t* pixels);

/// Reads any PNG as 8-bit RGB (height rows of 3 * width bytes): grey pictures are spread to three
/// channels, palettes looked up, 16-bit channels reduced, and transparent parts composited over
/// black. Pictures over 16384 pixels a side are refused. Returns "" on success, otherwise one line
/// naming the file and what is wrong with it: the system's reason it cannot be opened ("No such
/// file or directory"), "not a PNG file", "W x H pixels, larger than 16384 pixels a side" or
/// "damaged PNG file", libpng's own words after it in brackets when it has some.
std::string ReadRgbPng(const std::filesystem::path& path, int& width, int& height, std::vector<std::uint8_t>& pixels);

/// What a PNG file holds, as its header says.
enum class PngKind {
    Gray,       ///< grey levels
    GrayAlpha,  ///< grey levels with alpha
    Palette,    ///< indexes into a palette of colours (alpha from its transparency table)
    Rgb,        ///< red, green, blue
    Rgba,       ///< red, green, blue, alpha
};

/// Reads any PNG as 8-bit RGBA (height rows of 4 * width bytes, top row first): grey spread to
/// the three colours, palettes looked up, 16-bit channels reduced, alpha 255 where the file has
/// none; `kind` says what the file held. Errors as ReadRgbPng's.
std::string ReadRgbaPng(const std::filesystem::path& path, int& width, int& height, std::vector<std::uint8_t>& pixels,
                        PngKind& kind);

}  // namespace qs
