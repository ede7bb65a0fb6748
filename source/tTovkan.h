#pragma once

#include <cstdint>

#include "qzcaba/namedConstants.h"
#include "qzcabs/tCaseInsensitiveBasicString.h"
#include "qzcabs/tVector.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tAttribute.h"
#include "qzhlx/tPhysicalChannelConfiguration.h"
#include "qzkob/tClass.h"
#include "qzkob/tObject.h"
#include "qztrax/tStatus2.h"

namespace nQZTOVK100 {

// Base of the module's channel experts. Keeps the links of the expert stack (the device expert
// that makes the channel one level down, the lower expert it stands on, the upper expert stacked
// on it), creates and deletes the channel, answers look-ups by walking the stack, converts single
// values up and down it, and owns the connection attributes 8649, 8652 and 8653.
//
// Every operation does nothing (null, 0 or the unchanged value) when the status already holds an
// error; deleteChannel and the destructor run whatever it holds.
//
// Without a device expert or a lower expert (before setDeviceExpert and createChannel, after
// deleteChannel) nothing is ever dereferenced: createChannel reports -89000; deleteChannel only
// forgets the channel; findDeviceAttribute and findInterfaceBelow find nothing (null, no error,
// like any other missing item); scale downwards (directions 1 and 2) reports -89000 as a bare code
// and gives the value back unconverted.
class tTovkan : public virtual nQZHLX200::iDeviceExpert,
                public virtual nQZHLX200::iChannelExpert,
                public virtual nQZHLX200::iChannelExpertScaler,
                public virtual nQZHLX200::iInputProviderExpert,
                public virtual nQZHLX200::iOutputProviderExpert,
                public virtual nQZHLX200::iAttributeProvider {
public:
    using tText = nQZCABS100::tCaseInsensitiveBasicString;
    using tTextList = nQZCABS100::tVector<tText>;
    using tTextAttribute = nQZHLX200::tAttribute<tText>;
    using tTextListAttribute = nQZHLX200::tAttribute<tTextList>;

    // Limit roles and directions of scale and of the conversions.
    static constexpr int32_t kLimitRoleMinimum = 0;
    static constexpr int32_t kLimitRoleMaximum = 2;
    static constexpr int32_t kScaleUpFromHere = 0;
    static constexpr int32_t kScaleDownFromHere = 1;
    static constexpr int32_t kScaleFromBottomToHere = 2;
    static constexpr int32_t kScaleFromTopToHere = 3;

    tTovkan();
    ~tTovkan() override;

    // --- Own operations, in slot order ---

    // Whether the expert hands out iInputProviderExpert / iOutputProviderExpert in the searches.
    virtual bool isInputProvider() = 0;
    virtual bool isOutputProvider() = 0;
    // Called last by attachToDevice.
    virtual void onAttach(nQZTRAX100::tStatus2& status);
    // Called by createChannel once the lower expert is known; sets the initialised mark when its
    // first run completes.
    virtual void initializeAttributes(nQZTRAX100::tStatus2& status) = 0;
    // Lower expert's (electrical) units to this expert's (physical) units and back. coerce 1
    // clamps into the valid range instead of failing; inverted toggles when the conversion
    // reverses the order of values.
    virtual void convertToPhysical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                                   nQZTRAX100::tStatus2& status) = 0;
    virtual void convertToElectrical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                                     nQZTRAX100::tStatus2& status) = 0;
    // Composes the terminal lists from 8649 and the stack's device terminals. Experts that name
    // their connection override it, write 8649 and then call this body.
    virtual void updateConnectionInfo(nQZTRAX100::tStatus2& status);
    // The registered class name of the expert's range initializer; empty for none.
    virtual void getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) = 0;

    // --- tObject ---
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;
    const void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) const {
        return const_cast<tTovkan*>(this)->___CPPVOXDynamicCast(id);
    }
    nQZKOB100::tClass getClass(int32_t& status) const override = 0;
    nQZKOB100::tObject* ___KOBGetTObject() override = 0;

    // --- iDeviceExpertAccessor: an expert is not an accessor itself ---
    int32_t refusesAttributeChanges(nQZTRAX100::tStatus2& status) override;
    nQZKOB100::tObject* getTaskObject(nQZTRAX100::tStatus2& status) override;
    nQZKOB100::tObject* getDeviceObject(nQZTRAX100::tStatus2& status) override;

    // --- iDeviceExpert ---
    void attachToDevice(nQZHLX200::iDeviceExpertAccessor* accessor, nQZHLX200::tSessionReference session,
                        nQZTRAX100::tStatus2& status) override;
    void setDeviceExpert(nQZHLX200::iDeviceExpert* deviceExpert, nQZTRAX100::tStatus2& status) override;
    void prepareChannelCreation(nQZTRAX100::tStatus2& status) override;
    // This expert's iChannelExpert, or null. A second channel gives -50256 and leaves the first.
    nQZHLX200::iChannelExpert* createChannel(const tText& channelName,
                                             nQZHLX200::tPhysicalChannelConfigurationItr& position,
                                             nQZTRAX100::tStatus2& status) override;
    // Empties the name and forgets the lower expert (and what was found in its stack), then asks
    // the device expert to delete its channel; the lower expert is the device expert's to delete.
    void deleteChannel(tText channelName, nQZTRAX100::tStatus2& status) override;
    void prepareVerification(nQZTRAX100::tStatus2& status) override;
    void prepareScalingChain(nQZTRAX100::tStatus2& status) override;

    // --- iChannelExpert ---
    void setUpperExpert(nQZHLX200::iChannelExpert* upperExpert, nQZTRAX100::tStatus2& status) override;
    // The lower expert's answer; this expert's own attributes are not consulted.
    nQZHLX200::tAttributeBase* findDeviceAttribute(int32_t attributeID, uint64_t selector,
                                                   nQZTRAX100::tStatus2& status) override;
    nQZKOB100::tObject* findInterfaceBelow(const nQZKOB100::tClass& interfaceClass,
                                           nQZTRAX100::tStatus2& status) override;
    // Reaches one expert up and from there continues downwards.
    nQZKOB100::tObject* findInterfaceAbove(const nQZKOB100::tClass& interfaceClass,
                                           nQZTRAX100::tStatus2& status) override;
    void exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) override;

    // --- iChannelExpertScaler ---
    double scale(double value, int32_t limitRole, int32_t direction, int32_t coerce, int32_t& inverted,
                 nQZTRAX100::tStatus2& status) override;

    // --- iInputProviderExpert, iOutputProviderExpert: -50256 here ---
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;
    nQZVRQL200::iOutputExpression* getOutputExpression(int32_t& changed,
                                                       nQZTRAX100::tStatus2& status) override;

    // --- iAttributeProvider ---
    nQZKOB100::tObject* getProviderExtension(nQZTRAX100::tStatus2& status) override;
    // 8649, 8652 and 8653, the lists recomputed first when 8649 lost its valid mark; null for any
    // other ID. Derived experts answer their own IDs first and fall back to this.
    nQZHLX200::tAttributeBase* getAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;

    // --- Links, for experts that stack inner experts of their own ---
    const tText& getChannelName() const { return _channelName; }
    // Copies the name; -50352 when the copy cannot be allocated (the name then stays as it was).
    void setChannelName(const tText& channelName, nQZTRAX100::tStatus2& status);
    nQZHLX200::iChannelExpert* getLowerExpert() const { return _lowerExpert; }
    void setLowerExpert(nQZHLX200::iChannelExpert* lowerExpert) { _lowerExpert = lowerExpert; }
    nQZHLX200::iChannelExpert* getUpperExpert() const { return _upperExpert; }
    nQZHLX200::iDeviceExpert* getDeviceExpert() const { return _deviceExpert; }
    nQZHLX200::iDeviceExpertAccessor* getAccessor() const { return _accessor; }
    nQZHLX200::iStorageSessionAccessor* getStorageSessionAccessor() const { return _storageSessionAccessor; }
    const nQZHLX200::tSessionReference& getSession() const { return _session; }
    bool isInitialized() const { return _initialized == 1; }

    static const nQZKOB100::tClassID classID;

