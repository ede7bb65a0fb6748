#pragma once

#include <cstdint>
#include <shared_mutex>

#include "qzcabs/tCaseInsensitiveBasicString.h"
#include "qzcabs/tVector.h"
#include "qzkep/export.h"
#include "qzkob/tGUID.h"

namespace nQZTRAX100 {
class tStatus2;
}

// The host's configuration storage: stored custom scales and device names, and the TEDS store.
namespace nQZYOT100 {

using nQZCABS100::tCaseInsensitiveBasicString;
using nQZTRAX100::tStatus2;
using tDoubleList = nQZCABS100::tVector<double>;

// An address such as "tcp://127.0.0.1:5000/" or "localhost".
class QZHOST_API tURL {
public:
    void set(const tCaseInsensitiveBasicString& text) { _text = text; }
    const tCaseInsensitiveBasicString& getText() const { return _text; }
    // The dotted IPv4 host part, or "" when the address has none.
    tCaseInsensitiveBasicString getIPv4NetworkAddressPortion() const;

private:
    tCaseInsensitiveBasicString _text;
};

// One stored custom scale.
class QZHOST_API tScaleSpecification {
public:
    int32_t getScaleType(tStatus2& status) const;
    const tCaseInsensitiveBasicString& getEngineeringUnitsRef(tStatus2& status) const;
    int32_t getRawUnits(tStatus2& status) const;
    double getLinearScaleSlope(tStatus2& status) const;
    double getLinearScaleIntercept(tStatus2& status) const;
    double getMapRangesScaleRawMin(tStatus2& status) const;
    double getMapRangesScaleRawMax(tStatus2& status) const;
    double getMapRangesScaleScaledMin(tStatus2& status) const;
    double getMapRangesScaleScaledMax(tStatus2& status) const;
    const tDoubleList& getPolyScaleForwardCoeffsRef(tStatus2& status) const;
    const tDoubleList& getPolyScaleReverseCoeffsRef(tStatus2& status) const;
    const tDoubleList& getTableScaleRawValuesRef(tStatus2& status) const;
    const tDoubleList& getTableScaleScaledValuesRef(tStatus2& status) const;

    // Filled by the storage.
    tCaseInsensitiveBasicString name;
    int32_t type = 0;
    tCaseInsensitiveBasicString engineeringUnits;
    int32_t rawUnits = 0;
    double slope = 0.0, intercept = 0.0;
    double rawMin = 0.0, rawMax = 0.0, scaledMin = 0.0, scaledMax = 0.0;
    tDoubleList forwardCoefficients, reverseCoefficients;
    tDoubleList rawValues, scaledValues;
};

// A session on the storage: the host address, device names by component and stored scales.
// Readers take the session's reader lock for as long as they read.
class QZHOST_API iStorageSession {
public:
    virtual ~iStorageSession() = default;
    virtual void lockForReading() = 0;
    virtual void unlockReading() = 0;
    virtual void getHostURL(tURL& url, tStatus2& status) = 0;
    // The name of the device whose component GUID this is; kErrorTaskChannelUnknown when none.
    virtual void getDeviceName(const nQZKOB100::tGUID& component, tCaseInsensitiveBasicString& name,
                               tStatus2& status) = 0;
    // Copies the scale of that name (compared without regard to case); kErrorScaleNotFound when none.
    virtual void findScale(const tCaseInsensitiveBasicString& name, tScaleSpecification& scale,
                           tStatus2& status) = 0;
};

// Holds the session's reader lock from construction to destruction.
class QZHOST_API tStorageSessionReaderWithLock {
public:
    tStorageSessionReaderWithLock(iStorageSession* session, tStatus2& status);
    ~tStorageSessionReaderWithLock();
    tStorageSessionReaderWithLock(const tStorageSessionReaderWithLock&) = delete;
    tStorageSessionReaderWithLock& operator=(const tStorageSessionReaderWithLock&) = delete;

    void getHostURL(tURL& url, tStatus2& status);
    // The device name of a component GUID.
    void getName(const nQZKOB100::tGUID& component, tCaseInsensitiveBasicString& name, tStatus2& status);

private:
    iStorageSession* _session;
};

// Reads stored custom scales for the module's experts.
class QZHOST_API tScaleManagerForTOVK {
public:
    tScaleManagerForTOVK(iStorageSession* session, tStatus2& status);
    // An unknown name gives kErrorScaleNotFound with a description naming the scale (usage 145).
    void retrieveScale(const tCaseInsensitiveBasicString& name, tScaleSpecification& scale, tStatus2& status);

private:
    iStorageSession* _session;
};

// An in-memory storage session: what the host's task sets up from a task file or a test.
class QZHOST_API tMemoryStorageSession : public iStorageSession {
public:
    tMemoryStorageSession();
    ~tMemoryStorageSession() override;
    tMemoryStorageSession(const tMemoryStorageSession&) = delete;
    tMemoryStorageSession& operator=(const tMemoryStorageSession&) = delete;

    void lockForReading() override;
    void unlockReading() override;
    void getHostURL(tURL& url, tStatus2& status) override;
    void getDeviceName(const nQZKOB100::tGUID& component, tCaseInsensitiveBasicString& name,
                       tStatus2& status) override;
    void findScale(const tCaseInsensitiveBasicString& name, tScaleSpecification& scale,
                   tStatus2& status) override;

    // Each false when a copy could not be made; the session is then as it was. Each takes the
    // session's lock for writing: not for a thread that holds it for reading.
    bool setHostURL(const tCaseInsensitiveBasicString& url);
    bool addDevice(const nQZKOB100::tGUID& component, const tCaseInsensitiveBasicString& name);
    bool addScale(const tScaleSpecification& scale);
    // How many readers hold the lock now (tests).
    int32_t readersHoldingLock() const;

private:
    struct tState;
    tState* _state;
};

// The TEDS bit streams the host has read from smart sensors, by address and
// "device name/physical channel name".
class QZHOST_API tPhysicalChannelTedsInfoManager {
public:
    static tPhysicalChannelTedsInfoManager& getInstanceRef();

    // Copies the bytes of the entry; a missing entry gives kErrorTedsEntryMissing naming the key.
    void getTedsBitstream(const tCaseInsensitiveBasicString& address, const tCaseInsensitiveBasicString& key,
                          nQZCABS100::tVector<uint8_t>& bytes, int32_t& legacy, int32_t& secondFlag,
                          tStatus2& status);

    void setTedsBitstream(const tCaseInsensitiveBasicString& address, const tCaseInsensitiveBasicString& key,
                          const uint8_t* bytes, uint32_t count, int32_t legacy);
    // The entry, when there is one.
    void removeTedsBitstream(const tCaseInsensitiveBasicString& address,
                             const tCaseInsensitiveBasicString& key);
    void removeAll();

private:
    tPhysicalChannelTedsInfoManager();
    struct tState;
    tState* _state;
};

} // namespace nQZYOT100
