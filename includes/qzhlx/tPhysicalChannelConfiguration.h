#pragma once

#include <cstdint>

#include "qzcabs/tCaseInsensitiveBasicString.h"
#include "qzcabs/tVector.h"
#include "qzkep/export.h"
#include "qzkob/tGUID.h"

namespace nQZHLX200 {

using tWideStringList = nQZCABS100::tVector<nQZCABS100::tCaseInsensitiveBasicString>;

// One node of a channel's configuration tree: the device, then its endpoints (such as
// "Dev1/ai0"), then one level per expert stacked on the endpoint. Each expert passes its
// position's parent to the expert below it.
class QZHOST_API tPhysicalChannelConfiguration {
public:
    tPhysicalChannelConfiguration() = default;
    tPhysicalChannelConfiguration(const tPhysicalChannelConfiguration&) = delete;
    tPhysicalChannelConfiguration& operator=(const tPhysicalChannelConfiguration&) = delete;

    bool isEndpoint() const { return _endpoint; }
    const nQZCABS100::tCaseInsensitiveBasicString& getEndpointDeviceIdentifierRef() const { return _device; }
    const nQZKOB100::tGUID& getComponentGUIDRef() const { return _componentGUID; }
    const tWideStringList& getPhysicalChannelNameVtrRef() const { return _physicalChannelNames; }
    const tPhysicalChannelConfiguration* getParent() const { return _parent; }

    // Building the tree (the host's task does this).
    void setParent(const tPhysicalChannelConfiguration* parent) { _parent = parent; }
    void setEndpoint(bool endpoint) { _endpoint = endpoint; }
    nQZCABS100::tCaseInsensitiveBasicString& deviceIdentifier() { return _device; }
    nQZKOB100::tGUID& componentGUID() { return _componentGUID; }
    tWideStringList& physicalChannelNames() { return _physicalChannelNames; }

private:
    const tPhysicalChannelConfiguration* _parent = nullptr;
    bool _endpoint = false;
    nQZCABS100::tCaseInsensitiveBasicString _device;
    nQZKOB100::tGUID _componentGUID;
    tWideStringList _physicalChannelNames;
};

// A position in the configuration tree. An iterator past the root is invalid; asking an invalid
// iterator for its configuration gives an empty, non-endpoint configuration.
class QZHOST_API tPhysicalChannelConfigurationItr {
public:
    tPhysicalChannelConfigurationItr() = default;
    explicit tPhysicalChannelConfigurationItr(const tPhysicalChannelConfiguration* node) : _node(node) {}
    tPhysicalChannelConfigurationItr(const tPhysicalChannelConfigurationItr&) = default;
    tPhysicalChannelConfigurationItr& operator=(const tPhysicalChannelConfigurationItr&) = default;

    tPhysicalChannelConfigurationItr getParentPhysicalChannelConfigurationItr() const {
        return tPhysicalChannelConfigurationItr(_node ? _node->getParent() : nullptr);
    }
    const tPhysicalChannelConfiguration& getPhysicalChannelConfigurationRef() const;
    bool isValid() const { return _node != nullptr; }
    bool operator==(const tPhysicalChannelConfigurationItr& o) const { return _node == o._node; }

private:
    const tPhysicalChannelConfiguration* _node = nullptr;
};

// What a hidden local channel is made of (a device's built-in cold-junction sensor, say).
class QZHOST_API tLocalChannelSpecification {
public:
    void setName(const nQZCABS100::tCaseInsensitiveBasicString& name) { _name = name; }
    void setEndpointDeviceIdentifier(const nQZCABS100::tCaseInsensitiveBasicString& device) {
        _device = device;
    }
    tWideStringList& getPhysicalChannelNameVtrRef() { return _physicalChannelNames; }
    tWideStringList& getScaleNameListRef() { return _scaleNames; }

    const nQZCABS100::tCaseInsensitiveBasicString& getName() const { return _name; }
    const nQZCABS100::tCaseInsensitiveBasicString& getEndpointDeviceIdentifier() const { return _device; }
    const tWideStringList& getPhysicalChannelNames() const { return _physicalChannelNames; }
    const tWideStringList& getScaleNames() const { return _scaleNames; }
    // Whether any of its texts failed to allocate.
    bool allocationFailed() const;

private:
    nQZCABS100::tCaseInsensitiveBasicString _name;
    nQZCABS100::tCaseInsensitiveBasicString _device;
    tWideStringList _physicalChannelNames;
    tWideStringList _scaleNames;
};

} // namespace nQZHLX200
