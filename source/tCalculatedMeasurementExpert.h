#pragma once

#include <cstdint>

#include "qzcaba/namedConstants.h"
#include "qzcabs/tCaseInsensitiveBasicString.h"
#include "qzcabs/tVector.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tAttribute.h"
#include "qzkob/tClass.h"
#include "qzkob/tObject.h"
#include "qztrax/tStatus2.h"
#include "tOwnAttributeTable.h"

namespace nQZVRQL200 {
class iInputExpression;
}

namespace nQZTOVK100 {

// A non-owning link in a list of the expert's inputs.
template <class T> struct tInputLink { T* item = nullptr; };

// Base of the experts whose values are computed from other channels of the task rather than
// measured through a device: the channel names its input channels in 12283, and the expert finds
// their top experts through the task facade, marks them as inputs of a calculation (8586), takes
// the first one's resolution and sample size (5989, 8922) and collects their input expressions.
// It stands on no lower expert and creates its channel without a device expert.
//
// Both lists are rebuilt at every resolution of the inputs (verification and chain building), so
// a changed or shortened 12283 never leaves the experts or expressions of channels it named
// before. An input that is this channel, or a calculated channel that (through its own inputs)
// uses this one, is refused with -200077 naming 12283, as is a name the task does not know.
//
// Every operation does nothing when the status already holds an error; deleteChannel and the
// destructor run whatever it holds.
class tCalculatedMeasurementExpert : public virtual nQZKOB100::tObject,
                                     public virtual nQZHLX200::iDeviceExpertAccessor,
                                     public virtual nQZHLX200::iDeviceExpert,
                                     public virtual nQZHLX200::iChannelExpert,
                                     public virtual nQZHLX200::iInputProviderExpert,
                                     public virtual nQZHLX200::iAttributeProvider,
                                     public virtual nQZHLX200::iAttributeObserver {
public:
    using tText = nQZCABS100::tCaseInsensitiveBasicString;
    using tTextList = nQZCABS100::tVector<tText>;

    tCalculatedMeasurementExpert() = default;
    tCalculatedMeasurementExpert(const tCalculatedMeasurementExpert&) = delete;
    tCalculatedMeasurementExpert& operator=(const tCalculatedMeasurementExpert&) = delete;
    ~tCalculatedMeasurementExpert() override = default;

    // --- Own operations, in slot order ---
    virtual bool isInputProvider() { return true; }
    virtual void onAttach(nQZTRAX100::tStatus2&) {}
    // First call: the facade, the owners and the defaults; later calls reset the attributes.
    virtual void initializeAttributes(nQZTRAX100::tStatus2& status);
    virtual void getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) = 0;

    // --- tObject ---
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;
    const void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) const {
        return const_cast<tCalculatedMeasurementExpert*>(this)->___CPPVOXDynamicCast(id);
    }
    nQZKOB100::tClass getClass(int32_t& status) const override = 0;
    nQZKOB100::tObject* ___KOBGetTObject() override = 0;

    // --- iDeviceExpertAccessor: an expert is not an accessor itself ---
    int32_t refusesAttributeChanges(nQZTRAX100::tStatus2&) override { return 0; }
    nQZKOB100::tObject* getTaskObject(nQZTRAX100::tStatus2&) override { return nullptr; }
    nQZKOB100::tObject* getDeviceObject(nQZTRAX100::tStatus2&) override { return nullptr; }

    // --- iDeviceExpert ---
    void attachToDevice(nQZHLX200::iDeviceExpertAccessor* accessor, nQZHLX200::tSessionReference session,
                        nQZTRAX100::tStatus2& status) override;
    void setDeviceExpert(nQZHLX200::iDeviceExpert* deviceExpert, nQZTRAX100::tStatus2& status) override;
    void prepareChannelCreation(nQZTRAX100::tStatus2&) override {}
    // This expert's iChannelExpert; a second channel gives -50256 and leaves the first. No device
    // expert is asked and the position is not used.
    nQZHLX200::iChannelExpert* createChannel(const tText& channelName,
                                             nQZHLX200::tPhysicalChannelConfigurationItr& position,
                                             nQZTRAX100::tStatus2& status) override;
    // Empties the name.
    void deleteChannel(tText channelName, nQZTRAX100::tStatus2& status) override;
    void prepareVerification(nQZTRAX100::tStatus2&) override {}
    void verifyConfiguration(nQZTRAX100::tStatus2& status) override;
    void prepareScalingChain(nQZTRAX100::tStatus2&) override {}
    void buildScalingChain(nQZTRAX100::tStatus2& status) override = 0;

    // --- iChannelExpert ---
    void setUpperExpert(nQZHLX200::iChannelExpert* upperExpert, nQZTRAX100::tStatus2& status) override;
    nQZHLX200::tAttributeBase* findDeviceAttribute(int32_t, uint64_t, nQZTRAX100::tStatus2&) override {
        return nullptr;
    }
    nQZHLX200::tAttributeBase* findAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override = 0;
    // Its own tObject for iInputProviderExpert's class, else null.
    nQZKOB100::tObject* findInterfaceBelow(const nQZKOB100::tClass& interfaceClass,
                                           nQZTRAX100::tStatus2& status) override;
    // The own interface, else the upper expert's findInterfaceBelow.
    nQZKOB100::tObject* findInterfaceAbove(const nQZKOB100::tClass& interfaceClass,
                                           nQZTRAX100::tStatus2& status) override;
    // 6271, 6389, 1685, 12283.
    void exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) override;

    // --- iInputProviderExpert: -50256 here ---
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;

    // --- iAttributeProvider ---
    nQZKOB100::tObject* getProviderExtension(nQZTRAX100::tStatus2&) override { return nullptr; }
    // 80, 1685, 5989, 6271, 6389, 8922 and 12283; null (no error) for any other ID.
    nQZHLX200::tAttributeBase* getAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;

    // --- iAttributeObserver: a change of 12283 tells the task which channels this one uses ---
    void attributeChanged(const nQZHLX200::tAttributeBase& before, nQZHLX200::tAttributeBase& attribute,
                          nQZTRAX100::tStatus2& status) override;

    const tText& getChannelName() const { return _channelName; }
    // The input channels' names as they stand (after the retrieval strategy), for a look at uses.
    const tTextList& getInputChannelNames() const { return _inputChannels.getCurrentValue(); }

    static const nQZKOB100::tClassID classID;
    static const tOwnAttribute kAttributes[];
    static const tOwnAttributeTable kTable;

