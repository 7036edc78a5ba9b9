// What the game view costs after every render: three lines of 40 characters drawn as the game's
// canvas draws them, at 2x zoom onto a 640 x 200 view, beside one render of the same slot.

#include "BenchFonts.h"
#include "canvas/CanvasFont.h"
#include "canvas/CanvasText.h"
#include "canvas/RgbImage.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kViewWidth = 640;
constexpr int kViewHeight = 200;

// Three HUD-like lines of 40 characters each: descenders, digits, punctuation.
const std::string kText = "Frags: 27   Deaths: 3   Time left 12:45\n"
                          "jumpy Quigley got the Flag! (Red 2 - 1)\n"
                          "[Blue] Gryphon: \"gg, nice play; again?\"";

qs::FontSlot Slot(int points)
{
    return qs::bench::BenchSlot(points, 1, qs::bench::RoomyLineStep(points));
}

using qs::bench::Library;

std::unique_ptr<qs::GlyphAtlas> Rendered(const qs::FontSlot& slot)
{
    auto a = std::make_unique<qs::GlyphAtlas>();
    auto raster = Library().FontForSlot(slot, 96);
    qs::RenderGlyphPages(a->font, slot, *raster);
    return a;
}

// The view's work after a render: make the font's view, fill the background, draw the text.
// Style 3 is Translucent as the 469 OpenGL renderer blends it.
void BM_GameView(benchmark::State& state)
{
    const qs::FontSlot slot = Slot(static_cast<int>(state.range(0)));
    const auto atlas = Rendered(slot);
    qs::RgbImage view(kViewWidth, kViewHeight);
    qs::CanvasTextOptions o;
    const bool openGL = state.range(1) == 3;
    o.style = openGL ? qs::CanvasStyle::Translucent : static_cast<qs::CanvasStyle>(state.range(1));
    o.renderer = openGL ? qs::CanvasRenderer::OpenGL469 : qs::CanvasRenderer::Classic;
    o.drawColor = {255, 255, 255};
    o.scale = 2;
    o.startX = 4;
    o.startY = 4;
    qs::CanvasTextSize size;
    for (auto _ : state) {
        const qs::CanvasFont font = qs::CanvasFontOf(atlas->font);
        qs::FillImage(view.Ref(), {20, 24, 32});
        size = qs::DrawCanvasText(view.Ref(), font, kText, o);
        benchmark::DoNotOptimize(view.Pixels().data());
    }
    const char* styles[] = {"normal", "translucent", "modulated", "translucent, 469 OpenGL"};
    state.SetLabel(std::string(styles[state.range(1)]) + ", text " + std::to_string(size.width) + " x " +
                   std::to_string(size.height) + " canvas pixels");
}
BENCHMARK(BM_GameView)
    ->ArgsProduct({{10, 12, 24}, {0, 1, 2, 3}})
    ->ArgNames({"pt", "style"})
    ->Unit(benchmark::kMicrosecond);

// The same over a picture (a game screenshot already scaled to the view): copy it, then draw.
void BM_GameViewOverPicture(benchmark::State& state)
{
    const qs::FontSlot slot = Slot(static_cast<int>(state.range(0)));
    const auto atlas = Rendered(slot);
    qs::RgbImage shot(kViewWidth, kViewHeight);
    for (int y = 0; y < kViewHeight; ++y)
        for (int x = 0; x < 3 * kViewWidth; ++x)
            shot.Row(y)[x] = static_cast<std::uint8_t>(x * 7 + y * 3);
    qs::RgbImage view = shot;
    qs::CanvasTextOptions o;
    o.style = qs::CanvasStyle::Translucent;
    o.drawColor = {255, 255, 255};
    o.scale = 2;
    for (auto _ : state) {
        const qs::CanvasFont font = qs::CanvasFontOf(atlas->font);
        view = shot;
        qs::DrawCanvasText(view.Ref(), font, kText, o);
        benchmark::DoNotOptimize(view.Pixels().data());
    }
}
BENCHMARK(BM_GameViewOverPicture)->Arg(12)->Unit(benchmark::kMicrosecond);

// The yardstick: one render of the same slot, as every keystroke runs it (pages and preview).
void BM_RenderSlot(benchmark::State& state)
{
    const qs::FontSlot slot = Slot(static_cast<int>(state.range(0)));
    auto a = std::make_unique<qs::GlyphAtlas>();
    for (auto _ : state) {
        qs::bench::RenderKeystroke(*a, slot);
        benchmark::DoNotOptimize(a->preview.Pixels().data());
    }
}
BENCHMARK(BM_RenderSlot)->Arg(10)->Arg(12)->Arg(24)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
