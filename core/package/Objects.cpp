#include "Objects.h"

#include "package/PackageFormat.h"
#include "package/Primitives.h"

#include <algorithm>
#include <vector>

namespace qs {

namespace {

// Property info bytes: low nibble = kind, bits 4-6 = size code, bit 7 = array index follows
// (for a boolean: the value).
constexpr std::uint8_t kByteProperty = 0x01;        // byte, 1-byte value
constexpr std::uint8_t kObjectProperty = 0x05;      // object reference, 1-byte size code
constexpr std::uint8_t kIntProperty = 0x22;         // integer, 4-byte value
constexpr std::uint8_t kIntElementProperty = 0xA2;  // integer, 4 bytes, array index byte follows
constexpr std::uint8_t kTrueProperty = 0xD3;        // boolean true, size code 5 (a size byte 0 follows)

// The editor that made the game's own textures left these two InternalTime values; the game never
// reads them, and writing the same ones keeps our textures alike to its own.
constexpr std::int32_t kInternalTime0 = 0x1A733C8A;
constexpr std::int32_t kInternalTime1 = 0x40FF9196;

constexpr std::int32_t kMaxTextureBits = 12;

void IntProperty(ByteStream& s, std::int32_t name, std::int32_t value)
{
    WriteCompactIndex(s, name);
    WriteByte(s, kIntProperty);
    WriteInt32(s, value);
}

}  // namespace

void WritePalette(ByteStream& stream)
{
    WriteByte(stream, 0);
    WriteCompactIndex(stream, 256);
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        WriteByte(stream, v);
        WriteByte(stream, v);
        WriteByte(stream, v);
        WriteByte(stream, 255);
    }
}

void WriteGroup(ByteStream& stream)
{
    WriteByte(stream, 0);
}

void WriteFont(ByteStream& stream, const GameFont& font)
{
    const int pages = std::min<int>(font.pageCount, GameFont::kPages);
    auto glyphs = [](const FontPage& page) {
        return std::clamp<std::int32_t>(page.count, 0, static_cast<std::int32_t>(page.glyphs.size()));
    };
    stream.Seek(0);
    WriteByte(stream, 0);
    WriteByte(stream, static_cast<std::uint8_t>(pages));
    for (int p = 0; p < pages; ++p) {
        const FontPage& page = font.pages[static_cast<std::size_t>(p)];
        WriteCompactIndex(stream, page.textureRef);
        WriteCompactIndex(stream, glyphs(page));
        for (std::int32_t i = 0; i < glyphs(page); ++i) {
            const GlyphRect& c = page.glyphs[static_cast<std::size_t>(i)];
            WriteInt32(stream, c.x);
            WriteInt32(stream, c.y);
            WriteInt32(stream, c.width);
            WriteInt32(stream, c.height);
        }
    }
    WriteInt32(stream, glyphs(font.pages[0]));
}

std::int32_t TextureBodySize(std::uint8_t uBits, std::uint8_t vBits)
{
    const std::int32_t n = (1 << std::min<int>(uBits, kMaxTextureBits)) * (1 << std::min<int>(vBits, kMaxTextureBits));
    return 65 + CompactIndexSize(n) + n;
}

void WriteTextureHeader(ByteStream& stream, std::int32_t serialOffset, std::uint8_t uBits, std::uint8_t vBits)
{
    uBits = static_cast<std::uint8_t>(std::min<int>(uBits, kMaxTextureBits));
    vBits = static_cast<std::uint8_t>(std::min<int>(vBits, kMaxTextureBits));
    const std::int32_t uSize = 1 << uBits;
    const std::int32_t vSize = 1 << vBits;
    const std::int32_t pixels = uSize * vSize;

    WriteCompactIndex(stream, kNameBMasked);
    WriteByte(stream, kTrueProperty);
    WriteByte(stream, 0);
    WriteCompactIndex(stream, kNamePalette);
    WriteByte(stream, kObjectProperty);
    WriteCompactIndex(stream, kPaletteExport);
    WriteCompactIndex(stream, kNameUBits);
    WriteByte(stream, kByteProperty);
    WriteByte(stream, uBits);
    WriteCompactIndex(stream, kNameVBits);
    WriteByte(stream, kByteProperty);
    WriteByte(stream, vBits);
    IntProperty(stream, kNameUSize, uSize);
    IntProperty(stream, kNameVSize, vSize);
    IntProperty(stream, kNameUClamp, uSize);
    IntProperty(stream, kNameVClamp, vSize);
    IntProperty(stream, kNameInternalTime, kInternalTime0);
    WriteCompactIndex(stream, kNameInternalTime);
    WriteByte(stream, kIntElementProperty);
    WriteByte(stream, 1);
    WriteInt32(stream, kInternalTime1);
    WriteCompactIndex(stream, kNameNone);

    WriteCompactIndex(stream, 1);  // one mip map
    // The skip offset: where the mip's pixels end in the file, so the game can leave them unread.
    const auto p = static_cast<std::int32_t>(stream.Position());
    WriteInt32(stream, serialOffset + p + 4 + CompactIndexSize(pixels) + pixels);
    WriteCompactIndex(stream, pixels);
}

void WriteTexture(ByteStream& stream, std::int32_t serialOffset, std::uint8_t uBits, std::uint8_t vBits,
                  const GrayBitmap& bitmap)
{
    uBits = static_cast<std::uint8_t>(std::min<int>(uBits, kMaxTextureBits));
    vBits = static_cast<std::uint8_t>(std::min<int>(vBits, kMaxTextureBits));
    const int uSize = 1 << uBits;
    const int vSize = 1 << vBits;

    // The body is put together here and handed to the stream in one write: a memory stream then
    // holds exactly the body's bytes (growing it piece by piece would leave up to twice as many
    // reserved, for each of a package's 200 textures).
    MemoryStream head;
    WriteTextureHeader(head, serialOffset, uBits, vBits);
    std::vector<std::uint8_t> body;
    body.reserve(static_cast<std::size_t>(TextureBodySize(uBits, vBits)));
    body.insert(body.end(), head.Bytes().begin(), head.Bytes().end());

    const auto pixels = static_cast<std::size_t>(uSize) * static_cast<std::size_t>(vSize);
    if (bitmap.Width() == uSize && bitmap.Height() >= vSize) {
        body.insert(body.end(), bitmap.Pixels().begin(), bitmap.Pixels().begin() + static_cast<std::ptrdiff_t>(pixels));
    } else {
        // Another size: cropped to the texture, or padded with black on the right and at the bottom.
        const int copyWidth = std::clamp(bitmap.Width(), 0, uSize);
        const int copyHeight = std::clamp(bitmap.Height(), 0, vSize);
        body.resize(body.size() + pixels, 0);
        auto* out = body.data() + head.Bytes().size();
        for (int r = 0; r < copyHeight; ++r)
            std::copy_n(bitmap.Row(r), copyWidth, out + static_cast<std::ptrdiff_t>(r) * uSize);
    }

    MemoryStream tail;
    WriteInt32(tail, uSize);
    WriteInt32(tail, vSize);
    WriteByte(tail, uBits);
    WriteByte(tail, vBits);
    body.insert(body.end(), tail.Bytes().begin(), tail.Bytes().end());

    stream.Seek(0);
    stream.Write(body.data(), body.size());
}

}  // namespace qs
