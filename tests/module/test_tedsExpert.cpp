// The TEDS expert on the host's task over the simulated device's voltage channel: the target expert
// made for each measurement type from the channel's data sheet, the settings the data sheet gives
// it, the scales the data sheet calls for, and what happens when the set-up cannot finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhlx/tPhysicalChannelConfiguration.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "qzyot/storage.h"
#include "support/expertTask.h"
#include "support/tedsEncoder.h"
#include "support/tedsSheets.h"
#include "tTEDSExpert.h"

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZTOVK100::tTEDSExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

using tText = nQZCABS100::tCaseInsensitiveBasicString;

constexpr char kTEDSClass[] = "nQZTOVK100::tTEDSExpert";

std::vector<uint8_t> sheetNamed(const std::vector<nQZTEST::tTedsSheet>& sheets, const std::string& name) {
    for (const nQZTEST::tTedsSheet& sheet : sheets)
        if (sheet.name == name)
            return sheet.bytes;
    ADD_FAILURE() << "no data sheet " << name;
    return {};
}

std::vector<uint8_t> sampleSheet(const std::string& name) {
    return sheetNamed(nQZTEST::tedsSampleSheets(), name);
}

// A full bridge of 350 ohm, 0 to 1000 in the unit code over -2 to 2 mV/V.
std::vector<uint8_t> bridgeSheet(uint32_t unitCode) {
    nQZTEST::tTedsEncoder e;
    e.beginTemplate(33).bits(8, 6, unitCode).float32(14, 0.0f).float32(46, 1000.0f).bits(78, 2, 0);
    e.conRes(80, 11, -0.002, -1.0, 0.001).conRes(91, 11, 0.002, -1.0, 0.001).bits(102, 2, 2);
    e.conRes(104, 18, 350.0, 1.0, 0.1).endTemplate(209);
    e.endChain();
    EXPECT_FALSE(e.failed()) << e.error();
    return e.bytes();
}

class TEDSExpertTest : public nQZTEST::ExpertTaskTest {
protected:
    void TearDown() override { nQZYOT100::tPhysicalChannelTedsInfoManager::getInstanceRef().removeAll(); }
    // The channel's data sheet, where the task stores it (localhost has no IPv4 part).
    static void store(const std::vector<uint8_t>& bytes, int32_t legacy = 0) {
        nQZYOT100::tPhysicalChannelTedsInfoManager::getInstanceRef().setTedsBitstream(
            tText(), tText(u"Dev1/ai0"), bytes.data(), static_cast<uint32_t>(bytes.size()), legacy);
    }
    // A TEDS channel of that measurement type; the target is made by the next request.
    void build(int32_t measurementType, bool underCustomScale = false) {
        if (underCustomScale)
            addChannel({"nQZTOVK100::tAIcustomScaleExpert", kTEDSClass});
        else
            addChannel({kTEDSClass});
        set(kAttrTedsUsageType, int64_t{measurementType});
        teds = findExpert<tTEDSExpert>();
        ASSERT_NE(teds, nullptr);
    }
    tStatus2 request(int32_t attributeID = kAttrMax) {
        tStatus2 status;
        task.findAttribute(u"ch0", attributeID, status);
        return status;
    }
    tStatus2 verification() {
        tStatus2 status;
        task.verify(status);
        return status;
    }
    std::string targetClass() const {
        int32_t bare = 0;
        return teds->getTargetExpert() ? teds->getTargetExpert()->getClass(bare).getName() : "";
    }
    tTEDSExpert* teds = nullptr;
};

struct tTargetCase {
    const char* name;
    int32_t measurementType;
    const char* sheet;
    int32_t legacy;
    const char* targetClass; // null: the request fails with the code
    int32_t code;
    bool underCustomScale = false;
};

class TEDSTargetTest : public TEDSExpertTest, public ::testing::WithParamInterface<tTargetCase> {};

