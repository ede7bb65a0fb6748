#pragma once

#include "qzhost/tSimulatedChannelExpert.h"

namespace nQZHOST {

// An analog-output voltage channel: an output provider; usage 10322 kValueVoltage (1685 and its
// output type 4360 kAttrAoUsageType), its range 4486 kAttrAoMax / 4487 kAttrAoMin coerced to +-5
// or +-10 V, default -10 to 10 V.
class QZHOST_API tSimulatedOutputChannel : public tSimulatedChannelExpert {
public:
    tSimulatedOutputChannel(nQZHLX200::iDeviceExpertAccessor* owner, const tText& deviceName,
                            const tText& channelName, const tText& physicalChannelName, uint32_t rawIndex);
    ~tSimulatedOutputChannel() override;
};

} // namespace nQZHOST
