// No attribute holds a NaN or an infinity: the rule on a list of doubles by itself, and the current
// expert's shunt resistor, whose range has no upper bound. The contract suite holds the rule over
// every double attribute of every expert.
#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzcabs/tVector.h"
#include "qzhlx/tAttribute.h"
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
const double kNonFinite[] = {kNaN, kInfinity, -kInfinity};

// No expert built so far has a list of doubles: the rule on one such attribute by itself. The
// first non-finite element is reported and the list stays as it was.
TEST(NonFiniteListValues, ListOfDoublesRejectsAnyNonFiniteElement) {
    nQZHLX200::tAttribute<nQZCABS100::tVector<double>> table(kAttrThermistorTableX);
    auto listOf = [](std::initializer_list<double> values) {
        nQZCABS100::tVector<double> list;
        for (double v : values)
            list.push_back(v);
        return list;
    };
    tStatus2 status;
    ASSERT_TRUE(table.setAttributeValue(1, listOf({1.0, -std::numeric_limits<double>::max()}), status));
    for (double bad : kNonFinite) {
        SCOPED_TRACE(bad);
        tStatus2 write;
        EXPECT_FALSE(table.setAttributeValue(1, listOf({0.5, bad, kNaN}), write));
        EXPECT_EQ(write.getCode(), kErrorValueOutOfRange);
        const std::string text = renderStatus(write);
        EXPECT_NE(text.find(" of kAttrThermistorTableX (12219) is outside [-1.79"), std::string::npos)
            << text;
        EXPECT_EQ(text.find("value 0.5"), std::string::npos) << text;
        EXPECT_TRUE(table.getDesiredValue() == listOf({1.0, -std::numeric_limits<double>::max()}));
        EXPECT_TRUE(table.getCurrentValue() == table.getDesiredValue());
    }
}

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
