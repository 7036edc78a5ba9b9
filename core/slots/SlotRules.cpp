/*
 * Settles which numbers a slot is given, shown and drawn with. SlotAsDrawn works on a copy: it
 * passes the stored numbers through SpinnerValue and replaces an unusable page size, leaving the
 * stored slot alone. ApplyEdits and AssignValues write into the slot they are given, the first
 * only where two snapshots differ, the second in full. The SizeIndex functions map a page side to
 * its place in the size lists.
 */
#include "SlotRules.h"

#include <algorithm>

namespace qs {

void SetInitialValues(FontSlot& slot)
{
    slot.SetFaceName(kFallbackFace);
    slot.SetPointSize(kInitialPointSize);
    slot.SetOffset(kInitialOffset);
    slot.SetSpacing(kInitialSpacing);
    slot.SetPageWidth(kInitialPageSize);
    slot.SetPageHeight(kInitialPageSize);
    slot.SetLineStep(kInitialLineStep);
}

bool IsBigPageSize(std::int64_t size)
{
    // Compared as 64-bit values, so a side beyond 32 bits cannot wrap onto a listed one:
    // 4294967808 (2^32 + 512) gives false.
    return size > kLargestUtflPage && std::find(std::begin(kPageSizes), std::end(kPageSizes), size) != std::end(kPageSizes);
}

int SizeIndex(std::int32_t size)
{
    for (int i = 0; i < static_cast<int>(std::size(kPageSizes)); ++i)
        if (kPageSizes[i] == size)
            return i;
    return 3;
}

int SizeIndex(std::int32_t size, FontListFormat kind)
{
    const int index = SizeIndex(size);
    return index < static_cast<int>(PageSizes(kind).size()) ? index : SizeIndex(kLargestUtflPage);
}

std::int32_t SpinnerValue(std::int32_t stored, SpinRange range)
{
    // The cut to 16 bits comes before the clamp: 65560 shows as 24, while 40000 turns into -25536
    // and lands on range.min, not range.max.
    const auto low16 = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(stored) & 0xFFFFu));
    return std::clamp<std::int32_t>(low16, range.min, range.max);
}

FontSlot SlotAsDrawn(const FontSlot& stored, const std::string& face, std::int32_t otherWidth, std::int32_t otherHeight,
                     FontListFormat list)
{
    FontSlot s = stored;
    s.SetName(stored.Name());
    s.SetFaceName(face);
    s.SetPointSize(SpinnerValue(stored.PointSize(), PointSizeRange(list)));
    s.SetOffset(SpinnerValue(stored.Offset(), kOffsetRange));
    s.SetSpacing(SpinnerValue(stored.Spacing(), kSpacingRange));
    // One bad side discards both: 0 x 512 is drawn as otherWidth x otherHeight, not as a mix.
    const bool usable = PageExtentUsable(stored.PageWidth()) && PageExtentUsable(stored.PageHeight());
    s.SetPageWidth(usable ? stored.PageWidth() : otherWidth);
    s.SetPageHeight(usable ? stored.PageHeight() : otherHeight);
    // Takes the height just set in s, so the page size has to be settled before the line step.
    const SpinRange lineSteps = list == FontListFormat::Qfl ? QflLineStepRange(s.PageHeight()) : kWideLineStepRange;
    s.SetLineStep(SpinnerValue(stored.LineStep(), lineSteps));
    return s;
}

void ApplyEdits(FontSlot& slot, const FontSlot& shown, const FontSlot& edited)
{
    // Compared with `shown`, not with `slot`: a stored offset of 300 that shows as 100 survives
    // until the control leaves 100.
    if (edited.Name() != shown.Name())
        slot.SetName(edited.Name());
    if (edited.FaceName() != shown.FaceName())
        slot.SetFaceName(edited.FaceName());
    if (edited.PointSize() != shown.PointSize())
        slot.SetPointSize(edited.PointSize());
    if (edited.Offset() != shown.Offset())
        slot.SetOffset(edited.Offset());
    if (edited.Spacing() != shown.Spacing())
        slot.SetSpacing(edited.Spacing());
    if (edited.PageWidth() != shown.PageWidth())
        slot.SetPageWidth(edited.PageWidth());
    if (edited.PageHeight() != shown.PageHeight())
        slot.SetPageHeight(edited.PageHeight());
    if (edited.LineStep() != shown.LineStep())
        slot.SetLineStep(edited.LineStep());
}

void AssignValues(FontSlot& slot, const FontSlot& from)
{
    slot.SetName(from.Name());
    slot.SetFaceName(from.FaceName());
    slot.SetPointSize(from.PointSize());
    slot.SetOffset(from.Offset());
    slot.SetSpacing(from.Spacing());
    slot.SetPageWidth(from.PageWidth());
    slot.SetPageHeight(from.PageHeight());
    slot.SetLineStep(from.LineStep());
}

}  // namespace qs
