#pragma once

#include "qzhost/tSimulatedChannelExpert.h"

namespace nQZHOST {

// A counter-input channel: what it measures in 6304 kAttrCiUsageType (default 10179
// kCiUsageFrequency, also in 1685), its units per measurement (6305, 6307, 2083, 6316, 6319,
// 8883, 6310, 6313: hertz, seconds, degrees, metres, or the counter's native 10304), the values
// 2184, 2177, 2325, 2321 in metres or degrees and the refresh 6322; its range 6300 kAttrCiMax /
// 6301 kAttrCiMin (default 0 to 1000000) has no coercion: the device keeps what it is given.
class QZHOST_API tSimulatedCounterChannel : public tSimulatedChannelExpert {
public:
    tSimulatedCounterChannel(nQZHLX200::iDeviceExpertAccessor* owner, const tText& deviceName,
                             const tText& channelName, const tText& physicalChannelName, uint32_t rawIndex);
    ~tSimulatedCounterChannel() override;
};

} // namespace nQZHOST