using nQZTEST::PrintTo;

// The table of measurement types: the expert each one makes, or the refusal.
TEST_P(TEDSTargetTest, TheMeasurementTypeChoosesTheTarget) {
    const tTargetCase& c = GetParam();
    store(sampleSheet(c.sheet), c.legacy);
    build(c.measurementType, c.underCustomScale);
    // The device's, which no expert above owns: the request reaches the TEDS expert.
    const tStatus2 status = request(kAttrUsageType);
    if (!c.targetClass) {
        EXPECT_EQ(status.getCode(), c.code) << renderStatus(status);
        EXPECT_NE(renderStatus(status).find("channel \"ch0\""), std::string::npos) << renderStatus(status);
        EXPECT_EQ(teds->getTargetExpert(), nullptr);
        EXPECT_EQ(teds->getDecoder(), nullptr);
        return;
    }
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_EQ(targetClass(), c.targetClass);
    EXPECT_NE(teds->getDecoder(), nullptr);
    EXPECT_TRUE(teds->isSetUp());
    EXPECT_EQ(teds->getTargetExpert()->getLowerExpert(), deviceChannel());
}

const tTargetCase kTargets[] = {
    {"Voltage", kValueVoltage, "voltage", 0, "nQZTOVK100::tVoltageExpert", 0},
    {"Current", kValueCurrent, "current-loop", 0, "nQZTOVK100::tCurrentExpert", 0},
    {"Resistance", kUsageResistance, "resistance", 0, "nQZTOVK100::tResistanceExpert", 0},
    {"RTD", kUsageTemperatureRtd, "rtd", 0, "nQZTOVK100::tRTDExpert", 0},
    {"Thermistor", kUsageTemperatureThermistor, "thermistor", 0, "nQZTOVK100::tThermistorExpert", 0},
    {"Thermocouple", kUsageTemperatureThermocouple, "thermocouple", 0, "nQZTOVK100::tThermocoupleExpert", 0},
    {"VoltageWithExcitation", kUsageVoltageWithExcitation, "bridge", 0, "nQZTOVK100::tCustomVoltageExpert",
     0},
    {"LVDT", kUsagePositionLvdt, "lvdt", 0, "nQZTOVK100::tLVDTExpert", 0},
    {"RVDT", kUsagePositionRvdt, "lvdt", 0, "nQZTOVK100::tRVDTExpert", 0},
    {"Acceleration", kUsageAcceleration, "accelerometer", 0, "nQZTOVK100::tAccelerometerExpert", 0},
    {"AccelerationSecond", kUsageAccelerationSecond, "accelerometer", 0, "nQZTOVK100::tAccelerometerExpert",
     0},
    {"IEPEForce", kUsageForceIepe, "accelerometer", 0, "nQZTOVK100::tIEPEForceSensorExpert", 0},
    // Its force units are the custom scale's above it.
    {"ForceBridge", kUsageForceBridge, "bridge", 0, "nQZTOVK100::tBridgeExpert", 0, true},
    {"PlainBridge", kUsageBridge, "bridge", 0, "nQZTOVK100::tBridgeExpert", 0},
    {"LegacyAcceleration", kUsageAcceleration, "legacy-0-alone", 1, "nQZTOVK100::tAccelerometerExpert", 0},
    {"StrainGage", kUsageStrainGage, "strain-gage", 0, "nQZTOVK100::tStrainGaugeExpert", 0},
    {"SoundPressure", kUsageSoundPressure, "microphone-27", 0, "nQZTOVK100::tMicrophoneExpert", 0},
    {"LegacySoundPressure", kUsageSoundPressure, "legacy-12-alone", 1, "nQZTOVK100::tMicrophoneExpert", 0},
    {"LegacyThermocouple", kUsageTemperatureThermocouple, "legacy-0-alone", 1, nullptr,
     kErrorTedsLegacyNotSupported},
    {"Unlisted", kUsagePositionEddyProbe, "voltage", 0, nullptr, kErrorMeasurementTypeNotSupported},
};

