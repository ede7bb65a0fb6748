// Samples per second through the host's scalers, beside a memcpy of the same buffer and loops
// written by hand for the same arithmetic (fusedLoops.h); each with its ratio to a memcpy of the same
// buffers in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "fusedLoops.h"
#include "memcpyRatio.h"
#include "qzbriv/tScalerFactory.h"
#include "qzcabs/tVector.h"
#include "qztrax/tStatus2.h"
#include "qzvrql/tInputAddExpression.h"
#include "qzvrql/tInputLinearScaleExpression.h"
#include "qzvrql/tInputPolynomialScaleExpression.h"

namespace {

using nQZBRIV100::iScaler;
using nQZBRIV100::tScalerFactory;
using nQZCABS100::tVector;
using nQZTRAX100::tStatus2;

constexpr size_t kSamples = size_t{1} << 20;

// Ten terms, ascending powers, of the size of a thermocouple inverse polynomial.
constexpr double kCoefficients[10] = {0.5,          2.508355e-2,   7.860106e-8,  -2.503131e-10,
                                      8.315270e-14, -1.228034e-17, 9.804036e-22, -4.413030e-26,
                                      1.057734e-30, -1.052755e-35};
constexpr double kM = 1e6;
constexpr double kB = -12.5;
constexpr double kC = 1000.0;

tVector<double> coefficients() {
    tVector<double> c;
    for (double value : kCoefficients)
        c.push_back(value);
    return c;
}

// Volts of a small sensor signal.
const std::vector<double>& voltSamples() {
    static const std::vector<double> samples = [] {
        std::vector<double> v(kSamples);
        std::mt19937 random(1);
        std::uniform_real_distribution<double> spread(-0.005, 0.05);
        for (double& x : v)
            x = spread(random);
        return v;
    }();
    return samples;
}

// Degrees across a thermocouple's range and a little beyond.
const std::vector<double>& degreeSamples() {
    static const std::vector<double> samples = [] {
        std::vector<double> v(kSamples);
        std::mt19937 random(2);
        std::uniform_real_distribution<double> spread(-300.0, 1400.0);
        for (double& x : v)
            x = spread(random);
        return v;
    }();
    return samples;
}

// 1645 rows: sentinels around one row per whole degree from -270 to 1372.
void table(tVector<double>& degrees, tVector<double>& microvolts) {
    degrees.push_back(-10000000.0);
    microvolts.push_back(-1000000.0);
    for (int t = -270; t <= 1372; ++t) {
        degrees.push_back(t);
        microvolts.push_back(std::round(39.45 * t + 0.02 * t * t));
    }
    degrees.push_back(10000000.0);
    microvolts.push_back(1000000.0);
}

// Runs the scaler over a fresh copy of the samples each iteration; the copy is not timed.
void runScaler(benchmark::State& state, iScaler* scaler, const std::vector<double>& source) {
    std::vector<double> buffer(source.size());
    tStatus2 status;
    double seconds = 0.0; // timed work, without the copies
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(buffer.data(), source.data(), source.size() * sizeof(double));
        state.ResumeTiming();
        const nQZBENCH::tStopwatch timed;
        scaler->scaleSamples(buffer.data(), 8, nullptr, 0, 0, buffer.size(), 2, status);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
        seconds += timed.elapsed();
    }
    if (status.isFatal())
        state.SkipWithError("scaler failed");
    scaler->removeReference();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * source.size()));
    nQZBENCH::reportMemcpyRatio(state, source.size(), seconds, source.data(), buffer.data(), source.size());
}

template <class tLoop> void runLoop(benchmark::State& state, const std::vector<double>& source, tLoop loop) {
    std::vector<double> buffer(source.size());
    double seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(buffer.data(), source.data(), source.size() * sizeof(double));
        state.ResumeTiming();
        const nQZBENCH::tStopwatch timed;
        loop(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
        seconds += timed.elapsed();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * source.size()));
    nQZBENCH::reportMemcpyRatio(state, source.size(), seconds, source.data(), buffer.data(), source.size());
}

void BM_Memcpy(benchmark::State& state) {
    const std::vector<double>& source = voltSamples();
    std::vector<double> buffer(source.size());
    const nQZBENCH::tStopwatch timed;
    for (auto _ : state) {
        std::memcpy(buffer.data(), source.data(), source.size() * sizeof(double));
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * source.size()));
    nQZBENCH::reportMemcpyRatio(state, source.size(), timed.elapsed(), source.data(), buffer.data(),
                                source.size());
}

// Each kind three ways: the host's scaler, and its arithmetic as a loop compiled -O3 -march=native
// (Native) and -O3 for baseline x86-64 (Baseline). Arg 1 picks the native loop, 0 the baseline one.
#define QZ_LOOP_FLAVOURS(name)                                                                               \
    BENCHMARK(name)->ArgName("native")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)

void BM_LinearScaler(benchmark::State& state) {
    tStatus2 status;
    runScaler(state, tScalerFactory::createInputLinearScaler(kM, kB, nullptr, status), voltSamples());
}

