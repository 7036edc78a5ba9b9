// What the folder face finder (the faces of a Windows machine) costs on a fonts folder of 600 files,
// as many as a Windows fonts folder holds: the first face list (the editor's face box) and the
// first lookup of a name (the first render of a slot, or a build), each with a new finder that has
// read nothing yet. The folder holds the DejaVu and Liberation test fonts again and again under
// other names (hard links where the system allows, copies otherwise), made once in a temporary
// folder. Each runs without a cache file (Arg 0) and with the cache file an earlier run wrote
// (Arg 1), as on Windows from the second start on.
//
// The files are in the system's file cache (the benchmark reads them before it times anything), so
// the figures are the finder's own work, not the disk's; CPU time is the figure to compare on a
// machine that other work shares.

#include "BenchTiming.h"
#include "glyphs/FaceFinder.h"
#include "support/TempDir.h"
#include "support/TestFonts.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qs::bench::Median;
using qs::bench::Span;
using qs::bench::Stopwatch;

constexpr int kFontFiles = 600;

// The test fonts the folder repeats.
const char* const kTestFonts[] = {
    "DejaVuSans.ttf",          "DejaVuSans-Bold.ttf",          "DejaVuSans-Oblique.ttf",
    "DejaVuSans-BoldOblique.ttf", "DejaVuSansCondensed.ttf",   "DejaVuSansCondensed-Bold.ttf",
    "DejaVuSans-ExtraLight.ttf", "DejaVuSansMono.ttf",         "DejaVuSansMono-Bold.ttf",
    "DejaVuSerif.ttf",         "DejaVuSerif-Bold.ttf",         "DejaVuSerif-Italic.ttf",
    "DejaVuSerifCondensed.ttf", "DejaVuMathTeXGyre.ttf",       "LiberationSans-Regular.ttf",
    "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",    "LiberationSans-BoldItalic.ttf",
    "LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf",
    "LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf",   "LiberationMono-Italic.ttf",
};

// The fonts folder of 600 files, made on first use and removed when the program ends; empty when
// no test font is installed.
class FontsFolder {
public:
    FontsFolder()
    {
        std::vector<fs::path> sources;
        for (const char* name : kTestFonts)
            if (fs::path p = qs::test::TestFontFile(name); !p.empty())
                sources.push_back(p);
        if (sources.empty())
            return;
        folder_ = dir_.path() / "Fonts";
        fs::create_directories(folder_);
        for (int i = 0; i < kFontFiles; ++i) {
            const fs::path& source = sources[static_cast<std::size_t>(i) % sources.size()];
            char prefix[16];
            std::snprintf(prefix, sizeof prefix, "f%03d-", i);
            const fs::path copy = folder_ / (prefix + source.filename().string());
            std::error_code ec;
            fs::create_hard_link(source, copy, ec);
            if (ec)
                fs::copy_file(source, copy, ec);
        }
        // Every file once through the system's file cache before anything is timed.
        qs::MakeFolderFaceFinder({folder_})->Families();
        cacheFile_ = dir_.path() / "FaceCache.txt";
    }
    const fs::path& Folder() const { return folder_; }
    const fs::path& CacheFile() const { return cacheFile_; }

private:
    qs::test::TempDir dir_;
    fs::path folder_, cacheFile_;
};

FontsFolder& Folder()
{
    static FontsFolder folder;
    return folder;
}

// Times `firstCall` on a new finder over the folder in every iteration; with `cached`, the cache
// file a run before this one wrote is there.
template <typename FirstCall>
void TimeNewFinder(benchmark::State& state, bool cached, FirstCall firstCall)
{
    FontsFolder& f = Folder();
    if (f.Folder().empty()) {
        state.SkipWithError("the test fonts are missing");
        return;
    }
    std::error_code ec;
    fs::remove(f.CacheFile(), ec);
    const fs::path cacheFile = cached ? f.CacheFile() : fs::path();
    if (cached)
        qs::MakeFolderFaceFinder({f.Folder()}, cacheFile)->Families();
    std::vector<Span> spans;
    for (auto _ : state) {
        auto finder = qs::MakeFolderFaceFinder({f.Folder()}, cacheFile);
        const Stopwatch watch;
        firstCall(*finder);
        spans.push_back(watch.Elapsed());
    }
    const Span m = Median(spans);
    state.counters["first_ms"] = 1000.0 * m.wall;
    state.counters["first_cpu_ms"] = 1000.0 * m.cpu;
    state.counters["files"] = kFontFiles;
}

// The first face list: every file read, every family listed.
void BM_FolderFirstFaceList(benchmark::State& state)
{
    std::size_t families = 0;
    TimeNewFinder(state, state.range(0) != 0, [&](qs::FaceFinder& finder) {
        families = finder.Families().size();
        benchmark::DoNotOptimize(families);
    });
    state.counters["families"] = static_cast<double>(families);
}
BENCHMARK(BM_FolderFirstFaceList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first lookup: a name that a metric-compatible family draws (Arial, drawn by Liberation Sans).
void BM_FolderFirstLookup(benchmark::State& state)
{
    TimeNewFinder(state, state.range(0) != 0, [](qs::FaceFinder& finder) {
        const qs::FaceMatch m = finder.Match("Arial");
        benchmark::DoNotOptimize(m.file.data());
    });
}
BENCHMARK(BM_FolderFirstLookup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
