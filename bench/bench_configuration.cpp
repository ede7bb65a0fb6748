// Task configuration: N type K channels created, written, verified, built and read for one block,
// then the task torn down, through the built module loaded as the host loads it. The per_channel
// counter is the time per channel; it should stay flat as N grows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhost/tModuleLoader.h"
#include "qzhost/tTask.h"

namespace {

using nQZTRAX100::tStatus2;
using tText = nQZCABS100::tCaseInsensitiveBasicString;

// Times whole task lifetimes at growing channel counts. Names and one shared ramp of samples are
// prepared once per run, outside the timed loop, while each iteration builds a new task and passes
// a single status through all its calls.
constexpr size_t kBlock = 64;

void configureTask(benchmark::State& state) {
    // Static, so the module stays loaded across the repeated calls the benchmark library makes for
    // each size; a failed load is tried again on the next call.
    static nQZHOST::tModuleLoader loader;
    if (!loader.isLoaded() && loader.load(QZ_MODULE_PATH) != 0) {
        state.SkipWithError(loader.getError().c_str());
        return;
    }
    const int channels = static_cast<int>(state.range(0));
    std::vector<tText> names;
    std::vector<tText> physical;
    for (int i = 0; i < channels; ++i) {
        names.emplace_back(
            (u"tc" + std::u16string(std::to_string(i).begin(), std::to_string(i).end())).c_str());
        physical.emplace_back(
            (u"Dev1/ai" + std::u16string(std::to_string(i).begin(), std::to_string(i).end())).c_str());
    }
    std::vector<double> samples(kBlock);
    // A ramp from 0 to 0.0063 over the 64 samples, given to all channels alike.
    for (size_t i = 0; i < kBlock; ++i)
        samples[i] = 0.0001 * static_cast<double>(i);
    for (auto _ : state) {
        tStatus2 status;
        {
            // The inner scope destroys the task before the status check, so teardown is part of
            // the measured time.
            nQZHOST::tTask task;
            task.addDevice(u"Dev1", status);
            for (int i = 0; i < channels; ++i) {
                task.addChannel(names[i], physical[i], {"nQZTOVK100::tThermocoupleExpert"}, status);
                task.setAttribute(names[i], nQZCABA100::kAttrThermocoupleType,
                                  int64_t{nQZCABA100::kThermocoupleTypeK}, status);
                task.setAttribute(names[i], nQZCABA100::kAttrCjcSource,
                                  int64_t{nQZCABA100::kCjcSourceConstant}, status);
                task.setAttribute(names[i], nQZCABA100::kAttrMin, 0.0, status);
                task.setAttribute(names[i], nQZCABA100::kAttrMax, 500.0, status);
                task.setSamples(names[i], samples, status);
            }
            task.verify(status);
            for (int i = 0; i < channels; ++i)
                benchmark::DoNotOptimize(task.readSamples(names[i], status));
        }
        // Checked once per iteration, after all calls; returning here also leaves the counter
        // unset.
        if (status.isFatal()) {
            state.SkipWithError("the task reported an error");
            return;
        }
    }
    // Inverting the rate gives seconds per channel: 100 channels at 5 ms an iteration give 50
    // microseconds.
    state.counters["per_channel"] =
        benchmark::Counter(static_cast<double>(channels),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

// Steps of ten make any cost that grows faster than the channel count show up in per_channel.
BENCHMARK(configureTask)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
