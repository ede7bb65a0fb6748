// Samples per second through the host's RTD, thermistor and strain scalers, each beside one fused
// loop doing the same arithmetic, compiled for this machine (-O3 -march=native) in the same run.
// Both sides copy the block of volts in first, so the ratio compares the conversions; each has its
// ratio to a memcpy of the same block in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "memcpyRatio.h"
#include "qzbriv/tScalerFactory.h"
#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"

namespace {

using nQZBRIV100::iScaler;
using nQZBRIV100::tScalerFactory;
using nQZTRAX100::tStatus2;

// A cache-sized block, as a chain converts it.
constexpr size_t kSamples = 8192;

// One lead's 0.5 ohm counts here: 0 degC is 100.5 ohms at 1 mA, so 0.1005 V. rtdVoltsAt, the
// scaler and fusedRtd must all take these same values, or the two sides convert different sensors.
constexpr double kCurrent = 1e-3, kR0 = 100.0, kA = 3.9083e-3, kB = -5.775e-7, kC = -4.183e-12, kLead = 0.5;
constexpr double kExcitation = 2.5, kR1 = 10000.0;
constexpr double kThermistorA = 1.129148e-3, kThermistorB = 2.34125e-4, kThermistorC = 8.76741e-8;
constexpr double kNu = 0.3, kRg = 350.0, kStrainLead = 0.75, kInitial = 1.5e-4, kGf = 2.05, kGain = 1.01;
constexpr double kBridgeExcitation = 2.5;

// The fixed seed makes every call with the same arguments return the same block, so a scaler and
// its fused loop convert identical volts. fill turns each uniform draw into a voltage.
template <class tFill> std::vector<double> samples(unsigned seed, double from, double to, const tFill& fill) {
    std::vector<double> v(kSamples);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> spread(from, to);
    for (double& x : v)
        x = fill(spread(random));
    return v;
}

double rtdVoltsAt(double t) {
    // The quartic term applies only below 0 degC. At -100 degC it is kC * -200 * -1e6 = -8.366e-4,
    // which gives 60.2558 ohms, and 0.0607558 V once the lead is added.
    const double cold = t < 0.0 ? kC * (t - 100.0) * t * t * t : 0.0;
    return (kR0 * (1.0 + kA * t + kB * t * t + cold) + kLead) * kCurrent;
}

// RTD volts (3 wires) at random temperatures in [from, to], the worst case for the scaler's
// per-vector choices.
std::vector<double> rtdVolts(double from, double to) {
    return samples(1, from, to, rtdVoltsAt);
}

// A sensor's smooth signal: one slow swing from -240 to 0 degC and back over the block.
std::vector<double> rtdColdSwing() {
    std::vector<double> v(kSamples);
    // The cosine starts at 1, so sample 0 is at -240 degC, sample 2048 at -120 and sample 4096 at
    // 0. Neighbouring samples stay close in temperature, unlike those of rtdVolts.
    for (size_t i = 0; i < kSamples; ++i)
        v[i] = rtdVoltsAt(-120.0 - 120.0 * std::cos(6.283185307179586 * static_cast<double>(i) / kSamples));
    return v;
}

// Divider volts of a 10 kohm thermistor between -40 and 150 degC (by resistance, 300 ohms to 330 kohms).
std::vector<double> thermistorVolts() {
    // Drawing the logarithm uniformly gives each decade of resistance an equal share; a uniform
    // draw in ohms would leave few samples at the low, hot end.
    return samples(2, std::log(300.0), std::log(330000.0), [](double l) {
        const double r = std::exp(l);
        // 10 kohms gives half the excitation, 1.25 V. The ends of the range give about 0.073 V and
        // 2.43 V, so the inverse never divides by zero.
        return kExcitation * r / (kR1 + r);
    });
}

std::vector<double> bridgeVolts() {
    // Draws within 10 mV either side of zero are used as volts directly, hence the identity fill.
    return samples(3, -0.01, 0.01, [](double v) { return v; });
}

// Takes over the caller's reference to the scaler and releases it after the loop, so each
// benchmark passes a newly created one.
void runScaler(benchmark::State& state, iScaler* scaler, const std::vector<double>& input) {
    std::vector<double> buffer(input.size());
    tStatus2 status;
    const nQZBENCH::tStopwatch timed;
    for (auto _ : state) {
        // The conversion overwrites the buffer, so the volts are restored on each iteration;
        // otherwise the second would scale the first one's results. The copy is part of the timed
        // work, here and in runFused.
        std::memcpy(buffer.data(), input.data(), input.size() * sizeof(double));
        scaler->scaleSamples(buffer.data(), 8, nullptr, 0, 0, buffer.size(),
                             nQZBRIV100::kScalerDataTypeFloat64, status);
        // These two keep the compiler from discarding stores that nothing reads afterwards.
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    // Tested once after the loop, to keep the check out of the iterations.
    if (status.isFatal())
        state.SkipWithError("the scaler failed");
    scaler->removeReference();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * input.size()));
    // elapsed() is evaluated as an argument, before reportMemcpyRatio starts its own copies, so
    // those do not count in the benchmark's time. They overwrite the buffer, which is no longer
    // needed.
    nQZBENCH::reportMemcpyRatio(state, input.size(), timed.elapsed(), input.data(), buffer.data(),
                                input.size());
}

