// The analog-input custom-scale expert over the simulated device: stored scales by kind and their
// checks, units and their conversions, the range, the cold-junction value and the compression
// settings pushed down, and the system calibration it embeds.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhlx/tAttribute.h"
#include "qzkep/tZRTimeAbsolute.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "qzyot/storage.h"
#include "support/allocationSweep.h"
#include "support/expertTask.h"
#include "tAIcustomScaleExpert.h"
#include "tSystemCalExpert.h"

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZHOST::tAttributeValue;
using nQZTEST::doubleOf;
using nQZTEST::integerOf;
using nQZTEST::textOf;
using nQZTOVK100::tAIcustomScaleExpert;
using nQZTOVK100::tSystemCalExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

// Class names the task builds the channel's experts from. In a list of two the custom scale comes
// first and sits on top: the thermocouple listed after it is found at index 1 of the module's
// experts.
constexpr char kCustomScaleClass[] = "nQZTOVK100::tAIcustomScaleExpert";
constexpr char kThermocoupleClass[] = "nQZTOVK100::tThermocoupleExpert";

using tList = nQZCABS100::tVector<double>;

// Builds the vector type the scale's list fields take. An empty list gives an empty vector, which
// the table checks below depend on.
tList listOf(std::initializer_list<double> values) {
    tList list;
    for (double v : values)
        list.push_back(v);
    return list;
}

// The scaled value is slope * x + intercept: with slope 2 and intercept 1, 0.5 V reads 2.0. The
// slope is stored as given, zero included, so that the expert's own check can be tried.
nQZYOT100::tScaleSpecification linearScale(const char16_t* name, double slope, double intercept) {
    nQZYOT100::tScaleSpecification scale;
    scale.name = name;
    scale.type = kScaleTypeLinear;
    scale.engineeringUnits = u"units";
    scale.slope = slope;
    scale.intercept = intercept;
    return scale;
}

// Pairs are matched by position, preScaled[i] with scaled[i]. Neither the lengths nor the order
// are checked here, so a test can store a table that is uneven, unsorted or empty.
nQZYOT100::tScaleSpecification tableScale(const char16_t* name, std::initializer_list<double> preScaled,
                                          std::initializer_list<double> scaled) {
    nQZYOT100::tScaleSpecification scale;
    scale.name = name;
    scale.type = kScaleTypeTable;
    scale.engineeringUnits = u"units";
    scale.rawValues = listOf(preScaled);
    scale.scaledValues = listOf(scaled);
    return scale;
}