INSTANTIATE_TEST_SUITE_P(Types, TEDSTargetTest, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<tTargetCase>& c) {
                             return std::string(c.param.name);
                         });

// Until the user names a measurement type the expert has nothing to serve: its getAttribute finds
// nothing but 8808 and reports nothing; what needs a target says it is incomplete.
TEST_F(TEDSExpertTest, WithoutAMeasurementTypeThereIsNoTargetAndNoError) {
    store(sampleSheet("voltage"));
    addChannel({kTEDSClass});
    teds = findExpert<tTEDSExpert>();
    ASSERT_NE(teds, nullptr);
    tStatus2 status;
    EXPECT_EQ(teds->getAttribute(kAttrMax, status), nullptr);
    EXPECT_NE(teds->getAttribute(kAttrTedsUsageType, status), nullptr);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);

    double value = 1.0;
    int32_t inverted = 0;
    teds->convertToPhysical(value, 2, 0, inverted, status);
    EXPECT_EQ(status.getCode(), kErrorTedsExpertIncomplete);
    tStatus2 input;
    int32_t changed = 0;
    EXPECT_EQ(teds->getInputExpression(changed, input), nullptr);
    EXPECT_EQ(input.getCode(), kErrorTedsExpertIncomplete);
    const tStatus2 verified = verification();
    EXPECT_EQ(verified.getCode(), kErrorTedsExpertIncomplete);
    EXPECT_NE(renderStatus(verified).find("channel \"ch0\""), std::string::npos) << renderStatus(verified);
}

// 8808 set by the user wins over the device's 1685; the data sheet's settings arrive with state 2,
// and a measurement type changed afterwards is refused until the channel is made again.
TEST_F(TEDSExpertTest, TheUsersMeasurementTypeChoosesAndCannotChangeLater) {
    store(sampleSheet("thermocouple"));
    addChannel({kTEDSClass});
    set(kAttrUsageType, int64_t{kValueVoltage});
    set(kAttrTedsUsageType, int64_t{kUsageTemperatureThermocouple});
    teds = findExpert<tTEDSExpert>();
    ASSERT_EQ(request(kAttrThermocoupleType).getCode(), 0);
    EXPECT_EQ(targetClass(), "nQZTOVK100::tThermocoupleExpert");
    // Type field 1, the cold junction at 0 degC.
    auto* type = attribute<tAttribute<int32_t>>(kAttrThermocoupleType);
    auto* source = attribute<tAttribute<int32_t>>(kAttrCjcSource);
    ASSERT_TRUE(type && source);
    EXPECT_EQ(type->getDesiredValue(), kThermocoupleTypeE);
    EXPECT_EQ(type->getState(), kAttributeStateExpert);
    EXPECT_EQ(source->getDesiredValue(), kCjcSourceConstant);
    set(kAttrMin, 0.0);
    set(kAttrMax, 500.0);
    verify();
    // Kind 4: the thermocouple builds its own scale.
    EXPECT_EQ(teds->getTargetExpert()->getTEDSLinearExpression(), nullptr);

    set(kAttrTedsUsageType, int64_t{kValueVoltage});
    const tStatus2 status = verification();
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange);
    EXPECT_NE(renderStatus(status).find("kAttrTedsUsageType (8808)"), std::string::npos)
        << renderStatus(status);
    EXPECT_NE(renderStatus(status).find("channel \"ch0\""), std::string::npos) << renderStatus(status);
}

