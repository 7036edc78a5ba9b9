#pragma once
// The bodies of the four kinds of objects a package holds: the shared grey Palette, a group (an
// object of class Package), a Font and a Texture per glyph page. Each body starts with a property
// list; integers are little-endian.

#include "glyphs/GameFont.h"
#include "glyphs/GrayBitmap.h"
#include "io/ByteStream.h"

#include <cstdint>

namespace qs {

/// Size of the palette body: empty property list, compact 256, 256 colours (i, i, i, 255).
inline constexpr std::int32_t kPaletteBodySize = 1027;

/// Appends the palette body: 00, 40 04, then red, green, blue, alpha = i, i, i, 255 for i = 0..255.
void WritePalette(ByteStream& stream);

/// Appends the group body: the single byte 00 (an empty property list).
void WriteGroup(ByteStream& stream);

/// Writes the font body from position 0: 00, pageCount as one byte, then per page its textureRef
/// and count (compact) and the first count rectangles (int32 x, y, width, height), then count of the
/// first page as int32. textureRef values are written as found; the caller sets them first.
/// pageCount above 4 is written as 4 and count is taken within 0..256, the sizes GameFont holds.
void WriteFont(ByteStream& stream, const GameFont& font);

/// Appends the texture body from its first byte to the pixel count: the property list (bMasked,
/// Palette = export 1, UBits, VBits, USize, VSize, UClamp, VClamp, InternalTime[0..1]), the mip
/// count 1, the skip offset (serialOffset + 55 + CompactIndexSize(N) + N, the file offset of the mip
/// width field) and N = 2^uBits * 2^vBits as a compact index. `serialOffset` is the body's own file
/// offset. uBits and vBits are 5..8 as written by the package (the writer takes 0..12).
void WriteTextureHeader(ByteStream& stream, std::int32_t serialOffset, std::uint8_t uBits, std::uint8_t vBits);

/// Writes the whole texture body from position 0: WriteTextureHeader, the VSize rows of USize
/// pixels (top row first), then int32 USize, int32 VSize, uBits, vBits. A bitmap of another size
/// than USize x VSize is cropped to it, or padded with black (0) on the right and at the bottom;
/// it is never read past its end.
void WriteTexture(ByteStream& stream, std::int32_t serialOffset, std::uint8_t uBits, std::uint8_t vBits,
                  const GrayBitmap& bitmap);

/// Length of a texture body of 2^uBits x 2^vBits pixels: 65 + CompactIndexSize(N) + N.
std::int32_t TextureBodySize(std::uint8_t uBits, std::uint8_t vBits);

}  // namespace qs
