// The simulated device: its channel experts' attributes and defaults, the range coercion, device
// settings per physical channel, and the device stage of the scaling chain.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhlx/tContinuousRangeErrorDescription.h"
#include "qzhlx/tPhysicalChannelConfiguration.h"
#include "qzhost/tSimulatedDevice.h"
#include "qzhost/tSimulatedDeviceScaler.h"
#include "qzhost/tTask.h"
#include "qzhost/textConversion.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"

using namespace nQZCABA100;
using nQZHOST::tAttributeValue;
using nQZHOST::tSimulatedChannelExpert;
using nQZHOST::tSimulatedChannelKind;
using nQZHOST::tTask;
using nQZTRAX100::tStatus2;

namespace {

// NaN compares unequal to everything, itself included, so a test that expects it back has to ask
// std::isnan instead of comparing for equality.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A task with Dev1 and one device-only channel "c" on the physical channel, of the kind given.
struct tOneChannel {
    // The physical channel is declared with its kind before the task channel is added on it,
    // because the expert built by addChannel takes its attributes from that kind. Google Test's
    // fatal assertions cannot be used in a constructor, so a failed setup is only recorded here
    // and the body runs on. A test that needs the expert checks it for null itself.
    tOneChannel(tSimulatedChannelKind kind, const char16_t* physical) {
        tStatus2 status;
        device = task.addDevice(u"Dev1", status);
        device->addPhysicalChannel(physical, kind);
        task.addChannel(u"c", (u"Dev1/" + std::u16string(physical)).c_str(), {}, status);
        EXPECT_EQ(status.getCode(), 0) << nQZTRAX100::renderStatus(status);
        expert = task.getDeviceChannelExpert(u"c");
    }
    // The two pointers below are obtained from this task and are not released here, so they may be
    // used only while this object lives.
    tTask task;
    nQZHOST::tSimulatedDevice* device = nullptr;
    tSimulatedChannelExpert* expert = nullptr;
};

} // namespace

