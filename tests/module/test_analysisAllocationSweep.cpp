// Whole TEDS channels whose data sheet carries a calibration curve, through the host's task: the
// curve is refitted with the analysis routines, whose work memory comes from the C heap and so is
// out of reach of the host allocator's fault injection. Every one of their allocations fails in
// turn, from creating the channel through verifying it, building its chain and scaling a block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/analysisMemory.h"
#include "qzcaba/namedConstants.h"
#include "qzhost/tTask.h"
#include "qzkep/memory.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "qzyot/storage.h"
#include "support/expertTask.h"
#include "support/tedsSheets.h"

using namespace nQZCABA100;
using nQZHOST::tTask;
using nQZTOVK100::analysisAllocationCalls;
using nQZTOVK100::analysisFailAllocationAt;
using nQZTOVK100::analysisLiveBlocks;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;
using tText = nQZCABS100::tCaseInsensitiveBasicString;

namespace {

constexpr char kTEDSClass[] = "nQZTOVK100::tTEDSExpert";
constexpr char kCustomScaleClass[] = "nQZTOVK100::tAIcustomScaleExpert";

struct tCurveChannel {
    const char* what;
    const char* sheet; // an example's or a sample sheet
    int32_t measurementType;
    bool underCustomScale;
    double minimum;
    double maximum;
    std::vector<double> samples;
    // What the data sheet's curve gives there, when known; the unarmed run is the reference anyway.
    std::vector<double> expected;
};

const tCurveChannel kCurveChannels[] = {
    // P = 0.8 E + 0.002 E^2 in percent of 0 to 10 V and 0 to 100 psi.
    {"ExampleVoltageCurve",
     "teds-voltage-curve.ted",
     kValueVoltage,
     false,
     0.0,
     100.0,
     {0.0, 2.5, 5.0, 7.5, 10.0},
     {0.0, 21.25, 45.0, 71.25, 100.0}},
    // A broken line through 0, 40, 85 and 100 percent, over -5 to 5 V.
    {"ElectricalCurveInThreeSegments",
     "voltage-with-electrical-curve",
     kValueVoltage,
     false,
     0.0,
     100.0,
     {-5.0, -1.0, 0.0, 2.0, 5.0},
     {0.0, 40.0, 55.0, 85.0, 100.0}},
    {"BridgeWithPhysicalCurve",
     "bridge-with-curve",
     kUsageBridge,
     false,
     -300.0,
     1000.0,
     {-0.01, 0.0, 0.005, 0.01},
     {}},
    // A force bridge takes its units from the custom scale above it.
    {"ForceBridgeUnderCustomScale",
     "bridge-with-curve",
     kUsageForceBridge,
     true,
     -300.0,
     1000.0,
     {-0.01, 0.0, 0.005, 0.01},
     {}},
};

std::vector<uint8_t> sheetBytes(const std::string& name) {
    for (const std::vector<nQZTEST::tTedsSheet>& sheets :
         {nQZTEST::tedsExampleSheets(), nQZTEST::tedsSampleSheets()})
        for (const nQZTEST::tTedsSheet& sheet : sheets)
            if (sheet.name == name)
                return sheet.bytes;
    ADD_FAILURE() << "no data sheet " << name;
    return {};
}

// The measurement type and the range written, the task verified and a block of samples scaled.
void configureAndScale(tTask& task, const tCurveChannel& c, std::vector<double>& values, tStatus2& status) {
    task.setAttribute(u"ch0", kAttrTedsUsageType, int64_t{c.measurementType}, status);
    task.setAttribute(u"ch0", kAttrMin, c.minimum, status);
    task.setAttribute(u"ch0", kAttrMax, c.maximum, status);
    task.verify(status);
    values = task.convertSamples(u"ch0", c.samples, status);
}

// The channel as a user makes it, its experts by class name over Dev1/ai0, all on one status.
void runChannel(tTask& task, const tCurveChannel& c, std::vector<double>& values, tStatus2& status) {
    std::vector<std::string> stack{kTEDSClass};
    if (c.underCustomScale)
        stack.insert(stack.begin(), kCustomScaleClass);
    task.addChannel(u"ch0", u"Dev1/ai0", stack, status);
    configureAndScale(task, c, values, status);
}

// What one run leaves, counted after its task is gone.
struct tRunOutcome {
    int32_t code = 0;
    int64_t calls = 0;
    bool namesChannel = false;
    bool rightValues = false;
    // The same channel after a failure, unarmed and on a fresh status: written, verified and
    // scaled again.
    int32_t retryCode = 0;
    bool retryRightValues = false;
};

class AnalysisAllocationSweep : public ::testing::TestWithParam<tCurveChannel> {
protected:
    void SetUp() override {
        const std::vector<uint8_t> bytes = sheetBytes(GetParam().sheet);
        nQZYOT100::tPhysicalChannelTedsInfoManager::getInstanceRef().setTedsBitstream(
            tText(), tText(u"Dev1/ai0"), bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    }
    void TearDown() override { nQZYOT100::tPhysicalChannelTedsInfoManager::getInstanceRef().removeAll(); }

    // Allocation nth of the analysis routines fails (0: none); reference holds the values of the
    // run that refused nothing.
    tRunOutcome run(int64_t nth, const std::vector<double>& reference) {
        tRunOutcome outcome;
        tTask task;
        tStatus2 setup;
        task.addDevice(u"Dev1", setup);
        EXPECT_EQ(setup.getCode(), 0) << renderStatus(setup);
        std::vector<double> values;
        tStatus2 status;
        analysisFailAllocationAt(nth);
        runChannel(task, GetParam(), values, status);
        outcome.calls = analysisAllocationCalls();
        analysisFailAllocationAt(0);
        outcome.code = status.getCode();
        outcome.namesChannel = renderStatus(status).find("\"ch0\"") != std::string::npos;
        outcome.rightValues = values == reference;
        if (status.isFatal()) {
            tStatus2 retry;
            configureAndScale(task, GetParam(), values, retry);
            outcome.retryCode = retry.getCode();
            outcome.retryRightValues = values == reference;
        }
        return outcome;
    }
};

using nQZTEST::PrintTo;

// Each run ends in -50352 naming the channel, or in success with the values of the run that
// refused nothing; nothing of the routines' or the host's stays alive, and a failed channel is
// verified and scaled right when tried again.
TEST_P(AnalysisAllocationSweep, EachFitAllocationFailureEndsInOutOfMemoryAndLeaksNothing) {
    const tCurveChannel& c = GetParam();
    std::vector<double> reference;
    {
        // The first run makes what lives as long as the process, before anything is counted.
        tTask task;
        tStatus2 status;
        task.addDevice(u"Dev1", status);
        analysisFailAllocationAt(0);
        runChannel(task, c, reference, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        ASSERT_EQ(reference.size(), c.samples.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(reference[i], c.expected[i], 1e-5) << c.samples[i];
    }
    const int64_t fits = analysisAllocationCalls();
    ASSERT_GT(fits, 0) << "the channel never fits its curve";
    int64_t refused = 0;
    for (int64_t nth = 1; nth <= fits + 1; ++nth) {
        SCOPED_TRACE("analysis allocation " + std::to_string(nth));
        const int64_t hostLive = kepLiveAllocationCount();
        const int64_t analysisLive = analysisLiveBlocks();
        const tRunOutcome outcome = run(nth, reference);
        EXPECT_EQ(analysisLiveBlocks(), analysisLive);
        EXPECT_EQ(kepLiveAllocationCount(), hostLive);
        if (outcome.calls < nth) {
            EXPECT_EQ(outcome.code, 0);
            EXPECT_TRUE(outcome.rightValues);
            EXPECT_EQ(nth, fits + 1) << "a run refused nothing before the last allocation";
            break;
        }
        ++refused;
        if (outcome.code == 0) {
            EXPECT_TRUE(outcome.rightValues);
            continue;
        }
        EXPECT_EQ(outcome.code, kErrorOutOfMemory);
        EXPECT_TRUE(outcome.namesChannel);
        EXPECT_EQ(outcome.retryCode, 0);
        EXPECT_TRUE(outcome.retryRightValues);
    }
    EXPECT_EQ(refused, fits);
}

INSTANTIATE_TEST_SUITE_P(Curves, AnalysisAllocationSweep, ::testing::ValuesIn(kCurveChannels),
                         [](const ::testing::TestParamInfo<tCurveChannel>& c) {
                             return std::string(c.param.what);
                         });

} // namespace
