// The LVDT and RVDT experts on the host's task over the simulated device's voltage channel:
// created by class name, set as a user would and verified; the sensitivity and excitation the
// slope is made of, the excitation the device is asked for and the one it applies, the refusals of
// an excitation that cannot scale, and the 4-wire and 5-wire connections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhost/tSimulatedCounterChannel.h"
#include "qzhost/tSimulatedVoltageChannel.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "support/expertTask.h"
#include "tInputTEDSLinearScaleExpression.h"
#include "tLVDTExpert.h"
#include "tRVDTExpert.h"

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZTOVK100::tDifferentialTransformerExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

constexpr char kLVDTClass[] = "nQZTOVK100::tLVDTExpert";
constexpr char kRVDTClass[] = "nQZTOVK100::tRVDTExpert";

using nQZTEST::expectNames;
using nQZTEST::PrintTo;
using nQZTEST::rangeErrorOf;

class DifferentialTransformerTest : public nQZTEST::ExpertTaskTest {
protected:
    void build(const char* expertClass, const char16_t* physical = u"Dev1/ai0",
               const char16_t* name = u"ch0") {
        addChannel({expertClass}, physical, name);
        channel = deviceChannel();
        transformer = findExpert<tDifferentialTransformerExpert>();
        ASSERT_NE(transformer, nullptr);
    }
    double number(int32_t attributeID) { return nQZTEST::doubleOf(get(attributeID)); }
    double slope() { return transformer->getLinearExpression().getM(); }
    tAttribute<double>& deviceValue() {
        tStatus2 status;
        return *attributeCast<tAttribute<double>>(channel->getAttribute(kAttrExcitationValue, status));
    }
    // One value through the expert alone, the device's volts into its units.
    double toTravel(double volts, tStatus2& status) {
        int32_t inverted = 0;
        return transformer->scale(volts, 2, tDifferentialTransformerExpert::kScaleFromBottomToHere, 0,
                                  inverted, status);
    }
    nQZHOST::tSimulatedChannelExpert* channel = nullptr;
    tDifferentialTransformerExpert* transformer = nullptr;
};

// The slopes a data sheet's figures give, with an excitation the device does not coerce: the
// user's actual excitation value (the device supplies 2.5, 5 or 10 V) or an external one.
struct tSlopeCase {
    const char* what;
    const char* expertClass;
    double sensitivity;
    int64_t units;
    int64_t source;
    double excitation;
    bool actualSet;
    double normalized;
    double slope;
};

const tSlopeCase kSlopeCases[] = {
    {"LVDT 100 mV/V per mil, 3 V external", kLVDTClass, 100.0, kLvdtSensMilliVoltsPerVoltPerMil,
     kValueExternal, 3.0, false, 3937.0078740157483, 8.466666666666666e-05},
    {"LVDT 100 mV/V per mil, 3 V actual", kLVDTClass, 100.0, kLvdtSensMilliVoltsPerVoltPerMil, kValueInternal,
     3.0, true, 3937.0078740157483, 8.466666666666666e-05},
    {"LVDT 50 mV/V per mm, 5 V internal", kLVDTClass, 50.0, kLvdtSensMilliVoltsPerVoltPerMm, kValueInternal,
     5.0, false, 50.0, 0.004},
    {"RVDT 2 mV/V per degree, 5 V internal", kRVDTClass, 2.0, kRvdtSensMilliVoltsPerVoltPerDegree,
     kValueInternal, 5.0, false, 2.0, 100.0},
    {"RVDT 1 mV/V per radian, 10 V external", kRVDTClass, 1.0, kRvdtSensMilliVoltsPerVoltPerRadian,
     kValueExternal, 10.0, false, 0.017453292519444445, 1.0 / (0.017453292519444445 * 10.0 * 0.001)},
};

class SlopeTest : public DifferentialTransformerTest, public ::testing::WithParamInterface<tSlopeCase> {};