// Fixture for one channel under the custom-scale expert. A test stores scales, writes the
// channel's attributes, verifies, and then looks at what reached the device's channel or at what a
// sample converts to.
class CustomScaleTest : public nQZTEST::ExpertTaskTest {
protected:
    // Storing a scale does not check it: uneven tables are stored with code 0 and refused later,
    // when a channel that names them is verified. The assertion is fatal only to this helper, so
    // the calling test runs on after it fails.
    void addScale(const nQZYOT100::tScaleSpecification& scale) {
        tStatus2 status;
        task.addScale(scale, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    }
    // A voltage channel whose volts go through the stored scale of that name.
    void addScaledVoltage(const char16_t* scaleName) {
        // Both settings are needed: units from a custom scale without a name end in
        // kErrorUnitsNotSupported, and a name while the units are still the channel's own ends in
        // kErrorUnitsNotFromScale.
        addChannel({kCustomScaleClass});
        set(kAttrVoltageUnits, int64_t{kUnitsFromCustomScale});
        set(kAttrAiCustomScaleName, std::u16string(scaleName));
    }
    tAIcustomScaleExpert* expert() { return expertAt<tAIcustomScaleExpert>(); }
    // Starts from a fresh status each time, so a refusal seen by an earlier verification cannot be
    // taken for this one's result.
    int32_t verifyCode() {
        tStatus2 status;
        task.verify(status);
        return status.getCode();
    }
    // What the expert pushed into the device's limit.
    double lowerLimit(int32_t attributeID) {
        // A missing attribute gives NaN, which compares unequal to everything, so the expectation
        // on it fails instead of the test reading through a null pointer.
        tStatus2 status;
        auto* limit = attributeCast<tAttribute<double>>(deviceChannel()->findAttribute(attributeID, status));
        return limit ? limit->getDesiredValue() : std::nan("");
    }
    // Shared by calls whose status is not the point of the test. It keeps an error once it holds
    // one, so a call that must start clean afterwards gets a status of its own.
    tStatus2 scratch;
};

// Each kind's check, on a stored scale the channel names.
TEST_F(CustomScaleTest, EachKindOfScaleIsCheckedBeforeItLoads) {
    // The two pre-scaled ends differ by 5e-8 and are still refused as equal, so the check compares
    // with a tolerance and not bit for bit.
    nQZYOT100::tScaleSpecification mapEqual;
    mapEqual.name = u"map";
    mapEqual.type = kScaleTypeMapRanges;
    mapEqual.rawMin = 1.0;
    mapEqual.rawMax = 1.0 + 5e-8;
    mapEqual.scaledMax = 10.0;
    nQZYOT100::tScaleSpecification noForward;
    // The forward list stays empty here, and an empty list gets the same error as one of zeros.
    noForward.name = u"poly";
    noForward.type = kScaleTypePolynomial;
    noForward.reverseCoefficients = listOf({0.0, 1.0});
    nQZYOT100::tScaleSpecification zeroReverse = noForward;
    // The 1e-300 term is enough to pass the forward check, which is needed for the reverse list of
    // zeros to be the one refused.
    zeroReverse.forwardCoefficients = listOf({0.0, 0.0, 1e-300});
    zeroReverse.reverseCoefficients = listOf({0.0, 0.0});
    nQZYOT100::tScaleSpecification unknown = linearScale(u"odd", 1.0, 0.0);
    unknown.type = kScaleTypeTwoPointLinear;
    // The rows also fix how strict and in which order the checks are. A slope of -0.0 counts as
    // zero while 1e-300 does not. One pre-scaled value with no scaled ones is reported as an empty
    // list, not as differing sizes, and when both lists are empty the pre-scaled one is named.
    const struct {
        nQZYOT100::tScaleSpecification scale;
        int32_t code;
    } cases[] = {
        {linearScale(u"flat", 0.0, 1.0), kErrorLinearSlopeZero},
        {linearScale(u"flat", -0.0, 1.0), kErrorLinearSlopeZero},
        {linearScale(u"steep", 1e-300, 1.0), 0},
        {mapEqual, kErrorMapRangesPreScaledEqual},
        {noForward, kErrorForwardCoeffsAllZero},
        {zeroReverse, kErrorReverseCoeffsAllZero},
        {tableScale(u"t", {1.0, 2.0, 3.0}, {1.0, 2.0, 3.0, 4.0}), kErrorTableSizesDiffer},
        {tableScale(u"t", {}, {}), kErrorTablePreScaledEmpty},
        {tableScale(u"t", {1.0}, {}), kErrorTableScaledEmpty},
        {tableScale(u"t", {1.0, 1.00000005}, {1.0, 2.0}), kErrorTablePreScaledNotDistinct},
        {unknown, kErrorUnknownScaleType},
    };
    for (const auto& c : cases) {
        // The trace wants narrow text. Copying the characters one by one is enough because the
        // scale names here are plain ASCII.
        const std::u16string name(c.scale.name.c_str(), c.scale.name.size());
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        // A new task for each row, since several rows store a scale under the same name.
        nQZHOST::tTask local;
        tStatus2 status;
        local.addDevice(u"Dev1", status);
        local.addScale(c.scale, status);
        local.addChannel(u"ch0", u"Dev1/ai0", {kCustomScaleClass}, status);
        local.setAttribute(u"ch0", kAttrVoltageUnits, int64_t{kUnitsFromCustomScale}, status);
        local.setAttribute(u"ch0", kAttrAiCustomScaleName, name, status);
        // Storing and naming a bad scale must succeed; otherwise the code compared below could
        // come from the setup and not from the verification.
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        local.verify(status);
        EXPECT_EQ(status.getCode(), c.code) << renderStatus(status);
        // The status carries both lengths, 3 pre-scaled and 4 scaled values, so the message tells
        // the user which list is the longer.
        if (c.code == kErrorTableSizesDiffer) {
            EXPECT_NE(renderStatus(status).find("usage 146 3; usage 147 4"), std::string::npos)
                << renderStatus(status);
        }
    }
}

// A scale that fails its check leaves the last good one in force, under its own kind.
TEST_F(CustomScaleTest, AFailedScaleKeepsThePreviousOne) {
    addScale(linearScale(u"double", 2.0, 1.0));
    // Two pre-scaled values against one scaled: it can be stored and named, but it fails when the
    // expert tries to load it.
    addScale(tableScale(u"broken", {1.0, 2.0}, {1.0}));
    addScaledVoltage(u"double");
    EXPECT_DOUBLE_EQ(convertOne(0.5), 2.0);
    set(kAttrAiCustomScaleName, std::u16string(u"broken"));
    EXPECT_EQ(verifyCode(), kErrorTableSizesDiffer);
    EXPECT_EQ(expert()->getScaleType(), kScaleTypeLinear);
    // Asked of the expert directly, after the refusal: 2 * 0.5 + 1 = 2 shows that the linear
    // scale's numbers survived along with its type.
    double value = 0.5;
    int32_t inverted = 0;
    expert()->convertToPhysical(value, 0, 0, inverted, scratch);
    EXPECT_DOUBLE_EQ(value, 2.0);
    // The refused name is retrieved and refused again.
    EXPECT_EQ(verifyCode(), kErrorTableSizesDiffer);
}

// A decreasing table converts over its own pairs in both directions; the range goes down swapped
// and the conversions toggle the caller's inverted flag.
TEST_F(CustomScaleTest, ADecreasingTableKeepsItsPairs) {
    // The pairs are stored out of order and lie on y = 30 - 10x. Sorting the two lists separately
    // would pair 0 with 10 and turn the slope round, which the values below would show.
    addScale(tableScale(u"level", {2.0, 0.0, 1.0}, {10.0, 30.0, 20.0}));
    addScaledVoltage(u"level");
    set(kAttrMin, 12.0);
    set(kAttrMax, 28.0);
    verify();
    // The user's minimum of 12 converts to 1.8 and the maximum of 28 to 0.2. As the scale
    // decreases, the limits change places so that the device still gets its lower limit below its
    // upper one.
    EXPECT_NEAR(lowerLimit(kAttrMax), 1.8, 1e-12);
    EXPECT_NEAR(lowerLimit(kAttrMin), 0.2, 1e-12);
    // 30 - 10 * 0.5 = 25. The flag is flipped and not set: the way up makes it 1 and the way back
    // down makes it 0 again, so stacked experts that each decrease would cancel out.
    double value = 0.5;
    int32_t inverted = 0;
    expert()->convertToPhysical(value, 0, 0, inverted, scratch);
    EXPECT_DOUBLE_EQ(value, 25.0);
    EXPECT_EQ(inverted, 1);
    expert()->convertToElectrical(value, 0, 0, inverted, scratch);
    EXPECT_DOUBLE_EQ(value, 0.5);
    EXPECT_EQ(inverted, 0);
    // 35 lies above the table's largest scaled value, 30. With the third argument 0 this is an
    // error.
    value = 35.0;
    expert()->convertToElectrical(value, 0, 0, inverted, scratch);
    EXPECT_EQ(scratch.getCode(), kErrorValueOutOfRange);
    // With the third argument 1 the value is first brought to the nearest end of the table, 30,
    // which belongs to 0.0. The fresh status is needed because scratch now holds the refusal.
    tStatus2 coerced;
    expert()->convertToElectrical(value, 0, 1, inverted, coerced);
    EXPECT_DOUBLE_EQ(value, 0.0);
    EXPECT_NEAR(convertOne(0.25), 27.5, 1e-12);
}

// Map ranges whose pre-scaled minimum lies above its maximum are taken in the stored order.
TEST_F(CustomScaleTest, MapRangesTakeTheirStoredOrder) {
    nQZYOT100::tScaleSpecification map;
    map.name = u"map";
    map.type = kScaleTypeMapRanges;
    map.engineeringUnits = u"percent";
    // The ends are paired as stored, 5 with 0 and 0 with 100, so 1.0 becomes (1 - 5) / (0 - 5) *
    // 100 = 80. Putting the pre-scaled ends in ascending order alone would give 20.
    map.rawMin = 5.0;
    map.rawMax = 0.0;
    map.scaledMin = 0.0;
    map.scaledMax = 100.0;
    addScale(map);
    addScaledVoltage(u"map");
    EXPECT_NEAR(convertOne(1.0), 80.0, 1e-12);
    EXPECT_EQ(textOf(get(kAttrScaleUnitsText)), u"percent");
}

// A thermocouple in degrees Fahrenheit: the constant cold junction goes down in Celsius.
TEST_F(CustomScaleTest, TheColdJunctionGoesDownInCelsius) {
    // The value the user writes and the one the thermocouple should hold: (77 - 32) / 1.8 = 25 and
    // 300 - 273.15 = 26.85, while degrees Celsius pass unchanged.
    const struct {
        int32_t units;
        double cjc;
        double below;
    } cases[] = {{kUnitsDegF, 77.0, 25.0}, {kUnitsDegC, 30.0, 30.0}, {kUnitsKelvin, 300.0, 26.85}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        nQZHOST::tTask local;
        tStatus2 status;
        local.addDevice(u"Dev1", status);
        local.addChannel(u"tc", u"Dev1/ai0", {kCustomScaleClass, kThermocoupleClass}, status);
        // The Celsius row leaves the units unwritten, so it also covers the channel's default.
        if (c.units != kUnitsDegC)
            local.setAttribute(u"tc", kAttrTemperatureUnits, int64_t{c.units}, status);
        local.setAttribute(u"tc", kAttrCjcValue, c.cjc, status);
        local.verify(status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        // The lookup goes to the thermocouple itself. Asking the task for the same attribute would
        // start at the custom scale on top, which holds the user's value and not the converted
        // one.
        auto* thermocouple = nQZKOB100::kobCast<nQZTOVK100::tTovkan>(local.getModuleExperts(u"tc").at(1));
        ASSERT_NE(thermocouple, nullptr);
        auto* below = attributeCast<tAttribute<double>>(thermocouple->findAttribute(kAttrCjcValue, status));
        ASSERT_NE(below, nullptr);
        EXPECT_NEAR(below->getCurrentValue(), c.below, 1e-9);
    }
}

TEST_F(CustomScaleTest, DegreesFahrenheitConvertTheThermocouplesCelsius) {
    // The range of 32 to 212 degF is 0 to 100 degC for the thermocouple below. The cold junction's
    // 25 degC comes out as 25 * 1.8 + 32 = 77.
    addChannel({kCustomScaleClass, kThermocoupleClass});
    set(kAttrThermocoupleType, int64_t{kThermocoupleTypeK});
    set(kAttrTemperatureUnits, int64_t{kUnitsDegF});
    set(kAttrMin, 32.0);
    set(kAttrMax, 212.0);
    // 0 V is the cold junction's 25 degC.
    EXPECT_NEAR(convertOne(0.0), 77.0, 0.05);
    EXPECT_EQ(textOf(get(kAttrScaleUnitsText)), u"Deg F");
}

// The range and the units settings a verification refuses.
TEST_F(CustomScaleTest, RefusedSettings) {
    // Each row writes just the attributes that bring about its refusal and leaves the others at
    // their defaults. The writes are accepted one at a time; the combination is judged at
    // verification, when the whole set is known.
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, tAttributeValue>> writes;
        int32_t code;
    } cases[] = {
        {"minimum alone", {{kAttrMin, -1.0}}, kErrorMinWithoutMax},
        {"maximum alone", {{kAttrMax, 1.0}}, kErrorMaxWithoutMin},
        {"equal limits", {{kAttrMin, 1.0}, {kAttrMax, 1.0}}, kErrorConflictingAttributes},
        {"units from a scale without one",
         {{kAttrVoltageUnits, int64_t{kUnitsFromCustomScale}}},
         kErrorUnitsNotSupported},
        {"a scale with units of its own",
         {{kAttrAiCustomScaleName, std::u16string(u"double")}},
         kErrorUnitsNotFromScale},
        {"a negative dB reference", {{kAttrVoltageDbReference, -1.0}}, kErrorNegativeDbReference},
        {"temperature units on a current channel",
         {{kAttrCurrentUnits, int64_t{kUnitsFromTeds}}},
         kErrorValueOutOfRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nQZHOST::tTask local;
        tStatus2 status;
        local.addDevice(u"Dev1", status);
        local.addScale(linearScale(u"double", 2.0, 0.0), status);
        // The first write decides the kind of channel: a current-units row needs a current input,
        // which is added to the device as ai1 because the others use ai0 as a voltage input.
        const bool current = c.writes[0].first == kAttrCurrentUnits;
        if (current)
            local.findDevice(u"Dev1")->addPhysicalChannel(u"ai1", nQZHOST::tSimulatedChannelKind::kCurrent,
                                                          status);
        local.addChannel(u"ch0", current ? u"Dev1/ai1" : u"Dev1/ai0", {kCustomScaleClass}, status);
        for (const auto& [id, value] : c.writes)
            local.setAttribute(u"ch0", id, value, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        local.verify(status);
        EXPECT_EQ(status.getCode(), c.code) << renderStatus(status);
        if (current) {
            EXPECT_NE(renderStatus(status).find("kAttrCurrentUnits (1793)"), std::string::npos)
                << renderStatus(status);
        }
        // Refused again, not taken as checked.
        tStatus2 again;
        // A refused verification must not leave the settings marked as checked, or this second one
        // would pass without looking at them.
        local.verify(again);
        EXPECT_EQ(again.getCode(), c.code) << renderStatus(again);
    }
}

// A range that the stored scale takes beyond what the device measures or beyond its own table is
// refused naming the scale; the device's refusal of a limit in its own units gives the user's.
TEST_F(CustomScaleTest, ARangeTheScaleTakesOutOfReachNamesTheScale) {
    // The two scales fail in different places. Through "offset" a limit of 3 becomes 3 - 1e6 =
    // -999997, which the channel below refuses for its +-10 range. Through "level" the minimum of
    // -3 is already outside the table's scaled values, 0 to 10, so it has no pre-scaled value to
    // go down.
    addScale(linearScale(u"offset", 1.0, 1e6));
    addScale(tableScale(u"level", {0.0, 1.0}, {0.0, 10.0}));
    const struct {
        const char16_t* scale;
        std::vector<const char*> named;
    } cases[] = {
        {u"offset",
         {"of kAttrMax (6109) is outside [-10, 10]", "refused by the channel below",
          "attribute kAttrMax (6109) = 3", "scale \"offset\""}},
        {u"level", {"value -3 of kAttrMin (6110) is outside [0, 10]", "scale \"level\""}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const std::u16string name(c.scale);
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        // Both channels stay in one task, so each takes its own input, ai0 and then ai1, and is
        // named after its scale.
        const std::u16string physical = u"Dev1/ai" + std::u16string(1, static_cast<char16_t>(u'0' + i));
        addChannel({kCustomScaleClass}, physical.c_str(), name.c_str());
        set(kAttrVoltageUnits, int64_t{kUnitsFromCustomScale});
        set(kAttrAiCustomScaleName, name);
        set(kAttrMin, -3.0);
        set(kAttrMax, 3.0);
        tStatus2 status;
        // Verifies this channel alone, because the first one is still refused when the second has
        // its turn.
        task.verifyChannel(name.c_str(), status);
        EXPECT_EQ(status.getCode(), kErrorValueOutOfRange);
        for (const char* text : c.named)
            nQZTEST::expectNames(status, text, std::string(name.begin(), name.end()).c_str());
    }
}

// Kilogram-force suits a bridge's force, converted from newtons, but not an IEPE sensor's.
TEST_F(CustomScaleTest, ForceUnitsFollowTheKindOfSensor) {
    // The usage type comes from the device's defaults, so the two channels differ in the sensor
    // they report while the user writes the same units to both.
    setDeviceDefault(u"ai0", kAttrUsageType, int64_t{kUsageForceBridge});
    setDeviceDefault(u"ai1", kAttrUsageType, int64_t{kUsageForceIepe});
    addChannel({kCustomScaleClass}, u"Dev1/ai1", u"iepe");
    set(kAttrForceUnits, int64_t{kUnitsKilogramForce});
    addChannel({kCustomScaleClass}, u"Dev1/ai0", u"bridge");
    set(kAttrForceUnits, int64_t{kUnitsKilogramForce});
    tStatus2 status;
    task.verifyChannel(u"iepe", status);
    EXPECT_EQ(status.getCode(), kErrorUnitsNotSupported) << renderStatus(status);
    // One kilogram-force is 9.80665 N, so that many newtons from the bridge read as 1.
    EXPECT_NEAR(convertOne(9.80665), 1.0, 1e-12);
}

// Compression A goes down with compression enabled; back to none, compression is off again and
// the device keeps the kind it was given.
TEST_F(CustomScaleTest, CompressionSettingsGoDown) {
    addChannel({kCustomScaleClass});
    set(kAttrRawDataCompressionType, int64_t{kCompressionModeA});
    verify();
    // Both attributes are looked up on the device's channel, so they show what was pushed down.
    // The pointers are kept and read again after the second verification.
    auto* type = attributeCast<tAttribute<int32_t>>(
        deviceChannel()->findAttribute(kAttrRawDataCompressionType, scratch));
    auto* enable =
        attributeCast<tAttribute<uint32_t>>(deviceChannel()->findAttribute(kAttrCompressionEnable, scratch));
    ASSERT_TRUE(type && enable);
    EXPECT_EQ(type->getCurrentValue(), kCompressionModeA);
    EXPECT_EQ(enable->getCurrentValue(), 1u);
    set(kAttrRawDataCompressionType, int64_t{kValueNone});
    verify();
    // Writing none clears the enable flag but pushes no new kind, so the device still holds mode A
    // beside an enable of 0.
    EXPECT_EQ(enable->getCurrentValue(), 0u);
    EXPECT_EQ(type->getCurrentValue(), kCompressionModeA);
}

// An expert whose range initializer cannot be made stays uninitialised, so that the next call
// runs the first initialisation again; a chain built without the lower limits converts nothing.
class tUninitializable : public tAIcustomScaleExpert {
public:
    // Names a class that does not exist, so creating the initializer by name fails and the first
    // initialisation is cut short.
    void getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) override {
        name.assign("nQZTOVK100::tNoSuchRangeInitializer");
    }
    // Gives the tests a way to mark the range as changed without writing a limit.
    void rangeChanged() { markRangeChanged(); }
};

// The flag must stay false after a fatal status. If it were set first, a later call would take the
// half-made attributes for finished ones and skip the rest.
TEST(CustomScaleExpert, AFailedRangeInitializerLeavesItUninitialised) {
    tUninitializable expert;
    tStatus2 status;
    expert.initializeAttributes(status);
    EXPECT_TRUE(status.isFatal());
    EXPECT_FALSE(expert.isInitialized());
}

TEST(CustomScaleExpert, WithoutLowerLimitsTheChainKeepsTheRange) {
    tUninitializable expert;
    tStatus2 status;
    expert.setChannelName(u"alone", status);
    // The range is marked as changed although no lower expert was ever attached, so the build
    // finds limits with nowhere to go. It must finish with code 0 and leave the maximum at 0.
    expert.rangeChanged();
    expert.buildScalingChain(status);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    auto* maximum = attributeCast<tAttribute<double>>(expert.getAttribute(kAttrMax, status));
    ASSERT_NE(maximum, nullptr);
    EXPECT_EQ(maximum->getCurrentValue(), 0.0);
}

// ---- the embedded system calibration ----

constexpr tZRTimeAbsolute gNow(3786912000, 0);
// A fixed time makes the expiry checks and the date stamped on a calibration independent of the
// day the tests run.
tZRTimeAbsolute testClock() {
    return gNow;
}
// Expiration dates on either side of the fixed time, counted in seconds from the same origin: 366
// days after it and 365 days before it.
constexpr int64_t kNextYear = 3786912000 + 366 * 86400;
constexpr int64_t kLastYear = 3786912000 - 365 * 86400;

// Adds a fixed clock and a ready channel ch0 on the default input. The calibration expert does not
// exist yet at that point; the first calibration attribute a test touches creates it.
class SystemCalTest : public CustomScaleTest {
protected:
    void SetUp() override {
        CustomScaleTest::SetUp();
        tKEPSysInfo::setClock(&testClock);
        addChannel({kCustomScaleClass});
    }
    // The clock is shared by the whole process, so it is taken out again or tests that run later
    // would see the fixed time.
    void TearDown() override { tKEPSysInfo::setClock(nullptr); }
    // Null until a calibration attribute has been asked for, so a test that uses the pointer must
    // have read or written one before.
    tSystemCalExpert* calibration() { return expert()->getSystemCalExpert(); }
    // The first write creates the calibration expert. An enabled calibration without an expiration
    // date is refused, which is why a valid date is written unless the caller gives another.
    void enable(int32_t type, int64_t expires = kNextYear) {
        set(kAttrSysCalEnable, int64_t{1});
        set(kAttrSysCalExpirationDate, expires);
        set(kAttrSysCalScaleType, int64_t{type});
    }
};

TEST_F(SystemCalTest, ItsFirstAttributeCreatesItOnceAndItTakesTheRange) {
    set(kAttrMin, -2.0);
    set(kAttrMax, 2.0);
    // The range alone creates nothing. Reading a calibration attribute is enough, and the new
    // expert is linked in above the custom scale.
    EXPECT_EQ(calibration(), nullptr);
    EXPECT_EQ(integerOf(get(kAttrSysCalApplied)), 0);
    tSystemCalExpert* made = calibration();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(expert()->getUpperExpert(), static_cast<iChannelExpert*>(made));
    EXPECT_EQ(integerOf(get(kAttrSysCalEnable)), 0);
    EXPECT_EQ(calibration(), made);
    EXPECT_EQ(integerOf(get(kAttrAiAuxiliaryU32)), 1);
    // The user's range is the calibration's now, the custom scale's back at its defaults.
    EXPECT_EQ(task.findAttribute(u"ch0", kAttrMax, scratch), made->getAttribute(kAttrMax, scratch));
    // The 2.0 was written before the calibration existed, so it must have been moved to the new
    // expert; a default here would mean the user's limit was lost.
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrMax)), 2.0);
    // Disabled, the values pass and the limits go down as they are.
    verify();
    EXPECT_FALSE(made->isActive());
    EXPECT_DOUBLE_EQ(convertOne(1.5), 1.5);
    EXPECT_DOUBLE_EQ(lowerLimit(kAttrMax), 2.0);
}

