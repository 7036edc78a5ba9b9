// How long the editor's window stops answering during its long jobs: a heartbeat timer of 1 ms on
// the window's thread records the longest gap between its beats (the longest time the event loop
// was blocked) while a job runs, from the click until the job has said it is done. Each job is
// measured as the window runs it now (its work off the window's thread) and, where the old way can
// still be run, on the window's thread inside one handler, as it ran before:
//   - "Export BMFont..." of DejaVu Sans at 150 points on 1024 x 2048 pages, 8 characters a page
//     (32 pages): the files written in the window's handler, and through the job runner;
//   - "Save UTX Fonts" of that slot beside a 24-point one (the whole save's time is what one handler
//     blocked before);
//   - a 12000 x 12000 picture as the Game View's background: read in the window's handler, and
//     through the view's job runner;
//   - "Family..." of 25 sizes (the 469 HUD's, at most 100 points), still in the window's handler.
// Figures are counters in milliseconds: *_block_ms the longest blocked time, *_total_ms the job's
// whole time. Runs on Qt's offscreen platform unless another is chosen.

#include "BmFontExportDialog.h"
#include "Controls.h"
#include "Dialogs.h"
#include "GameViewWindow.h"
#include "JobRunner.h"
#include "MainWindow.h"

#include "check/Family.h"
#include "io/Png.h"
#include "slots/FontListFile.h"
#include "slots/SlotRules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <vector>

