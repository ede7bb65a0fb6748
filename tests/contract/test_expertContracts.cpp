// The contract every registered channel expert keeps with the host, run over a table of the
// experts. A new expert joins with one row of kExperts below:
//     {"Name", "nQZTOVK100::tNameExpert", "nQZTOVK100::tNameAttributeRangeInitializer",
//      {its own attribute IDs in the order exportUserDesiredValues writes them},
//      {{device value, value in the expert's units with its defaults, tolerance}, ...},
//      {{attribute ID, a user's value, whether a later initialisation resets it}, ...},
//      {{attribute ID, a setting of the device's channels the expert needs}, ...}},
// and, where the table does not fit as it stands, the device's physical channel when it is not ai0;
// an expert that names no range initializer has null there and is checked for its own values in
// their defaults instead. A row may add the user's settings and the custom scales stored for its
// channel (the same class in several rows, each with a name of its own). Every case runs on it:
// created by name with its range initializer's defaults (every row of the initializer served by
// getAttribute), a second initialisation, no channel, a failed status on entry, the export order,
// the conversion of samples with the defaults, no NaN or infinity in any of its double attributes,
// 0, negative and huge values in each of them and in each number of its stored scales through to
// the samples, and the allocation sweep over creation, verification, chain building and scaling. The module
// is loaded as the host loads it, so the experts are reached through the host's interfaces only.
//
// The checked list at the end holds every concrete channel expert the module registers to its
// other rows: a stacking rule (host/task/expertStacking.cpp) and an example in examples/ with its
// golden run (tests/tool/example_NAME.expected).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tAttribute.h"
#include "qzhlx/tPhysicalChannelConfiguration.h"
#include "qzhost/expertStacking.h"
#include "qzhost/tAttributeValue.h"
#include "qzhost/tTask.h"
#include "qzkob/tClass.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "qzyot/storage.h"
#include "support/allocationSweep.h"
#include "support/expertTask.h"
#include "support/objectRecorder.h"
#include "support/tedsSheets.h"

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZHOST::tAttributeValue;
using nQZHOST::tTask;
using nQZKOB100::tObject;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

using tText = nQZCABS100::tCaseInsensitiveBasicString;

struct tSample {
    double deviceValue;
    double value;
    double tolerance;
};

struct tUserWrite {
    int32_t attributeID;
    tAttributeValue value;
    bool resetByReinitialization;
};

struct tDeviceSetting {
    int32_t attributeID;
    tAttributeValue value;
};

// A data sheet in the host's TEDS store for the row's channels (ai0 and ai1 of a device of its own,
// so that no other case finds it), and the measurement type the user makes the channel with.
struct tTedsEntry {
    const char16_t* device;
    const char* sheet; // one of the example or sample sheets
    int32_t measurementType;
    // Whether the host read it as a legacy data sheet.
    int32_t legacy = 0;
};

// A custom scale the host stores by name, as a task file's "scales" gives it.
struct tStoredScale {
    const char16_t* name;
    int32_t type;
    int32_t rawUnits = kUnitsVolts;
    double slope = 0.0, intercept = 0.0;
    double rawMin = 0.0, rawMax = 0.0, scaledMin = 0.0, scaledMax = 0.0;
    std::vector<double> forward = {}, reverse = {}, raw = {}, scaled = {};
};

struct tExpertContract {
    const char* name;
    const char* expertClass;
    // Null for an expert that names none.
    const char* rangeInitializer;
    std::vector<int32_t> exportOrder;
    std::vector<tSample> samples;
    std::vector<tUserWrite> reinitialization;
    // Settings of the device's channels (the defaults a task file's "set" gives), for every case.
    std::vector<tDeviceSetting> deviceSettings = {};
    // The experts it stands on in a task (top first), for an expert that needs one below it.
    std::vector<std::string> below = {};
    // Whether its export ends with the layer below's (and so with the device's).
    bool exportsBelow = true;
    // What a user writes on the channel before the cases that verify it, where the expert's
    // defaults ask the device for more than it measures.
    std::vector<tDeviceSetting> userSettings = {};
    // Null for a calculated expert, which stands on no device: it is computed from voltage channels
    // of these names on ai0, ai1, ... of the device (the stand-ins of its inputs), named in its
    // 12283, each giving the row's device values.
    const char16_t* physicalChannel = u"ai0";
    // The physical channel of the second channel some cases make.
    const char16_t* secondPhysicalChannel = u"ai1";
    // Whether it hands up an input expression (else an output expression).
    bool inputProvider = true;
    std::vector<std::u16string> inputChannels = {};
    // Rows of its range initializer whose default the expert keeps its own, as its description
    // says, and rows it has no attribute for.
    std::vector<int32_t> ownDefaults = {};
    std::vector<int32_t> unserved = {};
    const tTedsEntry* teds = nullptr;
    // The custom scales stored in the task's storage before every case (each task has its own, so
    // threads share none).
    std::vector<tStoredScale> scales = {};
};

bool isCalculated(const tExpertContract& contract) {
    return !contract.physicalChannel;
}

// The device the row's channels are made on.
std::u16string deviceOf(const tExpertContract& contract) {
    return contract.teds ? contract.teds->device : u"Dev1";
}

std::u16string physicalOf(const tExpertContract& contract, const std::u16string& device = {}) {
    return isCalculated(contract)
               ? std::u16string()
               : (device.empty() ? deviceOf(contract) : device) + u"/" + contract.physicalChannel;
}

constexpr tTedsEntry kTedsVoltage = {u"TedsDev", "teds-voltage.ted", kValueVoltage};
// Every other kind the TEDS expert makes a target for, each from the sample or example sheet of
// its template.
constexpr tTedsEntry kTedsThermocouple = {u"TedsDev", "teds-thermocouple.ted", kUsageTemperatureThermocouple};
constexpr tTedsEntry kTedsRtd = {u"TedsDev", "rtd", kUsageTemperatureRtd};
constexpr tTedsEntry kTedsThermistor = {u"TedsDev", "thermistor", kUsageTemperatureThermistor};
constexpr tTedsEntry kTedsResistance = {u"TedsDev", "resistance", kUsageResistance};
constexpr tTedsEntry kTedsCurrentLoop = {u"TedsDev", "current-loop", kValueCurrent};
constexpr tTedsEntry kTedsBridge = {u"TedsDev", "bridge", kUsageBridge};
constexpr tTedsEntry kTedsForceBridge = {u"TedsDev", "bridge", kUsageForceBridge};
constexpr tTedsEntry kTedsStrainGage = {u"TedsDev", "strain-gage", kUsageStrainGage};
constexpr tTedsEntry kTedsVoltageWithExcitation = {u"TedsDev", "bridge", kUsageVoltageWithExcitation};
constexpr tTedsEntry kTedsAccelerometer = {u"TedsDev", "accelerometer", kUsageAcceleration};
constexpr tTedsEntry kTedsAccelerometerSecond = {u"TedsDev", "accelerometer", kUsageAccelerationSecond};
constexpr tTedsEntry kTedsTorqueBridge = {u"TedsDev", "torque-bridge", kUsageTorqueBridge};
constexpr tTedsEntry kTedsLegacyAccelerometer = {u"TedsDev", "legacy-0-alone", kUsageAcceleration, 1};
constexpr tTedsEntry kTedsIEPEForce = {u"TedsDev", "accelerometer", kUsageForceIepe};
constexpr tTedsEntry kTedsMicrophone = {u"TedsDev", "microphone-27-28", kUsageSoundPressure};
constexpr tTedsEntry kTedsLegacyMicrophone = {u"TedsDev", "legacy-12-alone", kUsageSoundPressure, 1};
constexpr tTedsEntry kTedsLvdt = {u"TedsDev", "lvdt", kUsagePositionLvdt};
constexpr tTedsEntry kTedsRvdt = {u"TedsDev", "lvdt", kUsagePositionRvdt};
constexpr tTedsEntry kTedsVoltageTable = {u"TedsDev", "teds-voltage-table.ted", kValueVoltage};
constexpr tTedsEntry kTedsVoltageCurve = {u"TedsDev", "teds-voltage-curve.ted", kValueVoltage};
constexpr tTedsEntry kTedsPressureBridgeTable = {u"TedsDev", "teds-bridge-table.ted", kUsagePressureBridge};
constexpr tTedsEntry kTedsThermocoupleTable = {u"TedsDev", "thermocouple-with-table",
                                               kUsageTemperatureThermocouple};
constexpr tTedsEntry kTedsVoltageElectricalCurve = {u"TedsDev", "voltage-with-electrical-curve",
                                                    kValueVoltage};

