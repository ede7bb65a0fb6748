// The bridge expert on the host's task over the simulated device's voltage channel: the ratio and
// the three physical scales against the textbook bridge equations and a load cell's data-sheet
// figures, the initial offset in both forms, the excitation it scales with, the refusals, and the
// connection diagrams.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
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
#include "tBridgeExpert.h"

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZHOST::tAttributeValue;
using nQZTOVK100::tBridgeExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

constexpr char kBridgeClass[] = "nQZTOVK100::tBridgeExpert";

// GoogleTest looks for PrintTo in the namespace of the parameter's type, so a failing case is
// shown by its description instead of a dump of its bytes. The constraint picks the types here
// that have a member called what, so a new case struct gets this by having one.
template <class T>
requires requires(const T& c) {
    c.what;
}
void PrintTo(const T& c, std::ostream* out) {
    *out << c.what;
}

// Gives a braced list the concrete type std::vector<double> inside the case tables; list({}) is an
// empty vector, which one refusal case needs.
std::vector<double> list(std::initializer_list<double> values) {
    return std::vector<double>(values);
}

// Whether the rendered status names the attribute by its number.
bool names(const tStatus2& status, int32_t attributeID) {
    // The parentheses are part of the search, so a number that is merely the start or end of a
    // longer one does not match.
    return renderStatus(status).find("(" + std::to_string(attributeID) + ")") != std::string::npos;
}

// Fixture for the bridge tests. A test calls build first, since that fills the two pointers, then
// sets the excitation and the scale through the task, and then verifies and looks at the bridge's
// attributes and expressions and at what arrived on the device channel.
class BridgeExpertTest : public nQZTEST::ExpertTaskTest {
protected:
    // A bridge channel on ai0 of a device that says what it measures.
    void build(int32_t measurementType = kUsageBridge) {
        // The measurement type is a default of the device's input and is set before the channel is
        // added, so it is already there when the bridge is created on top of it.
        setDeviceDefault(u"ai0", kAttrUsageType, int64_t{measurementType});
        addChannel({kBridgeClass});
        channel = deviceChannel();
        bridge = findExpert<tBridgeExpert>();
        ASSERT_NE(bridge, nullptr);
    }
    // Asks for an internal voltage excitation. The value is a request: the device may apply
    // another one, as it does with 2.6 V, where it takes 2.5 V.
    void internal(double volts) {
        set(kAttrExcitationSource, int64_t{kValueInternal});
        set(kAttrExcitationKind, int64_t{kValueVoltage});
        set(kAttrExcitationValue, volts);
    }
    // A 1000 N load cell of 2 mV/V rated output, zero at no load.
    void loadCell() {
        set(kAttrBridgeScaleType, int64_t{kScaleTypeTwoPointLinear});
        set(kAttrBridgeElectricalUnits, int64_t{kUnitsMilliVoltsPerVolt});
        set(kAttrBridgePhysicalUnits, int64_t{kUnitsNewtons});
        set(kAttrBridgeFirstElectricalValue, 0.0);
        set(kAttrBridgeFirstPhysicalValue, 0.0);
        set(kAttrBridgeSecondElectricalValue, 2.0);
        set(kAttrBridgeSecondPhysicalValue, 1000.0);
        set(kAttrMin, -1000.0);
        set(kAttrMax, 1000.0);
    }
    // Both pointers are null until build has run, and nothing here deletes what they point to.
    nQZHOST::tSimulatedChannelExpert* channel = nullptr;
    tBridgeExpert* bridge = nullptr;
};

TEST_F(BridgeExpertTest, APlainBridgeReadsTheRatioOfItsExcitation) {
    build();
    internal(2.5);
    verify();
    // The gain is the reciprocal of the excitation, 1 / 2.5 = 0.4, and without an initial offset
    // the line passes through zero, so 0.005 V reads as 0.005 * 0.4 = 0.002.
    EXPECT_DOUBLE_EQ(bridge->getLinearInputExpression().getM(), 0.4);
    EXPECT_DOUBLE_EQ(bridge->getLinearInputExpression().getB(), 0.0);
    EXPECT_EQ(bridge->getActivePhysicalScaleExpression(), nullptr);
    EXPECT_NEAR(convertOne(0.005), 0.002, 1e-15);
    // What went down: the configuration, the source, the kind, the excitation and the range in volts.
    EXPECT_EQ(onDevice<int32_t>(kAttrBridgeConfiguration).getState(), kAttributeStateExpert);
    EXPECT_EQ(onDevice<int32_t>(kAttrExcitationKind).getCurrentValue(), kValueVoltage);
    EXPECT_DOUBLE_EQ(onDevice<double>(kAttrExcitationValue).getCurrentValue(), 2.5);
    // The test sets no limits, so this is the default range going down: a ratio of 0.01 either
    // way, times 2.5 V, is 0.025 V.
    EXPECT_DOUBLE_EQ(channel->getMaximumAttribute().getDesiredValue(), 0.025);
    EXPECT_DOUBLE_EQ(channel->getMinimumAttribute().getDesiredValue(), -0.025);
}

