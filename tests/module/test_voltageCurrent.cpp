// The voltage and current experts: on the host's task over the simulated device's voltage channel
// (created by class name, set as a user would, verified, converting samples), and directly for
// what the device cannot show (a lower expert that reports a changed expression, TEDS mappings,
// reversed ranges, no channel yet).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhlx/attributeCreation.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhost/tSimulatedChannelExpert.h"
#include "qzhost/tSimulatedVoltageChannel.h"
#include "qzhost/tTask.h"
#include "qzkob/tMemoryObjectStream.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "support/expertTask.h"
#include "support/testClass.h"
#include "tCurrentExpert.h"
#include "tInputTEDSLinearScaleExpression.h"
#include "tVoltageExpert.h"

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZHOST::tAttributeValue;
using nQZHOST::tSimulatedChannelExpert;
using nQZHOST::tTask;
using nQZKOB100::tClassID;
using nQZKOB100::tObject;
using nQZTEST::doubleOf;
using nQZTEST::textsOf;
using nQZTOVK100::tCurrentExpert;
using nQZTOVK100::tInputTEDSLinearScaleExpression;
using nQZTOVK100::tVoltageExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

// These names do two jobs: the tests hand them to build, which has the task create the expert by
// name, and then compare them with what getClass reports, so each must equal the registered class
// name exactly.
constexpr char kVoltageClass[] = "nQZTOVK100::tVoltageExpert";
constexpr char kCurrentClass[] = "nQZTOVK100::tCurrentExpert";

// A device-named second initializer that lets the current expert use the device's internal shunt
// (249 ohms), which the module's own initializer does not allow.
constexpr char kInternalShuntInitializerClass[] = "test::tInternalShuntRangeInitializer";
// The count 2 given to the set on the next line has to follow the length of this array.
const int32_t kBothLocations[] = {kValueInternal, kValueExternal};
const tDiscreteRangeFlyweight<int32_t> kBothLocationSet{kBothLocations, 2, 0};
// The lower limit excludes zero and negative resistances, so V / R stays defined; the default of
// 249 lies well inside.
const tContinuousRangeFlyweight<double> kShuntRange{1e-07, 1e300, 0};

class tInternalShuntRangeInitializer : public virtual iAttributeRangeInitializer {
public:
    // This runs in addition to the module's own initializer, which allows only the external
    // location. Its location default and range must win over those, or the internal-shunt tests
    // would read kValueExternal back. The resistance default is 249 in both, so only the location
    // tells them apart.
    void initializeRanges(iAttributeProvider& provider, tStatus2& status) override {
        addLongAttribute(provider, kAttrShuntResistorLocation, kValueInternal, kBothLocationSet, status);
        addDoubleAttribute(provider, kAttrShuntResistorValue, 249.0, kShuntRange, status);
    }
    // Answers for the initializer interface and passes other ids on to tObject. The class is
    // created by name, so a caller can reach the interface only through such a cast.
    void* ___CPPVOXDynamicCast(const tClassID* id) override {
        QZ_CAST_AS(iAttributeRangeInitializer, id);
        return tObject::___CPPVOXDynamicCast(id);
    }
};
// The registration is a side effect of initializing this constant at namespace scope, so the class
// can be found by name once the tests run. No test reads the constant itself.
const auto gInternalShuntInitializer =
    nQZTEST::registerTestClass<tInternalShuntRangeInitializer>(kInternalShuntInitializerClass);

// The experts with their marks within reach.
class tVoltageProbe : public tVoltageExpert {
public:
    // Writes the mark directly, which gives a reversed range without a decreasing mapping or a
    // verified channel.
    void setRangeReversed(int32_t mark) { _rangeReversed = mark; }
    // Clearing first makes the result depend on the argument alone: 0 leaves the mark down even
    // when it was up before.
    void setRangeChanged(int32_t mark) {
        clearRangeChanged();
        markRangeChanged(mark != 0);
    }
    int32_t getRangeChanged() const { return isRangeChanged() ? 1 : 0; }
};

class tCurrentProbe : public tCurrentExpert {
public:
    void setRangeReversed(int32_t mark) { _rangeReversed = mark; }
    void setRangeChanged(int32_t mark) {
        clearRangeChanged();
        markRangeChanged(mark != 0);
    }
    int32_t getRangeChanged() const { return isRangeChanged() ? 1 : 0; }
    // The result of getAttribute is dereferenced at once, and getAttribute gives null for a failed
    // status. A fresh local status therefore keeps an earlier error of the test from reaching this
    // call.
    tAttribute<double>& resistance() {
        tStatus2 status;
        return *attributeCast<tAttribute<double>>(getAttribute(kAttrShuntResistorValue, status));
    }
};

// A device channel that reports its expression as changed.
class tChangingVoltageChannel : public nQZHOST::tSimulatedVoltageChannel {
public:
    tChangingVoltageChannel() : tSimulatedVoltageChannel(nullptr, u"Dev1", u"v0", u"ai0", 0) {}
    // Raises the flag and then calls the base class by its qualified name, so the expression is
    // the device's normal one and only the flag differs. The test that uses this class expects 1
    // afterwards, so the base version must not lower it.
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, tStatus2& status) override {
        changed = 1;
        return tSimulatedChannelExpert::getInputExpression(changed, status);
    }
};

