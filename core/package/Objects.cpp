#include "Objects.h"

#include "package/PackageFormat.h"
#include "package/Primitives.h"

#include <algorithm>
#include <cstring>
#include <memory>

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

// The head of a texture body is 55 bytes before its pixel count, which takes at most 5.
constexpr std::size_t kMaxTextureHeaderSize = 55 + 5;

void IntProperty(SpanWriter& out, std::int32_t name, std::int32_t value)
{
    out.CompactIndex(name);
    out.Byte(kIntProperty);
    out.Int32(value);
}

int PagesWritten(const GameFont& font)
{
    return std::clamp<int>(font.pageCount, 0, static_cast<int>(font.pages.size()));
}

std::int32_t GlyphsWritten(const FontPage& page)
{
    return std::clamp<std::int32_t>(page.count, 0, static_cast<std::int32_t>(page.glyphs.size()));
}

std::uint8_t ClampBits(std::uint8_t bits)
{
    return static_cast<std::uint8_t>(std::min<int>(bits, kMaxTextureBits));
}

// Writes `size` bytes that `encode` puts into a SpanWriter to the stream at its current position.
template <typename Encode>
void WriteEncoded(ByteStream& stream, std::size_t size, Encode&& encode)
{
    const auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    SpanWriter out(bytes.get(), size);
    encode(out);
    stream.Write(bytes.get(), out.Position());
}

}  // namespace

void EncodePalette(SpanWriter& out)
{
    EncodePaletteWith(out, {});
}

void EncodePaletteWith(SpanWriter& out, const BodyNames& names)
{
    out.CompactIndex(names.none);
    out.CompactIndex(256);
    if (std::uint8_t* colours = out.Take(4 * 256)) {
        for (int i = 0; i < 256; ++i) {
            const auto v = static_cast<std::uint8_t>(i);
            colours[4 * i] = v;
            colours[4 * i + 1] = v;
            colours[4 * i + 2] = v;
            colours[4 * i + 3] = 255;
        }
    }
}

void WritePalette(ByteStream& stream)
{
    WriteEncoded(stream, kPaletteBodySize, EncodePalette);
}

void EncodeGroup(SpanWriter& out)
{
    out.Byte(0);
}

std::int32_t PaletteBodySize(const BodyNames& names)
{
    return kPaletteBodySize - 1 + CompactIndexSize(names.none);
}

void WriteGroup(ByteStream& stream)
{
    WriteByte(stream, 0);
}

std::int32_t FontBodySize(const GameFont& font, std::int32_t version, const BodyNames& names)
{
    // property list, page count, and the count of the first page at the end
    std::int32_t size = CompactIndexSize(names.none) + CompactIndexSize(PagesWritten(font)) + 4;
    for (int p = 0; p < PagesWritten(font); ++p) {
        const FontPage& page = font.pages[static_cast<std::size_t>(p)];
        size += CompactIndexSize(page.textureRef) + CompactIndexSize(GlyphsWritten(page)) + 16 * GlyphsWritten(page);
    }
    if (version >= kRemapPackageVersion) {
        const auto pairs = static_cast<std::int32_t>(font.charCodes.size());
        size += CompactIndexSize(pairs) + 4 * pairs + 4;
    }
    return size;
}

std::int32_t FontBodySizeAtMost(std::int32_t pages, std::int32_t version, std::int32_t mapEntries)
{
    const std::int32_t n = std::clamp<std::int32_t>(pages, 0, GameFont::kMaxPages);
    constexpr std::int32_t kLongestPage = 5 + 2 + 256 * 16;  // reference, count 256, rectangles
    std::int32_t size = 1 + CompactIndexSize(n) + n * kLongestPage + 4;
    if (version >= kRemapPackageVersion) {
        const std::int32_t pairs = std::clamp<std::int32_t>(mapEntries, 0, 0x10000);
        size += CompactIndexSize(pairs) + 4 * pairs + 4;  // count, (code, index) pairs, IsRemapped
    }
    return size;
}

void EncodeFont(SpanWriter& out, const GameFont& font, std::int32_t version, const BodyNames& names)
{
    const int pages = PagesWritten(font);
    out.CompactIndex(names.none);
    out.CompactIndex(pages);
    for (int p = 0; p < pages; ++p) {
        const FontPage& page = font.pages[static_cast<std::size_t>(p)];
        out.CompactIndex(page.textureRef);
        out.CompactIndex(GlyphsWritten(page));
        for (std::int32_t i = 0; i < GlyphsWritten(page); ++i) {
            const GlyphRect& c = page.glyphs[static_cast<std::size_t>(i)];
            out.Int32(c.x);
            out.Int32(c.y);
            out.Int32(c.width);
            out.Int32(c.height);
        }
    }
    out.Int32(pages > 0 ? GlyphsWritten(font.pages[0]) : 0);
    if (version >= kRemapPackageVersion) {
        out.CompactIndex(static_cast<std::int32_t>(font.charCodes.size()));
        for (std::size_t i = 0; i < font.charCodes.size(); ++i) {
            const auto code = static_cast<std::uint16_t>(font.charCodes[i]);
            const auto index = static_cast<std::uint16_t>(i);
            out.Byte(static_cast<std::uint8_t>(code));
            out.Byte(static_cast<std::uint8_t>(code >> 8));
            out.Byte(static_cast<std::uint8_t>(index));
            out.Byte(static_cast<std::uint8_t>(index >> 8));
        }
        out.Int32(font.charCodes.empty() ? 0 : 1);
    }
}

void WriteFont(ByteStream& stream, const GameFont& font)
{
    stream.Seek(0);
    WriteEncoded(stream, static_cast<std::size_t>(FontBodySize(font)), [&](SpanWriter& out) { EncodeFont(out, font); });
}

