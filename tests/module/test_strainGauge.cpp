// The strain-gauge expert on the host's task over the simulated device's voltage channel: the seven
// configurations against a first-principles Wheatstone bridge, the strain the equations reach, the
// Poisson ratio and the excitation it checks, the flag it hands to the task and its wiring.
#include <gtest/gtest.h>

#include <cmath>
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
#include "tStrainGaugeExpert.h"

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZHOST::tAttributeValue;
using nQZTOVK100::tStrainGaugeExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

using nQZTEST::PrintTo;
using nQZTEST::rangeErrorOf;

constexpr char kStrainClass[] = "nQZTOVK100::tStrainGaugeExpert";

bool names(const tStatus2& status, int32_t attributeID) {
    return renderStatus(status).find("(" + std::to_string(attributeID) + ")") != std::string::npos;
}

bool namesChannel(const tStatus2& status) {
    return renderStatus(status).find("\"ch0\"") != std::string::npos;
}

class StrainGaugeTest : public nQZTEST::ExpertTaskTest {
protected:
    // A gauge of gage factor 2 and 350 ohms, balanced (no initial offset), strain limits +-0.001.
    void build(int32_t configuration) {
        addChannel({kStrainClass});
        channel = deviceChannel();
        gauge = findExpert<tStrainGaugeExpert>();
        ASSERT_NE(gauge, nullptr);
        set(kAttrStrainGageConfiguration, int64_t{configuration});
        set(kAttrInitialBridgeVoltage, 0.0);
        set(kAttrMin, -0.001);
        set(kAttrMax, 0.001);
    }
    void internal(double volts) {
        set(kAttrExcitationSource, int64_t{kValueInternal});
        set(kAttrExcitationKind, int64_t{kValueVoltage});
        set(kAttrExcitationValue, volts);
    }
    // Verification over another layer below, the task's put back after.
    tStatus2 verifyOver(iChannelExpert& below) {
        iChannelExpert* lower = gauge->getLowerExpert();
        gauge->setLowerExpert(&below);
        tStatus2 status;
        gauge->verifyConfiguration(status);
        gauge->setLowerExpert(lower);
        return status;
    }

    nQZHOST::tSimulatedChannelExpert* channel = nullptr;
    tStrainGaugeExpert* gauge = nullptr;
};

// The bridge output in volts per volt at a strain of 0.001 (tension), gage factor 2, Poisson ratio
// 0.3, no leads, worked out from the four arm resistances R(1 + GF e) and R(1 - nu GF e): negative
// in tension.
struct tConfigurationCase {
    const char* what;
    int32_t configuration;
    double ratio;
    int32_t bridge;
    const char16_t* connection;
};

const tConfigurationCase kConfigurations[] = {
    {"full bridge I", kStrainFullBridgeI, -0.002, kBridgeFull, u"Strain Gage Full Bridge 1"},
    {"full bridge II", kStrainFullBridgeII, -0.0013, kBridgeFull, u"Strain Gage Full Bridge 2"},
    {"full bridge III", kStrainFullBridgeIII, -0.00129909064, kBridgeFull, u"Strain Gage Full Bridge 3"},
    {"half bridge I", kStrainHalfBridgeI, -6.4954532e-4, kBridgeHalf, u"Strain Gage Half Bridge 1"},
    {"half bridge II", kStrainHalfBridgeII, -0.001, kBridgeHalf, u"Strain Gage Half Bridge 2"},
    {"quarter bridge I", kStrainQuarterBridgeI, -4.9950050e-4, kBridgeQuarter,
     u"Strain Gage Quarter Bridge 1"},
    // Its dummy gauge is the bridge's other half: the device sees a half bridge.
    {"quarter bridge II", kStrainQuarterBridgeII, -4.9950050e-4, kBridgeHalf,
     u"Strain Gage Quarter Bridge 2"},
};

class StrainConfigurationTest : public StrainGaugeTest,
                                public ::testing::WithParamInterface<tConfigurationCase> {};

