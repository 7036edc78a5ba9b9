// What the editor's window costs: one selection of a filled slot at 24 points, with every render it
// sets off, and one run of the banner. Runs on Qt's offscreen platform unless another is chosen.

#include "Controls.h"
#include "Main.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

TForm1& Window()
{
    static std::unique_ptr<TForm1> form;
    if (!form) {
        form = std::make_unique<TForm1>();
        form->Timer1->stop();
        // Two filled slots at 24 points that differ in name, face, offset and spacing, so that every
        // selection changes Edit4 and two spinners and so runs RenderSlot four times.
        const auto fill = [&](int row, const char* name, const char* face, int offset, int space) {
            bool canSelect = true;
            form->StringGridLabeled1SelectCell(nullptr, 1, row, canSelect);
            form->Edit4->SetText(QString::fromLatin1(name));
            form->ListBox1->SetItemIndex(form->ListBox1->IndexOf(QString::fromLatin1(face)));
            form->UpDown2->SetPosition(24);
            form->UpDown3->SetPosition(offset);
            form->UpDown4->SetPosition(space);
            form->RenderSlot();
        };
        fill(1, "First", "Liberation Sans", 0, 3);
        fill(2, "Second", "DejaVu Sans", 2, 1);
    }
    return *form;
}

void BM_SelectFilledSlot(benchmark::State& state)
{
    TForm1& form = Window();
    int row = 1;
    for (auto _ : state) {
        row = 3 - row;
        bool canSelect = true;
        form.StringGridLabeled1SelectCell(nullptr, 0, row, canSelect);
    }
    benchmark::DoNotOptimize(form.State().GlyphFont.pages[0].glyphs[65]);
}
BENCHMARK(BM_SelectFilledSlot)->Unit(benchmark::kMicrosecond);

void BM_BannerRun(benchmark::State& state)
{
    TForm1& form = Window();
    bool canSelect = true;
    form.StringGridLabeled1SelectCell(nullptr, 0, 1, canSelect);
    for (auto _ : state)
        form.PaintBoxpaint();
    benchmark::DoNotOptimize(form.State().Banner[0][0]);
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
