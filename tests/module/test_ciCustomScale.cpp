// The counter-input custom scale on the host's task over the simulated device's counter channel:
// time units handed down, length and angle units converted here, the values A to D pushed in the
// counter's metres and degrees and read back, the range through the units and the scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhlx/tAttribute.h"
#include "qzhost/tSimulatedChannelExpert.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "qzyot/storage.h"
#include "support/expertTask.h"
#include "tCIcustomScaleExpert.h"

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZTEST::doubleOf;
using nQZTOVK100::tCIcustomScaleExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

class CIcustomScaleTest : public nQZTEST::ExpertTaskTest {
protected:
    // A channel whose counter measures that type.
    void build(int32_t usage) {
        setDeviceDefault(u"ctr0", kAttrCiUsageType, int64_t{usage});
        addChannel({"nQZTOVK100::tCIcustomScaleExpert"}, u"Dev1/ctr0");
        expert = findExpert<tCIcustomScaleExpert>();
        ASSERT_NE(expert, nullptr);
    }
    // A stored linear scale named "wheel".
    void linear(double slope, double intercept, int32_t rawUnits) {
        nQZYOT100::tScaleSpecification scale;
        scale.name = u"wheel";
        scale.type = kScaleTypeLinear;
        scale.slope = slope;
        scale.intercept = intercept;
        scale.rawUnits = rawUnits;
        tStatus2 status;
        task.addScale(scale, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    }
    tAttributeBase* ofDevice(int32_t attributeID) {
        tStatus2 status;
        return deviceChannel()->findAttribute(attributeID, status);
    }
    double deviceDouble(int32_t attributeID) {
        return attributeCast<tAttribute<double>>(ofDevice(attributeID))->getDesiredValue();
    }
    int32_t deviceUnits(int32_t attributeID) {
        return attributeCast<tAttribute<int32_t>>(ofDevice(attributeID))->getDesiredValue();
    }
    tStatus2 verification() {
        tStatus2 status;
        task.verify(status);
        return status;
    }

    tCIcustomScaleExpert* expert = nullptr;
};

// Time and frequency are measured by the counter in the units handed down: its native units pass
// down as they are, units from a scale ask it for seconds; no units conversion runs.
TEST_F(CIcustomScaleTest, TimeUnitsAreHandedDown) {
    linear(1000.0, 0.0, 0);
    build(kCiUsageTime);
    set(kAttrCiTimeUnits, int64_t{kUnitsCounterNative});
    verify();
    EXPECT_EQ(deviceUnits(kAttrCiTimeUnits), kUnitsCounterNative);
    EXPECT_FALSE(expert->isPreConverting());
    EXPECT_EQ(convertOne(0.25), 0.25);
    set(kAttrCiTimeUnits, int64_t{kUnitsFromCustomScale});
    set(kAttrCiCustomScaleName, std::u16string(u"wheel"));
    verify();
    EXPECT_EQ(deviceUnits(kAttrCiTimeUnits), kUnitsSeconds);
    EXPECT_FALSE(expert->isPreConverting());
    EXPECT_DOUBLE_EQ(convertOne(0.25), 250.0);
}

// Inches on a length channel: the counter keeps metres, the chain converts; the values and the
// range go down in metres, the values come back in inches.
TEST_F(CIcustomScaleTest, LengthUnitsAreConvertedFromTheCountersMetres) {
    build(kCiUsageLength);
    set(kAttrCiLengthUnits, int64_t{kUnitsInches});
    set(kAttrCiValueC, 1.0);
    set(kAttrCiMin, 0.0);
    set(kAttrCiMax, 10.0);
    verify();
    EXPECT_EQ(deviceUnits(kAttrCiLengthUnits), kUnitsMeters);
    EXPECT_TRUE(expert->isPreConverting());
    EXPECT_NEAR(convertOne(0.0254), 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(deviceDouble(kAttrCiValueC), 0.0254);
    EXPECT_NEAR(doubleOf(get(kAttrCiValueC)), 1.0, 1e-12);
    // The range through the same units conversion as the samples.
    EXPECT_NEAR(deviceDouble(kAttrCiMax), 0.254, 1e-12);
    EXPECT_NEAR(doubleOf(get(kAttrCiMax)), 10.0, 1e-9);
}

// Radians on an angle channel: 1 rad goes down as the counter's 57.29577951471995 degrees; with a
// scale whose pre-scaled units are radians the value goes down by the same factor.
TEST_F(CIcustomScaleTest, AngleValuesGoDownInDegrees) {
    const struct {
        const char* what;
        int32_t units;
        bool named;
    } cases[] = {{"radians", kUnitsRadians, false}, {"from a scale in radians", kUnitsFromCustomScale, true}};
    linear(2.0, 0.0, kUnitsRadians);
    int channel = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string physical = u"ctr" + std::u16string(1, static_cast<char16_t>(u'0' + channel));
        const std::u16string name = u"angle" + std::u16string(1, static_cast<char16_t>(u'0' + channel));
        ++channel;
        setDeviceDefault(physical.c_str(), kAttrCiUsageType, int64_t{kCiUsageAngle});
        addChannel({"nQZTOVK100::tCIcustomScaleExpert"}, (u"Dev1/" + physical).c_str(), name.c_str());
        set(kAttrCiAngleUnits, int64_t{c.units});
        if (c.named)
            set(kAttrCiCustomScaleName, std::u16string(u"wheel"));
        set(kAttrCiValueB, 1.0);
        verify();
        EXPECT_DOUBLE_EQ(deviceDouble(kAttrCiValueB), 57.29577951471995);
        EXPECT_NEAR(doubleOf(get(kAttrCiValueB)), 1.0, 1e-12);
    }
}

// A time scale whose pre-scaled values are not in seconds cannot stand on the counter's time.
TEST_F(CIcustomScaleTest, ATimeScaleMustBeInSeconds) {
    linear(2.0, 0.0, kUnitsHertz);
    build(kCiUsageTime);
    set(kAttrCiTimeUnits, int64_t{kUnitsFromCustomScale});
    set(kAttrCiCustomScaleName, std::u16string(u"wheel"));
    const tStatus2 status = verification();
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    EXPECT_NE(renderStatus(status).find("(6391)"), std::string::npos) << renderStatus(status);
}

TEST_F(CIcustomScaleTest, RefusedSettings) {
    build(kCiUsageFrequency);
    set(kAttrCiMin, 100.0);
    set(kAttrCiMax, 100.0);
    EXPECT_EQ(verification().getCode(), kErrorConflictingAttributes);
    set(kAttrCiMin, 0.0);
    // A time unit on a frequency channel.
    set(kAttrCiTimeUnits, int64_t{kUnitsCounterNative});
    const tStatus2 status = verification();
    EXPECT_EQ(status.getCode(), kErrorUnitsNotSupported) << renderStatus(status);
    EXPECT_NE(renderStatus(status).find("kAttrCiTimeUnits"), std::string::npos) << renderStatus(status);
    tStatus2 own;
    EXPECT_EQ(expert->getAttribute(kAttrConnectionName, own), nullptr);
}

} // namespace
