#pragma once

#include "qzhost/tSimulatedAnalogInputChannel.h"

namespace nQZHOST {

// An analog-input current channel that measures across its own shunt and reports amperes:
// usage 10134 kValueCurrent, ranges +-0.0002, 0.002 and 0.02 A (default -0.02 to 0.02 A), and
//   6130 kAttrShuntResistorLocation int32, 10200 kValueInternal; 10167 kValueExternal also accepted
//   6131 kAttrShuntResistorValue    double, 249 ohms
class QZHOST_API tSimulatedCurrentChannel : public tSimulatedAnalogInputChannel {
public:
    tSimulatedCurrentChannel(nQZHLX200::iDeviceExpertAccessor* owner, const tText& deviceName,
                             const tText& channelName, const tText& physicalChannelName, uint32_t rawIndex);
    ~tSimulatedCurrentChannel() override;
};

} // namespace nQZHOST
