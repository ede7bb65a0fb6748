#include "qzhost/tSimulatedAnalogInputChannel.h"

#include "qzcaba/namedConstants.h"

namespace nQZHOST {

namespace {
// What a device's built-in cold-junction sensor can report, in degrees Celsius.
constexpr nQZHLX200::tContinuousRangeFlyweight<double> kBuiltInCjcTemperatureRange{-50.0, 150.0, 0};
} // namespace

tSimulatedAnalogInputChannel::tSimulatedAnalogInputChannel(const tKindTraits& traits,
                                                           nQZHLX200::iDeviceExpertAccessor* owner,
                                                           const tText& deviceName, const tText& channelName,
                                                           const tText& physicalChannelName,
                                                           uint32_t rawIndex)
    : tSimulatedChannelExpert(traits, owner, deviceName, channelName, physicalChannelName, rawIndex),
      _builtInCjcVariant(nQZCABA100::kAttrBuiltInCjcVariant),
      _builtInCjcPhysicalChannel(nQZCABA100::kAttrBuiltInCjcPhysicalChannel),
      _builtInCjcEnable(nQZCABA100::kAttrBuiltInCjcEnable),
      _builtInCjcTemperature(nQZCABA100::kAttrBuiltInCjcTemperature),
      _tcDeviceFlag(nQZCABA100::kAttrTcDeviceFlag), _coupling(nQZCABA100::kAttrCoupling) {
    addAttribute(_builtInCjcVariant, int32_t{nQZCABA100::kValueNone});
    const tText cjtemp(u"cjtemp");
    addAttribute(_builtInCjcPhysicalChannel, cjtemp);
    addAttribute(_builtInCjcEnable, uint32_t{0});
    addAttribute(_builtInCjcTemperature, 25.0);
    setValidRange(_builtInCjcTemperature, kBuiltInCjcTemperatureRange);
    addAttribute(_tcDeviceFlag, uint32_t{1});
    addAttribute(_coupling, int32_t{nQZCABA100::kCouplingDc});
}

tSimulatedAnalogInputChannel::~tSimulatedAnalogInputChannel() = default;

} // namespace nQZHOST
