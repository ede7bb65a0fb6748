/*
 * Sets up the expert for an analog output channel, passing its voltage ranges and default limits
 * of ±10 to the common channel expert.
 */
#include "qzhost/tSimulatedOutputChannel.h"

#include "qzcaba/namedConstants.h"

namespace nQZHOST {

namespace {
// Ordered narrow to wide for the first-match search: limits of ±4 select ±5, while -4 to 6 needs
// ±10.
constexpr tSimulatedRange kOutputRanges[] = {{-5.0, 5.0}, {-10.0, 10.0}};
} // namespace

tSimulatedOutputChannel::tSimulatedOutputChannel(nQZHLX200::iDeviceExpertAccessor* owner,
                                                 const tText& deviceName, const tText& channelName,
                                                 const tText& physicalChannelName, uint32_t rawIndex)
    : tSimulatedChannelExpert({tSimulatedChannelKind::kAnalogOutput, nQZCABA100::kValueVoltage, kOutputRanges,
                               sizeof kOutputRanges / sizeof kOutputRanges[0], -10.0, 10.0},
                              owner, deviceName, channelName, physicalChannelName, rawIndex) {}

tSimulatedOutputChannel::~tSimulatedOutputChannel() = default;

} // namespace nQZHOST