TEST_P(SlopeTest, TheSlopeIsOneOverExcitationTimesSensitivity) {
    const tSlopeCase& c = GetParam();
    build(c.expertClass);
    const bool linear = std::string(c.expertClass) == kLVDTClass;
    set(linear ? kAttrLvdtSensitivity : kAttrRvdtSensitivity, c.sensitivity);
    set(linear ? kAttrLvdtSensitivityUnits : kAttrRvdtSensitivityUnits, c.units);
    set(kAttrExcitationSource, c.source);
    set(c.actualSet ? kAttrActualExcitationValue : kAttrExcitationValue, c.excitation);
    const double limit = linear ? 0.0005 : 10.0;
    set(kAttrMin, -limit);
    set(kAttrMax, limit);
    verify();
    EXPECT_DOUBLE_EQ(transformer->getNormalizedSensitivity(), c.normalized);
    EXPECT_DOUBLE_EQ(transformer->getScalingExcitation(), c.excitation);
    EXPECT_DOUBLE_EQ(number(kAttrActualExcitationValue), c.excitation);
    EXPECT_NEAR(slope(), c.slope, 1e-12 * c.slope);
    // The range went down as the volts of its limits.
    const double volts = limit / c.slope;
    EXPECT_NEAR(channel->getMaximumAttribute().getDesiredValue(), volts, 1e-12);
    EXPECT_NEAR(convertOne(volts / 2), limit / 2, 1e-12 * limit);
}

INSTANTIATE_TEST_SUITE_P(Cases, SlopeTest, ::testing::ValuesIn(kSlopeCases));

// The device is asked for volts before it takes the value: on its default kind (amperes) the
// 1 V asked for would come back as 2 mA and the channel would read 500 times too much.
TEST_F(DifferentialTransformerTest, InternalExcitationIsAVoltageOfTheDevicesLevels) {
    build(kLVDTClass);
    set(kAttrMin, -0.05);
    set(kAttrMax, 0.05);
    verify();
    tStatus2 status;
    auto* kind = attributeCast<tAttribute<int32_t>>(channel->getAttribute(kAttrExcitationKind, status));
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->getCurrentValue(), kValueVoltage);
    EXPECT_EQ(kind->getState(), kAttributeStateExpert);
    EXPECT_DOUBLE_EQ(deviceValue().getDesiredValue(), 1.0);
    EXPECT_DOUBLE_EQ(deviceValue().getCurrentValue(), 2.5);
    EXPECT_DOUBLE_EQ(number(kAttrExcitationValue), 2.5);
    EXPECT_DOUBLE_EQ(number(kAttrActualExcitationValue), 2.5);
    // 50 mV/V per mm at 2.5 V: 0.125 V per mm, not 0.1 uV.
    EXPECT_DOUBLE_EQ(slope(), 0.008);
    EXPECT_DOUBLE_EQ(convertOne(1.25), 0.01);
    EXPECT_DOUBLE_EQ(channel->getMaximumAttribute().getDesiredValue(), 6.25);
}

// A user-set actual excitation value scales the channel whatever the device applies.
TEST_F(DifferentialTransformerTest, TheUsersActualExcitationScalesOverTheDevicesValue) {
    build(kRVDTClass);
    set(kAttrRvdtSensitivity, 2.0);
    set(kAttrActualExcitationValue, 2.5);
    set(kAttrExcitationValue, 5.0);
    verify();
    EXPECT_DOUBLE_EQ(deviceValue().getCurrentValue(), 5.0);
    EXPECT_DOUBLE_EQ(transformer->getScalingExcitation(), 2.5);
    EXPECT_DOUBLE_EQ(slope(), 200.0);
}

TEST_F(DifferentialTransformerTest, InternalExcitationWithoutTheDevicesValueOrOfferIsUnavailable) {
    build(kLVDTClass);
    nQZHOST::tSimulatedCounterChannel counter(nullptr, u"Dev1", u"ch0", u"ctr0", 0);
    nQZHLX200::iChannelExpert* lower = transformer->getLowerExpert();
    transformer->setLowerExpert(&counter);
    tStatus2 status;
    transformer->verifyConfiguration(status);
    transformer->setLowerExpert(lower);
    EXPECT_EQ(status.getCode(), kErrorExcitationValueUnavailable) << renderStatus(status);
    expectNames(status, "component GUID");
    EXPECT_NE(channel->getMaximumAttribute().getState(), kAttributeStateExpert);
}

TEST_F(DifferentialTransformerTest, ADeviceWithoutInternalExcitationGivesExcitationUnavailable) {
    setDeviceDefault(u"ai0", kAttrSimulatedInternalExcitation, int64_t{0});
    build(kRVDTClass);
    const tStatus2 status = verifyFailure();
    EXPECT_EQ(status.getCode(), kErrorExcitationValueUnavailable) << renderStatus(status);
    expectNames(status, "component GUID");
}

