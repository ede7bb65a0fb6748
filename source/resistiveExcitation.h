#pragma once

#include <cstdint>

#include "qzcabs/tCaseInsensitiveBasicString.h"
#include "qzcabs/tVector.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tAttribute.h"
#include "qzkob/tGUID.h"
#include "qztrax/tStatus2.h"

// What the experts of resistive sensors driven by an excitation current share: the connection
// diagram with the excitation terminals, the refusal of internal excitation, and the checks that
// keep a zero or missing current out of their conversions.
namespace nQZTOVK100 {

using tResistiveText = nQZCABS100::tCaseInsensitiveBasicString;
using tResistiveTextListAttribute = nQZHLX200::tAttribute<nQZCABS100::tVector<tResistiveText>>;

// What tTovkan's connection update found in the stack below (null where it found none).
struct tResistiveInputs {
    const nQZHLX200::tAttribute<tResistiveText>* deviceName;
    const nQZHLX200::tAttribute<tResistiveText>* positive;
    const nQZHLX200::tAttribute<tResistiveText>* negative;
};

// The connection of an internally excited sensor, after tTovkan's connection update, pair by pair
// (sensor side -> device side):
//   connection/EX+ -> DEV/8657, connection/EX- -> DEV/8658, then for the inputs present
//   4 wires: connection/CH+ -> DEV/8654, connection/CH- -> DEV/8655
//   3 wires: DEV/8657 -> DEV/8654 (a jumper), connection/CH- -> DEV/8655
//   other:   DEV/8657 -> DEV/8654, DEV/8658 -> DEV/8655 (jumpers)
// stored as the default (state 0) and then as the current value of 8652 and 8653. The lower
// expert's 8657 or 8658 missing (or the inputs): -89000 and the lists stay. With skipNeverSet,
// excitation terminals the device never set leave the lists as they are.
void composeResistiveTerminalLists(nQZHLX200::iChannelExpert* lower, const tResistiveText& connection,
                                   int32_t wires, const tResistiveInputs& inputs, bool skipNeverSet,
                                   tResistiveTextListAttribute& channelList,
                                   tResistiveTextListAttribute& deviceList, nQZTRAX100::tStatus2& status);

// -200161: the device cannot give the excitation; names the channel (usage 0) and the device's
// component GUID (usage 1), raised with the caller's origin.
void reportExcitationUnavailable(const tResistiveText& channelName, const nQZKOB100::tGUID& componentGUID,
                                 const char* component, const char* source, int32_t line,
                                 nQZTRAX100::tStatus2& status);

// The excitation current in use I, as verification takes it: the user's actual excitation value
// (6275) once set and changed, else the excitation value (6133) when it changed. True when I was
// taken anew.
bool takeExcitationAtVerification(nQZHLX200::tAttribute<double>& actual, nQZHLX200::tAttribute<double>& value,
                                  double& inUse, nQZTRAX100::tStatus2& status);

// I as chain building takes it. With 6275 unset and 6133 changed, the current the device really
// applies (its 6133, when one is given) replaces 6133's current value first, and 6275's current
// value then shows I. A device current that cannot divide: -200077 naming 6133 and the channel,
// and nothing taken. True when I was taken anew.
bool takeExcitationAtBuild(nQZHLX200::tAttribute<double>& actual, nQZHLX200::tAttribute<double>& value,
                           nQZHLX200::tAttribute<double>* device, double& inUse,
                           const tResistiveText& channelName, const char* component, const char* source,
                           int32_t line, nQZTRAX100::tStatus2& status);

// Whether an excitation current can divide: positive and finite.
bool isUsableExcitation(double current);

// -200077 for an excitation value that cannot be used (zero, negative, not finite), naming the
// attribute, the value and the positive range, and the channel; raised with the caller's origin.
void reportUnusableExcitation(double value, int32_t attributeID, const tResistiveText& channelName,
                              const char* component, const char* source, int32_t line,
                              nQZTRAX100::tStatus2& status);

} // namespace nQZTOVK100
