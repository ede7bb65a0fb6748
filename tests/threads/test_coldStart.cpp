// Eight tasks on eight threads from a cold start: each builds, verifies and converts a channel of
// its own (thermocouples with polynomials and with tables, voltage, current) while the module's
// classes are used for the first time in the process. Run under ThreadSanitizer (the tsan preset)
// it shows any unsynchronised module state.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhost/tTask.h"
#include "qztrax/renderStatus.h"

using namespace nQZCABA100;
using nQZHOST::tAttributeValue;
using nQZTRAX100::tStatus2;

namespace {

struct tJob {
    const char* expert;
    std::vector<std::pair<int32_t, tAttributeValue>> settings;
    double volts;
    double expected;
    double tolerance;
};

struct tOutcome {
    int32_t code = 0;
    std::string report;
    double value = std::nan("");
};

tOutcome run(const tJob& job) {
    tOutcome outcome;
    nQZHOST::tTask task;
    tStatus2 status;
    task.addDevice(u"Dev1", status);
    task.addChannel(u"ch0", u"Dev1/ai0", {job.expert}, status);
    for (const auto& [attributeID, value] : job.settings)
        task.setAttribute(u"ch0", attributeID, value, status);
    task.verify(status);
    const std::vector<double> values = task.convertSamples(u"ch0", {job.volts}, status);
    task.removeChannel(u"ch0", status);
    outcome.code = status.getCode();
    outcome.report = nQZTRAX100::renderStatus(status);
    if (!values.empty())
        outcome.value = values[0];
    return outcome;
}

TEST(ColdStart, EightThreadsEachWithItsOwnTask) {
    const tJob thermocouple{"nQZTOVK100::tThermocoupleExpert",
                            {{kAttrThermocoupleType, int64_t{kThermocoupleTypeK}}, {kAttrCjcValue, 25.0}},
                            0.001,
                            49.48,
                            0.05};
    const tJob table{"nQZTOVK100::tThermocoupleExpert",
                     {{kAttrThermocoupleType, int64_t{kThermocoupleTypeK}},
                      {kAttrCjcValue, 25.0},
                      {kAttrThermocoupleScaleType, int64_t{kScaleTypeTable}}},
                     0.001,
                     49.48,
                     0.05};
    const tJob voltage{"nQZTOVK100::tVoltageExpert", {{kAttrMin, -2.0}, {kAttrMax, 2.0}}, 1.5, 1.5, 1e-12};
    const tJob current{"nQZTOVK100::tCurrentExpert", {}, 2.49, 0.01, 1e-12};
    const std::vector<tJob> jobs = {thermocouple, table, voltage, current,
                                    thermocouple, table, voltage, current};

    std::vector<tOutcome> outcomes(jobs.size());
    std::atomic<size_t> waiting{jobs.size()};
    std::vector<std::thread> threads;
    for (size_t i = 0; i < jobs.size(); ++i)
        threads.emplace_back([&, i] {
            // All start together, so that the first uses meet.
            waiting.fetch_sub(1);
            while (waiting.load() != 0)
                std::this_thread::yield();
            outcomes[i] = run(jobs[i]);
        });
    for (std::thread& thread : threads)
        thread.join();

    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(jobs[i].expert);
        EXPECT_EQ(outcomes[i].code, 0) << outcomes[i].report;
        EXPECT_NEAR(outcomes[i].value, jobs[i].expected, jobs[i].tolerance);
    }
}

} // namespace
