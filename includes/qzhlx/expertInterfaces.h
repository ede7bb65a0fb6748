#pragma once

#include <cstdint>

#include "qzcabs/tCaseInsensitiveBasicString.h"
#include "qzkob/interfaces.h"
#include "qzkob/tClass.h"
#include "qzkob/tObject.h"

namespace nQZTRAX100 {
class tStatus2;
}
namespace nQZVRQL200 {
class iInputExpression;
class iOutputExpression;
} // namespace nQZVRQL200
namespace nQZYOT100 {
class iStorageSession;
}

// The host's expert interfaces. Operations keep the slot order the module relies on; every one
// takes the status last and does nothing when it already holds an error, unless it says otherwise.
namespace nQZHLX200 {

using nQZCABS100::tCaseInsensitiveBasicString;
using nQZKOB100::tClass;
using nQZKOB100::tClassID;
using nQZKOB100::tObject;
using nQZTRAX100::tStatus2;

class tAttributeBase;
class tPhysicalChannelConfigurationItr;
class tLocalChannelSpecification;
class iChannelExpert;
class iDeviceExpert;

// A reference-counted host object (the device session an expert is attached with).
class QZHOST_API iReferenceCounted {
public:
    virtual void addReference() = 0;
    virtual void removeReference() = 0;

protected:
    ~iReferenceCounted() = default;
};

// Handle on a session: copying takes a reference, destruction releases it.
class QZHOST_API tSessionReference {
public:
    tSessionReference() = default;
    explicit tSessionReference(iReferenceCounted* session) : _session(session) {
        if (_session)
            _session->addReference();
    }
    tSessionReference(const tSessionReference& other) : tSessionReference(other._session) {}
    tSessionReference& operator=(const tSessionReference& other) {
        if (this == &other)
            return *this;
        if (other._session)
            other._session->addReference();
        if (_session)
            _session->removeReference();
        _session = other._session;
        return *this;
    }
    ~tSessionReference() {
        if (_session)
            _session->removeReference();
    }
    iReferenceCounted* get() const { return _session; }

private:
    iReferenceCounted* _session = nullptr;
};

// The owner of an expert's attributes and the way to the host's task services.
class QZHOST_API iDeviceExpertAccessor : public virtual tObject {
public:
    // Non-zero while the owner refuses attribute changes.
    virtual int32_t refusesAttributeChanges(tStatus2& status) = 0;
    // The task and the device the accessor stands for, or null.
    virtual tObject* getTaskObject(tStatus2& status) = 0;
    virtual tObject* getDeviceObject(tStatus2& status) = 0;
    static const tClassID classID;
};

class QZHOST_API iDeviceExpert : public virtual iDeviceExpertAccessor {
public:
    virtual void attachToDevice(iDeviceExpertAccessor* accessor, tSessionReference session,
                                tStatus2& status) = 0;
    virtual void setDeviceExpert(iDeviceExpert* deviceExpert, tStatus2& status) = 0;
    virtual void prepareChannelCreation(tStatus2& status) = 0;
    // The channel's expert one level up from the position, or null.
    virtual iChannelExpert* createChannel(const tCaseInsensitiveBasicString& channelName,
                                          tPhysicalChannelConfigurationItr& position, tStatus2& status) = 0;
    // Runs whatever the status holds.
    virtual void deleteChannel(tCaseInsensitiveBasicString channelName, tStatus2& status) = 0;
    virtual void prepareVerification(tStatus2& status) = 0;
    virtual void verifyConfiguration(tStatus2& status) = 0;
    virtual void prepareScalingChain(tStatus2& status) = 0;
    virtual void buildScalingChain(tStatus2& status) = 0;
    static tClass staticGetClass(int32_t& status);
    static const tClassID classID;
};

class QZHOST_API iChannelExpert : public virtual tObject {
public:
    ~iChannelExpert() override = default;
    virtual void setUpperExpert(iChannelExpert* upperExpert, tStatus2& status) = 0;
    virtual tAttributeBase* findDeviceAttribute(int32_t attributeID, uint64_t selector, tStatus2& status) = 0;
    virtual tAttributeBase* findAttribute(int32_t attributeID, tStatus2& status) = 0;
    virtual tObject* findInterfaceBelow(const tClass& interfaceClass, tStatus2& status) = 0;
    virtual tObject* findInterfaceAbove(const tClass& interfaceClass, tStatus2& status) = 0;
    virtual void exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, tStatus2& status) = 0;
    static tClass staticGetClass(int32_t& status);
    static const tClassID classID;
};