// A store without the channel's data sheet: -200709 naming the channel and nothing kept; once the
// host has read the sheet, the next request makes the target.
TEST_F(TEDSExpertTest, ASetUpThatFailedIsTriedAgain) {
    build(kValueVoltage);
    const tStatus2 missing = request();
    EXPECT_EQ(missing.getCode(), kErrorTedsUnavailable);
    EXPECT_NE(renderStatus(missing).find("channel \"ch0\""), std::string::npos) << renderStatus(missing);
    EXPECT_EQ(teds->getTargetExpert(), nullptr);
    EXPECT_EQ(verification().getCode(), kErrorTedsUnavailable);

    store(sampleSheet("voltage"));
    EXPECT_EQ(request().getCode(), 0);
    EXPECT_EQ(targetClass(), "nQZTOVK100::tVoltageExpert");
    set(kAttrMin, -50.0);
    set(kAttrMax, 50.0);
    verify();
}

// Linear scale kinds reach the target through the expert's linear expression with the data
// sheet's mapping kind; a table in the physical domain, its points given from the top down,
// reaches its expression sorted by x.
TEST_F(TEDSExpertTest, TheDataSheetsScalesReachTheirExpressions) {
    nQZTEST::tTedsEncoder e;
    e.beginTemplate(30).bits(8, 6, 13).float32(14, 0.0f).float32(46, 100.0f).bits(78, 2, 0).endTemplate(154);
    e.beginTemplate(40).bits(8, 1, 1).bits(9, 7, 3);
    e.tablePoint(16, 75.0, -0.25).tablePoint(53, 50.0, 0.5).tablePoint(90, 25.0, 0.5).endTemplate(127);
    e.endChain();
    ASSERT_FALSE(e.failed()) << e.error();
    store(e.bytes());
    build(kValueVoltage);
    ASSERT_EQ(request().getCode(), 0);
    set(kAttrMin, 0.0);
    set(kAttrMax, 100.0);
    verify();
    EXPECT_EQ(teds->getTargetExpert()->getTEDSLinearExpression(), &teds->getLinearExpression());
    EXPECT_EQ(teds->getLinearExpression().getMappingKind(), teds->getDecoder()->getScaleType());
    const auto& x = teds->getTableExpression().getXValues();
    const auto& y = teds->getTableExpression().getYValues();
    ASSERT_GT(x.size(), 2u);
    EXPECT_EQ(x.size(), y.size());
    EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
    int32_t changed = 0;
    tStatus2 status;
    EXPECT_NE(teds->getInputExpression(changed, status), nullptr);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
}

// A limit that the data sheet's mapping has no electrical value for (mapping 1, y = m / (x + b),
// never reaches 0) is refused naming the limit and the channel; before, the report held the value
// alone.
TEST_F(TEDSExpertTest, ALimitTheDataSheetsScaleCannotReachIsNamed) {
    store(sampleSheet("resistance"));
    build(kUsageResistance);
    ASSERT_EQ(request().getCode(), 0);
    set(kAttrMin, -57.0);
    set(kAttrMax, 0.0);
    const tStatus2 status = verification();
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    EXPECT_NE(renderStatus(status).find("kAttrMax (6109) = 0"), std::string::npos) << renderStatus(status);
    EXPECT_NE(renderStatus(status).find("channel \"ch0\""), std::string::npos) << renderStatus(status);
}

