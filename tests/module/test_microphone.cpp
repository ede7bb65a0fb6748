// The microphone expert on the host's task over the simulated device's voltage channel: created by
// class name, set as a user would and verified; the limits derived from the maximum sound pressure
// level and derived again when it or the reference changes, the user's limits and the level read
// back from them, the device's input limits, the excitation and the coupling it passes down.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "qzcaba/namedConstants.h"
#include "qzhost/tSimulatedCounterChannel.h"
#include "qzhost/tSimulatedVoltageChannel.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "support/expertTask.h"
#include "tMicrophoneExpert.h"

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZTOVK100::tMicrophoneExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

constexpr char kMicrophoneClass[] = "nQZTOVK100::tMicrophoneExpert";

using nQZTEST::expectNames;
using nQZTEST::PrintTo;
using nQZTEST::rangeErrorOf;

class MicrophoneTest : public nQZTEST::ExpertTaskTest {
protected:
    void build() {
        addChannel({kMicrophoneClass});
        channel = deviceChannel();
        microphone = findExpert<tMicrophoneExpert>();
        ASSERT_NE(microphone, nullptr);
    }
    double number(int32_t attributeID) { return nQZTEST::doubleOf(get(attributeID)); }
    tAttribute<double>& own(int32_t attributeID) { return *attribute<tAttribute<double>>(attributeID); }
    int32_t deviceNumber(int32_t attributeID) {
        tStatus2 status;
        return attributeCast<tAttribute<int32_t>>(channel->getAttribute(attributeID, status))
            ->getCurrentValue();
    }
    nQZHOST::tSimulatedChannelExpert* channel = nullptr;
    tMicrophoneExpert* microphone = nullptr;
};

// Sound pressure levels re 20 uPa and the pressures a textbook gives for them.
struct tLevelCase {
    const char* what;
    double level;
    double pascals;
    double tolerance;
};

const tLevelCase kLevelCases[] = {
    {"94 dB", 94.0, 1.00237, 5e-6},
    {"100 dB", 100.0, 2.0, 1e-12},
    {"120 dB", 120.0, 20.0, 1e-12},
};

class LevelTest : public MicrophoneTest, public ::testing::WithParamInterface<tLevelCase> {};

