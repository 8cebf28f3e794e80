// Timing shared by the benchmarks.
#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

namespace bench {

inline double millisecondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Times
{
    double cpuMs = 0;  // this process's processor time, every thread
    double wallMs = 0; // what the user waits for
};

template <typename Work> Times timed(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpu = std::clock();
    work();
    return {1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()};
}

// Median of several runs after one warm-up run.
inline double medianMilliseconds(const std::function<void()> &work, int runs)
{
    work();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(millisecondsOf(work));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Medians of `runs` runs of each, taken turn about after one warm-up each: the machine's load falls on both.
inline std::pair<double, double> sideBySide(const std::function<void()> &a, const std::function<void()> &b,
                                            int runs)
{
    a();
    b();
    std::vector<double> as, bs;
    for (int i = 0; i < runs; ++i) {
        as.push_back(millisecondsOf(a));
        bs.push_back(millisecondsOf(b));
    }
    std::sort(as.begin(), as.end());
    std::sort(bs.begin(), bs.end());
    return {as[as.size() / 2], bs[bs.size() / 2]};
}

} // namespace bench
