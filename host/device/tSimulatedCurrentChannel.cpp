#include "qzhost/tSimulatedCurrentChannel.h"

#include "qzcaba/namedConstants.h"

namespace nQZHOST {

namespace {
constexpr tSimulatedRange kCurrentRanges[] = {{-0.0002, 0.0002}, {-0.002, 0.002}, {-0.02, 0.02}};
} // namespace

tSimulatedCurrentChannel::tSimulatedCurrentChannel(nQZHLX200::iDeviceExpertAccessor* owner,
                                                   const tText& deviceName, const tText& channelName,
                                                   const tText& physicalChannelName, uint32_t rawIndex)
    : tSimulatedAnalogInputChannel({tSimulatedChannelKind::kCurrent, nQZCABA100::kValueCurrent,
                                    kCurrentRanges, sizeof kCurrentRanges / sizeof kCurrentRanges[0], -0.02,
                                    0.02},
                                   owner, deviceName, channelName, physicalChannelName, rawIndex),
      _shuntLocation(nQZCABA100::kAttrShuntResistorLocation),
      _shuntValue(nQZCABA100::kAttrShuntResistorValue) {
    addAttribute(_shuntLocation, int32_t{nQZCABA100::kValueInternal});
    addAttribute(_shuntValue, 249.0);
}

tSimulatedCurrentChannel::~tSimulatedCurrentChannel() = default;

} // namespace nQZHOST
