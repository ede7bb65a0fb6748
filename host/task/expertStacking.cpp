#include "qzhost/expertStacking.h"

#include <cstring>

namespace nQZHOST {

namespace {

// Each kind takes the bit at its enumerator's value, so kinds can be combined with | and tested
// with &.
constexpr unsigned kindBit(tSimulatedChannelKind kind) {
    return 1u << static_cast<unsigned>(kind);
}

constexpr unsigned kVoltageChannel = kindBit(tSimulatedChannelKind::kVoltage);
constexpr unsigned kColdJunctionChannel = kindBit(tSimulatedChannelKind::kColdJunction);
constexpr unsigned kCurrentChannel = kindBit(tSimulatedChannelKind::kCurrent);
constexpr unsigned kAnalogOutputChannel = kindBit(tSimulatedChannelKind::kAnalogOutput);
constexpr unsigned kCounterInputChannel = kindBit(tSimulatedChannelKind::kCounterInput);

// Simulated data replaces what any input measures: every expert that hands up an input
// expression. The analog-input custom scale takes any measurement: the device's voltage or current
// channel or a transducer expert's value, the list from the thermocouple on.
constexpr const char* kInputExperts[] = {"nQZTOVK100::tAIcustomScaleExpert",
                                         "nQZTOVK100::tCIcustomScaleExpert",
                                         "nQZTOVK100::tSystemCalExpert",
                                         "nQZTOVK100::tThermocoupleExpert",
                                         "nQZTOVK100::tVoltageExpert",
                                         "nQZTOVK100::tCurrentExpert",
                                         "nQZTOVK100::tRTDExpert",
                                         "nQZTOVK100::tResistanceExpert",
                                         "nQZTOVK100::tThermistorExpert",
                                         "nQZTOVK100::tBridgeExpert",
                                         "nQZTOVK100::tCustomVoltageExpert",
                                         "nQZTOVK100::tStrainGaugeExpert",
                                         "nQZTOVK100::tAccelerometerExpert",
                                         "nQZTOVK100::tVelocityIEPESensorExpert",
                                         "nQZTOVK100::tIEPEForceSensorExpert",
                                         "nQZTOVK100::tEddyCurrentProxExpert",
                                         "nQZTOVK100::tLVDTExpert",
                                         "nQZTOVK100::tRVDTExpert",
                                         "nQZTOVK100::tCJCExpert",
                                         "nQZTOVK100::tICExpert",
                                         "nQZTOVK100::tMicrophoneExpert",
                                         "nQZTOVK100::tTEDSExpert",
                                         nullptr};
// The transducer experts: every input expert after the three scales above them.
constexpr const char* const* kTransducerExperts = kInputExperts + 3;
// A calibration of its own stands above the channel's custom scale.
constexpr const char* kCustomScaleExpert[] = {"nQZTOVK100::tAIcustomScaleExpert", nullptr};

// One row per module expert class, from what each expert converts: the transducer experts take
// volts from the device's analog-input voltage channel. The cold-junction channel measures a device's own
// temperature sensor: an RTD or a thermistor (inside the cold-junction expert) stands there, and a
// voltage expert reads its volts.
constexpr tStackingRule kRules[] = {
    {"nQZTOVK100::tThermocoupleExpert", kVoltageChannel, nullptr},
    {"nQZTOVK100::tVoltageExpert", kVoltageChannel | kColdJunctionChannel, nullptr},
    {"nQZTOVK100::tCurrentExpert", kVoltageChannel, nullptr},
    {"nQZTOVK100::tRTDExpert", kVoltageChannel | kColdJunctionChannel, nullptr},
    {"nQZTOVK100::tResistanceExpert", kVoltageChannel, nullptr},
    {"nQZTOVK100::tThermistorExpert", kVoltageChannel | kColdJunctionChannel, nullptr},
    {"nQZTOVK100::tBridgeExpert", kVoltageChannel, nullptr},
    {"nQZTOVK100::tAccelerometerExpert", kVoltageChannel, nullptr},
    {"nQZTOVK100::tVelocityIEPESensorExpert", kVoltageChannel, nullptr},
    {"nQZTOVK100::tIEPEForceSensorExpert", kVoltageChannel, nullptr},
    {"nQZTOVK100::tEddyCurrentProxExpert", kVoltageChannel, nullptr},
    {"nQZTOVK100::tCustomVoltageExpert", kVoltageChannel, nullptr},
    {"nQZTOVK100::tStrainGaugeExpert", kVoltageChannel, nullptr},
    {"nQZTOVK100::tAIcustomScaleExpert", kVoltageChannel | kCurrentChannel | kColdJunctionChannel,
     kTransducerExperts},
    {"nQZTOVK100::tSystemCalExpert", 0, kCustomScaleExpert},
    {"nQZTOVK100::tLVDTExpert", kVoltageChannel, nullptr},
    {"nQZTOVK100::tRVDTExpert", kVoltageChannel, nullptr},
    {"nQZTOVK100::tICExpert", kVoltageChannel, nullptr},
    {"nQZTOVK100::tMicrophoneExpert", kVoltageChannel, nullptr},
    {"nQZTOVK100::tAOcustomScaleExpert", kAnalogOutputChannel, nullptr},
    {"nQZTOVK100::tCJCExpert", kColdJunctionChannel, nullptr},
    {"nQZTOVK100::tCIcustomScaleExpert", kCounterInputChannel, nullptr},
    {"nQZTOVK100::tDummyVoltageDataExpert",
     kVoltageChannel | kCurrentChannel | kCounterInputChannel | kColdJunctionChannel, kInputExperts},
    // Computed from the gage channels it names, on no layer of its own.
    {"nQZTOVK100::tRosetteStrainGageExpert", 0, nullptr, true},
    {"nQZTOVK100::tTEDSExpert", kVoltageChannel, nullptr},
};

} // namespace

// Returns a row of the static table, which the caller must not free, or null for an unknown or
// null name.
const tStackingRule* findStackingRule(const char* className) {
    for (const tStackingRule& rule : kRules)
        if (className && std::strcmp(rule.className, className) == 0)
            return &rule;
    return nullptr;
}

bool mayStandOn(const tStackingRule& rule, const char* lowerClass, tSimulatedChannelKind kind) {
    // No lower class means the expert would stand directly on the device, so only the channel kind
    // matters; otherwise the kind is ignored.
    if (!lowerClass)
        return (rule.deviceKinds & kindBit(kind)) != 0;
    // The list ends with a null entry and may itself be null, as in each row above, which then
    // allows no lower expert.
    for (const char* const* expert = rule.experts; expert && *expert; ++expert)
        if (std::strcmp(*expert, lowerClass) == 0)
            return true;
    return false;
}

std::string deviceChannelOfKind(tSimulatedChannelKind kind) {
    const std::string name = simulatedChannelKindName(kind);
    return (std::strchr("aeiou", name[0]) ? "an " : "a ") + name + " device channel";
}

std::string describeStackingRule(const tStackingRule& rule) {
    std::string text;
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : " or ") + part; };
    for (tSimulatedChannelKind kind :
         {tSimulatedChannelKind::kVoltage, tSimulatedChannelKind::kCurrent,
          tSimulatedChannelKind::kAnalogOutput, tSimulatedChannelKind::kCounterInput,
          tSimulatedChannelKind::kColdJunction})
        if (rule.deviceKinds & kindBit(kind))
            add(deviceChannelOfKind(kind));
    for (const char* const* expert = rule.experts; expert && *expert; ++expert)
        add(*expert);
    if (rule.withoutDevice)
        add("no layer: a channel without a physical channel, computed from the channels it names");
    return text;
}

} // namespace nQZHOST