// The size check comes first because the loop indexes both vectors. A fatal failure here leaves
// only this helper, and the calling test goes on. The absolute tolerance of 1e-12 absorbs rounding
// from quotients such as 2.49 / 249.
void expectSamples(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << "sample " << i;
}

// A task with Dev1 and one channel "ch0" of the given expert on Dev1/ai0 (or another physical channel).
class ExpertOnTaskTest : public nQZTEST::ExpertTaskTest {
protected:
    // Has to run before own, top or device is used, since it creates the channel they refer to.
    // The at(0) throws when the channel has no module expert, which gtest reports as a failure
    // instead of the test reading past the end.
    void build(const char* expertClass, const char16_t* physical = u"Dev1/ai0") {
        addChannel({expertClass}, physical);
        top = task.getModuleExperts(u"ch0").at(0);
        device = deviceChannel();
    }
    // Gives the attribute object, not just its value. After a build the two differ: get yields the
    // current value, such as the device's coerced 5, while getDesiredValue still yields the 3 the
    // user asked for.
    tAttribute<double>& own(int32_t attributeID) { return *attribute<tAttribute<double>>(attributeID); }

    // Held as the common base so that one fixture serves both experts; a test casts it to the
    // class it built.
    tObject* top = nullptr;
    // The device's channel expert of ch0.
    tSimulatedChannelExpert* device = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Voltage expert on the task

using VoltageOnTaskTest = ExpertOnTaskTest;

TEST_F(VoltageOnTaskTest, CreatedByNameWithTheInitializersDefaults) {
    build(kVoltageClass);
    auto* expert = nQZKOB100::kobCast<tVoltageExpert>(top);
    ASSERT_NE(expert, nullptr);
    int32_t bare = 0;
    EXPECT_STREQ(expert->getClass(bare).getName(), kVoltageClass);
    EXPECT_TRUE(expert->isInitialized());
    // These defaults matter to later tests too: the export test expects -0.01 for a minimum nobody
    // set, and the current expert's +-0.01 A give the +-2.49 V pushed to the device.
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrMax)), 0.01);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrMin)), -0.01);
    // No connection update: the name stays empty and the terminal lists as they were made.
    EXPECT_EQ(std::get<std::u16string>(get(kAttrConnectionName)), u"");
    EXPECT_TRUE(textsOf(get(kAttrChannelTerminalNames)).empty());
    EXPECT_TRUE(textsOf(get(kAttrDeviceTerminalNames)).empty());
}

// The device measures in the smallest of its ranges that covers what was asked; the read-back
// leaves that range in the current values and what the user asked in the desired ones. Samples
// beyond that range come back at its limits, as the converter saturates.
struct tVoltageRangeCase {
    // What the user sets, and below it the range the device is expected to choose for it. The two
    // are equal only when the request matches a device range exactly.
    double minimum, maximum;
    double deviceMinimum, deviceMaximum;
    std::vector<double> samples; // of -2.5, 0, 0.125, 4.75 V
};

// gtest finds this overload by argument-dependent lookup and prints the range in a failure message
// instead of the raw bytes of the struct.
void PrintTo(const tVoltageRangeCase& c, std::ostream* out) {
    *out << "[" << c.minimum << ", " << c.maximum << "] V";
}

class VoltageRangeTest : public ExpertOnTaskTest, public ::testing::WithParamInterface<tVoltageRangeCase> {};

TEST_P(VoltageRangeTest, PushesTheRangeAndReadsBackTheDevicesCoercedRange) {
    const tVoltageRangeCase& c = GetParam();
    build(kVoltageClass);
    set(kAttrMin, c.minimum);
    set(kAttrMax, c.maximum);
    // Both limits must be set before this call, because verification compares them and pushes them
    // together.
    verify();

    // The device's desired values are the limits as pushed, before coercion. The state
    // kAttributeStateExpert shows that they came from the expert above and are no longer the
    // device's defaults.
    EXPECT_DOUBLE_EQ(device->getMaximumAttribute().getDesiredValue(), c.maximum);
    EXPECT_DOUBLE_EQ(device->getMinimumAttribute().getDesiredValue(), c.minimum);
    EXPECT_EQ(device->getMaximumAttribute().getState(), kAttributeStateExpert);
    EXPECT_EQ(device->getMinimumAttribute().getState(), kAttributeStateExpert);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrMax)), c.deviceMaximum);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrMin)), c.deviceMinimum);
    // The read-back must not overwrite the desired values. A later verification starts from them,
    // and starting from the coerced range instead would widen the request with each round.
    EXPECT_DOUBLE_EQ(own(kAttrMax).getDesiredValue(), c.maximum);
    EXPECT_DOUBLE_EQ(own(kAttrMin).getDesiredValue(), c.minimum);
    EXPECT_EQ(own(kAttrMax).getValidMark(), 1);

    // Volts pass through unchanged within the device's range.
    expectSamples(convert({-2.5, 0.0, 0.125, 4.75}), c.samples);
}

