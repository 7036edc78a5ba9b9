#include "Fit.h"

#include "check/Layout.h"
#include "slots/SlotRules.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qs {

namespace {

// The line steps a list of `list` holds for a slot with `options` on pages `pageHeight` tall.
SpinRange LineStepsHeld(const SlotOptions& options, std::int32_t pageHeight, FontListFormat list)
{
    return list == FontListFormat::Qfl ? QflLineStepRange(pageHeight) : LineStepRange(options, pageHeight);
}

// About how much smaller the face must be drawn to fit with `options` in a list of `list` on pages
// up to `side`: the ink must shrink to the largest line step, the widest glyph to the page side, and
// the rows the printable glyphs take on pages that wide to that side (both sides of a glyph shrink
// with the size, so the area goes with the square). Only a first guess.
double ShrinkToFit(const FontSlot& slot, GlyphRasterizer& raster, const SlotOptions& options, FontListFormat list,
                   std::int32_t side)
{
    const SpinRange lineSteps = LineStepsHeld(options, side, list);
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

// One choice of Fit, and how it ranks: the fewest bytes, then the fewest pages, then the squarer
// pages, then the wider, then the slot's own characters per page, then the fewest.
struct Choice {
    std::int64_t bytes = 0;
    std::int64_t pages = 0;
    std::int32_t width = 0, height = 0, perPage = 0;
};

bool Better(const Choice& a, const Choice& b, std::int32_t own)
{
    if (a.bytes != b.bytes)
        return a.bytes < b.bytes;
    if (a.pages != b.pages)
        return a.pages < b.pages;
    const std::int32_t aSide = std::max(a.width, a.height), bSide = std::max(b.width, b.height);
    if (aSide != bSide)
        return aSide < bSide;
    if (a.width != b.width)
        return a.width > b.width;
    if ((a.perPage == own) != (b.perPage == own))
        return a.perPage == own;
    return a.perPage < b.perPage;
}

// The rows the walk needs for the printable glyphs on pages `width` wide with `perPage` glyphs a
// page: the lowest bottom (y + line step) of a printable glyph, or nothing when one of them does
// not lie within the page's columns or its rows reach below `most`. The same arithmetic as
// WalkGlyphPage, on the glyphs' advances: each page starts at (0, 0), a glyph that would end past
// the page's right edge starts the next row.
std::optional<std::int64_t> RowsNeeded(std::span<const std::int64_t> advances, std::int64_t space, std::int64_t line,
                                       std::int64_t width, std::int64_t perPage, std::int64_t most)
{
    const auto glyphs = static_cast<std::int64_t>(advances.size());
    std::int64_t needed = 0;
    for (std::int64_t first = 0; first < glyphs; first += perPage) {
        std::int64_t x = 0, y = 0;
        const std::int64_t end = std::min(glyphs, first + perPage);
        for (std::int64_t i = first; i < end; ++i) {
            const std::int64_t w = advances[static_cast<std::size_t>(i)];
            if (x + w > width) {
                y += line;
                x = 0;
            }
            if (i >= check::kFirstPrintable) {
                if (x < 0 || x + w > width || y < 0 || y + line > most)
                    return std::nullopt;
                needed = std::max(needed, y + line);
            }
            x += w + space;
        }
    }
    return needed;
}

}  // namespace

std::vector<std::int32_t> PerPageCandidates(const SlotOptions& options, PerPageFit perPage)
{
    if (perPage == PerPageFit::Own)
        return {options.CharactersPerPage()};
    const std::int64_t glyphs = options.GlyphCount();
    const auto fewest = static_cast<std::int32_t>(
        std::clamp<std::int64_t>((glyphs + kMaxFontPages - 1) / kMaxFontPages, kMinPerPage, kMaxPerPage));
    std::vector<std::int32_t> candidates;
    for (std::int32_t p = kMaxPerPage; p >= fewest; --p)
        candidates.push_back(p);
    return candidates;
}

std::int32_t FitLargestPage(FontListFormat list, std::int32_t largestPage)
{
    const std::span<const std::int32_t> sizes = PageSizes(list);
    if (largestPage <= 0)
        return sizes.back();
    std::int32_t largest = sizes.front();
    for (const std::int32_t size : sizes)
        if (size <= largestPage)
            largest = size;
    return largest;
}

std::int64_t FitTextureBytes(const FitSettings& settings, const SlotOptions& options)
{
    SlotOptions fitted = options;
    fitted.perPage = settings.perPage;
    return std::int64_t{fitted.PageCount()} * settings.pageWidth * settings.pageHeight;
}

namespace {

// The pages Fit chooses for `slot` (with `options`, drawn by `raster`) at line step `line` and
// offset `offset`: of every characters per page `perPage` allows and every page width and height
// up to `largest` that the list holds with that line step, the one with the fewest texture bytes
// (ranked as Better does). Nothing when the glyphs go onto no such pages.
std::optional<FitSettings> ChoosePages(const FontSlot& slot, GlyphRasterizer& raster, const SlotOptions& options,
                                       const std::vector<CharCode>& codes, std::int32_t offset, std::int32_t lineStep,
                                       PerPageFit perPage, FontListFormat list, std::int32_t largest)
{
    std::vector<std::int32_t> sizes;
    for (const std::int32_t size : PageSizes(list))
        if (size <= largest)
            sizes.push_back(size);
    const std::int64_t line = lineStep;
    const int glyphs = check::GlyphCountOf(codes);
    std::vector<std::int64_t> advances(static_cast<std::size_t>(glyphs));
    for (int i = 0; i < glyphs; ++i)
        advances[static_cast<std::size_t>(i)] = raster.AdvanceOf(check::CodeOf(codes, i));

    const std::int32_t own = options.CharactersPerPage();
    std::optional<Choice> best;
    for (const std::int32_t candidate : PerPageCandidates(options, perPage)) {
        SlotOptions trialOptions = options;
        trialOptions.perPage = candidate;
        const std::int64_t pages = trialOptions.PageCount();
        // The lowest page that holds a row, for the bound below.
        std::int32_t lowest = 0;
        for (const std::int32_t h : sizes)
            if (h >= line && LineStepsHeld(trialOptions, h, list).Contains(lineStep)) {
                lowest = h;
                break;
            }
        if (lowest == 0)
            continue;
        for (const std::int32_t width : sizes) {
            // Wider pages only cost more from here on when even the lowest of them does.
            if (best && pages * width * lowest > best->bytes)
                break;
            const auto needed = RowsNeeded(advances, slot.Spacing(), line, width, candidate, largest);
            if (!needed)
                continue;
            for (const std::int32_t height : sizes) {
                if (height < *needed || !LineStepsHeld(trialOptions, height, list).Contains(lineStep))
                    continue;
                const Choice choice{pages * width * height, pages, width, height, candidate};
                if (!best || Better(choice, *best, own))
                    best = choice;
                break;
            }
        }
    }
    if (!best)
        return std::nullopt;
    return FitSettings{offset, lineStep, best->width, best->height, best->perPage};
}

}  // namespace

std::optional<FitSettings> FitLayout(const FontSlot& slot, GlyphRasterizer& raster, const SlotOptions& options,
                                     PerPageFit perPage, FontListFormat list, std::int32_t largestPage)
{
    const std::vector<CharCode> codes = options.characters.RemappedCodes();
    const check::InkRows ink = check::PrintableInkRows(raster, codes);
    const std::int32_t largest = FitLargestPage(list, largestPage);
    // The line step and offset do not depend on the pages: the smallest step that holds the ink.
    // Whether a list holds it on pages of some height is asked of each choice.
    const auto vertical = check::FitVertical(ink, slot.Offset(), {kWideLineStepRange.min, std::max(kWideLineStepRange.max, largest)});
    if (!vertical)
        return std::nullopt;
    return ChoosePages(slot, raster, options, codes, vertical->offset, vertical->lineStep, perPage, list, largest);
}

std::vector<std::int32_t> PerPageThatFit(const FontSlot& slot, GlyphRasterizer& raster, const SlotOptions& options)
{
    const std::vector<CharCode> codes = options.characters.RemappedCodes();
    const int glyphs = check::GlyphCountOf(codes);
    std::vector<std::int64_t> advances(static_cast<std::size_t>(glyphs));
    for (int i = 0; i < glyphs; ++i)
        advances[static_cast<std::size_t>(i)] = raster.AdvanceOf(check::CodeOf(codes, i));
    const std::int64_t width = check::PageExtent(slot.PageWidth());
    const std::int64_t height = check::PageExtent(slot.PageHeight());
    std::vector<std::int32_t> counts;
    for (std::int64_t pages = 1; pages <= kMaxFontPages; ++pages) {
        const auto perPage = static_cast<std::int32_t>(std::min<std::int64_t>((glyphs + pages - 1) / pages, kMaxPerPage));
        if ((!counts.empty() && counts.back() == perPage) || std::int64_t{perPage} * kMaxFontPages < glyphs)
            continue;
        if (slot.LineStep() > 0 && RowsNeeded(advances, slot.Spacing(), slot.LineStep(), width, perPage, height))
            counts.push_back(perPage);
        if (perPage == 1)
            break;
    }
    return counts;
}

std::optional<FitSettings> FitLayoutAtLine(const FontSlot& slot, GlyphRasterizer& raster, const SlotOptions& options,
                                           std::int32_t lineStep, PerPageFit perPage)
{
    const std::vector<CharCode> codes = options.characters.RemappedCodes();
    const auto vertical = check::FitVertical(check::PrintableInkRows(raster, codes), slot.Offset(), {lineStep, lineStep});
    if (!vertical)
        return std::nullopt;
    // The pages as Fit chooses them in a .qfl list, at that line step.
    return ChoosePages(slot, raster, options, codes, vertical->offset, lineStep, perPage, FontListFormat::Qfl,
                       FitLargestPage(FontListFormat::Qfl, 0));
}

FitResult FitSlot(const FontSlot& slot, FaceLibrary& faces, int dpi, const SlotOptions& options, PerPageFit perPage,
                  FontListFormat list, std::int32_t largestPage)
{
    FitResult result;
    if (const auto settings = FitLayout(slot, *faces.FontForSlot(slot, dpi, options), options, perPage, list,
                                        largestPage)) {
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
        return FitLayout(trial, *faces.FontForSlot(trial, dpi, options), fewest, PerPageFit::Own, list, largestPage)
            .has_value();
    };
    const double scale =
        ShrinkToFit(slot, *faces.FontForSlot(slot, dpi, options), fewest, list, FitLargestPage(list, largestPage));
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
                  PerPageFit perPage, FontListFormat list, std::int32_t largestPage)
{
    const bool mendable = std::any_of(check.findings.begin(), check.findings.end(), [](const Finding& f) {
        return f.severity == Severity::Error && FitMends(f.kind);
    });
    return mendable && FitLayout(slot, raster, options, perPage, list, largestPage).has_value();
}

}  // namespace qs
