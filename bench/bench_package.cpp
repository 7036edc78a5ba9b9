// What "Save UTX Fonts" costs for a full font list: 50 filled slots with 256 x 256 pages, drawn with
// Liberation Sans at 24 pt (a package of about 13 MB). The build is timed whole, with the time
// spent rendering the slots and the time spent serialising and writing reported apart; the two
// parts also run on their own. Peak memory is the process's highest resident size while the
// benchmark ran (the mark is reset when it starts, where the system allows).
//
// Two yardsticks run side by side with the program, in turns within each iteration, and their
// ratios are user counters (read them with --benchmark_format=json):
//   write_vs_plain  serialising and writing the package / one plain write() of its bytes from
//                   memory into a new file;
//   build_vs_parts  `quillstone-cli build` of 50 slots with 50 different face and size pairs, run
//                   in-process / the sum of its 50 cold renders plus that plain write; and the same
//                   for 50 slots of Liberation Serif at 48 points with 16 characters per page
//                   (BM_BuildVsPartsBigFonts).

#include "BenchTiming.h"
#include "cli/Commands.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"
#include "package/Assembly.h"
#include "slots/FontListFile.h"
#include "slots/SlotRules.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using qs::bench::Median;
using qs::bench::Span;
using qs::bench::Stopwatch;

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

fs::path Target(const std::string& what = "")
{
    return fs::temp_directory_path() / ("quillstone-bench-" + std::to_string(::getpid()) + what + ".utx");
}

// Starts the process's resident-size high-water mark again from what it holds now (Linux 4.0 and
// later); elsewhere the mark is the process's own since it started.
void ResetPeakRss()
{
    if (std::ofstream clear("/proc/self/clear_refs"); clear)
        clear << "5";
}

double PeakRssMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;  // kilobytes
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Page faults the process has taken so far (minor and major).
double PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt + usage.ru_majflt);
}

std::vector<std::uint8_t> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The yardstick: the bytes handed to the kernel in one write() into a new file, which is closed.
// One plain write of `bytes` into a new file. `flushed` also flushes the file and then its folder to
// the disk, as every save does so that it survives a power cut: the fair yardstick for a save.
bool PlainWrite(const fs::path& path, const std::vector<std::uint8_t>& bytes, bool flushed)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    bool ok = done == bytes.size();
    if (flushed)
        ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (flushed) {
        const int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = folder >= 0 && ::fsync(folder) == 0 && ok;
        if (folder >= 0)
            ::close(folder);
    }
    return ok;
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
    ResetPeakRss();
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
    ResetPeakRss();
    for (auto _ : state) {
        const qs::SaveStatus st = qs::SavePackage(
            target, table, 0, a->font, [&](int) { return bits; }, qs::LocalDayCount, [&] { return gen(); });
        if (!st) {
            state.SkipWithError(st.message.c_str());
            break;
        }
    }
    state.counters["package_MB"] = static_cast<double>(fs::file_size(target)) / 1e6;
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

