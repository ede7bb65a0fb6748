#pragma once

#include "qzhost/tSimulatedAnalogInputChannel.h"

namespace nQZHOST {

// An analog-input voltage channel: usage 10322 kValueVoltage, ranges +-0.1, 0.2, 0.5, 1, 2, 5 and
// 10 V, default range -10 to 10 V.
class QZHOST_API tSimulatedVoltageChannel : public tSimulatedAnalogInputChannel {
public:
    tSimulatedVoltageChannel(nQZHLX200::iDeviceExpertAccessor* owner, const tText& deviceName,
                             const tText& channelName, const tText& physicalChannelName, uint32_t rawIndex);
    ~tSimulatedVoltageChannel() override;

protected:
    // A voltage channel of another kind, with the same ranges.
    tSimulatedVoltageChannel(tSimulatedChannelKind kind, nQZHLX200::iDeviceExpertAccessor* owner,
                             const tText& deviceName, const tText& channelName,
                             const tText& physicalChannelName, uint32_t rawIndex);
};

} // namespace nQZHOST