// An external excitation of 0 (its range lets it in) cannot scale: refused at verification, naming
// it, and the range is not pushed.
TEST_F(DifferentialTransformerTest, AZeroExternalExcitationCannotScale) {
    build(kLVDTClass);
    set(kAttrExcitationSource, int64_t{kValueExternal});
    for (double bad : {0.0, -2.0}) {
        SCOPED_TRACE(bad);
        set(kAttrExcitationValue, bad);
        const tStatus2 status = verifyFailure();
        EXPECT_EQ(status.getCode(), kErrorZeroExcitationForScaling) << renderStatus(status);
        expectNames(status, "kAttrExcitationValue (6133)");
        EXPECT_NE(channel->getMaximumAttribute().getState(), kAttributeStateExpert);
    }
}

// A device that reports an excitation of 0 at the build: refused, and nothing divided by it.
TEST_F(DifferentialTransformerTest, ADevicesZeroExcitationAtTheBuildCannotScale) {
    build(kRVDTClass);
    tStatus2 status;
    transformer->verifyConfiguration(status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    deviceValue().assignValueIfDifferent(0.0, status);
    transformer->buildScalingChain(status);
    EXPECT_EQ(status.getCode(), kErrorZeroExcitationForScaling) << renderStatus(status);
    expectNames(status, "kAttrExcitationValue (6133)");
    EXPECT_TRUE(std::isfinite(slope()));
}

// Before any verification the conversions use the configured sensitivity and excitation; one that
// cannot divide is refused naming it, and the value stays as it was.
TEST_F(DifferentialTransformerTest, ABeforeVerificationConversionUsesTheConfiguredValues) {
    build(kLVDTClass);
    set(kAttrExcitationSource, int64_t{kValueExternal});
    set(kAttrExcitationValue, 2.0);
    set(kAttrLvdtSensitivity, 100.0);
    tStatus2 status;
    EXPECT_DOUBLE_EQ(toTravel(2.0, status), 0.01);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);

    build(kLVDTClass, u"Dev1/ai1", u"ch1");
    set(kAttrExcitationSource, int64_t{kValueExternal});
    set(kAttrExcitationValue, 0.0);
    EXPECT_DOUBLE_EQ(toTravel(2.0, status), 2.0);
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    const auto* range = rangeErrorOf(status);
    ASSERT_NE(range, nullptr) << renderStatus(status);
    EXPECT_EQ(range->getAttributeID(), kAttrExcitationValue);
}

// A TEDS linear scale maps the excitation ratio: the range goes down as ratio x excitation, and the
// chain divides the device's volts by the excitation before the mapping.
TEST_F(DifferentialTransformerTest, ATEDSMappingStandsOnTheExcitationRatio) {
    build(kLVDTClass);
    nQZTOVK100::tInputTEDSLinearScaleExpression teds;
    // 10 mm per V/V.
    teds.setScalingValues(0.01, 0.0);
    transformer->setTEDSLinearExpression(&teds);
    set(kAttrExcitationSource, int64_t{kValueExternal});
    set(kAttrExcitationValue, 2.0);
    set(kAttrMin, -0.005);
    set(kAttrMax, 0.005);
    verify();
    EXPECT_DOUBLE_EQ(channel->getMaximumAttribute().getDesiredValue(), 1.0);
    EXPECT_DOUBLE_EQ(channel->getMinimumAttribute().getDesiredValue(), -1.0);
    tStatus2 status;
    int32_t changed = 0;
    EXPECT_EQ(transformer->getInputExpression(changed, status), &teds);
    EXPECT_NE(teds.getInputPtr(), nullptr);
    EXPECT_DOUBLE_EQ(convertOne(0.5), 0.0025);
    transformer->setTEDSLinearExpression(nullptr);
}

// The terminals of a channel on Dev1/ai0, by the device's wire mode.
struct tConnectionCase {
    const char* what;
    const char* expertClass;
    int64_t wires;
    const char16_t* name;
    std::vector<std::u16string> sensor;
    std::vector<std::u16string> device;
};

