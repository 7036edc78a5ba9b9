#include "Fit.h"

#include "check/Layout.h"
#include "slots/SlotRules.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qs {

namespace {

// About how much smaller the face must be drawn to fit with `options` in a list of `list`: the ink
// must shrink to the largest line step, the widest glyph to the largest page side, and the rows the
// printable glyphs take on pages that wide to that side (both sides of a glyph shrink with the size, so the area goes with the
// square). Only a first guess.
double ShrinkToFit(const FontSlot& slot, GlyphRasterizer& raster, const SlotOptions& options, FontListFormat list)
{
    const std::int32_t side = PageSizes(list).back();
    const SpinRange lineSteps = list == FontListFormat::Qfl ? QflLineStepRange(side) : LineStepRange(options);
    const std::vector<CharCode> codes = options.characters.RemappedCodes();
    const check::InkRows ink = check::PrintableInkRows(raster, codes);
    const std::int64_t span = ink.Empty() ? 0 : std::int64_t{ink.bottom} - ink.top;
    double scale = 1.0;
    if (span > lineSteps.max)
        scale = std::min(scale, double(lineSteps.max) / double(span));
    FontSlot trial = slot;
    trial.SetPageWidth(side);
    trial.SetLineStep(static_cast<std::int32_t>(std::clamp<std::int64_t>(span, lineSteps.min, lineSteps.max)));
    const std::vector<GlyphRect> rects = check::LayOut(trial, raster, options.CharactersPerPage(), codes);
    std::int64_t needed = 0;
    for (int c = check::kFirstPrintable; c < static_cast<int>(rects.size()); ++c) {
        const GlyphRect& r = rects[static_cast<std::size_t>(c)];
        if (r.width > side)
            scale = std::min(scale, double(side) / double(r.width));
        needed = std::max(needed, std::int64_t{r.y} + r.height);
    }
    if (needed > side)
        scale = std::min(scale, std::sqrt(double(side) / double(needed)));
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
                                     PerPageFit perPage, FontListFormat list)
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
    if (list != FontListFormat::Qfl)
        return std::nullopt;
    // Pages up to 2048 and line steps up to the page height, which only a .qfl list holds: the
    // least page area, then the fewest pages (the most characters per page: candidates come in
    // falling order, so the first of equal area wins).
    const std::span<const std::int32_t> sizes = PageSizes(FontListFormat::Qfl);
    std::optional<FitSettings> best;
    const auto area = [](const FitSettings& s) { return std::int64_t{s.pageWidth} * s.pageHeight; };
    for (const std::int32_t candidate : PerPageCandidates(options, perPage)) {
        const auto vertical = check::FitVertical(ink, slot.Offset(), QflLineStepRange(sizes.back()));
        if (!vertical)
            continue;
        FontSlot trial = slot;
        trial.SetOffset(vertical->offset);
        trial.SetLineStep(vertical->lineStep);
        const auto pages = check::SmallestPages(trial, raster, printable, candidate, codes, sizes);
        if (!pages)
            continue;
        const FitSettings settings{vertical->offset, vertical->lineStep, pages->width, pages->height, candidate};
        if (!best || area(settings) < area(*best))
            best = settings;
    }
    return best;
}

std::optional<FitSettings> FitLayoutAtLine(const FontSlot& slot, GlyphRasterizer& raster, const SlotOptions& options,
                                           std::int32_t lineStep, PerPageFit perPage)
{
    const std::vector<CharCode> codes = options.characters.RemappedCodes();
    const auto vertical = check::FitVertical(check::PrintableInkRows(raster, codes), slot.Offset(), {lineStep, lineStep});
    if (!vertical)
        return std::nullopt;
    std::vector<bool> printable(static_cast<std::size_t>(check::GlyphCountOf(codes)), true);
    for (int c = 0; c < check::kFirstPrintable; ++c)
        printable[static_cast<std::size_t>(c)] = false;
    FontSlot trial = slot;
    trial.SetOffset(vertical->offset);
    trial.SetLineStep(lineStep);
    // As FitLayout chooses: the first characters per page whose glyphs go onto pages up to 256,
    // else the least page area on pages up to 2048.
    for (const std::int32_t candidate : PerPageCandidates(options, perPage))
        if (const auto pages = check::SmallestPages(trial, raster, printable, candidate, codes))
            return FitSettings{vertical->offset, lineStep, pages->width, pages->height, candidate};
    std::optional<FitSettings> best;
    const auto area = [](const FitSettings& s) { return std::int64_t{s.pageWidth} * s.pageHeight; };
    for (const std::int32_t candidate : PerPageCandidates(options, perPage)) {
        const auto pages =
            check::SmallestPages(trial, raster, printable, candidate, codes, PageSizes(FontListFormat::Qfl));
        if (!pages)
            continue;
        const FitSettings settings{vertical->offset, lineStep, pages->width, pages->height, candidate};
        if (!best || area(settings) < area(*best))
            best = settings;
    }
    return best;
}

FitResult FitSlot(const FontSlot& slot, FaceLibrary& faces, int dpi, const SlotOptions& options, PerPageFit perPage,
                  FontListFormat list)
{
    FitResult result;
    if (const auto settings = FitLayout(slot, *faces.FontForSlot(slot, dpi, options), options, perPage, list)) {
        result.fits = true;
        result.settings = *settings;
        return result;
    }
    // A BMFont's glyphs have one size: there is no smaller one to name.
    if (options.FromBmFont())
        return result;
    // The largest size below the slot's own that fits. Every size tried draws its glyphs afresh,
    // so start from an estimate and step from there, doubling the steps, then halve what is left.
    const SpinRange sizes = PointSizeRange(list);
    std::int32_t low = sizes.min;
    std::int32_t high = std::min(slot.PointSize(), sizes.max + 1) - 1;
    if (low > high)
        return result;
    // A smaller size fits at some characters per page Fit may choose exactly when it fits at the
    // fewest: a page of fewer codes holds a run of the same glyphs from the start of its rows.
    SlotOptions fewest = options;
    fewest.perPage = PerPageCandidates(options, perPage).back();
    FontSlot trial = slot;
    const auto fits = [&](std::int32_t size) {
        trial.SetPointSize(size);
        return FitLayout(trial, *faces.FontForSlot(trial, dpi, options), fewest, PerPageFit::Own, list).has_value();
    };
    const double scale = ShrinkToFit(slot, *faces.FontForSlot(slot, dpi, options), fewest, list);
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
                  PerPageFit perPage, FontListFormat list)
{
    const bool mendable = std::any_of(check.findings.begin(), check.findings.end(), [](const Finding& f) {
        return f.severity == Severity::Error && FitMends(f.kind);
    });
    return mendable && FitLayout(slot, raster, options, perPage, list).has_value();
}

}  // namespace qs
