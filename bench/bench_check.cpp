// What the check adds to a keystroke: the check of one slot next to one render of the same slot
// (RenderGlyphPages plus the preview's DrawGlyphPage), both with the glyphs in the cache, in one
// run. And Fit with cold glyphs: the face is open, but nothing at the slot's size was drawn yet.

#include "BenchFonts.h"
#include "check/Fit.h"
#include "check/SlotCheck.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The editor's initial values with Liberation Sans: line step 32 cuts the descenders, so the
// check has findings to put into words. Line step 36 is what Fit gives: a clean check.
qs::FontSlot Slot(int points, int line)
{
    return qs::bench::BenchSlot(points, 3, line);
}

using qs::bench::Library;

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

}  // namespace

BENCHMARK_MAIN();
