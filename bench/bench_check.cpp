// What the check adds to a keystroke: the check of one slot next to one render of the same slot
// (RenderGlyphPages plus the preview's DrawGlyphPage), both with the glyphs in the cache, in one
// run. And Fit with cold glyphs: the face is open, but nothing at the slot's size was drawn yet.
// And a whole keystroke of a big font on many pages beside one of a 24-point font on four, and of a
// Unicode slot of some 620 glyphs beside a Windows-1252 slot of the same size.

#include "BenchFonts.h"
#include "BenchTiming.h"
#include "check/Fit.h"
#include "check/SlotCheck.h"
#include "canvas/Banner.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"
#include "slots/CharacterSet.h"
#include "slots/SlotRules.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// The editor's initial values with Liberation Sans: line step 32 cuts the descenders, so the
// check has findings to put into words. Line step 36 is what Fit gives: a clean check.
qs::FontSlot Slot(int points, int line)
{
    return qs::bench::BenchSlot(points, 3, line);
}

using qs::bench::Library;

constexpr qs::PerPageFit kAnyPerPage = qs::PerPageFit::Any;

void BM_Render(benchmark::State& state)
{
    const qs::FontSlot slot = Slot(24, static_cast<int>(state.range(0)));
    auto a = std::make_unique<qs::GlyphAtlas>();
    auto warm = Library().FontForSlot(slot, 96);
    qs::RenderGlyphPages(a->font, slot, *warm);
    for (auto _ : state) {
        qs::bench::RenderKeystroke(*a, slot);
        benchmark::DoNotOptimize(a->preview.Pixels().data());
    }
    state.SetLabel("24 pt, line step " + std::to_string(state.range(0)));
}
BENCHMARK(BM_Render)->Arg(32)->Arg(36)->Unit(benchmark::kMicrosecond);

void BM_Check(benchmark::State& state)
{
    const qs::FontSlot slot = Slot(24, static_cast<int>(state.range(0)));
    auto a = std::make_unique<qs::GlyphAtlas>();
    auto warm = Library().FontForSlot(slot, 96);
    qs::RenderGlyphPages(a->font, slot, *warm);  // the render that runs before every check
    std::size_t findings = 0;
    for (auto _ : state) {
        auto raster = Library().FontForSlot(slot, 96);
        const qs::SlotCheck check = qs::CheckSlot(slot, *raster);
        findings = check.findings.size();
        benchmark::DoNotOptimize(check.findings.data());
    }
    state.SetLabel("24 pt, line step " + std::to_string(state.range(0)) + ", " + std::to_string(findings) +
                   " findings");
}
BENCHMARK(BM_Check)->Arg(32)->Arg(36)->Unit(benchmark::kMicrosecond);

// Fit with cold glyphs: a fresh library each time (made, and the face opened at another size,
// outside the timing). 24 points fits; 48 points does not, so Fit also looks for the largest size
// that would, drawing every size it tries.
void BM_FitCold(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    const qs::FontSlot slot = Slot(points, 32);
    bool fits = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto lib = std::make_unique<qs::FaceLibrary>();
        lib->Font("Liberation Sans", 7)->Advance('A');
        state.ResumeTiming();
        const qs::FitResult fit = qs::FitSlot(slot, *lib, 96);
        fits = fit.fits;
        benchmark::DoNotOptimize(fit.settings.lineStep);
        state.PauseTiming();
        lib.reset();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(points) + " pt, " + (fits ? "fits" : "nothing fits"));
}
BENCHMARK(BM_FitCold)->Arg(24)->Arg(48)->Unit(benchmark::kMillisecond);

// Fit of a slot of a .qfl list with cold glyphs, as the editor's Fit button runs it: the characters
// per page and the pages up to 2048 a side are Fit's to choose, for the smallest package. 24 points
// fits on pages of 256 or less; 96 points needs bigger pages or fewer characters on each.
void BM_FitColdQfl(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    const qs::FontSlot slot = Slot(points, 32);
    qs::FitSettings settings;
    for (auto _ : state) {
        state.PauseTiming();
        auto lib = std::make_unique<qs::FaceLibrary>();
        lib->Font("Liberation Sans", 7)->Advance('A');
        state.ResumeTiming();
        const qs::FitResult fit = qs::FitSlot(slot, *lib, 96, {}, kAnyPerPage, qs::FontListFormat::Qfl);
        settings = fit.settings;
        benchmark::DoNotOptimize(fit.settings.lineStep);
        state.PauseTiming();
        lib.reset();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(points) + " pt: " + std::to_string(settings.pageWidth) + " x " +
                   std::to_string(settings.pageHeight) + " at " + std::to_string(settings.perPage) + " per page");
}
BENCHMARK(BM_FitColdQfl)->Arg(24)->Arg(96)->Unit(benchmark::kMillisecond);

// A slot of Liberation Serif at `points` with no space and `perPage` characters a page, with the
// settings Fit gives it there: every glyph on its page, so the check has nothing to suggest.
struct KeystrokeSlot {
    qs::FontSlot slot;
    qs::SlotOptions options;
};

KeystrokeSlot FittedSlot(int points, std::int32_t perPage)
{
    KeystrokeSlot k;
    k.slot = qs::bench::BenchSlot(points, 0, 32);
    k.slot.SetFaceName("Liberation Serif");
    k.options.perPage = perPage;
    const auto fit = qs::FitLayout(k.slot, *Library().FontForSlot(k.slot, 96, k.options), k.options);
    if (fit)
        k.slot = qs::WithFit(k.slot, *fit);
    return k;
}