// A single value converted down through the same mapping gets the same report: the limit of its
// role (or the value alone for any other role), the value and the channel.
TEST_F(TEDSExpertTest, ASingleValueTheDataSheetsScaleCannotReachIsNamed) {
    store(sampleSheet("resistance"));
    build(kUsageResistance);
    ASSERT_EQ(request().getCode(), 0);
    // Verification attaches the mapping; these limits lie within the device's 10 V at 1 mA.
    set(kAttrMin, -57.0);
    set(kAttrMax, -50.5);
    const tStatus2 verified = verification();
    ASSERT_EQ(verified.getCode(), 0) << renderStatus(verified);
    const struct {
        int32_t limitRole;
        const char* named;
    } cases[] = {
        {tTEDSExpert::kLimitRoleMaximum, "attribute kAttrMax (6109) = 0"},
        {tTEDSExpert::kLimitRoleMinimum, "attribute kAttrMin (6110) = 0"},
        {1, "value 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        int32_t inverted = 0;
        tStatus2 status;
        teds->scale(0.0, c.limitRole, tTEDSExpert::kScaleDownFromHere, 0, inverted, status);
        EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
        nQZTEST::expectNames(status, c.named);
        nQZTEST::expectNames(status, "the data sheet's scale has no electrical value for it");
    }
    // A value the mapping reaches converts as before: R = m / y - b ohms at 1 mA.
    int32_t inverted = 0;
    tStatus2 status;
    EXPECT_NEAR(teds->scale(-55.0, 1, tTEDSExpert::kScaleDownFromHere, 0, inverted, status),
                (3.75e6 / -55.0 + 75000.0) * 1e-3, 1e-9);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
}

// An RTD data sheet with a negative A (float coefficients, select 7) fails verification naming A.
TEST_F(TEDSExpertTest, AnRtdWhoseAIsNotPositiveFailsNamingA) {
    nQZTEST::tTedsEncoder e;
    e.beginTemplate(37).conRes(8, 11, -50.0, -200.0, 1.0).conRes(19, 11, 300.0, -200.0, 1.0);
    e.conRes(30, 11, 80.0, 0.0, 1.0).conRes(41, 13, 212.0, 0.0, 1.0).bits(54, 2, 1).bits(56, 3, 7);
    e.float32(59, -3.9083e-3f).float32(91, -5.775e-7f).float32(123, -4.183e-12f).endTemplate(56 + 175);
    e.endChain();
    ASSERT_FALSE(e.failed()) << e.error();
    store(e.bytes());
    build(kUsageTemperatureRtd);
    request();
    const tStatus2 status = verification();
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    EXPECT_NE(renderStatus(status).find("(4112)"), std::string::npos) << renderStatus(status);
}

// Inside createChannel the host names no expert for the channel yet: the target is attached and
// serves, the data sheet's settings wait, and verification reports -89000 while that lasts. After
// deleteChannel the next channel gets a target of its own on the new device channel.
TEST_F(TEDSExpertTest, SettingsWaitForTheChannelsExpertAndTheTargetGoesWithTheChannel) {
    store(sampleSheet("voltage"));
    tTEDSExpert expert;
    tStatus2 status;
    expert.attachToDevice(&task, tSessionReference(&task.getSession()), status);
    expert.setDeviceExpert(device, status);
    tPhysicalChannelConfiguration deviceNode;
    deviceNode.deviceIdentifier() = device->getName();
    deviceNode.componentGUID() = device->getComponentGUID();
    tPhysicalChannelConfiguration endpoint;
    endpoint.setParent(&deviceNode);
    endpoint.setEndpoint(true);
    endpoint.deviceIdentifier() = device->getName();
    endpoint.componentGUID() = device->getComponentGUID();
    endpoint.physicalChannelNames().push_back(tText(u"ai0"));
    tPhysicalChannelConfiguration node;
    node.setParent(&endpoint);
    tPhysicalChannelConfigurationItr position(&node);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        iChannelExpert* channel = expert.createChannel(tText(u"notInTheTask"), position, status);
        ASSERT_NE(channel, nullptr) << renderStatus(status);
        auto* usage = attributeCast<tAttribute<int32_t>>(channel->findAttribute(kAttrTedsUsageType, status));
        ASSERT_NE(usage, nullptr);
        EXPECT_EQ(usage->getState(), kAttributeStateDefault);
        usage->setAttributeValue(kAttributeStateUser, kValueVoltage, status);
        EXPECT_NE(channel->findAttribute(kAttrMax, status), nullptr);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        ASSERT_NE(expert.getTargetExpert(), nullptr);
        EXPECT_EQ(expert.getTargetExpert()->getLowerExpert(), expert.getLowerExpert());
        EXPECT_FALSE(expert.isSetUp());
        tStatus2 verified;
        expert.verifyConfiguration(verified);
        EXPECT_EQ(verified.getCode(), kErrorRequiredObjectMissing) << renderStatus(verified);
        expert.deleteChannel(tText(u"notInTheTask"), status);
        EXPECT_EQ(expert.getTargetExpert(), nullptr);
    }
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
}