namespace {

// Gives the file names the jobs ask for, and answers every question with its safe answer.
class BenchDialogs final : public Dialogs {
public:
    std::deque<QString> answers;
    QString getSaveFileName(QWidget*, const FileDialogRequest&) override { return next(); }
    QString getOpenFileName(QWidget*, const FileDialogRequest&) override { return next(); }
    void critical(QWidget*, const QString&, const QString& text) override { qWarning("%s", qPrintable(text)); }
    void warning(QWidget*, const QString&, const QString&) override {}
    SaveChoice askToSave(QWidget*, const QString&, const QString&) override { return SaveChoice::Discard; }
    bool confirm(QWidget*, const QString&, const QString&) override { return true; }
    Answer ask(QWidget*, const QString&, const QString&) override { return Answer::No; }

private:
    QString next()
    {
        if (answers.empty())
            return {};
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
};

// The longest time between two beats of a 1 ms timer while it runs.
class Heartbeat {
public:
    Heartbeat()
    {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, clock_.restart());
        });
    }
    void start()
    {
        longest_ = 0;
        clock_.start();
        timer_.start();
    }
    /// The longest gap in ms, the gap up to now included.
    qint64 stop()
    {
        timer_.stop();
        return std::max(longest_, clock_.elapsed());
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

// Keeps the events going until `done` says the job has ended.
template <class Done>
void RunEventsUntil(Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QTemporaryDir& Scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// A .qfl list: slot 1 DejaVu Sans 150 points on 1024 x 2048 pages at 8 characters a page, slot 2
// DejaVu Sans 24 points.
QString BigList()
{
    const QString file = Scratch().filePath(QStringLiteral("big.qfl"));
    qs::SlotTable table;
    qs::FontSlot& big = table.Slot(1);
    qs::SetInitialValues(big);
    big.SetName("Big150");
    big.SetFaceName("DejaVu Sans");
    big.SetPointSize(150);
    big.SetPageWidth(1024);
    big.SetPageHeight(2048);
    big.SetLineStep(200);
    table.Options(1).perPage = 8;
    qs::FontSlot& small = table.Slot(2);
    qs::SetInitialValues(small);
    small.SetName("Small24");
    small.SetFaceName("DejaVu Sans");
    small.SetPointSize(24);
    qs::SaveAnyFontList(file.toStdU16String(), table);
    return file;
}

std::unique_ptr<MainWindow> OpenBigList()
{
    auto form = std::make_unique<MainWindow>();
    form->show();
    form->openFontList(BigList());
    form->selectSlot(1);
    form->finishRender();
    QCoreApplication::processEvents();
    return form;
}

void BM_ExportBmFontBlock(benchmark::State& state)
{
    BenchDialogs dialogs;
    installDialogs(&dialogs);
    auto form = OpenBigList();
    const int pages = form->state().gameFont.pageCount;
    Heartbeat beat;
    qint64 before = 0, after = 0, total = 0;
    for (auto _ : state) {
        // Before: the files written in the handler, on the window's thread.
        const QString old = Scratch().filePath(QStringLiteral("old.fnt"));
        beat.start();
        QTimer::singleShot(0, [&] { writeBmFontExport(form->state().gameFont, 1024, 2048, "Big150", old); });
        QElapsedTimer wait;
        wait.start();
        RunEventsUntil([&] { return wait.elapsed() > 50 && QFileInfo::exists(old); });
        before = beat.stop();
        // Now: through the window's action and its job runner.
        dialogs.answers.push_back(Scratch().filePath(QStringLiteral("new.fnt")));
        QElapsedTimer clock;
        clock.start();
        beat.start();
        QTimer::singleShot(0, [&] { form->exportBmFont(); });
        QCoreApplication::processEvents();
        RunEventsUntil([&] { return !form->jobs().busy(); });
        after = beat.stop();
        total = clock.elapsed();
    }
    state.counters["pages"] = pages;
    state.counters["before_block_ms"] = static_cast<double>(before);
    state.counters["after_block_ms"] = static_cast<double>(after);
    state.counters["after_total_ms"] = static_cast<double>(total);
    form.reset();
    installDialogs(nullptr);
}
BENCHMARK(BM_ExportBmFontBlock)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SavePackageBlock(benchmark::State& state)
{
    BenchDialogs dialogs;
    installDialogs(&dialogs);
    auto form = OpenBigList();
    Heartbeat beat;
    qint64 after = 0, total = 0;
    for (auto _ : state) {
        dialogs.answers.push_back(Scratch().filePath(QStringLiteral("Pack.utx")));
        QElapsedTimer clock;
        clock.start();
        beat.start();
        QTimer::singleShot(0, [&] { form->savePackage(); });
        QCoreApplication::processEvents();
        RunEventsUntil([&] { return !form->jobs().busy(); });
        after = beat.stop();
        total = clock.elapsed();
    }
    // Before, the whole save ran inside the button's handler: it blocked the window for all of it.
    state.counters["before_block_ms"] = static_cast<double>(total);
    state.counters["after_block_ms"] = static_cast<double>(after);
    state.counters["after_total_ms"] = static_cast<double>(total);
    form.reset();
    installDialogs(nullptr);
}
BENCHMARK(BM_SavePackageBlock)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BackgroundPictureBlock(benchmark::State& state)
{
    constexpr int kSide = 12000;
    const QString file = Scratch().filePath(QStringLiteral("huge.png"));
    {
        std::vector<std::uint8_t> grey(static_cast<std::size_t>(kSide) * kSide);
        for (std::size_t i = 0; i < grey.size(); ++i)
            grey[i] = static_cast<std::uint8_t>((i * 7) >> 10);
        qs::WriteGrayPng(file.toStdU16String(), kSide, kSide, grey.data());
    }
    BenchDialogs dialogs;
    installDialogs(&dialogs);
    auto form = OpenBigList();
    form->showGameView();
    GameViewWindow* view = form->gameView();
    constexpr int kPicture = static_cast<int>(GameViewBackground::Picture);
    Heartbeat beat;
    qint64 before = 0, after = 0, total = 0;
    for (auto _ : state) {
        // Before: read in the handler, on the window's thread.
        beat.start();
        QTimer::singleShot(0, [&] { view->setBackgroundPicture(file); });
        QElapsedTimer wait;
        wait.start();
        RunEventsUntil([&] { return wait.elapsed() > 50 && view->backgroundPicture().HasPixels(); });
        before = beat.stop();
        view->backgroundList->setCurrentIndex(0);
        view->backgroundList->onPick();
        // Now: picked in the list, read by the view's job runner.
        dialogs.answers.push_back(file);
        QElapsedTimer clock;
        clock.start();
        beat.start();
        QTimer::singleShot(0, [&] {
            view->backgroundList->setCurrentIndex(kPicture);
            view->backgroundList->onPick();
        });
        QCoreApplication::processEvents();
        RunEventsUntil([&] { return !view->backgroundJobs().busy(); });
        after = beat.stop();
        total = clock.elapsed();
    }
    state.counters["kept_width"] = view->backgroundPicture().Width();
    state.counters["before_block_ms"] = static_cast<double>(before);
    state.counters["after_block_ms"] = static_cast<double>(after);
    state.counters["after_total_ms"] = static_cast<double>(total);
    form.reset();
    installDialogs(nullptr);
}
BENCHMARK(BM_BackgroundPictureBlock)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FamilyOf25Block(benchmark::State& state)
{
    BenchDialogs dialogs;
    installDialogs(&dialogs);
    auto form = std::make_unique<MainWindow>();
    form->show();
    qs::FamilyRequest request;
    request.firstSlot = 1;
    request.face = "DejaVu Sans";
    request.pattern = "Hud{size}";
    request.sizes = qs::HudFamilySizes(qs::kPointSizeRange);
    request.sizes.resize(std::min<std::size_t>(request.sizes.size(), 25));
    qs::SetInitialValues(request.base);
    Heartbeat beat;
    qint64 block = 0;
    for (auto _ : state) {
        beat.start();
        QTimer::singleShot(0, [&] { form->fillFamily(request); });
        QElapsedTimer wait;
        wait.start();
        RunEventsUntil([&] { return wait.elapsed() > 50 && form->document().table().Slot(1).Filled(); });
        block = beat.stop();
    }
    state.counters["sizes"] = static_cast<double>(request.sizes.size());
    state.counters["block_ms"] = static_cast<double>(block);
    form.reset();
    installDialogs(nullptr);
}
BENCHMARK(BM_FamilyOf25Block)->Iterations(1)->Unit(benchmark::kMillisecond);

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
