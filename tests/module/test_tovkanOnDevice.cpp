// A transducer expert on the host's task and simulated device: created by class name over the
// device's voltage channel, set up as a user would, verified, and converting samples.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "qzhlx/attributeCreation.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhost/tSimulatedChannelExpert.h"
#include "qzhost/tTask.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "qzvrql/tInputLinearScaleExpression.h"
#include "tTransducerExpert.h"

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZHOST::tAttributeValue;
using nQZHOST::tTask;
using nQZKOB100::tClassID;
using nQZKOB100::tClassImplementation;
using nQZKOB100::tObject;
using nQZTOVK100::tTransducerExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

// The test experts derive from module classes, which are built without RTTI: this file needs the
// same flag (-fno-rtti) to link. Built with RTTI it only reports that it was skipped.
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
    nQZKOB100::tClass getClass(int32_t& status) const override;
    void* ___CPPVOXDynamicCast(const tClassID* id) override {
        QZ_CAST_AS(iAttributeRangeInitializer, id);
        return tObject::___CPPVOXDynamicCast(id);
    }
};

// A sensor whose physical value falls as its voltage rises: y = -2 x + 10.
class tDecreasingVoltageSensorExpert : public tTransducerExpert {
public:
    static constexpr double kSlope = -2.0;
    static constexpr double kOffset = 10.0;

    void getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) override {
        name.assign(kInitializerClass);
    }
    void convertToPhysical(double& value, int32_t, int32_t, int32_t& inverted, tStatus2& status) override {
        if (status.isFatal())
            return;
        value = kSlope * value + kOffset;
        inverted = !inverted;
    }
    void convertToElectrical(double& value, int32_t, int32_t, int32_t& inverted, tStatus2& status) override {
        if (status.isFatal())
            return;
        value = (value - kOffset) / kSlope;
        inverted = !inverted;
    }
    nQZVRQL200::iInputExpression* getNormalizedInputExpression(tStatus2& status) override {
        if (status.isFatal() || !_lowerExpert)
            return nullptr;
        int32_t bare = 0;
        iInputProviderExpert* provider = nQZTOVK100::requireInputProviderExpert(
            _lowerExpert->findInterfaceBelow(iInputProviderExpert::staticGetClass(bare), status), status);
        int32_t changed = 0;
        return provider ? provider->getInputExpression(changed, status) : nullptr;
    }
    double normalizedToElectrical(double value, tStatus2&) override { return value; }
    double electricalToNormalized(double value, tStatus2&) override { return value; }
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, tStatus2& status) override {
        nQZVRQL200::iInputExpression* below = getNormalizedInputExpression(status);
        if (status.isFatal())
            return nullptr;
        _scale.setScalingValues(kSlope, kOffset);
        _scale.setInputPtr(below);
        changed = 1;
        return &_scale;
    }
    void verifyConfiguration(tStatus2& status) override {
        tTransducerExpert::verifyConfiguration(status);
        nQZTOVK100::appendChannelNameToStatus(_channelName, status);
    }
    nQZKOB100::tClass getClass(int32_t& status) const override;
    tObject* ___KOBGetTObject() override { return static_cast<tObject*>(this); }
    void* ___CPPVOXDynamicCast(const tClassID* id) override {
        QZ_CAST_AS(tDecreasingVoltageSensorExpert, id);
        return tTransducerExpert::___CPPVOXDynamicCast(id);
    }

    static const tClassID classID;

private:
    nQZVRQL200::tInputLinearScaleExpression _scale;
};

template <class T> tObject* createObject(int32_t& status) {
    if (status < 0)
        return nullptr;
    return static_cast<tObject*>(new T);
}
void deleteObject(tObject* object, int32_t& status) {
    if (status >= 0)
        delete object;
}

const tClassID tDecreasingVoltageSensorExpert::classID{kExpertClass};
const tClassID kInitializerID{kInitializerClass};
tClassImplementation gExpertClass(kExpertClass, &createObject<tDecreasingVoltageSensorExpert>, &deleteObject,
                                  &tDecreasingVoltageSensorExpert::classID);
tClassImplementation gInitializerClass(kInitializerClass, &createObject<tSensorRangeInitializer>,
                                       &deleteObject, &kInitializerID);

nQZKOB100::tClass tDecreasingVoltageSensorExpert::getClass(int32_t&) const {
    return nQZKOB100::tClass(&gExpertClass);
}
nQZKOB100::tClass tSensorRangeInitializer::getClass(int32_t&) const {
    return nQZKOB100::tClass(&gInitializerClass);
}

double doubleOf(const tAttributeValue& value) {
    return std::get<double>(value);
}

// A task with Dev1 and the sensor on Dev1/ai0.
class TovkanOnDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        tStatus2 status;
        task.addDevice(u"Dev1", status);
        task.addChannel(u"sensor0", u"Dev1/ai0", {kExpertClass}, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        expert = nQZKOB100::kobCast<tDecreasingVoltageSensorExpert>(task.getModuleExperts(u"sensor0").at(0));
        ASSERT_NE(expert, nullptr);
        device = task.getDeviceChannelExpert(u"sensor0");
        ASSERT_NE(device, nullptr);
    }

    tTask task;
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
