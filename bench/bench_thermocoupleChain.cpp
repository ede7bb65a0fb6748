// Samples per second through the chain the thermocouple expert builds for a type K channel with a
// constant cold junction (device copy, microvolts, plus the junction's microvolts, the inverse
// functions), beside a memcpy of the same buffer and the same arithmetic fused into one loop by
// hand. The chain is the one the host's task makes: expert created by name on the simulated device,
// verified, its scaler taken from the task.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "qzbriv/iScaler.h"
#include "qzcaba/namedConstants.h"
#include "qzflav/thermocoupleConvert.h"
#include "qzhost/tTask.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"

namespace {

using nQZBRIV100::iScaler;
using nQZTRAX100::tStatus2;

constexpr size_t kSamples = size_t{1} << 20;
constexpr uint32_t kTypeK = nQZFLAV100::kThermocoupleTypeK;
constexpr double kJunction = 25.0;
// Samples per call when the host converts in blocks, as an acquisition does.
constexpr size_t kBlock = 4096;

// Temperatures over the inverse functions' range of type K, from -200 to 1372 degC.
std::vector<double> temperatures(bool sorted) {
    std::vector<double> t(kSamples);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spread(-200.0, 1372.0);
    for (size_t i = 0; i < kSamples; ++i)
        t[i] = sorted ? -200.0 + 1572.0 * static_cast<double>(i) / kSamples : spread(random);
    return t;
}

// What the device measures for them with the junction at 25 degC.
std::vector<double> volts(const std::vector<double>& degrees) {
    tStatus2 status;
    const double junction = nQZFLAV100::temperatureToThermocoupleVoltage(kJunction, kTypeK, status);
    std::vector<double> v(degrees.size());
    for (size_t i = 0; i < degrees.size(); ++i)
        v[i] = nQZFLAV100::temperatureToThermocoupleVoltage(degrees[i], kTypeK, status) - junction;
    return v;
}

const std::vector<double>& randomVolts() {
    static const std::vector<double> v = volts(temperatures(false));
    return v;
}
const std::vector<double>& sweptVolts() {
    static const std::vector<double> v = volts(temperatures(true));
    return v;
}

// A task with the thermocouple on Dev1/ai0, the only device channel: its raw samples are a packed
// column of doubles.
struct tThermocoupleChannel {
    nQZHOST::tTask task;
    iScaler* scaler = nullptr;
    tThermocoupleChannel() {
        using namespace nQZCABA100;
        tStatus2 status;
        task.addDevice(u"Dev1", status);
        task.addChannel(u"temp0", u"Dev1/ai0", {"nQZTOVK100::tThermocoupleExpert"}, status);
        task.setAttribute(u"temp0", kAttrThermocoupleType, int64_t{kThermocoupleTypeK}, status);
        task.setAttribute(u"temp0", kAttrCjcValue, kJunction, status);
        task.setAttribute(u"temp0", kAttrMin, -200.0, status);
        task.setAttribute(u"temp0", kAttrMax, 1372.0, status);
        task.verify(status);
        if (status.isFatal())
            std::fprintf(stderr, "%s\n", nQZTRAX100::renderStatus(status).c_str());
        scaler = task.getScaler(u"temp0");
    }
};

tThermocoupleChannel& channel() {
    static tThermocoupleChannel made;
    return made;
}

// The inverse functions with the range chosen per sample: the bounds counted, the coefficients of
// that range (zero above its own count).
struct tFusedInverse {
    double bounds[nQZFLAV100::kMaxPolynomialBounds] = {};
    double c[nQZFLAV100::kMaxPolynomialBounds + 1][nQZFLAV100::kMaxPolynomialCoefficients] = {};
    uint32_t boundCount = 0;
    uint32_t steps = 0;
    double junctionMicrovolts = 0.0;
    tFusedInverse() {
        // Type K's inverse set has two bounds and three ranges, which fused() spells out.
        const nQZFLAV100::tPolynomialSet& set = *nQZFLAV100::getInversePolynomialTable(kTypeK);
        boundCount = set.boundCount;
        for (uint32_t b = 0; b < set.boundCount; ++b)
            bounds[b] = set.bounds[b];
        for (uint32_t r = 0; r <= set.boundCount; ++r) {
            for (uint32_t k = 0; k < set.ranges[r].coefficientCount; ++k)
                c[r][k] = set.ranges[r].coefficients[k];
            steps = set.ranges[r].coefficientCount > steps ? set.ranges[r].coefficientCount : steps;
        }
        tStatus2 status;
        junctionMicrovolts = nQZFLAV100::temperatureToThermocoupleVoltage(kJunction, kTypeK, status) * 1e6;
    }
};

// Two doubles in one vector register, as the host's kernels use them.
using tPair = double __attribute__((vector_size(16)));

uint32_t rangeOf(const tFusedInverse& f, double x) {
    uint32_t range = 0;
    for (uint32_t b = 0; b < f.boundCount; ++b)
        range += static_cast<uint32_t>(x > f.bounds[b]);
    return range;
}

// The three stages in one pass, eight samples at a time in four vector pairs spelled out so that
// each stays in a register: a group whose samples share an inverse function (most groups of a real
// signal) runs it on all lanes; a mixed group takes each lane's coefficients from its own row.
void fused(const tFusedInverse& f, const double* __restrict in, double* __restrict out, size_t n) {
    const tPair scale = {1e6, 1e6};
    const tPair junction = {f.junctionMicrovolts, f.junctionMicrovolts};
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const tPair x0 = tPair{in[i], in[i + 1]} * scale + junction;
        const tPair x1 = tPair{in[i + 2], in[i + 3]} * scale + junction;
        const tPair x2 = tPair{in[i + 4], in[i + 5]} * scale + junction;
        const tPair x3 = tPair{in[i + 6], in[i + 7]} * scale + junction;
        const tPair low01 = x0 < x1 ? x0 : x1, low23 = x2 < x3 ? x2 : x3, low = low01 < low23 ? low01 : low23;
        const tPair high01 = x0 > x1 ? x0 : x1, high23 = x2 > x3 ? x2 : x3,
                    high = high01 > high23 ? high01 : high23;
        const uint32_t lowRange = rangeOf(f, low[0] < low[1] ? low[0] : low[1]);
        const uint32_t highRange = rangeOf(f, high[0] > high[1] ? high[0] : high[1]);
        tPair r0 = {0.0, 0.0}, r1 = r0, r2 = r0, r3 = r0;
        if (lowRange == highRange) {
            const double* c = f.c[lowRange];
            for (uint32_t k = f.steps; k-- > 0;) {
                const tPair ck = {c[k], c[k]};
                r0 = r0 * x0 + ck;
                r1 = r1 * x1 + ck;
                r2 = r2 * x2 + ck;
                r3 = r3 * x3 + ck;
            }
        } else {
            const double* row[8] = {f.c[rangeOf(f, x0[0])], f.c[rangeOf(f, x0[1])], f.c[rangeOf(f, x1[0])],
                                    f.c[rangeOf(f, x1[1])], f.c[rangeOf(f, x2[0])], f.c[rangeOf(f, x2[1])],
                                    f.c[rangeOf(f, x3[0])], f.c[rangeOf(f, x3[1])]};
            for (uint32_t k = f.steps; k-- > 0;) {
                r0 = r0 * x0 + tPair{row[0][k], row[1][k]};
                r1 = r1 * x1 + tPair{row[2][k], row[3][k]};
                r2 = r2 * x2 + tPair{row[4][k], row[5][k]};
                r3 = r3 * x3 + tPair{row[6][k], row[7][k]};
            }
        }
        out[i] = r0[0], out[i + 1] = r0[1], out[i + 2] = r1[0], out[i + 3] = r1[1];
        out[i + 4] = r2[0], out[i + 5] = r2[1], out[i + 6] = r3[0], out[i + 7] = r3[1];
    }
    for (; i < n; ++i) {
        const double x = 1e6 * in[i] + f.junctionMicrovolts;
        const double* c = f.c[rangeOf(f, x)];
        double r = 0.0;
        for (uint32_t k = f.steps; k-- > 0;)
            r = r * x + c[k];
        out[i] = r;
    }
}