// In the second case 0.15 V fits the 0.2 V range, so -2.5 comes back as -0.2 and 4.75 as 0.2,
// while 0.125 passes. In the third, -10 alone forces the +-10 V range although the maximum is only
// 1. The last case repeats the defaults: 0.01 V lands in +-0.1 V, and even 0.125 is cut to 0.1.
INSTANTIATE_TEST_SUITE_P(Ranges, VoltageRangeTest,
                         ::testing::Values(tVoltageRangeCase{-3.0, 3.0, -5.0, 5.0, {-2.5, 0.0, 0.125, 4.75}},
                                           tVoltageRangeCase{0.0, 0.15, -0.2, 0.2, {-0.2, 0.0, 0.125, 0.2}},
                                           tVoltageRangeCase{
                                               -10.0, 1.0, -10.0, 10.0, {-2.5, 0.0, 0.125, 4.75}},
                                           tVoltageRangeCase{-0.01, 0.01, -0.1, 0.1, {-0.1, 0.0, 0.1, 0.1}}));

TEST_F(VoltageOnTaskTest, ASecondInitializationKeepsTheUsersValues) {
    build(kVoltageClass);
    set(kAttrMax, 2.0);
    tStatus2 status;
    // The initializer would put the maximum back to 0.01, but an attribute in the user state is
    // left alone. The current expert treats its shunt attributes differently, as its own test of a
    // second initialization shows.
    nQZKOB100::kobCast<tVoltageExpert>(top)->initializeAttributes(status);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_DOUBLE_EQ(own(kAttrMax).getDesiredValue(), 2.0);
    EXPECT_EQ(own(kAttrMax).getState(), kAttributeStateUser);
}

TEST_F(VoltageOnTaskTest, ATEDSMappingIsTheOnlyThingThatChangesAValue) {
    build(kVoltageClass);
    auto* expert = nQZKOB100::kobCast<tVoltageExpert>(top);
    // y = -2 x: a decreasing sensor.
    tInputTEDSLinearScaleExpression teds;
    // The slope is negative, so the larger physical limit belongs to the lower voltage. That is
    // what makes the expert swap the limits; without the swap it would push a minimum above the
    // maximum.
    teds.setScalingValues(-2.0, 0.0);
    expert->setTEDSLinearExpression(&teds);
    set(kAttrMin, 0.0);
    set(kAttrMax, 8.0);
    verify();

    // 8 -> -4 V and 0 -> 0 V, swapped before the push; the device measures in +-5 V, which reads
    // back as -10 to 10.
    EXPECT_TRUE(expert->isRangeReversed());
    EXPECT_DOUBLE_EQ(device->getMinimumAttribute().getDesiredValue(), -4.0);
    EXPECT_DOUBLE_EQ(device->getMaximumAttribute().getDesiredValue(), 0.0);
    // The ends change places on the way up as well: -5 V x -2 = 10 becomes the maximum and 5 V x
    // -2 = -10 the minimum.
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrMax)), 10.0);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrMin)), -10.0);
    // The chain goes through the TEDS mapping over the device's own expression.
    tStatus2 status;
    int32_t changed = 0;
    EXPECT_EQ(expert->getInputExpression(changed, status), &teds);
    // The build has linked the mapping to an expression below it. Without that link the samples
    // would have no source of volts to map.
    EXPECT_NE(teds.getInputPtr(), nullptr);
    expectSamples(convert({1.0, -0.5}), {-2.0, 1.0});
    // The mapping is a local of this test, while the expert belongs to the fixture's task and
    // outlives it. Detaching here keeps the expert from holding a pointer to a destroyed object
    // during teardown.
    expert->setTEDSLinearExpression(nullptr);
}

struct tBadRangeCase {
    const char* name;
    double minimum, maximum;
    // Tells which layer is expected to object: kErrorConflictingAttributes comes from comparing
    // the two limits in the expert, kErrorValueOutOfRange from the device.
    int32_t code;
};

void PrintTo(const tBadRangeCase& c, std::ostream* out) {
    *out << c.name;
}

class VoltageBadRangeTest : public ExpertOnTaskTest, public ::testing::WithParamInterface<tBadRangeCase> {};

TEST_P(VoltageBadRangeTest, IsReportedForTheChannel) {
    const tBadRangeCase& c = GetParam();
    build(kVoltageClass);
    set(kAttrMin, c.minimum);
    set(kAttrMax, c.maximum);
    tStatus2 status;
    task.verify(status);
    EXPECT_EQ(status.getCode(), c.code) << renderStatus(status);
    EXPECT_NE(renderStatus(status).find("ch0"), std::string::npos) << renderStatus(status);
    // The out-of-range case is left out of this check, because there the error arises in the push
    // itself. A conflict between the limits has to be found before the push starts, so both device
    // attributes must still be untouched.
    if (c.code == kErrorConflictingAttributes) {
        // Nothing went down to the device.
        EXPECT_NE(device->getMaximumAttribute().getState(), kAttributeStateExpert);
        EXPECT_NE(device->getMinimumAttribute().getState(), kAttributeStateExpert);
    }
}

