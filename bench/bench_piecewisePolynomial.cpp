// Samples per second through the host's TEDS piecewise-polynomial scaler, beside a loop written by
// hand for the same segments (fusedLoops.h), compiled -O3 -march=native and -O3 for baseline
// x86-64: four segments of ten coefficients, as the calibration-curve refit of a segment with four
// terms hands them over ({c_k, k} up to power 9 and zeros up to the order).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "fusedLoops.h"
#include "qzbriv/tScalerFactory.h"
#include "qzcabs/tVector.h"
#include "qztrax/tStatus2.h"

namespace {

using nQZBRIV100::iScaler;
using nQZBRIV100::tScalerFactory;
using nQZBRIV100::tScalerPair;
using nQZCABS100::tVector;
using nQZTRAX100::tStatus2;

constexpr size_t kSamples = size_t{1} << 20;

// Breakpoints -1, -0.5, 0, 0.5, 1; coefficients of like-sized terms over the segments.
const nQZBENCH::tPiecewiseLoop& curve() {
    static const nQZBENCH::tPiecewiseLoop loop = [] {
        nQZBENCH::tPiecewiseLoop p{{-0.5, 0.0, 0.5}, {}};
        std::mt19937 random(7);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        for (auto& segment : p.c)
            for (double& c : segment)
                c = unit(random);
        return p;
    }();
    return loop;
}

// The refit's form: order 14 with zero coefficients above power 9.
iScaler* piecewiseScaler(bool fractional) {
    tVector<tVector<tScalerPair>> segments;
    for (const auto& c : curve().c) {
        tVector<tScalerPair> segment;
        for (int k = 0; k <= 14; ++k)
            segment.push_back({k < 10 ? c[k] : 0.0, static_cast<double>(k)});
        // A data sheet's half power sends every segment down the general path.
        if (fractional)
            segment.push_back({0.125, 0.5});
        segments.push_back(segment);
    }
    tVector<double> breakpoints;
    for (double b : {-1.0, -0.5, 0.0, 0.5, 1.0})
        breakpoints.push_back(b);
    tStatus2 status;
    return tScalerFactory::createInputTEDSPieceWisePolynomialScaler(segments, breakpoints, nullptr, status);
}

// Random values across the breakpoints and a little beyond (neighbours mostly in other segments),
// or a sensor's slow swing through them (64 periods over the samples); positive only for the
// general path's half power.
const std::vector<double>& samples(bool swept, bool positive) {
    static std::vector<double> cache[2][2];
    std::vector<double>& v = cache[swept][positive];
    if (v.empty()) {
        v.resize(kSamples);
        std::mt19937 random(1);
        std::uniform_real_distribution<double> spread(-1.1, 1.1);
        for (size_t i = 0; i < kSamples; ++i) {
            const double x =
                swept ? 1.1 * std::sin(6.283185307179586 * 64.0 * static_cast<double>(i) / kSamples)
                      : spread(random);
            v[i] = positive ? std::fabs(x) : x;
        }
    }
    return v;
}

// Runs the conversion over a fresh copy of the samples each iteration; the copy is not timed.
template <class tConvert>
void run(benchmark::State& state, const std::vector<double>& source, const tConvert& convert) {
    std::vector<double> buffer(source.size());
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(buffer.data(), source.data(), source.size() * sizeof(double));
        state.ResumeTiming();
        convert(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

void runScaler(benchmark::State& state, iScaler* scaler, const std::vector<double>& source) {
    tStatus2 status;
    run(state, source, [&](double* v, size_t n) {
        scaler->scaleSamples(v, 8, nullptr, 0, 0, n, nQZBRIV100::kScalerDataTypeFloat64, status);
    });
    if (!scaler || status.isFatal())
        state.SkipWithError("scaler failed");
    if (scaler)
        scaler->removeReference();
}

// Arg swept: 1 the swing, 0 random values.
void BM_PiecewiseScaler(benchmark::State& state) {
    runScaler(state, piecewiseScaler(false), samples(state.range(0) != 0, false));
}

// Arg native: 1 -O3 -march=native, 0 -O3 for baseline x86-64.
void BM_PiecewiseLoop(benchmark::State& state) {
    auto loop = state.range(1) ? nQZBENCH::piecewise4x10Native : nQZBENCH::piecewise4x10Baseline;
    run(state, samples(state.range(0) != 0, false), [loop](double* v, size_t n) { loop(v, n, curve()); });
}

// The general path (pow per term), for the record: no loop beside it.
void BM_PiecewiseGeneralScaler(benchmark::State& state) {
    runScaler(state, piecewiseScaler(true), samples(state.range(0) != 0, true));
}

} // namespace

BENCHMARK(BM_PiecewiseScaler)->ArgName("swept")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PiecewiseLoop)
    ->ArgNames({"swept", "native"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PiecewiseGeneralScaler)->ArgName("swept")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