// Follows the steps of runScaler, including the copy; a cost added to one loop has to be added to
// the other for the ratios to stay comparable.
template <class tLoop>
void runFused(benchmark::State& state, const std::vector<double>& input, const tLoop& loop) {
    std::vector<double> buffer(input.size());
    const nQZBENCH::tStopwatch timed;
    for (auto _ : state) {
        std::memcpy(buffer.data(), input.data(), input.size() * sizeof(double));
        loop(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * input.size()));
    nQZBENCH::reportMemcpyRatio(state, input.size(), timed.elapsed(), input.data(), buffer.data(),
                                input.size());
}

// ---- RTD ----

iScaler* rtdScaler() {
    tStatus2 status;
    return tScalerFactory::createInputRTDScaler(kCurrent, kR0, kA, kB, kC, kLead, 3, nullptr, status);
}

// The scaler's arithmetic without its tests: the stable root, then where the resistance lies below
// R0 one step with the root's slope and the two Newton steps that settle a platinum RTD within
// 1e-9 degC down to -250 degC.
void fusedRtd(double* __restrict v, size_t n) {
    const double inverseCurrent = 1.0 / kCurrent, r0a = kR0 * kA, r0aSquared = r0a * r0a,
                 fourR0b = 4.0 * kR0 * kB;
    const double r0b = kR0 * kB, r0c = kR0 * kC;
    for (size_t i = 0; i < n; ++i) {
        // Undoes rtdVoltsAt: 0.1005 V becomes 100.5 ohms, less the lead 100. A negative resistance
        // is then raised to zero.
        double r = v[i] * inverseCurrent - kLead;
        r = r < 0.0 ? 0.0 : r;
        const double below = kR0 - r;
        // Solves r0b * t * t + r0a * t + below = 0 with the root in the denominator, which avoids
        // subtracting nearly equal numbers close to R0. For 138.5055 ohms, below is -38.5055, the
        // square root 0.37928 and t 100 degC.
        const double inverse = 1.0 / (r0a + std::sqrt(r0aSquared - fourR0b * below));
        double t = -2.0 * (below * inverse);
        // What the full quartic leaves over at the quadratic's root. At 60.2558 ohms that root is
        // about -100.21 degC, and the steps below bring it to -100.
        const double f0 = (((r0c * t - 100.0 * r0c) * t + r0b) * t + r0a) * t + below;
        // Twice inverse is the reciprocal of the mean of the quadratic's slopes at zero and at the
        // root, so this step needs no further division. Where below is not positive it subtracts
        // zero and keeps the quadratic's root.
        t -= below > 0.0 ? 2.0 * f0 * inverse : 0.0;
        // A fixed number of steps, with no convergence test, gives every sample the same path
        // through the loop.
        for (int step = 0; step < 2; ++step) {
            const double f = (((r0c * t - 100.0 * r0c) * t + r0b) * t + r0a) * t + below;
            // The derivative of the quartic in f; a change to one has to be made in the other.
            const double slope = ((4.0 * r0c * t - 300.0 * r0c) * t + 2.0 * r0b) * t + r0a;
            t -= below > 0.0 ? f / slope : 0.0;
        }
        v[i] = t;
    }
}

// About a quarter of these samples lie below zero, scattered at random among the warm ones.
void BM_RtdScaler(benchmark::State& state) {
    runScaler(state, rtdScaler(), rtdVolts(-200.0, 600.0));
}
void BM_RtdFused(benchmark::State& state) {
    runFused(state, rtdVolts(-200.0, 600.0), fusedRtd);
}
void BM_RtdAboveZeroScaler(benchmark::State& state) {
    runScaler(state, rtdScaler(), rtdVolts(0.0, 600.0));
}
// The loop computes the cold steps for warm samples too and drops them by the selects, so its work
// does not depend on the range.
void BM_RtdAboveZeroFused(benchmark::State& state) {
    runFused(state, rtdVolts(0.0, 600.0), fusedRtd);
}
void BM_RtdColdScaler(benchmark::State& state) {
    runScaler(state, rtdScaler(), rtdVolts(-240.0, 0.0));
}
void BM_RtdColdFused(benchmark::State& state) {
    runFused(state, rtdVolts(-240.0, 0.0), fusedRtd);
}
void BM_RtdColdSwingScaler(benchmark::State& state) {
    runScaler(state, rtdScaler(), rtdColdSwing());
}
void BM_RtdColdSwingFused(benchmark::State& state) {
    runFused(state, rtdColdSwing(), fusedRtd);
}

