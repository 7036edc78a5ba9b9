// What the editor's window costs: one selection of a filled slot at 24 points, with every render it
// sets off, and one run of the banner; and a slot of every character of 0000-FFFF beside a Windows-1252
// slot: its first selection and one size step, in time and memory. Runs on Qt's offscreen platform
// unless another is chosen.

#include "Controls.h"
#include "GameViewWindow.h"
#include "MainWindow.h"

#include "slots/CharacterSet.h"
#include "slots/FontListFile.h"
#include "slots/SlotRules.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

void Settle(MainWindow& form);

// A .qfl list of two slots of DejaVu Sans: 24 points on 256 x 256 pages and 96 points on
// 1024 x 1024 pages (line step 160, 64 characters per page: four pages of 1 MB each).
const QString& PageSizeList()
{
    static QTemporaryDir dir;
    static const QString file = dir.filePath(QStringLiteral("pages.qfl"));
    static bool written = false;
    if (!written) {
        qs::SlotTable table;
        const auto fill = [&](int k, const char* name, int size, int page, int line) {
            qs::FontSlot& slot = table.Slot(k);
            qs::SetInitialValues(slot);
            slot.SetName(name);
            slot.SetFaceName("DejaVu Sans");
            slot.SetPointSize(size);
            slot.SetPageWidth(page);
            slot.SetPageHeight(page);
            slot.SetLineStep(line);
        };
        fill(1, "Hud24", 24, 256, 40);
        fill(2, "Hud96", 96, 1024, 160);
        qs::SaveAnyFontList(file.toStdU16String(), table);
        written = true;
    }
    return file;
}

// One keystroke (a size step) on a slot of a .qfl list, every page drawn and checked before the
// next: Arg 24 is the 24-point slot on 256 x 256 pages, Arg 96 the 96-point slot on 1024 x 1024.
void BM_KeystrokeOnPages(benchmark::State& state)
{
    auto form = std::make_unique<MainWindow>();
    form->bannerTimer->stop();
    form->openFontList(PageSizeList());
    const int base = static_cast<int>(state.range(0));
    form->selectSlot(base == 24 ? 1 : 2);
    Settle(*form);
    int size = base;
    for (auto _ : state) {
        size = size == base ? base + 1 : base;
        form->sizeSpin->setValue(size);
        Settle(*form);
    }
    state.counters["page_side"] = form->preview->pictureWidth();
    benchmark::DoNotOptimize(form->state().check.findings.size());
}
BENCHMARK(BM_KeystrokeOnPages)->Arg(24)->Arg(96)->Unit(benchmark::kMicrosecond);

void BM_BannerRun(benchmark::State& state)
{
    MainWindow& form = Window();
    form.selectSlot(1);
    for (auto _ : state)
        form.stepBanner();
    benchmark::DoNotOptimize(form.state().bannerPixels[0][0]);
}
BENCHMARK(BM_BannerRun)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// A slot of every character of 0000-FFFF (DejaVu Sans, 24 points, 256 characters a page) beside a
// Windows-1252 slot of the same face and size. Each round opens the list in a fresh window (its
// glyph cache cold, as after starting the editor), then selects the slot and steps its size once
// (24 to 25). Each of the two is timed until the call returns (the window is blocked that long)
// and until the window has no work left (what the window finishes later, between events,
// included), in CPU time of the whole process. Memory: the process's peak resident size while
// the two run (VmHWM, reset before the selection), and its resident size after them.

// kB of the line `key` of /proc/self/status, in MiB.
double StatusMiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == key) {
            double kb = 0;
            status >> kb;
            return kb / 1024;
        }
    return 0;
}

// Starts the peak resident size again from the current one (Linux: clear_refs 5).
void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs the window's events until it has no work left.
void Settle(MainWindow& form)
{
    do
        QCoreApplication::processEvents();
    while (form.renderPending());
}

