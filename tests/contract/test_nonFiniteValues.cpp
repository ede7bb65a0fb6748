// No attribute holds a NaN or an infinity: the current expert's shunt resistor, whose range has no
// upper bound. The contract suite holds the rule over every double and list-of-double attribute of
// every expert (the thermistor's tables among them).
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhost/tTask.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"

using namespace nQZCABA100;
using nQZHOST::tTask;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The shunt resistor of the current expert (range: above 1e-07, no upper bound). 1e300 is finite
// and inside; the device's voltage range refuses the 2e298 V it asks for when the channel is
// verified.
TEST(NonFiniteValues, ShuntResistorTakesFiniteValuesInItsRangeOnly) {
    const struct {
        double shunt;
        bool rejectedAtWrite;
    } cases[] = {{kInfinity, true}, {kNaN, true}, {-kInfinity, true},
                 {0.0, true},       {-1.0, true}, {1e300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shunt);
        tTask task;
        tStatus2 status;
        task.addDevice(u"Dev1", status);
        task.addChannel(u"loop0", u"Dev1/ai0", {"nQZTOVK100::tCurrentExpert"}, status);
        task.setAttribute(u"loop0", kAttrMin, 0.004, status);
        task.setAttribute(u"loop0", kAttrMax, 0.02, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        task.setAttribute(u"loop0", kAttrShuntResistorValue, c.shunt, status);
        if (c.rejectedAtWrite) {
            EXPECT_EQ(status.getCode(), kErrorValueOutOfRange);
            EXPECT_NE(renderStatus(status).find("kAttrShuntResistorValue (6131)"), std::string::npos)
                << renderStatus(status);
            continue;
        }
        EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
        task.verify(status);
        EXPECT_EQ(status.getCode(), kErrorValueOutOfRange);
        EXPECT_NE(renderStatus(status).find("of kAttrMax (6109) is outside [-10, 10]"), std::string::npos)
            << renderStatus(status);
    }
}

} // namespace
