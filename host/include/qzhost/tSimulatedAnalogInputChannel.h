#pragma once

#include "qzhost/tSimulatedChannelExpert.h"

namespace nQZHOST {

// What every analog-input channel of the simulated device adds:
//   7506 kAttrBuiltInCjcVariant     int32, 10230 kValueNone (no built-in cold-junction sensor;
//                                   11457 and 11458 name the built-in kinds)
//   6432 kAttrBuiltInCjcPhysicalChannel  string, "cjtemp": the physical channel of the built-in sensor
//   6433 kAttrBuiltInCjcEnable      uint32, 0
//   6434 kAttrBuiltInCjcTemperature double, 25.0 (degrees Celsius the device reports)
//   12146 kAttrTcDeviceFlag         uint32, 1
//   100 kAttrCoupling               int32, 10050 kCouplingDc
class QZHOST_API tSimulatedAnalogInputChannel : public tSimulatedChannelExpert {
public:
    ~tSimulatedAnalogInputChannel() override;

protected:
    tSimulatedAnalogInputChannel(const tKindTraits& traits, nQZHLX200::iDeviceExpertAccessor* owner,
                                 const tText& deviceName, const tText& channelName,
                                 const tText& physicalChannelName, uint32_t rawIndex);

private:
    nQZHLX200::tAttribute<int32_t> _builtInCjcVariant;
    nQZHLX200::tAttribute<tText> _builtInCjcPhysicalChannel;
    nQZHLX200::tAttribute<uint32_t> _builtInCjcEnable;
    nQZHLX200::tAttribute<double> _builtInCjcTemperature;
    nQZHLX200::tAttribute<uint32_t> _tcDeviceFlag;
    nQZHLX200::tAttribute<int32_t> _coupling;
};

} // namespace nQZHOST
