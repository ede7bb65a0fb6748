// No attribute holds a NaN or an infinity: an infinite range limit means no bound on that side.
// Checked over every double and list-of-double attribute of each registered expert on its channel,
// written as a user writes them through the host's task, with the module loaded as the host loads it.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzcabs/tVector.h"
#include "qzhlx/tAttribute.h"
#include "qzhost/tModuleLoader.h"
#include "qzhost/tTask.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"

using namespace nQZCABA100;
using nQZHOST::tAttributeKind;
using nQZHOST::tAttributeValue;
using nQZHOST::tTask;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kNonFinite[] = {kNaN, kInfinity, -kInfinity};

// Every expert the module registers for users' channels, over the device channel it measures
// with. A new expert adds its row.
const struct {
    const char* className;
    const char16_t* physical;
} kExperts[] = {
    {"nQZTOVK100::tThermocoupleExpert", u"Dev1/ai0"}, {"nQZTOVK100::tVoltageExpert", u"Dev1/ai0"},
    {"nQZTOVK100::tCurrentExpert", u"Dev1/ai0"},      {"nQZTOVK100::tRTDExpert", u"Dev1/ai0"},
    {"nQZTOVK100::tResistanceExpert", u"Dev1/ai0"},
};

std::string attributeText(int32_t id) {
    return "(" + std::to_string(id) + ")";
}

class NonFiniteValues : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(_loader.load(QZ_MODULE_PATH), 0) << _loader.getError(); }

    nQZHOST::tModuleLoader _loader;
};

TEST_F(NonFiniteValues, EveryDoubleAndDoubleListAttributeOfEveryExpertRejectsThem) {
    for (const auto& expert : kExperts) {
        SCOPED_TRACE(expert.className);
        tTask task;
        tStatus2 status;
        task.addDevice(u"Dev1", status);
        task.addChannel(u"chan", expert.physical, {expert.className}, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        nQZHLX200::iChannelExpert* device = task.getDeviceChannelExpert(u"chan");
        ASSERT_NE(device, nullptr);
        int checked = 0;
        for (const tNamedConstant* c = namedConstantsBegin(); c != namedConstantsEnd(); ++c) {
            if (c->kind != tConstantKind::Attr)
                continue;
            tStatus2 lookup;
            const tAttributeKind kind = task.getAttributeKind(u"chan", c->value, lookup);
            if (kind != tAttributeKind::kDouble && kind != tAttributeKind::kDoubleList)
                continue;
            // The experts' own attributes; the simulated device's are the host's.
            tStatus2 own;
            if (task.findAttribute(u"chan", c->value, own) == device->findAttribute(c->value, own))
                continue;
            SCOPED_TRACE(c->name);
            ++checked;
            const tAttributeValue before = task.getAttribute(u"chan", c->value, lookup);
            for (double bad : kNonFinite) {
                SCOPED_TRACE(bad);
                const tAttributeValue value = kind == tAttributeKind::kDouble
                                                  ? tAttributeValue(bad)
                                                  : tAttributeValue(std::vector<double>{1.0, bad});
                tStatus2 write;
                task.setAttribute(u"chan", c->value, value, write);
                EXPECT_EQ(write.getCode(), kErrorValueOutOfRange) << renderStatus(write);
                EXPECT_NE(renderStatus(write).find(attributeText(c->value)), std::string::npos)
                    << renderStatus(write);
                tStatus2 read;
                const tAttributeValue after = task.getAttribute(u"chan", c->value, read);
                EXPECT_TRUE(after == before) << "the rejected write changed the attribute";
            }
        }
        EXPECT_GT(checked, 0);
    }
}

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
TEST_F(NonFiniteValues, ShuntResistorTakesFiniteValuesInItsRangeOnly) {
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
