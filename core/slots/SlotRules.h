#pragma once
// The editor's rules for a slot's values, shared by the editor and the command line: the ranges of
// the spinners, the page sizes of the size lists, and what selecting a slot leaves in it.

#include "slots/FontSlots.h"

#include <cstdint>
#include <string>

namespace qs {

struct SpinRange {
    std::int32_t min, max;
    bool Contains(std::int64_t v) const { return v >= min && v <= max; }
};

inline constexpr SpinRange kPointSizeRange{10, 100};  // the size spinner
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

/// The page sizes of the size lists, by item index 0..3.
inline constexpr std::int32_t kPageSizes[4] = {32, 64, 128, 256};

/// Index in the size lists of a page size: 32 -> 0, 64 -> 1, 128 -> 2, 256 -> 3, anything else -> 3.
int SizeIndex(std::int32_t size);

/// A stored number as a spinner shows it: its low 16 bits taken as a signed value, clamped to the range.
std::int32_t SpinnerValue(std::int32_t stored, SpinRange range);

/// Largest page side a bitmap is made with; a stored size outside 1..kMaxPageExtent gives no pixels.
inline constexpr std::int32_t kMaxPageExtent = 4096;
inline bool PageExtentUsable(std::int32_t v) { return v >= 1 && v <= kMaxPageExtent; }

/// What selecting the filled slot `stored` in the editor leaves in that slot (the last commit wins):
/// - Name as stored (at most 80 characters);
/// - FaceName: `listedFace`, the face list's entry equal to the stored face without regard to case,
///   or, when there is none, `previousFace` (the list's selection before, or "Arial");
/// - PointSize, Offset, Spacing, LineStep: the spinners' values (SpinnerValue; the line step within
///   LineStepRange(options));
/// - PageWidth, PageHeight: as stored when both are usable page extents, otherwise the size the
///   preview had before (`previousWidth` x `previousHeight`; 256 x 256 at start-up).
/// The bytes that carry no meaning are kept.
FontSlot SlotAsSelected(const FontSlot& stored, const std::string& listedFace, const std::string& previousFace,
                         std::int32_t previousWidth = kInitialPageSize, std::int32_t previousHeight = kInitialPageSize,
                         const SlotOptions& options = {});

}  // namespace qs