bool isListed(const std::vector<int32_t>& list, int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The expert over what it stands on, top first.
std::vector<std::string> stackOf(const tExpertContract& contract) {
    std::vector<std::string> classes = {contract.expertClass};
    classes.insert(classes.end(), contract.below.begin(), contract.below.end());
    return classes;
}

// The analog-input custom scale's own attributes, in the order it exports them.
const std::vector<int32_t> kAIcustomScaleExport = {kAttrAiCustomScaleName,
                                                   kAttrScaleUnitsText,
                                                   kAttrVoltageUnits,
                                                   kAttrVoltageUnitsSecond,
                                                   kAttrTemperatureUnits,
                                                   kAttrCurrentUnits,
                                                   kAttrCurrentUnitsSecond,
                                                   kAttrStrainUnits,
                                                   kAttrResistanceUnits,
                                                   kAttrFrequencyUnits,
                                                   kAttrLengthUnits,
                                                   kAttrAngleUnits,
                                                   kAttrEddyProbeLengthUnits,
                                                   kAttrSoundPressureUnits,
                                                   kAttrAccelUnits,
                                                   kAttrVelocityUnits,
                                                   kAttrForceUnits,
                                                   kAttrBridgeUnits,
                                                   kAttrPressureUnits,
                                                   kAttrTorqueUnits,
                                                   kAttrMax,
                                                   kAttrMin,
                                                   kAttrCjcValue,
                                                   kAttrRawDataCompressionType,
                                                   kAttrRawDataCompressionWidth,
                                                   kAttrTedsSensorPresent,
                                                   kAttrVoltageDbReference};

// A force, pressure or torque bridge's units are the custom scale's, which it stands under as a task
// stacks it: the TEDS channel's export comes after the scale's own.
tExpertContract tedsUnderCustomScaleRow(const char* name, const tTedsEntry& teds,
                                        std::vector<tSample> samples,
                                        std::vector<tDeviceSetting> userSettings = {}) {
    std::vector<int32_t> order = kAIcustomScaleExport;
    order.insert(order.end(), {kAttrTedsUsageType, kAttrUsageType});
    tExpertContract row{name,
                        "nQZTOVK100::tAIcustomScaleExpert",
                        "nQZTOVK100::tAIcustomScaleAttributeRangeInitializer",
                        std::move(order),
                        std::move(samples),
                        // The first look-up of 10627 over a TEDS channel sets it, as the user would:
                        // done before the export is read.
                        {{kAttrVoltageDbReference, 2.0, true},
                         {kAttrTedsSensorPresent, int64_t{1}, true},
                         {kAttrMax, 5.0, true},
                         {kAttrMin, -5.0, true}},
                        {{kAttrUsageType, int64_t{teds.measurementType}}},
                        {"nQZTOVK100::tTEDSExpert"}};
    row.exportsBelow = false;
    row.userSettings = std::move(userSettings);
    // The connection name is the target's, which a second channel without its measurement type has
    // not made.
    row.unserved = {kAttrConnectionName};
    row.teds = &teds;
    return row;
}

// A TEDS channel of that kind, standing alone: made with its measurement type, it exports that
// and the device's until a request makes the target, and a new channel starts again from 0.
tExpertContract tedsRow(const char* name, const tTedsEntry& teds, std::vector<tSample> samples,
                        std::vector<tDeviceSetting> userSettings = {},
                        std::vector<tDeviceSetting> deviceSettings = {}) {
    tExpertContract row{name,
                        "nQZTOVK100::tTEDSExpert",
                        nullptr,
                        {kAttrTedsUsageType, kAttrUsageType},
                        std::move(samples),
                        {{kAttrTedsUsageType, int64_t{teds.measurementType}, true}},
                        std::move(deviceSettings)};
    row.exportsBelow = false;
    row.userSettings = std::move(userSettings);
    row.teds = &teds;
    return row;
}

// E(T) of the published ITS-90 type J table, in volts.
constexpr double kJ25 = 1.277e-3;
constexpr double kJ100 = 5.269e-3;

constexpr char kAIcustomScaleClass[] = "nQZTOVK100::tAIcustomScaleExpert";
constexpr char kAIcustomScaleRanges[] = "nQZTOVK100::tAIcustomScaleAttributeRangeInitializer";
constexpr char kSystemCalClass[] = "nQZTOVK100::tSystemCalExpert";
constexpr char kSystemCalRanges[] = "nQZTOVK100::tSystemCalAttributeRangeInitializer";

const std::vector<int32_t> kThermocoupleExport = {kAttrCjcSource,
                                                  kAttrCjcValue,
                                                  kAttrCjcChannel,
                                                  kAttrThermocoupleType,
                                                  kAttrBuiltInCjcChannelName,
                                                  kAttrThermocoupleScaleType,
                                                  kAttrLeadOffsetVoltage,
                                                  kAttrMax,
                                                  kAttrMin};
const std::vector<int32_t> kBridgeExport = {kAttrExcitationSource,
                                            kAttrExcitationKind,
                                            kAttrExcitationValue,
                                            kAttrActualExcitationValue,
                                            kAttrBridgeConfiguration,
                                            kAttrInitialBridgeVoltage,
                                            kAttrInitialBridgeRatio,
                                            kAttrGainAdjustment,
                                            kAttrNominalBridgeResistance,
                                            kAttrBridgeScaleType,
                                            kAttrBridgeElectricalUnits,
                                            kAttrBridgePhysicalUnits,
                                            kAttrBridgeFirstElectricalValue,
                                            kAttrBridgeFirstPhysicalValue,
                                            kAttrBridgeSecondElectricalValue,
                                            kAttrBridgeSecondPhysicalValue,
                                            kAttrBridgeTableElectricalValues,
                                            kAttrBridgeTablePhysicalValues,
                                            kAttrBridgeForwardCoeffs,
                                            kAttrBridgeReverseCoeffs,
                                            kAttrMax,
                                            kAttrMin};
// The device's voltage channel measures volts (10322) unless told it holds a bridge.
const std::vector<tDeviceSetting> kHoldsABridge = {{kAttrUsageType, int64_t{kUsageBridge}}};
const std::vector<tUserWrite> kAIcustomScaleReinitialization = {
    {kAttrVoltageDbReference, 2.0, true}, {kAttrMax, 5.0, true}, {kAttrMin, -5.0, true}};
const std::vector<int32_t> kSystemCalExport = {kAttrSysCalDate,
                                               kAttrSysCalExpirationDate,
                                               kAttrMax,
                                               kAttrMin,
                                               kAttrSysCalApplied,
                                               kAttrSysCalEnable,
                                               kAttrSysCalExpiredIsWarning,
                                               kAttrSysCalScaleType,
                                               kAttrSysCalTablePreScaled,
                                               kAttrSysCalTableScaled,
                                               kAttrSysCalForwardCoeffs,
                                               kAttrSysCalReverseCoeffs,
                                               kAttrSysCalVectorE,
                                               kAttrSysCalVectorF,
                                               kAttrSysCalTextA,
                                               kAttrSysCalTextB};
const std::vector<tUserWrite> kSystemCalReinitialization = {{kAttrSysCalEnable, int64_t{1}, true},
                                                            {kAttrMax, 5.0, true}};
const std::vector<int32_t> kCIcustomScaleExport = {kAttrCiCustomScaleName,
                                                   kAttrScaleUnitsText,
                                                   kAttrCiFrequencyUnits,
                                                   kAttrCiTimeUnits,
                                                   kAttrCiAngleUnits,
                                                   kAttrCiLengthUnits,
                                                   kAttrCiTimeUnitsSecond,
                                                   kAttrCiTimeUnitsThird,
                                                   kAttrCiTimeUnitsFourth,
                                                   kAttrCiTimeUnitsFifth,
                                                   kAttrCiMax,
                                                   kAttrCiMin,
                                                   kAttrCiValueA,
                                                   kAttrCiValueB,
                                                   kAttrCiValueC,
                                                   kAttrCiValueD};
const std::vector<tUserWrite> kCIcustomScaleReinitialization = {
    {kAttrCiMax, 5000.0, true},
    {kAttrCiValueA, 2.0, true},
    {kAttrCiFrequencyUnits, int64_t{kUnitsCounterNative}, true}};
const std::vector<int32_t> kAOcustomScaleExport = {
    kAttrAoCustomScaleName, kAttrScaleUnitsText, kAttrAoVoltageUnits,
    kAttrAoCurrentUnits,    kAttrAoMax,          kAttrAoMin};
const std::vector<tUserWrite> kAOcustomScaleReinitialization = {{kAttrAoMax, 5.0, true},
                                                                {kAttrAoMin, -5.0, true}};

template <class T> std::vector<T> joined(std::vector<T> first, const std::vector<T>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A user's settings that make the channel's units those of the stored scale of that name.
std::vector<tDeviceSetting> fromScale(int32_t unitsAttributeID, int32_t nameAttributeID, const char16_t* name,
                                      std::vector<tDeviceSetting> more = {}) {
    std::vector<tDeviceSetting> settings = {{unitsAttributeID, int64_t{kUnitsFromCustomScale}},
                                            {nameAttributeID, std::u16string(name)}};
    settings.insert(settings.end(), more.begin(), more.end());
    return settings;
}

// 2100-01-01, in seconds since 1904: a calibration that has not expired.
constexpr int64_t kCalibrationExpires = 6185289600;

// A user's settings that apply a system calibration of that kind.
std::vector<tDeviceSetting> calibrated(int32_t scaleType, std::vector<tDeviceSetting> lists) {
    std::vector<tDeviceSetting> settings = {{kAttrSysCalEnable, int64_t{1}},
                                            {kAttrSysCalExpirationDate, kCalibrationExpires},
                                            {kAttrSysCalScaleType, int64_t{scaleType}}};
    settings.insert(settings.end(), lists.begin(), lists.end());
    return settings;
}

const std::vector<tDeviceSetting> kDoublingCoefficients = {
    {kAttrSysCalForwardCoeffs, std::vector<double>{0.0, 2.0}},
    {kAttrSysCalReverseCoeffs, std::vector<double>{0.0, 0.5}}};

const tStoredScale kTwicePlusOne = {
    .name = u"twicePlusOne", .type = kScaleTypeLinear, .slope = 2.0, .intercept = 1.0};
// -0.01 V to -20, 0 V to 10, 0.01 V to 40, stored out of order.
const tStoredScale kTable = {
    .name = u"table", .type = kScaleTypeTable, .raw = {0.01, -0.01, 0.0}, .scaled = {40.0, -20.0, 10.0}};

// A user's range in the channel's units.
std::vector<tDeviceSetting> range(int32_t minimumID, double minimum, int32_t maximumID, double maximum) {
    return {{minimumID, minimum}, {maximumID, maximum}};
}

// An analog-input custom scale in the units of the stored scale, with the user's range in them, over
// the device's volts or over a sensor expert (with its units attribute and its export).
tExpertContract aiScaled(const char* name, std::vector<tSample> samples, const tStoredScale& scale,
                         double minimum, double maximum, int32_t unitsID = kAttrVoltageUnits,
                         const char* sensor = nullptr, const std::vector<int32_t>& sensorExport = {}) {
    return {.name = name,
            .expertClass = kAIcustomScaleClass,
            .rangeInitializer = kAIcustomScaleRanges,
            .exportOrder = joined(kAIcustomScaleExport, sensorExport),
            .samples = std::move(samples),
            .reinitialization = kAIcustomScaleReinitialization,
            .below = sensor ? std::vector<std::string>{sensor} : std::vector<std::string>{},
            .userSettings = fromScale(unitsID, kAttrAiCustomScaleName, scale.name,
                                      range(kAttrMin, minimum, kAttrMax, maximum)),
            .scales = {scale}};
}

// The analog-input custom scale over the device's volts with the calibration it embeds applied over
// the stored scale; the user's range is the calibration's.
tExpertContract calibratedOver(const char* name, std::vector<tSample> samples, const tStoredScale& scale,
                               const std::vector<tDeviceSetting>& calibration, double minimum,
                               double maximum) {
    tExpertContract row = aiScaled(name, std::move(samples), scale, minimum, maximum);
    row.userSettings = fromScale(kAttrVoltageUnits, kAttrAiCustomScaleName, scale.name,
                                 joined(calibration, range(kAttrMin, minimum, kAttrMax, maximum)));
    return row;
}

// A type J thermocouple under the analog-input custom scale.
tExpertContract onThermocouple(const char* name, std::vector<tSample> samples, const tStoredScale& scale,
                               double minimum, double maximum) {
    return aiScaled(name, std::move(samples), scale, minimum, maximum, kAttrTemperatureUnits,
                    "nQZTOVK100::tThermocoupleExpert", kThermocoupleExport);
}

// An analog-output custom scale writing in the units of the stored scale, with the user's limits
// in them.
tExpertContract aoScaled(const char* name, std::vector<tSample> samples, const tStoredScale& scale,
                         double minimum, double maximum) {
    return {.name = name,
            .expertClass = "nQZTOVK100::tAOcustomScaleExpert",
            .rangeInitializer = "nQZTOVK100::tAOcustomScaleAttributeRangeInitializer",
            .exportOrder = kAOcustomScaleExport,
            .samples = std::move(samples),
            .reinitialization = kAOcustomScaleReinitialization,
            .userSettings = fromScale(kAttrAoVoltageUnits, kAttrAoCustomScaleName, scale.name,
                                      range(kAttrAoMin, minimum, kAttrAoMax, maximum)),
            .physicalChannel = u"ao0",
            .secondPhysicalChannel = u"ao1",
            .inputProvider = false,
            .scales = {scale}};
}

// A counter's frequency through the stored scale, 1 to 5000 Hz of it the user's range.
tExpertContract ciScaled(const char* name, std::vector<tSample> samples, const tStoredScale& scale) {
    return {.name = name,
            .expertClass = "nQZTOVK100::tCIcustomScaleExpert",
            .rangeInitializer = "nQZTOVK100::tCIcustomScaleAttributeRangeInitializer",
            .exportOrder = kCIcustomScaleExport,
            .samples = std::move(samples),
            .reinitialization = kCIcustomScaleReinitialization,
            .userSettings = fromScale(kAttrCiFrequencyUnits, kAttrCiCustomScaleName, scale.name,
                                      range(kAttrCiMin, 60.0, kAttrCiMax, 300000.0)),
            .physicalChannel = u"ctr0",
            .secondPhysicalChannel = u"ctr1",
            .scales = {scale}};
}

const tExpertContract kExperts[] = {
    {"Voltage",
     "nQZTOVK100::tVoltageExpert",
     "nQZTOVK100::tVoltageAttributeRangeInitializer",
     {kAttrMax, kAttrMin},
     {{0.005, 0.005, 1e-12}, {-0.0025, -0.0025, 1e-12}},
     {{kAttrMax, 0.005, false}, {kAttrMin, -0.005, false}}},
    {"Current",
     "nQZTOVK100::tCurrentExpert",
     "nQZTOVK100::tCurrentAttributeRangeInitializer",
     {kAttrShuntResistorValue, kAttrShuntResistorLocation, kAttrMax, kAttrMin},
     {{2.49, 0.01, 1e-12}, {-1.245, -0.005, 1e-12}},
     {{kAttrShuntResistorValue, 100.0, true}, {kAttrMax, 0.02, false}}},
    {"Thermocouple",
     "nQZTOVK100::tThermocoupleExpert",
     "nQZTOVK100::tThermocoupleAttributeRangeInitializer",
     kThermocoupleExport,
     // Type J, the junction at 25 degC.
     {{kJ100 - kJ25, 100.0, 0.05}, {0.0, 25.0, 0.05}},
     {{kAttrThermocoupleType, int64_t{kThermocoupleTypeK}, true},
      {kAttrCjcValue, 30.0, true},
      {kAttrLeadOffsetVoltage, 0.002, true},
      {kAttrMax, 200.0, true}}},
    {"RTD",
     "nQZTOVK100::tRTDExpert",
     "nQZTOVK100::tRTDAttributeRangeInitializer",
     {kAttrRtdType, kAttrExcitationKind, kAttrExcitationSource, kAttrActualExcitationValue, kAttrRtdR0,
      kAttrExcitationValue, kAttrResistanceConfiguration, kAttrRtdA, kAttrRtdB, kAttrRtdC,
      kAttrLeadWireResistance, kAttrMax, kAttrMin},
     // A 100 ohm RTD of the 0.003920 set at 1 mA: 100 ohms at 0 degC, 139.2 ohms at 100 degC.
     {{0.1, 0.0, 1e-6}, {0.1 * (1.0 + 0.39787 - 0.0058686), 100.0, 1e-6}},
     {{kAttrRtdR0, 1000.0, true}, {kAttrMax, 200.0, true}}},
    {"Resistance",
     "nQZTOVK100::tResistanceExpert",
     "nQZTOVK100::tResistanceAttributeRangeInitializer",
     {kAttrExcitationSource, kAttrExcitationKind, kAttrExcitationValue, kAttrActualExcitationValue,
      kAttrLeadWireResistance, kAttrResistanceConfiguration, kAttrMax, kAttrMin},
     // 1 mA, four wires.
     {{0.1, 100.0, 1e-9}, {0.0255, 25.5, 1e-9}},
     {{kAttrLeadWireResistance, 2.0, true}, {kAttrMax, 200.0, false}}},
    {"Thermistor",
     "nQZTOVK100::tThermistorExpert",
     "nQZTOVK100::tThermistorAttributeRangeInitializer",
     {kAttrExcitationSource, kAttrExcitationKind, kAttrActualExcitationValue, kAttrThermistorR1,
      kAttrResistanceConfiguration, kAttrLeadWireResistance, kAttrExcitationValue, kAttrThermistorA,
      kAttrThermistorB, kAttrThermistorC, kAttrThermistorExtraParameter, kAttrThermistorScaleType,
      kAttrThermistorTableX, kAttrThermistorTableY, kAttrMax, kAttrMin},
     // 10 uA through the default coefficients: 5 kohm at 25 degC, 16.305 kohm at 0 degC.
     {{0.05, 25.0, 1e-4}, {0.16305, 0.0, 1e-3}},
     {{kAttrThermistorR1, 10000.0, true},
      {kAttrThermistorTableX, std::vector<double>{0.1, 0.2}, true},
      {kAttrMax, 50.0, false}}},
    {"Bridge",
     "nQZTOVK100::tBridgeExpert",
     "nQZTOVK100::tBridgeAttributeRangeInitializer",
     kBridgeExport,
     // A plain bridge read as a ratio, (V - 0) / 2.5 V.
     {{0.005, 0.002, 1e-12}, {-0.0025, -0.001, 1e-12}},
     {{kAttrGainAdjustment, 1.2, true},
      {kAttrNullingCalibrationClass, std::u16string(u"nQZFEN100::tOtherNullCalibration"), true},
      {kAttrBridgeTableElectricalValues, std::vector<double>{0.0, 0.001}, true},
      {kAttrMax, 0.02, false}},
     kHoldsABridge},
    {"Accelerometer",
     "nQZTOVK100::tAccelerometerExpert",
     "nQZTOVK100::tAccelerometerAttributeRangeInitializer",
     {kAttrAccelSensitivity, kAttrAccelSensitivityUnits, kAttrAccelDbReference, kAttrMax, kAttrMin},
     // 1 mV/g.
     {{0.001, 1.0, 1e-12}, {-0.0005, -0.5, 1e-12}},
     {{kAttrAccelSensitivity, 100.0, true}, {kAttrAccelDbReference, 2.0, true}, {kAttrMax, 0.01, false}}},
    {"Velocity",
     "nQZTOVK100::tVelocityIEPESensorExpert",
     "nQZTOVK100::tVelocityIEPESensorAttributeRangeInitializer",
     {kAttrVelocitySensitivity, kAttrVelocitySensitivityUnits, kAttrVelocityDbReference, kAttrMax, kAttrMin},
     // 0.002 mV per mm/s: 2 mV per m/s.
     {{0.002, 1.0, 1e-12}, {-0.001, -0.5, 1e-12}},
     {{kAttrVelocitySensitivity, 100.0, true},
      {kAttrVelocityDbReference, 2.0, true},
      {kAttrMax, 10.0, false}}},
    {"IEPEForce",
     "nQZTOVK100::tIEPEForceSensorExpert",
     "nQZTOVK100::tIEPEForceSensorAttributeRangeInitializer",
     {kAttrForceSensitivity, kAttrForceSensitivityUnits, kAttrMax, kAttrMin},
     // 2.25 mV/N.
     {{0.00225, 1.0, 1e-12}, {-0.0045, -2.0, 1e-12}},
     {{kAttrForceSensitivity, 10.0, true}, {kAttrMax, 0.01, false}}},
    {"EddyCurrentProbe",
     "nQZTOVK100::tEddyCurrentProxExpert",
     "nQZTOVK100::tEddyProxProbeAttributeRangeInitializer",
     {kAttrEddyProbeSensitivity, kAttrEddyProbeSensitivityUnits, kAttrMax, kAttrMin},
     // 1 mV/mil: 0.0393700787 V/mm.
     {{0.0393700787, 0.001, 1e-12}, {0.0, 0.0, 1e-12}},
     {{kAttrEddyProbeSensitivity, 200.0, true}, {kAttrMax, 0.001, true}}},
    {"AIcustomScale",
     kAIcustomScaleClass,
     kAIcustomScaleRanges,
     kAIcustomScaleExport,
     {{0.005, 0.005, 1e-12}, {-0.0025, -0.0025, 1e-12}},
     kAIcustomScaleReinitialization},
    // The channel's volts through a stored scale of each kind.
    aiScaled("AIcustomScaleLinear", {{0.005, 1.01, 1e-12}, {-0.0025, 0.995, 1e-12}}, kTwicePlusOne, -1.0,
             3.0),
    // -0.01 to 0.01 V onto 0 to 200.
    aiScaled("AIcustomScaleMapRanges", {{0.005, 150.0, 1e-12}, {-0.0025, 75.0, 1e-12}},
             {.name = u"map",
              .type = kScaleTypeMapRanges,
              .rawMin = -0.01,
              .rawMax = 0.01,
              .scaledMin = 0.0,
              .scaledMax = 200.0},
             50.0, 150.0),
    // 1 + 2x + 3x^2.
    aiScaled(
        "AIcustomScalePolynomial", {{0.005, 1.010075, 1e-12}, {-0.0025, 0.99501875, 1e-12}},
        {.name = u"poly", .type = kScaleTypePolynomial, .forward = {1.0, 2.0, 3.0}, .reverse = {-0.5, 0.5}},
        0.5, 1.5),
    aiScaled("AIcustomScaleTable", {{0.005, 25.0, 1e-12}, {-0.0025, 2.5, 1e-12}}, kTable, -10.0, 30.0),
    // Over the table scale, the calibration it embeds on the first request of a calibration
    // attribute doubles the scaled values.
    calibratedOver("AIcustomScaleCalibrated", {{0.005, 50.0, 1e-12}, {-0.0025, 5.0, 1e-12}}, kTable,
                   calibrated(kScaleTypePolynomial, kDoublingCoefficients), -20.0, 60.0),
    // Over 2x + 1, a calibration table that takes 0.9 to 9 and 1.1 to 11.
    calibratedOver("AIcustomScaleCalibratedByTable", {{0.005, 10.1, 1e-12}, {-0.0025, 9.95, 1e-12}},
                   kTwicePlusOne,
                   calibrated(kScaleTypeTable, {{kAttrSysCalTablePreScaled, std::vector<double>{1.1, 0.9}},
                                                {kAttrSysCalTableScaled, std::vector<double>{11.0, 9.0}}}),
                   9.2, 10.8),
    // Degrees Celsius of a type J thermocouple, the junction at 25 degC, into degrees Fahrenheit.
    onThermocouple(
        "AIcustomScaleOnThermocouple", {{kJ100 - kJ25, 212.0, 0.09}, {0.0, 77.0, 0.09}},
        {.name = u"degF", .type = kScaleTypeLinear, .rawUnits = kUnitsDegC, .slope = 1.8, .intercept = 32.0},
        32.0, 212.0),
    // A scale over kelvins, into which the degrees Celsius are converted first: twice the kelvins.
    onThermocouple("AIcustomScaleOnThermocoupleInKelvin", {{kJ100 - kJ25, 746.3, 0.1}, {0.0, 596.3, 0.1}},
                   {.name = u"twiceKelvin", .type = kScaleTypeLinear, .rawUnits = kUnitsKelvin, .slope = 2.0},
                   546.3, 746.3),
    // A bridge's volts per volt through a table onto -100 to 100 psi.
    {.name = "AIcustomScaleOnBridge",
     .expertClass = kAIcustomScaleClass,
     .rangeInitializer = kAIcustomScaleRanges,
     .exportOrder = joined(kAIcustomScaleExport, kBridgeExport),
     .samples = {{0.005, 50.0, 1e-12}, {-0.0025, -25.0, 1e-12}},
     .reinitialization = kAIcustomScaleReinitialization,
     .deviceSettings = kHoldsABridge,
     .below = {"nQZTOVK100::tBridgeExpert"},
     .userSettings =
         fromScale(kAttrBridgeUnits, kAttrAiCustomScaleName, u"psi", range(kAttrMin, -50.0, kAttrMax, 50.0)),
     // The connection name of a channel that measures no volts is the bridge's.
     .ownDefaults = {kAttrConnectionName},
     .scales = {{.name = u"psi",
                 .type = kScaleTypeTable,
                 .rawUnits = kUnitsVoltsPerVolt,
                 .raw = {-0.004, 0.004},
                 .scaled = {-100.0, 100.0}}}},
    // On its own above the channel's custom scale, disabled: the channel's values pass through.
    {"SystemCal",
     kSystemCalClass,
     kSystemCalRanges,
     kSystemCalExport,
     {{0.005, 0.005, 1e-12}, {-0.0025, -0.0025, 1e-12}},
     kSystemCalReinitialization,
     {},
     {kAIcustomScaleClass},
     false},
    // Enabled with a table that maps 0.01 V to 30 and -0.01 V to -10, stored out of order.
    {.name = "SystemCalTable",
     .expertClass = kSystemCalClass,
     .rangeInitializer = kSystemCalRanges,
     .exportOrder = kSystemCalExport,
     .samples = {{0.005, 15.0, 1e-12}, {-0.0025, -2.5, 1e-12}},
     .reinitialization = kSystemCalReinitialization,
     .below = {kAIcustomScaleClass},
     .exportsBelow = false,
     .userSettings =
         calibrated(kScaleTypeTable, {{kAttrSysCalTablePreScaled, std::vector<double>{0.01, -0.01, 0.0}},
                                      {kAttrSysCalTableScaled, std::vector<double>{30.0, -10.0, 0.0}},
                                      {kAttrMin, -5.0},
                                      {kAttrMax, 20.0}})},
    // Enabled with a polynomial that doubles, over the custom scale's 2x + 1.
    {.name = "SystemCalPolynomialOverAScale",
     .expertClass = kSystemCalClass,
     .rangeInitializer = kSystemCalRanges,
     .exportOrder = kSystemCalExport,
     .samples = {{0.005, 2.02, 1e-12}, {-0.0025, 1.99, 1e-12}},
     .reinitialization = kSystemCalReinitialization,
     .below = {kAIcustomScaleClass},
     .exportsBelow = false,
     .userSettings = fromScale(kAttrVoltageUnits, kAttrAiCustomScaleName, u"twicePlusOne",
                               joined(calibrated(kScaleTypePolynomial, kDoublingCoefficients),
                                      range(kAttrMin, -2.0, kAttrMax, 6.0))),
     .scales = {kTwicePlusOne}},
    {"CustomVoltage",
     "nQZTOVK100::tCustomVoltageExpert",
     "nQZTOVK100::tCustomVoltageAttributeRangeInitializer",
     {kAttrExcitationSource, kAttrExcitationKind, kAttrExcitationValue, kAttrActualExcitationValue,
      kAttrBridgeConfiguration, kAttrUseExcitationForScaling, kAttrInitialBridgeVoltage,
      kAttrInitialBridgeRatio, kAttrGainAdjustment, kAttrMax, kAttrMin},
     // Not divided by the excitation: the volts less no offset, times a gain of 1.
     {{0.005, 0.005, 1e-15}, {-0.0025, -0.0025, 1e-15}},
     {{kAttrGainAdjustment, 1.2, true},
      {kAttrUseExcitationForScaling, int64_t{1}, true},
      {kAttrShuntCalibrationClass, std::u16string(u"nQZFEN100::tOtherShuntCalibration"), true},
      {kAttrMax, 0.005, false}}},
    {"LVDT",
     "nQZTOVK100::tLVDTExpert",
     "nQZTOVK100::tLVDTAttributeRangeInitializer",
     {kAttrLvdtSensitivity, kAttrLvdtSensitivityUnits, kAttrExcitationSource, kAttrActualExcitationValue,
      kAttrExcitationValue, kAttrMax, kAttrMin},
     // 50 mV/V per mm, the 1 V asked for supplied as the device's 2.5 V: 0.125 V per mm.
     {{1.25, 0.01, 1e-15}, {-0.5, -0.004, 1e-15}},
     {{kAttrLvdtSensitivity, 100.0, true},
      {kAttrExcitationSource, int64_t{kValueExternal}, true},
      {kAttrMax, 0.05, true}},
     {},
     {},
     true,
     // The default 100 mm at 2.5 V would need 12.5 V.
     {{kAttrMin, -0.05}, {kAttrMax, 0.05}}},
    {"RVDT",
     "nQZTOVK100::tRVDTExpert",
     "nQZTOVK100::tRVDTAttributeRangeInitializer",
     {kAttrRvdtSensitivity, kAttrRvdtSensitivityUnits, kAttrExcitationSource, kAttrActualExcitationValue,
      kAttrExcitationValue, kAttrMax, kAttrMin},
     // 50 mV/V per degree at the device's 2.5 V: 0.125 V per degree.
     {{1.25, 10.0, 1e-12}, {-0.5, -4.0, 1e-12}},
     {{kAttrRvdtSensitivity, 100.0, true}, {kAttrActualExcitationValue, 5.0, true}, {kAttrMax, 50.0, false}}},
    {"IC",
     "nQZTOVK100::tICExpert",
     nullptr,
     {kAttrIcSlope, kAttrIcOffset, kAttrMax, kAttrMin},
     // 10 mV per degree.
     {{0.25, 25.0, 1e-12}, {-0.05, -5.0, 1e-12}},
     {{kAttrIcSlope, 50.0, true}, {kAttrIcOffset, 1.5, true}, {kAttrMax, 80.0, true}},
     {},
     {},
     true,
     // The default slope of 1 degC per volt asks the device for 0 to 100 V.
     {{kAttrIcSlope, 100.0}}},
    {"Microphone",
     "nQZTOVK100::tMicrophoneExpert",
     "nQZTOVK100::tMicrophoneAttributeRangeInitializer",
     {kAttrMicrophoneSensitivity, kAttrMaxSoundPressureLevel, kAttrExcitationSource, kAttrExcitationValue,
      kAttrMicrophoneDbReference, kAttrMax, kAttrMin},
     // 1 mV/Pa, the limits from 1 dB re 20 uPa: the device's smallest range, +-0.1 V.
     {{0.05, 50.0, 1e-12}, {-0.02, -20.0, 1e-12}},
     {{kAttrMicrophoneSensitivity, 50.0, true},
      {kAttrMicrophoneDbReference, 1e-06, true},
      {kAttrMaxSoundPressureLevel, 94.0, true},
      {kAttrMax, 10.0, false}}},
    {"StrainGauge",
     "nQZTOVK100::tStrainGaugeExpert",
     "nQZTOVK100::tStrainGageAttributeRangeInitializer",
     {kAttrStrainGageConfiguration, kAttrPoissonRatio, kAttrNominalBridgeResistance, kAttrLeadWireResistance,
      kAttrInitialBridgeVoltage, kAttrInitialBridgeRatio, kAttrGageFactor, kAttrActualExcitationValue,
      kAttrExcitationValue, kAttrExcitationSource, kAttrExcitationKind, kAttrGainAdjustment,
      kAttrShuntResistorValue, kAttrShuntElementLocation, kAttrStrainU32, kAttrMax, kAttrMin},
     // A full bridge I of gage factor 2 at 2.5 V less its initial 1.25 V: strain = -(V - 1.25) / 2.5 / 2.
     {{1.255, -0.001, 1e-12}, {1.2475, 0.0005, 1e-12}},
     {{kAttrGageFactor, 2.1, true},
      {kAttrStrainU32, int64_t{0}, true},
      {kAttrNullingCalibrationClass, std::u16string(u"nQZFEN100::tOtherNullCalibration"), true},
      {kAttrMax, 0.002, false}}},
    // Without a scale the written values reach the device unchanged.
    {"AOcustomScale",
     "nQZTOVK100::tAOcustomScaleExpert",
     "nQZTOVK100::tAOcustomScaleAttributeRangeInitializer",
     kAOcustomScaleExport,
     {{2.5, 2.5, 1e-12}, {-1.0, -1.0, 1e-12}},
     kAOcustomScaleReinitialization,
     {},
     {},
     true,
     {},
     u"ao0",
     u"ao1",
     false},
    // The written values in the stored scale's units, 2v + 1, reach the device as v.
    aoScaled("AOcustomScaleLinear", {{7.0, 3.0, 1e-12}, {0.0, -0.5, 1e-12}}, kTwicePlusOne, -1.0, 9.0),
    // A valve's opening in percent over 0 to 10 V, stored out of order.
    aoScaled("AOcustomScaleTable", {{15.0, 1.0, 1e-12}, {80.0, 7.5, 1e-12}},
             {.name = u"valve",
              .type = kScaleTypeTable,
              .raw = {5.0, 0.0, 10.0, 2.0},
              .scaled = {60.0, 0.0, 100.0, 30.0}},
             0.0, 100.0),
    // The device's cold-junction sensor is a thermistor (6385 10444): the inner thermistor serves.
    {"CJC",
     "nQZTOVK100::tCJCExpert",
     nullptr,
     {kAttrExcitationSource, kAttrExcitationKind, kAttrActualExcitationValue, kAttrThermistorR1,
      kAttrResistanceConfiguration, kAttrLeadWireResistance, kAttrExcitationValue, kAttrThermistorA,
      kAttrThermistorB, kAttrThermistorC, kAttrThermistorExtraParameter, kAttrThermistorScaleType,
      kAttrThermistorTableX, kAttrThermistorTableY, kAttrMax, kAttrMin},
     // 10 uA through the device's coefficients: 5 kohm at 25 degC, 16.305 kohm at 0 degC.
     {{0.05, 25.0, 1e-4}, {0.16305, 0.0, 1e-3}},
     // A new channel gets a new inner expert: everything starts again from its defaults.
     {{kAttrThermistorR1, 10000.0, true}, {kAttrMax, 50.0, true}},
     {},
     {},
     true,
     {},
     u"cjtemp"},
    // A frequency in hertz, as the counter measures it.
    {"CIcustomScale",
     "nQZTOVK100::tCIcustomScaleExpert",
     "nQZTOVK100::tCIcustomScaleAttributeRangeInitializer",
     kCIcustomScaleExport,
     {{1000.0, 1000.0, 1e-12}, {2500.5, 2500.5, 1e-12}},
     kCIcustomScaleReinitialization,
     {},
     {},
     true,
     {},
     u"ctr0",
     u"ctr1"},
    // Hertz into revolutions per minute.
    ciScaled("CIcustomScaleLinear", {{1000.0, 60000.0, 1e-9}, {2500.5, 150030.0, 1e-9}},
             {.name = u"rpm", .type = kScaleTypeLinear, .rawUnits = kUnitsHertz, .slope = 60.0}),
    // 60 f + 0.001 f^2.
    ciScaled("CIcustomScalePolynomial", {{1000.0, 61000.0, 1e-9}, {2500.5, 156282.50025, 1e-9}},
             {.name = u"rpmCurve",
              .type = kScaleTypePolynomial,
              .rawUnits = kUnitsHertz,
              .forward = {0.0, 60.0, 0.001},
              .reverse = {0.0, 1.0 / 60.0}}),
    // Without samples of its own it replays nothing: zeros, whatever the device measures.
    {"DummyVoltageData",
     "nQZTOVK100::tDummyVoltageDataExpert",
     nullptr,
     {},
     {{0.005, 0.0, 0.0}, {-0.0025, 0.0, 0.0}},
     {{kAttrDummyData, std::vector<double>{1.0, 2.0}, true}},
     {},
     {},
     false},
    {"Rosette",
     "nQZTOVK100::tRosetteStrainGageExpert",
     "nQZTOVK100::tRosetteStrainGageAttributeRangeInitializer",
     {kAttrRosetteOrientation, kAttrRosetteType, kAttrRosetteMeasurementType, kAttrChannelType,
      kAttrCalculatedText, kAttrUsageType, kAttrCalculatedInputChannels},
     // The first principal strain of a rectangular rosette whose gages all give one strain: that strain.
     {{500e-6, 500e-6, 1e-15}, {-2e-4, -2e-4, 1e-15}},
     {{kAttrRosetteType, int64_t{kRosetteType3}, true},
      {kAttrRosetteOrientation, 30.0, true},
      {kAttrCalculatedInputChannels, std::vector<std::u16string>{u"x", u"y"}, false}},
     {},
     {},
     false,
     {},
     nullptr,
     nullptr,
     true,
     {u"gageA", u"gageB", u"gageC"},
     // The rectangular rosette, where the initializer gives the tee; it has no range of its own.
     {kAttrRosetteType},
     {kAttrMin, kAttrMax}},
    // 0 to 100 psi over 0 to 10 V; before its first request has made the target, it exports its
    // measurement type and the device's only.
    {"TEDS",
     "nQZTOVK100::tTEDSExpert",
     nullptr,
     {kAttrTedsUsageType, kAttrUsageType},
     {{5.0, 50.0, 1e-9}, {2.5, 25.0, 1e-9}},
     {{kAttrTedsUsageType, int64_t{kValueVoltage}, true}},
     {},
     {},
     false,
     {{kAttrMin, 0.0}, {kAttrMax, 100.0}},
     u"ai0",
     u"ai1",
     true,
     {},
     {},
     {},
     &kTedsVoltage},
    // Type K, its cold junction at 0 degC: E(100 degC) of the ITS-90 table.
    tedsRow("TEDSThermocouple", kTedsThermocouple, {{4.096e-3, 100.0, 0.05}, {0.0, 0.0, 0.05}}),
    // R0 120 ohms (select 1), A 0.0039083 and B -5.775e-7 (select 6), at 1 mA: 120 ohms at 0 degC,
    // 120 (1 + 100 A + 1e4 B) = 166.2066 ohms at 100 degC.
    tedsRow("TEDSRTD", kTedsRtd, {{0.12, 0.0, 1e-6}, {0.1662066, 100.0, 1e-6}}),
    // Steinhart-Hart with the float coefficients 1.1e-3, 2.3e-4 and 9e-8 at 10 uA:
    // 1 / (A + B ln R + C ln^3 R) - 273.15 for 10 and 2 kohm.
    tedsRow("TEDSThermistor", kTedsThermistor, {{0.1, 30.921811733, 1e-6}, {0.02, 73.142821062, 1e-6}}),
    // -50 to 150 over 0 to 100 kohm in mapping 1, y = m / (R + b): 1 / y a line through (0, -1/50)
    // and (1e5, 1/150), m = 1e5 / (1/150 + 1/50) = 3.75e6 and b = m / 150 - 1e5 = -75000; R the volts
    // at 1 mA. The limits lie where R is within the device's 10 V.
    tedsRow("TEDSResistance", kTedsResistance,
            {{1.0, 3.75e6 / (1000.0 - 75000.0), 1e-9}, {5.0, 3.75e6 / (5000.0 - 75000.0), 1e-9}},
            {{kAttrMin, -57.0}, {kAttrMax, -50.5}}),
    // 4 to 20 mA over 0 to 50 through the default 249 ohm shunt.
    tedsRow("TEDSCurrentLoop", kTedsCurrentLoop, {{2.988, 25.0, 1e-9}, {0.996, 0.0, 1e-9}},
            {{kAttrMin, 0.0}, {kAttrMax, 50.0}}),
    // 0 to 1000 over -2 to 2 mV/V at 2.5 V: 250000 per V/V from 500 at no output.
    tedsRow("TEDSBridge", kTedsBridge, {{0.0025, 750.0, 1e-9}, {0.0, 500.0, 1e-9}}, {}, kHoldsABridge),
    // The bridge sheet read as volts with excitation: the ratio scaled as the bridge's.
    tedsRow("TEDSVoltageWithExcitation", kTedsVoltageWithExcitation,
            {{0.0025, 750.0, 1e-9}, {0.0, 500.0, 1e-9}}),
    // Quarter bridge II (configuration 0, modifier 1), gage factor 1.5 (1.000844)^341 = 2.0000011
    // at 2.5 V less the initial 1.25 V: -4 Vr / ((2 Vr + 1) GF) for Vr = +-0.001.
    tedsRow("TEDSStrainGage", kTedsStrainGage,
            {{1.25, 0.0, 1e-12}, {1.2525, -0.001996006901, 1e-12}, {1.2475, 0.002004006929, 1e-12}}),
    // 0.0100012699 V per m/s^2 (ConRelRes 5e-7, 0.00015) times 9.80665: 0.0980789532 V/g.
    tedsRow("TEDSAccelerometer", kTedsAccelerometer, {{0.09807895323057199, 1.0, 1e-9}, {0.0, 0.0, 1e-12}}),
    tedsRow("TEDSAccelerometerSecond", kTedsAccelerometerSecond,
            {{0.09807895323057199, 1.0, 1e-9}, {0.0, 0.0, 1e-12}}),
    // 0.0099996932 V per m/s^2 (ConRelRes 1e-4, 1e-4) times 9.80665: 0.0980634909 V/g.
    tedsRow("TEDSLegacyAccelerometer", kTedsLegacyAccelerometer,
            {{0.09806349091584007, 1.0, 1e-9}, {0.0, 0.0, 1e-12}}),
    // The accelerometer sheet's 0.0100012699 read as volts per newton, times 1000 in mV/N.
    tedsRow("TEDSIEPEForce", kTedsIEPEForce, {{0.010001269876111822, 1.0, 1e-9}, {0.0, 0.0, 1e-12}}),
    // 0.0499977562 V/Pa (template 27) at level 1.0 (template 28), in mV/Pa.
    tedsRow("TEDSMicrophone", kTedsMicrophone, {{0.04999775615730604, 1.0, 1e-9}, {0.0, 0.0, 1e-12}}),
    // 0.0499985232 V/Pa (ConRelRes 1e-4, 1e-4).
    tedsRow("TEDSLegacyMicrophone", kTedsLegacyMicrophone,
            {{0.049998523243509965, 1.0, 1e-9}, {0.0, 0.0, 1e-12}}),
    // -0.01 to 0.01 m over -0.5 to 0.5 V/V at the device's 2.5 V.
    tedsRow("TEDSLVDT", kTedsLvdt, {{1.25, 0.01, 1e-9}, {0.0, 0.0, 1e-12}},
            {{kAttrMin, -0.01}, {kAttrMax, 0.01}}),
    tedsRow("TEDSRVDT", kTedsRvdt, {{1.25, 0.01, 1e-9}, {0.0, 0.0, 1e-12}},
            {{kAttrMin, -0.01}, {kAttrMax, 0.01}}),
    // As the plain bridge, in newtons (unit code 4): 250000 N per V/V from 500 N at no output.
    tedsUnderCustomScaleRow("TEDSForceBridge", kTedsForceBridge, {{0.0025, 750.0, 1e-9}, {0.0, 500.0, 1e-9}}),
    // 0 to 100 N m over 0 to 2 mV/V at 2.5 V: 50000 N m per V/V.
    tedsUnderCustomScaleRow("TEDSTorqueBridge", kTedsTorqueBridge, {{0.0025, 50.0, 1e-9}, {0.0, 0.0, 1e-9}},
                            {{kAttrMin, 0.0}, {kAttrMax, 100.0}}),
    // teds-bridge-table: 0 to 100 psi over 0 to 2 mV/V at 5 V, +0.5 psi at 50.0004 percent: at
    // 1 mV/V 50 + 0.5 x 50 / 50.0004 psi.
    tedsUnderCustomScaleRow("TEDSPressureBridgeTable", kTedsPressureBridgeTable,
                            {{0.005, 50.499996, 1e-5}, {0.0, 0.0, 1e-9}},
                            {{kAttrExcitationSource, int64_t{kValueInternal}},
                             {kAttrExcitationValue, 5.0},
                             {kAttrMin, 0.0},
                             {kAttrMax, 100.0}}),
    // Type E, its cold junction at 0 degC, with a table of +0.5, -1 and +0.25 degC (0.1, -0.2 and
    // 0.05 percent of 0 to 500 degC) at 0, 50.0004 and 100 percent of 0 to 20 mV: at E(100 degC) =
    // 6.319 mV, 0.5 - 1.5 x 6.319 / 10.00008 less.
    tedsRow("TEDSThermocoupleTable", kTedsThermocoupleTable,
            {{0.0, 0.5, 0.05}, {6.319e-3, 100.0 + 0.5 - 1.5 * 6.319 / 10.00008, 0.05}}),
    // The voltage sample, -5 to 5 V over 0 to 100, with a curve of three segments in percent: E up to
    // 40, 1.5 E - 20 up to 70, 0.5 E + 50 above: 55 at 0 V (50 percent), 92.5 at 3.5 V.
    tedsRow("TEDSVoltageElectricalCurve", kTedsVoltageElectricalCurve, {{0.0, 55.0, 1e-5}, {3.5, 92.5, 1e-5}},
            {{kAttrMin, 0.0}, {kAttrMax, 100.0}}),
    // teds-voltage with a table: +1 psi at 50.0004 percent (ConRes 0, 0.00153) of 0 to 10 V, read
    // at 5 V as 1 x 50 / 50.0004.
    tedsRow("TEDSVoltageTable", kTedsVoltageTable, {{5.0, 50.999992, 1e-5}, {0.0, 0.0, 1e-9}},
            {{kAttrMin, 0.0}, {kAttrMax, 100.0}}),
    // teds-voltage with a curve, P = 0.8 E + 0.002 E^2 in percent of the spans: 45 psi at 5 V.
    tedsRow("TEDSVoltageCurve", kTedsVoltageCurve, {{5.0, 45.0, 1e-5}, {0.0, 0.0, 1e-9}},
            {{kAttrMin, 0.0}, {kAttrMax, 100.0}}),
};

// The decoders of sensitivities alone (accelerometers, microphones, IEPE force, legacy sheets)
// never look for a calibration template.
bool probesForCalibration(const tTedsEntry& teds) {
    const int32_t sensitivityOnly[] = {kUsageAcceleration, kUsageAccelerationSecond, kUsageSoundPressure,
                                       kUsageForceIepe};
    return teds.legacy == 0 && std::find(std::begin(sensitivityOnly), std::end(sensitivityOnly),
                                         teds.measurementType) == std::end(sensitivityOnly);
}

// The row's data sheet for its channels on the device, under the key the TEDS expert asks for (the
// task's host address is localhost, whose IPv4 part is empty); or the entries removed.
void storeTedsEntries(const tExpertContract& contract, const std::u16string& device, bool store) {
    if (!contract.teds)
        return;
    // Encoded once, before any thread or fault.
    static const std::vector<nQZTEST::tTedsSheet> sheets = [] {
        std::vector<nQZTEST::tTedsSheet> all = nQZTEST::tedsExampleSheets();
        for (nQZTEST::tTedsSheet& sheet : nQZTEST::tedsSampleSheets())
            all.push_back(std::move(sheet));
        return all;
    }();
    for (const auto& sheet : sheets) {
        if (sheet.name != contract.teds->sheet)
            continue;
        for (const char16_t* physical : {contract.physicalChannel, contract.secondPhysicalChannel}) {
            const tText key((device + u"/" + physical).c_str());
            auto& teds = nQZYOT100::tPhysicalChannelTedsInfoManager::getInstanceRef();
            if (store)
                teds.setTedsBitstream(tText(), key, sheet.bytes.data(),
                                      static_cast<uint32_t>(sheet.bytes.size()), contract.teds->legacy);
            else
                teds.removeTedsBitstream(tText(), key);
        }
    }
}

// A TEDS channel is made with its measurement type, as a user makes it.
void writeMeasurementType(tTask& task, const tExpertContract& contract, tStatus2& status) {
    if (contract.teds)
        task.setAttribute(u"ch0", kAttrTedsUsageType, int64_t{contract.teds->measurementType}, status);
}

void PrintTo(const tExpertContract& contract, std::ostream* out) {
    *out << contract.expertClass;
}

// A new instance of a registered class, deleted through its class.
struct tInstance {
    explicit tInstance(const char* className) {
        int32_t status = 0;
        record = nQZKOB100::tClass::forName(className, status);
        object = status == 0 ? record.newInstance(status) : nullptr;
    }
    ~tInstance() {
        int32_t status = 0;
        if (object)
            record.deleteInstance(object, status);
    }
    tInstance(const tInstance&) = delete;
    tInstance& operator=(const tInstance&) = delete;
    template <class T> T* as() const { return nQZKOB100::kobCast<T>(object); }

    nQZKOB100::tClass record;
    tObject* object = nullptr;
};

// The attribute provider an initializer runs on: what the expert finds (its own attributes first,
// then the stack's), noting what it was asked for. The experts do not hand out their
// iAttributeProvider to the host; the host reaches their attributes through findAttribute.
class tRecordingProvider : public virtual iAttributeProvider {
public:
    explicit tRecordingProvider(iChannelExpert& expert) : _expert(expert) {}
    tObject* getProviderExtension(tStatus2&) override { return nullptr; }
    tAttributeBase* getAttribute(int32_t attributeID, tStatus2& status) override {
        tAttributeBase* found = _expert.findAttribute(attributeID, status);
        rows.push_back({attributeID, found});
        return found;
    }
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override {
        QZ_CAST_AS(iAttributeProvider, id);
        return tObject::___CPPVOXDynamicCast(id);
    }
    struct tRow {
        int32_t attributeID;
        tAttributeBase* found;
    };
    std::vector<tRow> rows;

private:
    iChannelExpert& _expert;
};

// The default value of an attribute of the kinds a range initializer or an expert sets.
tAttributeValue defaultOf(const tAttributeBase* attribute) {
    if (auto* a = attributeCast<tAttribute<int32_t>>(attribute))
        return int64_t{a->getDefaultValue()};
    if (auto* a = attributeCast<tAttribute<uint32_t>>(attribute))
        return int64_t{a->getDefaultValue()};
    if (auto* a = attributeCast<tAttribute<double>>(attribute))
        return a->getDefaultValue();
    if (auto* a = attributeCast<tAttribute<tText>>(attribute))
        return std::u16string(a->getDefaultValue().c_str(), a->getDefaultValue().size());
    if (auto* a = attributeCast<tAttribute<nQZCABS100::tVector<double>>>(attribute))
        return std::vector<double>(a->getDefaultValue().begin(), a->getDefaultValue().end());
    return tAttributeValue();
}

// The row's settings on the device's channels the cases use.
void applyDeviceSettings(nQZHOST::tSimulatedDevice& device, const tExpertContract& contract,
                         tStatus2& status) {
    for (const char16_t* physical : {contract.physicalChannel, contract.secondPhysicalChannel})
        for (const tDeviceSetting& setting : contract.deviceSettings)
            device.setPhysicalChannelDefault(physical, setting.attributeID, setting.value, status);
}

nQZYOT100::tDoubleList hostList(const std::vector<double>& values, tStatus2& status) {
    nQZYOT100::tDoubleList list;
    for (double v : values)
        if (!list.push_back(v))
            nQZTRAX100::raiseStatus(status, kErrorOutOfMemory, "test", "test", 0);
    return list;
}

// The row's scales in the task's storage.
void storeScales(tTask& task, const tExpertContract& contract, tStatus2& status) {
    for (const tStoredScale& given : contract.scales) {
        nQZYOT100::tScaleSpecification scale;
        scale.name = given.name;
        scale.type = given.type;
        scale.engineeringUnits = u"units";
        scale.rawUnits = given.rawUnits;
        scale.slope = given.slope;
        scale.intercept = given.intercept;
        scale.rawMin = given.rawMin;
        scale.rawMax = given.rawMax;
        scale.scaledMin = given.scaledMin;
        scale.scaledMax = given.scaledMax;
        scale.forwardCoefficients = hostList(given.forward, status);
        scale.reverseCoefficients = hostList(given.reverse, status);
        scale.rawValues = hostList(given.raw, status);
        scale.scaledValues = hostList(given.scaled, status);
        task.addScale(scale, status);
    }
}

// A task of its own for a case: the device with the row's settings, and its scales.
void addContractDevice(tTask& task, const tExpertContract& contract, const std::u16string& name,
                       tStatus2& status) {
    if (nQZHOST::tSimulatedDevice* made = task.addDevice(name.c_str(), status))
        applyDeviceSettings(*made, contract, status);
    storeScales(task, contract, status);
}

std::vector<double> deviceValuesOf(const tExpertContract& contract) {
    std::vector<double> values;
    for (const tSample& sample : contract.samples)
        values.push_back(sample.deviceValue);
    return values;
}

// A calculated row's inputs on the device, each giving the row's device values: made before its
// channel.
void addInputChannels(tTask& task, const tExpertContract& contract, const std::u16string& device,
                      tStatus2& status) {
    for (size_t i = 0; i < contract.inputChannels.size(); ++i) {
        const tText name(contract.inputChannels[i].c_str());
        const std::u16string physical = device + u"/ai" + std::u16string(1, static_cast<char16_t>(u'0' + i));
        task.addChannel(name, tText(physical.c_str()), {"nQZTOVK100::tVoltageExpert"}, status);
        task.setSamples(name, deviceValuesOf(contract), status);
    }
}

// Its inputs named in the calculated channel's 12283.
void nameInputChannels(tTask& task, const tExpertContract& contract, tStatus2& status) {
    if (isCalculated(contract))
        task.setAttribute(u"ch0", kAttrCalculatedInputChannels, contract.inputChannels, status);
}

// The row's channel ch0 on that device (over its inputs there for a calculated row), with the
// user's settings of the row.
void addContractChannel(tTask& task, const tExpertContract& contract, const std::u16string& device,
                        tStatus2& status) {
    addInputChannels(task, contract, device, status);
    task.addChannel(u"ch0", physicalOf(contract, device).c_str(), stackOf(contract), status);
    nameInputChannels(task, contract, status);
    writeMeasurementType(task, contract, status);
    for (const tDeviceSetting& setting : contract.userSettings)
        task.setAttribute(u"ch0", setting.attributeID, setting.value, status);
}

class ExpertContract : public nQZTEST::ExpertTaskTest, public ::testing::WithParamInterface<tExpertContract> {
protected:
    void SetUp() override {
        nQZTEST::ExpertTaskTest::SetUp();
        if (GetParam().teds)
            addDevice(GetParam().teds->device);
        storeTedsEntries(GetParam(), deviceOf(GetParam()), true);
        tStatus2 status;
        applyDeviceSettings(*device, GetParam(), status);
        storeScales(task, GetParam(), status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    }
    void TearDown() override { storeTedsEntries(GetParam(), deviceOf(GetParam()), false); }
    // The expert over what it stands on.
    std::vector<std::string> stack() const { return stackOf(GetParam()); }
    void addExpert() {
        tStatus2 status;
        addInputChannels(task, GetParam(), deviceOf(GetParam()), status);
        addChannel(stack(), physicalOf(GetParam()).c_str());
        nameInputChannels(task, GetParam(), status);
        writeMeasurementType(task, GetParam(), status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    }
    // With the user's settings of the row, for the cases that verify the channel.
    void addVerifiedExpert() {
        addExpert();
        for (const tDeviceSetting& setting : GetParam().userSettings)
            set(setting.attributeID, setting.value);
    }
    iChannelExpert* top() { return task.getTopExpert(u"ch0"); }
    tObject* topObject() { return task.getModuleExperts(u"ch0").at(0); }

    // The expert's range initializer applied again to the expert of another channel: what it asked
    // for and what that expert found.
    std::vector<tRecordingProvider::tRow> initializerRows(iChannelExpert& expert) {
        tInstance initializer(GetParam().rangeInitializer);
        auto* ranges = initializer.as<iAttributeRangeInitializer>();
        EXPECT_NE(ranges, nullptr) << GetParam().rangeInitializer;
        if (!ranges)
            return {};
        tRecordingProvider recorder(expert);
        tStatus2 status;
        ranges->initializeRanges(recorder, status);
        EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
        return recorder.rows;
    }
};

// Every row of the range initializer is an attribute of the expert itself (a row it does not serve
// would get no default and no range), and the channel made by name holds the row's default.
TEST_P(ExpertContract, IsCreatedByNameWithEveryRowOfItsRangeInitializer) {
    addExpert();
    int32_t bare = 0;
    EXPECT_STREQ(topObject()->getClass(bare).getName(), GetParam().expertClass);
    // The host finds the expert itself as the provider of what it hands up, and not of the other.
    tStatus2 found;
    const nQZKOB100::tClass input = iInputProviderExpert::staticGetClass(bare);
    const nQZKOB100::tClass output = iOutputProviderExpert::staticGetClass(bare);
    EXPECT_EQ(top()->findInterfaceBelow(GetParam().inputProvider ? input : output, found), topObject());
    EXPECT_NE(top()->findInterfaceBelow(GetParam().inputProvider ? output : input, found), topObject());
    if (!GetParam().rangeInitializer) {
        // Its own defaults instead: every value it exports is its own, in its default state.
        iChannelExpert* ofDevice = deviceChannel();
        for (int32_t id : GetParam().exportOrder) {
            SCOPED_TRACE(id);
            // The measurement type a TEDS channel was made with, and the device's it exports.
            if (GetParam().teds && (id == kAttrTedsUsageType || id == kAttrUsageType))
                continue;
            tStatus2 status;
            tAttributeBase* own = top()->findAttribute(id, status);
            ASSERT_NE(own, nullptr);
            EXPECT_NE(own, ofDevice->findAttribute(id, status)) << "found below the expert";
            EXPECT_EQ(own->getState(), kAttributeStateDefault);
        }
        return;
    }

    const std::u16string again = isCalculated(GetParam())
                                     ? std::u16string()
                                     : deviceOf(GetParam()) + u"/" + GetParam().secondPhysicalChannel;
    addChannel(stack(), again.c_str(), u"again");
    const std::vector<tAttributeBase*> ofDevice =
        deviceChannel(u"again") ? deviceChannel(u"again")->getAttributes() : std::vector<tAttributeBase*>();
    const auto rows = initializerRows(*task.getTopExpert(u"again"));
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributeID);
        if (isListed(GetParam().unserved, row.attributeID)) {
            EXPECT_EQ(row.found, nullptr);
            continue;
        }
        ASSERT_NE(row.found, nullptr);
        EXPECT_EQ(std::find(ofDevice.begin(), ofDevice.end(), row.found), ofDevice.end())
            << "found below the expert, not served by its getAttribute";
        tStatus2 status;
        tAttributeBase* created = top()->findAttribute(row.attributeID, status);
        ASSERT_NE(created, nullptr);
        if (!isListed(GetParam().ownDefaults, row.attributeID)) {
            EXPECT_EQ(defaultOf(created), defaultOf(row.found));
        }
        EXPECT_EQ(created->getState(), kAttributeStateDefault);
    }
}

TEST_P(ExpertContract, ExportsItsOwnValuesInOrderThenTheDevices) {
    addExpert();
    for (const tUserWrite& write : GetParam().reinitialization)
        set(write.attributeID, write.value);
    tStatus2 status;
    nQZTEST::tObjectRecorder all;
    top()->exportUserDesiredValues(all, status);
    // What the device exports itself comes last, through every layer that exports the one below.
    nQZTEST::tObjectRecorder device;
    if (GetParam().exportsBelow)
        deviceChannel()->exportUserDesiredValues(device, status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    ASSERT_GE(all.values.size(), device.values.size());
    const size_t own = all.values.size() - device.values.size();
    EXPECT_TRUE(std::equal(device.values.begin(), device.values.end(), all.values.begin() + own))
        << "the device's values come last";

    // Each attribute's values as it exports them itself, one attribute after the other, the top's
    // then those of the expert on the device: an expert stacked on another exports its own limits,
    // then the other's.
    std::vector<iChannelExpert*> layers = {top()};
    if (deviceChannel() && deviceChannel()->getUpperExpert() != top())
        layers.push_back(deviceChannel()->getUpperExpert());
    std::vector<int32_t> order;
    size_t layer = 0;
    for (size_t at = 0; at < own;) {
        const auto& first = all.values[at];
        ASSERT_EQ(first.kind, nQZTEST::tObjectRecorder::tValue::tKind::kInt32) << "value " << at;
        const auto id = static_cast<int32_t>(first.integer);
        size_t exported = 0;
        for (size_t l = layer; l < layers.size() && exported == 0; ++l) {
            tAttributeBase* attribute = layers[l]->findAttribute(id, status);
            nQZTEST::tObjectRecorder alone;
            if (attribute)
                attribute->exportUserDesiredValue(alone, status);
            if (at + alone.values.size() <= own && !alone.values.empty() &&
                std::equal(alone.values.begin(), alone.values.end(), all.values.begin() + at)) {
                exported = alone.values.size();
                layer = l;
            }
        }
        ASSERT_NE(exported, 0u) << id << " is not what an attribute of that ID exports";
        order.push_back(id);
        at += exported;
    }
    EXPECT_EQ(order, GetParam().exportOrder);
}

TEST_P(ExpertContract, ConvertsSamplesWithItsDefaults) {
    addVerifiedExpert();
    std::vector<double> deviceValues;
    for (const tSample& sample : GetParam().samples)
        deviceValues.push_back(sample.deviceValue);
    const std::vector<double> values = convert(deviceValues);
    ASSERT_EQ(values.size(), GetParam().samples.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], GetParam().samples[i].value, GetParam().samples[i].tolerance)
            << "sample " << i;
}

// The host deletes a channel and makes it again on the same experts: the second initialisation
// keeps what the expert's description keeps and resets the rest to its defaults.
TEST_P(ExpertContract, ASecondInitializationResetsOnlyWhatItMust) {
    tInstance made(GetParam().expertClass);
    auto* expert = made.as<iDeviceExpert>();
    ASSERT_NE(expert, nullptr);
    tStatus2 status;
    expert->attachToDevice(&task, tSessionReference(&task.getSession()), status);
    expert->setDeviceExpert(device, status);
    // The configuration tree as the task makes it: device, endpoint Dev1/ai0, then the expert.
    tPhysicalChannelConfiguration deviceNode;
    deviceNode.deviceIdentifier() = device->getName();
    deviceNode.componentGUID() = device->getComponentGUID();
    tPhysicalChannelConfiguration endpoint;
    endpoint.setParent(&deviceNode);
    endpoint.setEndpoint(true);
    endpoint.deviceIdentifier() = device->getName();
    endpoint.componentGUID() = device->getComponentGUID();
    endpoint.physicalChannelNames().push_back(
        tText(isCalculated(GetParam()) ? u"ai0" : GetParam().physicalChannel));
    tPhysicalChannelConfiguration node;
    node.setParent(&endpoint);
    tPhysicalChannelConfigurationItr position(&node);
    iChannelExpert* channel = expert->createChannel(tText(u"again"), position, status);
    ASSERT_NE(channel, nullptr) << renderStatus(status);

    std::vector<tAttributeValue> defaults;
    for (const tUserWrite& write : GetParam().reinitialization) {
        tAttributeBase* attribute = channel->findAttribute(write.attributeID, status);
        ASSERT_NE(attribute, nullptr) << write.attributeID;
        defaults.push_back(defaultOf(attribute));
        nQZHOST::writeAttributeValue(*attribute, write.value, kAttributeStateUser, status);
        ASSERT_EQ(status.getCode(), 0) << write.attributeID << ": " << renderStatus(status);
    }
    expert->deleteChannel(tText(u"again"), status);
    ASSERT_NE(expert->createChannel(tText(u"again"), position, status), nullptr) << renderStatus(status);

    for (size_t i = 0; i < defaults.size(); ++i) {
        const tUserWrite& write = GetParam().reinitialization[i];
        SCOPED_TRACE(write.attributeID);
        tAttributeBase* attribute = channel->findAttribute(write.attributeID, status);
        ASSERT_NE(attribute, nullptr);
        const tAttributeValue value = nQZHOST::readAttributeValue(*attribute, status);
        EXPECT_EQ(value, write.resetByReinitialization ? defaults[i] : write.value);
        EXPECT_EQ(attribute->getState(),
                  write.resetByReinitialization ? kAttributeStateDefault : kAttributeStateUser);
    }
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    expert->deleteChannel(tText(u"again"), status);
}

// Before a channel exists, verification and chain building have nothing to do and report nothing.
TEST_P(ExpertContract, WithoutAChannelVerificationAndBuildingDoNothing) {
    tInstance made(GetParam().expertClass);
    auto* expert = made.as<iDeviceExpert>();
    ASSERT_NE(expert, nullptr);
    tStatus2 status;
    expert->verifyConfiguration(status);
    expert->buildScalingChain(status);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
}

// An operation handed a failed status does nothing and keeps the status as it was; the channel
// then converts as before.
TEST_P(ExpertContract, AFailedStatusOnEntryStopsEveryOperation) {
    addVerifiedExpert();
    verify();
    constexpr int32_t kEarlier = -201000;
    tStatus2 failed;
    nQZTRAX100::raiseStatus(failed, kEarlier, "test", "test", 0);
    auto* expert = nQZKOB100::kobCast<iDeviceExpert>(topObject());
    auto* input = nQZKOB100::kobCast<iInputProviderExpert>(topObject());
    auto* output = nQZKOB100::kobCast<iOutputProviderExpert>(topObject());
    // A calculated expert converts no single values (it has no layer to convert them through) and
    // hands up no output expression.
    auto* scaler = nQZKOB100::kobCast<iChannelExpertScaler>(topObject());
    ASSERT_TRUE(expert && input && ((output && scaler) || isCalculated(GetParam())));

    tPhysicalChannelConfiguration node;
    tPhysicalChannelConfigurationItr position(&node);
    EXPECT_EQ(expert->createChannel(tText(u"other"), position, failed), nullptr);
    expert->verifyConfiguration(failed);
    expert->buildScalingChain(failed);
    int32_t changed = 0;
    EXPECT_EQ(input->getInputExpression(changed, failed), nullptr);
    if (output) {
        EXPECT_EQ(output->getOutputExpression(changed, failed), nullptr);
    }
    for (int32_t id : GetParam().exportOrder) {
        EXPECT_EQ(top()->findAttribute(id, failed), nullptr) << id;
    }
    nQZTEST::tObjectRecorder exported;
    top()->exportUserDesiredValues(exported, failed);
    EXPECT_TRUE(exported.values.empty());
    int32_t inverted = 0;
    for (int32_t direction : {0, 1, 2, 3})
        if (scaler) {
            EXPECT_EQ(scaler->scale(0.125, 2, direction, 0, inverted, failed), 0.125) << direction;
        }
    EXPECT_EQ(failed.getCode(), kEarlier);
    EXPECT_EQ(failed.getComponent(), std::string("test"));

    const tSample& sample = GetParam().samples.at(0);
    EXPECT_NEAR(convertOne(sample.deviceValue), sample.value, sample.tolerance);
}

bool convertsRight(const tExpertContract& contract, const std::vector<double>& values) {
    if (values.size() != contract.samples.size())
        return false;
    for (size_t i = 0; i < values.size(); ++i)
        if (std::abs(values[i] - contract.samples[i].value) > contract.samples[i].tolerance)
            return false;
    return true;
}

constexpr int32_t kWrongValues = 1;

// A failure on the row's channel names it, or the input channel it happened on; a name whose copy
// by the caller failed cannot be named, and the host says so. A bare code (no description, no
// origin: the fault took the status's own record, as every persistent one does) says nothing.
bool namesItsChannel(const tExpertContract& contract, const tStatus2& status) {
    if (!status.getDescription() && std::string(status.getComponent()).empty())
        return true;
    const std::string text = renderStatus(status);
    const auto names = [&](const std::u16string& channel) {
        return text.find("channel \"" + std::string(channel.begin(), channel.end()) + "\"") !=
               std::string::npos;
    };
    return names(u"ch0") ||
           std::any_of(contract.inputChannels.begin(), contract.inputChannels.end(), names) ||
           text.find("the channel name given could not be copied") != std::string::npos;
}

// Every allocation in creating the channel by name, verifying the task and scaling its samples
// fails in turn, alone and with every later one, through the host's task and device and the module
// alike: no run crashes or leaks, and each ends in -50352 naming the channel or in success with the
// right values.
TEST_P(ExpertContract, EveryAllocationFailureOnTheTaskCrashesAndLeaksNothing) {
    const tExpertContract& contract = GetParam();
    nQZTEST::tSweepOptions options;
    // A TEDS decoder that keeps ranges probes for the calibration templates on a status of its
    // own: a report of one missing that cannot get its description still says it is missing.
    options.refusedMaySucceed = contract.teds && probesForCalibration(*contract.teds);
    uint64_t unnamed = 0;
    std::string firstUnnamed;
    const nQZTEST::tSweepCounts counts = nQZTEST::sweepAllocationFailures(
        [&](const nQZTEST::tSweepRun& run) {
            tTask local;
            tStatus2 setup;
            addContractDevice(local, contract, deviceOf(contract), setup);
            tStatus2 status;
            std::vector<double> converted;
            {
                const auto fault = run.arm();
                addContractChannel(local, contract, deviceOf(contract), status);
                local.verify(status);
                converted = local.convertSamples(u"ch0", deviceValuesOf(contract), status);
            }
            if (setup.isFatal())
                return setup.getCode();
            if (status.isFatal() && !namesItsChannel(contract, status) && ++unnamed == 1)
                firstUnnamed = "allocation " + std::to_string(run.nth()) +
                               (run.mode() == nQZTEST::tFaultMode::kPersistent ? " on: " : ": ") +
                               renderStatus(status);
            return status.isNotFatal() && !convertsRight(contract, converted) ? kWrongValues
                                                                              : status.getCode();
        },
        options);
    EXPECT_EQ(unnamed, 0u) << "failures that name no channel, the first at " << firstUnnamed;
    EXPECT_GT(counts.single, 10u);
    EXPECT_GT(counts.persistent, 10u);
    std::cout << "[ sweep    ] " << contract.name << ", task: " << counts.single << " single and "
              << counts.persistent << " persistent runs refused allocations before one refused none\n";
}

// The expert's own double and list-of-double attributes on the channel (the simulated device's
// are the host's), with their kinds.
struct tOwnAttribute {
    const tNamedConstant* constant;
    nQZHOST::tAttributeKind kind;
};

std::vector<tOwnAttribute> ownDoubleAttributes(tTask& task, iChannelExpert* ofDevice) {
    std::vector<tOwnAttribute> found;
    for (const tNamedConstant* c = namedConstantsBegin(); c != namedConstantsEnd(); ++c) {
        if (c->kind != tConstantKind::Attr)
            continue;
        tStatus2 lookup;
        const nQZHOST::tAttributeKind kind = task.getAttributeKind(u"ch0", c->value, lookup);
        if (kind != nQZHOST::tAttributeKind::kDouble && kind != nQZHOST::tAttributeKind::kDoubleList)
            continue;
        tStatus2 own;
        if (!ofDevice || task.findAttribute(u"ch0", c->value, own) != ofDevice->findAttribute(c->value, own))
            found.push_back({c, kind});
    }
    return found;
}

tAttributeValue valueOfKind(nQZHOST::tAttributeKind kind, double value) {
    return kind == nQZHOST::tAttributeKind::kDouble ? tAttributeValue(value)
                                                    : tAttributeValue(std::vector<double>{1.0, value});
}

// No own double or list-of-double attribute holds a NaN or an infinity: written as a user writes
// it, each is refused with -200077 naming the attribute and keeps its value (an infinite range
// limit means no bound on that side).
TEST_P(ExpertContract, EveryDoubleAttributeRefusesNonFiniteValues) {
    const double nonFinite[] = {std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
    addVerifiedExpert();
    const std::vector<tOwnAttribute> owned = ownDoubleAttributes(task, deviceChannel());
    EXPECT_FALSE(owned.empty());
    for (const tOwnAttribute& attribute : owned) {
        const int32_t id = attribute.constant->value;
        SCOPED_TRACE(attribute.constant->name);
        tStatus2 lookup;
        const tAttributeValue before = task.getAttribute(u"ch0", id, lookup);
        for (double bad : nonFinite) {
            SCOPED_TRACE(bad);
            tStatus2 write;
            task.setAttribute(u"ch0", id, valueOfKind(attribute.kind, bad), write);
            EXPECT_EQ(write.getCode(), kErrorValueOutOfRange) << renderStatus(write);
            EXPECT_NE(renderStatus(write).find("(" + std::to_string(id) + ")"), std::string::npos)
                << renderStatus(write);
            tStatus2 read;
            EXPECT_EQ(task.getAttribute(u"ch0", id, read), before) << "the refused write changed it";
        }
    }
}

// A maximum or a minimum given without the other is named by its code (the report names the
// channel only): -200694 only for a maximum written, -200695 only for a minimum.
bool namesTheLimitByCode(const tStatus2& status, int32_t attributeID) {
    return (status.getCode() == kErrorMaxWithoutMin && attributeID == kAttrMax) ||
           (status.getCode() == kErrorMinWithoutMax && attributeID == kAttrMin);
}

// 0, a negative value and 1e300 in each own double attribute (as the second entry of a list), on a
// channel of its own, new or after a build: the write, verification, the chain and a block of samples either
// end in an error that names the channel and the attribute, or succeed with no NaN in the values unless a
// warning says why (an RTD beyond its curve). The device holds each sample within its range, so
// every sample of the block is one it can report.
// One bad value on a channel of its own.
void expectBadValueEndsSafely(const tExpertContract& contract, const tOwnAttribute& attribute, double bad,
                              bool afterABuild) {
    const int32_t id = attribute.constant->value;
    SCOPED_TRACE(std::string(attribute.constant->name) + " = " + std::to_string(bad) +
                 (afterABuild ? ", after a build" : ""));
    tTask local;
    tStatus2 status;
    addContractDevice(local, contract, deviceOf(contract), status);
    addContractChannel(local, contract, deviceOf(contract), status);
    if (afterABuild) {
        local.verify(status);
        local.convertSamples(u"ch0", deviceValuesOf(contract), status);
    }
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    local.setAttribute(u"ch0", id, valueOfKind(attribute.kind, bad), status);
    if (status.isNotFatal()) {
        local.verify(status);
        // The row's samples, and the ends of the range the device measures in, where it holds what
        // lies beyond.
        std::vector<double> block = deviceValuesOf(contract);
        block.insert(block.end(), {-1e8, 0.0, 1e8});
        const std::vector<double> values = local.convertSamples(u"ch0", block, status);
        if (status.getCode() == 0) {
            EXPECT_EQ(values.size(), block.size());
            EXPECT_TRUE(std::none_of(values.begin(), values.end(), [](double v) { return std::isnan(v); }))
                << "NaN without a word";
            return;
        }
    }
    if (status.isNotFatal())
        return;
    const std::string text = renderStatus(status);
    // Where the value took the channel's limits beyond what the device measures, the device's
    // refusal of the limit pushed down names the setting beside the limit.
    EXPECT_TRUE(text.find("(" + std::to_string(id) + ")") != std::string::npos ||
                namesTheLimitByCode(status, id))
        << "the attribute is not named: " << text;
    EXPECT_NE(text.find("\"ch0\""), std::string::npos) << "the channel is not named: " << text;
    // Only finite values were written: whatever an error holds was computed from them.
    for (const char* endless : {"value nan ", "value -nan ", "value inf ", "value -inf "})
        EXPECT_EQ(text.find(endless), std::string::npos) << "no finite number: " << text;
}

TEST_P(ExpertContract, ZeroNegativeAndHugeValuesEndInAnErrorOrInValues) {
    addExpert();
    for (const tOwnAttribute& attribute : ownDoubleAttributes(task, deviceChannel()))
        for (const bool afterABuild : {false, true})
            for (double bad : {0.0, -1.0, 1e300})
                expectBadValueEndsSafely(GetParam(), attribute, bad, afterABuild);
}

// The numbers of a stored scale by kind, each as a place to put a bad one.
std::vector<std::pair<std::string, double*>> numbersOf(tStoredScale& scale) {
    std::vector<std::pair<std::string, double*>> numbers;
    const auto list = [&](const char* what, std::vector<double>& values) {
        for (size_t i = 0; i < values.size(); ++i)
            numbers.emplace_back(what + std::to_string(i), &values[i]);
    };
    switch (scale.type) {
    case kScaleTypeLinear:
        numbers = {{"slope", &scale.slope}, {"intercept", &scale.intercept}};
        break;
    case kScaleTypeMapRanges:
        numbers = {{"rawMin", &scale.rawMin},
                   {"rawMax", &scale.rawMax},
                   {"scaledMin", &scale.scaledMin},
                   {"scaledMax", &scale.scaledMax}};
        break;
    case kScaleTypePolynomial:
        list("forward", scale.forward);
        list("reverse", scale.reverse);
        break;
    default:
        list("raw", scale.raw);
        list("scaled", scale.scaled);
    }
    return numbers;
}

// 0, a negative value and 1e300 in each number of the row's stored scales, one at a time, on a
// channel of its own: verification, the chain and a block of samples end in an error that names the
// channel, or in values without a NaN. What the custom scale refuses itself names the scale too; a
// sensor below it or an output's limit check know only the limits the scale gave them.
TEST_P(ExpertContract, ZeroNegativeAndHugeNumbersInItsStoredScalesEndInAnErrorOrInValues) {
    for (size_t s = 0; s < GetParam().scales.size(); ++s) {
        tExpertContract contract = GetParam();
        tStoredScale& scale = contract.scales[s];
        const std::u16string name(scale.name);
        for (const auto& [what, number] : numbersOf(scale)) {
            const double good = *number;
            for (double bad : {0.0, -1.0, 1e300}) {
                SCOPED_TRACE(std::string(name.begin(), name.end()) + " " + what + " = " +
                             std::to_string(bad));
                *number = bad;
                tTask local;
                tStatus2 status;
                addContractDevice(local, contract, deviceOf(contract), status);
                addContractChannel(local, contract, deviceOf(contract), status);
                ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
                local.verify(status);
                std::vector<double> block = deviceValuesOf(contract);
                block.insert(block.end(), {-1e8, 0.0, 1e8});
                const std::vector<double> values = local.convertSamples(u"ch0", block, status);
                if (status.getCode() == 0) {
                    EXPECT_TRUE(std::none_of(values.begin(), values.end(), [](double v) {
                        return std::isnan(v);
                    })) << "NaN without a word";
                    continue;
                }
                if (status.isNotFatal())
                    continue;
                const std::string text = renderStatus(status);
                EXPECT_NE(text.find("\"ch0\""), std::string::npos) << "the channel is not named: " << text;
                if (contract.below.empty() && contract.inputProvider) {
                    EXPECT_NE(text.find("scale \"" + std::string(name.begin(), name.end()) + "\""),
                              std::string::npos)
                        << "the scale is not named: " << text;
                }
            }
            *number = good;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Experts, ExpertContract, ::testing::ValuesIn(kExperts),
                         [](const ::testing::TestParamInfo<tExpertContract>& param) {
                             return param.param.name;
                         });

// A setting whose value takes the channel's limits beyond what the device measures is named in the
// device's refusal beside the refused limit, the device's range and the user's limit (on a channel
// of the expert's row, with the row's settings). Where no single setting is to blame, none is.
TEST(RefusedLimit, NamesTheSettingThatTookTheLimitsBeyondTheDevice) {
    struct tWrite {
        int32_t attributeID;
        double value;
    };
    const struct {
        const char* expert;
        std::vector<tWrite> writes;
        // The setting named and its value as the report gives it; 0 for none.
        int32_t named;
        const char* told;
    } cases[] = {
        {"Current", {{kAttrShuntResistorValue, 1e300}}, kAttrShuntResistorValue, "1e+300"},
        {"Thermocouple", {{kAttrLeadOffsetVoltage, 1e300}}, kAttrLeadOffsetVoltage, "1e+300"},
        {"RTD", {{kAttrRtdR0, 1e300}}, kAttrRtdR0, "1e+300"},
        {"Resistance", {{kAttrExcitationValue, 1e300}}, kAttrExcitationValue, "1e+300"},
        {"Thermistor", {{kAttrThermistorA, 0.0}}, kAttrThermistorA, "0"},
        {"Thermistor", {{kAttrThermistorB, 0.0}}, kAttrThermistorB, "0"},
        {"Thermistor", {{kAttrActualExcitationValue, 1e300}}, kAttrActualExcitationValue, "1e+300"},
        {"CJC", {{kAttrThermistorA, -1.0}}, kAttrThermistorA, "-1"},
        {"Bridge", {{kAttrInitialBridgeVoltage, 1e300}}, kAttrInitialBridgeVoltage, "1e+300"},
        {"Bridge", {{kAttrInitialBridgeRatio, 1e300}}, kAttrInitialBridgeRatio, "1e+300"},
        {"CustomVoltage", {{kAttrInitialBridgeRatio, 1e300}}, kAttrInitialBridgeRatio, "1e+300"},
        {"StrainGauge", {{kAttrGageFactor, 1e300}}, kAttrGageFactor, "1e+300"},
        {"Accelerometer", {{kAttrAccelSensitivity, 1e300}}, kAttrAccelSensitivity, "1e+300"},
        {"Velocity", {{kAttrVelocitySensitivity, 1e300}}, kAttrVelocitySensitivity, "1e+300"},
        {"IEPEForce", {{kAttrForceSensitivity, 1e300}}, kAttrForceSensitivity, "1e+300"},
        {"EddyCurrentProbe", {{kAttrEddyProbeSensitivity, 1e300}}, kAttrEddyProbeSensitivity, "1e+300"},
        {"Microphone", {{kAttrMicrophoneSensitivity, 1e300}}, kAttrMicrophoneSensitivity, "1e+300"},
        // The limits follow the level and the reference.
        {"Microphone", {{kAttrMicrophoneDbReference, 1e300}}, kAttrMicrophoneDbReference, "1e+300"},
        {"LVDT", {{kAttrLvdtSensitivity, 1e300}}, kAttrLvdtSensitivity, "1e+300"},
        {"RVDT", {{kAttrRvdtSensitivity, 1e300}}, kAttrRvdtSensitivity, "1e+300"},
        {"RVDT", {{kAttrActualExcitationValue, 1e300}}, kAttrActualExcitationValue, "1e+300"},
        {"IC", {{kAttrIcOffset, 1e300}}, kAttrIcOffset, "1e+300"},
        // The slope's default does not fit the device either; it is the only setting moved.
        {"IC", {{kAttrIcSlope, -1.0}}, kAttrIcSlope, "-1"},
        // Two off: neither at its default alone would have let the limits fit.
        {"RVDT", {{kAttrRvdtSensitivity, 1e300}, {kAttrActualExcitationValue, 1e300}}, 0, nullptr},
        // The user's limit is beyond the device with the settings at their defaults, or is the
        // user's beside the one setting moved.
        {"Accelerometer", {{kAttrMax, 1e6}}, 0, nullptr},
        {"IC", {{kAttrIcSlope, -1.0}, {kAttrMax, 50.0}}, 0, nullptr},
        // The custom scale above pushes the bridge a limit beyond the device; the one bridge
        // setting the user moved is not to blame.
        {"TEDSForceBridge",
         {{kAttrInitialBridgeVoltage, 1e-4}, {kAttrMax, 1e12}, {kAttrMin, 0.0}},
         0,
         nullptr},
    };
    for (const auto& c : cases) {
        const auto* contract =
            std::find_if(std::begin(kExperts), std::end(kExperts),
                         [&](const tExpertContract& row) { return c.expert == std::string(row.name); });
        ASSERT_NE(contract, std::end(kExperts)) << c.expert;
        const std::string named = c.named ? "attribute " +
                                                std::string(nameOfConstant(tConstantKind::Attr, c.named)) +
                                                " (" + std::to_string(c.named) + ") = " + c.told
                                          : std::string();
        SCOPED_TRACE(std::string(c.expert) + ", " + named);
        storeTedsEntries(*contract, deviceOf(*contract), true);
        tTask local;
        tStatus2 status;
        addContractDevice(local, *contract, deviceOf(*contract), status);
        addContractChannel(local, *contract, deviceOf(*contract), status);
        for (const tWrite& write : c.writes)
            local.setAttribute(u"ch0", write.attributeID, tAttributeValue(write.value), status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        local.verify(status);
        storeTedsEntries(*contract, deviceOf(*contract), false);
        const std::string text = renderStatus(status);
        EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << text;
        // The device's refusal and range, the user's limit and the channel stay.
        for (const char* kept : {"is outside [-10, 10]", "refused by the channel below", "\"ch0\""})
            EXPECT_NE(text.find(kept), std::string::npos) << kept << " is missing: " << text;
        const size_t first = text.find("attribute ");
        ASSERT_NE(first, std::string::npos) << text;
        const std::string attributes = text.substr(first);
        if (c.named) {
            EXPECT_NE(attributes.find(named), std::string::npos) << text;
        } else {
            // Only the user's limit: one attribute after the problem.
            EXPECT_EQ(attributes.find("attribute ", 1), std::string::npos) << text;
        }
    }
}

// What one expert's channel gives: its code and its values.
struct tChannelOutcome {
    int32_t code = 0;
    std::vector<double> values;
    bool operator==(const tChannelOutcome& other) const {
        return code == other.code && values.size() == other.values.size() &&
               std::equal(values.begin(), values.end(), other.values.begin(),
                          [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); });
    }
};

tChannelOutcome runContractChannel(const tExpertContract& contract, const std::u16string& device) {
    storeTedsEntries(contract, device, true);
    tTask local;
    tStatus2 status;
    addContractDevice(local, contract, device, status);
    addContractChannel(local, contract, device, status);
    local.verify(status);
    tChannelOutcome outcome;
    outcome.values = local.convertSamples(u"ch0", deviceValuesOf(contract), status);
    local.removeChannel(u"ch0", status);
    outcome.code = status.getCode();
    storeTedsEntries(contract, device, false);
    return outcome;
}

// Two to eight threads, each with tasks of its own on devices of its own names (what the host keeps
// by device, such as stored TEDS, is process-wide), make, verify, convert and remove a channel of
// every expert in turn for a bounded time, and each gets what one thread alone gets. Under
// ThreadSanitizer (the tsan preset) it shows unsynchronised state. Nothing is injected here: the
// allocator's faults hold for the whole process.
TEST(ExpertThreads, EveryExpertOnSeveralThreadsGivesWhatOneThreadGives) {
    std::vector<tChannelOutcome> alone;
    for (const tExpertContract& contract : kExperts) {
        alone.push_back(runContractChannel(contract, u"Dev1"));
        EXPECT_EQ(alone.back().code, 0) << contract.name;
    }
    for (size_t threadCount : {2u, 8u}) {
        SCOPED_TRACE(threadCount);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        std::vector<std::vector<std::string>> differences(threadCount);
        std::vector<std::thread> threads;
        for (size_t t = 0; t < threadCount; ++t)
            threads.emplace_back([&, t] {
                const std::u16string device = u"Dev" + std::u16string(1, static_cast<char16_t>(u'A' + t));
                do {
                    for (size_t i = 0; i < std::size(kExperts); ++i)
                        if (!(runContractChannel(kExperts[i], device) == alone[i]))
                            differences[t].push_back(kExperts[i].name);
                } while (std::chrono::steady_clock::now() < until);
            });
        for (std::thread& thread : threads)
            thread.join();
        for (size_t t = 0; t < threadCount; ++t)
            EXPECT_TRUE(differences[t].empty()) << "thread " << t << " differs on " << differences[t].front();
    }
}

// The examples and their golden runs: each file of examples/ by its name with '_' for '-', and
// what it holds.
struct tExample {
    std::string name;
    std::string text;
    bool hasGoldenRun;
};

std::vector<tExample> examples() {
    const std::filesystem::path root(QZ_SOURCE_DIR);
    std::vector<tExample> found;
    for (const auto& entry : std::filesystem::directory_iterator(root / "examples")) {
        if (entry.path().extension() != ".json")
            continue;
        std::string name = entry.path().stem().string();
        std::replace(name.begin(), name.end(), '-', '_');
        std::ifstream in(entry.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const bool golden =
            std::filesystem::exists(root / "tests" / "tool" / ("example_" + name + ".expected"));
        found.push_back({name, text, golden});
    }
    return found;
}

// The checked list: a concrete channel expert the module registers (made by name, an
// iDeviceExpert) has a row in kExperts, which also runs the non-finite case, a stacking rule, and
// an example that stacks it, with its golden run.
TEST(ExpertList, EveryRegisteredChannelExpertIsOnEveryList) {
    const std::vector<tExample> all = examples();
    const std::string kCustomScale = "nQZTOVK100::tAIcustomScaleExpert";
    const std::string kSimulatedData = "nQZTOVK100::tDummyVoltageDataExpert";
    const nQZHOST::tStackingRule* customScale = nQZHOST::findStackingRule(kCustomScale.c_str());
    ASSERT_NE(customScale, nullptr);
    int experts = 0;
    for (uint32_t i = 0; i < nQZKOB100::kobRegisteredClassCount(); ++i) {
        const std::string name = nQZKOB100::kobRegisteredClassName(i);
        if (name.rfind("nQZTOVK100::", 0) != 0)
            continue;
        // The abstract bases make nothing; range initializers and scalers are no channel experts.
        tInstance made(name.c_str());
        if (!made.as<iDeviceExpert>())
            continue;
        SCOPED_TRACE(name);
        ++experts;
        EXPECT_TRUE(std::any_of(std::begin(kExperts), std::end(kExperts), [&](const tExpertContract& row) {
            return name == row.expertClass;
        })) << "no row in the contract table (kExperts)";
        const nQZHOST::tStackingRule* rule = nQZHOST::findStackingRule(name.c_str());
        EXPECT_NE(rule, nullptr) << "no stacking rule in host/task/expertStacking.cpp";
        // A sensor read from the device's volts is one a custom scale may stand on.
        if (rule != nullptr && name != kCustomScale && name != kSimulatedData &&
            nQZHOST::mayStandOn(*rule, nullptr, nQZHOST::tSimulatedChannelKind::kVoltage)) {
            EXPECT_TRUE(
                nQZHOST::mayStandOn(*customScale, name.c_str(), nQZHOST::tSimulatedChannelKind::kVoltage))
                << "the analog-input custom scale may not stand on it (host/task/expertStacking.cpp)";
        }
        const std::string quoted = "\"" + name + "\"";
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const tExample& example) {
            return example.hasGoldenRun && example.text.find(quoted) != std::string::npos;
        })) << "no example in examples/ with its golden run in tests/tool/example_NAME.expected";
    }
    EXPECT_GT(experts, 0);
}

} // namespace
