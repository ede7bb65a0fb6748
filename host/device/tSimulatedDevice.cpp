#include "qzhost/tSimulatedDevice.h"

#include <utility>

#include "qzcaba/namedConstants.h"
#include "qzhlx/tAttribute.h"
#include "qzhlx/tPhysicalChannelConfiguration.h"
#include "qzhost/tSimulatedColdJunctionChannel.h"
#include "qzhost/tSimulatedCounterChannel.h"
#include "qzhost/tSimulatedCurrentChannel.h"
#include "qzhost/tSimulatedOutputChannel.h"
#include "qzhost/tSimulatedVoltageChannel.h"
#include "qzhost/textConversion.h"
#include "qzmuv/stringUtilities.h"
#include "qzplov/tGenericStatusDescription.h"
#include "qztrax/tStatus2.h"

namespace nQZHOST {

namespace {

constexpr char kComponent[] = "qzhost";
constexpr char kSource[] = "host/device/tSimulatedDevice";
constexpr int32_t kUsageAttributeID = 43;
constexpr int32_t kUsagePhysicalChannel = 1002;

using nQZTRAX100::tStatus2;

// Compared in place: a look-up must not depend on the allocator.
bool startsWith(const tText& text, const char16_t* prefix) {
    // The length test comes first because the comparison reads n characters of the text, which a
    // shorter name does not have.
    const size_t n = tText::lengthOf(prefix);
    return text.size() >= n &&
           nQZMUV200::compareNoCase(text.c_str(), text.c_str() + n, prefix, prefix + n) == 0;
}

bool impliedKind(const tText& physical, tSimulatedChannelKind& kind) {
    if (physical == u"cjtemp")
        kind = tSimulatedChannelKind::kColdJunction;
    else if (startsWith(physical, u"ai"))
        kind = tSimulatedChannelKind::kVoltage;
    else if (startsWith(physical, u"ao"))
        kind = tSimulatedChannelKind::kAnalogOutput;
    else if (startsWith(physical, u"ctr"))
        kind = tSimulatedChannelKind::kCounterInput;
    else
        return false;
    return true;
}

// Names the place as device/channel, such as "Dev1/ai0", and adds the attribute only when its ID
// is not 0. An earlier fatal status is kept, so the first error is the one reported.
void raiseAbout(int32_t code, const tText& device, const tText& physical, int32_t attributeID,
                tStatus2& status, int32_t line) {
    if (status.isFatal())
        return;
    nQZPLOV100::tGenericStatusDescription description;
    // Trouble while filling in the description lands here, so it cannot replace the error being
    // raised.
    tStatus2 scratch;
    tText where(device);
    where.push_back(u'/');
    where.append(physical);
    description.set(kUsagePhysicalChannel, where, scratch);
    if (attributeID != 0)
        description.setWithAttributeID(kUsageAttributeID, attributeID, scratch);
    nQZTRAX100::raiseStatus(status, code, kComponent, kSource, line, &description);
}

// A macro so that __LINE__ is the line of the call, not one inside raiseAbout.
#define QZ_RAISE_ABOUT(code, device, physical, attributeID, status)                                          \
    raiseAbout((code), (device), (physical), (attributeID), (status), __LINE__)

template <class T> void refuseOutOfRange(const nQZHLX200::tAttribute<T>& attribute, tStatus2& status) {
    T value = attribute.getDefaultValue();
    if (attribute.getRange() && !attribute.getRange()->contains(value))
        attribute.getRange()->coerce(value, attribute.getID(), status);
}

// A setting is a value the device holds: what a write would refuse (a double beyond its valid
// range, an enumeration outside its set, a NaN in a list) is refused here too.
void refuseWhatNoWriteTakes(nQZHLX200::tAttributeBase& attribute, tStatus2& status) {
    using nQZHLX200::attributeCast;
    using nQZHLX200::tAttribute;
    if (status.isFatal())
        return;
    if (const auto* real = attributeCast<tAttribute<double>>(&attribute))
        refuseOutOfRange(*real, status);
    else if (const auto* whole = attributeCast<tAttribute<int32_t>>(&attribute))
        refuseOutOfRange(*whole, status);
    else if (const auto* list = attributeCast<tAttribute<nQZCABS100::tVector<double>>>(&attribute))
        nQZHLX200::detail::rejectNonFiniteElements(list->getDefaultValue(), attribute.getID(), status);
}

// Adds the physical channel to a refusal that names only the attribute (a range's description).
void namePhysicalChannel(const tText& device, const tText& physical, tStatus2& status) {
    auto* generic = nQZKOB100::kobCast<nQZPLOV100::tGenericStatusDescription>(
        const_cast<nQZTRAX100::iStatus2Description*>(status.getDescription()));
    if (status.isNotFatal() || !generic)
        return;
    for (const nQZPLOV100::tUsageAndDataType& entry : generic->getUsageAndDataTypeVector())
        if (entry.usage == kUsagePhysicalChannel)
            return;
    tStatus2 scratch;
    tText where(device);
    where.push_back(u'/');
    where.append(physical);
    generic->set(kUsagePhysicalChannel, where, scratch);
}

} // namespace

const nQZKOB100::tClassID tSimulatedDevice::classID{"nQZHOST::tSimulatedDevice"};

tSimulatedDevice::tSimulatedDevice(const tText& name, const nQZKOB100::tGUID& componentGUID)
    : _name(name), _componentGUID(componentGUID) {}

// The device owns its experts through the raw pointers in _channels; _channelIndex only borrows
// them.
tSimulatedDevice::~tSimulatedDevice() {
    for (tSimulatedChannelExpert* channel : _channels)
        delete channel;
}

// Registering a known name again changes its kind and drops its settings, since those were tried
// on an expert of the former kind. Experts already created are not touched; the new kind counts
// from the next createChannel.
void tSimulatedDevice::addPhysicalChannel(const tText& physical, tSimulatedChannelKind kind,
                                          tStatus2& status) {
    if (status.isFatal())
        return;
    if (physical.allocationFailed()) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return;
    }
    if (tPhysicalChannel* known = _findPhysical(physical)) {
        known->kind = kind;
        known->settings.clear();
        return;
    }
    // Allocated one by one so that the address stays the same when the vector grows:
    // _physicalIndex holds plain pointers to these entries.
    auto entry = std::make_unique<tPhysicalChannel>();
    entry->name = physical;
    entry->kind = kind;
    // Copying a text can fail without an exception, so the copy is tested before the entry becomes
    // reachable.
    if (entry->name.allocationFailed()) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return;
    }
    // The index is filled before the move, which leaves entry null.
    _physicalIndex[foldedKey(physical)] = entry.get();
    _physicalChannels.push_back(std::move(entry));
}

