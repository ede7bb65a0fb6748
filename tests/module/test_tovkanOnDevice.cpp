// A transducer expert on the host's task and simulated device: created by class name over the
// device's voltage channel, set up as a user would, verified, and converting samples.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhlx/attributeCreation.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhost/tSimulatedChannelExpert.h"
#include "qzhost/tTask.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "support/expertTask.h"
#include "support/module/linearTestExpert.h"
#include "support/testClass.h"

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZTEST::doubleOf;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

constexpr char kExpertClass[] = "test::tDecreasingVoltageSensorExpert";
constexpr char kInitializerClass[] = "test::tDecreasingVoltageSensorRangeInitializer";

const tContinuousRangeFlyweight<double> kPhysicalRange{-1000.0, 1000.0, 0};

// Defaults of the sensor: 0 to 10 in physical units, connection "Sensor".
class tSensorRangeInitializer : public virtual iAttributeRangeInitializer {
public:
    void initializeRanges(iAttributeProvider& provider, tStatus2& status) override {
        addDoubleAttribute(provider, kAttrMin, 0.0, kPhysicalRange, status);
        addDoubleAttribute(provider, kAttrMax, 10.0, kPhysicalRange, status);
        addWStringAttribute(provider, kAttrConnectionName, u"Sensor", status);
    }
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override {
        QZ_CAST_AS(iAttributeRangeInitializer, id);
        return nQZKOB100::tObject::___CPPVOXDynamicCast(id);
    }
};

// A sensor whose physical value falls as its voltage rises: y = -2 x + 10.
class tDecreasingVoltageSensorExpert : public nQZTEST::tLinearTestExpert {
public:
    tDecreasingVoltageSensorExpert() : tLinearTestExpert(-2.0, 10.0, kInitializerClass) {}
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override {
        QZ_CAST_AS(tDecreasingVoltageSensorExpert, id);
        return tLinearTestExpert::___CPPVOXDynamicCast(id);
    }
    static const nQZKOB100::tClassID classID;
};
const nQZKOB100::tClassID tDecreasingVoltageSensorExpert::classID{kExpertClass};

const auto gExpertClass = nQZTEST::registerTestClass<tDecreasingVoltageSensorExpert>(kExpertClass);
const auto gInitializerClass = nQZTEST::registerTestClass<tSensorRangeInitializer>(kInitializerClass);

// A task with Dev1 and the sensor on Dev1/ai0.
class TovkanOnDeviceTest : public nQZTEST::ExpertTaskTest {
protected:
    void SetUp() override {
        ExpertTaskTest::SetUp();
        addChannel({kExpertClass}, u"Dev1/ai0", u"sensor0");
        expert = expertAt<tDecreasingVoltageSensorExpert>();
        ASSERT_NE(expert, nullptr);
        device = deviceChannel();
    }

    tDecreasingVoltageSensorExpert* expert = nullptr;
    nQZHOST::tSimulatedChannelExpert* device = nullptr;
};

TEST_F(TovkanOnDeviceTest, CreatedOnTheDeviceChannelWithItsDefaults) {
    tStatus2 status;
    EXPECT_EQ(task.getTopExpert(u"sensor0"), static_cast<iChannelExpert*>(expert));
    EXPECT_EQ(expert->getLowerExpert(), static_cast<iChannelExpert*>(device));
    EXPECT_EQ(device->getUpperExpert(), static_cast<iChannelExpert*>(expert));
    EXPECT_EQ(std::u16string(expert->getEndpointDeviceIdentifier().c_str()), u"Dev1");
    EXPECT_EQ(std::u16string(expert->getPhysicalChannelName().c_str()), u"ai0");
    EXPECT_TRUE(expert->isInitialized());
    EXPECT_DOUBLE_EQ(doubleOf(task.getAttribute(u"sensor0", kAttrMax, status)), 10.0);
    EXPECT_DOUBLE_EQ(doubleOf(task.getAttribute(u"sensor0", kAttrMin, status)), 0.0);
    // The connection lists from the expert's name and the device's terminals.
    EXPECT_EQ(std::get<std::vector<std::u16string>>(
                  task.getAttribute(u"sensor0", kAttrChannelTerminalNames, status)),
              (std::vector<std::u16string>{u"Sensor/CH+", u"Sensor/CH-"}));
    EXPECT_EQ(std::get<std::vector<std::u16string>>(
                  task.getAttribute(u"sensor0", kAttrDeviceTerminalNames, status)),
              (std::vector<std::u16string>{u"Dev1/ai0", u"Dev1/ai8"}));
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
}