// The names become part of the test names, and gtest accepts only letters, digits and underscores
// there and requires them to be unique. A new case needs a name without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, VoltageBadRangeTest,
    ::testing::Values(tBadRangeCase{"MinimumEqualsMaximum", 1.0, 1.0, kErrorConflictingAttributes},
                      tBadRangeCase{"MinimumAboveMaximum", 2.0, -2.0, kErrorConflictingAttributes},
                      // Beyond the device's largest range: the device refuses.
                      tBadRangeCase{"BeyondTheDevice", -20.0, 20.0, kErrorValueOutOfRange}),
    [](const ::testing::TestParamInfo<tBadRangeCase>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------------------------
// Current expert on the task

using CurrentOnTaskTest = ExpertOnTaskTest;

TEST_F(CurrentOnTaskTest, DefaultsAreAnExternal249OhmShunt) {
    build(kCurrentClass);
    auto* expert = nQZKOB100::kobCast<tCurrentExpert>(top);
    ASSERT_NE(expert, nullptr);
    int32_t bare = 0;
    EXPECT_STREQ(expert->getClass(bare).getName(), kCurrentClass);
    EXPECT_EQ(std::get<int64_t>(get(kAttrShuntResistorLocation)), kValueExternal);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrShuntResistorValue)), 249.0);
    EXPECT_EQ(std::get<std::u16string>(get(kAttrConnectionName)), u"Current Ext Res");
    // Both terminal names are built from the connection name, so they change together with it when
    // the shunt location changes.
    EXPECT_EQ(textsOf(get(kAttrChannelTerminalNames)),
              (std::vector<std::u16string>{u"Current Ext Res/CH+", u"Current Ext Res/CH-"}));
    EXPECT_EQ(textsOf(get(kAttrDeviceTerminalNames)),
              (std::vector<std::u16string>{u"Dev1/ai0", u"Dev1/ai8"}));

    verify();
    // +-0.01 A go down as +-2.49 V; the device's +-5 V read back in amperes.
    EXPECT_DOUBLE_EQ(device->getMaximumAttribute().getDesiredValue(), 2.49);
    EXPECT_DOUBLE_EQ(device->getMinimumAttribute().getDesiredValue(), -2.49);
    // The current values hold the device's whole range and not the request: 5 / 249 is about
    // 0.0201 A, twice the 0.01 A asked for.
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrMax)), 5.0 / 249.0);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrMin)), -5.0 / 249.0);
    EXPECT_DOUBLE_EQ(expert->getInputScaleExpression().getM(), 1.0 / 249.0);
    expectSamples(convert({2.49, -1.245, 0.0}), {0.01, -0.005, 0.0});
}

// An external shunt of the user's: I = V / R up, I x R down.
struct tShuntCase {
    double resistance;
    double minimum, maximum;
    double deviceMinimum, deviceMaximum; // the device's coerced range in volts
    // Paired by index: amperes[i] is what volts[i] must convert to, so the two lists need the same
    // length.
    std::vector<double> volts, amperes;
};

void PrintTo(const tShuntCase& c, std::ostream* out) {
    *out << c.resistance << " ohms, [" << c.minimum << ", " << c.maximum << "] A";
}

class CurrentShuntTest : public ExpertOnTaskTest, public ::testing::WithParamInterface<tShuntCase> {};

TEST_P(CurrentShuntTest, ConvertsThroughTheUsersResistance) {
    const tShuntCase& c = GetParam();
    build(kCurrentClass);
    set(kAttrShuntResistorValue, c.resistance);
    set(kAttrMin, c.minimum);
    set(kAttrMax, c.maximum);
    verify();

    // The push multiplies by the resistance and the read-back divides by it. With 10 ohms, 0.015 A
    // goes down as 0.15 V, the device picks +-0.2 V, and the user reads 0.02 A.
    EXPECT_DOUBLE_EQ(device->getMaximumAttribute().getDesiredValue(), c.maximum * c.resistance);
    EXPECT_DOUBLE_EQ(device->getMinimumAttribute().getDesiredValue(), c.minimum * c.resistance);
    EXPECT_DOUBLE_EQ(device->getMaximumAttribute().getCurrentValue(), c.deviceMaximum);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrMax)), c.deviceMaximum / c.resistance);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrMin)), c.deviceMinimum / c.resistance);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrShuntResistorValue)), c.resistance);
    expectSamples(convert(c.volts), c.amperes);
}

// With 100 ohms the request is exactly 1 V, which must still fit the 1 V range and not move up to
// the next. With 0.5 ohms, 0.02 A is only 0.01 V; the device's +-0.1 V then read back as +-0.2 A,
// ten times the request.
INSTANTIATE_TEST_SUITE_P(
    Shunts, CurrentShuntTest,
    ::testing::Values(tShuntCase{100.0, -0.01, 0.01, -1.0, 1.0, {0.5, -1.0}, {0.005, -0.01}},
                      tShuntCase{10.0, 0.0, 0.015, -0.2, 0.2, {0.15, 0.05}, {0.015, 0.005}},
                      tShuntCase{1000.0, -0.004, 0.004, -5.0, 5.0, {4.0, -2.5}, {0.004, -0.0025}},
                      tShuntCase{0.5, -0.02, 0.02, -0.1, 0.1, {0.01}, {0.02}}));