bool tSimulatedDevice::addPhysicalChannel(const tText& physical, tSimulatedChannelKind kind) {
    tStatus2 status;
    addPhysicalChannel(physical, kind, status);
    return status.isNotFatal();
}

tSimulatedDevice::tPhysicalChannel* tSimulatedDevice::_findPhysical(const tText& physical) const {
    const auto found = _physicalIndex.find(foldedKey(physical));
    return found == _physicalIndex.end() ? nullptr : found->second;
}

// Gives the registered entry, or registers one by the kind its name implies. Asking for an
// unregistered "ai5" thus adds a voltage channel for good, while a name with no implied kind
// raises an unknown channel error. A null result comes with a fatal status, so callers need only
// test the pointer.
tSimulatedDevice::tPhysicalChannel* tSimulatedDevice::_physicalOrImplied(const tText& physical,
                                                                         tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    if (physical.allocationFailed()) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return nullptr;
    }
    if (tPhysicalChannel* known = _findPhysical(physical))
        return known;
    tSimulatedChannelKind kind;
    if (!impliedKind(physical, kind)) {
        QZ_RAISE_ABOUT(nQZCABA100::kErrorTaskChannelUnknown, _name, physical, 0, status);
        return nullptr;
    }
    addPhysicalChannel(physical, kind, status);
    return status.isFatal() ? nullptr : _findPhysical(physical);
}

// Answers from the same two sources as _physicalOrImplied but registers nothing, so a query leaves
// the device unchanged. On false, kind keeps its former value.
bool tSimulatedDevice::findPhysicalChannelKind(const tText& physical, tSimulatedChannelKind& kind) const {
    if (const tPhysicalChannel* known = _findPhysical(physical)) {
        kind = known->kind;
        return true;
    }
    return impliedKind(physical, kind);
}

tSimulatedChannelExpert* tSimulatedDevice::_newChannelExpert(tSimulatedChannelKind kind,
                                                             const tText& channelName, const tText& physical,
                                                             uint32_t rawIndex) const {
    std::unique_ptr<tSimulatedChannelExpert> made;
    switch (kind) {
    case tSimulatedChannelKind::kVoltage:
        made.reset(new tSimulatedVoltageChannel(_accessor, _name, channelName, physical, rawIndex));
        break;
    case tSimulatedChannelKind::kCurrent:
        made.reset(new tSimulatedCurrentChannel(_accessor, _name, channelName, physical, rawIndex));
        break;
    case tSimulatedChannelKind::kAnalogOutput:
        made.reset(new tSimulatedOutputChannel(_accessor, _name, channelName, physical, rawIndex));
        break;
    case tSimulatedChannelKind::kCounterInput:
        made.reset(new tSimulatedCounterChannel(_accessor, _name, channelName, physical, rawIndex));
        break;
    case tSimulatedChannelKind::kColdJunction:
        made.reset(new tSimulatedColdJunctionChannel(_accessor, _name, channelName, physical, rawIndex));
        break;
    }
    // A copy that failed in the constructor would give wrong names or defaults.
    return made && made->isComplete() ? made.release() : nullptr;
}