TEST_P(StrainConfigurationTest, ReadsTheWheatstoneBridgeAndPushesItsLimitsAsVolts) {
    const tConfigurationCase& c = GetParam();
    build(c.configuration);
    // 1 V of external excitation: the device's volts are the ratio.
    set(kAttrExcitationValue, 1.0);
    verify();
    EXPECT_NEAR(convertOne(c.ratio), 0.001, 1e-10);
    // Tension lowers the voltage: the range goes down reversed, +0.001 as the device's minimum.
    EXPECT_NEAR(channel->getMinimumAttribute().getDesiredValue(), c.ratio, 1e-11);
    EXPECT_EQ(onDevice<int32_t>(kAttrStrainGageConfiguration).getCurrentValue(), c.configuration);
    EXPECT_EQ(onDevice<int32_t>(kAttrBridgeConfiguration).getCurrentValue(), c.bridge);
    EXPECT_EQ(onDevice<int32_t>(kAttrBridgeConfiguration).getState(), kAttributeStateExpert);
    // The strain expression the host's scaler converts with.
    EXPECT_EQ(gauge->getStrainExpression().getStrainGageConfiguration(),
              static_cast<uint32_t>(c.configuration));
    EXPECT_DOUBLE_EQ(gauge->getStrainExpression().getExcitationValue(), 1.0);

    set(kAttrExcitationSource, int64_t{kValueInternal});
    EXPECT_EQ(nQZTEST::textOf(get(kAttrConnectionName)), c.connection);
}

INSTANTIATE_TEST_SUITE_P(Cases, StrainConfigurationTest, ::testing::ValuesIn(kConfigurations));

// The strain each equation reaches, stopping 0.001 short of its pole.
struct tRangeCase {
    const char* what;
    int32_t configuration;
    double poissonRatio;
    double lowStrain;
    double highStrain;
};

const tRangeCase kRanges[] = {
    {"full bridge I has no pole", kStrainFullBridgeI, 0.3, -100.0, 100.0},
    {"quarter bridge I, pole at -2 / GF", kStrainQuarterBridgeI, 0.3, -0.999, 100.0},
    {"full bridge III, pole at 2 / ((nu - 1) GF)", kStrainFullBridgeIII, 0.3, -1.4275714285714287, 100.0},
    {"half bridge I, pole at 2 / ((nu - 1) GF)", kStrainHalfBridgeI, 0.3, -1.4275714285714287, 100.0},
    {"a Poisson ratio above 1 puts the pole above 0", kStrainFullBridgeIII, 3.0, -100.0, 0.499},
    // At nu = 1 both equations are linear: no pole, no division by zero.
    {"full bridge III at nu = 1", kStrainFullBridgeIII, 1.0, -100.0, 100.0},
    {"half bridge I at nu = 1", kStrainHalfBridgeI, 1.0, -100.0, 100.0},
};

class StrainRangeTest : public StrainGaugeTest, public ::testing::WithParamInterface<tRangeCase> {};

TEST_P(StrainRangeTest, StopsShortOfTheEquationsPole) {
    const tRangeCase& c = GetParam();
    build(c.configuration);
    set(kAttrPoissonRatio, c.poissonRatio);
    verify();
    EXPECT_NEAR(gauge->getLowStrainLimit(), c.lowStrain, 1e-12);
    EXPECT_NEAR(gauge->getHighStrainLimit(), c.highStrain, 1e-12);
    EXPECT_TRUE(std::isfinite(gauge->getLowVoltageLimit()) && std::isfinite(gauge->getHighVoltageLimit()));
    EXPECT_LT(gauge->getLowVoltageLimit(), gauge->getHighVoltageLimit());
}

INSTANTIATE_TEST_SUITE_P(Cases, StrainRangeTest, ::testing::ValuesIn(kRanges));

// The limit beyond the pole is named; where a huge gage factor brought the pole next to 0, the
// gage factor is (before, the default limit of -0.001 was).
TEST_F(StrainGaugeTest, ALimitBeyondThePoleIsRefusedNamingWhatPutItThere) {
    build(kStrainQuarterBridgeI);
    set(kAttrMin, -1.5);
    tStatus2 status = verifyFailure();
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    EXPECT_TRUE(names(status, kAttrMin) && namesChannel(status)) << renderStatus(status);

    set(kAttrMin, -0.001);
    set(kAttrGageFactor, 1e300);
    status = verifyFailure();
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    EXPECT_TRUE(names(status, kAttrGageFactor) && namesChannel(status)) << renderStatus(status);
    EXPECT_FALSE(names(status, kAttrMin)) << renderStatus(status);
}

TEST_F(StrainGaugeTest, APoissonRatioThatCannotDivideIsRefusedWhereverItCameFrom) {
    build(kStrainFullBridgeII);
    set(kAttrPoissonRatio, 0.0);
    tStatus2 status = verifyFailure();
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    EXPECT_TRUE(names(status, kAttrPoissonRatio) && namesChannel(status)) << renderStatus(status);

    // Full bridge I does not use it; a later switch to II checks it again, at verification.
    set(kAttrStrainGageConfiguration, int64_t{kStrainFullBridgeI});
    set(kAttrPoissonRatio, -1.0);
    verify();
    set(kAttrStrainGageConfiguration, int64_t{kStrainFullBridgeII});
    status = verifyFailure();
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    EXPECT_TRUE(names(status, kAttrPoissonRatio) && namesChannel(status)) << renderStatus(status);
}

