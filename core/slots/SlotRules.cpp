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

int SizeIndex(std::int32_t size)
{
    for (int i = 0; i < 4; ++i)
        if (kPageSizes[i] == size)
            return i;
    return 3;
}

std::int32_t SpinnerValue(std::int32_t stored, SpinRange range)
{
    const auto low16 = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(stored) & 0xFFFFu));
    return std::clamp<std::int32_t>(low16, range.min, range.max);
}

FontSlot SlotAsSelected(const FontSlot& stored, const std::string& listedFace, const std::string& previousFace,
                         std::int32_t previousWidth, std::int32_t previousHeight, const SlotOptions& options)
{
    FontSlot s = stored;
    s.SetName(stored.Name());
    s.SetFaceName(listedFace.empty() ? previousFace : listedFace);
    s.SetPointSize(SpinnerValue(stored.PointSize(), kPointSizeRange));
    s.SetOffset(SpinnerValue(stored.Offset(), kOffsetRange));
    s.SetSpacing(SpinnerValue(stored.Spacing(), kSpacingRange));
    s.SetLineStep(SpinnerValue(stored.LineStep(), LineStepRange(options)));
    const bool usable = PageExtentUsable(stored.PageWidth()) && PageExtentUsable(stored.PageHeight());
    s.SetPageWidth(usable ? stored.PageWidth() : previousWidth);
    s.SetPageHeight(usable ? stored.PageHeight() : previousHeight);
    return s;
}

}  // namespace qs