// The list: slot 1 empty (opening the list renders nothing), 2 the whole set, 3 Windows-1252.
const QString& LargeSetList()
{
    static QTemporaryDir dir;
    static const QString file = dir.filePath(QStringLiteral("large.qfl"));
    static bool written = false;
    if (!written) {
        qs::SlotTable table;
        const auto fill = [&](int k, const char* name) {
            qs::FontSlot& slot = table.Slot(k);
            qs::SetInitialValues(slot);
            slot.SetName(name);
            slot.SetFaceName("DejaVu Sans");
            slot.SetPointSize(24);
        };
        fill(2, "Huge");
        table.Options(2).perPage = 256;
        table.Options(2).characters = qs::CharacterSet::Unicode({{0x0000, 0xD7FF}, {0xE000, 0xFFFD}});
        fill(3, "Small");
        qs::SaveAnyFontList(file.toStdU16String(), table);
        written = true;
    }
    return file;
}

struct SlotFigures {
    double selectCpu = 0, selectIdleCpu = 0, stepCpu = 0, stepIdleCpu = 0;  // seconds
    double peakMiB = 0, residentMiB = 0;
};

SlotFigures MeasureSlot(int row)
{
    auto form = std::make_unique<MainWindow>();
    form->bannerTimer->stop();
    form->openFontList(LargeSetList());
    Settle(*form);
    malloc_trim(0);
    ResetPeakMemory();
    SlotFigures f;
    double start = ProcessCpuSeconds();
    form->selectSlot(row);
    f.selectCpu = ProcessCpuSeconds() - start;
    Settle(*form);
    f.selectIdleCpu = ProcessCpuSeconds() - start;
    start = ProcessCpuSeconds();
    form->sizeSpin->setValue(25);
    f.stepCpu = ProcessCpuSeconds() - start;
    Settle(*form);
    f.stepIdleCpu = ProcessCpuSeconds() - start;
    f.peakMiB = StatusMiB("VmHWM:");
    f.residentMiB = StatusMiB("VmRSS:");
    benchmark::DoNotOptimize(form->state().check.findings.size());
    form.reset();
    malloc_trim(0);
    return f;
}

double MedianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_LargeCharacterSet(benchmark::State& state)
{
    constexpr int kRounds = 3;
    std::vector<SlotFigures> huge, small;
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round) {
            small.push_back(MeasureSlot(3));
            huge.push_back(MeasureSlot(2));
        }
    const auto report = [&](const std::string& name, const std::vector<SlotFigures>& figures) {
        const auto median = [&](double SlotFigures::*field) {
            std::vector<double> v;
            for (const SlotFigures& f : figures)
                v.push_back(f.*field);
            return MedianOf(v);
        };
        state.counters[name + "_select_ms"] = 1e3 * median(&SlotFigures::selectCpu);
        state.counters[name + "_select_idle_ms"] = 1e3 * median(&SlotFigures::selectIdleCpu);
        state.counters[name + "_step_ms"] = 1e3 * median(&SlotFigures::stepCpu);
        state.counters[name + "_step_idle_ms"] = 1e3 * median(&SlotFigures::stepIdleCpu);
        state.counters[name + "_peak_MiB"] = median(&SlotFigures::peakMiB);
        state.counters[name + "_rss_MiB"] = median(&SlotFigures::residentMiB);
    };
    report("Huge", huge);
    report("Cp1252", small);
    const auto cpu = [](const std::vector<SlotFigures>& figures) {
        std::vector<double> v;
        for (const SlotFigures& f : figures)
            v.push_back(f.selectIdleCpu + f.stepIdleCpu);
        return MedianOf(v);
    };
    state.counters["Huge_vs_Cp1252"] = cpu(huge) / cpu(small);
    state.SetLabel("0000-FFFF at 256 a page vs Windows-1252, DejaVu Sans 24 pt: select, then one size step");
}
BENCHMARK(BM_LargeCharacterSet)->Iterations(1)->Unit(benchmark::kMillisecond);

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
