#pragma once

#include "qzhost/tSimulatedChannelExpert.h"

namespace nQZHOST {

// An analog-output voltage channel: an output provider; usage 10322 kValueVoltage, ranges +-5 and
// 10 V, default range -10 to 10 V.
class QZHOST_API tSimulatedOutputChannel : public tSimulatedChannelExpert {
public:
    tSimulatedOutputChannel(nQZHLX200::iDeviceExpertAccessor* owner, const tText& deviceName,
                            const tText& channelName, const tText& physicalChannelName, uint32_t rawIndex);
    ~tSimulatedOutputChannel() override;
};

} // namespace nQZHOST
