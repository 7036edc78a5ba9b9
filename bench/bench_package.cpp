// What "Save UTX Fonts" costs for a full font list: 50 filled slots with 256 x 256 pages, drawn with
// Liberation Sans at 24 pt (a package of about 13 MB). The build is timed whole, with the time
// spent rendering the slots and the time spent serialising and writing reported apart; the two
// parts also run on their own. Peak memory is the process's maximum resident size (getrusage).

#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"
#include "package/Assembly.h"
#include "slots/SlotRules.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

qs::SlotTable FullList()
{
    qs::SlotTable table;
    for (int k = 1; k <= qs::SlotTable::kSlotCount; ++k) {
        qs::FontSlot& s = table.Slot(k);
        s.SetName("Bench" + std::to_string(k));
        s.SetFaceName("Liberation Sans");
        s.SetPointSize(24);
        s.SetSpacing(3);
        s.SetPageWidth(256);
        s.SetPageHeight(256);
        s.SetLineStep(36);
    }
    return table;
}

qs::FaceLibrary& Library()
{
    static qs::FaceLibrary lib;
    return lib;
}

fs::path Target()
{
    return fs::temp_directory_path() / ("quillstone-bench-" + std::to_string(::getpid()) + ".utx");
}

double PeakRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

qs::TextureBits Render(qs::GameFont& font, const qs::FontSlot& slot)
{
    auto raster = Library().FontForSlot(slot, 96);
    qs::RenderGlyphPages(font, slot, *raster);
    return {qs::SizeIndex(slot.PageWidth()) + 5, qs::SizeIndex(slot.PageHeight()) + 5};
}

// The whole save, as the command line runs it.
void BM_BuildPackage(benchmark::State& state)
{
    const qs::SlotTable table = FullList();
    auto a = std::make_unique<qs::GlyphAtlas>();
    std::mt19937 gen{12345};
    const fs::path target = Target();
    double renderSeconds = 0, totalSeconds = 0;
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        double render = 0;
        auto select = [&](int k) -> qs::TextureBits {
            if (k < 1 || k > qs::SlotTable::kSlotCount)
                return {};
            const auto t0 = Clock::now();
            const qs::TextureBits bits = Render(a->font, table.Slot(k));
            render += std::chrono::duration<double>(Clock::now() - t0).count();
            return bits;
        };
        const auto t0 = Clock::now();
        const qs::SaveStatus st =
            qs::SavePackage(target, table, 0, a->font, select, qs::LocalDayCount, [&] { return gen(); });
        totalSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        renderSeconds += render;
        if (!st) {
            state.SkipWithError(st.message.c_str());
            break;
        }
    }
    bytes = fs::file_size(target);
    fs::remove(target);
    const double n = static_cast<double>(state.iterations());
    state.counters["render_ms"] = 1000.0 * renderSeconds / n;
    state.counters["serialise_write_ms"] = 1000.0 * (totalSeconds - renderSeconds) / n;
    state.counters["write_to_render"] = (totalSeconds - renderSeconds) / renderSeconds;
    state.counters["package_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
BENCHMARK(BM_BuildPackage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 50 slot renders alone.
void BM_RenderFiftySlots(benchmark::State& state)
{
    const qs::SlotTable table = FullList();
    auto a = std::make_unique<qs::GlyphAtlas>();
    for (auto _ : state) {
        for (int k = 1; k <= qs::SlotTable::kSlotCount; ++k)
            benchmark::DoNotOptimize(Render(a->font, table.Slot(k)));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RenderFiftySlots)->Unit(benchmark::kMillisecond)->UseRealTime();

// Serialising and writing alone: every selection leaves the pages as one render drew them.
void BM_SerialiseAndWriteFiftySlots(benchmark::State& state)
{
    const qs::SlotTable table = FullList();
    auto a = std::make_unique<qs::GlyphAtlas>();
    const qs::TextureBits bits = Render(a->font, table.Slot(1));
    std::mt19937 gen{12345};
    const fs::path target = Target();
    for (auto _ : state) {
        const qs::SaveStatus st = qs::SavePackage(
            target, table, 0, a->font, [&](int) { return bits; }, qs::LocalDayCount, [&] { return gen(); });
        if (!st) {
            state.SkipWithError(st.message.c_str());
            break;
        }
    }
    fs::remove(target);
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
BENCHMARK(BM_SerialiseAndWriteFiftySlots)->Unit(benchmark::kMillisecond)->UseRealTime();

// Serialising alone: the same save into a stream that keeps no bytes, so the file system's share
// of BM_SerialiseAndWriteFiftySlots shows as the difference.
struct DiscardStream final : qs::ByteStream {
    void Write(const void*, std::size_t size) override
    {
        pos_ += static_cast<std::int64_t>(size);
        size_ = std::max(size_, pos_);
    }
    void Seek(std::int64_t offset) override { pos_ = offset; }
    std::int64_t Position() const override { return pos_; }
    std::int64_t Size() const override { return size_; }
    bool Failed() const override { return false; }
    std::int64_t pos_ = 0, size_ = 0;
};

void BM_SerialiseFiftySlotsInMemory(benchmark::State& state)
{
    const qs::SlotTable table = FullList();
    auto a = std::make_unique<qs::GlyphAtlas>();
    const qs::TextureBits bits = Render(a->font, table.Slot(1));
    std::mt19937 gen{12345};
    const fs::path target = Target();
    // The temporary file is made (empty) so that the save can rename it as usual.
    const qs::StreamOpener discard = [](const fs::path& path, std::string& reason) -> std::unique_ptr<qs::ByteStream> {
        if (!qs::OpenFileForWriting(path, reason))
            return nullptr;
        return std::make_unique<DiscardStream>();
    };
    for (auto _ : state) {
        const qs::SaveStatus st = qs::SavePackage(
            target, table, 0, a->font, [&](int) { return bits; }, qs::LocalDayCount, [&] { return gen(); }, discard);
        if (!st) {
            state.SkipWithError(st.message.c_str());
            break;
        }
    }
    fs::remove(target);
}
BENCHMARK(BM_SerialiseFiftySlotsInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
