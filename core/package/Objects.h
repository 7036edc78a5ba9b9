#pragma once
// The bodies of the four kinds of objects a package holds: the shared grey Palette, a group (an
// object of class Package), a Font and a Texture per glyph page. Each body starts with a property
// list; integers are little-endian.
//
// Each body is laid out once, by an Encode function that writes it into memory through a
// SpanWriter; its size is known before it is written (the Size functions), so the package save
// places every body straight where it belongs. The Write functions give the same bytes to a stream.

#include "glyphs/GameFont.h"
#include "glyphs/GrayBitmap.h"
#include "io/ByteStream.h"
#include "package/PackageFormat.h"
#include "package/Primitives.h"

#include <cstdint>

namespace qs {

/// The names and the palette a body refers to. Our own packages hold the base names at fixed
/// indexes (BaseNames) and the palette as export 1, which are the defaults; a package written over
/// another package's tables (a new generation of it) gives the indexes that package has.
struct BodyNames {
    std::int32_t none = kNameNone;
    std::int32_t bMasked = kNameBMasked;
    std::int32_t palette = kNamePalette;
    std::int32_t uBits = kNameUBits;
    std::int32_t vBits = kNameVBits;
    std::int32_t uSize = kNameUSize;
    std::int32_t vSize = kNameVSize;
    std::int32_t uClamp = kNameUClamp;
    std::int32_t vClamp = kNameVClamp;
    std::int32_t internalTime = kNameInternalTime;
    std::int32_t paletteObject = kPaletteExport;  ///< object reference of the textures' Palette
};

/// Size of the palette body: empty property list, compact 256, 256 colours (i, i, i, 255).
inline constexpr std::int32_t kPaletteBodySize = 1027;

/// Size of the group body: one byte.
inline constexpr std::int32_t kGroupBodySize = 1;

/// The palette body: 00, 40 04, then red, green, blue, alpha = i, i, i, 255 for i = 0..255.
void EncodePalette(SpanWriter& out);
/// The palette body with the None of `names` (PaletteBodySize(names) bytes).
void EncodePaletteWith(SpanWriter& out, const BodyNames& names);
/// Appends the palette body to the stream.
void WritePalette(ByteStream& stream);

/// The group body: the single byte 00 (an empty property list).
void EncodeGroup(SpanWriter& out);
/// Appends the group body to the stream.
void WriteGroup(ByteStream& stream);

/// The font body: 00, the page count (compact), then per page its textureRef and count (compact)
/// and the first count rectangles (int32 x, y, width, height), then the count of the first page as
/// int32 (the font's CharactersPerPage). textureRef values are written as found; the caller sets
/// them first. The pages written are the first pageCount of `font.pages` (no more than it holds);
/// count is taken within 0..256, the rectangles a page holds.
/// In a package of version 69 or later the body goes on with the font's map from code to glyph:
/// a compact count, then per glyph index i of font.charCodes the code (uint16) and i (uint16),
/// then IsRemapped as int32 (1 when charCodes is not empty; an empty map and 0 otherwise).
void EncodeFont(SpanWriter& out, const GameFont& font, std::int32_t version = kPackageVersion,
                const BodyNames& names = {});
/// The length of the font body of `font` as it stands (its textureRef values included).
std::int32_t FontBodySize(const GameFont& font, std::int32_t version = kPackageVersion, const BodyNames& names = {});
/// The longest font body there is: 4 pages of 256 rectangles, references of 5 bytes.
inline constexpr std::int32_t kMaxFontBodySize = 2 + 4 * (5 + 2 + 256 * 16) + 4;
/// The longest font body of `pages` pages (0..GameFont::kMaxPages, clamped to it): each page with a
/// reference of 5 bytes and 256 rectangles; in a package of version 69 or later, with a map of
/// `mapEntries` codes (clamped to 0..65536) and the IsRemapped flag. FontBodySize(font, version) of
/// a font whose pageCount is at most `pages` and whose charCodes hold at most `mapEntries` codes
/// never exceeds it; FontBodySizeAtMost(4) is kMaxFontBodySize.
std::int32_t FontBodySizeAtMost(std::int32_t pages, std::int32_t version = kPackageVersion,
                                std::int32_t mapEntries = 0);
/// Writes the font body at position 0 of the stream (overwriting what lies there).
void WriteFont(ByteStream& stream, const GameFont& font);

/// The texture body from its first byte to the pixel count: the property list (bMasked, Palette =
/// export 1, UBits, VBits, USize, VSize, UClamp, VClamp, InternalTime[0..1]), the mip count 1, the
/// skip offset (serialOffset + 55 + CompactIndexSize(N) + N, the file offset of the mip width field)
/// and N = 2^uBits * 2^vBits as a compact index: 55 + CompactIndexSize(N) bytes. `serialOffset` is
/// the body's own file offset. uBits and vBits are 5..11 as written by the package (the writer takes
/// 0..12).
void EncodeTextureHeader(SpanWriter& out, std::int32_t serialOffset, std::uint8_t uBits, std::uint8_t vBits,
                         const BodyNames& names = {});
/// Appends the texture body's first bytes as EncodeTextureHeader gives them for a body that starts
/// at the stream's position, `serialOffset` being the file offset of the stream's position 0.
void WriteTextureHeader(ByteStream& stream, std::int32_t serialOffset, std::uint8_t uBits, std::uint8_t vBits);

/// The whole texture body: EncodeTextureHeader, the VSize rows of USize pixels (top row first), then
/// int32 USize, int32 VSize, uBits, vBits; TextureBodySize(uBits, vBits) bytes. A bitmap of another
/// size than USize x VSize is cropped to it, or padded with black (0) on the right and at the
/// bottom; it is never read past its end. The pixels go to memory in whole rows, never byte by byte.
void EncodeTexture(SpanWriter& out, std::int32_t serialOffset, std::uint8_t uBits, std::uint8_t vBits,
                   const GrayBitmap& bitmap, const BodyNames& names = {});
/// Writes the whole texture body at position 0 of the stream.
void WriteTexture(ByteStream& stream, std::int32_t serialOffset, std::uint8_t uBits, std::uint8_t vBits,
                  const GrayBitmap& bitmap);

/// Length of a texture body of 2^uBits x 2^vBits pixels: 65 + CompactIndexSize(N) + N.
std::int32_t TextureBodySize(std::uint8_t uBits, std::uint8_t vBits);
/// The same with the indexes of `names` (each name index or reference of more than one byte, as a
/// compact index, adds what it takes beyond one byte).
std::int32_t TextureBodySize(std::uint8_t uBits, std::uint8_t vBits, const BodyNames& names);
/// The size of the palette body with the None of `names`.
std::int32_t PaletteBodySize(const BodyNames& names);

}  // namespace qs