// One keystroke as the editor runs it, with the glyphs in the cache: the commit (the slot as the
// selection leaves it), the render of every page, the preview of page 0, the check and one banner
// step. Returns the check's findings, so that nothing is optimised away.
std::size_t Keystroke(qs::GlyphAtlas& atlas, const KeystrokeSlot& k, qs::BannerPixels& banner, int& scroll)
{
    const qs::FontSlot slot = qs::SlotAsDrawn(k.slot, k.slot.FaceName(), k.slot.PageWidth(),
                                                 k.slot.PageHeight());
    auto raster = Library().FontForSlot(slot, 96, k.options);
    qs::RenderGlyphPages(atlas.font, slot, *raster, k.options);
    qs::DrawGlyphPage(atlas.preview, 0, slot, *raster, k.options);
    const qs::SlotCheck check = qs::CheckSlot(slot, *raster, k.options);
    scroll = qs::StepBannerScroll(scroll);
    qs::ComposeBanner(atlas.font, "The quick brown fox jumps over the lazy dog", scroll, banner);
    benchmark::DoNotOptimize(banner[0].data());
    return check.findings.size();
}

// A keystroke of a 48-point slot on 16 pages of 16 characters beside one of a 24-point slot on the
// four pages of 64, in turns, each with an atlas of its own. The counters give each apart (median
// microseconds, by the wall clock and in CPU time) and their ratio: big_vs_small from CPU time,
// big_vs_small_wall from the wall clock.
void BM_KeystrokeBigVsSmall(benchmark::State& state)
{
    const KeystrokeSlot small = FittedSlot(24, 64);
    const KeystrokeSlot big = FittedSlot(48, 16);
    auto smallAtlas = std::make_unique<qs::GlyphAtlas>();
    auto bigAtlas = std::make_unique<qs::GlyphAtlas>();
    auto banner = std::make_unique<qs::BannerPixels>();
    int scroll = 0;
    std::size_t findings = Keystroke(*smallAtlas, small, *banner, scroll) + Keystroke(*bigAtlas, big, *banner, scroll);
    std::vector<qs::bench::Span> smallSpans, bigSpans;
    for (auto _ : state) {
        const qs::bench::Stopwatch smallWatch;
        findings += Keystroke(*smallAtlas, small, *banner, scroll);
        smallSpans.push_back(smallWatch.Elapsed());
        const qs::bench::Stopwatch bigWatch;
        findings += Keystroke(*bigAtlas, big, *banner, scroll);
        bigSpans.push_back(bigWatch.Elapsed());
    }
    benchmark::DoNotOptimize(findings);
    qs::bench::ReportRatio(state, "big", qs::bench::Median(bigSpans), "small", qs::bench::Median(smallSpans));
    state.SetLabel("48 pt x 16 per page (line " + std::to_string(big.slot.LineStep()) + ", " +
                   std::to_string(big.slot.PageWidth()) + " x " + std::to_string(big.slot.PageHeight()) +
                   ") vs 24 pt x 64 (line " + std::to_string(small.slot.LineStep()) + ", " +
                   std::to_string(small.slot.PageWidth()) + " x " + std::to_string(small.slot.PageHeight()) + ")");
}
BENCHMARK(BM_KeystrokeBigVsSmall)->Unit(benchmark::kMicrosecond);

// A keystroke of a 24-point Unicode slot beside one of the same slot with the 256 Windows-1252
// codes, in turns, each with an atlas of its own. Argument 0: the "european" named set (the whole
// Latin Extended-A, Greek and Cyrillic blocks beside Latin-1: 805 glyphs on 13 pages of 64);
// argument 1: Latin-1, Latin Extended-A, Greek and the basic Cyrillic letters (U+0400..U+045F), 624
// glyphs on 10 pages. unicode_vs_cp1252 is the ratio of their median CPU times,
// unicode_vs_cp1252_wall of their wall-clock times.
void BM_KeystrokeUnicodeVsCp1252(benchmark::State& state)
{
    const KeystrokeSlot cp1252 = FittedSlot(24, 64);
    KeystrokeSlot unicode = cp1252;
    unicode.options.characters =
        *qs::ParseCharacterSet(state.range(0) == 0 ? "european" : "0000-00FF,0100-017F,0370-03FF,0400-045F").set;
    auto cp1252Atlas = std::make_unique<qs::GlyphAtlas>();
    auto unicodeAtlas = std::make_unique<qs::GlyphAtlas>();
    auto banner = std::make_unique<qs::BannerPixels>();
    int scroll = 0;
    std::size_t findings =
        Keystroke(*cp1252Atlas, cp1252, *banner, scroll) + Keystroke(*unicodeAtlas, unicode, *banner, scroll);
    std::vector<qs::bench::Span> cp1252Spans, unicodeSpans;
    for (auto _ : state) {
        const qs::bench::Stopwatch cp1252Watch;
        findings += Keystroke(*cp1252Atlas, cp1252, *banner, scroll);
        cp1252Spans.push_back(cp1252Watch.Elapsed());
        const qs::bench::Stopwatch unicodeWatch;
        findings += Keystroke(*unicodeAtlas, unicode, *banner, scroll);
        unicodeSpans.push_back(unicodeWatch.Elapsed());
    }
    benchmark::DoNotOptimize(findings);
    qs::bench::ReportRatio(state, "unicode", qs::bench::Median(unicodeSpans), "cp1252", qs::bench::Median(cp1252Spans));
    state.SetLabel("24 pt, " + std::to_string(unicode.options.GlyphCount()) + " glyphs on " +
                   std::to_string(unicode.options.PageCount()) + " pages vs 256 on 4 (line " +
                   std::to_string(cp1252.slot.LineStep()) + ", " + std::to_string(cp1252.slot.PageWidth()) + " x " +
                   std::to_string(cp1252.slot.PageHeight()) + ")");
}
BENCHMARK(BM_KeystrokeUnicodeVsCp1252)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
