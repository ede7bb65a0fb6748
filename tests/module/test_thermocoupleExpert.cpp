// The thermocouple expert on the host's task and simulated device: created by class name over the
// device's voltage channel, set up as a user would (state 1, committed, the observer told),
// verified and converting acquired volts. Reference values are the published ITS-90 tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "qzflav/thermocoupleConvert.h"
#include "qzhlx/attributeCreation.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tContinuousRangeErrorDescription.h"
#include "qzhost/tSimulatedChannelExpert.h"
#include "qzhost/tSimulatedDevice.h"
#include "qzhost/tTask.h"
#include "qzkob/tMemoryObjectStream.h"
#include "qzplov/tGenericStatusDescription.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "qzvrql/tInputLinearScaleExpression.h"
#include "support/expertTask.h"
#include "support/module/linearTestExpert.h"
#include "support/sensorTestExpert.h"
#include "support/testClass.h"
#include "tCJCExpert.h"
#include "tThermistorExpert.h"
#include "tThermocoupleExpert.h"

// The test experts derive from module classes, which carry no RTTI: this file is built with
// -fno-rtti like the module.
namespace {

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZHOST::tAttributeValue;
using nQZHOST::tSimulatedChannelKind;
using nQZHOST::tTask;
using nQZKOB100::tClassID;
using nQZKOB100::tObject;
using nQZTEST::doubleOf;
using nQZTEST::integerOf;
using nQZTEST::textOf;
using nQZTOVK100::tThermocoupleExpert;
using nQZTOVK100::tTransducerExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

constexpr char kThermocoupleClass[] = "nQZTOVK100::tThermocoupleExpert";
constexpr char kCjcExpertClass[] = "nQZTOVK100::tCJCExpert";
constexpr char kSensorClass[] = "test::tThermocoupleCjcSensorExpert";
constexpr char kFlaglessClass[] = "test::tThermocoupleFlaglessExpert";

// One of the two variant values in this file for which the expert names its built-in range
// initializer; 11458 is the other. With kValueNone the plain initializer is named and the built-in
// source is refused as out of range.
constexpr int32_t kBuiltInCjcVariant = 11457;
constexpr int32_t kErrorCjcChannelNotSpecified = -200360;
constexpr int32_t kErrorCjcChannelIsThisChannel = -200352;
constexpr int32_t kErrorCjcChannelNotCapable = -200976;
// Expected in polynomial mode alone: the type K inverse functions start at -200 degC, so a
// requested minimum of -250 gives this code, while table mode accepts the same minimum.
constexpr int32_t kErrorMinimumBelowInverseRange = -201171;
// The thermocouple expert reports this code when creating the hidden channel fails because the
// cold-junction expert refuses the sensor. The refusal's own code is different.
constexpr int32_t kErrorBuiltInCjcNotSupported = -200576;

// ---- test experts ----

// A temperature sensor of 10 mV per degree, able to serve a thermocouple's cold junction.
using tCjcSensorExpert = nQZTEST::tSensorTestExpert;

// 10 mV per unit over a device channel whose cold-junction flag it does not pass on.
class tFlaglessExpert : public nQZTEST::tLinearTestExpert {
public:
    // The slope of 100 units per volt is the inverse of 10 mV per unit, so 0.25 V reads as 25.
    tFlaglessExpert() : tLinearTestExpert(100.0, 0.0) {}
    // Answers the cold-junction flag with null and leaves the status untouched, so the caller sees
    // an absent attribute and not a failed lookup. Other IDs go to the base class, which keeps the
    // channel usable in all other respects.
    nQZHLX200::tAttributeBase* findAttribute(int32_t attributeID, tStatus2& status) override {
        return attributeID == kAttrCjcCapable ? nullptr
                                              : tLinearTestExpert::findAttribute(attributeID, status);
    }
};

const auto gSensorClass = nQZTEST::registerTestClass<tCjcSensorExpert>(kSensorClass);
const auto gFlaglessClass = nQZTEST::registerTestClass<tFlaglessExpert>(kFlaglessClass);

// ---- reading what the task and the statuses say ----

std::u16string text(const nQZCABS100::tCaseInsensitiveBasicString& value) {
    // Copies by pointer and length into a standard string, so comparisons in the tests are exact.
    // That matters where a report has to repeat the user's spelling: "TEMP0" and "temp0" differ
    // here, although the source type ignores case.
    return std::u16string(value.c_str(), value.size());
}

// Returns null when the status carries no description of this kind, and both readers below take
// null as "no entries". kobCast does the checked downcast through the object system because
// dynamic_cast needs RTTI, which this build turns off.
const nQZPLOV100::tGenericStatusDescription* genericOf(const tStatus2& status) {
    return nQZKOB100::kobCast<nQZPLOV100::tGenericStatusDescription>(
        static_cast<const tObject*>(status.getDescription()));
}

// The doubles and the texts a generic description files under the usage, in order.
std::vector<double> describedDoubles(const tStatus2& status, int32_t usage) {
    // Usage and data type are both compared before the value is read: an entry's value has one
    // member per type, and doubleValue is meaningful just for an entry marked as double. A status
    // without a generic description gives an empty vector, which is what the error-free cases
    // expect.
    std::vector<double> found;
    if (const auto* description = genericOf(status))
        for (uint32_t i = 0; i < description->getEntryCount(); ++i)
            if (description->getUsageAndDataTypeVector()[i].usage == usage &&
                description->getUsageAndDataTypeVector()[i].dataType == nQZPLOV100::kDataTypeDouble)
                found.push_back(description->getEntryValue(i).doubleValue);
    return found;
}
std::vector<std::u16string> describedTexts(const tStatus2& status, int32_t usage) {
    // Same filter as for the doubles, with wide strings. Texts are copied out, so the result does
    // not depend on the status staying alive.
    std::vector<std::u16string> found;
    if (const auto* description = genericOf(status))
        for (uint32_t i = 0; i < description->getEntryCount(); ++i)
            if (description->getUsageAndDataTypeVector()[i].usage == usage &&
                description->getUsageAndDataTypeVector()[i].dataType == nQZPLOV100::kDataTypeWideString)
                found.push_back(text(description->getEntryValue(i).text));
    return found;
}

// E(T) of the published ITS-90 tables, in volts.
constexpr double kK25 = 1.000e-3;
// With E(25), these give the volts a type K thermocouple delivers when its cold junction is warm.
// With the hot end at 100 degC and the junction at 25 the input is 4.096 - 1.000 = 3.096 mV, with
// the junction at 50 it is 4.096 - 2.023 = 2.073 mV. Both must convert to 100 degC.
constexpr double kK50 = 2.023e-3;
constexpr double kK100 = 4.096e-3;
constexpr double kJ25 = 1.277e-3;

// The device's range covers every type: the minimum reads back as the inverse function at the type's
// lowest voltage.
double lowestReadBack(int32_t type) {
    // Converts the type's coldest temperature to a voltage and that voltage back to degrees. The
    // result is not the coldest temperature itself, because the inverse function is extrapolated
    // down there, so the tests compare the minimum with this round trip and not with a constant
    // such as -270.
    tStatus2 status;
    const double coldest = nQZFLAV100::getThermocoupleMinTemperature(type, status);
    return nQZFLAV100::voltageToThermocoupleTemperature(
        nQZFLAV100::temperatureToThermocoupleVoltage(coldest, type, status), type, status);
}

// A task with Dev1 and a thermocouple "temp0" on Dev1/ai0.
class ThermocoupleExpertTest : public nQZTEST::ExpertTaskTest {
protected:
    // The class list runs from the top of the stack down, so a list with the Fahrenheit expert
    // first puts it above the thermocouple. The channel is named temp0 whatever the arguments are,
    // since the helpers and the expected reports use that name.
    void addThermocouple(std::vector<std::string> classes = {kThermocoupleClass},
                         const char16_t* physical = u"Dev1/ai0") {
        addChannel(classes, physical, u"temp0");
        // tc and deviceChannel are plain pointers to the two ends of the stack: the expert under
        // test and the simulated device expert that receives the pushed range. Both are looked up
        // after the channel exists, and tc is checked before the test uses it.
        tc = findExpert<tThermocoupleExpert>();
        ASSERT_NE(tc, nullptr);
        deviceChannel = task.getDeviceChannelExpert(u"temp0");
    }

    // The sensor turns 10 mV into one degree, so a test that wants a junction at 25 feeds it 0.25
    // V. Null comes back when the channel cannot be created, hence the ASSERT_NE around the calls.
    tCjcSensorExpert* addSensor(const char16_t* name, const char16_t* physical) {
        tStatus2 status;
        task.addChannel(name, physical, {kSensorClass}, status);
        EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
        return status.isFatal() ? nullptr
                                : nQZKOB100::kobCast<tCjcSensorExpert>(task.getModuleExperts(name).at(0));
    }

