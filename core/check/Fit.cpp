#include "Fit.h"

#include "check/Layout.h"
#include "slots/SlotRules.h"

#include <algorithm>
#include <bitset>

namespace qs {

std::optional<FitSettings> FitLayout(const FontSlot& slot, GlyphRasterizer& raster)
{
    const auto vertical = check::FitVertical(check::PrintableInkRows(raster), slot.Offset());
    if (!vertical)
        return std::nullopt;
    FontSlot trial = slot;
    trial.SetOffset(vertical->offset);
    trial.SetLineStep(vertical->lineStep);
    std::bitset<256> printable;
    for (int c = check::kFirstPrintable; c < 256; ++c)
        printable.set(static_cast<std::size_t>(c));
    const auto pages = check::SmallestPages(trial, raster, printable);
    if (!pages)
        return std::nullopt;
    return FitSettings{vertical->offset, vertical->lineStep, pages->width, pages->height};
}

FitResult FitSlot(const FontSlot& slot, FaceLibrary& faces, int dpi)
{
    FitResult result;
    if (const auto settings = FitLayout(slot, *faces.FontForSlot(slot, dpi))) {
        result.fits = true;
        result.settings = *settings;
        return result;
    }
    // Halve the sizes below the slot's own until the largest that fits is found.
    std::int32_t low = kPointSizeRange.min;
    std::int32_t high = std::min(slot.PointSize(), kPointSizeRange.max + 1) - 1;
    FontSlot trial = slot;
    while (low <= high) {
        const std::int32_t mid = low + (high - low) / 2;
        trial.SetPointSize(mid);
        if (FitLayout(trial, *faces.FontForSlot(trial, dpi))) {
            result.largestPointSize = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return result;
}

FontSlot WithFit(FontSlot slot, const FitSettings& settings)
{
    slot.SetOffset(settings.offset);
    slot.SetLineStep(settings.lineStep);
    slot.SetPageWidth(settings.pageWidth);
    slot.SetPageHeight(settings.pageHeight);
    return slot;
}

}  // namespace qs
