#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "qzkep/memory.h"

namespace nQZTEST {

// Which faults a sweep injects: each allocation alone, or it and every one after it.
enum class tFaultMode : int32_t { kSingle, kPersistent };

struct tSweepOptions {
    std::vector<tFaultMode> modes{tFaultMode::kSingle, tFaultMode::kPersistent};
    // The code of the run that refuses nothing.
    int32_t successCode = 0;
    // Codes a failed run may end in besides -50352 (a fault that hits the status's own record
    // leaves the operation's code without its description, for example).
    std::vector<int32_t> alsoAccepted;
    // Whether a run that refused an allocation may still succeed (an operation that can do without
    // what it failed to allocate, such as a report's description); the scenario then checks its
    // results itself.
    bool refusedMaySucceed = false;
    // Runs per mode before the sweep gives up: a scenario that never completes is a failure.
    uint64_t runLimit = 20000;
};

// Runs per mode that refused an allocation before the scenario completed.
struct tSweepCounts {
    uint64_t single = 0;
    uint64_t persistent = 0;
};

// One run of a sweep. The scenario sets up what it needs unarmed, arms the fault around the code
// under test only (arm()), and returns the code that code ended with.
class tSweepRun {
public:
    tSweepRun(uint64_t nth, tFaultMode mode) : _nth(nth), _mode(mode) {}
    // The fault, armed until the guard goes. Run 0 (the warm-up) arms nothing.
    tKEPAllocationFault arm() const { return tKEPAllocationFault(_nth, _mode == tFaultMode::kPersistent); }
    uint64_t nth() const { return _nth; }
    tFaultMode mode() const { return _mode; }

private:
    uint64_t _nth;
    tFaultMode _mode;
};

namespace detail {
struct tRunOutcome {
    int64_t liveBefore;
    int64_t liveAfter;
    uint64_t refused;
    int32_t code;
};
// Checks one run and tells whether the sweep of that mode is complete.
bool judgeRun(const tRunOutcome& outcome, const tSweepRun& run, const tSweepOptions& options);
void reportRunLimit(const tSweepRun& run);
// A sweep whose scenario refused no allocation checks nothing.
void expectSomethingRefused(tFaultMode mode, uint64_t failures);
} // namespace detail

// Fails allocation 1, 2, 3, ... of the scenario's armed part, in each mode of the options, until a
// run refuses nothing. Every run that refused an allocation must end in -50352 (or an accepted
// code), the run that refused nothing in the success code, and no run may leave an allocation
// alive, and each mode must refuse at least one allocation. A warm-up run with nothing armed goes
// first, so that what lives as long as the process is made before counting. No assertion of the
// test framework runs while a fault is armed.
template <class Scenario>
tSweepCounts sweepAllocationFailures(Scenario&& scenario, const tSweepOptions& options = {}) {
    tSweepCounts counts;
    {
        tSweepRun warmUp(0, tFaultMode::kSingle);
        scenario(warmUp);
    }
    for (tFaultMode mode : options.modes) {
        uint64_t& failures = mode == tFaultMode::kSingle ? counts.single : counts.persistent;
        for (uint64_t nth = 1;; ++nth) {
            tSweepRun run(nth, mode);
            if (nth > options.runLimit) {
                detail::reportRunLimit(run);
                break;
            }
            detail::tRunOutcome outcome{};
            outcome.liveBefore = kepLiveAllocationCount();
            const uint64_t refusedBefore = kepFailedAllocationCount();
            outcome.code = scenario(run);
            outcome.refused = kepFailedAllocationCount() - refusedBefore;
            outcome.liveAfter = kepLiveAllocationCount();
            if (detail::judgeRun(outcome, run, options))
                break;
            ++failures;
        }
        detail::expectSomethingRefused(mode, failures);
    }
    return counts;
}

} // namespace nQZTEST
