/*
 * Gives iterators a configuration to refer to and tells whether a channel specification ran out of
 * memory.
 */
#include "qzhlx/tPhysicalChannelConfiguration.h"

namespace nQZHLX200 {

const tPhysicalChannelConfiguration&
tPhysicalChannelConfigurationItr::getPhysicalChannelConfigurationRef() const {
    // Static, so the reference returned for an iterator without a node stays valid after the call.
    static const tPhysicalChannelConfiguration kNone;
    return _node ? *_node : kNone;
}

namespace {
// A list can be intact while a string in it failed, so both levels are tested.
bool anyFailed(const tWideStringList& list) {
    if (list.allocationFailed())
        return true;
    for (const auto& text : list)
        if (text.allocationFailed())
            return true;
    return false;
}
} // namespace

bool tLocalChannelSpecification::allocationFailed() const {
    return _name.allocationFailed() || _device.allocationFailed() || anyFailed(_physicalChannelNames) ||
           anyFailed(_scaleNames);
}

} // namespace nQZHLX200