// A force, pressure or torque bridge under the custom scale: the data sheet's units become the
// units attribute's default, the native units the custom scale converts from. A user's choice of
// units keeps its value and state whether it was written before the channel's data sheet was
// read (as a task file writes it) or after, and the channel reads in it; without one the channel
// reads in the data sheet's units.
struct tBridgeUnitsCase {
    const char* what;
    int32_t measurementType;
    std::vector<uint8_t> (*sheet)();
    int32_t unitsAttribute;
    int32_t sheetUnits;
    int32_t chosen; // 0: none
    bool chosenFirst;
    double factor; // chosen units per the sheet's
    std::vector<double> volts;
    std::vector<double> inSheetUnits; // at 5 V of excitation
};

class TEDSBridgeUnitsTest : public TEDSExpertTest, public ::testing::WithParamInterface<tBridgeUnitsCase> {};

TEST_P(TEDSBridgeUnitsTest, TheUsersUnitsAreConvertedFromTheDataSheets) {
    const tBridgeUnitsCase& c = GetParam();
    store(c.sheet());
    // The custom scale learns the quantity from the device channel, as the host configures it.
    setDeviceDefault(u"ai0", kAttrUsageType, int64_t{c.measurementType});
    build(c.measurementType, true);
    if (c.chosen != 0 && c.chosenFirst) {
        set(c.unitsAttribute, int64_t{c.chosen});
        ASSERT_EQ(teds->getTargetExpert(), nullptr) << "the data sheet was read before the user's units";
    }
    set(kAttrExcitationSource, int64_t{kValueInternal});
    ASSERT_TRUE(teds->isSetUp());
    set(kAttrExcitationValue, 5.0);
    if (c.chosen != 0 && !c.chosenFirst)
        set(c.unitsAttribute, int64_t{c.chosen});

    auto& units = own<int32_t>(c.unitsAttribute);
    EXPECT_EQ(units.getDefaultValue(), c.sheetUnits);
    EXPECT_EQ(units.getCurrentValue(), c.chosen != 0 ? c.chosen : c.sheetUnits);
    EXPECT_EQ(units.getState(), c.chosen != 0 ? kAttributeStateUser : kAttributeStateDefault);

    const auto [low, high] = std::minmax_element(c.inSheetUnits.begin(), c.inSheetUnits.end());
    set(kAttrMin, *low * c.factor);
    set(kAttrMax, *high * c.factor);
    verify();
    const std::vector<double> values = convert(c.volts);
    ASSERT_EQ(values.size(), c.inSheetUnits.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const double expected = c.inSheetUnits[i] * c.factor;
        EXPECT_NEAR(values[i], expected, 1e-6 * std::max(1.0, std::fabs(expected))) << i;
    }
}

constexpr double kPoundsPerNewton = 0.2248089431;
constexpr double kPascalsPerPsi = 6894.757293;
constexpr double kInchOuncesPerNewtonMeter = 141.6119323;

std::vector<uint8_t> newtonsSheet() {
    return bridgeSheet(4);
}
std::vector<uint8_t> pascalsSheet() {
    return bridgeSheet(12);
}
std::vector<uint8_t> newtonMetersSheet() {
    return bridgeSheet(10);
}
// 0 to 100 psi over 0 to 2 mV/V, +0.5 psi at half the span.
std::vector<uint8_t> psiTableSheet() {
    return sheetNamed(nQZTEST::tedsExampleSheets(), "teds-bridge-table.ted");
}

