#pragma once
// The editor's rules for a slot's values, shared by the editor and the command line: the ranges of
// the spinners, the page sizes of the size lists, and what selecting a slot leaves in it.

#include "slots/FontSlots.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>

namespace qs {

struct SpinRange {
    std::int32_t min, max;
    bool Contains(std::int64_t v) const { return v >= min && v <= max; }
};

inline constexpr SpinRange kPointSizeRange{10, 100};  // the size spinner
/// The point sizes a .qfl list holds: big fonts for big screens.
inline constexpr SpinRange kWidePointSizeRange{10, 200};
inline constexpr SpinRange kOffsetRange{-100, 100};  // the offset spinner
inline constexpr SpinRange kSpacingRange{-100, 100}; // the spacing spinner
inline constexpr SpinRange kLineStepRange{16, 128};   // the line step spinner
/// The line step of a slot that uses options a .utfl list cannot hold (it lives in a .qfl list):
/// big fonts need taller rows.
inline constexpr SpinRange kWideLineStepRange{16, 256};
/// The line step range for a slot with `options`: kLineStepRange when they are all at their
/// defaults, else kWideLineStepRange.
inline SpinRange LineStepRange(const SlotOptions& options)
{
    return options.IsDefault() ? kLineStepRange : kWideLineStepRange;
}

/// The point sizes a list of `kind` holds: kPointSizeRange, or kWidePointSizeRange for a .qfl list.
inline SpinRange PointSizeRange(FontListFormat kind)
{
    return kind == FontListFormat::Qfl ? kWidePointSizeRange : kPointSizeRange;
}

/// The line steps a .qfl list holds on pages `pageHeight` tall: 16..256, and up to the page height
/// on pages taller than 256.
inline SpinRange QflLineStepRange(std::int32_t pageHeight)
{
    return {kWideLineStepRange.min, std::max(kWideLineStepRange.max, pageHeight)};
}

/// The line step range for a slot with `options` on pages `pageHeight` tall: LineStepRange(options)
/// on pages up to 256 tall, QflLineStepRange on taller ones (only a .qfl list holds those).
inline SpinRange LineStepRange(const SlotOptions& options, std::int32_t pageHeight)
{
    return pageHeight > kWideLineStepRange.max ? QflLineStepRange(pageHeight) : LineStepRange(options);
}

/// The editor's values before anything is edited.
inline constexpr std::int32_t kInitialPointSize = 24;
inline constexpr std::int32_t kInitialOffset = 0;
inline constexpr std::int32_t kInitialSpacing = 3;
inline constexpr std::int32_t kInitialPageSize = 256;
inline constexpr std::int32_t kInitialLineStep = 32;
inline constexpr const char* kInitialSlotName = "UnrealFont";
/// The face a slot gets when no face is selected in the face list.
inline constexpr const char* kFallbackFace = "Arial";

/// Gives `slot` the values the editor's controls start with, as their first commit stores them:
/// face kFallbackFace, kInitialPointSize, kInitialOffset, kInitialSpacing, kInitialPageSize x
/// kInitialPageSize, kInitialLineStep. The name is left as it is.
void SetInitialValues(FontSlot& slot);

/// The page sizes of the size lists, by item index 0..6. A .utfl list holds the first four
/// (32..256), a .qfl list all seven.
inline constexpr std::int32_t kPageSizes[7] = {32, 64, 128, 256, 512, 1024, 2048};
inline constexpr int kUtflPageSizeCount = 4;
/// The largest page side a .utfl list holds, and the largest the original release's renderers are
/// sure to draw.
inline constexpr std::int32_t kLargestUtflPage = 256;

/// The page sizes a list of `kind` holds: kPageSizes, the first kUtflPageSizeCount for a .utfl list.
inline std::span<const std::int32_t> PageSizes(FontListFormat kind)
{
    return std::span<const std::int32_t>(kPageSizes).first(kind == FontListFormat::Qfl ? std::size(kPageSizes)
                                                                                  : kUtflPageSizeCount);
}

/// True for a page side of the size lists above kLargestUtflPage (512, 1024, 2048): one only a .qfl
/// list holds.
bool IsBigPageSize(std::int64_t size);

/// Index in the size lists of a page size: 32 -> 0, 64 -> 1, 128 -> 2, 256 -> 3, 512 -> 4,
/// 1024 -> 5, 2048 -> 6, anything else -> 3. A texture of the page has 2^(SizeIndex + 5) texels a side.
int SizeIndex(std::int32_t size);

/// SizeIndex among the sizes a list of `kind` holds: a .utfl list's lists show 256 (index 3) for
/// 512, 1024 and 2048 too, as for every size they do not hold.
int SizeIndex(std::int32_t size, FontListFormat kind);

/// A stored number as a spinner shows it: its low 16 bits taken as a signed value, clamped to the range.
std::int32_t SpinnerValue(std::int32_t stored, SpinRange range);

/// Largest page side a bitmap is made with; a stored size outside 1..kMaxPageExtent gives no pixels.
inline constexpr std::int32_t kMaxPageExtent = 4096;
inline bool PageExtentUsable(std::int32_t v) { return v >= 1 && v <= kMaxPageExtent; }

/// The filled slot `stored` as the editor and the command line draw it (selecting a slot stores
/// nothing; this is only what the render, the check and the package take):
/// - Name as stored (at most 80 characters);
/// - FaceName: `face`, the stored face as the face list spells it (the stored name when the face
///   is not installed: the system's best match draws it);
/// - PointSize, Offset, Spacing: as the spinners show them (SpinnerValue; the size within
///   PointSizeRange(list));
/// - LineStep: within kWideLineStepRange whatever the options (a step a list holds is drawn as stored),
///   in a .qfl list within QflLineStepRange of the page height drawn;
/// - PageWidth, PageHeight: as stored when both are usable page extents, otherwise `otherWidth` x
///   `otherHeight` (in the editor the size the preview had before; 256 x 256 at start-up).
/// The bytes that carry no meaning are kept.
FontSlot SlotAsDrawn(const FontSlot& stored, const std::string& face, std::int32_t otherWidth = kInitialPageSize,
                     std::int32_t otherHeight = kInitialPageSize, FontListFormat list = FontListFormat::Utfl);

/// Writes into `slot` each value of `edited` that differs from `shown`: the controls showed `shown`
/// when the slot was selected (or last committed) and now hold `edited`, so only the values the user
/// changed reach the slot; every other stored value stays exactly as it was, also one the controls
/// could only show in their own range. Bytes that carry no meaning are kept.
void ApplyEdits(FontSlot& slot, const FontSlot& shown, const FontSlot& edited);

/// Writes every value of `from` (name, face, the numbers and the page size) into `slot`, keeping
/// the bytes that carry no meaning: what filling an empty slot from the controls stores.
void AssignValues(FontSlot& slot, const FontSlot& from);

}  // namespace qs
