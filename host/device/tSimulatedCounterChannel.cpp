#include "qzhost/tSimulatedCounterChannel.h"

#include "qzcaba/namedConstants.h"

namespace nQZHOST {

namespace {
// What the counter can measure: up to its 100 MHz timebase. Not coerced: the limits are kept as written.
constexpr tSimulatedRange kCounterLimits[] = {{0.0, 1e8}};
} // namespace

tSimulatedCounterChannel::tSimulatedCounterChannel(nQZHLX200::iDeviceExpertAccessor* owner,
                                                   const tText& deviceName, const tText& channelName,
                                                   const tText& physicalChannelName, uint32_t rawIndex)
    : tSimulatedChannelExpert({tSimulatedChannelKind::kCounterInput, nQZCABA100::kCiUsageFrequency,
                               kCounterLimits, 1, 0.0, 1000000.0, false},
                              owner, deviceName, channelName, physicalChannelName, rawIndex) {}

tSimulatedCounterChannel::~tSimulatedCounterChannel() = default;

} // namespace nQZHOST
