#include "Fit.h"

#include "check/Layout.h"
#include "slots/SlotRules.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qs {

namespace {

// About how much smaller the face must be drawn to fit with `options`: the ink must shrink to the
// largest line step, the widest glyph to 256 columns, and the rows the printable glyphs take on
// 256-wide pages to 256 (both sides of a glyph shrink with the size, so the area goes with the
// square). Only a first guess.
double ShrinkToFit(const FontSlot& slot, GlyphRasterizer& raster, const SlotOptions& options)
{
    const SpinRange lineSteps = LineStepRange(options);
    const std::vector<CharCode> codes = options.characters.RemappedCodes();
    const check::InkRows ink = check::PrintableInkRows(raster, codes);
    const std::int64_t span = ink.Empty() ? 0 : std::int64_t{ink.bottom} - ink.top;
    double scale = 1.0;
    if (span > lineSteps.max)
        scale = std::min(scale, double(lineSteps.max) / double(span));
    FontSlot trial = slot;
    trial.SetPageWidth(kPageSizes[3]);
    trial.SetLineStep(static_cast<std::int32_t>(std::clamp<std::int64_t>(span, lineSteps.min, lineSteps.max)));
    const std::vector<GlyphRect> rects = check::LayOut(trial, raster, options.CharactersPerPage(), codes);
    std::int64_t needed = 0;
    for (int c = check::kFirstPrintable; c < static_cast<int>(rects.size()); ++c) {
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

std::vector<std::int32_t> PerPageCandidates(const SlotOptions& options, PerPageFit perPage)
{
    const std::int32_t own = options.CharactersPerPage();
    const std::int64_t glyphs = options.GlyphCount();
    std::vector<std::int32_t> candidates{own};
    if (perPage == PerPageFit::Fewer)
        for (const std::int32_t p : kPerPageChoices)
            if (p < own && glyphs <= std::int64_t{kMaxFontPages} * p)
                candidates.push_back(p);
    return candidates;
}

std::optional<FitSettings> FitLayout(const FontSlot& slot, GlyphRasterizer& raster, const SlotOptions& options,
                                     PerPageFit perPage)
{
    const std::vector<CharCode> codes = options.characters.RemappedCodes();
    const check::InkRows ink = check::PrintableInkRows(raster, codes);
    std::vector<bool> printable(static_cast<std::size_t>(check::GlyphCountOf(codes)), true);
    for (int c = 0; c < check::kFirstPrintable; ++c)
        printable[static_cast<std::size_t>(c)] = false;
    for (const std::int32_t candidate : PerPageCandidates(options, perPage)) {
        SlotOptions trialOptions = options;
        trialOptions.perPage = candidate;
        const auto vertical = check::FitVertical(ink, slot.Offset(), LineStepRange(trialOptions));
        if (!vertical)
            continue;
        FontSlot trial = slot;
        trial.SetOffset(vertical->offset);
        trial.SetLineStep(vertical->lineStep);
        if (const auto pages = check::SmallestPages(trial, raster, printable, candidate, codes))
            return FitSettings{vertical->offset, vertical->lineStep, pages->width, pages->height, candidate};
    }
    return std::nullopt;
}

FitResult FitSlot(const FontSlot& slot, FaceLibrary& faces, int dpi, const SlotOptions& options, PerPageFit perPage)
{
    FitResult result;
    if (const auto settings = FitLayout(slot, *faces.FontForSlot(slot, dpi, options), options, perPage)) {
        result.fits = true;
        result.settings = *settings;
        return result;
    }
    // A BMFont's glyphs have one size: there is no smaller one to name.
    if (options.FromBmFont())
        return result;
    // The largest size below the slot's own that fits. Every size tried draws its glyphs afresh,
    // so start from an estimate and step from there, doubling the steps, then halve what is left.
    std::int32_t low = kPointSizeRange.min;
    std::int32_t high = std::min(slot.PointSize(), kPointSizeRange.max + 1) - 1;
    if (low > high)
        return result;
    // A smaller size fits at some characters per page Fit may choose exactly when it fits at the
    // fewest: a page of fewer codes holds a run of the same glyphs from the start of its rows.
    SlotOptions fewest = options;
    fewest.perPage = PerPageCandidates(options, perPage).back();
    FontSlot trial = slot;
    const auto fits = [&](std::int32_t size) {
        trial.SetPointSize(size);
        return FitLayout(trial, *faces.FontForSlot(trial, dpi, options), fewest).has_value();
    };
    const double scale = ShrinkToFit(slot, *faces.FontForSlot(slot, dpi, options), fewest);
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

SlotOptions WithFit(SlotOptions options, const FitSettings& settings)
{
    options.perPage = settings.perPage;
    return options;
}

bool FitMends(FindingKind kind)
{
    return kind == FindingKind::CutTop || kind == FindingKind::CutBottom || kind == FindingKind::OffPage;
}

bool FitMendsSome(const SlotCheck& check, const FontSlot& slot, GlyphRasterizer& raster, const SlotOptions& options,
                  PerPageFit perPage)
{
    const bool mendable = std::any_of(check.findings.begin(), check.findings.end(), [](const Finding& f) {
        return f.severity == Severity::Error && FitMends(f.kind);
    });
    return mendable && FitLayout(slot, raster, options, perPage).has_value();
}

}  // namespace qs
