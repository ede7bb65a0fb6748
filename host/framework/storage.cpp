/*
 * Keeps the host address, device names, custom scales and TEDS bit streams in memory for look-up,
 * and picks the IPv4 address out of a URL's text. Readers reach a session through
 * tStorageSessionReaderWithLock, which holds the shared lock for its whole lifetime, or through
 * tScaleManagerForTOVK, which takes it for one look-up. The memory session's own getters take no
 * lock, so the caller must already hold it; its writers take the same lock exclusively. TEDS
 * streams live apart, in one process-wide manager with a mutex of its own. Look-ups do nothing
 * when the status is already fatal.
 */
#include "qzyot/storage.h"

#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzplov/tGenericStatusDescription.h"
#include "qztrax/tStatus2.h"

namespace nQZYOT100 {

namespace {

constexpr char kComponent[] = "qzyotu";
constexpr char kSource[] = "host/framework/storage";
constexpr int32_t kUsageScaleName = 145;
constexpr int32_t kUsageTedsKey = 146;

std::u16string toKey(const tCaseInsensitiveBasicString& text) {
    // Storage keys compare without regard to case: keep them folded.
    std::u16string key;
    for (char16_t unit : text) {
        // One unit may fold to several, so the count foldCase returns decides how much is appended
        // and a key can be longer than its text.
        char16_t folded[3];
        const int n = nQZMUV200::foldCase(unit, folded);
        key.append(folded, static_cast<size_t>(n));
    }
    return key;
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

tCaseInsensitiveBasicString tURL::getIPv4NetworkAddressPortion() const {
    // The first run of four dot-separated numbers 0 to 255.
    const char16_t* text = _text.c_str();
    const size_t size = _text.size();
    for (size_t start = 0; start < size; ++start) {
        // A candidate starts only at the first digit of a run that no dot precedes. This keeps the
        // tail of a longer chain from matching: in 1.2.3.4.5 the scan does not try 2.3.4.5.
        if (!isDigit(text[start]) || (start > 0 && (isDigit(text[start - 1]) || text[start - 1] == u'.')))
            continue;
        size_t i = start;
        int parts = 0;
        bool valid = true;
        while (parts < 4 && valid) {
            uint32_t value = 0;
            size_t digits = 0;
            // Reading stops at a fourth digit, which is enough to reject the number below and
            // keeps value at 9999 or less, so it cannot overflow.
            while (i < size && isDigit(text[i]) && digits < 4)
                value = value * 10 + (text[i++] - u'0'), ++digits;
            valid = digits > 0 && digits <= 3 && value <= 255;
            ++parts;
            // A dot must follow each of the first three numbers; what follows the fourth is judged
            // after the loop.
            if (parts < 4) {
                if (i < size && text[i] == u'.')
                    ++i;
                else
                    valid = false;
            }
        }
        if (valid && (i == size || (!isDigit(text[i]) && text[i] != u'.')))
            return tCaseInsensitiveBasicString(text + start, i - start);
    }
    return tCaseInsensitiveBasicString();
}

// Each getter returns its field whatever the scale's type and leaves the status untouched. The Ref
// getters return references into the specification, valid only while it lives and is unchanged.
#define QZ_SCALE_GETTER(Type, name, field)                                                                   \
    Type tScaleSpecification::name(tStatus2&) const {                                                        \
        return field;                                                                                        \
    }
QZ_SCALE_GETTER(int32_t, getScaleType, type)
QZ_SCALE_GETTER(const tCaseInsensitiveBasicString&, getEngineeringUnitsRef, engineeringUnits)
QZ_SCALE_GETTER(int32_t, getRawUnits, rawUnits)
QZ_SCALE_GETTER(double, getLinearScaleSlope, slope)
QZ_SCALE_GETTER(double, getLinearScaleIntercept, intercept)
QZ_SCALE_GETTER(double, getMapRangesScaleRawMin, rawMin)
QZ_SCALE_GETTER(double, getMapRangesScaleRawMax, rawMax)
QZ_SCALE_GETTER(double, getMapRangesScaleScaledMin, scaledMin)
QZ_SCALE_GETTER(double, getMapRangesScaleScaledMax, scaledMax)
QZ_SCALE_GETTER(const tDoubleList&, getPolyScaleForwardCoeffsRef, forwardCoefficients)
QZ_SCALE_GETTER(const tDoubleList&, getPolyScaleReverseCoeffsRef, reverseCoefficients)
QZ_SCALE_GETTER(const tDoubleList&, getTableScaleRawValuesRef, rawValues)
QZ_SCALE_GETTER(const tDoubleList&, getTableScaleScaledValuesRef, scaledValues)
#undef QZ_SCALE_GETTER

tStorageSessionReaderWithLock::tStorageSessionReaderWithLock(iStorageSession* session, tStatus2& status)
    : _session(session) {
    if (!_session) {
        QZ_RAISE(status, nQZCABA100::kErrorRequiredServiceMissing, nullptr);
        return;
    }
    // Locks even when the status is already fatal, because the destructor unlocks whenever there
    // is a session.
    _session->lockForReading();
}

// Must run on the thread that constructed the reader when the session locks a std::shared_mutex,
// which has to be released by the thread that holds it.
tStorageSessionReaderWithLock::~tStorageSessionReaderWithLock() {
    if (_session)
        _session->unlockReading();
}

void tStorageSessionReaderWithLock::getHostURL(tURL& url, tStatus2& status) {
    if (status.isFatal() || !_session)
        return;
    _session->getHostURL(url, status);
}

void tStorageSessionReaderWithLock::getName(const nQZKOB100::tGUID& component,
                                            tCaseInsensitiveBasicString& name, tStatus2& status) {
    if (status.isFatal() || !_session)
        return;
    _session->getDeviceName(component, name, status);
}

tScaleManagerForTOVK::tScaleManagerForTOVK(iStorageSession* session, tStatus2& status) : _session(session) {
    if (!_session)
        QZ_RAISE(status, nQZCABA100::kErrorRequiredServiceMissing, nullptr);
}

// Locks for this one look-up. The scale is filled in before the lock is released, and findScale
// reports through the status, so a scale that is not found still reaches the unlock.
void tScaleManagerForTOVK::retrieveScale(const tCaseInsensitiveBasicString& name, tScaleSpecification& scale,
                                         tStatus2& status) {
    if (status.isFatal() || !_session)
        return;
    _session->lockForReading();
    _session->findScale(name, scale, status);
    _session->unlockReading();
}

struct tMemoryStorageSession::tState {
    // Guards url, devices and scales: shared for readers, exclusive for writers.
    mutable std::shared_mutex lock;
    // Guards readers alone. Several threads can hold the shared lock at once, so that lock does
    // not protect the count.
    std::mutex bookkeeping;
    int32_t readers = 0;
    tCaseInsensitiveBasicString url{u"localhost"};
    std::vector<std::pair<nQZKOB100::tGUID, tCaseInsensitiveBasicString>> devices;
    std::map<std::u16string, tScaleSpecification> scales;
};

tMemoryStorageSession::tMemoryStorageSession() : _state(new tState) {}
tMemoryStorageSession::~tMemoryStorageSession() {
    delete _state;
}

// A thread must not call this while it already holds the lock, since std::shared_mutex is not
// recursive. The count goes up only once the lock is held.
void tMemoryStorageSession::lockForReading() {
    _state->lock.lock_shared();
    std::lock_guard<std::mutex> guard(_state->bookkeeping);
    ++_state->readers;
}

void tMemoryStorageSession::unlockReading() {
    {
        // The count goes down before the lock is released, so a writer that gets the lock finds no
        // reader still counted.
        std::lock_guard<std::mutex> guard(_state->bookkeeping);
        --_state->readers;
    }
    _state->lock.unlock_shared();
}

// Takes only the bookkeeping mutex, so it does not wait for a writer that holds or awaits the
// session lock.
int32_t tMemoryStorageSession::readersHoldingLock() const {
    std::lock_guard<std::mutex> guard(_state->bookkeeping);
    return _state->readers;
}

void tMemoryStorageSession::getHostURL(tURL& url, tStatus2& status) {
    if (status.isFatal())
        return;
    url.set(_state->url);
    // A failed copy is recorded in the text itself, so it has to be asked for after the
    // assignment.
    if (url.getText().allocationFailed())
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
}

void tMemoryStorageSession::getDeviceName(const nQZKOB100::tGUID& component,
                                          tCaseInsensitiveBasicString& name, tStatus2& status) {
    if (status.isFatal())
        return;
    // Searched in the order added: if a component was added twice, the first name is the one
    // returned.
    for (const auto& device : _state->devices) {
        if (device.first == component) {
            name = device.second;
            if (name.allocationFailed())
                QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
            return;
        }
    }
    nQZPLOV100::tGenericStatusDescription description;
    char text[40];
    component.toString(text);
    // Widens the text unit by unit, which suffices for a GUID's ASCII characters.
    std::u16string wide(text, text + std::char_traits<char>::length(text));
    description.set(1, wide.c_str(), status);
    QZ_RAISE(status, nQZCABA100::kErrorTaskChannelUnknown, &description);
}

void tMemoryStorageSession::findScale(const tCaseInsensitiveBasicString& name, tScaleSpecification& scale,
                                      tStatus2& status) {
    if (status.isFatal())
        return;
    auto found = _state->scales.find(toKey(name));
    if (found == _state->scales.end()) {
        nQZPLOV100::tGenericStatusDescription description;
        description.set(kUsageScaleName, name, status);
        QZ_RAISE(status, nQZCABA100::kErrorScaleNotFound, &description);
        return;
    }
    // Copied whole, so the caller can use the scale after the lock is released. Each text and list
    // records its own allocation failure and is checked in turn; on failure the scale may be only
    // partly filled.
    scale = found->second;
    if (scale.engineeringUnits.allocationFailed() || scale.forwardCoefficients.allocationFailed() ||
        scale.reverseCoefficients.allocationFailed() || scale.rawValues.allocationFailed() ||
        scale.scaledValues.allocationFailed() || scale.name.allocationFailed())
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
}

// Writers copy first and change the session under its lock alone, so that no reader sees an
// entry half written.

bool tMemoryStorageSession::setHostURL(const tCaseInsensitiveBasicString& url) {
    tCaseInsensitiveBasicString copy(url);
    if (copy.allocationFailed())
        return false;
    // Declared after copy, so it is destroyed first: the old text, swapped into copy, is freed
    // once the lock is released.
    std::unique_lock<std::shared_mutex> guard(_state->lock);
    _state->url.swap(copy);
    return true;
}

bool tMemoryStorageSession::addDevice(const nQZKOB100::tGUID& component,
                                      const tCaseInsensitiveBasicString& name) {
    tCaseInsensitiveBasicString copy(name);
    if (copy.allocationFailed())
        return false;
    std::unique_lock<std::shared_mutex> guard(_state->lock);
    // An empty name goes in first and the checked copy is swapped into it, so this name is not
    // copied again where a failure would go unnoticed.
    _state->devices.emplace_back(component, tCaseInsensitiveBasicString());
    _state->devices.back().second.swap(copy);
    return true;
}

bool tMemoryStorageSession::addScale(const tScaleSpecification& scale) {
    tScaleSpecification copy(scale);
    if (copy.name.allocationFailed() || copy.engineeringUnits.allocationFailed() ||
        copy.forwardCoefficients.allocationFailed() || copy.reverseCoefficients.allocationFailed() ||
        copy.rawValues.allocationFailed() || copy.scaledValues.allocationFailed())
        return false;
    const std::u16string key = toKey(scale.name);
    std::unique_lock<std::shared_mutex> guard(_state->lock);
    // Replaces a scale whose name differs only in case: adding Volts and then VOLTS leaves one
    // entry, the second.
    _state->scales[key] = std::move(copy);
    return true;
}

struct tPhysicalChannelTedsInfoManager::tState {
    struct tEntry {
        std::vector<uint8_t> bytes;
        int32_t legacy = 0;
    };
    std::mutex lock;
    std::map<std::u16string, tEntry> entries; // by folded "address|key"
};

tPhysicalChannelTedsInfoManager::tPhysicalChannelTedsInfoManager() : _state(new tState) {}

tPhysicalChannelTedsInfoManager& tPhysicalChannelTedsInfoManager::getInstanceRef() {
    // Built on the first call; the language makes this initialization happen once even when
    // threads race to it.
    static tPhysicalChannelTedsInfoManager manager;
    return manager;
}

void tPhysicalChannelTedsInfoManager::getTedsBitstream(const tCaseInsensitiveBasicString& address,
                                                       const tCaseInsensitiveBasicString& key,
                                                       nQZCABS100::tVector<uint8_t>& bytes, int32_t& legacy,
                                                       int32_t& secondFlag, tStatus2& status) {
    if (status.isFatal())
        return;
    std::lock_guard<std::mutex> guard(_state->lock);
    // The key must be composed exactly as in setTedsBitstream and removeTedsBitstream, or stored
    // entries would not be found.
    auto found = _state->entries.find(toKey(address) + u"|" + toKey(key));
    if (found == _state->entries.end()) {
        nQZPLOV100::tGenericStatusDescription description;
        description.set(kUsageTedsKey, key, status);
        QZ_RAISE(status, nQZCABA100::kErrorTedsEntryMissing, &description);
        return;
    }
    // The bytes are copied under the mutex, so a later set or remove does not affect what the
    // caller received.
    if (!bytes.assign(found->second.bytes.data(), found->second.bytes.data() + found->second.bytes.size())) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return;
    }
    // Both flags are written only on success; after an error they keep the caller's values.
    legacy = found->second.legacy;
    secondFlag = 0;
}

void tPhysicalChannelTedsInfoManager::setTedsBitstream(const tCaseInsensitiveBasicString& address,
                                                       const tCaseInsensitiveBasicString& key,
                                                       const uint8_t* bytes, uint32_t count, int32_t legacy) {
    std::lock_guard<std::mutex> guard(_state->lock);
    // Creates the entry or reuses the one under this key, whose bytes and legacy value are then
    // both overwritten.
    tState::tEntry& entry = _state->entries[toKey(address) + u"|" + toKey(key)];
    entry.bytes.assign(bytes, bytes + count);
    entry.legacy = legacy;
}

void tPhysicalChannelTedsInfoManager::removeTedsBitstream(const tCaseInsensitiveBasicString& address,
                                                          const tCaseInsensitiveBasicString& key) {
    std::lock_guard<std::mutex> guard(_state->lock);
    // Erasing a key that is not stored does nothing.
    _state->entries.erase(toKey(address) + u"|" + toKey(key));
}

void tPhysicalChannelTedsInfoManager::removeAll() {
    std::lock_guard<std::mutex> guard(_state->lock);
    _state->entries.clear();
}

} // namespace nQZYOT100
