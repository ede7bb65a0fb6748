#pragma once

#include "qzhost/tSimulatedVoltageChannel.h"

namespace nQZHOST {

// The channel of a device's built-in cold-junction sensor ("cjtemp"): a voltage channel with every
// analog-input attribute (the experts inside the cold-junction expert push their excitation and
// wiring to it), and the attributes only that sensor has:
//   12219 kAttrThermistorTableX  list of doubles, empty: device readings of the sensor's table
//   12220 kAttrThermistorTableY  list of doubles, empty: their temperatures, degrees Celsius
class QZHOST_API tSimulatedColdJunctionChannel : public tSimulatedVoltageChannel {
public:
    tSimulatedColdJunctionChannel(nQZHLX200::iDeviceExpertAccessor* owner, const tText& deviceName,
                                  const tText& channelName, const tText& physicalChannelName,
                                  uint32_t rawIndex);
    ~tSimulatedColdJunctionChannel() override;
};

} // namespace nQZHOST
