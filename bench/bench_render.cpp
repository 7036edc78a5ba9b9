// What one keystroke costs: a full RenderGlyphPages plus the preview's DrawGlyphPage (320 glyphs),
// against a plain FreeType loop that loads and renders the same 320 glyphs with no cache. The cold
// render (the first at a size the glyph cache has never seen, as when the size spinner steps) and
// the plain loop also run side by side, their ratio reported as the counter cold_vs_plain.

#include "BenchFonts.h"
#include "BenchTiming.h"
#include "glyphs/CodePage.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"
#include "slots/CharacterSet.h"
#include "support/UncachedFreeType.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

qs::FontSlot Slot(int points)
{
    return qs::bench::BenchSlot(points, 3, qs::bench::RoomyLineStep(points));
}

using qs::bench::Library;

// The program's path: cached glyphs, one full render and the preview.
void BM_RenderSlot(benchmark::State& state)
{
    const qs::FontSlot slot = Slot(static_cast<int>(state.range(0)));
    auto a = std::make_unique<qs::GlyphAtlas>();
    for (auto _ : state) {
        qs::bench::RenderKeystroke(*a, slot);
        benchmark::DoNotOptimize(a->preview.Pixels().data());
    }
    state.SetLabel("glyphs=320");
}
BENCHMARK(BM_RenderSlot)->Arg(10)->Arg(24)->Arg(48)->Arg(100)->Unit(benchmark::kMicrosecond);

// The same walk with a rasteriser that asks FreeType afresh for every measure and draw.
void BM_RenderSlotUncached(benchmark::State& state)
{
    const qs::FontSlot slot = Slot(static_cast<int>(state.range(0)));
    const qs::FaceMatch m = Library().Match("Liberation Sans");
    qs::test::UncachedFreeType raster(m.file, m.index, qs::EmPixels(slot.PointSize(), 96));
    auto a = std::make_unique<qs::GlyphAtlas>();
    for (auto _ : state) {
        qs::RenderGlyphPages(a->font, slot, raster);
        qs::DrawGlyphPage(a->preview, 0, slot, raster);
        benchmark::DoNotOptimize(a->preview.Pixels().data());
    }
}
BENCHMARK(BM_RenderSlotUncached)->Arg(10)->Arg(24)->Arg(48)->Arg(100)->Unit(benchmark::kMicrosecond);

// Liberation Sans opened with FreeType alone, at one pixel size.
class PlainFace {
public:
    explicit PlainFace(int em)
    {
        const qs::FaceMatch m = Library().Match("Liberation Sans");
        FT_Init_FreeType(&lib_);
        if (FT_New_Face(lib_, m.file.c_str(), m.index, &face_) != 0)
            face_ = nullptr;
        else
            FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(em));
    }
    ~PlainFace()
    {
        if (face_ != nullptr)
            FT_Done_Face(face_);
        FT_Done_FreeType(lib_);
    }
    bool Ok() const { return face_ != nullptr; }

    // Loads and renders the 320 glyphs a render and its preview draw: codes 0..255, then 0..63.
    void Loop()
    {
        for (int n = 0; n < 320; ++n) {
            const auto code = static_cast<unsigned char>(n < 256 ? n : n - 256);
            const FT_UInt index = FT_Get_Char_Index(face_, qs::Cp1252ToUnicode(code));
            FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT);
            FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL);
            benchmark::DoNotOptimize(face_->glyph->bitmap.buffer);
        }
    }

private:
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
};

// The yardstick: load and render the 320 glyphs with FreeType, nothing else.
void BM_PlainFreeTypeLoop(benchmark::State& state)
{
    PlainFace plain(qs::EmPixels(static_cast<int>(state.range(0)), 96));
    if (!plain.Ok()) {
        state.SkipWithError("cannot open Liberation Sans");
        return;
    }
    for (auto _ : state)
        plain.Loop();
}
BENCHMARK(BM_PlainFreeTypeLoop)->Arg(10)->Arg(24)->Arg(48)->Arg(100)->Unit(benchmark::kMicrosecond);

// A cold render and the plain loop side by side, in turns. The cold render is what a step of the
// size spinner costs: the face is open, the size is new to the glyph cache, and one full render plus
// the preview runs. Before each turn the size is pushed out of the cache (untimed). Each iteration's
// time is both together; the counters give each apart (median microseconds, by the wall clock and
// in CPU time) and their ratio: cold_vs_plain from CPU time, cold_vs_plain_wall from the wall clock.
void BM_ColdRenderVsPlainLoop(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    const qs::FontSlot slot = Slot(points);
    const int em = qs::EmPixels(points, 96);
    PlainFace plain(em);
    if (!plain.Ok()) {
        state.SkipWithError("cannot open Liberation Sans");
        return;
    }
    qs::FaceLibrary lib;  // a library of its own, so no other benchmark has seen this size
    const std::string face = qs::Cp1252ToUtf8(slot.FaceName());
    lib.Font(face, em + 1);  // the face is open, as it is when the user steps the size
    auto a = std::make_unique<qs::GlyphAtlas>();
    std::vector<qs::bench::Span> cold, loop;
    for (auto _ : state) {
        state.PauseTiming();
        lib.SetCacheBudget(0);  // keeps only the size asked for next: `em` leaves the cache
        lib.Font(face, em + 1);
        lib.SetCacheBudget(std::size_t{64} << 20);
        state.ResumeTiming();

        const qs::bench::Stopwatch coldWatch;
        {
            auto raster = lib.FontForSlot(slot, 96);
            qs::RenderGlyphPages(a->font, slot, *raster);
            qs::DrawGlyphPage(a->preview, 0, slot, *raster);
            benchmark::DoNotOptimize(a->preview.Pixels().data());
        }
        cold.push_back(coldWatch.Elapsed());
        const qs::bench::Stopwatch plainWatch;
        plain.Loop();
        loop.push_back(plainWatch.Elapsed());
    }
    qs::bench::ReportRatio(state, "cold", qs::bench::Median(cold), "plain", qs::bench::Median(loop));
    state.SetLabel("glyphs=320");
}
BENCHMARK(BM_ColdRenderVsPlainLoop)->Arg(10)->Arg(24)->Arg(48)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

// A slot whose face lacks a script, rendered whole (cached glyphs) without (0) and with (1) a
// fallback face: what the look-up of the face that draws each character costs.
void BM_RenderWithFallback(benchmark::State& state)
{
    qs::FontSlot slot = Slot(24);
    slot.SetFaceName("Liberation Serif");
    qs::SlotOptions options;
    options.characters = *qs::ParseCharacterSet("0000-00FF,0530-058F").set;
    if (state.range(0) != 0)
        options.fallbacks = {"DejaVu Sans"};
    auto a = std::make_unique<qs::GlyphAtlas>();
    for (auto _ : state) {
        auto raster = Library().FontForSlot(slot, 96, options);
        qs::RenderGlyphPages(a->font, slot, *raster, options);
        benchmark::DoNotOptimize(a->font.pages[0].bitmap.Pixels().data());
    }
    state.SetLabel(state.range(0) != 0 ? "fallback DejaVu Sans, glyphs=352" : "no fallback, glyphs=352");
}
BENCHMARK(BM_RenderWithFallback)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