const tConnectionCase kConnectionCases[] = {
    // The initializer's name stands: it differs only in case.
    {"LVDT, 4 wires",
     kLVDTClass,
     4,
     u"LVDT 4-wire",
     {u"LVDT 4-wire/CH+", u"LVDT 4-wire/CH-", u"LVDT 4-wire/EX+", u"LVDT 4-wire/EX-"},
     {u"Dev1/ai0", u"Dev1/ai8", u"Dev1/vex0+", u"Dev1/vex0-"}},
    {"LVDT, 5 wires",
     kLVDTClass,
     5,
     u"LVDT 5-Wire",
     {u"LVDT 5-Wire/CH+", u"LVDT 5-Wire/CH-", u"LVDT 5-Wire/EX+", u"LVDT 5-Wire/EX-", u"LVDT 5-Wire/GND"},
     {u"Dev1/ai0", u"Dev1/ai8", u"Dev1/vex0+", u"Dev1/vex0-", u"Dev1/aignd"}},
    {"RVDT, 5 wires",
     kRVDTClass,
     5,
     u"RVDT 5-Wire",
     {u"RVDT 5-Wire/CH+", u"RVDT 5-Wire/CH-", u"RVDT 5-Wire/EX+", u"RVDT 5-Wire/EX-", u"RVDT 5-Wire/GND"},
     {u"Dev1/ai0", u"Dev1/ai8", u"Dev1/vex0+", u"Dev1/vex0-", u"Dev1/aignd"}},
};

class ConnectionTest : public DifferentialTransformerTest,
                       public ::testing::WithParamInterface<tConnectionCase> {};

TEST_P(ConnectionTest, TheConnectionFollowsTheDevicesWireMode) {
    const tConnectionCase& c = GetParam();
    setDeviceDefault(u"ai0", kAttrExcitationWireMode, c.wires);
    build(c.expertClass);
    EXPECT_EQ(nQZTEST::textOf(get(kAttrConnectionName)), c.name);
    EXPECT_EQ(nQZTEST::textsOf(get(kAttrChannelTerminalNames)), c.sensor);
    EXPECT_EQ(nQZTEST::textsOf(get(kAttrDeviceTerminalNames)), c.device);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectionTest, ::testing::ValuesIn(kConnectionCases));

// The wire mode is the device's: a change of it after the connection was read names it again.
TEST_F(DifferentialTransformerTest, AChangeOfTheDevicesWireModeNamesTheConnectionAgain) {
    build(kRVDTClass);
    EXPECT_EQ(nQZTEST::textOf(get(kAttrConnectionName)), u"RVDT 4-wire");
    set(kAttrExcitationWireMode, int64_t{5});
    EXPECT_EQ(nQZTEST::textOf(get(kAttrConnectionName)), u"RVDT 5-Wire");
    EXPECT_EQ(nQZTEST::textsOf(get(kAttrDeviceTerminalNames)).size(), 5u);
    set(kAttrExcitationWireMode, int64_t{4});
    EXPECT_EQ(nQZTEST::textOf(get(kAttrConnectionName)), u"RVDT 4-Wire");
    EXPECT_EQ(nQZTEST::textsOf(get(kAttrDeviceTerminalNames)).size(), 4u);
}

// A 5-wire voltage channel that has no ground terminal.
class tNoGroundChannel : public nQZHOST::tSimulatedVoltageChannel {
public:
    tNoGroundChannel() : tSimulatedVoltageChannel(nullptr, u"Dev1", u"ch0", u"ai0", 0) {
        tStatus2 status;
        findOwn<int32_t>(kAttrExcitationWireMode)->setDefaultValue(5, status);
    }
    nQZHLX200::tAttributeBase* findAttribute(int32_t attributeID, tStatus2& status) override {
        return attributeID == kAttrGroundTerminal
                   ? nullptr
                   : tSimulatedVoltageChannel::findAttribute(attributeID, status);
    }
};

TEST_F(DifferentialTransformerTest, AFiveWireDeviceWithoutAGroundKeepsTheBaseLists) {
    build(kLVDTClass);
    tNoGroundChannel noGround;
    nQZHLX200::iChannelExpert* lower = transformer->getLowerExpert();
    transformer->setLowerExpert(&noGround);
    EXPECT_EQ(nQZTEST::textOf(get(kAttrConnectionName)), u"LVDT 5-Wire");
    EXPECT_EQ(nQZTEST::textsOf(get(kAttrChannelTerminalNames)),
              (std::vector<std::u16string>{u"LVDT 5-Wire/CH+", u"LVDT 5-Wire/CH-"}));
    EXPECT_EQ(nQZTEST::textsOf(get(kAttrDeviceTerminalNames)),
              (std::vector<std::u16string>{u"Dev1/ai0", u"Dev1/ai8"}));
    transformer->setLowerExpert(lower);
}

} // namespace
