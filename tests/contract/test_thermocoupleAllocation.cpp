// The thermocouple expert's own allocations, with the module loaded as the host loads it: the
// lookup tables make it allocate in verification, chain building and the expression look-up, and
// a cold junction from another channel when that channel is named.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhost/tTask.h"
#include "qztrax/tStatus2.h"
#include "support/allocationSweep.h"
#include "support/sensorTestExpert.h"
#include "support/testClass.h"

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZTRAX100::tStatus2;

namespace {

constexpr char kThermocoupleClass[] = "nQZTOVK100::tThermocoupleExpert";
constexpr char kSensorClass[] = "test::tThermocoupleCjcSensorExpert";
const auto gSensorClass = nQZTEST::registerTestClass<nQZTEST::tSensorTestExpert>(kSensorClass);

// E(T) of the published ITS-90 type K table, in volts.
constexpr double kK25 = 1.000e-3;
constexpr double kK100 = 4.096e-3;

// Every allocation that fails in verification, chain building or the expression look-up is
// reported, crashes nothing and leaks nothing, and the next verification succeeds.
TEST(ThermocoupleExpertAllocation, EveryFailureIsReportedLeaksNothingAndHeals) {
    const struct {
        const char* what;
        int32_t scaleType;
        int32_t source;
    } cases[] = {
        {"table, constant", kScaleTypeTable, kCjcSourceConstant},
        {"table, channel", kScaleTypeTable, kCjcSourceChannel},
        {"polynomial, channel", kScaleTypePolynomial, kCjcSourceChannel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        constexpr int32_t kNotHealed = 1;
        const nQZTEST::tSweepCounts counts =
            nQZTEST::sweepAllocationFailures([&](const nQZTEST::tSweepRun& run) {
                tStatus2 setup;
                nQZHOST::tTask task;
                task.addDevice(u"Dev1", setup);
                task.addChannel(u"temp0", u"Dev1/ai0", {kThermocoupleClass}, setup);
                task.addChannel(u"cjc0", u"Dev1/ai1", {kSensorClass}, setup);
                task.addChannel(u"cjc1", u"Dev1/ai2", {kSensorClass}, setup);
                task.setAttribute(u"temp0", kAttrThermocoupleType, int64_t{kThermocoupleTypeK}, setup);
                task.setAttribute(u"temp0", kAttrThermocoupleScaleType, int64_t{c.scaleType}, setup);
                task.setAttribute(u"temp0", kAttrCjcChannel, std::u16string(u"cjc0"), setup);
                task.setAttribute(u"temp0", kAttrCjcSource, int64_t{c.source}, setup);
                task.setSamples(u"cjc0", {0.25}, setup);
                task.setSamples(u"cjc1", {0.25}, setup);
                if (setup.isFatal())
                    return setup.getCode();
                nQZKOB100::tObject* top = task.getModuleExperts(u"temp0").at(0);
                auto* expert = nQZKOB100::kobCast<iDeviceExpert>(top);
                auto* input = nQZKOB100::kobCast<iInputProviderExpert>(top);
                if (!expert || !input)
                    return int32_t{kErrorRequiredObjectMissing};
                tStatus2 status;
                {
                    const auto fault = run.arm();
                    int32_t changed = 0;
                    // Another cold-junction channel: the links between the channels are made anew.
                    if (c.source == kCjcSourceChannel)
                        task.setAttribute(u"temp0", kAttrCjcChannel, std::u16string(u"cjc1"), status);
                    expert->verifyConfiguration(status);
                    expert->buildScalingChain(status);
                    input->getInputExpression(changed, status);
                }
                tStatus2 healed;
                const std::vector<double> values = task.convertSamples(u"temp0", {kK100 - kK25}, healed);
                const bool right =
                    healed.isNotFatal() && values.size() == 1 && std::abs(values[0] - 100.0) < 0.05;
                return right ? status.getCode() : kNotHealed;
            });
        std::cout << "[ sweep    ] thermocouple, " << c.what << ": " << counts.single << " single and "
                  << counts.persistent << " persistent runs refused allocations before one refused none\n";
    }
}

} // namespace
