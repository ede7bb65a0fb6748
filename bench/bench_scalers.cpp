// Samples per second through the host's scalers, beside a memcpy of the same buffer and loops
// written by hand for the same arithmetic.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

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
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(buffer.data(), source.data(), source.size() * sizeof(double));
        state.ResumeTiming();
        scaler->scaleSamples(buffer.data(), 8, nullptr, 0, 0, buffer.size(), 2, status);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    if (status.isFatal())
        state.SkipWithError("scaler failed");
    scaler->removeReference();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

template <class tLoop> void runLoop(benchmark::State& state, const std::vector<double>& source, tLoop loop) {
    std::vector<double> buffer(source.size());
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(buffer.data(), source.data(), source.size() * sizeof(double));
        state.ResumeTiming();
        loop(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

double horner(double x) {
    double r = kCoefficients[9];
    for (int k = 8; k >= 0; --k)
        r = r * x + kCoefficients[k];
    return r;
}

void BM_Memcpy(benchmark::State& state) {
    const std::vector<double>& source = voltSamples();
    std::vector<double> buffer(source.size());
    for (auto _ : state) {
        std::memcpy(buffer.data(), source.data(), source.size() * sizeof(double));
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

void BM_LinearScaler(benchmark::State& state) {
    tStatus2 status;
    runScaler(state, tScalerFactory::createInputLinearScaler(kM, kB, nullptr, status), voltSamples());
}

void BM_LinearByHand(benchmark::State& state) {
    runLoop(state, voltSamples(), [](double* v, size_t n) {
        for (size_t i = 0; i < n; ++i)
            v[i] = kM * v[i] + kB;
    });
}

void BM_PolynomialScaler(benchmark::State& state) {
    tStatus2 status;
    runScaler(state, tScalerFactory::createInputPolynomialScaler(coefficients(), nullptr, status),
              degreeSamples());
}

void BM_PolynomialByHand(benchmark::State& state) {
    runLoop(state, degreeSamples(), [](double* v, size_t n) {
        for (size_t i = 0; i < n; ++i)
            v[i] = horner(v[i]);
    });
}

void BM_TableScaler(benchmark::State& state) {
    tVector<double> degrees, microvolts;
    table(degrees, microvolts);
    tStatus2 status;
    runScaler(state, tScalerFactory::createInputTableScaler(degrees, microvolts, nullptr, status),
              degreeSamples());
}

// The plain way: clamp, std::upper_bound, interpolate.
void BM_TableByHand(benchmark::State& state) {
    tVector<double> degrees, microvolts;
    table(degrees, microvolts);
    const double* x = degrees.data();
    const double* y = microvolts.data();
    const size_t rows = degrees.size();
    runLoop(state, degreeSamples(), [=](double* v, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const double t = v[i];
            if (t <= x[0]) {
                v[i] = y[0];
            } else if (t >= x[rows - 1]) {
                v[i] = y[rows - 1];
            } else {
                const size_t k = static_cast<size_t>(std::upper_bound(x, x + rows, t) - x);
                v[i] = y[k - 1] + (y[k] - y[k - 1]) * ((t - x[k - 1]) / (x[k] - x[k - 1]));
            }
        }
    });
}

// Linear, then add a constant, then the polynomial: built through expressions as an expert does.
void BM_ChainScaler(benchmark::State& state) {
    nQZVRQL200::tInputLinearScaleExpression linear;
    linear.setScalingValues(kM, kB);
    nQZVRQL200::tInputLinearScaleExpression constant;
    constant.setScalingValues(0.0, kC);
    nQZVRQL200::tInputAddExpression sum;
    sum.setLeftAddendPtr(&linear);
    sum.setRightAddendPtr(&constant);
    nQZVRQL200::tInputPolynomialScaleExpression polynomial;
    tStatus2 status;
    polynomial.setCoefficients(coefficients(), status);
    polynomial.setInputPtr(&sum);
    runScaler(state, polynomial.createScaler({}, status), voltSamples());
}

void BM_ChainByHand(benchmark::State& state) {
    runLoop(state, voltSamples(), [](double* v, size_t n) {
        for (size_t i = 0; i < n; ++i)
            v[i] = horner(kM * v[i] + kB + kC);
    });
}

} // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinearScaler)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinearByHand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolynomialScaler)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolynomialByHand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableScaler)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableByHand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChainScaler)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChainByHand)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
