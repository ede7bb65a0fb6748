#include "qzhost/tSimulatedAnalogInputChannel.h"

#include <cmath>
#include <string>

#include "qzcaba/namedConstants.h"
#include "qzhlx/tContinuousRangeErrorDescription.h"
#include "qzhlx/tDiscreteRangeErrorDescription.h"
#include "qztrax/tStatus2.h"

namespace nQZHOST {

namespace {
// What a device's built-in cold-junction sensor can report, in degrees Celsius.
constexpr nQZHLX200::tContinuousRangeFlyweight<double> kBuiltInCjcTemperatureRange{-50.0, 150.0, 0};
// What the device can be asked to supply, amperes or volts.
constexpr nQZHLX200::tContinuousRangeFlyweight<double> kExcitationValueRange{1e-07, 10.0, 0};
// A bridge's nominal resistance, ohms.
constexpr nQZHLX200::tContinuousRangeFlyweight<double> kBridgeResistanceRange{1e-07, 1e9, 0};
// Bits of the converter's resolution.
constexpr nQZHLX200::tContinuousRangeFlyweight<double> kResolutionRange{1.0, 64.0, 0};

constexpr char kComponent[] = "qzhost";
constexpr char kSource[] = "host/device/tSimulatedAnalogInputChannel";

// Every source a channel accepts, and those left where it offers no internal excitation.
constexpr int32_t kSources[] = {nQZCABA100::kValueInternal, nQZCABA100::kValueExternal,
                                nQZCABA100::kValueNone};
constexpr int32_t kSourcesWithoutInternal[] = {nQZCABA100::kValueExternal, nQZCABA100::kValueNone};
constexpr int32_t kExcitationKinds[] = {nQZCABA100::kValueCurrent, nQZCABA100::kValueVoltage};
constexpr int32_t kCouplings[] = {nQZCABA100::kCouplingAc, nQZCABA100::kCouplingDc};
constexpr int32_t kWirings[] = {2, 3, 4};
constexpr int32_t kBridgeConfigurations[] = {nQZCABA100::kBridgeFull, nQZCABA100::kBridgeHalf,
                                             nQZCABA100::kBridgeQuarter, nQZCABA100::kBridgeNone};
constexpr int32_t kStrainConfigurations[] = {
    nQZCABA100::kStrainFullBridgeI,    nQZCABA100::kStrainFullBridgeII, nQZCABA100::kStrainFullBridgeIII,
    nQZCABA100::kStrainHalfBridgeI,    nQZCABA100::kStrainHalfBridgeII, nQZCABA100::kStrainQuarterBridgeI,
    nQZCABA100::kStrainQuarterBridgeII};
constexpr int32_t kCompressionTypes[] = {nQZCABA100::kValueNone, nQZCABA100::kCompressionModeA,
                                         nQZCABA100::kCompressionModeB};
constexpr int32_t kWireModes[] = {4, 5};

constexpr auto kSourceSet = simulatedValueSet(kSources);
constexpr auto kExcitationKindSet = simulatedValueSet(kExcitationKinds);
constexpr auto kCouplingSet = simulatedValueSet(kCouplings);
constexpr auto kWiringSet = simulatedValueSet(kWirings);
constexpr auto kBridgeConfigurationSet = simulatedValueSet(kBridgeConfigurations);
constexpr auto kStrainConfigurationSet = simulatedValueSet(kStrainConfigurations);
constexpr auto kCompressionTypeSet = simulatedValueSet(kCompressionTypes);
constexpr auto kWireModeSet = simulatedValueSet(kWireModes);
// Smallest first.
constexpr double kCurrentLevels[] = {0.0001, 0.0005, 0.001, 0.002};
constexpr double kVoltageLevels[] = {2.5, 5.0, 10.0};

// Current excitation: "aiN" has "exN+" and "exN-", other names "_ex+" and "_ex-"; voltage
// excitation has terminals of its own, "vexN+" and "vexN-" or "_vex+" and "_vex-".
void excitationTerminalOf(const tText& physical, const char16_t* kind, const char16_t* suffix,
                          tText& terminal) {
    const std::u16string name(physical.c_str(), physical.size());
    const std::u16string stem =
        tSimulatedChannelExpert::isNumberedInput(name) ? kind + name.substr(2) : name + u"_" + kind;
    terminal.assign((stem + suffix).c_str());
}

// The bridge's terminals: "aiN" has "qtrN" (the quarter-bridge completion), "qtraltN" (its
// alternative), "extexN+" and "extexN-" (external excitation in), other names "_qtr" and so on.
void quarterBridgeTerminalOf(const tText& physical, tText& terminal) {
    excitationTerminalOf(physical, u"qtr", u"", terminal);
}

void quarterBridgeAltTerminalOf(const tText& physical, tText& terminal) {
    excitationTerminalOf(physical, u"qtralt", u"", terminal);
}

void positiveExternalExcitationTerminalOf(const tText& physical, tText& terminal) {
    excitationTerminalOf(physical, u"extex", u"+", terminal);
}

void negativeExternalExcitationTerminalOf(const tText& physical, tText& terminal) {
    excitationTerminalOf(physical, u"extex", u"-", terminal);
}

// The ground of a 5-wire sensor: "aignd" for every "aiN", other names "_gnd".
void groundTerminalOf(const tText& physical, tText& terminal) {
    const std::u16string name(physical.c_str(), physical.size());
    terminal.assign(tSimulatedChannelExpert::isNumberedInput(name) ? u"aignd" : (name + u"_gnd").c_str());
}

void positiveExcitationTerminalOf(const tText& physical, tText& terminal) {
    excitationTerminalOf(physical, u"ex", u"+", terminal);
}

void negativeExcitationTerminalOf(const tText& physical, tText& terminal) {
    excitationTerminalOf(physical, u"ex", u"-", terminal);
}

void positiveVoltageExcitationTerminalOf(const tText& physical, tText& terminal) {
    excitationTerminalOf(physical, u"vex", u"+", terminal);
}

void negativeVoltageExcitationTerminalOf(const tText& physical, tText& terminal) {
    excitationTerminalOf(physical, u"vex", u"-", terminal);
}

using enum tSimulatedValueType;
constexpr auto kCoercing = tSimulatedStrategy::kCoercing;

const tSimulatedAttributeRow kAnalogInputRows[] = {
    {.id = nQZCABA100::kAttrBuiltInCjcVariant, .type = kInt32, .number = nQZCABA100::kValueNone},
    {.id = nQZCABA100::kAttrBuiltInCjcPhysicalChannel, .type = kText, .text = u"cjtemp"},
    {.id = nQZCABA100::kAttrBuiltInCjcEnable, .type = kUInt32, .number = 0},
    {.id = nQZCABA100::kAttrBuiltInCjcTemperature,
     .type = kDouble,
     .number = 25.0,
     .validRange = &kBuiltInCjcTemperatureRange},
    {.id = nQZCABA100::kAttrTcDeviceFlag, .type = kUInt32, .number = 1},
    {.id = nQZCABA100::kAttrCoupling,
     .type = kInt32,
     .number = nQZCABA100::kCouplingDc,
     .values = &kCouplingSet},
    {.id = nQZCABA100::kAttrCjcCapable, .type = kUInt32, .number = 1},
    {.id = nQZCABA100::kAttrSimulatedInternalExcitation, .type = kUInt32, .number = 1},
    {.id = nQZCABA100::kAttrExcitationSource,
     .type = kInt32,
     .number = nQZCABA100::kValueExternal,
     .values = &kSourceSet,
     .strategy = kCoercing},
    {.id = nQZCABA100::kAttrExcitationKind,
     .type = kInt32,
     .number = nQZCABA100::kValueCurrent,
     .values = &kExcitationKindSet,
     .strategy = kCoercing},
    {.id = nQZCABA100::kAttrExcitationValue,
     .type = kDouble,
     .number = 0.001,
     .validRange = &kExcitationValueRange,
     .strategy = kCoercing},
    {.id = nQZCABA100::kAttrActualExcitationValue,
     .type = kDouble,
     .number = 0.001,
     .validRange = &kExcitationValueRange},
    {.id = nQZCABA100::kAttrResistanceConfiguration, .type = kInt32, .number = 4, .values = &kWiringSet},
    // Raw samples go up uncompressed unless an expert asks for compression.
    {.id = nQZCABA100::kAttrRawDataCompressionType,
     .type = kInt32,
     .number = nQZCABA100::kValueNone,
     .values = &kCompressionTypeSet},
    {.id = nQZCABA100::kAttrCompressionEnable, .type = kUInt32, .number = 0},
    {.id = nQZCABA100::kAttrResistiveExcitationPosTerminal,
     .type = kText,
     .from = tSimulatedDefaultSource::kPhysicalChannel,
     .derive = positiveExcitationTerminalOf},
    {.id = nQZCABA100::kAttrResistiveExcitationNegTerminal,
     .type = kText,
     .from = tSimulatedDefaultSource::kPhysicalChannel,
     .derive = negativeExcitationTerminalOf},
    {.id = nQZCABA100::kAttrExcitationPosTerminal,
     .type = kText,
     .from = tSimulatedDefaultSource::kPhysicalChannel,
     .derive = positiveVoltageExcitationTerminalOf},
    {.id = nQZCABA100::kAttrExcitationNegTerminal,
     .type = kText,
     .from = tSimulatedDefaultSource::kPhysicalChannel,
     .derive = negativeVoltageExcitationTerminalOf},
    {.id = nQZCABA100::kAttrBridgeConfiguration,
     .type = kInt32,
     .number = nQZCABA100::kBridgeFull,
     .values = &kBridgeConfigurationSet},
    {.id = nQZCABA100::kAttrStrainGageConfiguration,
     .type = kInt32,
     .number = nQZCABA100::kStrainFullBridgeI,
     .values = &kStrainConfigurationSet},
    {.id = nQZCABA100::kAttrNominalBridgeResistance,
     .type = kDouble,
     .number = 350.0,
     .validRange = &kBridgeResistanceRange},
    {.id = nQZCABA100::kAttrUseExcitationForScaling, .type = kUInt32, .number = 0},
    {.id = nQZCABA100::kAttrQuarterBridgeTerminal,
     .type = kText,
     .from = tSimulatedDefaultSource::kPhysicalChannel,
     .derive = quarterBridgeTerminalOf},
    {.id = nQZCABA100::kAttrQuarterBridgeAltTerminal,
     .type = kText,
     .from = tSimulatedDefaultSource::kPhysicalChannel,
     .derive = quarterBridgeAltTerminalOf},
    {.id = nQZCABA100::kAttrExternalExcitationPosTerminal,
     .type = kText,
     .from = tSimulatedDefaultSource::kPhysicalChannel,
     .derive = positiveExternalExcitationTerminalOf},
    {.id = nQZCABA100::kAttrExternalExcitationNegTerminal,
     .type = kText,
     .from = tSimulatedDefaultSource::kPhysicalChannel,
     .derive = negativeExternalExcitationTerminalOf},
    {.id = nQZCABA100::kAttrExcitationWireMode, .type = kInt32, .number = 4, .values = &kWireModeSet},
    {.id = nQZCABA100::kAttrGroundTerminal,
     .type = kText,
     .from = tSimulatedDefaultSource::kPhysicalChannel,
     .derive = groundTerminalOf},
    // The input limits of the widest range, given by the kind (the constructor).
    {.id = nQZCABA100::kAttrDeviceLimitLow, .type = kDouble},
    {.id = nQZCABA100::kAttrDeviceLimitHigh, .type = kDouble},
    // What a calculated channel over this one takes of it: the converter's resolution and a
    // sample's size in bits; and the mark of a channel a calculation uses (its expert sets it).
    {.id = nQZCABA100::kAttrCalculationInputFlag, .type = kUInt32, .number = 0, .overridable = false},
    {.id = nQZCABA100::kAttrCalculatedResolution,
     .type = kDouble,
     .number = 16.0,
     .validRange = &kResolutionRange},
    {.id = nQZCABA100::kAttrCalculatedSampleSize, .type = kUInt32, .number = 16},
};

// Builds an error description that lists the allowed values. If building it already made the
// status fatal, that failure is kept and the range error is not raised on top.
void refuseValue(int32_t value, int32_t attributeID, const int32_t* allowed, uint32_t count,
                 nQZTRAX100::tStatus2& status) {
    nQZHLX200::tDiscreteRangeErrorDescription<int32_t> description(value, attributeID, allowed, count,
                                                                   status);
    if (status.isNotFatal())
        QZ_RAISE(status, nQZCABA100::kErrorValueOutOfRange, &description);
}

} // namespace

tSimulatedAnalogInputChannel::tSimulatedAnalogInputChannel(const tKindTraits& traits,
                                                           nQZHLX200::iDeviceExpertAccessor* owner,
                                                           const tText& deviceName, const tText& channelName,
                                                           const tText& physicalChannelName,
                                                           uint32_t rawIndex)
    : tSimulatedChannelExpert(traits, owner, deviceName, channelName, physicalChannelName, rawIndex),
      _excitationStrategy(*this) {
    addRows(kAnalogInputRows, &_excitationStrategy);
    _internalExcitationOffered = findOwn<uint32_t>(nQZCABA100::kAttrSimulatedInternalExcitation);
    _excitationSource = findOwn<int32_t>(nQZCABA100::kAttrExcitationSource);
    _excitationKind = findOwn<int32_t>(nQZCABA100::kAttrExcitationKind);
    _excitationValue = findOwn<double>(nQZCABA100::kAttrExcitationValue);
    const tSimulatedRange& widest = traits.ranges[traits.rangeCount - 1];
    // A double's default cannot fail.
    nQZTRAX100::tStatus2 status;
    if (auto* low = findOwn<double>(nQZCABA100::kAttrDeviceLimitLow))
        low->setDefaultValue(widest.minimum, status);
    if (auto* high = findOwn<double>(nQZCABA100::kAttrDeviceLimitHigh))
        high->setDefaultValue(widest.maximum, status);
    // The converter reports nothing beyond the range it measures in.
    saturateAtRange();
}

tSimulatedAnalogInputChannel::~tSimulatedAnalogInputChannel() = default;

int32_t tSimulatedAnalogInputChannel::tExcitationStrategy::commit(nQZHLX200::tAttributeBase& attribute,
                                                                  nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return 0;
    tSimulatedAnalogInputChannel& c = _channel;
    if (!c._internalExcitationOffered || !c._excitationSource || !c._excitationKind || !c._excitationValue)
        return 0;
    // The value sets of the rows have refused any other source or kind already.
    if (&attribute == c._excitationSource) {
        const int32_t source = c._excitationSource->getCurrentValue();
        if (source == nQZCABA100::kValueInternal && c._internalExcitationOffered->getCurrentValue() == 0)
            refuseValue(source, attribute.getID(), kSourcesWithoutInternal,
                        sizeof kSourcesWithoutInternal / sizeof kSourcesWithoutInternal[0], status);
        return status.isFatal() ? 0 : 1;
    }
    // The value the device supplies: the nearest of the kind's levels to what was asked.
    const bool voltage = c._excitationKind->getCurrentValue() == nQZCABA100::kValueVoltage;
    const double* levels = voltage ? kVoltageLevels : kCurrentLevels;
    const size_t count = voltage ? sizeof kVoltageLevels / sizeof kVoltageLevels[0]
                                 : sizeof kCurrentLevels / sizeof kCurrentLevels[0];
    const double asked = c._excitationValue->getDesiredValue();
    if (!(asked > 0.0 && std::isfinite(asked))) {
        nQZHLX200::tContinuousRangeErrorDescription<double> description(
            asked, nQZCABA100::kAttrExcitationValue, levels[0], levels[count - 1], status);
        if (status.isNotFatal())
            QZ_RAISE(status, nQZCABA100::kErrorValueOutOfRange, &description);
        return 0;
    }
    double nearest = levels[0];
    for (size_t i = 1; i < count; ++i)
        if (std::fabs(levels[i] - asked) < std::fabs(nearest - asked))
            nearest = levels[i];
    c._excitationValue->assignValueIfDifferent(nearest, status);
    return status.isFatal() ? 0 : 1;
}

} // namespace nQZHOST
