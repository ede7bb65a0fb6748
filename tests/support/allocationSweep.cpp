/*
 * Turns the outcome of each run into test failures and tells the sweep loop when a mode is
 * finished. judgeRun sees every completed run, and its true ends the mode; reportRunLimit fails
 * the test when that has not come within the limit. expectSomethingRefused then looks at how many
 * runs refused something.
 */
#include "support/allocationSweep.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "qzcaba/namedConstants.h"

namespace nQZTEST {
namespace detail {

namespace {
const char* modeName(tFaultMode mode) {
    return mode == tFaultMode::kSingle ? "single" : "persistent";
}
} // namespace

bool judgeRun(const tRunOutcome& outcome, const tSweepRun& run, const tSweepOptions& options) {
    const char* mode = modeName(run.mode());
    EXPECT_EQ(outcome.liveAfter, outcome.liveBefore)
        << "allocations left alive, allocation " << run.nth() << " (" << mode << ")";
    // No refusal means nth lies past the last armed allocation: with three allocations, runs 1 to
    // 3 each refuse something and run 4 ends the mode, even if its code is wrong.
    if (outcome.refused == 0) {
        EXPECT_EQ(outcome.code, options.successCode)
            << "the run that refused nothing, allocation " << run.nth() << " (" << mode << ")";
        return true;
    }
    const bool accepted = outcome.code == nQZCABA100::kErrorOutOfMemory ||
                          (options.refusedMaySucceed && outcome.code == options.successCode) ||
                          std::find(options.alsoAccepted.begin(), options.alsoAccepted.end(), outcome.code) !=
                              options.alsoAccepted.end();
    EXPECT_TRUE(accepted) << "code " << outcome.code << " instead of -50352, allocation " << run.nth() << " ("
                          << mode << ")";
    return false;
}

// The run passed in was never started, hence the minus one: a limit of 20000 is noticed at nth
// 20001.
void reportRunLimit(const tSweepRun& run) {
    ADD_FAILURE() << "the scenario still refused allocations after " << (run.nth() - 1) << " runs ("
                  << modeName(run.mode()) << ")";
}

void expectSomethingRefused(tFaultMode mode, uint64_t failures) {
    EXPECT_GT(failures, 0u) << "the scenario refused no allocation (" << modeName(mode)
                            << "): the sweep checks nothing";
}

} // namespace detail
} // namespace nQZTEST
