#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "qzhlx/expertInterfaces.h"
#include "qzhost/tAttributeValue.h"
#include "qzhost/tSimulatedChannelExpert.h"
#include "qzkob/tGUID.h"

namespace nQZHOST {

// A simulated data-acquisition device: the device expert at the bottom of every stack. The
// bottom module expert's createChannel reaches it with the channel's endpoint configuration; it
// makes the channel expert of the physical channel named there, of the kind declared for it, or
// else the kind its name tells: "ai..." voltage, "cjtemp" cold junction, "ao..." analog output,
// "ctr..." counter input. Each physical channel may carry settings (defaults of its channel experts'
// attributes) and simulated raw samples.
class QZHOST_API tSimulatedDevice : public virtual nQZKOB100::tObject,
                                    public virtual nQZHLX200::iDeviceExpert {
public:
    tSimulatedDevice(const tText& name, const nQZKOB100::tGUID& componentGUID);
    tSimulatedDevice(const tSimulatedDevice&) = delete;
    tSimulatedDevice& operator=(const tSimulatedDevice&) = delete;
    // Deletes the channel experts that are left.
    ~tSimulatedDevice() override;

    const tText& getName() const { return _name; }
    const nQZKOB100::tGUID& getComponentGUID() const { return _componentGUID; }

    // Declares a physical channel, or changes its kind; its settings are dropped.
    void addPhysicalChannel(const tText& physical, tSimulatedChannelKind kind, nQZTRAX100::tStatus2& status);
    // The same, false when it failed.
    bool addPhysicalChannel(const tText& physical, tSimulatedChannelKind kind);
    // A setting of a physical channel: the default value of one attribute of every channel expert
    // made for it from now on. A range limit is coerced as the device coerces it. An attribute the
    // kind has not: kErrorTaskAttributeUnknown; a value of another type: kErrorStreamTypeMismatch;
    // a value no write would take (beyond a valid range, outside a value set, a NaN in a list):
    // kErrorValueOutOfRange naming the attribute and the physical channel; a physical channel of
    // no kind: kErrorTaskChannelUnknown.
    void setPhysicalChannelDefault(const tText& physical, int32_t attributeID, const tAttributeValue& value,
                                   nQZTRAX100::tStatus2& status);
    // The raw samples a physical channel gives when no channel of the task gives its own; a physical
    // channel of no kind: kErrorTaskChannelUnknown.
    void setPhysicalChannelSamples(const tText& physical, const std::vector<double>& samples,
                                   nQZTRAX100::tStatus2& status);
    bool setPhysicalChannelSamples(const tText& physical, const std::vector<double>& samples);
    const std::vector<double>* findPhysicalChannelSamples(const tText& physical) const;
    bool findPhysicalChannelKind(const tText& physical, tSimulatedChannelKind& kind) const;

    // The channel expert made for a channel, or null.
    tSimulatedChannelExpert* findChannelExpert(const tText& channelName) const;
    const std::vector<tSimulatedChannelExpert*>& getChannelExperts() const { return _channels; }
    // Changes whenever samples or channel experts change, so that a task knows its scans are stale.
    uint64_t getSamplesGeneration() const { return _samplesGeneration; }
    // Where raw indexes come from; null gives the device a count of its own. The task shares one
    // count among its devices, so that each channel has a column of its own in the task's scans.
    void setRawIndexCounter(uint32_t* counter) {
        _rawIndexCounter = counter ? counter : &_ownRawIndexCounter;
    }

    // tObject
    using nQZKOB100::tObject::___CPPVOXDynamicCast;
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;
    nQZKOB100::tObject* ___KOBGetTObject() override;

    // iDeviceExpertAccessor: what the accessor the device is attached with says.
    int32_t refusesAttributeChanges(nQZTRAX100::tStatus2& status) override;
    nQZKOB100::tObject* getTaskObject(nQZTRAX100::tStatus2& status) override;
    nQZKOB100::tObject* getDeviceObject(nQZTRAX100::tStatus2& status) override;

    // iDeviceExpert. The accessor becomes the owner of every channel expert's attributes.
    void attachToDevice(nQZHLX200::iDeviceExpertAccessor* accessor, nQZHLX200::tSessionReference session,
                        nQZTRAX100::tStatus2& status) override;
    void setDeviceExpert(nQZHLX200::iDeviceExpert* deviceExpert, nQZTRAX100::tStatus2& status) override;
    void prepareChannelCreation(nQZTRAX100::tStatus2& status) override;
    // The position must be an endpoint of this device with a physical channel name. A channel of
    // that name already here: kErrorOperationNotSupported.
    nQZHLX200::iChannelExpert* createChannel(const tText& channelName,
                                             nQZHLX200::tPhysicalChannelConfigurationItr& position,
                                             nQZTRAX100::tStatus2& status) override;
    void deleteChannel(tText channelName, nQZTRAX100::tStatus2& status) override;
    void prepareVerification(nQZTRAX100::tStatus2& status) override;
    void verifyConfiguration(nQZTRAX100::tStatus2& status) override;
    void prepareScalingChain(nQZTRAX100::tStatus2& status) override;
    void buildScalingChain(nQZTRAX100::tStatus2& status) override;

    static const nQZKOB100::tClassID classID;

private:
    struct tSetting {
        int32_t attributeID;
        tAttributeValue value;
    };
    struct tPhysicalChannel {
        tText name;
        tSimulatedChannelKind kind;
        std::vector<tSetting> settings;
        std::vector<double> samples;
        bool hasSamples = false;
    };

    tPhysicalChannel* _findPhysical(const tText& physical) const;
    tPhysicalChannel* _physicalOrImplied(const tText& physical, nQZTRAX100::tStatus2& status);
    tSimulatedChannelExpert* _newChannelExpert(tSimulatedChannelKind kind, const tText& channelName,
                                               const tText& physical, uint32_t rawIndex) const;
    void _applySettings(const tPhysicalChannel& physical, tSimulatedChannelExpert& expert,
                        nQZTRAX100::tStatus2& status) const;

    tText _name;
    nQZKOB100::tGUID _componentGUID;
    nQZHLX200::iDeviceExpertAccessor* _accessor = nullptr;
    nQZHLX200::tSessionReference _session;
    std::vector<std::unique_ptr<tPhysicalChannel>> _physicalChannels;
    std::unordered_map<std::u16string, tPhysicalChannel*> _physicalIndex; // by folded name
    std::vector<tSimulatedChannelExpert*> _channels;
    std::unordered_map<std::u16string, tSimulatedChannelExpert*> _channelIndex; // by folded name
    uint64_t _samplesGeneration = 0;
    uint32_t _ownRawIndexCounter = 0;
    uint32_t* _rawIndexCounter = &_ownRawIndexCounter;
};

} // namespace nQZHOST
