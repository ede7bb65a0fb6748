#pragma once

#include "qzhost/tSimulatedVoltageChannel.h"

namespace nQZHOST {

// The channel of a device's built-in cold-junction sensor ("cjtemp"): a voltage channel with every
// analog-input attribute (the experts inside the cold-junction expert push their excitation and
// wiring to it), and the attributes only that sensor has:
//   6385 kAttrCjcSensorKind      int32, 10444 kCjcSensorThermistor; 10442, 10443 and 10445 also
//                                accepted
//   12218 kAttrThermistorScaleType  int32, 15952 kScaleTypeSteinhartHart; 10450 kScaleTypeTable also
//                                accepted
//   12219 kAttrThermistorTableX  list of doubles, empty: device readings of the sensor's table
//   12220 kAttrThermistorTableY  list of doubles, empty: their temperatures, degrees Celsius
//   6345 kAttrThermistorA, 6347 kAttrThermistorB, 6346 kAttrThermistorC  doubles, finite:
//                                0.001295361, 0.0002343159, 1.018703e-07 (5 kohm at 25 degC)
//   10675 kAttrThermistorExtraParameter  double, 0, non-negative: the temperature offset p
// A thermistor expert standing here takes the scale type, the coefficients and the table from them
// wherever its user has not set its own.
class QZHOST_API tSimulatedColdJunctionChannel : public tSimulatedVoltageChannel {
public:
    tSimulatedColdJunctionChannel(nQZHLX200::iDeviceExpertAccessor* owner, const tText& deviceName,
                                  const tText& channelName, const tText& physicalChannelName,
                                  uint32_t rawIndex);
    ~tSimulatedColdJunctionChannel() override;
};

} // namespace nQZHOST