    // Null until addThermocouple has run. Tests that build their own tTask do not use it and fetch
    // the expert from that task instead.
    tThermocoupleExpert* tc = nullptr;
    // The device's channel expert of temp0.
    nQZHOST::tSimulatedChannelExpert* deviceChannel = nullptr;
};

// ---- creation ----

TEST_F(ThermocoupleExpertTest, RangeInitializerFollowsTheDevicesBuiltInSensor) {
    // One row without a built-in sensor and one for each variant that has one. The last column is
    // the consequence of the initializer's name: it decides whether the internal source is within
    // the attribute's valid values.
    const struct {
        int32_t variant;
        const char* initializer;
        bool builtInAdmitted;
    } cases[] = {
        {kValueNone, "nQZTOVK100::tThermocoupleAttributeRangeInitializer", false},
        {11457, "nQZTOVK100::tThermocoupleBuiltInCJCAttributeRangeInitializer", true},
        {11458, "nQZTOVK100::tThermocoupleBuiltInCJCAttributeRangeInitializer", true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        // The cases share one task, so each gets a physical channel and a name of its own: ai0
        // with tcai0, then ai1 with tcai1, then ai2 with tcai2. Defaults given to one physical
        // channel therefore cannot leak into the next case. The single digit limits this scheme to
        // ten cases.
        const std::u16string physical = u"ai" + std::u16string(1, static_cast<char16_t>(u'0' + index));
        const std::u16string channel = u"tc" + physical;
        ++index;
        // The device defaults are in place before addChannel, so the expert finds them when it is
        // created over the device channel.
        setDeviceDefault(physical.c_str(), kAttrBuiltInCjcVariant, int64_t{c.variant});
        // The device reports the temperature itself: no hidden channel to make.
        setDeviceDefault(physical.c_str(), kAttrBuiltInCjcPhysicalChannel, std::u16string());
        tStatus2 status;
        task.addChannel(channel.c_str(), (u"Dev1/" + physical).c_str(), {kThermocoupleClass}, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        auto* expert = nQZKOB100::kobCast<tThermocoupleExpert>(task.getModuleExperts(channel.c_str()).at(0));
        nQZCABS100::tNarrowString name;
        expert->getAttributeRangeInitializerClassName(name);
        EXPECT_STREQ(name.c_str(), c.initializer);
        // Only the built-in initializer admits the built-in source.
        task.setAttribute(channel.c_str(), kAttrCjcSource, int64_t{kValueInternal}, status);
        EXPECT_EQ(status.getCode(), c.builtInAdmitted ? 0 : kErrorValueOutOfRange) << renderStatus(status);
    }
    // An expert without a device below names the plain one.
    tThermocoupleExpert alone;
    // An expert that was never put into a stack has no device to ask about a variant. The name
    // must still come out, so this checks the path with nothing below.
    nQZCABS100::tNarrowString name;
    alone.getAttributeRangeInitializerClassName(name);
    EXPECT_STREQ(name.c_str(), "nQZTOVK100::tThermocoupleAttributeRangeInitializer");
}

TEST_F(ThermocoupleExpertTest, DefaultsAndAConnectionNamedAfterTheType) {
    addThermocouple();
    // These reads come before any verification, so they show the attributes as creation left them.
    // Later the range limits change: a verification replaces the current minimum and maximum by
    // what the device's range reads back as.
    EXPECT_EQ(integerOf(get(kAttrThermocoupleType)), kThermocoupleTypeJ);
    EXPECT_EQ(integerOf(get(kAttrCjcSource)), kCjcSourceConstant);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrCjcValue)), 25.0);
    EXPECT_EQ(textOf(get(kAttrCjcChannel)), u"");
    EXPECT_EQ(textOf(get(kAttrBuiltInCjcChannelName)), u"");
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrLeadOffsetVoltage)), 0.0);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrMin)), 0.0);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrMax)), 100.0);
    // Fetched as the attribute object and not just by value, because three things are checked
    // separately: the current value, the default and the state. A value equal to the default could
    // also have been set by the user, and the state tells these apart.
    auto* scaleType = attribute<tAttribute<int32_t>>(kAttrThermocoupleScaleType);
    ASSERT_NE(scaleType, nullptr);
    EXPECT_EQ(scaleType->getCurrentValue(), kScaleTypePolynomial);
    EXPECT_EQ(scaleType->getDefaultValue(), kScaleTypePolynomial);
    EXPECT_EQ(scaleType->getState(), kAttributeStateDefault);
    // The observed attributes are of their observable classes.
    EXPECT_NE(attribute<tAttributeObservable<int32_t>>(kAttrCjcSource), nullptr);
    EXPECT_NE(attribute<tThermocoupleExpert::tChannelNameAttribute>(kAttrCjcChannel), nullptr);

    // The name ends in the type's letter and is also the prefix of both channel terminals, so all
    // three texts have to change together when the type does. The device terminals come from the
    // physical channel and carry no type.
    EXPECT_EQ(textOf(get(kAttrConnectionName)), u"Thermocouple-J");
    EXPECT_EQ(std::get<std::vector<std::u16string>>(get(kAttrChannelTerminalNames)),
              (std::vector<std::u16string>{u"Thermocouple-J/CH+", u"Thermocouple-J/CH-"}));
    EXPECT_EQ(std::get<std::vector<std::u16string>>(get(kAttrDeviceTerminalNames)),
              (std::vector<std::u16string>{u"Dev1/ai0", u"Dev1/ai8"}));
    // A new type renames the connection at once.
    set(kAttrThermocoupleType, int64_t{kThermocoupleTypeT});
    EXPECT_EQ(textOf(get(kAttrConnectionName)), u"Thermocouple-T");
    EXPECT_EQ(std::get<std::vector<std::u16string>>(get(kAttrChannelTerminalNames)),
              (std::vector<std::u16string>{u"Thermocouple-T/CH+", u"Thermocouple-T/CH-"}));
}

// ---- constant and device-reported cold junction ----

TEST_F(ThermocoupleExpertTest, ConstantColdJunctionOffsetsTheMicrovolts) {
    addThermocouple();
    set(kAttrCjcValue, 25.0);
    // Verification builds the scaling chain, so the expressions are inspected after it. The chain
    // for a constant junction is: volts times 1e6, plus the junction's voltage in microvolts, then
    // the inverse function to degrees.
    verify();
    // Type J at 25 degC: 1.277 mV.
    EXPECT_EQ(tc->getTemperatureInput(), &tc->getConstantCjcExpression());
    EXPECT_EQ(tc->getConstantCjcExpression().getInputPtr(), &tc->getMicrovoltExpression());
    EXPECT_DOUBLE_EQ(tc->getConstantCjcExpression().getM(), 1.0);
    // For a junction at 25 degC the offset is E(25) = 1277 microvolts. The tolerance is half a
    // microvolt because the table value is rounded to a whole one.
    EXPECT_NEAR(tc->getConstantCjcExpression().getB(), 1e6 * kJ25, 0.5);
    EXPECT_DOUBLE_EQ(tc->getMicrovoltExpression().getM(), 1e6);
    EXPECT_DOUBLE_EQ(tc->getMicrovoltExpression().getB(), 0.0);
    // 5.269 mV is type J at 100 degC. The measured part is 5.269 - 1.277 = 3.992 mV; the chain
    // makes it 3992 microvolts, adds 1277 and converts 5269 microvolts to 100 degC.
    EXPECT_NEAR(convertOne(5.269e-3 - kJ25), 100.0, 0.05);

    // Type K: 1 mV measured reaches the inverse function as 1000 + E(25) microvolts.
    set(kAttrThermocoupleType, int64_t{kThermocoupleTypeK});
    verify();
    EXPECT_NEAR(tc->getConstantCjcExpression().getB(), 1e6 * kK25, 0.5);
    // 1000 measured plus 1000 for the junction is 2000 microvolts, a little under E(50) = 2023, so
    // the answer lies just below 50 degC. Adding temperatures in place of voltages would give a
    // different result, since E(T) is not a straight line.
    EXPECT_NEAR(convertOne(0.001), 49.48, 0.01);
    // A new junction temperature is a new offset.
    set(kAttrCjcValue, 0.0);
    verify();
    // E(0) is zero by definition of the tables, so the offset vanishes and the input is the
    // published voltage itself.
    EXPECT_DOUBLE_EQ(tc->getConstantCjcExpression().getB(), 0.0);
    EXPECT_NEAR(convertOne(kK100), 100.0, 0.05);
}

