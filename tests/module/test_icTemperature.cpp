// The IC temperature expert on the simulated device's voltage channel: T = slope x V + offset in
// degC, with defaults of its own (no range initializer) given again at every initialisation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhlx/attributeCreation.h"
#include "qzhlx/expertInterfaces.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "support/expertTask.h"
#include "support/testClass.h"
#include "tICExpert.h"

// The test classes derive from host interfaces without RTTI: built with -fno-rtti like the module.
namespace {

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZKOB100::tClassID;
using nQZKOB100::tObject;
using nQZTEST::doubleOf;
using nQZTEST::textOf;
using nQZTOVK100::tICExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

constexpr char kIcClass[] = "nQZTOVK100::tICExpert";

// A device whose sensor gives 10 mV per degree names this initializer for the slope.
constexpr char kSlopeInitializerClass[] = "test::tIcSlopeRangeInitializer";
const tContinuousRangeFlyweight<double> kSlopeRange{1.0, 1000.0, 0};

class tSlopeRangeInitializer : public virtual iAttributeRangeInitializer {
public:
    void initializeRanges(iAttributeProvider& provider, tStatus2& status) override {
        addDoubleAttribute(provider, kAttrIcSlope, 100.0, kSlopeRange, status);
    }
    void* ___CPPVOXDynamicCast(const tClassID* id) override {
        QZ_CAST_AS(iAttributeRangeInitializer, id);
        return tObject::___CPPVOXDynamicCast(id);
    }
};
const auto gSlopeInitializer = nQZTEST::registerTestClass<tSlopeRangeInitializer>(kSlopeInitializerClass);

class IcExpertTest : public nQZTEST::ExpertTaskTest {
protected:
    tICExpert* addIc(const char16_t* physical = u"Dev1/ai0", const char16_t* channel = u"ch0") {
        addChannel({kIcClass}, physical, channel);
        return expertAt<tICExpert>(0, channel);
    }
    tAttribute<double>& deviceLimit(int32_t id, const char16_t* channel = u"ch0") {
        return id == kAttrMax ? deviceChannel(channel)->getMaximumAttribute()
                              : deviceChannel(channel)->getMinimumAttribute();
    }
};

// The limits go down as (T - offset) / slope, in order; a negative slope reverses them.
TEST_F(IcExpertTest, PushesTheRangeTheSlopeAndOffsetGive) {
    const struct {
        const char* what;
        const char16_t* physical;
        const char16_t* channel;
        double slope;
        double offset;
        double deviceMinimum;
        double deviceMaximum;
        double volts;
        double degrees;
        bool reversed;
    } cases[] = {
        {"10 mV per degree", u"Dev1/ai0", u"ic0", 100.0, 0.0, 0.0, 1.0, 0.25, 25.0, false},
        {"500 mV at 0 degC", u"Dev1/ai1", u"ic1", 100.0, -50.0, 0.5, 1.5, 0.75, 25.0, false},
        {"falling with temperature", u"Dev1/ai2", u"ic2", -100.0, 50.0, -0.5, 0.5, 0.25, 25.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tICExpert* ic = addIc(c.physical, c.channel);
        ASSERT_NE(ic, nullptr);
        set(kAttrIcSlope, c.slope);
        set(kAttrIcOffset, c.offset);
        set(kAttrMin, 0.0);
        set(kAttrMax, 100.0);
        verify();
        EXPECT_DOUBLE_EQ(deviceLimit(kAttrMin, c.channel).getDesiredValue(), c.deviceMinimum);
        EXPECT_DOUBLE_EQ(deviceLimit(kAttrMax, c.channel).getDesiredValue(), c.deviceMaximum);
        EXPECT_EQ(deviceLimit(kAttrMax, c.channel).getState(), kAttributeStateExpert);
        EXPECT_EQ(ic->isRangeReversed(), c.reversed);
        EXPECT_DOUBLE_EQ(convertOne(c.volts), c.degrees);
        // The device's range read back in degC, in order whichever way the slope goes.
        EXPECT_LT(doubleOf(get(kAttrMin)), doubleOf(get(kAttrMax)));
    }
}

// 1 degC per volt over 0 to 100 degC asks a +-10 V device for 100 V: the device refuses, and the
// report names the user's limit.
TEST_F(IcExpertTest, TheDefaultsAskForZeroToAHundredVolts) {
    addIc();
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrIcSlope)), 1.0);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrIcOffset)), 0.0);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrMax)), 100.0);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrMin)), 0.0);
    tStatus2 status;
    task.verify(status);
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    const std::string rendered = renderStatus(status);
    EXPECT_NE(rendered.find("of kAttrMax (6109) is outside [-10, 10]"), std::string::npos) << rendered;
    EXPECT_NE(rendered.find("kAttrMax (6109) = 100"), std::string::npos) << rendered;
}

