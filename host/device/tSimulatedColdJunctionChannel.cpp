#include "qzhost/tSimulatedColdJunctionChannel.h"

#include "qzcaba/namedConstants.h"

namespace nQZHOST {

namespace {

using enum tSimulatedValueType;

const tSimulatedAttributeRow kColdJunctionRows[] = {
    {.id = nQZCABA100::kAttrThermistorTableX, .type = kDoubleList},
    {.id = nQZCABA100::kAttrThermistorTableY, .type = kDoubleList},
};

} // namespace

tSimulatedColdJunctionChannel::tSimulatedColdJunctionChannel(nQZHLX200::iDeviceExpertAccessor* owner,
                                                             const tText& deviceName,
                                                             const tText& channelName,
                                                             const tText& physicalChannelName,
                                                             uint32_t rawIndex)
    : tSimulatedVoltageChannel(tSimulatedChannelKind::kColdJunction, owner, deviceName, channelName,
                               physicalChannelName, rawIndex) {
    addRows(kColdJunctionRows, nullptr);
}

tSimulatedColdJunctionChannel::~tSimulatedColdJunctionChannel() = default;

} // namespace nQZHOST