std::int32_t TextureBodySize(std::uint8_t uBits, std::uint8_t vBits)
{
    const std::int32_t n = (1 << ClampBits(uBits)) * (1 << ClampBits(vBits));
    return 65 + CompactIndexSize(n) + n;
}

std::int32_t TextureBodySize(std::uint8_t uBits, std::uint8_t vBits, const BodyNames& names)
{
    // Beyond the one byte each reference takes with our own indexes.
    std::int32_t more = 0;
    for (const std::int32_t index : {names.bMasked, names.palette, names.paletteObject, names.uBits, names.vBits,
                                     names.uSize, names.vSize, names.uClamp, names.vClamp, names.internalTime,
                                     names.internalTime, names.none})
        more += CompactIndexSize(index) - 1;
    const std::int32_t paletteRefSize = CompactIndexSize(names.paletteObject);
    if (paletteRefSize == 3 || paletteRefSize == 5)
        ++more;  // the size byte
    return TextureBodySize(uBits, vBits) + more;
}

void EncodeTextureHeader(SpanWriter& out, std::int32_t serialOffset, std::uint8_t uBits, std::uint8_t vBits,
                         const BodyNames& names)
{
    uBits = ClampBits(uBits);
    vBits = ClampBits(vBits);
    const std::int32_t uSize = 1 << uBits;
    const std::int32_t vSize = 1 << vBits;
    const std::int32_t pixels = uSize * vSize;
    const std::size_t start = out.Position();

    out.CompactIndex(names.bMasked);
    out.Byte(kTrueProperty);
    out.Byte(0);
    out.CompactIndex(names.palette);
    // The property's size code says how many bytes the reference takes: 1, 2, 4, or a size byte.
    const std::int32_t paletteRefSize = CompactIndexSize(names.paletteObject);
    switch (paletteRefSize) {
    case 1: out.Byte(kObjectProperty); break;
    case 2: out.Byte(kObjectProperty | 0x10); break;
    case 4: out.Byte(kObjectProperty | 0x20); break;
    default:
        out.Byte(kObjectProperty | 0x50);
        out.Byte(static_cast<std::uint8_t>(paletteRefSize));
        break;
    }
    out.CompactIndex(names.paletteObject);
    out.CompactIndex(names.uBits);
    out.Byte(kByteProperty);
    out.Byte(uBits);
    out.CompactIndex(names.vBits);
    out.Byte(kByteProperty);
    out.Byte(vBits);
    IntProperty(out, names.uSize, uSize);
    IntProperty(out, names.vSize, vSize);
    IntProperty(out, names.uClamp, uSize);
    IntProperty(out, names.vClamp, vSize);
    IntProperty(out, names.internalTime, kInternalTime0);
    out.CompactIndex(names.internalTime);
    out.Byte(kIntElementProperty);
    out.Byte(1);
    out.Int32(kInternalTime1);
    out.CompactIndex(names.none);

    out.CompactIndex(1);  // one mip map
    // The skip offset: where the mip's pixels end in the file, so the game can leave them unread.
    const auto p = static_cast<std::int32_t>(out.Position() - start);
    out.Int32(serialOffset + p + 4 + CompactIndexSize(pixels) + pixels);
    out.CompactIndex(pixels);
}

void WriteTextureHeader(ByteStream& stream, std::int32_t serialOffset, std::uint8_t uBits, std::uint8_t vBits)
{
    const auto at = static_cast<std::int32_t>(stream.Position());
    WriteEncoded(stream, kMaxTextureHeaderSize,
                 [&](SpanWriter& out) { EncodeTextureHeader(out, serialOffset + at, uBits, vBits); });
}

void EncodeTexture(SpanWriter& out, std::int32_t serialOffset, std::uint8_t uBits, std::uint8_t vBits,
                   const GrayBitmap& bitmap, const BodyNames& names)
{
    uBits = ClampBits(uBits);
    vBits = ClampBits(vBits);
    const int uSize = 1 << uBits;
    const int vSize = 1 << vBits;
    EncodeTextureHeader(out, serialOffset, uBits, vBits, names);

    const auto rowBytes = static_cast<std::size_t>(uSize);
    if (std::uint8_t* pixels = out.Take(rowBytes * static_cast<std::size_t>(vSize))) {
        if (bitmap.Width() == uSize && bitmap.Height() >= vSize) {
            std::memcpy(pixels, bitmap.Pixels().data(), rowBytes * static_cast<std::size_t>(vSize));
        } else {
            // Another size: cropped to the texture, or padded with black on the right and at the bottom.
            const auto copyWidth = static_cast<std::size_t>(std::clamp(bitmap.Width(), 0, uSize));
            const int copyHeight = std::clamp(bitmap.Height(), 0, vSize);
            for (int r = 0; r < vSize; ++r) {
                std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(r) * uSize;
                const std::size_t copied = r < copyHeight ? copyWidth : 0;
                if (copied != 0)
                    std::memcpy(row, bitmap.Row(r), copied);
                std::memset(row + copied, 0, rowBytes - copied);
            }
        }
    }

    out.Int32(uSize);
    out.Int32(vSize);
    out.Byte(uBits);
    out.Byte(vBits);
}

void WriteTexture(ByteStream& stream, std::int32_t serialOffset, std::uint8_t uBits, std::uint8_t vBits,
                  const GrayBitmap& bitmap)
{
    stream.Seek(0);
    WriteEncoded(stream, static_cast<std::size_t>(TextureBodySize(uBits, vBits)),
                 [&](SpanWriter& out) { EncodeTexture(out, serialOffset, uBits, vBits, bitmap); });
}

}  // namespace qs