void tSimulatedDevice::_applySettings(const tPhysicalChannel& physical, tSimulatedChannelExpert& expert,
                                      tStatus2& status) const {
    for (const tSetting& setting : physical.settings) {
        nQZHLX200::tAttributeBase* attribute = expert.getAttribute(setting.attributeID, status);
        if (!attribute || !expert.isOverridable(setting.attributeID)) {
            QZ_RAISE_ABOUT(nQZCABA100::kErrorTaskAttributeUnknown, _name, physical.name, setting.attributeID,
                           status);
            return;
        }
        setAttributeDefault(*attribute, setting.value, status);
        refuseWhatNoWriteTakes(*attribute, status);
        if (status.isFatal())
            return;
    }
    expert.getRangeStrategy().coerce(status);
}

void tSimulatedDevice::setPhysicalChannelDefault(const tText& physical, int32_t attributeID,
                                                 const tAttributeValue& value, tStatus2& status) {
    tPhysicalChannel* entry = _physicalOrImplied(physical, status);
    if (!entry)
        return;
    // Tried on a channel expert of the kind first, so that a setting that cannot apply is refused now.
    tPhysicalChannel trial;
    trial.name = entry->name;
    trial.kind = entry->kind;
    if (trial.name.allocationFailed()) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return;
    }
    trial.settings = entry->settings;
    trial.settings.push_back({attributeID, value});
    std::unique_ptr<tSimulatedChannelExpert> scratch(_newChannelExpert(entry->kind, tText(), entry->name, 0));
    if (!scratch) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return;
    }
    _applySettings(trial, *scratch, status);
    namePhysicalChannel(_name, entry->name, status);
    if (status.isFatal())
        return;
    for (auto it = entry->settings.begin(); it != entry->settings.end(); ++it) {
        if (it->attributeID == attributeID) {
            entry->settings.erase(it);
            break;
        }
    }
    entry->settings.push_back({attributeID, value});
}

void tSimulatedDevice::setPhysicalChannelSamples(const tText& physical, const std::vector<double>& samples,
                                                 tStatus2& status) {
    if (tPhysicalChannel* entry = _physicalOrImplied(physical, status)) {
        entry->samples = samples;
        // Tells an empty sample list that was set on purpose from none at all: after setting {}
        // the look-up returns an empty vector, not null.
        entry->hasSamples = true;
        // Changes whenever samples are set or a channel comes or goes, so a value remembered
        // earlier shows by comparison that something has changed.
        ++_samplesGeneration;
    }
}

bool tSimulatedDevice::setPhysicalChannelSamples(const tText& physical, const std::vector<double>& samples) {
    tStatus2 status;
    setPhysicalChannelSamples(physical, samples, status);
    return status.isNotFatal();
}

// The pointer leads into the entry itself, so a later setPhysicalChannelSamples changes what it
// shows. Null stands for an unknown channel as well as for one without samples.
const std::vector<double>* tSimulatedDevice::findPhysicalChannelSamples(const tText& physical) const {
    const tPhysicalChannel* entry = _findPhysical(physical);
    return entry && entry->hasSamples ? &entry->samples : nullptr;
}

tSimulatedChannelExpert* tSimulatedDevice::findChannelExpert(const tText& channelName) const {
    const auto found = _channelIndex.find(foldedKey(channelName));
    return found == _channelIndex.end() ? nullptr : found->second;
}

void* tSimulatedDevice::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tSimulatedDevice, id);
    QZ_CAST_AS(nQZHLX200::iDeviceExpert, id);
    QZ_CAST_AS(nQZHLX200::iDeviceExpertAccessor, id);
    return nQZKOB100::tObject::___CPPVOXDynamicCast(id);
}

nQZKOB100::tObject* tSimulatedDevice::___KOBGetTObject() {
    return this;
}

// Passed on to the accessor; with none attached the answer is 0, and getTaskObject likewise gives
// null.
int32_t tSimulatedDevice::refusesAttributeChanges(tStatus2& status) {
    return _accessor ? _accessor->refusesAttributeChanges(status) : 0;
}

