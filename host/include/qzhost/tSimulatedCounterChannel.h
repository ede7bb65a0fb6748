#pragma once

#include "qzhost/tSimulatedChannelExpert.h"

namespace nQZHOST {

// A counter-input channel measuring frequency: usage 10179 kCiUsageFrequency; its range in
// hertz (default 0 to 1000000) has no coercion: the device keeps what it is given.
class QZHOST_API tSimulatedCounterChannel : public tSimulatedChannelExpert {
public:
    tSimulatedCounterChannel(nQZHLX200::iDeviceExpertAccessor* owner, const tText& deviceName,
                             const tText& channelName, const tText& physicalChannelName, uint32_t rawIndex);
    ~tSimulatedCounterChannel() override;
};

} // namespace nQZHOST