TEST_F(ThermocoupleExpertTest, TheRangeHoldsForAnyJunctionFrom0To50Degrees) {
    addThermocouple();
    set(kAttrThermocoupleType, int64_t{kThermocoupleTypeK});
    verify();
    // 0 to 100 degC pushes E(0) - E(50) to E(100) - E(0).
    EXPECT_NEAR(deviceChannel->getMinimumAttribute().getDesiredValue(), -kK50, 0.5e-6);
    // The measured voltage is E(hot) - E(junction), so a warm junction lowers it. The minimum is
    // therefore taken with the junction at 50 degC and the maximum with it at 0; a range pushed
    // for one fixed junction would be too narrow for the others.
    EXPECT_NEAR(deviceChannel->getMaximumAttribute().getDesiredValue(), kK100, 0.5e-6);
    EXPECT_EQ(deviceChannel->getMaximumAttribute().getState(), kAttributeStateExpert);
    // The type's own lowest voltage, -6.458 mV, is lowered by E(50) = 2.023 mV to -8.481 mV. The
    // upper limit stays at 54.886 mV, the voltage at 1372 degC, because a junction at 0 degC takes
    // nothing off.
    EXPECT_NEAR(tc->getElectricalLow(), -6.458e-3 - kK50, 1e-6);
    EXPECT_NEAR(tc->getElectricalHigh(), 54.886e-3, 1e-6);
    // The device takes +-0.1 V, which covers the whole type: the limits read back as the type's.
    EXPECT_DOUBLE_EQ(deviceChannel->getMaximumAttribute().getCurrentValue(), 0.1);
    // The device's 0.1 V is far above 54.886 mV, so on the way up it is held at the electrical
    // limit and reads back as the type's highest temperature.
    EXPECT_NEAR(doubleOf(get(kAttrMax)), 1372.0, 0.1);
    // The minimum reads back as the inverse function at the type's lowest voltage, which it
    // extrapolates below -200 degC.
    EXPECT_NEAR(doubleOf(get(kAttrMin)), lowestReadBack(kThermocoupleTypeK), 1e-6);
    EXPECT_GT(doubleOf(get(kAttrMin)), -270.0);
    // The read-back changes the current value and leaves the desired one alone: the user's 100
    // survives beside the 1372 in use. Later verifications start again from the desired value.
    auto* maximum = attribute<tAttribute<double>>(kAttrMax);
    EXPECT_DOUBLE_EQ(maximum->getDesiredValue(), 100.0);
    EXPECT_EQ(maximum->getValidMark(), 1);

    // Single values: down with the junction at 0 degC for a maximum, up again.
    int32_t inverted = 0;
    tStatus2 status;
    // The third argument picks the direction: 1 goes down from degrees to volts, 2 goes up from
    // volts to degrees. The fourth asks for clamping when it is 1. For a maximum the junction
    // counts as 0 degC, so 100 degC gives the full 4.096 mV.
    EXPECT_NEAR(tc->scale(100.0, tThermocoupleExpert::kLimitRoleMaximum, 1, 0, inverted, status), kK100,
                0.5e-6);
    EXPECT_NEAR(tc->scale(kK100, tThermocoupleExpert::kLimitRoleMaximum, 2, 0, inverted, status), 100.0,
                0.05);
    // Outside the type or the electrical limits without coerce: -200077; with it, clamped.
    EXPECT_NEAR(tc->scale(1400.0, tThermocoupleExpert::kLimitRoleMaximum, 1, 1, inverted, status), 54.886e-3,
                1e-6);
    // The same status is used for the next, failing call, so its being zero is checked first:
    // clamping 1400 to 1372 degC must not leave an error behind.
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    tc->scale(1400.0, tThermocoupleExpert::kLimitRoleMaximum, 1, 0, inverted, status);
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    // A fresh status is needed because the previous one already holds the same error code and
    // would satisfy the check without this call doing anything. 0.06 V lies above the electrical
    // limit of 54.886 mV.
    tStatus2 beyond;
    tc->scale(0.06, tThermocoupleExpert::kLimitRoleMaximum, 2, 0, inverted, beyond);
    EXPECT_EQ(beyond.getCode(), kErrorValueOutOfRange) << renderStatus(beyond);
}

TEST_F(ThermocoupleExpertTest, DeviceReportedColdJunctionIsUsedAsAConstant) {
    // An empty physical channel together with a variant means the device measures the junction
    // itself and reports a number. The value of 50 differs from the constant's default of 25, so
    // using the wrong source would change the result.
    setDeviceDefault(u"ai0", kAttrBuiltInCjcVariant, int64_t{kBuiltInCjcVariant});
    setDeviceDefault(u"ai0", kAttrBuiltInCjcPhysicalChannel, std::u16string());
    setDeviceDefault(u"ai0", kAttrBuiltInCjcTemperature, 50.0);
    addThermocouple();
    set(kAttrThermocoupleType, int64_t{kThermocoupleTypeK});
    set(kAttrCjcSource, int64_t{kValueInternal});
    // No sensor channel: no hidden channel, nothing in use.
    EXPECT_EQ(textOf(get(kAttrBuiltInCjcChannelName)), u"");
    EXPECT_EQ(task.getChannelNames(true), (std::vector<std::u16string>{u"temp0"}));
    verify();
    // The pointer is kept and read again after the source has changed below, which shows that the
    // expert updates this same attribute in both directions.
    auto* enable = attribute<tAttribute<uint32_t>>(kAttrBuiltInCjcEnable);
    ASSERT_NE(enable, nullptr);
    EXPECT_EQ(enable->getCurrentValue(), 1u);
    EXPECT_EQ(enable->getState(), kAttributeStateExpert);
    EXPECT_DOUBLE_EQ(tc->getCjcTemperatureInUse(), 50.0);
    EXPECT_EQ(tc->getTemperatureInput(), &tc->getConstantCjcExpression());
    // The reported 50 degC goes through the same constant expression as a value typed in by the
    // user, giving an offset of 2023 microvolts. The input of 2.073 mV then adds up to 4096 and
    // converts to 100 degC.
    EXPECT_NEAR(tc->getConstantCjcExpression().getB(), 1e6 * kK50, 0.5);
    EXPECT_NEAR(convertOne(kK100 - kK50), 100.0, 0.05);

    // A constant source turns the device's measurement off again.
    set(kAttrCjcSource, int64_t{kCjcSourceConstant});
    verify();
    EXPECT_EQ(enable->getCurrentValue(), 0u);
    // The state stays at "expert" with the value 0: switching off is an explicit write and not a
    // return to the default, so the device is told to stop measuring.
    EXPECT_EQ(enable->getState(), kAttributeStateExpert);
    // Back on the constant source the junction is at its default of 25 degC, so 3.096 mV is now
    // the input for 100 degC.
    EXPECT_NEAR(convertOne(kK100 - kK25), 100.0, 0.05);
}

// ---- the mended faults ----