// Serialising and writing the package against one plain write of its bytes, in turns (which goes
// first alternates). Each file is new: the previous ones are removed between the timed parts. The
// benchmark's time is the package's (wall clock); the counters give the medians of both, by the
// wall clock and in CPU time, and their ratios: write_vs_plain from CPU time, write_vs_plain_wall
// from the wall clock.
void BM_WriteVsPlainWrite(benchmark::State& state)
{
    const qs::SlotTable table = FullList();
    auto a = std::make_unique<qs::GlyphAtlas>();
    const qs::TextureBits bits = Render(a->font, table.Slot(1));
    std::mt19937 gen{12345};
    const fs::path target = Target(), plainTarget = Target("-plain"), flushedTarget = Target("-flushed");
    const auto save = [&] {
        return qs::SavePackage(
            target, table, 0, a->font, [&](int) { return bits; }, qs::LocalDayCount, [&] { return gen(); });
    };
    if (!save()) {
        state.SkipWithError("the package cannot be written");
        return;
    }
    const std::vector<std::uint8_t> bytes = ReadFile(target);
    std::vector<Span> package, plain, flushedPlain;
    std::vector<double> faults;
    bool ok = true;
    for (auto _ : state) {
        fs::remove(target);
        fs::remove(plainTarget);
        fs::remove(flushedTarget);
        const auto timePackage = [&] {
            const double faultsBefore = PageFaults();
            const Stopwatch watch;
            ok = static_cast<bool>(save()) && ok;
            package.push_back(watch.Elapsed());
            faults.push_back(PageFaults() - faultsBefore);
        };
        const auto timePlain = [&] {
            Stopwatch watch;
            ok = PlainWrite(plainTarget, bytes, false) && ok;
            plain.push_back(watch.Elapsed());
            watch = Stopwatch();
            ok = PlainWrite(flushedTarget, bytes, true) && ok;
            flushedPlain.push_back(watch.Elapsed());
        };
        if (package.size() % 2 == 0) {
            timePackage();
            timePlain();
        } else {
            timePlain();
            timePackage();
        }
        state.SetIterationTime(package.back().wall);
    }
    fs::remove(target);
    fs::remove(plainTarget);
    fs::remove(flushedTarget);
    if (!ok)
        state.SkipWithError("a write failed");
    // The save flushes its file and folder to the disk; its yardstick is the plain write that does
    // the same (wall time: both wait for the disk). The CPU ratio against the write without flushes
    // shows what the save itself costs besides the disk.
    const Span p = Median(package), q = Median(plain), f = Median(flushedPlain);
    state.counters["package_ms"] = 1000.0 * p.wall;
    state.counters["plain_ms"] = 1000.0 * q.wall;
    state.counters["plain_flushed_ms"] = 1000.0 * f.wall;
    state.counters["package_cpu_ms"] = 1000.0 * p.cpu;
    state.counters["plain_cpu_ms"] = 1000.0 * q.cpu;
    state.counters["write_vs_plain"] = p.wall / f.wall;
    state.counters["write_vs_unflushed_plain_cpu"] = p.cpu / q.cpu;
    state.counters["package_page_faults"] = Median(faults);
    state.counters["package_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_WriteVsPlainWrite)->Unit(benchmark::kMillisecond)->UseManualTime();

// 50 slots, each its own face and size: six installed families in turn, sizes 10 to 59 points.
qs::SlotTable VariedList()
{
    const char* families[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono",
                              "DejaVu Sans",     "DejaVu Serif",     "DejaVu Sans Mono"};
    qs::SlotTable table;
    for (int k = 1; k <= qs::SlotTable::kSlotCount; ++k) {
        qs::FontSlot& s = table.Slot(k);
        const int points = 9 + k;
        s.SetName("Varied" + std::to_string(k));
        s.SetFaceName(families[(k - 1) % 6]);
        s.SetPointSize(points);
        s.SetSpacing(1);
        s.SetPageWidth(256);
        s.SetPageHeight(256);
        s.SetLineStep(std::clamp(points * 4 / 3 + 4, 16, 128));
    }
    return table;
}

// 50 slots of Liberation Serif at 48 points (64 pixels), 16 characters per page: sixteen 256 x 256
// pages each (a package of about 52 MB). The spacing varies so that no two slots are the same.
qs::SlotTable BigList()
{
    qs::SlotTable table;
    for (int k = 1; k <= qs::SlotTable::kSlotCount; ++k) {
        qs::FontSlot& s = table.Slot(k);
        s.SetName("Big" + std::to_string(k));
        s.SetFaceName("Liberation Serif");
        s.SetPointSize(48);
        s.SetSpacing(k % 3);
        s.SetPageWidth(256);
        s.SetPageHeight(256);
        s.SetLineStep(76);
        table.Options(k).perPage = 16;
    }
    return table;
}

// The 50 cold renders of a list, each slot with its options: a library that has seen none of its
// faces or sizes.
Span ColdRenders(const qs::SlotTable& table)
{
    qs::FaceLibrary lib;
    auto a = std::make_unique<qs::GlyphAtlas>();
    Span total;
    for (int k = 1; k <= qs::SlotTable::kSlotCount; ++k) {
        const Stopwatch watch;
        auto raster = lib.FontForSlot(table.Slot(k), 96, table.Options(k));
        qs::RenderGlyphPages(a->font, table.Slot(k), *raster, table.Options(k));
        total += watch.Elapsed();
    }
    return total;
}

// `quillstone-cli build` in-process (`build`, returning the fonts written) against its parts, in
// turns: the 50 cold renders of `table` and one plain write of the package it writes to `target`.
// The benchmark's time is the build's (wall clock); build_vs_parts is from CPU time,
// build_vs_parts_wall from the wall clock.
void BuildVsParts(benchmark::State& state, const qs::SlotTable& table, const fs::path& target,
                  const std::function<int()>& build)
{
    const fs::path plainTarget = Target("-plain");
    if (build() != qs::SlotTable::kSlotCount) {
        state.SkipWithError("the build failed");
        return;
    }
    const std::vector<std::uint8_t> bytes = ReadFile(target);
    std::vector<Span> builds, renders, plain;
    bool ok = true;
    for (auto _ : state) {
        fs::remove(target);
        fs::remove(plainTarget);
        const auto timeBuild = [&] {
            const Stopwatch watch;
            ok = build() == qs::SlotTable::kSlotCount && ok;
            builds.push_back(watch.Elapsed());
        };
        const auto timeParts = [&] {
            renders.push_back(ColdRenders(table));
            const Stopwatch watch;
            ok = PlainWrite(plainTarget, bytes, true) && ok;
            plain.push_back(watch.Elapsed());
        };
        if (builds.size() % 2 == 0) {
            timeBuild();
            timeParts();
        } else {
            timeParts();
            timeBuild();
        }
        state.SetIterationTime(builds.back().wall);
    }
    fs::remove(target);
    fs::remove(plainTarget);
    if (!ok)
        state.SkipWithError("a build or a write failed");
    const Span b = Median(builds), r = Median(renders), w = Median(plain);
    state.counters["build_ms"] = 1000.0 * b.wall;
    state.counters["cold_renders_ms"] = 1000.0 * r.wall;
    state.counters["plain_ms"] = 1000.0 * w.wall;
    state.counters["build_cpu_ms"] = 1000.0 * b.cpu;
    state.counters["cold_renders_cpu_ms"] = 1000.0 * r.cpu;
    state.counters["plain_cpu_ms"] = 1000.0 * w.cpu;
    state.counters["build_vs_parts"] = b.cpu / (r.cpu + w.cpu);
    state.counters["build_vs_parts_wall"] = b.wall / (r.wall + w.wall);
    state.counters["package_MB"] = static_cast<double>(bytes.size()) / 1e6;
}

// The build of the varied list, from its .utfl file.
void BM_BuildVsParts(benchmark::State& state)
{
    const qs::SlotTable table = VariedList();
    const fs::path list = Target("-list").replace_extension(".utfl");
    const fs::path target = Target("-build");
    if (!qs::SaveFontList(list, table)) {
        state.SkipWithError("cannot write the font list");
        return;
    }
    BuildVsParts(state, table, target, [&] {
        try {
            return qs::cli::BuildPackageFile(list.string(), target.string(), 96).fonts;
        } catch (const std::exception&) {
            return 0;
        }
    });
    fs::remove(list);
}
BENCHMARK(BM_BuildVsParts)->Unit(benchmark::kMillisecond)->UseManualTime();

// The build of the 50 big slots of sixteen pages each, from the list as loaded.
void BM_BuildVsPartsBigFonts(benchmark::State& state)
{
    const qs::SlotTable table = BigList();
    const fs::path target = Target("-build-big");
    ResetPeakRss();
    BuildVsParts(state, table, target, [&] {
        try {
            return qs::cli::BuildPackage(table, target.string(), 96).fonts;
        } catch (const std::exception&) {
            return 0;
        }
    });
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
BENCHMARK(BM_BuildVsPartsBigFonts)->Unit(benchmark::kMillisecond)->UseManualTime();

// Whether rendering and writing could overlap on two cores: the 50 cold renders on this thread
// while another thread makes a plain write of 13.3 MB, against the two one after the other. (The
// save itself cannot overlap them: its file is made only once every slot has been rendered.)
void BM_RendersBesideAWrite(benchmark::State& state)
{
    const qs::SlotTable table = VariedList();
    const fs::path target = Target("-overlap");
    const std::vector<std::uint8_t> bytes(13'300'000, 0x5A);
    std::vector<double> together, apart;
    for (auto _ : state) {
        fs::remove(target);
        const Stopwatch both;
        std::thread writer([&] { PlainWrite(target, bytes, false); });
        ColdRenders(table);
        writer.join();
        together.push_back(both.Elapsed().wall);
        fs::remove(target);
        const Stopwatch oneThenOther;
        ColdRenders(table);
        PlainWrite(target, bytes, false);
        apart.push_back(oneThenOther.Elapsed().wall);
        state.SetIterationTime(together.back());
    }
    fs::remove(target);
    state.counters["together_ms"] = 1000.0 * Median(together);
    state.counters["one_after_other_ms"] = 1000.0 * Median(apart);
    state.counters["overlap_saves"] = 1.0 - Median(together) / Median(apart);
}
BENCHMARK(BM_RendersBesideAWrite)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