TEST_F(SystemCalTest, APolynomialCalibrationPushesPreScaledLimitsAndReadsThemBack) {
    enable(kScaleTypePolynomial);
    set(kAttrSysCalForwardCoeffs, std::vector<double>{0.0, 2.0});
    set(kAttrSysCalReverseCoeffs, std::vector<double>{0.0, 0.5});
    set(kAttrMin, -10.0);
    set(kAttrMax, 10.0);
    // The forward coefficients give y = 2x and the reverse ones x = 0.5y, constant term first. The
    // limits of +-10 go down as +-5, and a sample of 5 comes back as 10. The channel's own maximum
    // must still read 10: the pushed value must not overwrite what the user wrote.
    verify();
    EXPECT_EQ(integerOf(get(kAttrSysCalApplied)), 1);
    EXPECT_DOUBLE_EQ(lowerLimit(kAttrMax), 5.0);
    EXPECT_DOUBLE_EQ(lowerLimit(kAttrMin), -5.0);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrMax)), 10.0);
    EXPECT_DOUBLE_EQ(convertOne(5.0), 10.0);
    // The user's calibration is dated by the build.
    auto* date =
        attributeCast<tAttribute<tZRTimeAbsolute>>(task.findAttribute(u"ch0", kAttrSysCalDate, scratch));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->getCurrentValue(), gNow);
    EXPECT_EQ(date->getState(), kAttributeStateUser);
}

