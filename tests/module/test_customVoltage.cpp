// The voltage-with-excitation expert on the host's task over the simulated device's voltage
// channel: the offset in both forms, the ratiometric reading, the channel without a bridge, the
// excitation it scales with and its connection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tAttribute.h"
#include "qzhost/tSimulatedChannelExpert.h"
#include "qzhost/tSimulatedCounterChannel.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "support/expertTask.h"
#include "support/sensorTestExpert.h"
#include "tCustomVoltageExpert.h"

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZTOVK100::tCustomVoltageExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

constexpr char kCustomVoltageClass[] = "nQZTOVK100::tCustomVoltageExpert";

class CustomVoltageExpertTest : public nQZTEST::ExpertTaskTest {
protected:
    void build() {
        addChannel({kCustomVoltageClass});
        channel = deviceChannel();
        expert = findExpert<tCustomVoltageExpert>();
        ASSERT_NE(expert, nullptr);
    }
    // Internal excitation of that many volts, read as a ratio of it.
    void ratiometric(double volts) {
        set(kAttrExcitationSource, int64_t{kValueInternal});
        set(kAttrExcitationKind, int64_t{kValueVoltage});
        set(kAttrExcitationValue, volts);
        set(kAttrUseExcitationForScaling, int64_t{1});
    }
    nQZHOST::tSimulatedChannelExpert* channel = nullptr;
    tCustomVoltageExpert* expert = nullptr;
};

TEST_F(CustomVoltageExpertTest, AnInitialVoltageIsTakenOffAndTheRatioKeptInStep) {
    build();
    ratiometric(2.5);
    set(kAttrInitialBridgeVoltage, 0.002);
    verify();
    EXPECT_DOUBLE_EQ(own<double>(kAttrInitialBridgeRatio).getCurrentValue(), 0.0008);
    EXPECT_EQ(own<double>(kAttrInitialBridgeRatio).getState(), kAttributeStateDefault);
    EXPECT_DOUBLE_EQ(expert->getLinearInputExpression().getM(), 0.4);
    EXPECT_DOUBLE_EQ(expert->getLinearInputExpression().getB(), -0.0008);
    EXPECT_EQ(expert->getActiveExpression(), &expert->getLinearInputExpression());
    // (V - 2 mV) / 2.5 V
    EXPECT_NEAR(convertOne(0.007), 0.002, 1e-15);
    // The range goes down the same way: 0.01 V/V is 27 mV.
    EXPECT_NEAR(channel->getMaximumAttribute().getDesiredValue(), 0.027, 1e-15);
}

TEST_F(CustomVoltageExpertTest, AnInitialRatioGivesTheVoltageAtTheExcitation) {
    build();
    ratiometric(5.0);
    set(kAttrInitialBridgeRatio, 0.001);
    verify();
    tStatus2 status;
    EXPECT_DOUBLE_EQ(expert->getInitialBridgeOffset(status), 0.005);
    EXPECT_DOUBLE_EQ(own<double>(kAttrInitialBridgeVoltage).getCurrentValue(), 0.005);
    // Without the ratiometric reading the gain alone: (V - 5 mV) x 1.2.
    set(kAttrUseExcitationForScaling, int64_t{0});
    set(kAttrGainAdjustment, 1.2);
    verify();
    EXPECT_NEAR(convertOne(0.015), 0.012, 1e-15);

    set(kAttrInitialBridgeVoltage, 0.002);
    task.verify(status);
    EXPECT_EQ(status.getCode(), kErrorInitialBridgeOverdetermined) << renderStatus(status);
}

TEST_F(CustomVoltageExpertTest, WithoutABridgeTheDevicesVoltsGoUpUnchanged) {
    build();
    ratiometric(2.5);
    set(kAttrBridgeConfiguration, int64_t{kBridgeNone});
    set(kAttrInitialBridgeVoltage, 0.002);
    verify();
    tStatus2 status;
    int32_t changed = 0;
    EXPECT_EQ(expert->getActiveExpression(), channel->getInputExpression(changed, status));
    EXPECT_DOUBLE_EQ(convertOne(0.007), 0.007);
    EXPECT_DOUBLE_EQ(channel->getMaximumAttribute().getDesiredValue(), 0.01);
    EXPECT_TRUE(nQZTEST::textsOf(get(kAttrChannelTerminalNames)).empty());
}

TEST_F(CustomVoltageExpertTest, ADeviceWithoutActualExcitationTakesTheUsersValueWithoutError) {
    build();
    ratiometric(2.5);
    set(kAttrActualExcitationValue, 2.4);
    nQZTEST::tExcitationValueOnlyTestExpert below;
    iChannelExpert* lower = expert->getLowerExpert();
    expert->setLowerExpert(&below);
    tStatus2 status;
    expert->verifyConfiguration(status);
    expert->setLowerExpert(lower);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_DOUBLE_EQ(expert->getScalingExcitation(), 2.4);
}

TEST_F(CustomVoltageExpertTest, InternalExcitationNeedsTheDevicesExcitationValue) {
    build();
    ratiometric(2.5);
    nQZHOST::tSimulatedCounterChannel counter(nullptr, u"Dev1", u"ch0", u"ctr0", 0);
    iChannelExpert* lower = expert->getLowerExpert();
    expert->setLowerExpert(&counter);
    tStatus2 status;
    expert->verifyConfiguration(status);
    expert->setLowerExpert(lower);
    EXPECT_EQ(status.getCode(), kErrorExcitationValueUnavailable) << renderStatus(status);
    EXPECT_NE(renderStatus(status).find("\"ch0\""), std::string::npos) << renderStatus(status);
}

TEST_F(CustomVoltageExpertTest, AQuarterBridgeEndsOnItsCompletionTerminal) {
    build();
    set(kAttrExcitationSource, int64_t{kValueInternal});
    set(kAttrBridgeConfiguration, int64_t{kBridgeQuarter});
    EXPECT_EQ(nQZTEST::textOf(get(kAttrConnectionName)), u"Quarter Bridge");
    EXPECT_EQ(
        nQZTEST::textsOf(get(kAttrChannelTerminalNames)),
        (std::vector<std::u16string>{u"Quarter Bridge/CH+", u"Quarter Bridge/EX+", u"Quarter Bridge/QTR"}));
    EXPECT_EQ(nQZTEST::textsOf(get(kAttrDeviceTerminalNames)),
              (std::vector<std::u16string>{u"Dev1/ai0", u"Dev1/vex0+", u"Dev1/qtr0"}));
}

} // namespace
