#include "SlotRules.h"

#include <algorithm>

namespace qs {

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

TFontSlot SlotAsSelected(const TFontSlot& stored, const std::string& listedFace, const std::string& previousFace,
                         std::int32_t previousWidth, std::int32_t previousHeight)
{
    TFontSlot s = stored;
    s.SetName(stored.Name());
    s.SetFontName(listedFace.empty() ? previousFace : listedFace);
    s.SetFontSize(SpinnerValue(stored.FontSize(), kFontSizeRange));
    s.SetFontOffset(SpinnerValue(stored.FontOffset(), kFontOffsetRange));
    s.SetFontSpace(SpinnerValue(stored.FontSpace(), kFontSpaceRange));
    s.SetImgOffset(SpinnerValue(stored.ImgOffset(), kLineStepRange));
    const bool usable = PageExtentUsable(stored.ImgWidth()) && PageExtentUsable(stored.ImgHeight());
    s.SetImgWidth(usable ? stored.ImgWidth() : previousWidth);
    s.SetImgHeight(usable ? stored.ImgHeight() : previousHeight);
    return s;
}

}  // namespace qs
