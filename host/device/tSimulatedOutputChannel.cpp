/*
 * Describes an analog output channel by constant tables and passes them to the base class, which
 * receives the kind, the ranges, the default limits and the ids of the two limit attributes. The
 * constructor body then adds the row for the usage type, whose permitted values are the
 * one-element set built above it.
 */
#include "qzhost/tSimulatedOutputChannel.h"

#include "qzcaba/namedConstants.h"

namespace nQZHOST {

namespace {

using enum tSimulatedValueType;

constexpr tSimulatedRange kOutputRanges[] = {{-5.0, 5.0}, {-10.0, 10.0}};

// This output generates volts only; a current output would be a kind of its own.
constexpr int32_t kOutputTypes[] = {nQZCABA100::kValueVoltage};
constexpr auto kOutputTypeSet = simulatedValueSet(kOutputTypes);

// The row points at kOutputTypeSet, which has static storage, so the pointer stays good for
// channels of whatever lifetime. The row's number is itself a member of that set.
const tSimulatedAttributeRow kOutputRows[] = {
    {.id = nQZCABA100::kAttrAoUsageType,
     .type = kInt32,
     .number = nQZCABA100::kValueVoltage,
     .values = &kOutputTypeSet},
};

} // namespace

tSimulatedOutputChannel::tSimulatedOutputChannel(nQZHLX200::iDeviceExpertAccessor* owner,
                                                 const tText& deviceName, const tText& channelName,
                                                 const tText& physicalChannelName, uint32_t rawIndex)
    : tSimulatedChannelExpert({.kind = tSimulatedChannelKind::kAnalogOutput,
                               .usageType = nQZCABA100::kValueVoltage,
                               .ranges = kOutputRanges,
                               .rangeCount = sizeof kOutputRanges / sizeof kOutputRanges[0],
                               .defaultMinimum = -10.0,
                               .defaultMaximum = 10.0,
                               .maximumID = nQZCABA100::kAttrAoMax,
                               .minimumID = nQZCABA100::kAttrAoMin},
                              owner, deviceName, channelName, physicalChannelName, rawIndex) {
    addRows(kOutputRows, nullptr);
}

tSimulatedOutputChannel::~tSimulatedOutputChannel() = default;

} // namespace nQZHOST
