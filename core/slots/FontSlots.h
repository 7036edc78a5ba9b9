#pragma once
// The font slot table: 50 slots of 188 bytes each, which is also the byte image of a font list file.
//
// Text is stored as single bytes of the Windows-1252 code page (std::string holding raw bytes).
// Every record is kept as its exact bytes, so the bytes that carry no meaning (past a text's
// length, and the two bytes after FontName) travel with the table untouched.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qs {

/// One font slot: exactly 188 bytes, little-endian, laid out as
///   0   Name       length byte n, then 80 character bytes (the first n are the text)
///   81  FontName   as Name
///   162 two bytes without meaning
///   164 FontSize   int32, points
///   168 FontOffset int32, pixels (glyphs drawn lower inside their row)
///   172 FontSpace  int32, pixels added after each glyph's width
///   176 ImgWidth   int32, glyph page width
///   180 ImgHeight  int32, glyph page height
///   184 ImgOffset  int32, line step (row height and glyph rectangle height)
class TFontSlot {
public:
    static constexpr std::size_t kSize = 188;
    static constexpr std::size_t kTextCapacity = 80;
    static constexpr std::size_t kNameOffset = 0;
    static constexpr std::size_t kFontNameOffset = 81;
    static constexpr std::size_t kFontSizeOffset = 164;
    static constexpr std::size_t kFontOffsetOffset = 168;
    static constexpr std::size_t kFontSpaceOffset = 172;
    static constexpr std::size_t kImgWidthOffset = 176;
    static constexpr std::size_t kImgHeightOffset = 180;
    static constexpr std::size_t kImgOffsetOffset = 184;

    /// The text of Name / FontName: the characters its length byte counts, at most 80
    /// (a length byte above 80, which only a damaged file holds, reads as 80; the byte stays).
    std::string Name() const { return Text(kNameOffset); }
    std::string FontName() const { return Text(kFontNameOffset); }
    /// Stores a text: the length byte becomes n = min(size, 80) and character bytes 1..n the text's
    /// first n bytes; the character bytes after them keep what they held.
    void SetName(std::string_view text) { SetText(kNameOffset, text); }
    void SetFontName(std::string_view text) { SetText(kFontNameOffset, text); }

    std::int32_t FontSize() const { return Int(kFontSizeOffset); }
    std::int32_t FontOffset() const { return Int(kFontOffsetOffset); }
    std::int32_t FontSpace() const { return Int(kFontSpaceOffset); }
    std::int32_t ImgWidth() const { return Int(kImgWidthOffset); }
    std::int32_t ImgHeight() const { return Int(kImgHeightOffset); }
    std::int32_t ImgOffset() const { return Int(kImgOffsetOffset); }
    void SetFontSize(std::int32_t v) { SetInt(kFontSizeOffset, v); }
    void SetFontOffset(std::int32_t v) { SetInt(kFontOffsetOffset, v); }
    void SetFontSpace(std::int32_t v) { SetInt(kFontSpaceOffset, v); }
    void SetImgWidth(std::int32_t v) { SetInt(kImgWidthOffset, v); }
    void SetImgHeight(std::int32_t v) { SetInt(kImgHeightOffset, v); }
    void SetImgOffset(std::int32_t v) { SetInt(kImgOffsetOffset, v); }

    /// A slot is filled when the length byte of its Name is not 0 (nothing else is looked at).
    bool Filled() const { return bytes_[kNameOffset] != 0; }

    /// The record's 188 bytes, as stored in a font list file.
    const std::array<std::uint8_t, kSize>& Bytes() const { return bytes_; }
    std::array<std::uint8_t, kSize>& Bytes() { return bytes_; }

private:
    std::string Text(std::size_t offset) const;
    void SetText(std::size_t offset, std::string_view text);
    std::int32_t Int(std::size_t offset) const;
    void SetInt(std::size_t offset, std::int32_t v);

    std::array<std::uint8_t, kSize> bytes_{};
};
static_assert(sizeof(TFontSlot) == TFontSlot::kSize, "a slot is exactly its 188 file bytes");

/// The table of 50 slots, numbered 1 to 50, held as one block of 9400 bytes (slot k at (k-1)*188).
/// A new table is all zero: every slot empty, every number 0.
class TFontSlotTable {
public:
    static constexpr int kSlotCount = 50;
    static constexpr std::size_t kBlockSize = TFontSlot::kSize * kSlotCount;  // 9400

    /// Slot k, 1 <= k <= 50 (anything else is a programming error and aborts in debug builds).
    TFontSlot& Slot(int k);
    const TFontSlot& Slot(int k) const;

    /// The whole table as its 9400 bytes.
    std::uint8_t* Data() { return reinterpret_cast<std::uint8_t*>(slots_.data()); }
    const std::uint8_t* Data() const { return reinterpret_cast<const std::uint8_t*>(slots_.data()); }

private:
    std::array<TFontSlot, kSlotCount> slots_{};
};
static_assert(sizeof(TFontSlotTable) == TFontSlotTable::kBlockSize, "the table is one 9400-byte block");

/// The grid row of a slot: Name, FontName, FontSize, FontOffset, FontSpace, ImgWidth, ImgHeight,
/// ImgOffset, texts as stored (Windows-1252 bytes), numbers in plain signed decimal.
std::array<std::string, 8> RowForm(const TFontSlot& slot);

}  // namespace qs
