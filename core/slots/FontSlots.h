#pragma once
// The font slot table: 50 slots of 188 bytes each, which is also the byte image of a font list file.
//
// Text is stored as single bytes of the Windows-1252 code page (std::string holding raw bytes).
// Every record is kept as its exact bytes, so the bytes that carry no meaning (past a text's
// length, and the two bytes after FaceName) travel with the table untouched.

#include "slots/SlotOptions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qs {

/// The two kinds of font list, and so the ranges a slot's values may take in it.
enum class FontListFormat {
    Utfl,  ///< the 9400-byte slot records: sizes 10..100, pages 32..256
    Qfl,   ///< the JSON Quillstone font list: also sizes up to 200, pages up to 2048 and line steps up to the page height
};

/// One font slot: exactly 188 bytes, little-endian, laid out as
///   0   Name        length byte n, then 80 character bytes (the first n are the text): the game's name
///   81  FaceName    as Name: the TrueType face the glyphs are drawn with
///   162 two bytes without meaning
///   164 PointSize   int32, points
///   168 Offset      int32, pixels (glyphs drawn lower inside their row)
///   172 Spacing     int32, pixels added after each glyph's width on the page
///   176 PageWidth   int32, glyph page width
///   180 PageHeight  int32, glyph page height
///   184 LineStep    int32, row height on the page and height of every glyph rectangle
class FontSlot {
public:
    static constexpr std::size_t kSize = 188;
    static constexpr std::size_t kTextCapacity = 80;
    static constexpr std::size_t kNameAt = 0;
    static constexpr std::size_t kFaceNameAt = 81;
    static constexpr std::size_t kPointSizeAt = 164;
    static constexpr std::size_t kOffsetAt = 168;
    static constexpr std::size_t kSpacingAt = 172;
    static constexpr std::size_t kPageWidthAt = 176;
    static constexpr std::size_t kPageHeightAt = 180;
    static constexpr std::size_t kLineStepAt = 184;

    /// The text of Name / FaceName: the characters its length byte counts, at most 80
    /// (a length byte above 80, which only a damaged file holds, reads as 80; the byte stays).
    std::string Name() const { return Text(kNameAt); }
    std::string FaceName() const { return Text(kFaceNameAt); }
    /// Stores a text: the length byte becomes n = min(size, 80) and character bytes 1..n the text's
    /// first n bytes; the character bytes after them keep what they held.
    void SetName(std::string_view text) { SetText(kNameAt, text); }
    void SetFaceName(std::string_view text) { SetText(kFaceNameAt, text); }

    std::int32_t PointSize() const { return Int(kPointSizeAt); }
    std::int32_t Offset() const { return Int(kOffsetAt); }
    std::int32_t Spacing() const { return Int(kSpacingAt); }
    std::int32_t PageWidth() const { return Int(kPageWidthAt); }
    std::int32_t PageHeight() const { return Int(kPageHeightAt); }
    std::int32_t LineStep() const { return Int(kLineStepAt); }
    void SetPointSize(std::int32_t v) { SetInt(kPointSizeAt, v); }
    void SetOffset(std::int32_t v) { SetInt(kOffsetAt, v); }
    void SetSpacing(std::int32_t v) { SetInt(kSpacingAt, v); }
    void SetPageWidth(std::int32_t v) { SetInt(kPageWidthAt, v); }
    void SetPageHeight(std::int32_t v) { SetInt(kPageHeightAt, v); }
    void SetLineStep(std::int32_t v) { SetInt(kLineStepAt, v); }

    /// A slot is filled when the length byte of its Name is not 0 (nothing else is looked at).
    bool Filled() const { return bytes_[kNameAt] != 0; }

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
static_assert(sizeof(FontSlot) == FontSlot::kSize, "a slot is exactly its 188 file bytes");

/// The table of 50 slots, numbered 1 to 50: their records held as one block of 9400 bytes (slot k at
/// (k-1)*188), and beside it each slot's options (what a record cannot hold). A new table is all
/// zero: every slot empty, every number 0, every option at its default.
class SlotTable {
public:
    static constexpr int kSlotCount = 50;
    static constexpr std::size_t kBlockSize = FontSlot::kSize * kSlotCount;  // 9400

    /// Slot k, 1 <= k <= 50 (anything else is a programming error and aborts in debug builds).
    FontSlot& Slot(int k);
    const FontSlot& Slot(int k) const;

    /// The options of slot k, 1 <= k <= 50.
    SlotOptions& Options(int k);
    const SlotOptions& Options(int k) const;

    /// The records as their 9400 bytes (the options are not among them).
    std::uint8_t* Data() { return reinterpret_cast<std::uint8_t*>(slots_.data()); }
    const std::uint8_t* Data() const { return reinterpret_cast<const std::uint8_t*>(slots_.data()); }

    /// Every slot's options back to their defaults (what loading a .utfl list gives).
    void ResetOptions() { options_.fill(SlotOptions{}); }

private:
    std::array<FontSlot, kSlotCount> slots_{};
    std::array<SlotOptions, kSlotCount> options_{};
};
static_assert(sizeof(std::array<FontSlot, SlotTable::kSlotCount>) == SlotTable::kBlockSize,
              "the records are one 9400-byte block");

/// The face slot `slot` is drawn with, as UTF-8: `options.faceName` when it is set, else the
/// record's FaceName (Windows-1252; an undefined byte becomes U+FFFD).
std::string SlotFaceName(const FontSlot& slot, const SlotOptions& options);

/// Gives the slot the face `utf8` (UTF-8). A name Windows-1252 holds in at most 80 characters is
/// stored in the record's FaceName exactly as SetFaceName stores its bytes (the five control
/// characters U+0081, U+008D, U+008F, U+0090, U+009D as the bytes of their number), and
/// `options.faceName` is emptied. Any other name is kept whole in `options.faceName`, and the
/// record's FaceName gets its Windows-1252 form, '?' for each character the code page lacks, cut
/// to 80 characters (which only shows where the record is read on its own).
void SetSlotFaceName(FontSlot& slot, SlotOptions& options, std::string_view utf8);

/// The grid row of a slot: Name, FaceName, PointSize, Offset, Spacing, PageWidth, PageHeight,
/// LineStep, texts as stored (Windows-1252 bytes), numbers in plain signed decimal.
std::array<std::string, 8> RowForm(const FontSlot& slot);

}  // namespace qs