TEST_F(BridgeExpertTest, TheInitialOffsetIsKeptInBothForms) {
    build();
    internal(2.5);
    set(kAttrInitialBridgeRatio, 0.0001);
    verify();
    tStatus2 status;
    // The offset was given as a ratio and is kept in volts as well: 0.0001 * 2.5 V = 0.00025 V. A
    // reading of 0.00525 V therefore gives (0.00525 - 0.00025) / 2.5 = 0.002.
    EXPECT_DOUBLE_EQ(bridge->getInitialBridgeOffset(status), 0.00025);
    EXPECT_DOUBLE_EQ(own<double>(kAttrInitialBridgeVoltage).getCurrentValue(), 0.00025);
    // The derived voltage stays in the default state, which keeps it distinct from a voltage
    // written by the user. Were it marked as set, a ratio alone would look like both forms at
    // once.
    EXPECT_EQ(own<double>(kAttrInitialBridgeVoltage).getState(), kAttributeStateDefault);
    // gain (V - offset) / E
    EXPECT_NEAR(convertOne(0.00525), 0.002, 1e-15);

    set(kAttrInitialBridgeVoltage, 0.0002);
    // The ratio written earlier is still set, so the offset now has two user values, 0.00025 V and
    // 0.0002 V, and the error has to name both attributes.
    status = verifyFailure();
    EXPECT_EQ(status.getCode(), kErrorInitialBridgeOverdetermined) << renderStatus(status);
    EXPECT_TRUE(names(status, kAttrInitialBridgeVoltage) && names(status, kAttrInitialBridgeRatio))
        << renderStatus(status);
}

// The load cell of the data sheet: 2 mV/V at 1000 N, so 5 mV at 2.5 V is full load.
TEST_F(BridgeExpertTest, ALoadCellReadsNewtonsThroughItsTwoPoints) {
    build(kUsageForceBridge);
    internal(2.5);
    loadCell();
    verify();
    ASSERT_NE(bridge->getActivePhysicalScaleExpression(), nullptr);
    // Fixes the order of the chain: the physical scale comes first and the units conversion takes
    // its result.
    EXPECT_EQ(bridge->getPhysicalUnitsExpression().getInputPtr(), bridge->getActivePhysicalScaleExpression());
    // The line already delivers mV/V, the electrical units of the two points, which is where the
    // factor 1000 comes from: 0.005 V * 400 = 2 mV/V, the second point, hence 1000 N.
    EXPECT_DOUBLE_EQ(bridge->getLinearInputExpression().getM(), 1000.0 * 0.4);
    // The last value lies below the first point: -0.00125 V is -0.5 mV/V and reads -250 N, so the
    // line runs on beyond its two points instead of stopping at them.
    const std::vector<double> newtons = convert({0.005, 0.0025, -0.00125});
    EXPECT_NEAR(newtons[0], 1000.0, 1e-9);
    EXPECT_NEAR(newtons[1], 500.0, 1e-9);
    EXPECT_NEAR(newtons[2], -250.0, 1e-9);
    // +-1000 N is +-5 mV.
    EXPECT_NEAR(channel->getMaximumAttribute().getDesiredValue(), 0.005, 1e-15);
    // In pounds-force the factor to newtons multiplies: 224.809 lbf is 1000 N.
    set(kAttrBridgePhysicalUnits, int64_t{kUnitsPounds});
    set(kAttrBridgeSecondPhysicalValue, 224.809);
    verify();
    // 0.005 V is still 2 mV/V, now 224.809 lbf, and about 4.44822 N per lbf brings that back to
    // 1000 N. The tolerance is wide because 224.809 is itself rounded.
    EXPECT_NEAR(convertOne(0.005), 1000.0, 0.01);
}

