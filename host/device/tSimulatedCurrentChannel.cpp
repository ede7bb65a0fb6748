#include "qzhost/tSimulatedCurrentChannel.h"

#include <cmath>

#include "qzcaba/namedConstants.h"

namespace nQZHOST {

namespace {

using enum tSimulatedValueType;

// Narrowest first, widest last: the range strategy takes the first range that covers both limits
// and treats the last as the outer bound. Limits of ±0.001 therefore select ±0.002, and 0.03 is
// refused.
constexpr tSimulatedRange kCurrentRanges[] = {{-0.0002, 0.0002}, {-0.002, 0.002}, {-0.02, 0.02}};
// Any shunt a user can wire, never zero or negative.
constexpr nQZHLX200::tContinuousRangeFlyweight<double> kShuntRange{1e-07, HUGE_VAL, 0};

constexpr int32_t kShuntLocations[] = {nQZCABA100::kValueInternal, nQZCABA100::kValueExternal};
constexpr auto kShuntLocationSet = simulatedValueSet(kShuntLocations);

const tSimulatedAttributeRow kCurrentRows[] = {
    {.id = nQZCABA100::kAttrShuntResistorLocation,
     .type = kInt32,
     .number = nQZCABA100::kValueInternal,
     .values = &kShuntLocationSet},
    {.id = nQZCABA100::kAttrShuntResistorValue, .type = kDouble, .number = 249.0, .validRange = &kShuntRange},
};

} // namespace

tSimulatedCurrentChannel::tSimulatedCurrentChannel(nQZHLX200::iDeviceExpertAccessor* owner,
                                                   const tText& deviceName, const tText& channelName,
                                                   const tText& physicalChannelName, uint32_t rawIndex)
    : tSimulatedAnalogInputChannel({tSimulatedChannelKind::kCurrent, nQZCABA100::kValueCurrent,
                                    kCurrentRanges, sizeof kCurrentRanges / sizeof kCurrentRanges[0], -0.02,
                                    0.02},
                                   owner, deviceName, channelName, physicalChannelName, rawIndex) {
    addRows(kCurrentRows, nullptr);
}

tSimulatedCurrentChannel::~tSimulatedCurrentChannel() = default;

} // namespace nQZHOST
