#pragma once

// Beside a benchmark's figure, its ratio to a memcpy of the same buffers timed in the same run, so
// that figures taken on a loaded machine compare with each other.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>

namespace nQZBENCH {

// Samples a second of a memcpy of n doubles from from to to: the median of several copies.
inline double memcpyRate(const double* from, double* to, size_t n) {
    constexpr int kCopies = 15;
    double rates[kCopies];
    for (double& rate : rates) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(to, from, n * sizeof(double));
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        rate = static_cast<double>(n) / took.count();
    }
    std::nth_element(rates, rates + kCopies / 2, rates + kCopies);
    return rates[kCopies / 2];
}

// Seconds between construction and each call of elapsed(), for loops whose timing the benchmark
// does not pause.
class tStopwatch {
public:
    double elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
    }

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

// Counter "memcpy": the benchmark's samples a second (samples per iteration, over seconds of
// timed work) over those of a memcpy of the buffers it converted, timed right after it.
inline void reportMemcpyRatio(benchmark::State& state, size_t samples, double seconds, const double* from,
                              double* to, size_t n) {
    const double rate = static_cast<double>(state.iterations()) * static_cast<double>(samples) / seconds;
    state.counters["memcpy"] = rate / memcpyRate(from, to, n);
}

} // namespace nQZBENCH