void BM_LinearLoop(benchmark::State& state) {
    auto loop = state.range(0) ? nQZBENCH::linearNative : nQZBENCH::linearBaseline;
    runLoop(state, voltSamples(), [loop](double* v, size_t n) { loop(v, n, kM, kB); });
}

void BM_PolynomialScaler(benchmark::State& state) {
    tStatus2 status;
    runScaler(state, tScalerFactory::createInputPolynomialScaler(coefficients(), nullptr, status),
              degreeSamples());
}

void BM_PolynomialLoop(benchmark::State& state) {
    auto loop = state.range(0) ? nQZBENCH::polynomial10Native : nQZBENCH::polynomial10Baseline;
    runLoop(state, degreeSamples(), [loop](double* v, size_t n) { loop(v, n, kCoefficients); });
}

void BM_TableScaler(benchmark::State& state) {
    tVector<double> degrees, microvolts;
    table(degrees, microvolts);
    tStatus2 status;
    runScaler(state, tScalerFactory::createInputTableScaler(degrees, microvolts, nullptr, status),
              degreeSamples());
}

// The table scaler's branch-free search and interpolation over the same rows (ascending, so the
// running maximum is x itself).
void BM_TableLoop(benchmark::State& state) {
    tVector<double> degrees, microvolts;
    table(degrees, microvolts);
    const size_t rows = degrees.size();
    const nQZBENCH::tTableLoop t{degrees.data(), degrees.data(),    microvolts.data(), rows,
                                 degrees[0],     degrees[rows - 1], microvolts[0],     microvolts[rows - 1]};
    auto loop = state.range(0) ? nQZBENCH::tableNative : nQZBENCH::tableBaseline;
    runLoop(state, degreeSamples(), [loop, &t](double* v, size_t n) { loop(v, n, t); });
}

// The buffer plus a linear stage over it.
void BM_AddScaler(benchmark::State& state) {
    tStatus2 status;
    runScaler(state,
              tScalerFactory::createInputAddScaler(
                  nullptr, tScalerFactory::createInputLinearScaler(kM, kB, nullptr, status), status),
              voltSamples());
}

void BM_AddLoop(benchmark::State& state) {
    auto loop = state.range(0) ? nQZBENCH::addLinearNative : nQZBENCH::addLinearBaseline;
    runLoop(state, voltSamples(), [loop](double* v, size_t n) { loop(v, n, kM, kB); });
}

// The general add: two stages that are not maps of each other.
void BM_AddOfStagesScaler(benchmark::State& state) {
    tStatus2 status;
    runScaler(state,
              tScalerFactory::createInputAddScaler(
                  tScalerFactory::createInputPolynomialScaler(coefficients(), nullptr, status),
                  tScalerFactory::createInputLinearScaler(kM, kB, nullptr, status), status),
              degreeSamples());
}

void BM_AddOfStagesLoop(benchmark::State& state) {
    auto loop =
        state.range(0) ? nQZBENCH::polynomial10PlusLinearNative : nQZBENCH::polynomial10PlusLinearBaseline;
    runLoop(state, degreeSamples(), [loop](double* v, size_t n) { loop(v, n, kCoefficients, kM, kB); });
}

// Linear, then add a constant, then the polynomial: built through expressions as an expert does.
void BM_ChainScaler(benchmark::State& state) {
    nQZVRQL200::tInputLinearScaleExpression linear;
    linear.setScalingValues(kM, kB);
    nQZVRQL200::tInputLinearScaleExpression constant;
    constant.setScalingValues(1.0, kC);
    constant.setInputPtr(&linear);
    nQZVRQL200::tInputPolynomialScaleExpression polynomial;
    tStatus2 status;
    polynomial.setCoefficients(coefficients(), status);
    polynomial.setInputPtr(&constant);
    runScaler(state, polynomial.createScaler({}, status), voltSamples());
}

void BM_ChainLoop(benchmark::State& state) {
    auto loop = state.range(0) ? nQZBENCH::linearPolynomial10Native : nQZBENCH::linearPolynomial10Baseline;
    runLoop(state, voltSamples(), [loop](double* v, size_t n) { loop(v, n, kM, kB + kC, kCoefficients); });
}

} // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinearScaler)->Unit(benchmark::kMicrosecond);
QZ_LOOP_FLAVOURS(BM_LinearLoop);
BENCHMARK(BM_PolynomialScaler)->Unit(benchmark::kMicrosecond);
QZ_LOOP_FLAVOURS(BM_PolynomialLoop);
BENCHMARK(BM_TableScaler)->Unit(benchmark::kMicrosecond);
QZ_LOOP_FLAVOURS(BM_TableLoop);
BENCHMARK(BM_AddScaler)->Unit(benchmark::kMicrosecond);
QZ_LOOP_FLAVOURS(BM_AddLoop);
BENCHMARK(BM_AddOfStagesScaler)->Unit(benchmark::kMicrosecond);
QZ_LOOP_FLAVOURS(BM_AddOfStagesLoop);
BENCHMARK(BM_ChainScaler)->Unit(benchmark::kMicrosecond);
QZ_LOOP_FLAVOURS(BM_ChainLoop);

BENCHMARK_MAIN();
