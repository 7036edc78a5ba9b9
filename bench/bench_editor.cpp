// What the editor's window costs: one selection of a filled slot at 24 points, with every render it
// sets off, and one run of the banner. Runs on Qt's offscreen platform unless another is chosen.

#include "Controls.h"
#include "GameViewWindow.h"
#include "MainWindow.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

MainWindow& Window()
{
    static std::unique_ptr<MainWindow> form;
    if (!form) {
        form = std::make_unique<MainWindow>();
        form->bannerTimer->stop();
        // Two filled slots at 24 points that differ in name, face, offset and spacing, so that every
        // selection changes fontNameEdit and two spinners and so runs commitAndRender four times.
        const auto fill = [&](int row, const char* name, const char* face, int offset, int space) {
            form->selectSlot(row);
            form->fontNameEdit->assignText(QString::fromLatin1(name));
            form->faceList->selectRow(form->faceList->rowOf(QString::fromLatin1(face)));
            form->sizeSpin->setValue(24);
            form->offsetSpin->setValue(offset);
            form->spaceSpin->setValue(space);
            form->commitAndRender();
        };
        fill(1, "First", "Liberation Sans", 0, 3);
        fill(2, "Second", "DejaVu Sans", 2, 1);
    }
    return *form;
}

void BM_SelectFilledSlot(benchmark::State& state)
{
    MainWindow& form = Window();
    int row = 1;
    for (auto _ : state) {
        row = 3 - row;
        form.selectSlot(row);
    }
    benchmark::DoNotOptimize(form.state().gameFont.pages[0].glyphs[65]);
}
BENCHMARK(BM_SelectFilledSlot)->Unit(benchmark::kMicrosecond);

// One keystroke's work on a filled slot: commit, render, preview, check and banner; with the game
// view open (Arg 1) it is redrawn too.
void BM_Keystroke(benchmark::State& state)
{
    MainWindow& form = Window();
    form.selectSlot(1);
    if (state.range(0) == 1)
        form.showGameView();
    int size = 24;
    for (auto _ : state) {
        size = size == 24 ? 25 : 24;  // a real change, as stepping the size spinner makes
        form.sizeSpin->setValue(size);
    }
    if (form.gameView() != nullptr)
        form.gameView()->hide();
    benchmark::DoNotOptimize(form.state().check.findings.size());
}
BENCHMARK(BM_Keystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BannerRun(benchmark::State& state)
{
    MainWindow& form = Window();
    form.selectSlot(1);
    for (auto _ : state)
        form.stepBanner();
    benchmark::DoNotOptimize(form.state().bannerPixels[0][0]);
}
BENCHMARK(BM_BannerRun)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