// Builds one channel for each row and looks its attributes up by ID. Which attributes exist
// depends on the kind and on the physical channel, so every row lists both what must be found,
// with its value, and what must not.
TEST(SimulatedDevice, EachKindHasItsAttributesWithTheirDefaults) {
    using tValue = tAttributeValue;
    // Several defaults are derived from the physical channel's name. On an analog input the
    // negative terminal is the input eight higher: ai3 gives ai11 (3 + 8) and ai0 gives ai8. The
    // excitation terminals reuse the number, as in ex3+ and vex3-, while an output or the
    // cold-junction sensor appends a sign or suffix to its whole name.
    const struct {
        tSimulatedChannelKind kind;
        const char16_t* physical;
        // Integers are written as int64_t and texts as u16string because a tAttributeValue can
        // hold several types, and the value read back must match in type as well as in content.
        std::vector<std::pair<int32_t, tValue>> present;
        // For these IDs findAttribute has to return null, which shows that a kind does not pick up
        // another kind's attributes.
        std::vector<int32_t> absent;
    } cases[] = {
        {tSimulatedChannelKind::kVoltage,
         u"ai3",
         {{kAttrMax, 10.0},
          {kAttrMin, -10.0},
          {kAttrUsageType, int64_t{kValueVoltage}},
          {kAttrExtraRangeInitializerClass, std::u16string()},
          {kAttrDeviceName, std::u16string(u"Dev1")},
          {kAttrPositiveInputTerminal, std::u16string(u"ai3")},
          {kAttrNegativeInputTerminal, std::u16string(u"ai11")},
          {kAttrBuiltInCjcVariant, int64_t{kValueNone}},
          {kAttrBuiltInCjcPhysicalChannel, std::u16string(u"cjtemp")},
          {kAttrBuiltInCjcEnable, int64_t{0}},
          {kAttrBuiltInCjcTemperature, 25.0},
          {kAttrTcDeviceFlag, int64_t{1}},
          {kAttrCoupling, int64_t{kCouplingDc}},
          {kAttrExcitationSource, int64_t{kValueExternal}},
          {kAttrActualExcitationValue, 0.001},
          {kAttrResistiveExcitationPosTerminal, std::u16string(u"ex3+")},
          {kAttrResistiveExcitationNegTerminal, std::u16string(u"ex3-")},
          {kAttrExcitationPosTerminal, std::u16string(u"vex3+")},
          {kAttrExcitationNegTerminal, std::u16string(u"vex3-")}},
         {kAttrShuntResistorLocation, kAttrShuntResistorValue, kAttrConnectionName, kAttrThermistorTableX,
          kAttrCjcSensorKind, kAttrThermistorScaleType, kAttrThermistorA, kAttrThermistorExtraParameter}},
        // The cold-junction sensor's channel: a voltage channel with the sensor's own settings.
        {tSimulatedChannelKind::kColdJunction,
         u"cjtemp",
         {{kAttrMax, 10.0},
          {kAttrMin, -10.0},
          {kAttrUsageType, int64_t{kValueVoltage}},
          {kAttrPositiveInputTerminal, std::u16string(u"cjtemp+")},
          {kAttrExcitationKind, int64_t{kValueCurrent}},
          {kAttrResistanceConfiguration, int64_t{4}},
          {kAttrResistiveExcitationPosTerminal, std::u16string(u"cjtemp_ex+")},
          {kAttrExcitationNegTerminal, std::u16string(u"cjtemp_vex-")},
          {kAttrThermistorTableX, std::vector<double>{}},
          {kAttrThermistorTableY, std::vector<double>{}},
          {kAttrCjcSensorKind, int64_t{kCjcSensorThermistor}},
          {kAttrThermistorScaleType, int64_t{kScaleTypeSteinhartHart}},
          {kAttrThermistorA, 0.001295361},
          {kAttrThermistorB, 0.0002343159},
          {kAttrThermistorC, 1.018703e-07},
          {kAttrThermistorExtraParameter, 0.0}},
         {kAttrShuntResistorValue}},
        // Declared a voltage channel, "cjtemp" is one.
        {tSimulatedChannelKind::kVoltage, u"cjtemp", {{kAttrMax, 10.0}}, {kAttrThermistorTableX}},
        {tSimulatedChannelKind::kCurrent,
         u"ai0",
         {{kAttrMax, 0.02},
          {kAttrMin, -0.02},
          {kAttrUsageType, int64_t{kValueCurrent}},
          {kAttrNegativeInputTerminal, std::u16string(u"ai8")},
          {kAttrShuntResistorLocation, int64_t{kValueInternal}},
          {kAttrShuntResistorValue, 249.0},
          {kAttrCoupling, int64_t{kCouplingDc}}},
         {}},
        {tSimulatedChannelKind::kAnalogOutput,
         u"ao0",
         {{kAttrAoMax, 10.0},
          {kAttrAoMin, -10.0},
          {kAttrUsageType, int64_t{kValueVoltage}},
          {kAttrAoUsageType, int64_t{kValueVoltage}},
          {kAttrPositiveInputTerminal, std::u16string(u"ao0+")},
          {kAttrNegativeInputTerminal, std::u16string(u"ao0-")}},
         // An output's range is its own pair.
         {kAttrMax, kAttrMin, kAttrBuiltInCjcVariant, kAttrCoupling, kAttrShuntResistorValue}},
        {tSimulatedChannelKind::kCounterInput,
         u"ctr0",
         {{kAttrCiMax, 1000000.0},
          {kAttrCiMin, 0.0},
          {kAttrUsageType, int64_t{kCiUsageFrequency}},
          {kAttrCiUsageType, int64_t{kCiUsageFrequency}},
          {kAttrCiTimeUnits, int64_t{kUnitsSeconds}},
          {kAttrCiLengthUnits, int64_t{kUnitsMeters}},
          {kAttrCiValueC, 0.0}},
         {kAttrMax, kAttrMin, kAttrBuiltInCjcTemperature, kAttrTcDeviceFlag}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(nQZHOST::simulatedChannelKindName(c.kind));
        // Each row gets a task of its own, so no attribute value or device setting carries over
        // from the row before.
        tOneChannel one(c.kind, c.physical);
        ASSERT_NE(one.expert, nullptr);
        for (const auto& [id, value] : c.present) {
            tStatus2 status;
            nQZHLX200::tAttributeBase* attribute = one.expert->findAttribute(id, status);
            ASSERT_NE(attribute, nullptr) << nameOfConstant(tConstantKind::Attr, id);
            // State 0 is that of an attribute nobody has written. A value pushed by an expert
            // moves it to kAttributeStateExpert, as the range test below checks.
            EXPECT_EQ(attribute->getState(), 0) << id;
            // The cast selects the accessor base of the task, so that the comparison is made with
            // the address of that base and not with the start of the whole task object.
            EXPECT_EQ(attribute->getOwner(), static_cast<nQZHLX200::iDeviceExpertAccessor*>(&one.task)) << id;
            EXPECT_EQ(nQZHOST::readAttributeValue(*attribute, status), value) << id;
            // Both lookups must lead to the same object, not to two attributes with equal values.
            // Otherwise a write through one path would not be seen through the other.
            EXPECT_EQ(one.expert->findDeviceAttribute(id, 0, status), attribute) << id;
        }
        for (int32_t id : c.absent) {
            tStatus2 status;
            EXPECT_EQ(one.expert->findAttribute(id, status), nullptr) << id;
        }
    }
}

// Every attribute keeps two values: the desired one is what was asked for, the current one is what
// the device settled on. For 0.004096 and -0.002023 the larger magnitude is 0.004096, and the
// smallest symmetric range covering it is 0.1, so the current values become 0.1 and -0.1 while the
// desired ones stay as pushed.
TEST(SimulatedDevice, RangeIsCoercedToTheSmallestCoveringOneAndRejectedBeyondTheLargest) {
    const struct {
        const char* name;
        tSimulatedChannelKind kind;
        double maximum; // pushed first, as an expert pushes its range
        // Committed second, so the maximum is judged against the default minimum first. In the
        // "one-sided" row 3.0 goes in while the minimum still asks for -10, and only the second
        // commit, with 0.0, lets the range shrink to 5 V.
        double minimum;
        // kAttrMax and kAttrMin serve here only to say which of the pair is refused. A counter has
        // kAttrCiMax and kAttrCiMin instead, so the ID in the error description is compared with
        // the attribute's own getID() and not with this field.
        int32_t rejected; // the attribute refused with -200077, or 0
        // The values expected after both pushes. Analog kinds end on a symmetric range, whereas a
        // counter is not coerced: 5e6 and 10.0 come back exactly as given.
        double currentMaximum;
        double currentMinimum;
    } cases[] = {
        {"thermocouple range", tSimulatedChannelKind::kVoltage, 0.004096, -0.002023, 0, 0.1, -0.1},
        {"limits on a range's bounds", tSimulatedChannelKind::kVoltage, 0.2, -0.2, 0, 0.2, -0.2},
        {"just beyond a bound", tSimulatedChannelKind::kVoltage, 0.5000001, 0.0, 0, 1.0, -1.0},
        {"one-sided", tSimulatedChannelKind::kVoltage, 3.0, 0.0, 0, 5.0, -5.0},
        {"the wider side decides", tSimulatedChannelKind::kVoltage, 0.5, -7.0, 0, 10.0, -10.0},
        {"whole range", tSimulatedChannelKind::kVoltage, 10.0, -10.0, 0, 10.0, -10.0},
        {"maximum beyond", tSimulatedChannelKind::kVoltage, 10.5, 0.0, kAttrMax, 10.0, -10.0},
        // The maximum went in while the minimum still asked for -10 V.
        {"minimum beyond", tSimulatedChannelKind::kVoltage, 1.0, -11.0, kAttrMin, 10.0, -10.0},
        {"not a number", tSimulatedChannelKind::kVoltage, kNaN, 0.0, kAttrMax, 10.0, -10.0},
        {"current", tSimulatedChannelKind::kCurrent, 0.001, -0.001, 0, 0.002, -0.002},
        {"current beyond", tSimulatedChannelKind::kCurrent, 0.03, 0.0, kAttrMax, 0.02, -0.02},
        {"output", tSimulatedChannelKind::kAnalogOutput, 4.0, -1.0, 0, 5.0, -5.0},
        {"counter keeps its range", tSimulatedChannelKind::kCounterInput, 5e6, 10.0, 0, 5e6, 10.0},
        {"counter not a number", tSimulatedChannelKind::kCounterInput, kNaN, 10.0, kAttrMax, 1e6, 0.0},
        {"counter infinite", tSimulatedChannelKind::kCounterInput, HUGE_VAL, 0.0, kAttrMax, 1e6, 0.0},
        {"counter beyond its timebase", tSimulatedChannelKind::kCounterInput, 2e8, 0.0, kAttrMax, 1e6, 0.0},
        {"counter negative", tSimulatedChannelKind::kCounterInput, 100.0, -1.0, kAttrMin, 100.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The physical channel has to suit the kind: outputs use ao0, counters ctr0, and both
        // voltage and current inputs ai0.
        tOneChannel one(c.kind, c.kind == tSimulatedChannelKind::kAnalogOutput   ? u"ao0"
                                : c.kind == tSimulatedChannelKind::kCounterInput ? u"ctr0"
                                                                                 : u"ai0");
        // The getters return the pair that belongs to the kind, so the code below needs no case
        // for outputs and counters, whose range attributes have other IDs.
        auto& maximum = one.expert->getMaximumAttribute();
        auto& minimum = one.expert->getMinimumAttribute();
        // Read before the pushes, since a refused push must leave the desired value exactly as it
        // was here.
        const double maximumBefore = maximum.getDesiredValue();
        const double minimumBefore = minimum.getDesiredValue();
        tStatus2 status;
        maximum.setAttributeValueAndCommit(nQZHLX200::kAttributeStateExpert, c.maximum, status);
        // Both pushes share one status, and after a refused maximum this one changes nothing. The
        // "counter not a number" row shows it: the minimum pushed is 10.0, yet the current minimum
        // expected is still 0.0.
        minimum.setAttributeValueAndCommit(nQZHLX200::kAttributeStateExpert, c.minimum, status);
        EXPECT_EQ(status.getCode(), c.rejected ? kErrorValueOutOfRange : 0)
            << nQZTRAX100::renderStatus(status);
        EXPECT_EQ(maximum.getCurrentValue(), c.currentMaximum);
        EXPECT_EQ(minimum.getCurrentValue(), c.currentMinimum);
        if (c.rejected == 0) {
            EXPECT_EQ(maximum.getState(), nQZHLX200::kAttributeStateExpert);
            EXPECT_EQ(maximum.getDesiredValue(), c.maximum);
            EXPECT_EQ(minimum.getDesiredValue(), c.minimum);
            // An accepted row leaves no error description, so the checks below apply to refused
            // rows only.
            continue;
        }
        // The rejected attribute is as it was; the description names it and the largest range.
        auto& rejected = c.rejected == kAttrMax ? maximum : minimum;
        EXPECT_EQ(rejected.getDesiredValue(), c.rejected == kAttrMax ? maximumBefore : minimumBefore);
        // The refused push must not mark the attribute as set by an expert either, so its state is
        // still the default's.
        EXPECT_EQ(rejected.getState(), 0);
        // The description is handed out through a general type, so it is first taken as a tObject
        // and then cast at run time. The result is null if it is of another class, which the
        // assertion below catches before it is used.
        const auto* description = nQZKOB100::kobCast<nQZHLX200::tContinuousRangeErrorDescription<double>>(
            static_cast<const nQZKOB100::tObject*>(status.getDescription()));
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->getAttributeID(), rejected.getID());
        // The description reports the largest limit the device has, not the range in force. For a
        // counter that is 1e8, which is why 2e8 is refused while 5e6 passes.
        EXPECT_EQ(description->getMaximum(), c.kind == tSimulatedChannelKind::kCurrent        ? 0.02
                                             : c.kind == tSimulatedChannelKind::kCounterInput ? 1e8
                                                                                              : 10.0);
    }
}

// The device's other attributes take what a real device takes, as a user's or an expert's write
// and as a device setting: doubles within their ranges, enumerations within their value sets,
// lists of finite doubles. Each refusal names the attribute, a value set lists its values, and a
// setting's refusal names the physical channel.
TEST(SimulatedDevice, DeviceAttributesRefuseValuesNoDeviceHas) {
    using tList = std::vector<double>;
    const struct {
        tSimulatedChannelKind kind;
        const char16_t* physical;
        int32_t attribute;
        // Where the first test lists a default for the attribute, this value differs from it, such
        // as 100.0 against 249.0 for the shunt resistor. Reading it back therefore proves that the
        // write took effect.
        tAttributeValue accepted;
        // Besides NaN and the infinities, the rows probe values at or past a limit: 0.0 is refused
        // for the shunt resistor and the excitation value, so those ranges exclude zero, and 10.5
        // is too much for the excitation value.
        std::vector<tAttributeValue> refused;
        const char* mentions; // in every refusal
    } cases[] = {
        {tSimulatedChannelKind::kCurrent,
         u"ai0",
         kAttrShuntResistorValue,
         100.0,
         {kNaN, HUGE_VAL, -HUGE_VAL, 0.0, -1.0},
         "kAttrShuntResistorValue"},
        {tSimulatedChannelKind::kVoltage,
         u"ai0",
         kAttrBuiltInCjcTemperature,
         30.5,
         {kNaN, HUGE_VAL, -HUGE_VAL, 400.0},
         "kAttrBuiltInCjcTemperature"},
        {tSimulatedChannelKind::kVoltage,
         u"ai0",
         kAttrActualExcitationValue,
         2.48,
         {kNaN, 0.0, -1.0, 10.5},
         "kAttrActualExcitationValue"},
        {tSimulatedChannelKind::kVoltage,
         u"ai0",
         kAttrCoupling,
         int64_t{kCouplingAc},
         {int64_t{12345}, int64_t{kValueNone}},
         "kCouplingAc (10045), kCouplingDc (10050)"},
        {tSimulatedChannelKind::kVoltage,
         u"ai0",
         kAttrExcitationSource,
         int64_t{kValueNone},
         {int64_t{12345}},
         "kValueInternal (10200), kValueExternal (10167), kValueNone (10230)"},
        {tSimulatedChannelKind::kCurrent,
         u"ai0",
         kAttrExcitationKind,
         int64_t{kValueVoltage},
         {int64_t{kValueNone}},
         "kValueCurrent (10134), kValueVoltage (10322)"},
        {tSimulatedChannelKind::kCurrent,
         u"ai0",
         kAttrShuntResistorLocation,
         int64_t{kValueExternal},
         {int64_t{kValueNone}},
         "kValueInternal (10200), kValueExternal (10167)"},
        {tSimulatedChannelKind::kVoltage,
         u"ai0",
         kAttrResistanceConfiguration,
         int64_t{3},
         {int64_t{5}, int64_t{0}},
         "2, 3, 4"},
        {tSimulatedChannelKind::kColdJunction,
         u"cjtemp",
         kAttrThermistorTableX,
         tList{0.05, 0.5, 1.0},
         {tList{0.05, kNaN}, tList{HUGE_VAL}},
         "kAttrThermistorTableX"},
    };
    for (const auto& c : cases) {
        for (size_t i = 0; i < c.refused.size(); ++i) {
            const tAttributeValue& value = c.refused[i];
            SCOPED_TRACE(std::string(c.mentions) + ", refused value " + std::to_string(i));
            // A new channel for every refused value, so that the read below compares with an
            // untouched default and not with what an earlier write left.
            tOneChannel one(c.kind, c.physical);
            tStatus2 status;
            one.task.setAttribute(u"c", c.attribute, value, status);
            EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << nQZTRAX100::renderStatus(status);
            EXPECT_NE(nQZTRAX100::renderStatus(status).find(c.mentions), std::string::npos)
                << nQZTRAX100::renderStatus(status);
            // The refused write left its error in status, so the read gets a fresh one. The device
            // setting below has its own for the same reason.
            tStatus2 read;
            EXPECT_NE(one.task.getAttribute(u"c", c.attribute, read), value);
            tStatus2 setting;
            // The same value now takes the second way in, as a default of the physical channel. It
            // must meet the same code and the same wording, with the physical channel's full name
            // added, for example Dev1/ai0.
            one.device->setPhysicalChannelDefault(c.physical, c.attribute, value, setting);
            const std::string refusal = nQZTRAX100::renderStatus(setting);
            EXPECT_EQ(setting.getCode(), kErrorValueOutOfRange) << refusal;
            EXPECT_NE(refusal.find(c.mentions), std::string::npos) << refusal;
            EXPECT_NE(refusal.find("Dev1/" + nQZHOST::toUtf8(std::u16string(c.physical))), std::string::npos)
                << refusal;
        }
        tOneChannel one(c.kind, c.physical);
        tStatus2 status;
        one.task.setAttribute(u"c", c.attribute, c.accepted, status);
        EXPECT_EQ(status.getCode(), 0) << nQZTRAX100::renderStatus(status);
        EXPECT_EQ(one.task.getAttribute(u"c", c.attribute, status), c.accepted);
        one.device->setPhysicalChannelDefault(c.physical, c.attribute, c.accepted, status);
        EXPECT_EQ(status.getCode(), 0) << nQZTRAX100::renderStatus(status);
        // A device setting acts on channels created after it. A second channel on the same
        // physical channel is therefore added now, and it must start with the accepted value
        // without any write of its own.
        one.task.addChannel(u"d", (u"Dev1/" + std::u16string(c.physical)).c_str(), {}, status);
        EXPECT_EQ(one.task.getAttribute(u"d", c.attribute, status), c.accepted);
    }
}

// Any channel accepts no excitation (10230) and external excitation; internal excitation only
// where the channel offers it, else -200077 listing what it accepts.
TEST(SimulatedDevice, ExcitationSourceIsInternalOnlyWhereOffered) {
    // Without this setting ai0 does offer internal excitation, as the value list in the test above
    // includes kValueInternal. The 0 case is the one that changes the outcome.
    for (const int64_t offered : {int64_t{1}, int64_t{0}}) {
        SCOPED_TRACE(offered ? "offered" : "not offered");
        tTask task;
        tStatus2 status;
        // The setting is made before addChannel because a channel takes its defaults when it is
        // created.
        task.addDevice(u"Dev1", status)
            ->setPhysicalChannelDefault(u"ai0", kAttrSimulatedInternalExcitation, offered, status);
        task.addChannel(u"c", u"Dev1/ai0", {}, status);
        ASSERT_EQ(status.getCode(), 0) << nQZTRAX100::renderStatus(status);
        // The order matters for the end of the test: kValueExternal is written last, so it is the
        // value that must still be there after internal excitation is refused.
        for (const int64_t source : {int64_t{kValueNone}, int64_t{kValueExternal}}) {
            task.setAttribute(u"c", kAttrExcitationSource, source, status);
            EXPECT_EQ(task.getAttribute(u"c", kAttrExcitationSource, status), tAttributeValue(source));
        }
        ASSERT_EQ(status.getCode(), 0) << nQZTRAX100::renderStatus(status);
        // A status of its own keeps the expected refusal out of the shared one, which is still
        // needed for the read that follows.
        tStatus2 internal;
        task.setAttribute(u"c", kAttrExcitationSource, int64_t{kValueInternal}, internal);
        if (offered) {
            EXPECT_EQ(internal.getCode(), 0) << nQZTRAX100::renderStatus(internal);
            continue;
        }
        EXPECT_EQ(internal.getCode(), kErrorValueOutOfRange);
        // The list of accepted values shrinks with the channel: kValueInternal is gone from it,
        // leaving the two sources that were accepted above.
        EXPECT_NE(nQZTRAX100::renderStatus(internal).find(
                      "is not one of kValueExternal (10167), kValueNone (10230); channel \"c\""),
                  std::string::npos)
            << nQZTRAX100::renderStatus(internal);
        EXPECT_EQ(task.getAttribute(u"c", kAttrExcitationSource, status),
                  tAttributeValue(int64_t{kValueExternal}));
    }
}

TEST(SimulatedDevice, PhysicalChannelSettingsBecomeDefaultsOfItsChannels) {
    tTask task;
    tStatus2 status;
    nQZHOST::tSimulatedDevice* device = task.addDevice(u"Dev1", status);
    device->setPhysicalChannelDefault(u"ai0", kAttrBuiltInCjcVariant, int64_t{11457}, status);
    // The limits settle step by step: 3.0, then 0.0 for the minimum, then 2.0 in place of 3.0. The
    // channel added later starts from 0 to 2, not from 0 to 3, which would have needed the 5 V
    // range.
    device->setPhysicalChannelDefault(u"ai0", kAttrMax, 3.0, status);
    device->setPhysicalChannelDefault(u"ai0", kAttrMin, 0.0, status);
    // An enumeration may be given by the name of its constant. The text is turned into the number,
    // so the channel reads back int64_t kCouplingAc and not a string.
    device->setPhysicalChannelDefault(u"ai0", kAttrCoupling, std::u16string(u"kCouplingAc"), status);
    device->setPhysicalChannelDefault(u"ai0", kAttrMax, 2.0, status); // the later setting wins
    ASSERT_EQ(status.getCode(), 0) << nQZTRAX100::renderStatus(status);
    task.addChannel(u"c", u"Dev1/ai0", {}, status);
    ASSERT_EQ(status.getCode(), 0) << nQZTRAX100::renderStatus(status);
    tSimulatedChannelExpert& expert = *task.getDeviceChannelExpert(u"c");
    EXPECT_EQ(task.getAttribute(u"c", kAttrBuiltInCjcVariant, status), tAttributeValue(int64_t{11457}));
    EXPECT_EQ(task.getAttribute(u"c", kAttrCoupling, status), tAttributeValue(int64_t{kCouplingAc}));
    // A device setting replaces the default and does not count as a write, so the state stays 0.
    EXPECT_EQ(task.findAttribute(u"c", kAttrCoupling, status)->getState(), 0);
    // Defaults, coerced as the device coerces: 0 to 2 V is measured in the 2 V range.
    EXPECT_EQ(expert.getMaximumAttribute().getDesiredValue(), 2.0);
    EXPECT_EQ(expert.getMaximumAttribute().getCurrentValue(), 2.0);
    EXPECT_EQ(expert.getMinimumAttribute().getCurrentValue(), -2.0);
    EXPECT_EQ(status.getCode(), 0);

    // Each row fails on a different check: an attribute this voltage channel lacks, a value of the
    // wrong type, a constant name that does not exist, a number that does not fit the attribute's
    // type, a limit beyond the largest range, and a physical channel the device does not have.
    const struct {
        const char16_t* physical;
        int32_t attributeID;
        tAttributeValue value;
        int32_t code;
        const char* mentions;
    } refused[] = {
        {u"ai1", kAttrShuntResistorValue, 100.0, kErrorTaskAttributeUnknown,
         "kAttrShuntResistorValue (6131)"},
        {u"ai1", kAttrDeviceName, 5.0, kErrorStreamTypeMismatch, "string"},
        {u"ai1", kAttrCoupling, std::u16string(u"kNoSuchValue"), kErrorStreamTypeMismatch, "kNoSuchValue"},
        {u"ai1", kAttrBuiltInCjcEnable, int64_t{-1}, kErrorStreamTypeMismatch, "does not fit"},
        {u"ai1", kAttrMax, 50.0, kErrorValueOutOfRange, "kAttrMax"},
        {u"xyz0", kAttrMax, 1.0, kErrorTaskChannelUnknown, "Dev1/xyz0"},
    };
    for (const auto& r : refused) {
        // A fresh status for each row, so that the code and text checked are those of this refusal
        // and not of an earlier one.
        tStatus2 refusal;
        device->setPhysicalChannelDefault(r.physical, r.attributeID, r.value, refusal);
        EXPECT_EQ(refusal.getCode(), r.code) << r.mentions;
        EXPECT_NE(nQZTRAX100::renderStatus(refusal).find(r.mentions), std::string::npos)
            << nQZTRAX100::renderStatus(refusal);
    }
    // Nothing refused was kept.
    task.addChannel(u"d", u"Dev1/ai1", {}, status);
    // The row with 50.0 aimed at this attribute on ai1, so a maximum of 10.0 on a newly added
    // channel shows that the refused setting was dropped.
    EXPECT_EQ(task.getAttribute(u"d", kAttrMax, status), tAttributeValue(10.0));
    EXPECT_EQ(status.getCode(), 0);
}

// Drives the device directly, without a task, through the positions it is given in a configuration
// tree. It covers which positions are accepted, how channels are numbered and what a refused call
// leaves behind.
TEST(SimulatedDevice, CreatesChannelsOnlyAtItsOwnEndpoints) {
    nQZKOB100::tGUID component;
    nQZHOST::tSimulatedDevice device(u"Dev1", component);
    nQZHLX200::tPhysicalChannelConfiguration endpoint;
    // The flag is what makes a position usable. The object named above never gets it, and creating
    // a channel there fails with kErrorRequiredObjectMissing.
    endpoint.setEndpoint(true);
    endpoint.deviceIdentifier() = u"Dev1";
    endpoint.physicalChannelNames().push_back(u"ai5");
    nQZHLX200::tPhysicalChannelConfiguration above;
    above.setParent(&endpoint);
    nQZHLX200::tPhysicalChannelConfiguration elsewhere;
    elsewhere.setEndpoint(true);
    // Differs from the first endpoint in the device name alone, so its refusal can only come from
    // the check that the endpoint belongs to this device.
    elsewhere.deviceIdentifier() = u"Dev2";
    elsewhere.physicalChannelNames().push_back(u"ai5");

    nQZHLX200::tPhysicalChannelConfigurationItr atEndpoint(&endpoint), atAbove(&above),
        atElsewhere(&elsewhere);
    tStatus2 status;
    nQZHLX200::iChannelExpert* made = device.createChannel(u"a", atEndpoint, status);
    ASSERT_NE(made, nullptr);
    // Looked up as "A" although it was created as "a": channel names are matched without regard to
    // case.
    EXPECT_EQ(device.findChannelExpert(u"A")->getPhysicalChannelName(), u"ai5");
    EXPECT_EQ(device.findChannelExpert(u"a")->getRawIndex(), 0u);

    // The first two rows fail because of the position. The last has a good position, but the name
    // is already taken, and a second channel of the same name is refused rather than replacing the
    // first.
    const struct {
        const char16_t* name;
        nQZHLX200::tPhysicalChannelConfigurationItr* position;
        int32_t code;
    } refused[] = {
        {u"b", &atAbove, kErrorRequiredObjectMissing},
        {u"b", &atElsewhere, kErrorTaskChannelUnknown},
        {u"a", &atEndpoint, kErrorOperationNotSupported},
    };
    for (const auto& r : refused) {
        tStatus2 refusal;
        EXPECT_EQ(device.createChannel(r.name, *r.position, refusal), nullptr);
        EXPECT_EQ(refusal.getCode(), r.code);
    }
    // The name "b" was refused twice above and works now, and the channel gets raw index 1,
    // directly after 0. Failed attempts thus reserve neither a name nor an index.
    nQZHLX200::iChannelExpert* second = device.createChannel(u"b", atEndpoint, status);
    // The expert has several bases, so the found pointer is converted to the interface
    // createChannel returns before the two addresses are compared.
    EXPECT_EQ(second, static_cast<nQZHLX200::iChannelExpert*>(device.findChannelExpert(u"b")));
    EXPECT_EQ(device.findChannelExpert(u"b")->getRawIndex(), 1u);
    device.deleteChannel(u"a", status);
    EXPECT_EQ(device.findChannelExpert(u"a"), nullptr);
    EXPECT_EQ(device.getChannelExperts().size(), 1u);
    EXPECT_EQ(status.getCode(), 0);
}

// The device's expert ends the chain of experts. A search downwards that reaches it is answered
// with the expert itself if it has the interface asked for, and with null otherwise; the search
// upwards for a channel expert yields null here.
TEST(SimulatedDevice, ChannelExpertAnswersForItselfAtTheBottom) {
    tOneChannel input(tSimulatedChannelKind::kVoltage, u"ai0");
    tOneChannel output(tSimulatedChannelKind::kAnalogOutput, u"ao1");
    int32_t bare = 0;
    const nQZKOB100::tClass scaler = nQZHLX200::iChannelExpertScaler::staticGetClass(bare);
    const nQZKOB100::tClass inputProvider = nQZHLX200::iInputProviderExpert::staticGetClass(bare);
    const nQZKOB100::tClass outputProvider = nQZHLX200::iOutputProviderExpert::staticGetClass(bare);
    const nQZKOB100::tClass channel = nQZHLX200::iChannelExpert::staticGetClass(bare);
    tStatus2 status;
    // Held as a tObject because the interface searches are compared with it and the run-time casts
    // below start from it.
    nQZKOB100::tObject* self = input.expert;
    EXPECT_EQ(input.expert->findInterfaceBelow(scaler, status), self);
    EXPECT_EQ(input.expert->findInterfaceBelow(inputProvider, status), self);
    EXPECT_EQ(input.expert->findInterfaceBelow(outputProvider, status), nullptr);
    EXPECT_EQ(input.expert->findInterfaceAbove(channel, status), nullptr);
    EXPECT_EQ(output.expert->findInterfaceBelow(outputProvider, status), output.expert);
    EXPECT_EQ(output.expert->findInterfaceBelow(inputProvider, status), nullptr);
    // The casts must agree with the searches: an input expert is an input provider and not an
    // output provider, whichever way it is asked.
    EXPECT_NE(nQZKOB100::kobCast<nQZHLX200::iInputProviderExpert>(self), nullptr);
    EXPECT_EQ(nQZKOB100::kobCast<nQZHLX200::iOutputProviderExpert>(self), nullptr);

    int32_t inverted = 0;
    // The device stage adds no scaling of its own, so a value passes unchanged for each of the
    // four direction codes, and the inverted flag stays 0.
    for (int32_t direction = 0; direction < 4; ++direction)
        EXPECT_EQ(input.expert->scale(1.25, 2, direction, 0, inverted, status), 1.25);
    EXPECT_EQ(inverted, 0);

    int32_t changed = 0;
    EXPECT_NE(input.expert->getInputExpression(changed, status), nullptr);
    EXPECT_EQ(status.getCode(), 0);
    // Kept for last because it leaves an error in the shared status. An input has no output
    // expression, so it returns null together with kErrorOperationNotSupported.
    EXPECT_EQ(input.expert->getOutputExpression(changed, status), nullptr);
    EXPECT_EQ(status.getCode(), kErrorOperationNotSupported);
}

TEST(SimulatedDeviceScaler, CopiesItsRawColumnAtTheStridesGiven) {
    // Three raw channels per scan; the stage reads column 1.
    const double scans[] = {0.0, 1.5, 9.0, 0.0, -2.5, 9.0, 0.0, 3.25, 9.0};
    // Built without limits, this stage only copies. The second argument is the column it reads
    // from each scan.
    nQZHOST::tSimulatedDeviceScaler stage(nQZHOST::tSimulatedDeviceScaler::tDirection::kInput, 1);
    tStatus2 status;
    // The mask has one bit for each raw channel, so column 1 gives 1 << 1 = 2.
    EXPECT_EQ(stage.getStreamDataMask(0, status), 2u);
    EXPECT_EQ(stage.getStreamDataMask(1, status), 0u);
    EXPECT_TRUE(stage.supportsDataType(nQZBRIV100::kScalerDataTypeFloat64));
    EXPECT_FALSE(stage.supportsDataType(nQZBRIV100::kScalerDataTypeInt16));

    double packed[3] = {};
    // Strides are in bytes. A scan of three doubles is 3 * 8 = 24 bytes, and an output stride of 8
    // puts the results side by side. The stage finds its own column, so the pointer passed is the
    // start of the scans and not of column 1.
    stage.scaleSamples(packed, 8, scans, 24, nQZBRIV100::kScalerDataTypeFloat64, 3,
                       nQZBRIV100::kScalerDataTypeFloat64, status);
    EXPECT_EQ(std::vector<double>(packed, packed + 3), (std::vector<double>{1.5, -2.5, 3.25}));
    // Filled with 7 so that any write between the strided results shows. With a stride of 16 bytes
    // every second element is written and the others must still be 7.
    double spread[6] = {7, 7, 7, 7, 7, 7};
    stage.scaleSamples(spread, 16, scans, 24, nQZBRIV100::kScalerDataTypeFloat64, 3,
                       nQZBRIV100::kScalerDataTypeScaledFloat64, status);
    EXPECT_EQ(std::vector<double>(spread, spread + 6), (std::vector<double>{1.5, 7, -2.5, 7, 3.25, 7}));
    // A single value converted in place passes unchanged.
    double value = 4.0;
    // With a null source and data type None, the stage works on what already lies in the
    // destination buffer.
    stage.scaleSamples(&value, 8, nullptr, 0, nQZBRIV100::kScalerDataTypeNone, 1,
                       nQZBRIV100::kScalerDataTypeFloat64, status);
    EXPECT_EQ(value, 4.0);
    EXPECT_EQ(status.getCode(), 0);

    // Limits given: each sample beyond one is reported at it, NaN kept, at any stride.
    const double beyond[] = {0.0, 0.58, 0.0, -0.7, 0.0, kNaN, 0.0, 0.125};
    nQZHOST::tSimulatedDeviceScaler saturating(nQZHOST::tSimulatedDeviceScaler::tDirection::kInput, 1, -0.5,
                                               0.5);
    // Limits are optional, and only a stage constructed with them saturates.
    EXPECT_TRUE(saturating.saturates());
    EXPECT_FALSE(stage.saturates());
    double limited[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    saturating.scaleSamples(limited, 16, beyond, 16, nQZBRIV100::kScalerDataTypeFloat64, 4,
                            nQZBRIV100::kScalerDataTypeFloat64, status);
    EXPECT_EQ(limited[0], 0.5);
    EXPECT_EQ(limited[2], -0.5);
    EXPECT_TRUE(std::isnan(limited[4]));
    EXPECT_EQ(limited[6], 0.125);
    EXPECT_EQ(limited[1], 7.0);
    value = 4.0;
    // The limits do not apply to a single value converted in place: 4.0 lies far above 0.5 and
    // still comes back as 4.0.
    saturating.scaleSamples(&value, 8, nullptr, 0, nQZBRIV100::kScalerDataTypeNone, 1,
                            nQZBRIV100::kScalerDataTypeFloat64, status);
    EXPECT_EQ(value, 4.0);
    EXPECT_EQ(status.getCode(), 0);

    const int16_t raw[] = {1, 2};
    // The refusal matches supportsDataType, which denied Int16 above. It comes at the end because
    // the error stays in the status the earlier calls shared.
    stage.scaleSamples(packed, 8, raw, 2, nQZBRIV100::kScalerDataTypeInt16, 2,
                       nQZBRIV100::kScalerDataTypeFloat64, status);
    EXPECT_EQ(status.getCode(), nQZBRIV100::kErrorScalerBufferNotSupported);
}

// An analog input's converter reports nothing beyond the range it measures in: acquired samples
// come back at the coerced range's limits, NaN stays NaN, a counter passes what it counts, and a
// single value is converted unchanged.
TEST(SimulatedDevice, AcquiredSamplesSaturateAtTheCoercedRange) {
    const double inf = HUGE_VAL;
    const struct {
        tSimulatedChannelKind kind;
        const char16_t* physical;
        // Neither limit is where samples are cut off; the coerced range is. From -0.3 and 0.45 the
        // device picks 0.5 V, so 0.58 is reported as 0.5, and a sample of exactly 0.5 stays. For
        // cjtemp, 0.05 leads to the 0.1 V range, and 0.3 becomes 0.1.
        double minimum, maximum; // set as a user would; the device coerces them
        std::vector<double> samples;
        std::vector<double> reported;
    } cases[] = {
        {tSimulatedChannelKind::kVoltage,
         u"ai0",
         -0.3,
         0.45,
         {0.58, -0.58, 0.5, -0.5, 0.25, kNaN, inf, -inf},
         {0.5, -0.5, 0.5, -0.5, 0.25, kNaN, 0.5, -0.5}},
        {tSimulatedChannelKind::kCurrent, u"ai1", -0.01, 0.02, {0.03, -1.0, 0.001}, {0.02, -0.02, 0.001}},
        {tSimulatedChannelKind::kColdJunction, u"cjtemp", -0.05, 0.05, {0.3, -0.3, 0.01}, {0.1, -0.1, 0.01}},
        {tSimulatedChannelKind::kCounterInput, u"ctr0", 0.0, 1000.0, {2e8, -5.0}, {2e8, -5.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(nQZHOST::simulatedChannelKindName(c.kind));
        tOneChannel one(c.kind, c.physical);
        tStatus2 status;
        // The IDs come from the expert, since a counter's limits are not kAttrMin and kAttrMax.
        one.task.setAttribute(u"c", one.expert->getMinimumAttribute().getID(), c.minimum, status);
        one.task.setAttribute(u"c", one.expert->getMaximumAttribute().getID(), c.maximum, status);
        // The task is verified once the limits are set and before any samples are converted, so
        // the conversion works with the range just asked for.
        one.task.verify(status);
        const std::vector<double> reported = one.task.convertSamples(u"c", c.samples, status);
        ASSERT_EQ(status.getCode(), 0) << nQZTRAX100::renderStatus(status);
        // A fatal check, because the loop below indexes both lists by the same position.
        ASSERT_EQ(reported.size(), c.reported.size());
        for (size_t i = 0; i < reported.size(); ++i) {
            if (std::isnan(c.reported[i]))
                EXPECT_TRUE(std::isnan(reported[i])) << "sample " << i;
            else
                EXPECT_EQ(reported[i], c.reported[i]) << "sample " << i;
        }
        int32_t inverted = 0;
        // The first sample is out of range in every row, yet scaling it as a single value returns
        // it as it is, such as 0.58 in the 0.5 V range. Saturation belongs to acquired samples
        // only.
        EXPECT_EQ(one.expert->scale(c.samples[0], 2, 0, 1, inverted, status), c.samples[0]);
    }
}