TEST_F(CurrentOnTaskTest, BadInputIsRefused) {
    build(kCurrentClass);
    // A resistance outside [1e-07, infinity) is refused at the write and leaves 249 in place.
    for (double resistance : {0.0, -5.0, 1e-08}) {
        // A fresh status for each value, since an error left from one write would stop the next
        // from being tried.
        tStatus2 status;
        task.setAttribute(u"ch0", kAttrShuntResistorValue, resistance, status);
        EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << resistance << ": " << renderStatus(status);
        EXPECT_DOUBLE_EQ(own(kAttrShuntResistorValue).getDesiredValue(), 249.0);
        EXPECT_DOUBLE_EQ(own(kAttrShuntResistorValue).getCurrentValue(), 249.0);
    }
    // The module's own initializer allows only the external shunt.
    tStatus2 location;
    // Written as int64_t, the same alternative of the value type under which get hands the
    // location back, although the attribute itself holds an int32_t.
    task.setAttribute(u"ch0", kAttrShuntResistorLocation, int64_t{kValueInternal}, location);
    EXPECT_EQ(location.getCode(), kErrorValueOutOfRange) << renderStatus(location);

    set(kAttrMin, 0.01);
    set(kAttrMax, 0.01);
    tStatus2 status;
    task.verify(status);
    // Equal limits leave no span to measure, so they count as a conflict just like a minimum above
    // the maximum, and the device is not touched.
    EXPECT_EQ(status.getCode(), kErrorConflictingAttributes) << renderStatus(status);
    EXPECT_NE(renderStatus(status).find("ch0"), std::string::npos) << renderStatus(status);
    EXPECT_NE(device->getMaximumAttribute().getState(), kAttributeStateExpert);
}

// A limit the device refuses is reported in the device's volts, and the report says that the layer
// below refused it and which of the user's values (in amperes) it came from.
TEST_F(CurrentOnTaskTest, ARefusedDeviceLimitNamesTheLayerAndTheUsersValue) {
    // The maximum of 0.1 A over the default 249 ohms needs 24.9 V, beyond the device's 10 V. The
    // minimum stays at its default, so only the maximum can be refused.
    build(kCurrentClass);
    set(kAttrMax, 0.1);
    tStatus2 status;
    task.verify(status);
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    const std::string rendered = renderStatus(status);
    // These checks depend on the exact wording of the report. The range is in volts and the 0.1
    // further down in amperes, so the text has to carry both units' values to be understood.
    EXPECT_NE(rendered.find("of kAttrMax (6109) is outside [-10, 10]"), std::string::npos) << rendered;
    EXPECT_NE(rendered.find("refused by the channel below, in its own units"), std::string::npos) << rendered;
    EXPECT_NE(rendered.find("kAttrMax (6109) = 0.1"), std::string::npos) << rendered;
    EXPECT_NE(rendered.find("\"ch0\""), std::string::npos) << rendered;
}

// The device names a second initializer that allows its internal shunt.
class CurrentInternalShuntTest : public ExpertOnTaskTest {
protected:
    void SetUp() override {
        tStatus2 status;
        nQZHOST::tSimulatedDevice* dev = task.addDevice(u"Dev1", status);
        ASSERT_NE(dev, nullptr);
        // The string must equal kInternalShuntInitializerClass, here in its UTF-16 form. The
        // default has to be in place before build, because the expert takes its initial ranges
        // while the channel is being created.
        dev->setPhysicalChannelDefault(u"ai1", kAttrExtraRangeInitializerClass,
                                       std::u16string(u"test::tInternalShuntRangeInitializer"), status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        build(kCurrentClass, u"Dev1/ai1");
        expert = nQZKOB100::kobCast<tCurrentExpert>(top);
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests of this
        // fixture use the pointer without checking it again.
        ASSERT_NE(expert, nullptr);
    }
    tCurrentExpert* expert = nullptr;
};

TEST_F(CurrentInternalShuntTest, NamesTheConnectionAfterTheInternalShunt) {
    EXPECT_EQ(std::get<int64_t>(get(kAttrShuntResistorLocation)), kValueInternal);
    EXPECT_EQ(std::get<std::u16string>(get(kAttrConnectionName)), u"Current Int Res");
    EXPECT_EQ(textsOf(get(kAttrChannelTerminalNames)),
              (std::vector<std::u16string>{u"Current Int Res/CH+", u"Current Int Res/CH-"}));
    EXPECT_EQ(textsOf(get(kAttrDeviceTerminalNames)),
              (std::vector<std::u16string>{u"Dev1/ai1", u"Dev1/ai9"}));
}

TEST_F(CurrentInternalShuntTest, UsesTheDefaultResistanceWhateverTheUserAsked) {
    set(kAttrShuntResistorValue, 100.0);
    verify();
    // With the internal shunt the current value is the resistance in use and the desired one only
    // remembers the request. The limits therefore go down as 0.01 x 249 = 2.49 V, where the user's
    // 100 ohms would have given 1 V.
    EXPECT_DOUBLE_EQ(own(kAttrShuntResistorValue).getCurrentValue(), 249.0);
    EXPECT_DOUBLE_EQ(own(kAttrShuntResistorValue).getDesiredValue(), 100.0);
    EXPECT_EQ(own(kAttrShuntResistorValue).getState(), kAttributeStateUser);
    EXPECT_DOUBLE_EQ(device->getMaximumAttribute().getDesiredValue(), 2.49);
    expectSamples(convert({2.49, 0.249}), {0.01, 0.001});
}

// The connection name and the resistance in use follow the location, also after a build.
TEST_F(CurrentInternalShuntTest, TheConnectionAndTheResistanceInUseFollowTheLocation) {
    set(kAttrShuntResistorLocation, int64_t{kValueExternal});
    set(kAttrShuntResistorValue, 100.0);
    verify();
    EXPECT_EQ(std::get<std::u16string>(get(kAttrConnectionName)), u"Current Ext Res");
    expectSamples(convert({1.0}), {0.01});

    set(kAttrShuntResistorLocation, int64_t{kValueInternal});
    // The name changes with the write of the location itself, before the next verification, so a
    // user who reads the terminals before verifying already sees the right ones.
    EXPECT_EQ(std::get<std::u16string>(get(kAttrConnectionName)), u"Current Int Res");
    EXPECT_EQ(textsOf(get(kAttrChannelTerminalNames)),
              (std::vector<std::u16string>{u"Current Int Res/CH+", u"Current Int Res/CH-"}));
    verify();
    EXPECT_DOUBLE_EQ(own(kAttrShuntResistorValue).getCurrentValue(), 249.0);
    // The user's 100 ohms must survive the time spent on the internal shunt, since the switch back
    // below sets only the location and expects them to be in use again.
    EXPECT_DOUBLE_EQ(own(kAttrShuntResistorValue).getDesiredValue(), 100.0);
    EXPECT_DOUBLE_EQ(device->getMaximumAttribute().getDesiredValue(), 2.49);
    expectSamples(convert({2.49}), {0.01});

    // Back outside: the user's resistor again.
    set(kAttrShuntResistorLocation, int64_t{kValueExternal});
    EXPECT_EQ(std::get<std::u16string>(get(kAttrConnectionName)), u"Current Ext Res");
    verify();
    EXPECT_DOUBLE_EQ(own(kAttrShuntResistorValue).getCurrentValue(), 100.0);
    EXPECT_DOUBLE_EQ(device->getMaximumAttribute().getDesiredValue(), 1.0);
    expectSamples(convert({1.0}), {0.01});
}

// A new resistance after a verified build goes down as a new device range: the limits in amperes
// stay what the user asked for.
TEST_F(CurrentOnTaskTest, ANewResistanceAfterABuildPushesTheRangeAgain) {
    build(kCurrentClass);
    verify();
    EXPECT_DOUBLE_EQ(device->getMaximumAttribute().getDesiredValue(), 2.49);
    set(kAttrShuntResistorValue, 1000.0);
    verify();
    // The push starts from the desired +-0.01 A, giving 10 V, which the device can just take.
    // Starting from the range read back earlier, about 0.0201 A, would give some 20 V and be
    // refused.
    EXPECT_DOUBLE_EQ(device->getMaximumAttribute().getDesiredValue(), 10.0);
    EXPECT_DOUBLE_EQ(device->getMinimumAttribute().getDesiredValue(), -10.0);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrMax)), 0.01);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrMin)), -0.01);
    expectSamples(convert({5.0}), {0.005});
}