// One refused setup, given as its difference from the working load cell, with the error code and
// the attributes the message must name.
struct tRefusalCase {
    const char* what;
    int32_t measurementType;
    // Applied in this order after the load cell's settings, so an entry here replaces the value
    // loadCell wrote for the same attribute.
    std::vector<std::pair<int32_t, tAttributeValue>> writes;
    int32_t code;
    std::vector<int32_t> named;
};

// The first case makes the second electrical point 0.0, equal to the first. The plain bridge needs
// no writes, because the load cell's two-point scale is itself the conflict. The case without a
// scale also replaces the limits, since the load cell's 1000 is meant in newtons.
const tRefusalCase kRefusalCases[] = {
    {"two equal electrical points",
     kUsageForceBridge,
     {{kAttrBridgeSecondElectricalValue, 0.0}},
     kErrorTwoPointValuesEqual,
     {kAttrBridgeFirstElectricalValue, kAttrBridgeSecondElectricalValue}},
    {"no scale for a force",
     kUsageForceBridge,
     {{kAttrBridgeScaleType, int64_t{kValueNone}}, {kAttrMin, -0.001}, {kAttrMax, 0.001}},
     kErrorScalingAttributeMissing,
     {kAttrBridgeScaleType}},
    {"a scale for a plain bridge", kUsageBridge, {}, kErrorBridgeScaleTypeConflict, {kAttrUsageType}},
    {"a polynomial without reverse coefficients",
     kUsageForceBridge,
     {{kAttrBridgeScaleType, int64_t{kScaleTypePolynomial}}, {kAttrBridgeForwardCoeffs, list({0.0, 500.0})}},
     kErrorScalingAttributeMissing,
     {kAttrBridgeReverseCoeffs}},
    // An empty list set by the user is no polynomial.
    {"a polynomial with empty reverse coefficients",
     kUsageForceBridge,
     {{kAttrBridgeScaleType, int64_t{kScaleTypePolynomial}},
      {kAttrBridgeForwardCoeffs, list({0.0, 500.0})},
      {kAttrBridgeReverseCoeffs, list({})}},
     kErrorScalingAttributeMissing,
     {kAttrBridgeReverseCoeffs}},
    // The lists are checked before the range push interpolates in them.
    {"a table of two lengths",
     kUsageForceBridge,
     {{kAttrBridgeScaleType, int64_t{kScaleTypeTable}},
      {kAttrBridgeTableElectricalValues, list({0.0, 1.0, 2.0})},
      {kAttrBridgeTablePhysicalValues, list({0.0, 500.0})}},
     kErrorBridgeTableSizesDiffer,
     {kAttrBridgeTableElectricalValues, kAttrBridgeTablePhysicalValues}},
    {"a table without physical values",
     kUsageForceBridge,
     {{kAttrBridgeScaleType, int64_t{kScaleTypeTable}}, {kAttrBridgeTableElectricalValues, list({0.0, 1.0})}},
     kErrorScalingAttributeMissing,
     {kAttrBridgeTablePhysicalValues}},
};

class BridgeRefusalTest : public BridgeExpertTest, public ::testing::WithParamInterface<tRefusalCase> {};

TEST_P(BridgeRefusalTest, IsReportedNamingTheAttributes) {
    build(GetParam().measurementType);
    internal(2.5);
    loadCell();
    // Has to follow loadCell, which would otherwise overwrite the values that make the case fail.
    for (const auto& [id, value] : GetParam().writes)
        set(id, value);
    const tStatus2 status = verifyFailure();
    EXPECT_EQ(status.getCode(), GetParam().code) << renderStatus(status);
    for (int32_t id : GetParam().named)
        EXPECT_TRUE(names(status, id)) << id << ": " << renderStatus(status);
    // The message must also name the channel, quoted, so that a user with several channels can
    // tell which one was refused.
    EXPECT_NE(renderStatus(status).find("\"ch0\""), std::string::npos) << renderStatus(status);
}

// No name generator is given, so the tests are numbered by their position in the table, and
// inserting a case shifts the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Cases, BridgeRefusalTest, ::testing::ValuesIn(kRefusalCases));