TEST_F(SystemCalTest, ATableCalibrationSortsItsPairsAndBoundsItsValues) {
    // The pairs written next are unsorted and lie on y = 10x, so 2.5 gives 25 only if each scaled
    // value moves together with its pre-scaled one.
    enable(kScaleTypeTable);
    set(kAttrSysCalTablePreScaled, std::vector<double>{3.0, 1.0, 2.0});
    set(kAttrSysCalTableScaled, std::vector<double>{30.0, 10.0, 20.0});
    verify();
    double value = 2.5;
    int32_t inverted = 0;
    calibration()->convertToPhysical(value, 0, 0, inverted, scratch);
    EXPECT_DOUBLE_EQ(value, 25.0);
    // 4.0 is past the table's last pre-scaled value, 3. It is an error with the third argument 0;
    // with 1 it is held at 3 and gives 30.
    value = 4.0;
    calibration()->convertToPhysical(value, 0, 0, inverted, scratch);
    EXPECT_EQ(scratch.getCode(), kErrorValueOutOfRange);
    tStatus2 coerced;
    calibration()->convertToPhysical(value, 0, 1, inverted, coerced);
    EXPECT_DOUBLE_EQ(value, 30.0);
    EXPECT_DOUBLE_EQ(convertOne(1.5), 15.0);
}

