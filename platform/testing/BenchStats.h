// The statistics the benchmark programs report of their timed samples: percentiles (the median
// among them), durations in microseconds and the CPU time of the process.
// Pure functions; any thread; owns nothing.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include <sys/resource.h>

namespace kvbench {

// The sample at `fraction` (0 .. 1) of the sorted samples: the one at index fraction x count,
// the largest for 1. 0 without samples.
template <class T>
double Percentile(std::vector<T> samples, double fraction)
{
    if (samples.empty())
        return 0.0;
    const size_t index =
        std::min(samples.size() - 1, static_cast<size_t>(fraction * static_cast<double>(samples.size())));
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(index), samples.end());
    return static_cast<double>(samples[index]);
}

// A duration in microseconds.
inline double Micros(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

// The CPU time of the process so far (every thread, user and system), in seconds.
inline double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace kvbench