// The plain way: one sample at a time, its range looked up.
void plain(const tFusedInverse& f, const double* __restrict in, double* __restrict out, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const double x = 1e6 * in[i] + f.junctionMicrovolts;
        const double* c = f.c[rangeOf(f, x)];
        double r = 0.0;
        for (uint32_t k = f.steps; k-- > 0;)
            r = r * x + c[k];
        out[i] = r;
    }
}

void finish(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kSamples));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSamples * sizeof(double)));
}

void BM_Memcpy(benchmark::State& state) {
    const std::vector<double>& in = randomVolts();
    std::vector<double> out(kSamples);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), kSamples * sizeof(double));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    finish(state);
}

// Blocks of kBlock when state.range(0) is 1, else the whole buffer in one call.
void runChain(benchmark::State& state, const std::vector<double>& in) {
    iScaler* scaler = channel().scaler;
    if (!scaler) {
        state.SkipWithError("the thermocouple channel has no scaler");
        return;
    }
    const size_t block = state.range(0) == 1 ? kBlock : kSamples;
    std::vector<double> out(kSamples);
    tStatus2 status;
    for (auto _ : state) {
        for (size_t i = 0; i < kSamples; i += block)
            scaler->scaleSamples(out.data() + i, 8, in.data() + i, 8, nQZBRIV100::kScalerDataTypeFloat64,
                                 block, nQZBRIV100::kScalerDataTypeFloat64, status);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    if (status.isFatal())
        state.SkipWithError("the chain failed");
    finish(state);
}

template <class tLoop> void runByHand(benchmark::State& state, const std::vector<double>& in, tLoop loop) {
    const tFusedInverse f;
    const size_t block = state.range(0) == 1 ? kBlock : kSamples;
    std::vector<double> out(kSamples);
    for (auto _ : state) {
        for (size_t i = 0; i < kSamples; i += block)
            loop(f, in.data() + i, out.data() + i, block);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    finish(state);
}

void BM_ThermocoupleChain(benchmark::State& state) {
    runChain(state, randomVolts());
}
void BM_FusedByHand(benchmark::State& state) {
    runByHand(state, randomVolts(), fused);
}
void BM_PlainLoop(benchmark::State& state) {
    runByHand(state, randomVolts(), plain);
}
// A slow sweep over the range: neighbouring samples share their inverse function.
void BM_ThermocoupleChainSwept(benchmark::State& state) {
    runChain(state, sweptVolts());
}
void BM_FusedByHandSwept(benchmark::State& state) {
    runByHand(state, sweptVolts(), fused);
}
void BM_PlainLoopSwept(benchmark::State& state) {
    runByHand(state, sweptVolts(), plain);
}

// The chain and the fused loop agree before anything is timed.
bool chainAgrees() {
    iScaler* scaler = channel().scaler;
    if (!scaler)
        return false;
    const std::vector<double>& in = randomVolts();
    std::vector<double> viaChain(kBlock);
    std::vector<double> byHand(kBlock);
    tStatus2 status;
    scaler->scaleSamples(viaChain.data(), 8, in.data(), 8, nQZBRIV100::kScalerDataTypeFloat64, kBlock,
                         nQZBRIV100::kScalerDataTypeFloat64, status);
    fused(tFusedInverse(), in.data(), byHand.data(), kBlock);
    for (size_t i = 0; i < kBlock; ++i)
        if (std::fabs(viaChain[i] - byHand[i]) > 1e-9)
            return false;
    return status.isNotFatal();
}

} // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThermocoupleChain)->ArgName("blocked")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FusedByHand)->ArgName("blocked")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoop)->ArgName("blocked")->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThermocoupleChainSwept)->ArgName("blocked")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FusedByHandSwept)->ArgName("blocked")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopSwept)->ArgName("blocked")->Arg(0)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!chainAgrees()) {
        std::fprintf(stderr, "the thermocouple chain does not give the fused loop's values\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
