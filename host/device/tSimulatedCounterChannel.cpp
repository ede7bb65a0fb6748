#include "qzhost/tSimulatedCounterChannel.h"

#include "qzcaba/namedConstants.h"

namespace nQZHOST {

tSimulatedCounterChannel::tSimulatedCounterChannel(nQZHLX200::iDeviceExpertAccessor* owner,
                                                   const tText& deviceName, const tText& channelName,
                                                   const tText& physicalChannelName, uint32_t rawIndex)
    : tSimulatedChannelExpert(
          {tSimulatedChannelKind::kCounterInput, nQZCABA100::kCiUsageFrequency, nullptr, 0, 0.0, 1000000.0},
          owner, deviceName, channelName, physicalChannelName, rawIndex) {}

tSimulatedCounterChannel::~tSimulatedCounterChannel() = default;

} // namespace nQZHOST