// A pressure transducer's table in mV/V: the limits go down without coercion, the device's range
// comes back clamped into the table.
TEST_F(BridgeExpertTest, ATableChecksTheLimitsAndClampsTheReadBack) {
    build(kUsagePressureBridge);
    internal(2.5);
    set(kAttrBridgeScaleType, int64_t{kScaleTypeTable});
    set(kAttrBridgePhysicalUnits, int64_t{kUnitsPsi});
    set(kAttrBridgeTableElectricalValues, list({0.0, 0.001, 0.002}));
    set(kAttrBridgeTablePhysicalValues, list({0.0, 50.0, 100.0}));
    set(kAttrMin, 0.0);
    set(kAttrMax, 100.0);
    verify();
    // The table's electrical values act as plain ratios here: 100 psi is 0.002, and 0.002 * 2.5 V
    // = 0.005 V.
    EXPECT_NEAR(channel->getMaximumAttribute().getDesiredValue(), 0.005, 1e-15);
    EXPECT_DOUBLE_EQ(nQZTEST::doubleOf(get(kAttrMin)), 0.0);
    EXPECT_DOUBLE_EQ(nQZTEST::doubleOf(get(kAttrMax)), 100.0);
    // 0.00125 V / 2.5 V = 0.0005, halfway between the first two entries, so the result is halfway
    // between 0 and 50.
    EXPECT_NEAR(convertOne(0.00125), 25.0, 1e-9);

    set(kAttrMin, -10.0);
    // A user's limit of -10 lies below the table's lowest physical value, 0. It is refused and not
    // clamped; clamping is for the range that comes back from the device.
    const tStatus2 status = verifyFailure();
    EXPECT_EQ(status.getCode(), kErrorRangeOutsideTable) << renderStatus(status);
    EXPECT_TRUE(names(status, kAttrMin) && names(status, kAttrBridgeTablePhysicalValues))
        << renderStatus(status);
}

TEST_F(BridgeExpertTest, TheUsersActualExcitationGoesDownAndIsScaledWith) {
    build();
    internal(2.5);
    set(kAttrActualExcitationValue, 2.48);
    verify();
    EXPECT_DOUBLE_EQ(onDevice<double>(kAttrActualExcitationValue).getCurrentValue(), 2.48);
    EXPECT_EQ(onDevice<double>(kAttrActualExcitationValue).getState(), kAttributeStateExpert);
    // The actual 2.48 V takes the place of the configured 2.5 V in the gain, while the configured
    // value stays set and is used again once the source is external.
    EXPECT_DOUBLE_EQ(bridge->getScalingExcitation(), 2.48);
    EXPECT_DOUBLE_EQ(bridge->getLinearInputExpression().getM(), 1.0 / 2.48);
    // With external excitation 6275 does not count.
    set(kAttrExcitationSource, int64_t{kValueExternal});
    verify();
    EXPECT_DOUBLE_EQ(bridge->getScalingExcitation(), 2.5);
}

TEST_F(BridgeExpertTest, TheExcitationTheDeviceAppliesIsCopiedBack) {
    build();
    internal(2.6);
    verify();
    // The current value follows the device while the desired value keeps the user's 2.6. The
    // conversion below must divide by the applied 2.5 V: with 2.6 V, 0.005 V would read about
    // 0.00192 and miss the tolerance.
    EXPECT_DOUBLE_EQ(own<double>(kAttrExcitationValue).getCurrentValue(), 2.5);
    EXPECT_DOUBLE_EQ(own<double>(kAttrExcitationValue).getDesiredValue(), 2.6);
    EXPECT_DOUBLE_EQ(own<double>(kAttrActualExcitationValue).getCurrentValue(), 2.5);
    EXPECT_NEAR(convertOne(0.005), 0.002, 1e-15);
}

// A change of what enters the conversion after a build pushes the range again.
struct tChangeCase {
    const char* what;
    int32_t attributeID;
    tAttributeValue value;
    // The upper limit in volts expected on the device after the change.
    double maximum;
};

const tChangeCase kChangeCases[] = {
    {"gain", kAttrGainAdjustment, 1.25, 0.02},
    {"excitation", kAttrExcitationValue, 5.0, 0.05},
    {"actual excitation", kAttrActualExcitationValue, 2.0, 0.02},
    {"initial voltage", kAttrInitialBridgeVoltage, 0.001, 0.026},
};

class BridgeChangeTest : public BridgeExpertTest, public ::testing::WithParamInterface<tChangeCase> {};

TEST_P(BridgeChangeTest, PushesTheRangeAgain) {
    build();
    internal(2.5);
    verify();
    // Shows that the first build pushed its range, so a range left stale by the second one would
    // still read 0.025 and fail below.
    EXPECT_DOUBLE_EQ(channel->getMaximumAttribute().getDesiredValue(), 0.025);
    set(GetParam().attributeID, GetParam().value);
    verify();
    EXPECT_NEAR(channel->getMaximumAttribute().getDesiredValue(), GetParam().maximum, 1e-15);
}