const std::vector<double> kBridgeVolts = {-0.008, 0.0, 0.004, 0.008};
const std::vector<double> kBridgeReadings = {100.0, 500.0, 700.0, 900.0};
const std::vector<double> kTableVolts = {0.0, 0.0025, 0.005, 0.0075, 0.01};
const std::vector<double> kTableReadings = {0.0, 25.25, 50.5, 75.25, 100.0};

const tBridgeUnitsCase kBridgeUnitsCases[] = {
    {"ForceInNewtons", kUsageForceBridge, newtonsSheet, kAttrForceUnits, kUnitsNewtons, 0, false, 1.0,
     kBridgeVolts, kBridgeReadings},
    {"ForceInPoundsChosenFirst", kUsageForceBridge, newtonsSheet, kAttrForceUnits, kUnitsNewtons,
     kUnitsPounds, true, kPoundsPerNewton, kBridgeVolts, kBridgeReadings},
    {"ForceInPoundsChosenAfter", kUsageForceBridge, newtonsSheet, kAttrForceUnits, kUnitsNewtons,
     kUnitsPounds, false, kPoundsPerNewton, kBridgeVolts, kBridgeReadings},
    {"PressureInPsi", kUsagePressureBridge, psiTableSheet, kAttrPressureUnits, kUnitsPsi, 0, false, 1.0,
     kTableVolts, kTableReadings},
    {"PressureInPascalsChosenFirst", kUsagePressureBridge, psiTableSheet, kAttrPressureUnits, kUnitsPsi,
     kUnitsPascals, true, kPascalsPerPsi, kTableVolts, kTableReadings},
    {"PressureInPascalsChosenAfter", kUsagePressureBridge, psiTableSheet, kAttrPressureUnits, kUnitsPsi,
     kUnitsPascals, false, kPascalsPerPsi, kTableVolts, kTableReadings},
    {"PressureInTheSheetsUnitsChosen", kUsagePressureBridge, psiTableSheet, kAttrPressureUnits, kUnitsPsi,
     kUnitsPsi, true, 1.0, kTableVolts, kTableReadings},
    // The custom scale's own default is psi: the sheet's pascals replace it.
    {"PascalSheetAlone", kUsagePressureBridge, pascalsSheet, kAttrPressureUnits, kUnitsPascals, 0, false, 1.0,
     kBridgeVolts, kBridgeReadings},
    {"PascalSheetInPsiChosenFirst", kUsagePressureBridge, pascalsSheet, kAttrPressureUnits, kUnitsPascals,
     kUnitsPsi, true, 1.0 / kPascalsPerPsi, kBridgeVolts, kBridgeReadings},
    {"TorqueInInchOuncesChosenFirst", kUsageTorqueBridge, newtonMetersSheet, kAttrTorqueUnits,
     kUnitsNewtonMeters, kUnitsInchOunces, true, kInchOuncesPerNewtonMeter, kBridgeVolts, kBridgeReadings},
};

INSTANTIATE_TEST_SUITE_P(Units, TEDSBridgeUnitsTest, ::testing::ValuesIn(kBridgeUnitsCases),
                         [](const ::testing::TestParamInfo<tBridgeUnitsCase>& c) {
                             return std::string(c.param.what);
                         });

// A force bridge with no custom scale above it has nowhere to keep its units: the set-up fails
// with -89000 naming the units attribute, what it needs and the channel.
TEST_F(TEDSExpertTest, AForceBridgeAloneSaysItNeedsTheCustomScale) {
    store(newtonsSheet());
    build(kUsageForceBridge);
    const tStatus2 status = request(kAttrUsageType);
    EXPECT_EQ(status.getCode(), kErrorRequiredObjectMissing) << renderStatus(status);
    nQZTEST::expectNames(status, "kAttrForceUnits (12149)");
    nQZTEST::expectNames(status, "custom scale above it");
    EXPECT_FALSE(teds->isSetUp());
}

} // namespace