// Limits computed for the previous type clamped the read-back (K's 54.886 mV is about 970 degC of
// type J); a lead offset alone must push the range again too.
TEST_F(ThermocoupleExpertTest, TypeOrLeadOffsetAloneRecomputesTheLimitsAndPushesTheRange) {
    // Each row changes a single attribute of a verified type K channel. electricalHigh belongs to
    // the type, while pushedMaximum follows the requested 100 degC: 5.269 mV for J, 4.279 for T.
    // With the lead offset it is 4.096 + 1 = 5.096 mV, and the electrical limit stays at K's
    // 54.886.
    const struct {
        const char* what;
        int32_t attributeID;
        tAttributeValue value;
        double electricalHigh;
        double pushedMaximum;
        double readBackMaximum;
        double readBackMinimum;
    } cases[] = {
        {"type K to J", kAttrThermocoupleType, int64_t{kThermocoupleTypeJ}, 69.553e-3, 5.269e-3, 1200.0,
         lowestReadBack(kThermocoupleTypeJ)},
        {"type K to T", kAttrThermocoupleType, int64_t{kThermocoupleTypeT}, 20.872e-3, 4.279e-3, 400.0,
         lowestReadBack(kThermocoupleTypeT)},
        {"lead offset", kAttrLeadOffsetVoltage, 0.001, 54.886e-3, kK100 + 0.001, 1372.0,
         lowestReadBack(kThermocoupleTypeK)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new task for each row, since the starting point has to be type K with its limits
        // already computed and not what the previous row left.
        tTask fresh;
        tStatus2 status;
        fresh.addDevice(u"Dev1", status);
        fresh.addChannel(u"temp0", u"Dev1/ai0", {kThermocoupleClass}, status);
        fresh.setAttribute(u"temp0", kAttrThermocoupleType, int64_t{kThermocoupleTypeK}, status);
        // This first verification is essential: it computes and stores type K's limits, which the
        // single change below then has to replace. Without it there would be nothing stale to
        // find.
        fresh.verify(status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        auto* expert = nQZKOB100::kobCast<tThermocoupleExpert>(fresh.getModuleExperts(u"temp0").at(0));
        // The device expert is kept for comparing the pushed range, which the thermocouple's own
        // attributes do not show once the read-back has replaced their current values.
        nQZHOST::tSimulatedChannelExpert* below = fresh.getDeviceChannelExpert(u"temp0");

        fresh.setAttribute(u"temp0", c.attributeID, c.value, status);
        fresh.verify(status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        EXPECT_NEAR(expert->getElectricalHigh(), c.electricalHigh, 1e-6);
        EXPECT_NEAR(below->getMaximumAttribute().getDesiredValue(), c.pushedMaximum, 1e-6);
        EXPECT_NEAR(doubleOf(fresh.getAttribute(u"temp0", kAttrMax, status)), c.readBackMaximum, 0.1);
        EXPECT_NEAR(doubleOf(fresh.getAttribute(u"temp0", kAttrMin, status)), c.readBackMinimum, 1e-6);
        // A second verification with nothing changed keeps what the first read back.
        fresh.verify(status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        EXPECT_NEAR(doubleOf(fresh.getAttribute(u"temp0", kAttrMax, status)), c.readBackMaximum, 0.1);
    }
}

// After a read-back the current minimum is the device's range in degrees (-270 for type K); the
// checks against the type are about what the user asked for.
TEST_F(ThermocoupleExpertTest, RangeChecksUseTheUsersRangeNotTheReadBack) {
    addThermocouple();
    set(kAttrThermocoupleType, int64_t{kThermocoupleTypeK});
    verify();
    // Confirms the starting point of the test: the current minimum is now below the inverse
    // functions' -200, so a check that used it would refuse the verifications below. The user's
    // own minimum is still 0.
    ASSERT_LT(doubleOf(get(kAttrMin)), -200.0);
    // Only the maximum changes: the minimum the user asked for (0) is above the inverse functions' -200.
    set(kAttrMax, 200.0);
    // A check on the current minimum would end here with -201171, although the user asked for 0 to
    // 200 degC.
    verify();
    // Only the type changes: J's -210 is above the read-back -270 of K.
    set(kAttrThermocoupleType, int64_t{kThermocoupleTypeJ});
    // The desired range of 0 to 200 lies within type J, so the change of type passes. K's
    // read-back minimum lies below J's -210 and would have been refused.
    verify();
    EXPECT_NEAR(doubleOf(get(kAttrMax)), 1200.0, 0.1);
}

// The limits' reports are in the units of the experts above; at the top of a stack there are none
// and the values are in degC.
TEST_F(ThermocoupleExpertTest, RangeReportsAreInTheUnitsOfTheTopOfTheStack) {
    const struct {
        const char* what;
        bool fahrenheitAbove;
        int32_t scaleType;
        double minimum; // in the top expert's units
        int32_t code;
        std::vector<double> inverseLimit;    // usage 316
        std::vector<double> reportedMinimum; // usage 36
    } cases[] = {
        {"top, polynomial",
         false,
         kScaleTypePolynomial,
         -250.0,
         kErrorMinimumBelowInverseRange,
         {-200.0},
         {-250.0}},
        {"top, table", false, kScaleTypeTable, -250.0, 0, {}, {}},
        {"top, at the limit", false, kScaleTypePolynomial, -200.0, 0, {}, {}},
        {"under degF, polynomial",
         true,
         kScaleTypePolynomial,
         -418.0,
         kErrorMinimumBelowInverseRange,
         {-328.0},
         {-418.0}},
        {"under degF, table", true, kScaleTypeTable, -418.0, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tTask fresh;
        tStatus2 status;
        fresh.addDevice(u"Dev1", status);
        std::vector<std::string> classes{kThermocoupleClass};
        if (c.fahrenheitAbove)
            classes.insert(classes.begin(), nQZTEST::kFahrenheitTestExpertClass);
        fresh.addChannel(u"temp0", u"Dev1/ai0", classes, status);
        fresh.setAttribute(u"temp0", kAttrThermocoupleType, int64_t{kThermocoupleTypeK}, status);
        fresh.setAttribute(u"temp0", kAttrThermocoupleScaleType, int64_t{c.scaleType}, status);
        fresh.setAttribute(u"temp0", kAttrMin, c.minimum, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        fresh.verify(status);
        EXPECT_EQ(status.getCode(), c.code) << renderStatus(status);
        const std::vector<double> limit = describedDoubles(status, 316);
        const std::vector<double> minimum = describedDoubles(status, 36);
        ASSERT_EQ(limit.size(), c.inverseLimit.size()) << renderStatus(status);
        ASSERT_EQ(minimum.size(), c.reportedMinimum.size()) << renderStatus(status);
        for (size_t i = 0; i < limit.size(); ++i) {
            EXPECT_NEAR(limit[i], c.inverseLimit[i], 1e-9);
            EXPECT_NEAR(minimum[i], c.reportedMinimum[i], 1e-9);
        }
        if (c.code != 0) {
            EXPECT_EQ(describedTexts(status, nQZPLOV100::kUsageChannelName),
                      (std::vector<std::u16string>{u"temp0"}));
        }
    }
}

TEST_F(ThermocoupleExpertTest, MinimumOutsideTheTypeIsReportedWithTheTypesRangeInTopUnits) {
    const struct {
        const char* what;
        bool fahrenheitAbove;
        double minimum;
        double low;
        double high;
    } cases[] = {
        {"top", false, -300.0, -270.0, 1372.0},
        {"under degF", true, -508.0, -454.0, 2501.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tTask fresh;
        tStatus2 status;
        fresh.addDevice(u"Dev1", status);
        std::vector<std::string> classes{kThermocoupleClass};
        if (c.fahrenheitAbove)
            classes.insert(classes.begin(), nQZTEST::kFahrenheitTestExpertClass);
        fresh.addChannel(u"temp0", u"Dev1/ai0", classes, status);
        fresh.setAttribute(u"temp0", kAttrThermocoupleType, int64_t{kThermocoupleTypeK}, status);
        fresh.setAttribute(u"temp0", kAttrThermocoupleScaleType, int64_t{kScaleTypeTable}, status);
        fresh.setAttribute(u"temp0", kAttrMin, c.minimum, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        fresh.verify(status);
        ASSERT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
        const auto* range = nQZKOB100::kobCast<tContinuousRangeErrorDescription<double>>(
            static_cast<const tObject*>(status.getDescription()));
        ASSERT_NE(range, nullptr) << renderStatus(status);
        EXPECT_EQ(range->getAttributeID(), kAttrMin);
        EXPECT_NEAR(range->getRejectedValue(), c.minimum, 1e-9);
        EXPECT_NEAR(range->getMinimum(), c.low, 1e-9);
        EXPECT_NEAR(range->getMaximum(), c.high, 1e-9);
        EXPECT_NE(renderStatus(status).find("temp0"), std::string::npos) << renderStatus(status);
    }
}

// ---- the lead offset and the device's flag ----

TEST_F(ThermocoupleExpertTest, DeviceWithoutLeadOffsetForcesItToZero) {
    // Flag 1 lets the user's 10 mV through and flag 0 puts zero in use. The flag is a default of
    // the physical channel, so it is given before the channel is created.
    const struct {
        uint32_t tcDeviceFlag;
        double leadInUse;
    } cases[] = {{1u, 0.01}, {0u, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tcDeviceFlag);
        tTask fresh;
        tStatus2 status;
        fresh.addDevice(u"Dev1", status)
            ->setPhysicalChannelDefault(u"ai0", kAttrTcDeviceFlag, int64_t{c.tcDeviceFlag}, status);
        fresh.addChannel(u"temp0", u"Dev1/ai0", {kThermocoupleClass}, status);
        fresh.setAttribute(u"temp0", kAttrThermocoupleType, int64_t{kThermocoupleTypeK}, status);
        fresh.setAttribute(u"temp0", kAttrLeadOffsetVoltage, 0.01, status);
        fresh.verify(status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        auto* lead =
            attributeCast<tAttribute<double>>(fresh.findAttribute(u"temp0", kAttrLeadOffsetVoltage, status));
        // When the device has no lead offset just the current value becomes 0; the desired one
        // keeps the user's 0.01. Nothing is reported, since the verification above ended without
        // an error.
        EXPECT_DOUBLE_EQ(lead->getCurrentValue(), c.leadInUse);
        EXPECT_DOUBLE_EQ(lead->getDesiredValue(), 0.01);
        // 1 mV of thermocouple voltage plus the lead's offset on top.
        const std::vector<double> values = fresh.convertSamples(u"temp0", {0.001 + c.leadInUse}, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        // The input is 11 mV with the offset in use and 1 mV without it. In both cases 1 mV is
        // left after the offset is taken off, and with the default junction at 25 degC that is
        // 49.48 degC.
        EXPECT_NEAR(values.at(0), 49.48, 0.01);
    }
}

// ---- bad input ----

TEST_F(ThermocoupleExpertTest, BadInputIsRefused) {
    addThermocouple();
    // A status of its own for each mistake, so that each code is caused by the call right before
    // it.
    tStatus2 unknownType;
    // A valid constant of another attribute: units are not a thermocouple type. It is refused when
    // it is set, before any verification, and the type stays at J.
    task.setAttribute(u"temp0", kAttrThermocoupleType, int64_t{kUnitsDegC}, unknownType);
    EXPECT_EQ(unknownType.getCode(), kErrorValueOutOfRange) << renderStatus(unknownType);
    EXPECT_EQ(integerOf(get(kAttrThermocoupleType)), kThermocoupleTypeJ);

    set(kAttrMin, 100.0);
    tStatus2 emptyRange;
    task.verify(emptyRange);
    // The maximum is still at its default of 100, so a minimum of 100 leaves an empty range. Each
    // value is fine alone, which is why the conflict is found at verification and not when the
    // value is set.
    EXPECT_EQ(emptyRange.getCode(), kErrorConflictingAttributes) << renderStatus(emptyRange);
    EXPECT_NE(renderStatus(emptyRange).find("temp0"), std::string::npos) << renderStatus(emptyRange);

    // A maximum beyond the type, with the user's value reported.
    set(kAttrMin, 0.0);
    set(kAttrMax, 1300.0);
    tStatus2 beyondType;
    task.verify(beyondType);
    // The type is still J, which ends at 1200 degC. The report must show 1300, the value the user
    // gave, and not a converted voltage or the limit it was held to.
    EXPECT_EQ(beyondType.getCode(), kErrorValueOutOfRange) << renderStatus(beyondType);
    EXPECT_NE(renderStatus(beyondType).find("1300"), std::string::npos) << renderStatus(beyondType);
}

// A cold-junction temperature outside the type's range gives no voltage to compensate with: it is
// refused at verification, naming the attribute and the channel, whether the user gave it or the
// device reports it.
TEST_F(ThermocoupleExpertTest, AColdJunctionTemperatureOutsideTheTypeIsRefused) {
    // The named column is the attribute the error has to point at: the user's constant in one
    // case, the device's reported temperature in the other. The value of 1e300 tries a size at
    // which evaluating a polynomial would no longer give a usable number. Type B starts at 0 degC,
    // so a reported -40 is outside it.
    const struct {
        const char* what;
        bool deviceReports;
        int32_t type;
        double temperature;
        int32_t named;
        double coldest, hottest;
    } cases[] = {
        {"constant 5000", false, kThermocoupleTypeK, 5000.0, kAttrCjcValue, -270.0, 1372.0},
        {"constant 1e300", false, kThermocoupleTypeK, 1e300, kAttrCjcValue, -270.0, 1372.0},
        {"constant below the type", false, kThermocoupleTypeK, -300.0, kAttrCjcValue, -270.0, 1372.0},
        // The device reports within its own range, which reaches below type B's.
        {"reported below type B", true, kThermocoupleTypeB, -40.0, kAttrBuiltInCjcTemperature, 0.0, 1820.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tTask fresh;
        tStatus2 status;
        nQZHOST::tSimulatedDevice* dev = fresh.addDevice(u"Dev1", status);
        // Variant, empty physical channel and temperature together make the device report the
        // junction itself. They are given before the channel is added, so the expert sees them
        // from the start.
        if (c.deviceReports) {
            dev->setPhysicalChannelDefault(u"ai0", kAttrBuiltInCjcVariant, int64_t{kBuiltInCjcVariant},
                                           status);
            dev->setPhysicalChannelDefault(u"ai0", kAttrBuiltInCjcPhysicalChannel, std::u16string(), status);
            dev->setPhysicalChannelDefault(u"ai0", kAttrBuiltInCjcTemperature, c.temperature, status);
        }
        fresh.addChannel(u"temp0", u"Dev1/ai0", {kThermocoupleClass}, status);
        fresh.setAttribute(u"temp0", kAttrThermocoupleType, int64_t{c.type}, status);
        if (c.deviceReports)
            fresh.setAttribute(u"temp0", kAttrCjcSource, int64_t{kValueInternal}, status);
        else
            fresh.setAttribute(u"temp0", kAttrCjcValue, c.temperature, status);
        // Even 1e300 is accepted when it is set, because the limits depend on the thermocouple
        // type. The refusal has to come from verify.
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        fresh.verify(status);
        EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
        const auto* range = nQZKOB100::kobCast<nQZHLX200::tContinuousRangeErrorDescription<double>>(
            static_cast<const tObject*>(status.getDescription()));
        ASSERT_NE(range, nullptr) << renderStatus(status);
        EXPECT_EQ(range->getAttributeID(), c.named);
        EXPECT_DOUBLE_EQ(range->getMinimum(), c.coldest);
        EXPECT_DOUBLE_EQ(range->getMaximum(), c.hottest);
        // The range description can also be read as a generic one, which is how the channel name
        // is taken from the same status.
        EXPECT_EQ(describedTexts(status, nQZPLOV100::kUsageChannelName),
                  (std::vector<std::u16string>{u"temp0"}));
    }
}

// ---- the cold junction from another channel ----

// The cold-junction channel is looked up at every build: once it has gone, the chain says so for
// this channel instead of using the expert that went with it.
TEST_F(ThermocoupleExpertTest, AColdJunctionChannelGoneSinceTheLastBuildIsReported) {
    addThermocouple();
    // The sensor is wrapped in an assertion because the rest of the test depends on cjc0 existing,
    // first for a good build and then for its removal.
    ASSERT_NE(addSensor(u"cjc0", u"Dev1/ai1"), nullptr);
    set(kAttrThermocoupleType, int64_t{kThermocoupleTypeK});
    set(kAttrCjcChannel, std::u16string(u"cjc0"));
    set(kAttrCjcSource, int64_t{kCjcSourceChannel});
    // Builds the chain once with the sensor in it, so the expert has had the chance to remember
    // it. The removal below is then noticed just if the next build looks the name up again.
    verify();
    tStatus2 status;
    task.removeChannel(u"cjc0", status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    // Called on the expert directly, so the error seen is the chain builder's own and not that of
    // an earlier check during verification.
    tc->buildScalingChain(status);
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    EXPECT_EQ(describedTexts(status, nQZPLOV100::kUsageChannelName), (std::vector<std::u16string>{u"temp0"}));
    // After the failed build the expert must not go on claiming a junction channel, as the expert
    // behind that name no longer exists.
    EXPECT_FALSE(tc->isCjcFromChannel());
}

// The cold-junction channel's units are read at every build: a switch to degF after the first
// build makes its 77 a junction at 25 degC.
TEST_F(ThermocoupleExpertTest, AUnitsChangeOfTheColdJunctionChannelAfterABuildIsFollowed) {
    addThermocouple();
    ASSERT_NE(addSensor(u"cjc0", u"Dev1/ai1"), nullptr);
    set(kAttrThermocoupleType, int64_t{kThermocoupleTypeK});
    set(kAttrCjcChannel, std::u16string(u"cjc0"));
    set(kAttrCjcSource, int64_t{kCjcSourceChannel});
    tStatus2 status;
    // 0.25 V at 10 mV per degree is 25, so the junction is at 25 degC as long as the sensor reads
    // in degC.
    task.setSamples(u"cjc0", {0.25}, status);
    verify();
    EXPECT_NEAR(convertOne(0.001), 49.48, 0.05);

    set(u"cjc0", kAttrTemperatureUnits, int64_t{kUnitsDegF});
    // The sensor now gives 77, and the chain converts it: (77 - 32) * 5 / 9 = 25 degC. Without a
    // rebuild the 77 would be taken as degC and the result would be far too high.
    task.setSamples(u"cjc0", {0.77}, status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    verify();
    // The units expression is now between the sensor and the polynomial that turns the junction's
    // temperature into a voltage. The first build needed no such step.
    EXPECT_EQ(tc->getCjcPolynomialExpression().getInputPtr(), &tc->getCjcUnitsExpression());
    EXPECT_NEAR(convertOne(0.001), 49.48, 0.05);
}

TEST_F(ThermocoupleExpertTest, SwitchingBetweenChannelAndConstantKeepsTheUsersChannel) {
    addThermocouple();
    ASSERT_NE(addSensor(u"cjc0", u"Dev1/ai1"), nullptr);
    set(kAttrCjcChannel, std::u16string(u"cjc0"));
    // While the source is constant the channel is only desired.
    EXPECT_EQ(textOf(get(kAttrCjcChannel)), u"");
    // The task's user list follows the channel in use and not the desired one. As long as the
    // source is constant, cjc0 has no user although its name has been set.
    EXPECT_TRUE(task.getChannelUsers(u"cjc0").empty());

    set(kAttrCjcSource, int64_t{kCjcSourceChannel});
    // This attribute holds the channel in use whether it is the user's or the hidden built-in one.
    // It is written by the expert, so its state is "expert" even when it is empty.
    auto* inUse = attribute<tAttribute<nQZTOVK100::tTovkan::tText>>(kAttrBuiltInCjcChannelName);
    EXPECT_EQ(textOf(get(kAttrCjcChannel)), u"cjc0");
    EXPECT_EQ(text(inUse->getCurrentValue()), u"cjc0");
    EXPECT_EQ(inUse->getState(), kAttributeStateExpert);
    // The link appears as soon as the source is set, before any verification.
    EXPECT_EQ(task.getChannelUsers(u"cjc0"), (std::vector<std::u16string>{u"temp0"}));
    verify();

    set(kAttrCjcSource, int64_t{kCjcSourceConstant});
    EXPECT_TRUE(task.getChannelUsers(u"cjc0").empty());
    EXPECT_EQ(text(inUse->getCurrentValue()), u"");
    EXPECT_EQ(inUse->getState(), kAttributeStateExpert);
    auto* channel = attribute<tThermocoupleExpert::tChannelNameAttribute>(kAttrCjcChannel);
    // Current and desired part ways here: nothing is in use, but the user's cjc0 is kept with its
    // state. That is what lets the next switch to the channel source work without naming the
    // channel again.
    EXPECT_EQ(text(channel->getCurrentValue()), u"");
    EXPECT_EQ(text(channel->getDesiredValue()), u"cjc0");
    EXPECT_EQ(channel->getState(), kAttributeStateUser);
    verify();
    EXPECT_EQ(tc->getTemperatureInput(), &tc->getConstantCjcExpression());

    set(kAttrCjcSource, int64_t{kCjcSourceChannel});
    EXPECT_EQ(textOf(get(kAttrCjcChannel)), u"cjc0");
    EXPECT_EQ(text(inUse->getCurrentValue()), u"cjc0");
    EXPECT_EQ(task.getChannelUsers(u"cjc0"), (std::vector<std::u16string>{u"temp0"}));

    // Another channel: the first one loses its user.
    ASSERT_NE(addSensor(u"cjc1", u"Dev1/ai2"), nullptr);
    set(kAttrCjcChannel, std::u16string(u"cjc1"));
    // The link has to move as a whole. A user left on cjc0 would make the task treat that channel
    // as still needed.
    EXPECT_TRUE(task.getChannelUsers(u"cjc0").empty());
    EXPECT_EQ(task.getChannelUsers(u"cjc1"), (std::vector<std::u16string>{u"temp0"}));
    verify();
    // With a junction channel the offset is no longer a constant: the chain adds two changing
    // values, the measured microvolts and the junction's voltage, in a sum expression.
    EXPECT_EQ(tc->getTemperatureInput(), &tc->getSumExpression());
}

TEST_F(ThermocoupleExpertTest, ChannelColdJunctionConvertsThroughTheChainInBothModes) {
    // Polynomial and table mode use different conversions in the same arrangement, so the same
    // input and the same answers apply to both.
    for (int32_t scaleType : {kScaleTypePolynomial, kScaleTypeTable}) {
        SCOPED_TRACE(scaleType);
        tTask fresh;
        tStatus2 status;
        fresh.addDevice(u"Dev1", status);
        fresh.addChannel(u"temp0", u"Dev1/ai0", {kThermocoupleClass}, status);
        fresh.addChannel(u"cjc0", u"Dev1/ai1", {kSensorClass}, status);
        fresh.setAttribute(u"temp0", kAttrThermocoupleType, int64_t{kThermocoupleTypeK}, status);
        fresh.setAttribute(u"temp0", kAttrThermocoupleScaleType, int64_t{scaleType}, status);
        fresh.setAttribute(u"temp0", kAttrCjcSource, int64_t{kCjcSourceChannel}, status);
        fresh.setAttribute(u"temp0", kAttrCjcChannel, std::u16string(u"cjc0"), status);
        // The sensor reads 25 and then 50 degC (10 mV per degree).
        fresh.setSamples(u"cjc0", {0.25, 0.5}, status);
        fresh.verify(status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        auto* expert = nQZKOB100::kobCast<tThermocoupleExpert>(fresh.getModuleExperts(u"temp0").at(0));
        EXPECT_TRUE(expert->isCjcFromChannel());
        EXPECT_EQ(expert->isTableMode(), scaleType == kScaleTypeTable);
        // The inverse conversion reads the sum. Its left addend is the measured voltage in
        // microvolts; the other side comes from the sensor, sample by sample.
        EXPECT_EQ(expert->getTemperatureInput(), &expert->getSumExpression());
        EXPECT_EQ(expert->getSumExpression().getLeftAddendPtr(), &expert->getMicrovoltExpression());
        // Starts at -1, a value the check does not expect, so a call that returned true without
        // writing the flag would be caught.
        int32_t flag = -1;
        EXPECT_TRUE(fresh.getChannelFlag(u"cjc0", flag));
        EXPECT_EQ(flag, 1);
        const std::vector<double> values =
            fresh.convertSamples(u"temp0", {kK100 - kK25, kK100 - kK50}, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        ASSERT_EQ(values.size(), 2u);
        // The samples are paired by position: 3.096 mV with the junction at 25 degC and 2.073 mV
        // with it at 50. Both give 100 degC; using one junction reading for both samples would
        // spoil one of them.
        EXPECT_NEAR(values[0], 100.0, 0.05);
        EXPECT_NEAR(values[1], 100.0, 0.05);
    }
}

// The conversion follows the scale type and the type from one verification to the next; the table
// and the constant cold junction's voltage are those of the type in use, not the last one loaded.
TEST_F(ThermocoupleExpertTest, ConversionFollowsTheScaleTypeAndTheTypeBetweenBuilds) {
    constexpr double kJ100 = 5.269e-3;
    const struct {
        int32_t type;
        int32_t scaleType;
        double volts; // 100 degC over a junction at 25 degC
    } steps[] = {
        {kThermocoupleTypeK, kScaleTypeTable, kK100 - kK25},
        {kThermocoupleTypeJ, kScaleTypeTable, kJ100 - kJ25},
        {kThermocoupleTypeJ, kScaleTypePolynomial, kJ100 - kJ25},
        {kThermocoupleTypeK, kScaleTypeTable, kK100 - kK25},
        {kThermocoupleTypeK, kScaleTypePolynomial, kK100 - kK25},
    };
    addThermocouple();
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "type " << step.type << " scale " << step.scaleType);
        set(kAttrThermocoupleType, int64_t{step.type});
        set(kAttrThermocoupleScaleType, int64_t{step.scaleType});
        verify();
        EXPECT_EQ(tc->isTableMode(), step.scaleType == kScaleTypeTable);
        EXPECT_NEAR(convertOne(step.volts), 100.0, 0.05);
    }
}

// The cold-junction channel measures in degC unless the user chose its units or it has a custom scale.
TEST_F(ThermocoupleExpertTest, ColdJunctionChannelUnits) {
    const struct {
        const char* what;
        int32_t units;
        bool userSet;
        const char16_t* customScale;
        int32_t unitsAfter;
        int32_t stateAfter;
        double sensorReading; // in the sensor's units
        double slope;         // of the units expression, 0 when there is none in the chain
        double offset;
    } cases[] = {
        {"degF by default", kUnitsDegF, false, u"", kUnitsDegC, kAttributeStateExpert, 25.0, 0.0, 0.0},
        {"degF by the user", kUnitsDegF, true, u"", kUnitsDegF, kAttributeStateUser, 77.0, 0.5555555555555556,
         -17.77777777777778},
        {"kelvin by the user", kUnitsKelvin, true, u"", kUnitsKelvin, kAttributeStateUser, 298.15, 1.0,
         -273.15},
        {"degR by the user", kUnitsDegR, true, u"", kUnitsDegR, kAttributeStateUser, 536.67,
         0.5555555555555556, -273.15},
        {"custom scale", kUnitsDegF, false, u"myScale", kUnitsDegF, kAttributeStateDefault, 25.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tTask fresh;
        tStatus2 status;
        fresh.addDevice(u"Dev1", status);
        fresh.addChannel(u"temp0", u"Dev1/ai0", {kThermocoupleClass}, status);
        fresh.addChannel(u"cjc0", u"Dev1/ai1", {kSensorClass}, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        auto* sensor = nQZKOB100::kobCast<tCjcSensorExpert>(fresh.getModuleExperts(u"cjc0").at(0));
        sensor->scaleName.setDefaultValue(c.customScale, status);
        if (c.userSet)
            fresh.setAttribute(u"cjc0", kAttrTemperatureUnits, int64_t{c.units}, status);
        else
            sensor->units.setDefaultValue(c.units, status);
        fresh.setAttribute(u"temp0", kAttrThermocoupleType, int64_t{kThermocoupleTypeK}, status);
        fresh.setAttribute(u"temp0", kAttrCjcChannel, std::u16string(u"cjc0"), status);
        fresh.setAttribute(u"temp0", kAttrCjcSource, int64_t{kCjcSourceChannel}, status);
        // A range that holds 25 degC in every unit: the device saturates beyond it.
        fresh.setAttribute(u"cjc0", kAttrMax, 1000.0, status);
        fresh.setSamples(u"cjc0", {c.sensorReading / 100.0}, status);
        fresh.verify(status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        EXPECT_EQ(sensor->units.getCurrentValue(), c.unitsAfter);
        EXPECT_EQ(sensor->units.getState(), c.stateAfter);
        auto* expert = nQZKOB100::kobCast<tThermocoupleExpert>(fresh.getModuleExperts(u"temp0").at(0));
        if (c.slope != 0.0) {
            EXPECT_EQ(expert->getCjcPolynomialExpression().getInputPtr(), &expert->getCjcUnitsExpression());
            EXPECT_DOUBLE_EQ(expert->getCjcUnitsExpression().getM(), c.slope);
            EXPECT_DOUBLE_EQ(expert->getCjcUnitsExpression().getB(), c.offset);
        } else {
            EXPECT_NE(expert->getCjcPolynomialExpression().getInputPtr(), &expert->getCjcUnitsExpression());
        }
        // The junction is at 25 degC in every case.
        const std::vector<double> values = fresh.convertSamples(u"temp0", {kK100 - kK25}, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        EXPECT_NEAR(values.at(0), 100.0, 0.05);
    }
}

TEST_F(ThermocoupleExpertTest, ColdJunctionChannelMistakesAreReported) {
    // No channel named.
    {
        // The blocks of this test share the fixture's task and build on each other: the channel
        // source set here stays in force, and each later block changes just the channel's name.
        addThermocouple();
        set(kAttrCjcSource, int64_t{kCjcSourceChannel});
        tStatus2 status;
        task.verify(status);
        EXPECT_EQ(status.getCode(), kErrorCjcChannelNotSpecified) << renderStatus(status);
        EXPECT_EQ(describedTexts(status, nQZPLOV100::kUsageChannelName),
                  (std::vector<std::u16string>{u"temp0"}));
        const std::string rendered = renderStatus(status);
        // The report has to mention both attributes by number: the channel that was not given and
        // the source that makes it necessary.
        EXPECT_NE(rendered.find("4148"), std::string::npos) << rendered;
        EXPECT_NE(rendered.find("4149"), std::string::npos) << rendered;
    }
    // The thermocouple itself.
    {
        set(kAttrCjcChannel, std::u16string(u"TEMP0"));
        tStatus2 status;
        task.verify(status);
        // Names are compared without regard to case, so TEMP0 is recognised as temp0 itself. The
        // report keeps both spellings, the user's and the channel's own, under different usages.
        EXPECT_EQ(status.getCode(), kErrorCjcChannelIsThisChannel) << renderStatus(status);
        EXPECT_EQ(describedTexts(status, 148), (std::vector<std::u16string>{u"TEMP0"}));
        EXPECT_EQ(describedTexts(status, 149), (std::vector<std::u16string>{u"temp0"}));
    }
    // A channel whose stack has no cold-junction flag.
    {
        tStatus2 status;
        // The channel exists and converts normally; what it lacks is the flag attribute, because
        // its top expert hides it. So the error is "not capable" and not an unknown channel.
        task.addChannel(u"volts0", u"Dev1/ai1", {kFlaglessClass}, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        set(kAttrCjcChannel, std::u16string(u"volts0"));
        task.verify(status);
        EXPECT_EQ(status.getCode(), kErrorCjcChannelNotCapable) << renderStatus(status);
        EXPECT_EQ(describedTexts(status, nQZPLOV100::kUsageChannelName),
                  (std::vector<std::u16string>{u"temp0"}));
        EXPECT_NE(renderStatus(status).find("volts0"), std::string::npos) << renderStatus(status);
    }
    // A sensor that says it cannot serve: the flag says so, the channel still serves.
    {
        tCjcSensorExpert* sensor = addSensor(u"cjc0", u"Dev1/ai2");
        ASSERT_NE(sensor, nullptr);
        tStatus2 status;
        // A flag that is present with the value 0 is treated differently from a missing one:
        // verification passes, and the task is passed the 0.
        sensor->capable.setDefaultValue(0u, status);
        set(kAttrCjcChannel, std::u16string(u"cjc0"));
        verify();
        int32_t flag = -1;
        EXPECT_TRUE(task.getChannelFlag(u"cjc0", flag));
        EXPECT_EQ(flag, 0);
    }
}

// ---- the device's built-in sensor on a hidden channel ----

// Dev D1 whose built-in sensor is its physical channel "cj".
class BuiltInCjcChannelTest : public ThermocoupleExpertTest {
protected:
    void SetUp() override {
        tStatus2 status;
        device = task.addDevice(u"D1", status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        device->addPhysicalChannel(u"cj", tSimulatedChannelKind::kColdJunction);
        setDeviceDefault(u"ai0", kAttrBuiltInCjcVariant, int64_t{kBuiltInCjcVariant});
        setDeviceDefault(u"ai0", kAttrBuiltInCjcPhysicalChannel, std::u16string(u"cj"));
    }
    void expectHiddenChannelInUse() {
        EXPECT_EQ(textOf(get(kAttrCjcChannel)), u"_D1/cj");
        auto* inUse = attribute<tAttribute<nQZTOVK100::tTovkan::tText>>(kAttrBuiltInCjcChannelName);
        EXPECT_EQ(text(inUse->getCurrentValue()), u"_D1/cj");
        EXPECT_EQ(inUse->getState(), kAttributeStateExpert);
        EXPECT_EQ(task.getChannelUsers(u"_D1/cj"), (std::vector<std::u16string>{u"temp0"}));
    }
};

// The task makes no cold-junction expert, as if its class were not registered.
TEST_F(BuiltInCjcChannelTest, WithoutTheColdJunctionExpertTheUserIsToldClearly) {
    task.treatClassAsUnregistered(kCjcExpertClass);
    addThermocouple({kThermocoupleClass}, u"D1/ai0");
    tStatus2 status;
    task.setAttribute(u"temp0", kAttrCjcSource, int64_t{kValueInternal}, status);
    EXPECT_EQ(status.getCode(), kErrorTaskExpertClassUnusable) << renderStatus(status);
    const std::string rendered = renderStatus(status);
    EXPECT_NE(rendered.find("\"nQZTOVK100::tCJCExpert\""), std::string::npos) << rendered;
    EXPECT_NE(rendered.find("not registered"), std::string::npos) << rendered;
    EXPECT_NE(rendered.find("\"temp0\""), std::string::npos) << rendered;
    EXPECT_NE(rendered.find("\"_D1/cj\""), std::string::npos) << rendered;
    // Nothing changed.
    EXPECT_EQ(integerOf(get(kAttrCjcSource)), kCjcSourceConstant);
    EXPECT_EQ(textOf(get(kAttrBuiltInCjcChannelName)), u"");
    EXPECT_EQ(textOf(get(kAttrCjcChannel)), u"");
    EXPECT_EQ(task.hasChannel(u"_D1/cj", status), 0);
    tStatus2 again;
    task.verify(again);
    EXPECT_EQ(again.getCode(), 0) << renderStatus(again);
}

TEST_F(BuiltInCjcChannelTest, AnExistingHiddenChannelGainsThisUser) {
    // Creating the channel under the hidden name first means the expert finds it and just adds a
    // user. The test therefore needs no cold-junction expert.
    ASSERT_NE(addSensor(u"_D1/cj", u"D1/cj"), nullptr);
    addThermocouple({kThermocoupleClass}, u"D1/ai0");
    set(kAttrThermocoupleType, int64_t{kThermocoupleTypeK});
    set(kAttrCjcSource, int64_t{kValueInternal});
    expectHiddenChannelInUse();
    // The user's channel does not replace the hidden one.
    set(kAttrCjcChannel, std::u16string(u"elsewhere"));
    EXPECT_EQ(textOf(get(kAttrCjcChannel)), u"_D1/cj");

    tStatus2 status;
    // The hidden channel takes samples like an ordinary one; 0.25 V puts the junction at 25 degC.
    task.setSamples(u"_D1/cj", {0.25}, status);
    verify();
    EXPECT_TRUE(tc->isCjcFromChannel());
    EXPECT_EQ(tc->getTemperatureInput(), &tc->getSumExpression());
    auto* enable = attribute<tAttribute<uint32_t>>(kAttrBuiltInCjcEnable);
    // The junction comes in as a channel of its own, so the device's measure-and-report function
    // stays off. It is turned on when there is no such channel.
    EXPECT_EQ(enable->getCurrentValue(), 0u);
    EXPECT_NEAR(convertOne(kK100 - kK25), 100.0, 0.05);

    // Back to a constant: the hidden channel loses its user (the task drops it when unused).
    set(kAttrCjcSource, int64_t{kCjcSourceConstant});
    EXPECT_TRUE(task.getChannelUsers(u"_D1/cj").empty());
    EXPECT_EQ(textOf(get(kAttrBuiltInCjcChannelName)), u"");
}

// The hidden channel the task makes stands on the device's thermistor, which the cold-junction
// expert serves (under the analog-input custom scale the task puts above it); its temperature is
// the cold junction.
TEST_F(BuiltInCjcChannelTest, AMissingHiddenChannelIsCreated) {
    addThermocouple({kThermocoupleClass}, u"D1/ai0");
    set(kAttrThermocoupleType, int64_t{kThermocoupleTypeK});
    set(kAttrCjcSource, int64_t{kValueInternal});
    EXPECT_TRUE(task.isHiddenChannel(u"_D1/cj"));
    expectHiddenChannelInUse();
    auto* cjc = findExpert<nQZTOVK100::tCJCExpert>(u"_D1/cj");
    ASSERT_NE(cjc, nullptr);
    EXPECT_NE(nQZKOB100::kobCast<nQZTOVK100::tThermistorExpert>(cjc->getInnerExpert()), nullptr);

    // 10 uA through the device's 5 kohm at 25 degC.
    tStatus2 status;
    task.setSamples(u"_D1/cj", {0.05}, status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    verify();
    EXPECT_TRUE(tc->isCjcFromChannel());
    EXPECT_EQ(tc->getTemperatureInput(), &tc->getSumExpression());
    EXPECT_NEAR(convertOne(kK100 - kK25), 100.0, 0.05);
}

// A device whose built-in sensor the cold-junction expert cannot serve: its -200255 becomes this
// channel's -200576, and the failed change leaves the channel as it was: source, channel in use
// and the task's links.
TEST_F(BuiltInCjcChannelTest, AnUnsupportedSensorLeavesTheChannelAsItWas) {
    setDeviceDefault(u"cj", kAttrCjcSensorKind, int64_t{kCjcSensorUnspecified});
    addThermocouple({kThermocoupleClass}, u"D1/ai0");
    ASSERT_NE(addSensor(u"cjc0", u"D1/ai1"), nullptr);
    set(kAttrCjcChannel, std::u16string(u"cjc0"));
    set(kAttrCjcSource, int64_t{kCjcSourceChannel});

    tStatus2 refused;
    task.setAttribute(u"temp0", kAttrCjcSource, int64_t{kValueInternal}, refused);
    EXPECT_EQ(refused.getCode(), kErrorBuiltInCjcNotSupported) << renderStatus(refused);
    EXPECT_EQ(describedTexts(refused, nQZPLOV100::kUsageChannelName),
              (std::vector<std::u16string>{u"temp0"}));
    EXPECT_EQ(integerOf(get(kAttrCjcSource)), kCjcSourceChannel);
    EXPECT_EQ(textOf(get(kAttrCjcChannel)), u"cjc0");
    EXPECT_EQ(textOf(get(kAttrBuiltInCjcChannelName)), u"cjc0");
    EXPECT_EQ(task.getChannelUsers(u"cjc0"), (std::vector<std::u16string>{u"temp0"}));
    tStatus2 status;
    EXPECT_EQ(task.hasChannel(u"_D1/cj", status), 0);
    verify();
}

// A cold-junction channel that does not report its temperature units (a stack without a custom
// scale) is refused at the build, naming what it lacks and the channel.
TEST_F(ThermocoupleExpertTest, AColdJunctionChannelWithoutItsUnitsIsNamed) {
    addThermocouple();
    tStatus2 status;
    task.addChannel(u"volts0", u"Dev1/ai1", {"nQZTOVK100::tVoltageExpert"}, status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    set(kAttrCjcChannel, std::u16string(u"volts0"));
    set(kAttrCjcSource, int64_t{kCjcSourceChannel});
    task.verify(status);
    EXPECT_EQ(status.getCode(), kErrorRequiredObjectMissing) << renderStatus(status);
    const std::string rendered = renderStatus(status);
    EXPECT_NE(rendered.find("kAttrTemperatureUnits (4147)"), std::string::npos) << rendered;
    EXPECT_NE(rendered.find("\"volts0\""), std::string::npos) << rendered;
    EXPECT_NE(rendered.find("\"temp0\""), std::string::npos) << rendered;
}

// ---- published ITS-90 values through the whole chain ----

struct tPublishedPoint {
    // One row is one point of one type. The test picks the rows of a type and feeds them as one
    // set of samples.
    int32_t type;
    double degrees;
    double millivolts; // as published, to the microvolt
    // For type K near 100 degC the voltage changes by about 41 microvolts per degree, so half a
    // microvolt is about 0.01 degC. With an error band of 0.05 that makes the 0.06 in the table.
    // Where the voltage changes more slowly, the tolerance is larger.
    double tolerance;  // degC: the inverse function's error band and half a microvolt
};

// 0.5 uV over the Seebeck coefficient at the point, plus the published error band of the inverse
// function; the tables add another half microvolt of rounding.
const tPublishedPoint kPublishedPoints[] = {
    {kThermocoupleTypeK, -200.0, -5.891, 0.08}, {kThermocoupleTypeK, -100.0, -3.554, 0.06},
    {kThermocoupleTypeK, 100.0, 4.096, 0.06},   {kThermocoupleTypeK, 500.0, 20.644, 0.06},
    {kThermocoupleTypeK, 1000.0, 41.276, 0.08}, {kThermocoupleTypeK, 1372.0, 54.886, 0.08},
    {kThermocoupleTypeJ, -210.0, -8.095, 0.08}, {kThermocoupleTypeJ, 100.0, 5.269, 0.06},
    {kThermocoupleTypeJ, 760.0, 42.919, 0.06},  {kThermocoupleTypeJ, 1200.0, 69.553, 0.06},
    {kThermocoupleTypeT, -200.0, -5.603, 0.08}, {kThermocoupleTypeT, 100.0, 4.279, 0.05},
    {kThermocoupleTypeT, 400.0, 20.872, 0.05},  {kThermocoupleTypeE, -200.0, -8.825, 0.06},
    {kThermocoupleTypeE, 500.0, 37.005, 0.05},  {kThermocoupleTypeE, 1000.0, 76.373, 0.05},
    {kThermocoupleTypeN, -200.0, -3.990, 0.1},  {kThermocoupleTypeN, 500.0, 16.748, 0.06},
    {kThermocoupleTypeN, 1300.0, 47.513, 0.06}, {kThermocoupleTypeR, 100.0, 0.647, 0.1},
    {kThermocoupleTypeR, 1000.0, 10.506, 0.06}, {kThermocoupleTypeR, 1768.0, 21.101, 0.06},
    {kThermocoupleTypeS, 100.0, 0.646, 0.1},    {kThermocoupleTypeS, 1000.0, 9.587, 0.06},
    {kThermocoupleTypeS, 1768.0, 18.693, 0.06}, {kThermocoupleTypeB, 500.0, 1.242, 0.15},
    {kThermocoupleTypeB, 1000.0, 4.834, 0.06},  {kThermocoupleTypeB, 1820.0, 13.820, 0.06},
};

TEST_F(ThermocoupleExpertTest, AcquiredVoltsGiveThePublishedTemperatures) {
    const int32_t types[] = {kThermocoupleTypeB, kThermocoupleTypeE, kThermocoupleTypeJ, kThermocoupleTypeK,
                             kThermocoupleTypeN, kThermocoupleTypeR, kThermocoupleTypeS, kThermocoupleTypeT};
    for (int32_t scaleType : {kScaleTypePolynomial, kScaleTypeTable}) {
        for (int32_t type : types) {
            SCOPED_TRACE(testing::Message() << "type " << type << " scale " << scaleType);
            std::vector<double> volts;
            std::vector<const tPublishedPoint*> points;
            // Start values far outside the temperatures in the table, so the first point of a type
            // replaces both. Each of the eight types has at least three points.
            double lowest = 1e9;
            double highest = -1e9;
            for (const tPublishedPoint& point : kPublishedPoints) {
                if (point.type != type)
                    continue;
                volts.push_back(point.millivolts / 1000.0);
                // Kept in step with volts: the i-th result is later compared with the i-th point.
                // The pointers stay valid because the table is a constant at file scope.
                points.push_back(&point);
                lowest = std::min(lowest, point.degrees);
                highest = std::max(highest, point.degrees);
            }
            tTask fresh;
            tStatus2 status;
            fresh.addDevice(u"Dev1", status);
            fresh.addChannel(u"temp0", u"Dev1/ai0", {kThermocoupleClass}, status);
            fresh.setAttribute(u"temp0", kAttrThermocoupleType, int64_t{type}, status);
            fresh.setAttribute(u"temp0", kAttrThermocoupleScaleType, int64_t{scaleType}, status);
            // The requested range spans the type's points. For type K it starts at exactly -200
            // degC, which polynomial mode still accepts as a minimum.
            fresh.setAttribute(u"temp0", kAttrMin, lowest, status);
            fresh.setAttribute(u"temp0", kAttrMax, highest, status);
            // The junction at 0 degC: the volts are the published E(T).
            fresh.setAttribute(u"temp0", kAttrCjcValue, 0.0, status);
            const std::vector<double> degrees = fresh.convertSamples(u"temp0", volts, status);
            ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
            // A fatal check, since the loop below uses the same index for both vectors.
            ASSERT_EQ(degrees.size(), points.size());
            // Table mode rounds the voltage once more, so the tolerance of each point is doubled
            // for it.
            const double tableRounding = scaleType == kScaleTypeTable ? 2.0 : 1.0;
            for (size_t i = 0; i < points.size(); ++i)
                EXPECT_NEAR(degrees[i], points[i]->degrees, points[i]->tolerance * tableRounding)
                    << points[i]->millivolts << " mV";
        }
    }
}

// ---- life cycle ----

TEST_F(ThermocoupleExpertTest, ReinitialisationRestoresDefaultsAndDropsTheChannelLinks) {
    addThermocouple();
    ASSERT_NE(addSensor(u"cjc0", u"Dev1/ai1"), nullptr);
    set(kAttrThermocoupleType, int64_t{kThermocoupleTypeK});
    set(kAttrThermocoupleScaleType, int64_t{kScaleTypeTable});
    set(kAttrCjcChannel, std::u16string(u"cjc0"));
    set(kAttrCjcSource, int64_t{kCjcSourceChannel});
    set(kAttrLeadOffsetVoltage, 0.002);
    // Makes sure there is a link to drop; otherwise the check after the reinitialisation would
    // pass without proving anything.
    ASSERT_EQ(task.getChannelUsers(u"cjc0"), (std::vector<std::u16string>{u"temp0"}));

    tStatus2 status;
    // Called on an expert that is already in use, not on a new one. The values and the link held
    // by the task both have to go, or cjc0 would keep a user that no longer reads it.
    tc->initializeAttributes(status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_TRUE(task.getChannelUsers(u"cjc0").empty());
    EXPECT_EQ(integerOf(get(kAttrCjcSource)), kCjcSourceConstant);
    EXPECT_EQ(integerOf(get(kAttrThermocoupleType)), kThermocoupleTypeJ);
    EXPECT_EQ(integerOf(get(kAttrThermocoupleScaleType)), kScaleTypePolynomial);
    EXPECT_EQ(textOf(get(kAttrCjcChannel)), u"");
    EXPECT_EQ(textOf(get(kAttrBuiltInCjcChannelName)), u"");
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrLeadOffsetVoltage)), 0.0);
    // The channel must still work after the reset: the chain is built again as type J with a
    // constant junction at 25 degC, and 3.992 mV converts to 100 degC.
    verify();
    EXPECT_EQ(tc->getTemperatureInput(), &tc->getConstantCjcExpression());
    EXPECT_NEAR(convertOne(5.269e-3 - kJ25), 100.0, 0.05);
}

// The user's values go out in the expert's order, 4148 in the channel-name form, then the device's.
TEST_F(ThermocoupleExpertTest, ExportsTheUsersValuesInOrder) {
    // No channel cjc0 is created here. With the source left constant the name is just stored as
    // the user's wish, which is enough for the export.
    addThermocouple();
    set(kAttrThermocoupleType, int64_t{kThermocoupleTypeK});
    set(kAttrCjcValue, 30.0);
    set(kAttrCjcChannel, std::u16string(u"cjc0"));
    set(kAttrLeadOffsetVoltage, 0.002);
    set(kAttrMax, 200.0);
    nQZKOB100::tMemoryObjectStream stream;
    tStatus2 status;
    tc->exportUserDesiredValues(stream, status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);

    // The order of the rows is part of the check. The source, the scale type and the minimum are
    // exported although this test did not set them, and the unused channel in use goes out as an
    // empty text.
    const struct {
        int32_t id;
        uint32_t marker; // 1 signed, 3 double, 4 text, 9 channel name
        // The values are held as text so that one column can serve numbers and names; the loop
        // turns what it reads into the same form.
        std::u16string value;
    } expected[] = {
        {kAttrCjcSource, 1, u"10116"},
        {kAttrCjcValue, 3, u"30"},
        {kAttrCjcChannel, 9, u"cjc0"},
        {kAttrThermocoupleType, 1, u"10073"},
        {kAttrBuiltInCjcChannelName, 4, u""},
        {kAttrThermocoupleScaleType, 1, u"10449"},
        {kAttrLeadOffsetVoltage, 3, u"0.002"},
        {kAttrMax, 3, u"200"},
        {kAttrMin, 3, u"0"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.id);
        int32_t id = 0;
        uint32_t marker = 0;
        // An entry is an ID, a marker and a value whose form depends on the marker. The marker
        // therefore has to be read before the value, and a wrong read would shift the entries that
        // follow.
        stream.readInt32(id, status);
        stream.readUInt32(marker, status);
        EXPECT_EQ(id, e.id);
        EXPECT_EQ(marker, e.marker);
        std::u16string value;
        if (marker == 1) {
            int32_t number = 0;
            stream.readInt32(number, status);
            for (char c : std::to_string(number))
                value.push_back(static_cast<char16_t>(c));
        } else if (marker == 3) {
            double number = 0.0;
            stream.readDouble(number, status);
            std::ostringstream text;
            // The stream's default format drops trailing zeros, so 200.0 becomes "200" and 0.002
            // stays "0.002", as the expected column has them.
            text << number;
            for (char c : text.str())
                value.push_back(static_cast<char16_t>(c));
        } else {
            // The call delivers the text's length through count, and the copy goes by that length.
            // A null pointer is replaced by an empty literal, which covers the empty channel name.
            uint32_t count = 0;
            const char16_t* units = stream.readWideText(count, status);
            value.assign(units ? units : u"", count);
        }
        // Fatal, because reading on after a failed read would report misleading differences for
        // the remaining rows.
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        EXPECT_EQ(value, e.value);
    }
    // The device's own values follow.
    EXPECT_GT(stream.getValueCount(), stream.getReadPosition());
}

} // namespace