// ---- thermistor ----

void BM_ThermistorScaler(benchmark::State& state) {
    tStatus2 status;
    runScaler(state,
              tScalerFactory::createInputThermistorScaler(4, nQZCABA100::kValueVoltage, kExcitation, kR1, 0.0,
                                                          kThermistorA, kThermistorB, kThermistorC, 0.0,
                                                          nullptr, status),
              thermistorVolts());
}
void BM_ThermistorFused(benchmark::State& state) {
    runFused(state, thermistorVolts(), [](double* __restrict v, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            // Inverts the divider: 1.25 V gives 1.25 * 10000 / 1.25 = 10000 ohms.
            double r = v[i] * kR1 / (kExcitation - v[i]);
            r = r < 0.0 ? 0.0 : r;
            const double l = std::log(r);
            // The Steinhart-Hart equation, in kelvin: 10000 ohms has l = 9.2103 and gives about
            // 298.15 K.
            v[i] = 1.0 / ((kThermistorC * l * l + kThermistorB) * l + kThermistorA);
        }
    });
}

// ---- strain ----

iScaler* strainScaler(uint32_t configuration) {
    tStatus2 status;
    return tScalerFactory::createInputStrainScaler(configuration, kNu, kRg, kStrainLead, kInitial, kGf, kGain,
                                                   kBridgeExcitation, nullptr, status);
}

void BM_QuarterBridgeScaler(benchmark::State& state) {
    runScaler(state, strainScaler(nQZCABA100::kStrainQuarterBridgeI), bridgeVolts());
}
void BM_QuarterBridgeFused(benchmark::State& state) {
    // The lead in series with the gage lowers its sensitivity; k = 1 + 0.75 / 350 = 1.00214 makes
    // up for it.
    const double k = 1.0 + kStrainLead / kRg;
    const double inverse = 1.0 / kBridgeExcitation, numerator = -4.0 * k * kGain, d0 = kGf, d1 = 2.0 * kGf;
    runFused(state, bridgeVolts(), [=](double* __restrict v, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            // For 2.65 mV the ratio is 0.0025 / 2.5 = 0.001, and the strain -4.04866e-3 / 2.0541,
            // about -1.971e-3. The ratio in the denominator is the quarter bridge's nonlinearity.
            const double ratio = (v[i] - kInitial) * inverse;
            v[i] = numerator * ratio / (d1 * ratio + d0);
        }
    });
}

void BM_FullBridgeScaler(benchmark::State& state) {
    runScaler(state, strainScaler(nQZCABA100::kStrainFullBridgeI), bridgeVolts());
}
void BM_FullBridgeFused(benchmark::State& state) {
    // This bridge is linear, so all constants fold into one factor, about -0.19707, and no
    // division is left in the loop: 2.65 mV gives about -4.93e-4.
    const double scale = -kGain / kGf / kBridgeExcitation;
    runFused(state, bridgeVolts(), [=](double* __restrict v, size_t n) {
        for (size_t i = 0; i < n; ++i)
            v[i] = (v[i] - kInitial) * scale;
    });
}

} // namespace

// Registered in pairs, so each scaler's figure is listed beside its fused loop's.
BENCHMARK(BM_RtdScaler);
BENCHMARK(BM_RtdFused);
BENCHMARK(BM_RtdAboveZeroScaler);
BENCHMARK(BM_RtdAboveZeroFused);
BENCHMARK(BM_RtdColdScaler);
BENCHMARK(BM_RtdColdFused);
BENCHMARK(BM_RtdColdSwingScaler);
BENCHMARK(BM_RtdColdSwingFused);
BENCHMARK(BM_ThermistorScaler);
BENCHMARK(BM_ThermistorFused);
BENCHMARK(BM_QuarterBridgeScaler);
BENCHMARK(BM_QuarterBridgeFused);
BENCHMARK(BM_FullBridgeScaler);
BENCHMARK(BM_FullBridgeFused);

BENCHMARK_MAIN();