INSTANTIATE_TEST_SUITE_P(Cases, BridgeChangeTest, ::testing::ValuesIn(kChangeCases));

// Before a verification the conversions use the configured excitation; a device that reports none
// is refused instead of divided by.
TEST_F(BridgeExpertTest, NoConversionDividesByAnUnusableExcitation) {
    build();
    tStatus2 status;
    int32_t inverted = 0;
    // Nothing has been set or verified yet, and 0.002 from 0.005 V shows that 2.5 V is already in
    // use.
    EXPECT_NEAR(bridge->scale(0.005, 0, tBridgeExpert::kScaleFromBottomToHere, 1, inverted, status), 0.002,
                1e-15);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);

    internal(2.5);
    // The two stages are called directly on the bridge, not through the task, so that the device's
    // excitation can be changed between them.
    bridge->verifyConfiguration(status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    onDevice<double>(kAttrExcitationValue).assignValueIfDifferent(0.0, status);
    // Clears the valid mark on the bridge's own excitation after the device's value became zero,
    // so that the value read before does not hide the zero from the build.
    own<double>(kAttrExcitationValue).setValidMark(0);
    bridge->buildScalingChain(status);
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    EXPECT_TRUE(names(status, kAttrExcitationValue)) << renderStatus(status);
    // The refusal comes before the division: a gain of 1 / 0 would be infinite, and a later
    // conversion would carry it on.
    EXPECT_TRUE(std::isfinite(bridge->getLinearInputExpression().getM()));
}

TEST_F(BridgeExpertTest, InternalExcitationNeedsTheDevicesExcitationAttributes) {
    build();
    internal(2.5);
    tStatus2 status;
    // A counter channel serves as a lower layer that offers no excitation value for the bridge to
    // write to.
    nQZHOST::tSimulatedCounterChannel counter(nullptr, u"Dev1", u"ch0", u"ctr0", 0);
    iChannelExpert* lower = bridge->getLowerExpert();
    bridge->setLowerExpert(&counter);
    bridge->verifyConfiguration(status);
    EXPECT_EQ(status.getCode(), kErrorExcitationValueUnavailable) << renderStatus(status);

    set(kAttrActualExcitationValue, 2.48);
    // This layer has the excitation value but not the actual one, so the 2.48 V set by the user
    // has nowhere to go, which is reported with a different code.
    nQZTEST::tExcitationValueOnlyTestExpert withoutActual;
    bridge->setLowerExpert(&withoutActual);
    // A separate status, since the first one already holds the error of the previous check.
    tStatus2 second;
    bridge->verifyConfiguration(second);
    EXPECT_EQ(second.getCode(), kErrorRequiredServiceMissing) << renderStatus(second);
    // The real lower expert goes back before the local ones are destroyed; otherwise the bridge
    // would still point at them when the fixture is torn down.
    bridge->setLowerExpert(lower);
}

// One wiring with the connection name and terminals expected for it. The sensor and device lists
// run in parallel: entries at the same index are the two ends of one wire.
struct tConnectionCase {
    const char* what;
    int32_t configuration;
    int32_t source;
    const char16_t* name;
    std::vector<std::u16string> sensor;
    std::vector<std::u16string> device;
};

// The sensor terminals carry the connection name as their prefix, so a changed name changes them
// too. A half bridge has no CH-, a quarter bridge has QTR in place of EX-, and external excitation
// adds a pair for the supply.
const tConnectionCase kConnectionCases[] = {
    {"full bridge",
     kBridgeFull,
     kValueInternal,
     u"Full Bridge",
     {u"Full Bridge/CH+", u"Full Bridge/CH-", u"Full Bridge/EX+", u"Full Bridge/EX-"},
     {u"Dev1/ai0", u"Dev1/ai8", u"Dev1/vex0+", u"Dev1/vex0-"}},
    {"half bridge",
     kBridgeHalf,
     kValueInternal,
     u"Half Bridge",
     {u"Half Bridge/CH+", u"Half Bridge/EX+", u"Half Bridge/EX-"},
     {u"Dev1/ai0", u"Dev1/vex0+", u"Dev1/vex0-"}},
    {"quarter bridge",
     kBridgeQuarter,
     kValueInternal,
     u"Quarter Bridge",
     {u"Quarter Bridge/CH+", u"Quarter Bridge/EX+", u"Quarter Bridge/QTR"},
     {u"Dev1/ai0", u"Dev1/vex0+", u"Dev1/qtr0"}},
    {"external excitation",
     kBridgeFull,
     kValueExternal,
     u"Strain Gage Ext Excit In",
     {u"Strain Gage Ext Excit In/CH+", u"Strain Gage Ext Excit In/CH-", u"Strain Gage Ext Excit In/EX+",
      u"Strain Gage Ext Excit In/EX-", u"Strain Gage Ext Excit In/EXT EX+",
      u"Strain Gage Ext Excit In/EXT EX-"},
     {u"Dev1/ai0", u"Dev1/ai8", u"Dev1/vex0+", u"Dev1/vex0-", u"Dev1/extex0+", u"Dev1/extex0-"}},
};