protected:
    // This expert's tObject when the class is iChannelExpertScaler, or a provider interface the
    // expert provides; null otherwise.
    nQZKOB100::tObject* findOwnInterface(const nQZKOB100::tClass& interfaceClass,
                                         nQZTRAX100::tStatus2& status);

    // The range-changed mark: set by whatever changes what the pushed range or the chain depends on
    // (a push, a setting, an input that changed), read by the read-back and the chain building;
    // cleared by the transducer base at its first initialisation and at the start of every
    // verification. Set and read only through these.
    void markRangeChanged(bool changed = true) {
        if (changed)
            _rangeChanged = 1;
    }
    bool isRangeChanged() const { return _rangeChanged == 1; }
    void clearRangeChanged() { _rangeChanged = 0; }

    int32_t _initialized = 0;
    nQZHLX200::iDeviceExpert* _deviceExpert = nullptr;
    nQZHLX200::iDeviceExpertAccessor* _accessor = nullptr;
    nQZHLX200::iStorageSessionAccessor* _storageSessionAccessor = nullptr;
    nQZHLX200::tSessionReference _session;
    nQZHLX200::iChannelExpert* _lowerExpert = nullptr;
    nQZHLX200::iChannelExpert* _upperExpert = nullptr;
    tText _channelName;
    tTextAttribute _connectionName{nQZCABA100::kAttrConnectionName};
    tTextListAttribute _channelTerminalNames{nQZCABA100::kAttrChannelTerminalNames};
    tTextListAttribute _deviceTerminalNames{nQZCABA100::kAttrDeviceTerminalNames};
    // Found in the stack below by the last connection update; not owned.
    tTextAttribute* _positiveInputTerminal = nullptr;
    tTextAttribute* _negativeInputTerminal = nullptr;
    tTextAttribute* _deviceName = nullptr;

private:
    int32_t _rangeChanged = 0;
};

} // namespace nQZTOVK100
