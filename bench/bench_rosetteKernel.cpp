// Samples per second through the rosette scaler's kernel over gage blocks already filled (a block
// of each gage, as the scaler's gages leave them in the first-level cache), beside a fused loop
// doing the same arithmetic (fusedLoops.h), compiled -O3 -march=native and for baseline x86-64.
// Both sides copy gage A's block in first (the kernel converts it in place), so the ratio compares
// the arithmetic; each has its ratio to a memcpy of the same block in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "fusedLoops.h"
#include "memcpyRatio.h"
#include "rosetteKernel.h"
#include "vectorKernels.h"

namespace {

using nQZBRIV100::kBlockSamples;
using nQZBRIV100::tRosetteForm;
using nQZBRIV100::tRosetteParameters;

// A delta rosette at 30 degrees: ex (linear), e1 (square root) and the principal angle (atan2), as
// the scaler's creator folds them (gages A, B, C, constant).
constexpr double kThird = 1.0 / 3.0;
const tRosetteParameters kEx{{0.75, 0.0, 0.25, 0.0}, {}, {}, 0.0, 0.0};
const tRosetteParameters kE1{{kThird, kThird, kThird, 0.0},
                             {1.0 / 3.0, -0.5, 1.0 / 6.0, 0.0},
                             {0.2886751345948129, 0.0, -0.2886751345948129, 0.0},
                             1.0,
                             0.0};
const tRosetteParameters kAngle{{},
                                {0.2886751345948129, 0.0, -0.2886751345948129, 0.0},
                                {1.0 / 3.0, -0.5, 1.0 / 6.0, 0.0},
                                0.0,
                                28.64788975654116};

// Blocks on cache lines, as the scaler's scratch blocks are.
struct alignas(64) tBlock {
    double v[kBlockSamples];
};

struct tGages {
    tBlock a, b, c;
};

const tGages& gages() {
    static const std::unique_ptr<tGages> blocks = [] {
        auto g = std::make_unique<tGages>();
        std::mt19937 random(4);
        std::uniform_real_distribution<double> strain(-2e-3, 2e-3);
        for (size_t i = 0; i < kBlockSamples; ++i) {
            g->a.v[i] = strain(random);
            g->b.v[i] = strain(random);
            g->c.v[i] = strain(random);
        }
        return g;
    }();
    return *blocks;
}

template <class tConvert> void run(benchmark::State& state, const tConvert& convert) {
    const tGages& g = gages();
    const auto buffer = std::make_unique<tBlock>();
    const nQZBENCH::tStopwatch timed;
    for (auto _ : state) {
        std::memcpy(buffer->v, g.a.v, sizeof buffer->v);
        convert(buffer->v, g.b.v, g.c.v);
        benchmark::DoNotOptimize(buffer->v);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBlockSamples));
    nQZBENCH::reportMemcpyRatio(state, kBlockSamples, timed.elapsed(), g.a.v, buffer->v, kBlockSamples);
}

nQZBENCH::tRosetteLoop loopOf(const tRosetteParameters& p) {
    nQZBENCH::tRosetteLoop loop{};
    std::memcpy(loop.u, p.u, sizeof loop.u);
    std::memcpy(loop.v, p.v, sizeof loop.v);
    std::memcpy(loop.w, p.w, sizeof loop.w);
    loop.sign = p.sign;
    loop.angleScale = p.angleScale;
    return loop;
}

const tRosetteParameters& parametersOf(int64_t form) {
    return form == 0 ? kEx : form == 1 ? kE1 : kAngle;
}

// Arg 0: ex, 1: e1, 2: the principal angle.
void BM_RosetteKernel(benchmark::State& state) {
    const auto form = static_cast<tRosetteForm>(state.range(0));
    const tRosetteParameters& p = parametersOf(state.range(0));
    run(state, [&](double* a, const double* b, const double* c) {
        nQZBRIV100::rosetteKernel(a, b, c, kBlockSamples, p, form);
    });
}

// Arg 0 as above; arg 1 picks the native loop (1) or the baseline one (0).
void BM_RosetteLoop(benchmark::State& state) {
    const nQZBENCH::tRosetteLoop loop = loopOf(parametersOf(state.range(0)));
    using tLoop = void (*)(double*, const double*, const double*, size_t, const nQZBENCH::tRosetteLoop&);
    const tLoop native[] = {nQZBENCH::rosetteLinearNative, nQZBENCH::rosetteRootNative,
                            nQZBENCH::rosetteAngleNative};
    const tLoop baseline[] = {nQZBENCH::rosetteLinearBaseline, nQZBENCH::rosetteRootBaseline,
                              nQZBENCH::rosetteAngleBaseline};
    const tLoop chosen = (state.range(1) ? native : baseline)[state.range(0)];
    run(state, [&](double* a, const double* b, const double* c) { chosen(a, b, c, kBlockSamples, loop); });
}

} // namespace

BENCHMARK(BM_RosetteKernel)->ArgName("form")->DenseRange(0, 2);
BENCHMARK(BM_RosetteLoop)->ArgNames({"form", "native"})->ArgsProduct({{0, 1, 2}, {1, 0}});

BENCHMARK_MAIN();