protected:
    // The shared part of buildScalingChain: inputs resolved again, 6389 reset, the four exported
    // attributes marked processed; the channel named in a failure.
    void buildSharedPart(nQZTRAX100::tStatus2& status);
    // -200077 naming 12283, its value and the channel, with the problem.
    void refuseInputChannels(const char* problem, nQZTRAX100::tStatus2& status) const;

    int32_t _initialized = 0;
    nQZHLX200::iDeviceExpert* _deviceExpert = nullptr;
    nQZHLX200::iDeviceExpertAccessor* _accessor = nullptr;
    nQZHLX200::iStorageSessionAccessor* _storageSessionAccessor = nullptr;
    nQZHLX200::tSessionReference _session;
    nQZHLX200::iChannelExpert* _upperExpert = nullptr;
    tText _channelName;
    nQZHLX200::tSafeAttribute<nQZCABA100::kAttrChannelType> _channelType;
    nQZHLX200::tSafeAttribute<nQZCABA100::kAttrUsageType> _usageType;
    nQZHLX200::tAttribute<tText> _calculatedText{nQZCABA100::kAttrCalculatedText};
    nQZHLX200::tAttributeObservable<tTextList> _inputChannels{nQZCABA100::kAttrCalculatedInputChannels};
    nQZHLX200::tAttribute<uint32_t> _sampleSize{nQZCABA100::kAttrCalculatedSampleSize};
    nQZHLX200::tAttribute<double> _resolution{nQZCABA100::kAttrCalculatedResolution};
    nQZHLX200::tSafeAttribute<nQZCABA100::kAttrDataJustification> _dataJustification;
    // One per distinct input channel, in the order of 12283; not owned.
    nQZCABS100::tVector<tInputLink<nQZHLX200::iChannelExpert>> _inputExperts;
    // Their input expressions, in the same order; not owned.
    nQZCABS100::tVector<tInputLink<nQZVRQL200::iInputExpression>> _inputExpressions;
    nQZHLX200::iChannelTaskFacade* _facade = nullptr;
    // Whether an input expert or expression changed in the last resolution.
    int32_t _changed = 0;

private:
    // The input experts of 12283, rebuilt; the changed flag set when they differ from before.
    void resolveInputChannels(nQZTRAX100::tStatus2& status);
    // Whether the calculated expert uses the named channel, directly or through the calculated
    // channels it uses, up to depth levels down.
    bool usesChannel(tCalculatedMeasurementExpert& expert, const tText& name, uint32_t depth,
                     nQZTRAX100::tStatus2& status);
    // list[at] := item (at then one further), noting a change; -50352 when the list cannot grow.
    template <class T>
    void keepAt(nQZCABS100::tVector<tInputLink<T>>& list, size_t& at, T* item, nQZTRAX100::tStatus2& status);
    // The list cut to its first count items, noting a change.
    template <class T> void shortenTo(nQZCABS100::tVector<tInputLink<T>>& list, size_t count);
};

} // namespace nQZTOVK100