// Single-value conversion along the stack. Limit role: 2 a maximum, 0 a minimum. Direction:
// 0 up from here, 1 down from here, 2 from the bottom up to here, 3 from the top down to here.
// Coerce 1 clamps into the valid range instead of failing; inverted toggles when an expert's
// conversion reverses the order of values.
class QZHOST_API iChannelExpertScaler : public virtual tObject {
public:
    virtual double scale(double value, int32_t limitRole, int32_t direction, int32_t coerce,
                         int32_t& inverted, tStatus2& status) = 0;
    static tClass staticGetClass(int32_t& status);
    static const tClassID classID;
};

class QZHOST_API iInputProviderExpert : public virtual tObject {
public:
    // The top of this expert's input chain; changed tells whether it differs from the last one.
    virtual nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, tStatus2& status) = 0;
    static tClass staticGetClass(int32_t& status);
    static const tClassID classID;
};

class QZHOST_API iOutputProviderExpert : public virtual tObject {
public:
    virtual nQZVRQL200::iOutputExpression* getOutputExpression(int32_t& changed, tStatus2& status) = 0;
    static tClass staticGetClass(int32_t& status);
    static const tClassID classID;
};

class QZHOST_API iAttributeProvider : public virtual tObject {
public:
    ~iAttributeProvider() override = default;
    virtual tObject* getProviderExtension(tStatus2& status) = 0;
    // The provider's own attribute with this ID, or null.
    virtual tAttributeBase* getAttribute(int32_t attributeID, tStatus2& status) = 0;
    static const tClassID classID;
};

class QZHOST_API iAttributeObserver : public virtual tObject {
public:
    // The attribute has changed; before is a snapshot (a copy) of it as it was.
    virtual void attributeChanged(const tAttributeBase& before, tAttributeBase& attribute,
                                  tStatus2& status) = 0;
    static const tClassID classID;
};

class QZHOST_API iAttributeRangeInitializer : public virtual tObject {
public:
    virtual void initializeRanges(iAttributeProvider& provider, tStatus2& status) = 0;
    static const tClassID classID;
};

// The task's services for experts whose channels serve or use other channels.
class QZHOST_API iChannelTaskFacade : public virtual tObject {
public:
    // The top expert of the task's channel of this name, or null.
    virtual iChannelExpert* getChannelExpert(const tCaseInsensitiveBasicString& channelName,
                                             tStatus2& status) = 0;
    virtual int32_t hasChannel(const tCaseInsensitiveBasicString& channelName, tStatus2& status) = 0;
    // The task gets the channel (created when the task is verified) and the user depends on it.
    virtual void addRequiredChannel(const tCaseInsensitiveBasicString& channelName,
                                    const tCaseInsensitiveBasicString& userName, tStatus2& status) = 0;
    virtual void addChannelUser(const tCaseInsensitiveBasicString& channelName,
                                const tCaseInsensitiveBasicString& userName, tStatus2& status) = 0;
    virtual void removeChannelUser(const tCaseInsensitiveBasicString& channelName,
                                   const tCaseInsensitiveBasicString& userName, tStatus2& status) = 0;
    // A hidden channel, such as a device's built-in cold-junction sensor, used by the named channel.
    virtual void createLocalChannel(const tLocalChannelSpecification& specification,
                                    const tCaseInsensitiveBasicString& userName, tStatus2& status) = 0;
    virtual void setChannelFlag(const tCaseInsensitiveBasicString& channelName, int32_t flag,
                                tStatus2& status) = 0;
    static const tClassID classID;
};

class QZHOST_API iStorageSessionAccessor : public virtual tObject {
public:
    virtual nQZYOT100::iStorageSession* getStorageSession(tStatus2& status) = 0;
    static const tClassID classID;
};

} // namespace nQZHLX200