nQZKOB100::tObject* tSimulatedDevice::getTaskObject(tStatus2& status) {
    return _accessor ? _accessor->getTaskObject(status) : nullptr;
}

nQZKOB100::tObject* tSimulatedDevice::getDeviceObject(tStatus2& status) {
    return status.isFatal() ? nullptr : this;
}

// The accessor is borrowed: the destructor does not delete it. A fatal status leaves the former
// accessor and session in place.
void tSimulatedDevice::attachToDevice(nQZHLX200::iDeviceExpertAccessor* accessor,
                                      nQZHLX200::tSessionReference session, tStatus2& status) {
    if (status.isFatal())
        return;
    _accessor = accessor;
    _session = session;
}

// These stages need no work here, as createChannel hands out experts with their settings already
// applied.
void tSimulatedDevice::setDeviceExpert(nQZHLX200::iDeviceExpert*, tStatus2&) {}
void tSimulatedDevice::prepareChannelCreation(tStatus2&) {}
void tSimulatedDevice::prepareVerification(tStatus2&) {}
void tSimulatedDevice::verifyConfiguration(tStatus2&) {}
void tSimulatedDevice::prepareScalingChain(tStatus2&) {}
void tSimulatedDevice::buildScalingChain(tStatus2&) {}

// Checks the request, builds the expert, applies the settings and only then records it, so a
// failure at any check leaves no trace in _channels. The returned pointer stays owned by the
// device. _rawIndexCounter must point to a counter before the first call.
nQZHLX200::iChannelExpert*
tSimulatedDevice::createChannel(const tText& channelName,
                                nQZHLX200::tPhysicalChannelConfigurationItr& position, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    const nQZHLX200::tPhysicalChannelConfiguration& endpoint = position.getPhysicalChannelConfigurationRef();
    if (!endpoint.isEndpoint() || endpoint.getPhysicalChannelNameVtrRef().empty()) {
        QZ_RAISE(status, nQZCABA100::kErrorRequiredObjectMissing, nullptr);
        return nullptr;
    }
    const tText& physical = endpoint.getPhysicalChannelNameVtrRef()[0];
    // An endpoint without a device identifier is taken to mean this device.
    if (!endpoint.getEndpointDeviceIdentifierRef().empty() &&
        endpoint.getEndpointDeviceIdentifierRef() != _name) {
        QZ_RAISE_ABOUT(nQZCABA100::kErrorTaskChannelUnknown, endpoint.getEndpointDeviceIdentifierRef(),
                       physical, 0, status);
        return nullptr;
    }
    // A second expert under the same name would overwrite the first in _channelIndex, and
    // deleteChannel could no longer find that one.
    if (findChannelExpert(channelName)) {
        nQZPLOV100::tGenericStatusDescription description;
        tStatus2 scratch;
        description.set(nQZPLOV100::kUsageChannelName, channelName, scratch);
        QZ_RAISE(status, nQZCABA100::kErrorOperationNotSupported, &description);
        return nullptr;
    }
    const tPhysicalChannel* entry = _physicalOrImplied(physical, status);
    if (!entry)
        return nullptr;
    // Uses the name as registered, which may be spelled differently from the one requested.
    std::unique_ptr<tSimulatedChannelExpert> channel(
        _newChannelExpert(entry->kind, channelName, entry->name, *_rawIndexCounter));
    if (!channel) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return nullptr;
    }
    _applySettings(*entry, *channel, status);
    if (status.isFatal())
        return nullptr;
    // Advanced only after success, so refused channels leave no gaps: if the counter is 2, this
    // channel gets 2 and the next one 3, even when an attempt between them fails.
    ++*_rawIndexCounter;
    ++_samplesGeneration;
    // Must precede release(), after which channel.get() is null.
    _channelIndex[foldedKey(channelName)] = channel.get();
    _channels.push_back(channel.release());
    return _channels.back();
}

void tSimulatedDevice::deleteChannel(tText channelName, tStatus2&) {
    // Whatever the status: a channel going away must not leave its expert behind.
    const auto found = _channelIndex.find(foldedKey(channelName));
    // An unknown name is ignored without an error.
    if (found == _channelIndex.end())
        return;
    tSimulatedChannelExpert* expert = found->second;
    _channelIndex.erase(found);
    ++_samplesGeneration;
    // Channels usually go the last made first.
    for (size_t i = _channels.size(); i-- > 0;) {
        if (_channels[i] == expert) {
            _channels.erase(_channels.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    // Deleted only after both containers have let go of it; an entry left in _channels would be
    // deleted again by the destructor.
    delete expert;
}

} // namespace nQZHOST