TEST_F(SystemCalTest, AnEnabledCalibrationIsChecked) {
    // Being applied follows the outcome: a refused calibration is not applied, while an expired
    // one set to warn is applied and still returns the warning's code. Type none has nothing to
    // check beyond its date and also counts as applied.
    const struct {
        const char* what;
        int32_t type;
        int64_t expires;
        bool warns;
        std::vector<double> preScaled;
        int32_t code;
        bool applied;
    } cases[] = {
        {"no expiration date", kScaleTypeTable, 0, false, {1.0, 2.0}, kErrorCalExpirationDateMissing, false},
        {"expired", kScaleTypeTable, kLastYear, false, {1.0, 2.0}, kErrorCalExpired, false},
        {"expired but only warns", kScaleTypeTable, kLastYear, true, {1.0, 2.0}, kWarningCalExpired, true},
        {"pre-scaled values not distinct",
         kScaleTypeTable,
         kNextYear,
         false,
         {1.0, 1.00000005},
         kErrorCalTableNotDistinct,
         false},
        {"no pre-scaled values", kScaleTypeTable, kNextYear, false, {}, kErrorCalTablePreScaledEmpty, false},
        {"no polynomial", kScaleTypePolynomial, kNextYear, false, {}, kErrorCalForwardCoeffsEmpty, false},
        {"none", kValueNone, kNextYear, false, {}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tKEPSysInfo::setClock(&testClock);
        nQZHOST::tTask local;
        tStatus2 status;
        local.addDevice(u"Dev1", status);
        local.addChannel(u"ch0", u"Dev1/ai0", {kCustomScaleClass}, status);
        local.setAttribute(u"ch0", kAttrSysCalEnable, int64_t{1}, status);
        // A 0 in the row means that the date is never written, which is not the same as writing a
        // date long past.
        if (c.expires != 0)
            local.setAttribute(u"ch0", kAttrSysCalExpirationDate, c.expires, status);
        local.setAttribute(u"ch0", kAttrSysCalExpiredIsWarning, int64_t{c.warns ? 1 : 0}, status);
        local.setAttribute(u"ch0", kAttrSysCalScaleType, int64_t{c.type}, status);
        local.setAttribute(u"ch0", kAttrSysCalTablePreScaled, c.preScaled, status);
        // Gives the scaled list the same length as the pre-scaled one, with the values 0, 1 and so
        // on, so that differing sizes cannot hide the error the row is meant to cause.
        std::vector<double> scaled(c.preScaled.size(), 1.0);
        for (size_t i = 0; i < scaled.size(); ++i)
            scaled[i] = static_cast<double>(i);
        local.setAttribute(u"ch0", kAttrSysCalTableScaled, scaled, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        local.verify(status);
        EXPECT_EQ(status.getCode(), c.code) << renderStatus(status);
        // Read with a status of its own, since the one above holds the row's error.
        tStatus2 read;
        EXPECT_EQ(integerOf(local.getAttribute(u"ch0", kAttrSysCalApplied, read)), c.applied ? 1 : 0);
    }
}

// The user's limits outside the calibration table's scaled values are refused naming them.
TEST_F(SystemCalTest, LimitsBeyondTheTableNameItsScaledValues) {
    // The maximum of 15 lies within the scaled values, 10 to 20, so the minimum of 5 is the one
    // limit that can be refused and named.
    enable(kScaleTypeTable);
    set(kAttrSysCalTablePreScaled, std::vector<double>{1.0, 2.0});
    set(kAttrSysCalTableScaled, std::vector<double>{10.0, 20.0});
    set(kAttrMin, 5.0);
    set(kAttrMax, 15.0);
    const tStatus2 status = verifyFailure();
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange);
    nQZTEST::expectNames(status, "value 5 of kAttrMin (6110) is outside [10, 20]");
    nQZTEST::expectNames(status, "attribute kAttrSysCalTableScaled (8862)");
}

// Limits the calibration converted and the custom scale refuses are not what the user wrote: the
// error names the calibration's setting that took them there.
TEST_F(SystemCalTest, ARangeRefusedAsTheCalibrationConvertedItNamesTheConversion) {
    // Worked from limits of +-5. The reverse list {1, 0} sends both to 1, so they collide. The
    // list {0, 10} sends them to +-50, beyond the +-20 the custom scale's table covers. The table
    // of the last row pairs +-100 with +-10, so +-5 becomes +-50 again. The setting named is the
    // one that did the converting, the coefficients or the table's pre-scaled values.
    const struct {
        const char* what;
        int32_t type;
        std::vector<double> preScaled;
        std::vector<double> reverse;
        int32_t code;
        const char* named;
    } cases[] = {
        {"both limits onto one value",
         kScaleTypePolynomial,
         {},
         {1.0, 0.0},
         kErrorConflictingAttributes,
         "attribute kAttrSysCalReverseCoeffs (8864)"},
        {"beyond the scale's table",
         kScaleTypePolynomial,
         {},
         {0.0, 10.0},
         kErrorValueOutOfRange,
         "attribute kAttrSysCalReverseCoeffs (8864)"},
        {"beyond it through a table",
         kScaleTypeTable,
         {-100.0, 100.0},
         {},
         kErrorValueOutOfRange,
         "attribute kAttrSysCalTablePreScaled (8861)"},
    };
    addScale(tableScale(u"level", {-1.0, 1.0}, {-20.0, 20.0}));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        // A channel of its own for each.
        const std::u16string name = u"cal" + std::u16string(1, static_cast<char16_t>(u'1' + i));
        // Counting starts at ai1 because the fixture's own channel ch0 already uses ai0.
        const std::u16string physical = u"Dev1/ai" + std::u16string(1, static_cast<char16_t>(u'1' + i));
        addChannel({kCustomScaleClass}, physical.c_str(), name.c_str());
        set(kAttrVoltageUnits, int64_t{kUnitsFromCustomScale});
        set(kAttrAiCustomScaleName, std::u16string(u"level"));
        // The settings of both kinds are written for each row, but the scale type decides which
        // are checked. That is why the polynomial rows can leave the pre-scaled table empty beside
        // two scaled values.
        enable(c.type);
        set(kAttrSysCalForwardCoeffs, std::vector<double>{0.0, 1.0});
        set(kAttrSysCalReverseCoeffs, c.reverse);
        set(kAttrSysCalTablePreScaled, c.preScaled);
        set(kAttrSysCalTableScaled, std::vector<double>{-10.0, 10.0});
        set(kAttrMin, -5.0);
        set(kAttrMax, 5.0);
        tStatus2 status;
        // Earlier rows leave their refused channels in the task, so a verification of the whole
        // task would report one of those instead.
        task.verifyChannel(name.c_str(), status);
        EXPECT_EQ(status.getCode(), c.code);
        nQZTEST::expectNames(status, c.named, std::string(name.begin(), name.end()).c_str());
    }
}

