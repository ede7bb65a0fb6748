// Samples per second through the chain the thermocouple expert builds for a type K channel with a
// constant cold junction (device copy, microvolts, plus the junction's microvolts, the inverse
// functions), beside a memcpy of the same buffer, the same arithmetic fused into one loop by hand
// (compiled -O3 -march=native and -O3 for baseline x86-64), and the chain pinned to each vector
// target; each with its ratio to a memcpy of the same buffers in the same run. Random and swept temperatures.
// The chain is the one the host's task makes: expert created by name on the simulated device, verified, its
// scaler taken from the task.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <hwy/highway.h>
#include <hwy/targets.h>

#include "fusedLoops.h"
#include "memcpyRatio.h"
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
// Samples compared before timing.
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

// The same arithmetic for the hand-written loops.
nQZBENCH::tTypeKInverse fusedParameters() {
    nQZBENCH::tTypeKInverse k{};
    const nQZFLAV100::tPolynomialSet& set = *nQZFLAV100::getInversePolynomialTable(kTypeK);
    for (uint32_t b = 0; b < 2; ++b)
        k.bounds[b] = set.bounds[b];
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t j = 0; j < set.ranges[r].coefficientCount; ++j)
            k.c[r][j] = set.ranges[r].coefficients[j];
    tStatus2 status;
    k.scale = 1e6;
    k.offset = nQZFLAV100::temperatureToThermocoupleVoltage(kJunction, kTypeK, status) * 1e6;
    return k;
}

// Samples and bytes a second, and the ratio to a memcpy from in to out.
void finish(benchmark::State& state, double seconds, const std::vector<double>& in,
            std::vector<double>& out) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kSamples));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSamples * sizeof(double)));
    nQZBENCH::reportMemcpyRatio(state, kSamples, seconds, in.data(), out.data(), kSamples);
}

const std::vector<double>& samples(bool swept) {
    return swept ? sweptVolts() : randomVolts();
}

void BM_Memcpy(benchmark::State& state) {
    const std::vector<double>& in = randomVolts();
    std::vector<double> out(kSamples);
    const nQZBENCH::tStopwatch timed;
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), kSamples * sizeof(double));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    finish(state, timed.elapsed(), in, out);
}

// The whole buffer in one call, as the task's read converts it (the chain blocks inside); on the
// target Highway chose, or pinned to one.
void runChain(benchmark::State& state, bool swept, int64_t target) {
    iScaler* scaler = channel().scaler;
    if (!scaler) {
        state.SkipWithError("the thermocouple channel has no scaler");
        return;
    }
    if (target)
        hwy::SetSupportedTargetsForTest(target);
    const std::vector<double>& in = samples(swept);
    std::vector<double> out(kSamples);
    tStatus2 status;
    const nQZBENCH::tStopwatch timed;
    for (auto _ : state) {
        scaler->scaleSamples(out.data(), 8, in.data(), 8, nQZBRIV100::kScalerDataTypeFloat64, kSamples,
                             nQZBRIV100::kScalerDataTypeFloat64, status);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    hwy::SetSupportedTargetsForTest(0);
    if (status.isFatal())
        state.SkipWithError("the chain failed");
    finish(state, timed.elapsed(), in, out);
}

using tFusedLoop = void (*)(const nQZBENCH::tTypeKInverse&, const double*, double*, size_t);

void runFused(benchmark::State& state, bool swept, tFusedLoop loop) {
    const nQZBENCH::tTypeKInverse k = fusedParameters();
    const std::vector<double>& in = samples(swept);
    std::vector<double> out(kSamples);
    const nQZBENCH::tStopwatch timed;
    for (auto _ : state) {
        loop(k, in.data(), out.data(), kSamples);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    finish(state, timed.elapsed(), in, out);
}

// The chain and the native loop agree before anything is timed.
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
    nQZBENCH::typeKInverseNative(fusedParameters(), in.data(), byHand.data(), kBlock);
    for (size_t i = 0; i < kBlock; ++i)
        if (std::fabs(viaChain[i] - byHand[i]) > 1e-9)
            return false;
    return status.isNotFatal();
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!chainAgrees()) {
        std::fprintf(stderr, "the thermocouple chain does not give the fused loop's values\n");
        return 1;
    }
    benchmark::RegisterBenchmark("BM_Memcpy", BM_Memcpy)->Unit(benchmark::kMicrosecond);
    for (bool swept : {false, true}) {
        const std::string data = swept ? "/swept" : "/random";
        benchmark::RegisterBenchmark(("BM_Chain" + data).c_str(), runChain, swept, int64_t{0})
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_FusedNative" + data).c_str(), runFused, swept,
                                     &nQZBENCH::typeKInverseNative)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_FusedBaseline" + data).c_str(), runFused, swept,
                                     &nQZBENCH::typeKInverseBaseline)
            ->Unit(benchmark::kMicrosecond);
        for (int64_t target : hwy::SupportedAndGeneratedTargets())
            benchmark::RegisterBenchmark(
                ("BM_ChainOn/" + std::string(hwy::TargetName(target)) + data).c_str(), runChain, swept,
                target)
                ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