// After a build, a new slope or offset alone (the limits untouched) sends the range down again.
TEST_F(IcExpertTest, ANewSlopeOrOffsetPushesTheRangeAgain) {
    addIc();
    set(kAttrIcSlope, 100.0);
    set(kAttrMax, 100.0);
    EXPECT_DOUBLE_EQ(convertOne(0.5), 50.0);

    set(kAttrIcSlope, 200.0);
    verify();
    EXPECT_DOUBLE_EQ(deviceLimit(kAttrMax).getDesiredValue(), 0.5);
    EXPECT_DOUBLE_EQ(convertOne(0.5), 100.0);

    set(kAttrIcOffset, 10.0);
    verify();
    EXPECT_DOUBLE_EQ(deviceLimit(kAttrMin).getDesiredValue(), -0.05);
    EXPECT_DOUBLE_EQ(convertOne(0.25), 60.0);
}

// A slope of 0 has no inverse: verification refuses it naming the slope and the channel, and
// nothing goes down to the device.
TEST_F(IcExpertTest, ASlopeOfZeroIsRefusedAtVerification) {
    addIc();
    set(kAttrIcSlope, 0.0);
    tStatus2 status;
    task.verify(status);
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    const std::string rendered = renderStatus(status);
    EXPECT_NE(rendered.find("kAttrIcSlope (6383) = 0"), std::string::npos) << rendered;
    EXPECT_NE(rendered.find("\"ch0\""), std::string::npos) << rendered;
    EXPECT_NE(deviceLimit(kAttrMax).getState(), kAttributeStateExpert);
}

// Every initialisation gives the four values their defaults and then the device's initializer
// again; the connection attributes keep what they hold.
TEST_F(IcExpertTest, EveryInitializationStartsFromTheDefaultsAndTheDevicesRanges) {
    setDeviceDefault(u"ai1", kAttrExtraRangeInitializerClass,
                     std::u16string(u"test::tIcSlopeRangeInitializer"));
    tICExpert* ic = addIc(u"Dev1/ai1");
    ASSERT_NE(ic, nullptr);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrIcSlope)), 100.0);
    tStatus2 refused;
    task.setAttribute(u"ch0", kAttrIcSlope, 0.5, refused);
    EXPECT_EQ(refused.getCode(), kErrorValueOutOfRange) << renderStatus(refused);

    set(kAttrIcSlope, 50.0);
    set(kAttrIcOffset, 2.0);
    set(kAttrMax, 80.0);
    set(kAttrConnectionName, std::u16string(u"board sensor"));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        tStatus2 status;
        ic->initializeAttributes(status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        EXPECT_DOUBLE_EQ(doubleOf(get(kAttrIcSlope)), 100.0);
        EXPECT_DOUBLE_EQ(doubleOf(get(kAttrIcOffset)), 0.0);
        EXPECT_DOUBLE_EQ(doubleOf(get(kAttrMax)), 100.0);
        EXPECT_EQ(attribute<tAttribute<double>>(kAttrMax)->getState(), kAttributeStateDefault);
        EXPECT_EQ(textOf(get(kAttrConnectionName)), u"board sensor");
    }
    verify();
    EXPECT_DOUBLE_EQ(deviceLimit(kAttrMax).getDesiredValue(), 1.0);
}

} // namespace