TEST_P(LevelTest, TheLimitsFollowTheMaximumSoundPressureLevel) {
    build();
    set(kAttrMicrophoneSensitivity, 50.0);
    set(kAttrMaxSoundPressureLevel, GetParam().level);
    verify();
    EXPECT_FALSE(microphone->areLimitsFromUser());
    EXPECT_NEAR(own(kAttrMax).getDesiredValue(), GetParam().pascals, GetParam().tolerance);
    EXPECT_DOUBLE_EQ(own(kAttrMin).getDesiredValue(), -own(kAttrMax).getDesiredValue());
    EXPECT_EQ(own(kAttrMax).getState(), kAttributeStateExpert);
    EXPECT_EQ(own(kAttrMin).getState(), kAttributeStateExpert);
    // 50 mV/Pa.
    EXPECT_NEAR(channel->getMaximumAttribute().getDesiredValue(), GetParam().pascals * 0.05,
                GetParam().tolerance);
    EXPECT_NEAR(convertOne(0.05), 1.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelTest, ::testing::ValuesIn(kLevelCases));

// Derived limits are the expert's own (state 2), not the user's: a later level or reference derives
// them again.
TEST_F(MicrophoneTest, DerivedLimitsFollowEveryChangeOfTheLevelOrTheReference) {
    build();
    set(kAttrMicrophoneSensitivity, 50.0);
    set(kAttrMaxSoundPressureLevel, 100.0);
    verify();
    EXPECT_DOUBLE_EQ(own(kAttrMax).getDesiredValue(), 2.0);
    set(kAttrMaxSoundPressureLevel, 120.0);
    verify();
    EXPECT_DOUBLE_EQ(own(kAttrMax).getDesiredValue(), 20.0);
    EXPECT_DOUBLE_EQ(channel->getMaximumAttribute().getDesiredValue(), 1.0);
    set(kAttrMicrophoneDbReference, 1e-05);
    verify();
    EXPECT_DOUBLE_EQ(own(kAttrMax).getDesiredValue(), 10.0);
    EXPECT_DOUBLE_EQ(own(kAttrMin).getDesiredValue(), -10.0);
    EXPECT_DOUBLE_EQ(channel->getMaximumAttribute().getDesiredValue(), 0.5);
}

// The user's limits stand, and the level read back is the level of the maximum the device measures.
TEST_F(MicrophoneTest, TheUsersLimitsStandAndGiveTheLevel) {
    build();
    set(kAttrMicrophoneSensitivity, 50.0);
    set(kAttrMax, 10.0);
    verify();
    EXPECT_TRUE(microphone->areLimitsFromUser());
    EXPECT_NEAR(number(kAttrMaxSoundPressureLevel), 20.0 * std::log10(10.0 / 2e-05), 1e-12);
    EXPECT_NEAR(number(kAttrMaxSoundPressureLevel), 113.98, 0.005);
    set(kAttrMaxSoundPressureLevel, 140.0);
    verify();
    EXPECT_DOUBLE_EQ(own(kAttrMax).getDesiredValue(), 10.0);
    EXPECT_EQ(own(kAttrMax).getState(), kAttributeStateUser);
    // The device coerced +-0.5 V to its +-0.5 V range: the level of 10 Pa again.
    EXPECT_NEAR(number(kAttrMaxSoundPressureLevel), 113.979, 0.001);
}

// No level over a reference of 0 (the reference check lets it in): refused naming it, and the level
// keeps a finite value.
TEST_F(MicrophoneTest, NoLevelOverAZeroReference) {
    build();
    set(kAttrMax, 10.0);
    set(kAttrMicrophoneDbReference, 0.0);
    const tStatus2 status = verifyFailure();
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    const auto* range = rangeErrorOf(status);
    ASSERT_NE(range, nullptr) << renderStatus(status);
    EXPECT_EQ(range->getAttributeID(), kAttrMicrophoneDbReference);
    EXPECT_TRUE(std::isfinite(number(kAttrMaxSoundPressureLevel)));
}

// Limits derived over a reference of 0, or from a level whose pressure is no finite number, are
// refused naming the setting that took them there, not the limit.
struct tEndlessCase {
    const char* what;
    int32_t attributeID;
    double value;
    const char* named;
};

const tEndlessCase kEndlessCases[] = {
    {"reference of 0", kAttrMicrophoneDbReference, 0.0, "kAttrMicrophoneDbReference (10673)"},
    {"level of 1e300 dB", kAttrMaxSoundPressureLevel, 1e300, "kAttrMaxSoundPressureLevel (8762)"},
};

class EndlessLimitsTest : public MicrophoneTest, public ::testing::WithParamInterface<tEndlessCase> {};

TEST_P(EndlessLimitsTest, NoDerivedLimitsWithoutAFiniteRange) {
    build();
    set(GetParam().attributeID, GetParam().value);
    const tStatus2 status = verifyFailure();
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    const auto* range = rangeErrorOf(status);
    ASSERT_NE(range, nullptr) << renderStatus(status);
    EXPECT_EQ(range->getAttributeID(), GetParam().attributeID);
    expectNames(status, GetParam().named);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndlessLimitsTest, ::testing::ValuesIn(kEndlessCases));

// The derived range needs 7.9 V (138 dB, 159 Pa), measured in the device's +-10 V range, beyond its
// input limits of +-5 V.
TEST_F(MicrophoneTest, DerivedLimitsBeyondTheDevicesInputLimitsAreRefused) {
    setDeviceDefault(u"ai0", kAttrDeviceLimitLow, -5.0);
    setDeviceDefault(u"ai0", kAttrDeviceLimitHigh, 5.0);
    build();
    set(kAttrMicrophoneSensitivity, 50.0);
    set(kAttrMaxSoundPressureLevel, 138.0);
    const tStatus2 status = verifyFailure();
    EXPECT_EQ(status.getCode(), kErrorSoundLevelExceedsDevice) << renderStatus(status);
    expectNames(status, "kAttrMaxSoundPressureLevel (8762)");
    expectNames(status, "kAttrExcitationValue (6133)");
    // The user's limits are not checked against them.
    set(kAttrMax, 200.0);
    set(kAttrMin, -200.0);
    verify();
}

// A voltage channel without the input limits.
class tNoLimitsChannel : public nQZHOST::tSimulatedVoltageChannel {
public:
    tNoLimitsChannel() : tSimulatedVoltageChannel(nullptr, u"Dev1", u"ch0", u"ai0", 0) {}
    nQZHLX200::tAttributeBase* findAttribute(int32_t attributeID, tStatus2& status) override {
        return attributeID == kAttrDeviceLimitHigh
                   ? nullptr
                   : tSimulatedVoltageChannel::findAttribute(attributeID, status);
    }
};

TEST_F(MicrophoneTest, ADeviceWithoutInputLimitsIsNotChecked) {
    build();
    set(kAttrMicrophoneSensitivity, 50.0);
    set(kAttrMaxSoundPressureLevel, 138.0);
    tNoLimitsChannel noLimits;
    nQZHLX200::iChannelExpert* lower = microphone->getLowerExpert();
    microphone->setLowerExpert(&noLimits);
    tStatus2 status;
    microphone->verifyConfiguration(status);
    microphone->setLowerExpert(lower);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_NEAR(noLimits.getMaximumAttribute().getDesiredValue(), 7.94, 0.01);
}

// The device's own kind (a current for the IEPE preamplifier) and its nearest level: the 1 mA asked
// for is supplied and read back; the source none goes down as it is.
TEST_F(MicrophoneTest, TheExcitationGoesDownAndTheDevicesValueComesBack) {
    build();
    set(kAttrExcitationValue, 0.0008);
    verify();
    EXPECT_EQ(deviceNumber(kAttrExcitationSource), kValueInternal);
    EXPECT_EQ(deviceNumber(kAttrExcitationKind), kValueCurrent);
    EXPECT_DOUBLE_EQ(number(kAttrExcitationValue), 0.001);
    set(kAttrExcitationSource, int64_t{kValueNone});
    verify();
    EXPECT_EQ(deviceNumber(kAttrExcitationSource), kValueNone);
}

TEST_F(MicrophoneTest, InternalExcitationWithoutTheDevicesValueIsUnavailable) {
    build();
    nQZHOST::tSimulatedCounterChannel counter(nullptr, u"Dev1", u"ch0", u"ctr0", 0);
    nQZHLX200::iChannelExpert* lower = microphone->getLowerExpert();
    microphone->setLowerExpert(&counter);
    tStatus2 status;
    microphone->verifyConfiguration(status);
    microphone->setLowerExpert(lower);
    EXPECT_EQ(status.getCode(), kErrorExcitationValueUnavailable) << renderStatus(status);
    expectNames(status, "component GUID");
    EXPECT_NE(channel->getMaximumAttribute().getState(), kAttributeStateExpert);
}

TEST_F(MicrophoneTest, TheCouplingIsSuggestedAndTheUsersChoiceStands) {
    build();
    verify();
    EXPECT_EQ(deviceNumber(kAttrCoupling), kCouplingAc);
    set(kAttrCoupling, int64_t{kCouplingDc});
    verify();
    EXPECT_EQ(deviceNumber(kAttrCoupling), kCouplingDc);
}

TEST_F(MicrophoneTest, OnlyANegativeDbReferenceIsRefused) {
    build();
    set(kAttrMicrophoneDbReference, 0.0);
    set(kAttrMax, 1.0);
    tStatus2 status;
    microphone->verifyConfiguration(status);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    set(kAttrMicrophoneDbReference, -1.0);
    status = verifyFailure();
    EXPECT_EQ(status.getCode(), kErrorNegativeDbReference) << renderStatus(status);
    expectNames(status, "kAttrMicrophoneDbReference (10673)");
}

} // namespace
