#pragma once

#include <cstddef>
#include <string>

#include "qzhost/tSimulatedChannelExpert.h"

namespace nQZHOST {

// What a module expert class may stand on: device channels of some kinds, or other experts. The
// task refuses a stack that breaks it, since an expert over the wrong layer takes hertz or amperes
// for volts and reports success. A class without a row may stand on anything.
struct tStackingRule {
    const char* className;
    // Bit (1 << kind) for each tSimulatedChannelKind it may stand on directly.
    unsigned deviceKinds;
    // Expert classes it may stand on, null-terminated (none: only device channels).
    const char* const* experts;
    // It stands on no layer at all: its channel is computed from other channels, without a device
    // channel (and only there).
    bool withoutDevice = false;
};

// The rule of a class, or null.
QZHOST_API const tStackingRule* findStackingRule(const char* className);
// Whether the expert may stand on the layer below: another expert (lowerClass) or, when lowerClass
// is null, a device channel of that kind.
QZHOST_API bool mayStandOn(const tStackingRule& rule, const char* lowerClass, tSimulatedChannelKind kind);
// "a voltage device channel", "an analogOutput device channel".
QZHOST_API std::string deviceChannelOfKind(tSimulatedChannelKind kind);
// What the rule allows, for messages: "a voltage device channel", "a voltage device channel or
// nQZTOVK100::tVoltageExpert".
QZHOST_API std::string describeStackingRule(const tStackingRule& rule);

} // namespace nQZHOST