// Every allocation of a calibration's creation refused in turn: a refused creation leaves nothing
// linked in, and a later request builds it whole.
TEST_F(SystemCalTest, ARefusedCreationLeavesTheStackAsItWas) {
    nQZTEST::tSweepOptions options;
    options.refusedMaySucceed = true;
    nQZTEST::sweepAllocationFailures(
        [&](const nQZTEST::tSweepRun& run) {
            // Each run needs a new task, as the calibration is created just once for a channel.
            nQZHOST::tTask local;
            tStatus2 setup;
            local.addDevice(u"Dev1", setup);
            local.addChannel(u"ch0", u"Dev1/ai0", {kCustomScaleClass}, setup);
            auto* custom = nQZKOB100::kobCast<tAIcustomScaleExpert>(local.getModuleExperts(u"ch0").at(0));
            tStatus2 status;
            {
                // The fault is armed for this block alone, so the lookup that creates the
                // calibration is the code under test, while the setup before it and the retry
                // after it get their memory.
                const auto fault = run.arm();
                local.findAttribute(u"ch0", kAttrSysCalEnable, status);
            }
            const bool linked = custom->getSystemCalExpert() != nullptr;
            // After a fatal status neither link may remain, whether the custom scale's own pointer
            // to the calibration or its upper expert. Either one left behind would point at
            // something half built.
            if (status.isFatal() && (linked || custom->getUpperExpert() != nullptr))
                return 1;
            tStatus2 again;
            // The same channel is used again with memory available. This write has to create what
            // was refused, and verifying and converting a sample show that the rebuilt stack works
            // from end to end.
            local.setAttribute(u"ch0", kAttrSysCalEnable, int64_t{0}, again);
            local.verify(again);
            local.convertSamples(u"ch0", {1.0}, again);
            if (again.isFatal() || !custom->getSystemCalExpert())
                return 2;
            // The results 1 and 2 mark a broken rule; otherwise a status code goes back to the
            // sweep, with a failed setup reported ahead of the creation's own code.
            return setup.isFatal() ? setup.getCode() : status.getCode();
        },
        options);
}

} // namespace