TEST_F(CurrentOnTaskTest, TheChangedFlagFollowsAPushedRange) {
    build(kCurrentClass);
    auto* expert = nQZKOB100::kobCast<tCurrentExpert>(top);
    tStatus2 status;
    int32_t changed = 0;
    // Without a TEDS mapping the current expert hands up its own V / R expression, where the
    // voltage expert hands up the one from below.
    EXPECT_EQ(expert->getInputExpression(changed, status), &expert->getInputScaleExpression());
    EXPECT_EQ(changed, 0);

    // Called on the expert alone and not through the task, so the flag can be examined after the
    // push and before a build.
    expert->verifyConfiguration(status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    expert->getInputExpression(changed, status);
    EXPECT_EQ(changed, 1);

    // Verified and built with nothing changed since: no new range, and a raised flag stays raised.
    verify();
    verify();
    changed = 0;
    expert->getInputExpression(changed, status);
    EXPECT_EQ(changed, 0);
    // The flag goes in raised to show that the expert only ever sets it and does not write 0 when
    // it has nothing to report. A caller can thus pass one flag through several calls and keep an
    // earlier change.
    changed = 1;
    expert->getInputExpression(changed, status);
    EXPECT_EQ(changed, 1);
}

TEST_F(CurrentOnTaskTest, ASecondInitializationResetsOnlyTheShunt) {
    build(kCurrentClass);
    set(kAttrShuntResistorValue, 100.0);
    set(kAttrMax, 0.02);
    tStatus2 status;
    nQZKOB100::kobCast<tCurrentExpert>(top)->initializeAttributes(status);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    // Unlike the limits, the shunt loses the user's value and its user state, so a caller that
    // initializes again has to set the resistance anew.
    EXPECT_DOUBLE_EQ(own(kAttrShuntResistorValue).getDesiredValue(), 249.0);
    EXPECT_EQ(own(kAttrShuntResistorValue).getState(), kAttributeStateDefault);
    EXPECT_DOUBLE_EQ(own(kAttrMax).getDesiredValue(), 0.02);
    EXPECT_EQ(own(kAttrMax).getState(), kAttributeStateUser);
}

// The user's values in the stream, the expert's own first, then the device's. Read back into
// fresh attributes, each of which refuses a value stored for another ID.
TEST_F(ExpertOnTaskTest, ExportsTheUsersValuesInOrder) {
    struct tCase {
        const char* expertClass;
        // The order is part of the check: the stream is read front to back, and a value stored for
        // another ID is refused, so the list must follow the order in which the expert writes.
        std::vector<int32_t> ids;
    };
    tStatus2 status;
    task.addDevice(u"Dev1", status);
    for (const tCase& c :
         {tCase{kVoltageClass, {kAttrMax, kAttrMin}},
          tCase{kCurrentClass, {kAttrShuntResistorValue, kAttrShuntResistorLocation, kAttrMax, kAttrMin}}}) {
        SCOPED_TRACE(c.expertClass);
        task.addChannel(u"export", u"Dev1/ai3", {c.expertClass}, status);
        // Only the maximum is set; the other values are exported with their defaults. 0.5 A over
        // 249 ohms would be 124.5 V, more than the device takes, but the channel is never verified
        // here, so nothing refuses it.
        task.setAttribute(u"export", kAttrMax, 0.5, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        nQZKOB100::tMemoryObjectStream stream;
        task.getTopExpert(u"export")->exportUserDesiredValues(stream, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        for (int32_t id : c.ids) {
            if (id == kAttrShuntResistorLocation) {
                // The location is an integer attribute and the others are doubles, so the
                // attribute that reads it back must have the matching type.
                tAttribute<int32_t> location(id);
                location.importUserDesiredValue(stream, status);
                EXPECT_EQ(location.getDesiredValue(), kValueExternal);
            } else {
                tAttribute<double> value(id);
                value.importUserDesiredValue(stream, status);
                EXPECT_DOUBLE_EQ(value.getDesiredValue(), id == kAttrMax   ? 0.5
                                                          : id == kAttrMin ? -0.01
                                                                           : 249.0);
            }
            ASSERT_EQ(status.getCode(), 0) << id << ": " << renderStatus(status);
        }
        // The device's values follow.
        EXPECT_GT(stream.getValueCount(), stream.getReadPosition());
        // The next pass uses the same channel name and physical channel, so this one has to go
        // first.
        task.removeChannel(u"export", status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    }
}

// ---------------------------------------------------------------------------------------------
// The experts on their own

TEST(VoltageExpertTest, ConversionsAreTheIdentityWhateverTheRoleAndCoerceFlag) {
    tVoltageProbe expert;
    tStatus2 status;
    for (int32_t role : {0, 2})
        for (int32_t coerce : {0, 1}) {
            // The conversions work in place, so the same variable goes up and back down. An exact
            // comparison is right here because an identity does no arithmetic that could round.
            double value = -7.25;
            int32_t inverted = 0;
            expert.convertToPhysical(value, role, coerce, inverted, status);
            EXPECT_EQ(value, -7.25);
            expert.convertToElectrical(value, role, coerce, inverted, status);
            EXPECT_EQ(value, -7.25);
            EXPECT_EQ(inverted, 0);
        }
    EXPECT_EQ(status.getCode(), 0);
}

TEST(VoltageExpertTest, HandsUpTheLowerExpressionAndItsChangedFlag) {
    tVoltageProbe expert;
    tChangingVoltageChannel lower;
    expert.setLowerExpert(&lower);
    tStatus2 status;
    int32_t unused = 0;
    // The qualified call bypasses the override in the derived channel and fetches the device's
    // plain expression, which the expert is then expected to hand up unchanged.
    nQZVRQL200::iInputExpression* own = lower.tSimulatedChannelExpert::getInputExpression(unused, status);

    int32_t changed = 0;
    EXPECT_EQ(expert.getInputExpression(changed, status), own);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(expert.getNormalizedInputExpression(status), own);

    // An attached TEDS mapping is handed up instead, and the caller's flag stays as it was.
    tInputTEDSLinearScaleExpression teds;
    expert.setTEDSLinearExpression(&teds);
    changed = 0;
    EXPECT_EQ(expert.getInputExpression(changed, status), &teds);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    // The lower channel is declared after the expert and so destroyed before it; the link is
    // removed while both still exist.
    expert.setLowerExpert(nullptr);
}

TEST(VoltageExpertTest, WithoutAnInputProviderBelowThereIsNoExpression) {
    tVoltageProbe expert;
    {
        // Each call gets its own status. With a shared one the first error would stop the second
        // call, and its null result would prove nothing.
        tStatus2 status;
        int32_t changed = 0;
        EXPECT_EQ(expert.getInputExpression(changed, status), nullptr);
        EXPECT_EQ(status.getCode(), kErrorRequiredObjectMissing);
    }
    {
        tStatus2 status;
        EXPECT_EQ(expert.getNormalizedInputExpression(status), nullptr);
        EXPECT_EQ(status.getCode(), kErrorRequiredObjectMissing);
    }
}

// A reversed range toggles the caller's flag in each direction, for both experts.
TEST(VoltageCurrentExpertTest, AReversedRangeTogglesTheInvertedFlag) {
    tVoltageProbe voltage;
    tCurrentProbe current;
    tStatus2 status;
    // No initializer has run on an expert built directly, so the shunt gets its resistance by hand
    // for the V / R conversion.
    current.resistance().setAttributeValue(kAttributeStateUser, 10.0, status);
    voltage.setRangeReversed(1);
    current.setRangeReversed(1);
    for (nQZTOVK100::tTransducerExpert* expert : {static_cast<nQZTOVK100::tTransducerExpert*>(&voltage),
                                                  static_cast<nQZTOVK100::tTransducerExpert*>(&current)})
        for (int32_t before : {0, 1}) {
            double value = 1.0;
            int32_t inverted = before;
            expert->convertToPhysical(value, 2, 0, inverted, status);
            // The flag is toggled and not set: 0 becomes 1 and 1 becomes 0. Two reversed layers in
            // one chain therefore cancel out.
            EXPECT_EQ(inverted, 1 - before);
            inverted = before;
            expert->convertToElectrical(value, 0, 1, inverted, status);
            EXPECT_EQ(inverted, 1 - before);
        }
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
}

// Without a channel there is nothing to push or read back; only the range-changed mark is cleared.
TEST(VoltageCurrentExpertTest, BeforeAChannelVerificationAndBuildingDoNothing) {
    tVoltageProbe voltage;
    tCurrentProbe current;
    // The marks go up first, so the zeros checked below show that verification cleared them and
    // not merely that they were never raised.
    voltage.setRangeChanged(1);
    current.setRangeChanged(1);
    tStatus2 status;
    voltage.verifyConfiguration(status);
    current.verifyConfiguration(status);
    EXPECT_EQ(voltage.getRangeChanged(), 0);
    EXPECT_EQ(current.getRangeChanged(), 0);
    voltage.buildScalingChain(status);
    current.buildScalingChain(status);
    EXPECT_EQ(current.getRangeChanged(), 0);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
}

TEST(CurrentExpertTest, BuildingWithoutAnInputProviderBelowFails) {
    tCurrentProbe expert;
    tStatus2 status;
    expert.resistance().setAttributeValue(kAttributeStateUser, 50.0, status);
    // The name is what separates this from an expert without a channel, where building quietly
    // does nothing. Once there is a channel, having no input provider below is an error.
    expert.setChannelName(u"c0", status);
    expert.buildScalingChain(status);
    EXPECT_EQ(status.getCode(), kErrorRequiredObjectMissing);
    EXPECT_EQ(expert.getInputScaleExpression().getInputPtr(), nullptr);
    // Not processed: the next build takes R again.
    EXPECT_EQ(expert.resistance().getValidMark(), 0);
}

// x / R up and x * R down, through the TEDS mapping when one is attached.
TEST(CurrentExpertTest, ConvertsThroughTheShuntAndATEDSMapping) {
    tCurrentProbe expert;
    tStatus2 status;
    expert.resistance().setAttributeValue(kAttributeStateUser, 200.0, status);
    struct tCase {
        bool teds;
        double volts, physical;
    };
    tInputTEDSLinearScaleExpression teds;
    teds.setScalingValues(10.0, 1.0); // y = 10 x + 1 over amperes
    // 2 V / 200 = 0.01 A, and the mapping makes it 10 x 0.01 + 1 = 1.1. Likewise -20 V gives -0.1
    // A and then 0. The way down undoes the mapping first and the shunt second: (1.1 - 1) / 10 x
    // 200 = 2 V.
    for (const tCase& c : {tCase{false, 2.0, 0.01}, tCase{false, -50.0, -0.25}, tCase{true, 2.0, 1.1},
                           tCase{true, -20.0, 0.0}}) {
        expert.setTEDSLinearExpression(c.teds ? &teds : nullptr);
        for (int32_t role : {0, 2}) {
            int32_t inverted = 0;
            double value = c.volts;
            expert.convertToPhysical(value, role, 1, inverted, status);
            EXPECT_NEAR(value, c.physical, 1e-12) << c.volts;
            expert.convertToElectrical(value, role, 0, inverted, status);
            EXPECT_NEAR(value, c.volts, 1e-12) << c.volts;
            EXPECT_EQ(inverted, 0);
        }
    }
    // The TEDS mapping, when attached, is the expression handed up.
    int32_t changed = 0;
    expert.setTEDSLinearExpression(&teds);
    EXPECT_EQ(expert.getInputExpression(changed, status), &teds);
    expert.setTEDSLinearExpression(nullptr);
    // This works with no lower expert attached, because the expression is the expert's own. The
    // voltage expert reports an error in the same position.
    EXPECT_EQ(expert.getInputExpression(changed, status), &expert.getInputScaleExpression());
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
}

TEST(VoltageCurrentExpertTest, AFailedStatusStopsEveryOperation) {
    tVoltageProbe voltage;
    tCurrentProbe current;
    tStatus2 status;
    // The resistance has to be written before the error is put into the status, since the write
    // takes the same status.
    current.resistance().setAttributeValue(kAttributeStateUser, 10.0, status);
    status.setCode(kErrorValueOutOfRange);
    int32_t changed = 0;
    int32_t inverted = 0;
    double value = 3.0;
    current.convertToPhysical(value, 2, 0, inverted, status);
    current.convertToElectrical(value, 2, 0, inverted, status);
    EXPECT_EQ(value, 3.0);
    EXPECT_EQ(voltage.getInputExpression(changed, status), nullptr);
    // The current expert could return its own expression without help from below, so null here
    // comes from the failed status alone.
    EXPECT_EQ(current.getInputExpression(changed, status), nullptr);
    EXPECT_EQ(voltage.getAttribute(kAttrMax, status), nullptr);
    EXPECT_EQ(current.getAttribute(kAttrShuntResistorValue, status), nullptr);
    current.buildScalingChain(status);
    // The code is still the one set at the start, so the first error is what the caller sees and
    // later calls do not replace it.
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange);
}

} // namespace