// The actual excitation measures the excitation the device applies: within 0.5 V of it, after the
// device's coercion (2.6 V asked, 2.5 V applied).
TEST_F(StrainGaugeTest, TheActualExcitationLiesNearTheAppliedOne) {
    build(kStrainFullBridgeI);
    internal(2.6);
    set(kAttrActualExcitationValue, 3.05);
    const tStatus2 status = verifyFailure();
    ASSERT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    const auto* range = rangeErrorOf(status);
    ASSERT_NE(range, nullptr) << renderStatus(status);
    EXPECT_EQ(range->getAttributeID(), kAttrActualExcitationValue);
    EXPECT_DOUBLE_EQ(range->getMinimum(), 2.0);
    EXPECT_DOUBLE_EQ(range->getMaximum(), 3.0);
    EXPECT_TRUE(namesChannel(status)) << renderStatus(status);

    set(kAttrActualExcitationValue, 2.48);
    verify();
    EXPECT_DOUBLE_EQ(onDevice<double>(kAttrActualExcitationValue).getCurrentValue(), 2.48);
    EXPECT_EQ(onDevice<double>(kAttrActualExcitationValue).getState(), kAttributeStateExpert);
    EXPECT_DOUBLE_EQ(gauge->getScalingExcitation(), 2.48);
    EXPECT_NEAR(convertOne(-0.002 * 2.48), 0.001, 1e-12);
}

// Below 0.5 V the bound stops at 1e-07, not below 0; a device without an actual excitation value
// of its own takes none.
TEST_F(StrainGaugeTest, ASmallExcitationsBoundStaysPositive) {
    build(kStrainFullBridgeI);
    internal(0.3);
    set(kAttrActualExcitationValue, 0.05);
    nQZTEST::tExcitationValueOnlyTestExpert below;
    const tStatus2 status = verifyOver(below);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_DOUBLE_EQ(gauge->getScalingExcitation(), 0.05);
}

TEST_F(StrainGaugeTest, TheExcitationTheDeviceAppliesIsScaledWith) {
    build(kStrainFullBridgeI);
    internal(2.6);
    verify();
    EXPECT_DOUBLE_EQ(own<double>(kAttrExcitationValue).getCurrentValue(), 2.5);
    EXPECT_DOUBLE_EQ(own<double>(kAttrActualExcitationValue).getCurrentValue(), 2.5);
    EXPECT_DOUBLE_EQ(gauge->getStrainExpression().getExcitationValue(), 2.5);
    EXPECT_NEAR(convertOne(-0.005), 0.001, 1e-12);
}

// Before a verification the conversions use the configured excitation; one that cannot divide is
// refused instead.
TEST_F(StrainGaugeTest, NoConversionDividesByAnUnusableExcitation) {
    build(kStrainFullBridgeI);
    tStatus2 status;
    int32_t inverted = 0;
    // The range initializer's 2.5 V.
    EXPECT_NEAR(gauge->scale(-0.005, 0, tStrainGaugeExpert::kScaleFromBottomToHere, 1, inverted, status),
                0.001, 1e-15);
    EXPECT_DOUBLE_EQ(gauge->normalizedToElectrical(0.002, status), 0.005);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);

    internal(2.5);
    gauge->verifyConfiguration(status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    onDevice<double>(kAttrExcitationValue).assignValueIfDifferent(0.0, status);
    own<double>(kAttrExcitationValue).setValidMark(0);
    gauge->buildScalingChain(status);
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    EXPECT_TRUE(names(status, kAttrExcitationValue)) << renderStatus(status);
    EXPECT_DOUBLE_EQ(gauge->getStrainExpression().getExcitationValue(), 1.0);
}

TEST_F(StrainGaugeTest, InternalExcitationNeedsTheDevicesExcitationValue) {
    build(kStrainFullBridgeI);
    internal(2.5);
    nQZHOST::tSimulatedCounterChannel counter(nullptr, u"Dev1", u"ch0", u"ctr0", 0);
    const tStatus2 status = verifyOver(counter);
    EXPECT_EQ(status.getCode(), kErrorExcitationValueUnavailable) << renderStatus(status);
}

TEST_F(StrainGaugeTest, TheStrainFlagIsHandedToTheTask) {
    build(kStrainFullBridgeI);
    verify();
    int32_t flag = -1;
    ASSERT_TRUE(task.getChannelFlag(u"ch0", flag));
    EXPECT_EQ(flag, 1);
    set(kAttrStrainU32, int64_t{0});
    verify();
    ASSERT_TRUE(task.getChannelFlag(u"ch0", flag));
    EXPECT_EQ(flag, 0);
}