TEST_F(TovkanOnDeviceTest, VerifiesBuildsReadsBackAndConverts) {
    tStatus2 status;
    task.setAttribute(u"sensor0", kAttrMin, 0.0, status);
    task.setAttribute(u"sensor0", kAttrMax, 12.0, status);
    task.verify(status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);

    // 12 -> -1 V and 0 -> 5 V, swapped; the device measures in its +-5 V range.
    EXPECT_TRUE(expert->isRangeReversed());
    EXPECT_DOUBLE_EQ(device->getMaximumAttribute().getDesiredValue(), 5.0);
    EXPECT_DOUBLE_EQ(device->getMinimumAttribute().getDesiredValue(), -1.0);
    EXPECT_DOUBLE_EQ(device->getMaximumAttribute().getCurrentValue(), 5.0);
    EXPECT_DOUBLE_EQ(device->getMinimumAttribute().getCurrentValue(), -5.0);
    EXPECT_EQ(device->getMaximumAttribute().getState(), kAttributeStateExpert);

    // Read back in physical units: 5 V -> 0 and -5 V -> 20; what the user asked for stays desired.
    EXPECT_DOUBLE_EQ(doubleOf(task.getAttribute(u"sensor0", kAttrMax, status)), 20.0);
    EXPECT_DOUBLE_EQ(doubleOf(task.getAttribute(u"sensor0", kAttrMin, status)), 0.0);
    auto* maximum = attributeCast<tAttribute<double>>(task.findAttribute(u"sensor0", kAttrMax, status));
    ASSERT_NE(maximum, nullptr);
    EXPECT_DOUBLE_EQ(maximum->getDesiredValue(), 12.0);
    EXPECT_EQ(maximum->getValidMark(), 1);

    const std::vector<double> values = task.convertSamples(u"sensor0", {0.0, 1.0, -2.5, 5.0}, status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_EQ(values, (std::vector<double>{10.0, 8.0, 15.0, 0.0}));

    // Single values down to the device and back up.
    int32_t inverted = 0;
    EXPECT_DOUBLE_EQ(expert->scale(12.0, 2, 1, 0, inverted, status), -1.0);
    EXPECT_DOUBLE_EQ(expert->scale(-1.0, 2, 2, 0, inverted, status), 12.0);
    EXPECT_EQ(inverted, 0);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
}

TEST_F(TovkanOnDeviceTest, RangeBeyondTheDeviceIsRejectedAndRolledBack) {
    tStatus2 status;
    // 40 needs -15 V, beyond the device's largest range; 0 gives 5 V.
    task.setAttribute(u"sensor0", kAttrMax, 40.0, status);
    task.verify(status);
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    // The device's maximum took 5 V; its minimum is put back as it was.
    EXPECT_DOUBLE_EQ(device->getMaximumAttribute().getDesiredValue(), 5.0);
    EXPECT_EQ(device->getMaximumAttribute().getState(), kAttributeStateExpert);
    EXPECT_DOUBLE_EQ(device->getMinimumAttribute().getDesiredValue(), -10.0);
    EXPECT_EQ(device->getMinimumAttribute().getState(), kAttributeStateDefault);
    const std::string text = renderStatus(*task.getChannelStatus(u"sensor0"));
    EXPECT_NE(text.find("sensor0"), std::string::npos) << text;

    // A range the device can take verifies again.
    tStatus2 again;
    task.setAttribute(u"sensor0", kAttrMax, 12.0, again);
    task.verify(again);
    EXPECT_EQ(again.getCode(), 0) << renderStatus(again);
    EXPECT_DOUBLE_EQ(device->getMinimumAttribute().getDesiredValue(), -1.0);
    EXPECT_DOUBLE_EQ(device->getMinimumAttribute().getCurrentValue(), -5.0);
}

} // namespace
