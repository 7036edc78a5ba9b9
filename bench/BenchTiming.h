#pragma once
// Timing for benchmarks that set two pieces of work side by side: each span is taken both by the
// wall clock and as the CPU time of the calling thread (user and kernel, so a buffered write's copy
// into the page cache counts). Other work on a shared machine stretches the first, by whole
// scheduler slices of a few milliseconds, but hardly the second; ratios are given from both.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace qs::bench {

struct Span {
    double wall = 0;  ///< seconds
    double cpu = 0;   ///< seconds of this thread's CPU time
    Span& operator+=(const Span& other)
    {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};

inline double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

class Stopwatch {
public:
    Stopwatch() : wall_(std::chrono::steady_clock::now()), cpu_(ThreadCpuSeconds()) {}
    Span Elapsed() const
    {
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(),
                ThreadCpuSeconds() - cpu_};
    }

private:
    std::chrono::steady_clock::time_point wall_;
    double cpu_;
};

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/// The median of the spans' wall times and, apart, of their CPU times.
inline Span Median(const std::vector<Span>& spans)
{
    std::vector<double> wall, cpu;
    for (const Span& s : spans) {
        wall.push_back(s.wall);
        cpu.push_back(s.cpu);
    }
    return {Median(wall), Median(cpu)};
}

/// Reports the median spans of two pieces of work, `a` set against `b`: A_us and B_us (wall clock,
/// microseconds), A_cpu_us and B_cpu_us, and the ratio A_vs_B from CPU time, A_vs_B_wall from the
/// wall clock.
inline void ReportRatio(benchmark::State& state, const std::string& a, const Span& aSpan, const std::string& b,
                        const Span& bSpan)
{
    state.counters[a + "_us"] = 1e6 * aSpan.wall;
    state.counters[b + "_us"] = 1e6 * bSpan.wall;
    state.counters[a + "_cpu_us"] = 1e6 * aSpan.cpu;
    state.counters[b + "_cpu_us"] = 1e6 * bSpan.cpu;
    state.counters[a + "_vs_" + b] = aSpan.cpu / bSpan.cpu;
    state.counters[a + "_vs_" + b + "_wall"] = aSpan.wall / bSpan.wall;
}

}  // namespace qs::bench
