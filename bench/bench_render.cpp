// What one keystroke costs: a full RenderGlyphPages plus the preview's DrawGlyphPage (320 glyphs),
// against a plain FreeType loop that loads and renders the same 320 glyphs with no cache.

#include "glyphs/CodePage.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"
#include "support/UncachedFreeType.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace {

qs::FontSlot Slot(int points)
{
    qs::FontSlot s;
    s.SetName("Bench");
    s.SetFaceName("Liberation Sans");
    s.SetPointSize(points);
    s.SetSpacing(3);
    s.SetPageWidth(256);
    s.SetPageHeight(256);
    s.SetLineStep(std::min(128, std::max(16, points * 4 / 3 + 4)));
    return s;
}

qs::FaceLibrary& Library()
{
    static qs::FaceLibrary lib;
    return lib;
}

// The program's path: cached glyphs, one full render and the preview.
void BM_RenderSlot(benchmark::State& state)
{
    const qs::FontSlot slot = Slot(static_cast<int>(state.range(0)));
    auto a = std::make_unique<qs::GlyphAtlas>();
    for (auto _ : state) {
        auto raster = Library().FontForSlot(slot, 96);
        qs::RenderGlyphPages(a->font, slot, *raster);
        qs::DrawGlyphPage(a->preview, 0, slot, *raster);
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

// The yardstick: load and render the 320 glyphs with FreeType, nothing else.
void BM_PlainFreeTypeLoop(benchmark::State& state)
{
    const int em = qs::EmPixels(static_cast<int>(state.range(0)), 96);
    const qs::FaceMatch m = Library().Match("Liberation Sans");
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&lib);
    if (FT_New_Face(lib, m.file.c_str(), m.index, &face) != 0) {
        state.SkipWithError("cannot open Liberation Sans");
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
    for (auto _ : state) {
        for (int n = 0; n < 320; ++n) {
            const auto code = static_cast<unsigned char>(n < 256 ? n : n - 256);
            const FT_UInt index = FT_Get_Char_Index(face, qs::Cp1252ToUnicode(code));
            FT_Load_Glyph(face, index, FT_LOAD_DEFAULT);
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}
BENCHMARK(BM_PlainFreeTypeLoop)->Arg(10)->Arg(24)->Arg(48)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
