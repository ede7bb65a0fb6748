/*
 * Describes a voltage input channel by its table of ranges and hands that to the analog input base
 * class. The first constructor delegates to the second with the plain voltage kind, so both give
 * the same ranges and default limits.
 */
#include "qzhost/tSimulatedVoltageChannel.h"

#include "qzcaba/namedConstants.h"

namespace nQZHOST {

namespace {
// Listed from narrowest to widest; the default limits of -10 to 10 equal the last entry.
constexpr tSimulatedRange kVoltageRanges[] = {{-0.1, 0.1}, {-0.2, 0.2}, {-0.5, 0.5},  {-1.0, 1.0},
                                              {-2.0, 2.0}, {-5.0, 5.0}, {-10.0, 10.0}};
} // namespace

tSimulatedVoltageChannel::tSimulatedVoltageChannel(nQZHLX200::iDeviceExpertAccessor* owner,
                                                   const tText& deviceName, const tText& channelName,
                                                   const tText& physicalChannelName, uint32_t rawIndex)
    : tSimulatedVoltageChannel(tSimulatedChannelKind::kVoltage, owner, deviceName, channelName,
                               physicalChannelName, rawIndex) {}

// Takes the kind from its caller while usage type and ranges stay those of voltage. The braces
// fill the description by position, so their order must follow its fields; the count, 7 here,
// comes from the array's size.
tSimulatedVoltageChannel::tSimulatedVoltageChannel(tSimulatedChannelKind kind,
                                                   nQZHLX200::iDeviceExpertAccessor* owner,
                                                   const tText& deviceName, const tText& channelName,
                                                   const tText& physicalChannelName, uint32_t rawIndex)
    : tSimulatedAnalogInputChannel({kind, nQZCABA100::kValueVoltage, kVoltageRanges,
                                    sizeof kVoltageRanges / sizeof kVoltageRanges[0], -10.0, 10.0},
                                   owner, deviceName, channelName, physicalChannelName, rawIndex) {}

tSimulatedVoltageChannel::~tSimulatedVoltageChannel() = default;

} // namespace nQZHOST