class BridgeConnectionTest : public BridgeExpertTest,
                             public ::testing::WithParamInterface<tConnectionCase> {};

// The diagram is read straight after the two settings, without an explicit verification in
// between.
TEST_P(BridgeConnectionTest, NamesTheWiringAndItsTerminals) {
    build();
    set(kAttrBridgeConfiguration, int64_t{GetParam().configuration});
    set(kAttrExcitationSource, int64_t{GetParam().source});
    EXPECT_EQ(nQZTEST::textOf(get(kAttrConnectionName)), GetParam().name);
    EXPECT_EQ(nQZTEST::textsOf(get(kAttrChannelTerminalNames)), GetParam().sensor);
    EXPECT_EQ(nQZTEST::textsOf(get(kAttrDeviceTerminalNames)), GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(Cases, BridgeConnectionTest, ::testing::ValuesIn(kConnectionCases));

// Without excitation terminals below, the diagram falls back to a different name and to the two
// input terminals, and no error is raised. No source is set here, so the name also shows that the
// default source counts as external.
TEST_F(BridgeExpertTest, ExternalExcitationWithoutItsTerminalsKeepsTheInputPair) {
    build();
    nQZHOST::tSimulatedCounterChannel counter(nullptr, u"Dev1", u"ch0", u"ctr0", 0);
    iChannelExpert* lower = bridge->getLowerExpert();
    bridge->setLowerExpert(&counter);
    tStatus2 status;
    auto* name = attributeCast<tAttribute<nQZCABS100::tCaseInsensitiveBasicString>>(
        bridge->getAttribute(kAttrConnectionName, status));
    auto* terminals = attributeCast<tAttribute<nQZCABS100::tVector<nQZCABS100::tCaseInsensitiveBasicString>>>(
        bridge->getAttribute(kAttrChannelTerminalNames, status));
    ASSERT_TRUE(name && terminals);
    EXPECT_EQ(std::u16string(name->getCurrentValue().c_str()), u"Full Bridge Ext Excit");
    EXPECT_EQ(terminals->getCurrentValue().size(), 2u);
    bridge->setLowerExpert(lower);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
}

// A layer below that names the connection itself.
class tNamingTestExpert : public nQZTEST::tSensorTestExpert {
public:
    // Answers for the connection name with its own attribute and leaves other numbers to the base
    // class. The pointer it returns is to a member, so it is good for as long as this object
    // lives.
    tAttributeBase* findAttribute(int32_t attributeID, tStatus2& status) override {
        return attributeID == kAttrConnectionName ? &name
                                                  : tSensorTestExpert::findAttribute(attributeID, status);
    }
    tAttribute<nQZCABS100::tCaseInsensitiveBasicString> name{kAttrConnectionName};
};

// With internal excitation the bridge would call this wiring "Full Bridge" by itself; the name
// from the layer below takes precedence, even though it is set there as a default value.
TEST_F(BridgeExpertTest, AConnectionNameFromBelowIsTaken) {
    build();
    internal(2.5);
    tNamingTestExpert below;
    tStatus2 status;
    below.name.setDefaultValue(u"Load Cell 3", status);
    iChannelExpert* lower = bridge->getLowerExpert();
    bridge->setLowerExpert(&below);
    auto* name = attributeCast<tAttribute<nQZCABS100::tCaseInsensitiveBasicString>>(
        bridge->getAttribute(kAttrConnectionName, status));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::u16string(name->getCurrentValue().c_str()), u"Load Cell 3");
    // Needed before below goes out of scope, as the bridge holds a pointer to it.
    bridge->setLowerExpert(lower);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
}

} // namespace
