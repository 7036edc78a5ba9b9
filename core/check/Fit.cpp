#include "Fit.h"

#include "check/Layout.h"
#include "slots/SlotRules.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>

namespace qs {

namespace {

// About how much smaller the face must be drawn to fit: the ink must shrink to 128 rows, the widest
// glyph to 256 columns, and the rows the printable glyphs take on 256-wide pages to 256 (both sides
// of a glyph shrink with the size, so the area goes with the square). Only a first guess.
double ShrinkToFit(const FontSlot& slot, GlyphRasterizer& raster)
{
    const check::InkRows ink = check::PrintableInkRows(raster);
    const std::int64_t span = ink.Empty() ? 0 : std::int64_t{ink.bottom} - ink.top;
    double scale = 1.0;
    if (span > kLineStepRange.max)
        scale = std::min(scale, double(kLineStepRange.max) / double(span));
    FontSlot trial = slot;
    trial.SetPageWidth(kPageSizes[3]);
    trial.SetLineStep(static_cast<std::int32_t>(std::clamp<std::int64_t>(span, kLineStepRange.min, kLineStepRange.max)));
    const std::array<GlyphRect, 256> rects = check::LayOut(trial, raster);
    std::int64_t needed = 0;
    for (int c = check::kFirstPrintable; c < 256; ++c) {
        const GlyphRect& r = rects[static_cast<std::size_t>(c)];
        if (r.width > kPageSizes[3])
            scale = std::min(scale, double(kPageSizes[3]) / double(r.width));
        needed = std::max(needed, std::int64_t{r.y} + r.height);
    }
    if (needed > kPageSizes[3])
        scale = std::min(scale, std::sqrt(double(kPageSizes[3]) / double(needed)));
    return scale;
}

}  // namespace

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
    // The largest size below the slot's own that fits. Every size tried draws its glyphs afresh,
    // so start from an estimate and step from there, doubling the steps, then halve what is left.
    std::int32_t low = kPointSizeRange.min;
    std::int32_t high = std::min(slot.PointSize(), kPointSizeRange.max + 1) - 1;
    if (low > high)
        return result;
    FontSlot trial = slot;
    const auto fits = [&](std::int32_t size) {
        trial.SetPointSize(size);
        return FitLayout(trial, *faces.FontForSlot(trial, dpi)).has_value();
    };
    const double scale = ShrinkToFit(slot, *faces.FontForSlot(slot, dpi));
    const auto guess = static_cast<std::int32_t>(
        std::clamp<double>(std::floor(std::max(slot.PointSize(), 1) * scale), low, high));
    std::int32_t best = 0;
    if (fits(guess)) {
        best = guess;
        low = guess + 1;
        for (std::int32_t step = 1; low <= high; step *= 2) {
            const std::int32_t probe = std::min(high, best + step);
            if (!fits(probe)) {
                high = probe - 1;
                break;
            }
            best = probe;
            low = probe + 1;
        }
    } else {
        high = guess - 1;
        for (std::int32_t step = 1; low <= high; step *= 2) {
            const std::int32_t probe = std::max(low, guess - step);
            if (fits(probe)) {
                best = probe;
                low = probe + 1;
                break;
            }
            high = probe - 1;
        }
    }
    while (low <= high) {
        const std::int32_t mid = low + (high - low) / 2;
        if (fits(mid)) {
            best = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    result.largestPointSize = best;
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