struct tWiringCase {
    const char* what;
    int32_t configuration;
    int32_t source;
    std::vector<std::u16string> sensor;
    std::vector<std::u16string> device;
};

// C is the connection name; the half and quarter bridges join the device's negative input to the
// completion's alternate terminal.
const tWiringCase kWirings[] = {
    {"full bridge",
     kStrainFullBridgeII,
     kValueInternal,
     {u"C/CH+", u"C/CH-", u"C/EX+", u"C/EX-"},
     {u"Dev1/ai0", u"Dev1/ai8", u"Dev1/vex0+", u"Dev1/vex0-"}},
    {"half bridge",
     kStrainHalfBridgeI,
     kValueInternal,
     {u"C/CH+", u"C/EX+", u"C/EX-", u"Dev1/ai8"},
     {u"Dev1/ai0", u"Dev1/vex0+", u"Dev1/vex0-", u"Dev1/qtralt0"}},
    {"quarter bridge I, its completion in place of EX-",
     kStrainQuarterBridgeI,
     kValueInternal,
     {u"C/CH+", u"C/EX+", u"C/QTR", u"Dev1/ai8"},
     {u"Dev1/ai0", u"Dev1/vex0+", u"Dev1/qtr0", u"Dev1/qtralt0"}},
    {"quarter bridge II, wired as a half bridge",
     kStrainQuarterBridgeII,
     kValueInternal,
     {u"C/CH+", u"C/EX+", u"C/EX-", u"Dev1/ai8"},
     {u"Dev1/ai0", u"Dev1/vex0+", u"Dev1/vex0-", u"Dev1/qtralt0"}},
    {"quarter bridge I, external excitation",
     kStrainQuarterBridgeI,
     kValueExternal,
     {u"C/CH+", u"C/EX+", u"C/QTR", u"Dev1/ai8", u"C/EXT EX+", u"C/EXT EX-"},
     {u"Dev1/ai0", u"Dev1/vex0+", u"Dev1/qtr0", u"Dev1/qtralt0", u"Dev1/extex0+", u"Dev1/extex0-"}},
};

class StrainWiringTest : public StrainGaugeTest, public ::testing::WithParamInterface<tWiringCase> {};

TEST_P(StrainWiringTest, ListsTheTerminalPairs) {
    const tWiringCase& c = GetParam();
    build(c.configuration);
    set(kAttrExcitationSource, int64_t{c.source});
    const std::u16string connection = nQZTEST::textOf(get(kAttrConnectionName));
    std::vector<std::u16string> sensor;
    for (const std::u16string& terminal : c.sensor)
        sensor.push_back(terminal.rfind(u"C/", 0) == 0 ? connection + terminal.substr(1) : terminal);
    EXPECT_EQ(nQZTEST::textsOf(get(kAttrChannelTerminalNames)), sensor);
    EXPECT_EQ(nQZTEST::textsOf(get(kAttrDeviceTerminalNames)), c.device);
}

INSTANTIATE_TEST_SUITE_P(Cases, StrainWiringTest, ::testing::ValuesIn(kWirings));

TEST_F(StrainGaugeTest, ExternalExcitationIsNamedByTheTerminalsItMeets) {
    build(kStrainQuarterBridgeI);
    set(kAttrExcitationSource, int64_t{kValueExternal});
    // A device without external excitation terminals.
    nQZHOST::tSimulatedCounterChannel counter(nullptr, u"Dev1", u"ch0", u"ctr0", 0);
    iChannelExpert* lower = gauge->getLowerExpert();
    gauge->setLowerExpert(&counter);
    tStatus2 status;
    auto* name = attributeCast<tAttribute<nQZCABS100::tCaseInsensitiveBasicString>>(
        gauge->getAttribute(kAttrConnectionName, status));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::u16string(name->getCurrentValue().c_str()), u"Strain Gage Ext Excit");
    gauge->setLowerExpert(lower);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);

    set(kAttrStrainGageConfiguration, int64_t{kStrainQuarterBridgeII});
    EXPECT_EQ(nQZTEST::textOf(get(kAttrConnectionName)), u"Strain Gage Ext Excit In");
    set(kAttrStrainGageConfiguration, int64_t{kStrainQuarterBridgeI});
    EXPECT_EQ(nQZTEST::textOf(get(kAttrConnectionName)), u"Strain Gage Quarter Bridge Ext Excit");
}

} // namespace
