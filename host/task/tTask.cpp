/*
 * Keeps the simulated devices and channels of one task, and turns a channel's stack of experts
 * into a scaler that converts its samples. A channel is checked and built in full before it enters
 * the task's lists; verification then makes the channels others require, verifies used channels
 * before their users, and leaves each channel with a status and, if it passed, a scaler. Reading
 * verifies on demand when there is no scaler, fills a table of raw scans shared by the devices,
 * and runs the scaler over it. Who uses whom is kept twice, in each channel's users and in
 * _usesIndex by user, and both must change together. Errors meet in merge, where the first one
 * wins, and mostly leave with the channel's name added.
 */
#include "qzhost/tTask.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "qzcaba/namedConstants.h"
#include "qzhlx/tAttributeBase.h"
#include "qzhlx/tIntrinsicTypeReportable.h"
#include "qzhost/expertStacking.h"
#include "qzhost/textConversion.h"
#include "qzkob/tClass.h"
#include "qzplov/tGenericStatusDescription.h"
#include "qztrax/tStatus2Description.h"
#include "qzvrql/iInputExpression.h"
#include "qzvrql/iOutputExpression.h"
#include "qzvrql/tScalerContext.h"

namespace nQZHOST {

namespace {

constexpr char kComponent[] = "qzhost";
constexpr char kSource[] = "host/task/tTask";

using nQZHLX200::iChannelExpert;
using nQZHLX200::iDeviceExpert;
using nQZHLX200::tPhysicalChannelConfiguration;
using nQZHLX200::tPhysicalChannelConfigurationItr;
using nQZKOB100::tObject;
using nQZTRAX100::tStatus2;

// Classes that createLocalChannel puts on the stack for the scale names it knows.
constexpr const char* kCjcExpertClass = "nQZTOVK100::tCJCExpert";
constexpr const char* kAiCustomScaleExpertClass = "nQZTOVK100::tAIcustomScaleExpert";

// What a task error is about; empty parts are left out of the description.
struct tAbout {
    // The pointers are borrowed: a text built for a report has to stay alive until raiseAbout
    // returns, which is why callers keep it in a named local.
    const tText* channel = nullptr;
    int32_t attributeID = 0;
    const char* className = nullptr;
    const tText* physical = nullptr;
    int32_t brokerStatus = 0;
    const char* problem = nullptr;
    const tText* used = nullptr;
};

void raiseAbout(int32_t code, const tAbout& about, tStatus2& status, int32_t line) {
    if (status.isFatal())
        return;
    nQZPLOV100::tGenericStatusDescription description;
    // A part that cannot be added to the description is lost quietly; the error itself is still
    // raised with its own code.
    tStatus2 scratch;
    if (about.className)
        description.set(kTaskUsageClassName, toUtf16(about.className).c_str(), scratch);
    if (about.physical)
        description.set(kTaskUsagePhysicalChannel, *about.physical, scratch);
    if (about.attributeID != 0)
        description.setWithAttributeID(kTaskUsageAttributeID, about.attributeID, scratch);
    if (about.brokerStatus != 0)
        description.set(kTaskUsageBrokerStatus, about.brokerStatus, scratch);
    if (about.problem)
        description.set(nQZPLOV100::kUsageProblem, toUtf16(about.problem).c_str(), scratch);
    if (about.used)
        description.set(kTaskUsageUsedChannel, *about.used, scratch);
    if (about.channel)
        description.set(nQZPLOV100::kUsageChannelName, *about.channel, scratch);
    nQZTRAX100::raiseStatus(status, code, kComponent, kSource, line, &description);
}

// Raised where it is called from.
#define QZ_RAISE_ABOUT(code, about, status) raiseAbout((code), (about), (status), __LINE__)

// A channel name whose copy by the caller failed cannot be named: the report says what failed
// (and, short of memory as it is, builds no text of the standard library's).
void raiseNameNotCopied(tStatus2& status, int32_t line) {
    // An already fatal status is not tested for here, because the callers return on one before
    // they get this far. The description is passed on only if it could be filled.
    nQZPLOV100::tGenericStatusDescription description;
    tStatus2 scratch;
    description.set(nQZPLOV100::kUsageProblem, u"the channel name given could not be copied", scratch);
    nQZTRAX100::raiseStatus(status, nQZCABA100::kErrorOutOfMemory, kComponent, kSource, line,
                            scratch.isFatal() ? nullptr : &description);
}

// The first error wins; a warning lands only on a clean status.
void merge(tStatus2& into, const tStatus2& outcome) {
    if (nQZTRAX100::statusTakes(into.getCode(), outcome.getCode()))
        into = outcome;
}

// Edits between two class names, case aside (a typo's distance).
size_t editDistance(const std::string& a, const std::string& b) {
    // One row is enough: row[j] is the distance from the part of a read so far to the first j
    // characters of b, and diagonal saves the value of the previous row that is about to be
    // overwritten. "tCat" against "tcar" gives 1, as only the last letter counts.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The casts matter because std::tolower is undefined for a negative char, which a byte
            // above 127 may be.
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            // The three candidates are dropping a character of a, adding one of b, and replacing
            // one, which is free when both are the same.
            const size_t next = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = row[j];
            row[j] = next;
        }
    }
    return row[b.size()];
}

// Why a class cannot serve in a stack, for a user to act on: not registered (with the nearest
// registered name when the user named it), abstract, or no expert at all.
std::string classProblem(const std::string& className, int32_t brokerStatus, bool suggest) {
    // Called when no expert could be had from the class. A broker status of 0 therefore means that
    // an object was made but did not cast to an expert.
    if (brokerStatus == nQZCABA100::kErrorAbstractClass)
        return "it is abstract: name one of the experts derived from it";
    if (brokerStatus == 0)
        return "it is not a channel expert";
    if (brokerStatus != nQZCABA100::kErrorClassNotRegistered)
        return "the broker cannot create it";
    std::string problem = "it is not registered (qzhost classes lists the classes that are)";
    if (!suggest)
        return problem;
    // A typo (a few edits, at most a quarter of the class's own name), a different case, or the
    // namespace left out.
    const size_t scope = className.rfind("::");
    const std::string own = scope == std::string::npos ? className : className.substr(scope + 2);
    const char* nearest = nullptr;
    // One above the largest distance accepted, since the test below is strict. A class's own name
    // of 20 characters allows 20 / 4 = 5 edits, so best starts at 6; a name of 3 characters still
    // gets 2 edits.
    size_t best = std::max<size_t>(2, own.size() / 4) + 1;
    for (uint32_t i = 0; i < nQZKOB100::kobRegisteredClassCount(); ++i) {
        const std::string name = nQZKOB100::kobRegisteredClassName(i);
        size_t distance = editDistance(className, name);
        // When the user gave no namespace, the registered name is also compared without its own,
        // so the missing prefix does not count as edits.
        if (const size_t at = name.rfind("::"); scope == std::string::npos && at != std::string::npos)
            distance = std::min(distance, editDistance(className, name.substr(at + 2)));
        if (distance < best) {
            best = distance;
            // Taken from the broker again, because the local copy in name ends with this turn of
            // the loop. Among equally near names the first one stays.
            nearest = nQZKOB100::kobRegisteredClassName(i);
        }
    }
    if (nearest)
        problem += "; did you mean " + std::string(nearest) + "?";
    return problem;
}

// Asks for the class record only; no instance is made.
bool classIsRegistered(const char* name) {
    int32_t bare = 0;
    nQZKOB100::tClass::forName(name, bare);
    return bare == 0;
}

} // namespace

struct tTask::tChannel {
    struct tExpert {
        // Kept because the object has to be deleted through the record that created it. The expert
        // pointer is the same object after a cast and owns nothing.
        nQZKOB100::tClass record;
        tObject* object = nullptr;
        iDeviceExpert* expert = nullptr;
    };

    tText name;
    // Both flags are set for local channels, only madeByTask for required ones. A channel with
    // either flag is dropped at the next verification of the task if it has no users.
    bool hidden = false;
    bool madeByTask = false;
    // Null for a calculated channel; otherwise borrowed from _devices, which must outlive the
    // channels.
    tSimulatedDevice* device = nullptr;
    bool output = false;
    // Device node, endpoint, then one node per module expert, the bottom one first.
    std::vector<std::unique_ptr<tPhysicalChannelConfiguration>> nodes;
    std::vector<tExpert> experts; // top first
    iChannelExpert* top = nullptr;
    // Holds one reference. It is null until a verification succeeds and again after one fails, and
    // readSamples takes null as the sign to verify.
    nQZBRIV100::iScaler* scaler = nullptr;
    // The channels that use this one. _usesIndex holds the same relation the other way round,
    // keyed by the user.
    std::vector<tText> users;
    // Tells a flag set to 0 from one that was never set.
    bool flagSet = false;
    int32_t flag = 0;
    std::vector<double> samples;
    // Samples given to the channel hide those of its physical channel, even when the list given is
    // empty, so the size alone could not tell.
    bool hasSamples = false;
    tStatus2 status;
    tStatus2 failure; // what its caller could not do for it
    // Number of the last verification walk that reached this channel; an equal number means there
    // is nothing left to do in this walk.
    uint32_t pass = 0;
    bool verifying = false; // its status is the last verification's, not this one's
};

// Adds the channel's name to a status that has a code but names no channel yet, warnings included.
// A name already there is kept, so an error handed on from a used channel still names the channel
// where it arose.
void nameChannel(const tText& channel, tStatus2& status) {
    if (status.getCode() == 0 || channel.allocationFailed())
        return;
    tStatus2 scratch;
    // The description is changed in place, so everything else it reports is kept.
    auto* description = const_cast<nQZTRAX100::iStatus2Description*>(status.getDescription());
    if (!description) {
        nQZPLOV100::tGenericStatusDescription made;
        made.set(nQZPLOV100::kUsageChannelName, channel, scratch);
        // Attached only when the name could be stored, as a description with nothing in it would
        // tell the user nothing.
        if (scratch.isNotFatal())
            status.setDescription(&made);
        return;
    }
    if (auto* generic = nQZKOB100::kobCast<nQZPLOV100::tGenericStatusDescription>(description)) {
        for (const nQZPLOV100::tUsageAndDataType& entry : generic->getUsageAndDataTypeVector())
            if (entry.usage == nQZPLOV100::kUsageChannelName)
                return;
        generic->set(nQZPLOV100::kUsageChannelName, channel, scratch);
    } else if (auto* items = nQZKOB100::kobCast<nQZTRAX100::tStatus2Description>(description)) {
        // The second kind of description gets the same treatment; one of any other class is left
        // as it is.
        if (items->findMatchingUsageType(nQZPLOV100::kUsageChannelName))
            return;
        nQZTRAX100::tIntrinsicTypeReportable<nQZCABS100::tWideString> name(channel, scratch);
        items->addReportItem(nQZPLOV100::kUsageChannelName, name, scratch);
    }
}

const nQZKOB100::tClassID tTask::classID{"nQZHOST::tTask"};

tTask::tTask() = default;

tTask::~tTask() {
    // Experts never reach into other channels as they go, so the order is free; the last made
    // first. What channels use needs no upkeep now: only the index by name must stay true, for the
    // experts that let go of the channels they use.
    while (!_channels.empty()) {
        // Taken out of the list and the index before it is destroyed, so an expert that calls back
        // into the task while going does not find its half-gone channel.
        std::unique_ptr<tChannel> channel = std::move(_channels.back());
        _channels.pop_back();
        _channelIndex.erase(foldedKey(channel->name));
        // A raw pointer to a channel, which would dangle after this turn of the loop.
        _lastFound = nullptr;
        tStatus2 scratch;
        _destroy(*channel, scratch);
    }
    // Devices go last because _destroy deletes each channel from its device.
    _devices.clear();
}

// ---- devices and storage ----

tSimulatedDevice* tTask::addDevice(const tText& name, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    if (name.allocationFailed()) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return nullptr;
    }
    // Adding a name twice gives the device made the first time, and is no error.
    if (tSimulatedDevice* known = findDevice(name))
        return known;
    nQZKOB100::tGUID component;
    const char prefix[] = "QZSIMDEV";
    for (size_t i = 0; i < 8; ++i)
        component.bytes[i] = static_cast<uint8_t>(prefix[i]);
    // The first device gets 1. The number is written into the last four bytes with the lowest byte
    // at the end: 258 puts 2 in byte 15 and 1 in byte 14, which keeps the identifiers of the
    // devices apart.
    const uint32_t index = static_cast<uint32_t>(_devices.size()) + 1;
    for (size_t i = 0; i < 4; ++i)
        component.bytes[15 - i] = static_cast<uint8_t>(index >> (8 * i));
    std::unique_ptr<tSimulatedDevice> device(new tSimulatedDevice(name, component));
    if (!device || device->getName().allocationFailed()) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return nullptr;
    }
    // All devices draw raw indices from one counter, so no two of their channels share a column in
    // the scan table that _fillScans builds.
    device->setRawIndexCounter(&_rawIndexCounter);
    device->attachToDevice(this, nQZHLX200::tSessionReference(&_session), status);
    if (status.isFatal())
        return nullptr;
    if (!_storage.addDevice(component, name)) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return nullptr;
    }
    // The device is listed only after everything else succeeded; an earlier return destroys it,
    // and findDevice never sees it.
    _devices.push_back(std::move(device));
    return _devices.back().get();
}

tSimulatedDevice* tTask::findDevice(const tText& name) const {
    for (const auto& device : _devices)
        if (device->getName() == name)
            return device.get();
    return nullptr;
}

void tTask::addScale(const nQZYOT100::tScaleSpecification& scale, tStatus2& status) {
    if (status.isNotFatal() && !_storage.addScale(scale))
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
}

void tTask::setHostURL(const tText& url, tStatus2& status) {
    if (status.isNotFatal() && (url.allocationFailed() || !_storage.setHostURL(url)))
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
}

// The bytes are filed under the network address that the host URL has at the moment of the call,
// so the URL should be set first.
void tTask::addTedsBitstream(const tText& physicalChannel, const std::vector<uint8_t>& bytes, int32_t legacy,
                             tStatus2& status) {
    if (status.isFatal())
        return;
    nQZYOT100::tURL url;
    // There is no return here: the fatal status goes along into the block and the check after it
    // leaves.
    if (physicalChannel.allocationFailed())
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
    {
        // As every reader of the session: a writer on another thread may be changing the address.
        nQZYOT100::tStorageSessionReaderWithLock reader(&_storage, status);
        // The block ends the reader's life, and with it the lock, before the manager is called.
        reader.getHostURL(url, status);
    }
    if (status.isFatal())
        return;
    const tText address = url.getIPv4NetworkAddressPortion();
    if (address.allocationFailed()) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return;
    }
    nQZYOT100::tPhysicalChannelTedsInfoManager::getInstanceRef().setTedsBitstream(
        address, physicalChannel, bytes.data(), static_cast<uint32_t>(bytes.size()), legacy);
}

// ---- channels ----

tTask::tChannel* tTask::_find(const tText& name) const {
    // A channel is mostly asked for several times in a row (made, written, read).
    if (_lastFound && _lastFound->name == name)
        return _lastFound;
    const auto found = _channelIndex.find(foldedKey(name));
    if (found == _channelIndex.end())
        return nullptr;
    // Only hits are remembered. The pointer is borrowed, so whatever takes a channel out of the
    // task has to clear it, as the destructor and _removeChannelAt do.
    _lastFound = found->second;
    return _lastFound;
}

// Null always comes with a fatal status, so callers only have to test the pointer.
tTask::tChannel* tTask::_findOrRaise(const tText& name, tStatus2& status) const {
    if (status.isFatal())
        return nullptr;
    if (name.allocationFailed()) {
        raiseNameNotCopied(status, __LINE__);
        return nullptr;
    }
    tChannel* channel = _find(name);
    if (!channel) {
        tAbout about;
        about.channel = &name;
        // A name declared and not made is no unknown one: its caller learns why it is missing.
        const auto failed = _failedChannels.find(foldedKey(name));
        if (failed != _failedChannels.end()) {
            // The code of the earlier failure is raised again, so the caller gets the reason the
            // channel is missing and not just that it is unknown.
            about.problem = "the channel could not be made";
            QZ_RAISE_ABOUT(failed->second.getCode(), about, status);
        } else {
            QZ_RAISE_ABOUT(nQZCABA100::kErrorTaskChannelUnknown, about, status);
        }
    }
    return channel;
}

tTask::tRequired* tTask::_findRequired(const tText& name) {
    const auto found = _requiredIndex.find(foldedKey(name));
    return found == _requiredIndex.end() ? nullptr : found->second;
}

// The way in for channels the user declares. A failure is kept under the name, so that later
// lookups and channels using the name can say why it is missing; a successful second try forgets
// it.
void tTask::addChannel(const tText& name, const tText& physicalChannel,
                       const std::vector<std::string>& expertClasses, tStatus2& status) {
    if (status.isFatal())
        return;
    _addChannel(name, physicalChannel, expertClasses, false, false, status);
    // Whichever layer refused to make it (the device, an expert, the allocator), the user learns
    // which channel it was.
    nameChannel(name, status);
    // A name taken already is the other channel's, which stays as it is.
    if (status.isNotFatal())
        _failedChannels.erase(foldedKey(name));
    else if (!name.allocationFailed() && !_find(name))
        setChannelFailure(toU16(name), status);
}

// Records a fatal failure for a name, whether or not a channel has it. Warnings and empty names
// are ignored.
void tTask::setChannelFailure(const std::u16string& name, const tStatus2& failure) {
    if (failure.isNotFatal() || name.empty())
        return;
    const std::u16string key = foldedKey(name.data(), name.size());
    if (const auto found = _channelIndex.find(key); found != _channelIndex.end()) {
        // _verifyOne merges this into every later outcome, so the channel keeps failing however
        // often it is verified.
        merge(found->second->failure, failure);
        // The task's last verification no longer holds: the next read of any channel verifies it
        // again, and this channel and its users fail.
        for (const auto& each : _channels)
            if (each->scaler) {
                // The reference is given back before the pointer is cleared. Without a scaler,
                // readSamples has to go through verifyChannel.
                each->scaler->removeReference();
                each->scaler = nullptr;
            }
        return;
    }
    // The first use of a key creates a clean status for it; after that the first error stays.
    merge(_failedChannels[key], failure);
}

// The result points into the channel or into _failedChannels, so it holds only until that entry
// changes. Null means that no failure of a user's channel is known under the name.
const tStatus2* tTask::_declaredFailure(const tText& name) const {
    // Hidden and task-made channels were never the user's: their errors pass as they are.
    if (const tChannel* channel = _find(name))
        return !channel->hidden && !channel->madeByTask && channel->status.isFatal() ? &channel->status
                                                                                     : nullptr;
    const auto failed = _failedChannels.find(foldedKey(name));
    return failed == _failedChannels.end() ? nullptr : &failed->second;
}

// Works on a local channel until the last lines and then enters it in the index and the list, so a
// refusal at any step leaves the task's lists as they were. From the creation of the experts on,
// every failing path has to go through _destroy, since deleting the channel object alone does not
// delete them.
void tTask::_addChannel(const tText& name, const tText& physicalChannel,
                        const std::vector<std::string>& expertClasses, bool hidden, bool madeByTask,
                        tStatus2& status) {
    if (status.isFatal())
        return;
    if (name.allocationFailed()) {
        raiseNameNotCopied(status, __LINE__);
        return;
    }
    if (physicalChannel.allocationFailed()) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return;
    }
    tAbout aboutChannel;
    aboutChannel.channel = &name;
    // Both cases leave here: an empty name is raised as an unknown channel, a name already taken
    // as an operation that is not supported.
    if (name.empty() || _find(name)) {
        QZ_RAISE_ABOUT(name.empty() ? nQZCABA100::kErrorTaskChannelUnknown
                                    : nQZCABA100::kErrorOperationNotSupported,
                       aboutChannel, status);
        return;
    }
    // "Device/physical channel"; none for a channel computed from other channels.
    const bool calculated = physicalChannel.empty();
    // The split is at the first slash: "Dev1/port0/line1" gives the device "Dev1" and the physical
    // channel "port0/line1". Text without a slash yields no device and is refused below.
    const size_t slash = physicalChannel.find(u'/');
    const tText deviceName = slash == tText::npos ? tText() : physicalChannel.substr(0, slash);
    const tText physical = slash == tText::npos ? tText() : physicalChannel.substr(slash + 1);
    if (deviceName.allocationFailed() || physical.allocationFailed()) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return;
    }
    tSimulatedDevice* device = slash == tText::npos ? nullptr : findDevice(deviceName);
    // Overwritten with the kind of the physical channel below. A calculated channel keeps this
    // value and so counts as an input.
    tSimulatedChannelKind kind = tSimulatedChannelKind::kVoltage;
    if (calculated && expertClasses.empty()) {
        tAbout about = aboutChannel;
        about.problem = "a channel without a physical channel needs an expert that computes its values";
        QZ_RAISE_ABOUT(nQZCABA100::kErrorTaskChannelUnknown, about, status);
        return;
    }
    // The order of the tests matters: device is looked at before it is used, and the last call
    // also fills in kind, which the stacking rules need.
    if (!calculated && (!device || physical.empty() || !device->findPhysicalChannelKind(physical, kind))) {
        tAbout about = aboutChannel;
        about.physical = &physicalChannel;
        QZ_RAISE_ABOUT(nQZCABA100::kErrorTaskChannelUnknown, about, status);
        return;
    }

    // Each expert on a layer it can take its input from.
    for (size_t i = 0; i < expertClasses.size(); ++i) {
        // A class that has no stacking rule is let through here; whether it can serve shows when
        // it is created.
        const tStackingRule* rule = findStackingRule(expertClasses[i].c_str());
        // The list is top first, so the next entry is the layer below. With two experts on
        // "Dev1/ai0" the first is checked against the second and the second against the kind of
        // device channel.
        const char* lower = i + 1 < expertClasses.size() ? expertClasses[i + 1].c_str() : nullptr;
        const bool allowed =
            !rule || (lower || !calculated ? mayStandOn(*rule, lower, kind) : rule->withoutDevice);
        if (!allowed) {
            const std::string problem = "it cannot stand on " +
                                        (lower        ? std::string(lower)
                                         : calculated ? std::string("a channel without a device channel")
                                                      : deviceChannelOfKind(kind)) +
                                        "; it stands on " + describeStackingRule(*rule);
            tAbout about = aboutChannel;
            about.className = expertClasses[i].c_str();
            // The physical channel is named only when the refused expert would stand right on it.
            about.physical = lower || calculated ? nullptr : &physicalChannel;
            about.problem = problem.c_str();
            QZ_RAISE_ABOUT(nQZCABA100::kErrorTaskStackImpossible, about, status);
            return;
        }
    }

    auto channel = std::make_unique<tChannel>();
    channel->name = name;
    channel->hidden = hidden;
    channel->madeByTask = madeByTask;
    channel->device = device;
    channel->output = kind == tSimulatedChannelKind::kAnalogOutput;

    // The configuration tree: the top expert gets the deepest node, the device the endpoint. A
    // calculated channel has only its experts' nodes.
    if (!calculated && !_addDeviceNodes(*channel, *device, physical)) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return;
    }
    for (size_t i = 0; i < expertClasses.size(); ++i) {
        auto node = std::make_unique<tPhysicalChannelConfiguration>();
        // Each node hangs below the one before. Two experts on a device channel give device node,
        // endpoint, bottom expert, top expert, and the last one is where the top expert starts.
        // For a calculated channel the first node has no parent.
        node->setParent(channel->nodes.empty() ? nullptr : channel->nodes.back().get());
        channel->nodes.push_back(std::move(node));
    }
    // Looks at the channel's own copy of the name, which may have failed although the caller's was
    // good.
    if (channel->name.allocationFailed()) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return;
    }
    for (const std::string& className : expertClasses) {
        tChannel::tExpert made;
        int32_t bare = 0;
        // The class named by this member counts as not registered without the broker being asked.
        if (className == _unregisteredClass)
            bare = nQZCABA100::kErrorClassNotRegistered;
        else
            made.record = nQZKOB100::tClass::forName(className.c_str(), bare);
        if (bare == 0) {
            made.object = made.record.newInstance(bare);
            // A creator that gives nothing and says nothing ran out of memory.
            if (!made.object && bare == 0)
                bare = nQZCABA100::kErrorOutOfMemory;
        }
        if (made.object)
            made.expert = nQZKOB100::kobCast<iDeviceExpert>(made.object);
        if (!made.expert) {
            const std::string problem = classProblem(className, bare, !madeByTask);
            tAbout about = aboutChannel;
            about.className = className.c_str();
            about.problem = problem.c_str();
            // The problem text already explains these two statuses, so the number is reported only
            // for the others.
            about.brokerStatus =
                bare == nQZCABA100::kErrorClassNotRegistered || bare == nQZCABA100::kErrorAbstractClass
                    ? 0
                    : bare;
            if (bare == nQZCABA100::kErrorOutOfMemory)
                QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
            else
                QZ_RAISE_ABOUT(nQZCABA100::kErrorTaskExpertClassUnusable, about, status);
            // This object is not in the channel's list yet, so _destroy would miss it; the experts
            // made before it are released by _destroy.
            if (made.object) {
                int32_t fresh = 0;
                made.record.deleteInstance(made.object, fresh);
            }
            _destroy(*channel, status);
            return;
        }
        channel->experts.push_back(made);
    }

    // A calculated channel's bottom expert gets no device expert.
    iDeviceExpert* deviceExpert = device;
    for (size_t i = 0; i < channel->experts.size(); ++i) {
        iDeviceExpert* expert = channel->experts[i].expert;
        expert->attachToDevice(this, nQZHLX200::tSessionReference(&_session), status);
        // Every expert gets the one below it, and the bottom one gets the device or null. All
        // links are made before createChannel is called, because only the front expert receives
        // that call.
        expert->setDeviceExpert(
            i + 1 < channel->experts.size() ? channel->experts[i + 1].expert : deviceExpert, status);
    }
    // There is always a last node here: a device channel brings two of its own and a calculated
    // one has at least one expert.
    tPhysicalChannelConfigurationItr position(channel->nodes.back().get());
    // A calculated channel has experts (refused above otherwise).
    if (!channel->experts.empty())
        channel->top = channel->experts.front().expert->createChannel(name, position, status);
    else if (device)
        channel->top = device->createChannel(name, position, status);
    // An expert that returns no channel and raises nothing would otherwise leave a channel with a
    // null top, which findAttribute and _verifyOne use unchecked.
    if (!channel->top && status.isNotFatal())
        QZ_RAISE_ABOUT(nQZCABA100::kErrorRequiredObjectMissing, aboutChannel, status);
    if (status.isFatal()) {
        // With top cleared, _destroy does not ask the experts to delete a channel that was not
        // properly made; it still removes the device's channel by name.
        channel->top = nullptr;
        _destroy(*channel, status);
        return;
    }
    // The index can hold a plain pointer because the channel stays at its address when the vector
    // grows and moves its unique_ptr.
    _channelIndex[foldedKey(channel->name)] = channel.get();
    _channels.push_back(std::move(channel));
    // Makes the scan table out of date, as the new channel may add a column or change whose
    // samples fill one.
    ++_generation;
}

// Builds both nodes aside and hands them over only when every copied name is good, so on false the
// channel has no new nodes.
bool tTask::_addDeviceNodes(tChannel& channel, tSimulatedDevice& device, const tText& physical) {
    auto deviceNode = std::make_unique<tPhysicalChannelConfiguration>();
    deviceNode->deviceIdentifier() = device.getName();
    deviceNode->componentGUID() = device.getComponentGUID();
    auto endpoint = std::make_unique<tPhysicalChannelConfiguration>();
    endpoint->setParent(deviceNode.get());
    endpoint->setEndpoint(true);
    endpoint->deviceIdentifier() = device.getName();
    endpoint->componentGUID() = device.getComponentGUID();
    // The push_back is tested first because element 0 exists only if it succeeded.
    const bool copied = endpoint->physicalChannelNames().push_back(physical) &&
                        !endpoint->physicalChannelNames()[0].allocationFailed() &&
                        !deviceNode->deviceIdentifier().allocationFailed() &&
                        !endpoint->deviceIdentifier().allocationFailed();
    if (!copied)
        return false;
    // The endpoint's parent pointer stays right: moving the unique_ptr does not move the node.
    channel.nodes.push_back(std::move(deviceNode));
    channel.nodes.push_back(std::move(endpoint));
    return true;
}

void tTask::_destroy(tChannel& channel, tStatus2& status) {
    // The scaler is released first, while the experts it was built from still exist.
    if (channel.scaler) {
        channel.scaler->removeReference();
        channel.scaler = nullptr;
    }
    if (channel.top) {
        // Deletion goes the way of creation: through the front expert, or straight to the device
        // if there are no experts. A channel without experts always has a device.
        if (channel.experts.empty())
            channel.device->deleteChannel(channel.name, status);
        else
            channel.experts.front().expert->deleteChannel(channel.name, status);
    }
    for (tChannel::tExpert& expert : channel.experts) {
        int32_t fresh = 0;
        // The result is ignored; the remaining experts have to be released whatever one of them
        // reports.
        expert.record.deleteInstance(expert.object, fresh);
    }
    channel.experts.clear();
    channel.top = nullptr;
    // Whatever the experts did, the device channel must not stay behind.
    tStatus2 fresh;
    if (channel.device)
        channel.device->deleteChannel(channel.name, fresh);
}

// Takes the channel out of list, index and cache first, then out of its uses, and destroys it
// last. The local pointer keeps it alive, and its name usable, until the end.
void tTask::_removeChannelAt(size_t index, tStatus2& status) {
    std::unique_ptr<tChannel> channel = std::move(_channels[index]);
    _channels.erase(_channels.begin() + static_cast<std::ptrdiff_t>(index));
    _channelIndex.erase(foldedKey(channel->name));
    if (_lastFound == channel.get())
        _lastFound = nullptr;
    ++_generation;
    // It no longer uses what it used.
    const auto uses = _usesIndex.find(foldedKey(channel->name));
    if (uses != _usesIndex.end()) {
        // Moved out and erased before the loop, because removeChannelUser calls _forgetUse, which
        // would otherwise edit the list being walked.
        const std::vector<tText> used = std::move(uses->second);
        _usesIndex.erase(uses);
        tStatus2 scratch;
        for (const tText& name : used)
            removeChannelUser(name, channel->name, scratch);
    }
    _destroy(*channel, status);
}

void tTask::removeChannel(const tText& name, tStatus2& status) {
    const tChannel* channel = _findOrRaise(name, status);
    if (!channel)
        return;
    // The last made is the likeliest to go first.
    for (size_t i = _channels.size(); i-- > 0;) {
        if (_channels[i].get() == channel) {
            _removeChannelAt(i, status);
            return;
        }
    }
}

std::vector<std::u16string> tTask::getChannelNames(bool withHidden) const {
    std::vector<std::u16string> names;
    for (const auto& channel : _channels)
        if (withHidden || !channel->hidden)
            names.push_back(toU16(channel->name));
    return names;
}

bool tTask::isHiddenChannel(const tText& name) const {
    const tChannel* channel = _find(name);
    return channel && channel->hidden;
}

// The search starts at the top expert. A null result without an error is turned into one here, so
// callers can take null to mean that the status is fatal.
nQZHLX200::tAttributeBase* tTask::findAttribute(const tText& channelName, int32_t attributeID,
                                                tStatus2& status) {
    tChannel* channel = _findOrRaise(channelName, status);
    if (!channel)
        return nullptr;
    nQZHLX200::tAttributeBase* attribute = channel->top->findAttribute(attributeID, status);
    if (!attribute && status.isNotFatal()) {
        tAbout about;
        about.channel = &channel->name;
        about.attributeID = attributeID;
        about.problem = "no expert of the channel has it, nor has its device channel";
        QZ_RAISE_ABOUT(nQZCABA100::kErrorTaskAttributeUnknown, about, status);
    }
    nameChannel(channel->name, status);
    return status.isFatal() ? nullptr : attribute;
}

tAttributeKind tTask::getAttributeKind(const tText& channel, int32_t attributeID, tStatus2& status) {
    return attributeKindOf(findAttribute(channel, attributeID, status));
}

void tTask::setAttribute(const tText& channel, int32_t attributeID, const tAttributeValue& value,
                         tStatus2& status) {
    nQZHLX200::tAttributeBase* attribute = findAttribute(channel, attributeID, status);
    if (!attribute)
        return;
    // The write is marked as the user's, which is the state the attribute stores with the value.
    writeAttributeValue(*attribute, value, nQZHLX200::kAttributeStateUser, status);
    // Whoever refused the write, the user learns which channel it was.
    nameChannel(channel, status);
}

tAttributeValue tTask::getAttribute(const tText& channel, int32_t attributeID, tStatus2& status) {
    nQZHLX200::tAttributeBase* attribute = findAttribute(channel, attributeID, status);
    if (!attribute)
        return tAttributeValue();
    tAttributeValue value = readAttributeValue(*attribute, status);
    nameChannel(channel, status);
    return value;
}

// ---- verification ----

namespace {

// A copy of the name at the end of the list; false with -50352 (and the list as it was) when the
// copy cannot be allocated.
bool appendName(std::vector<tText>& list, const tText& name, tStatus2& status) {
    list.push_back(name);
    if (!list.back().allocationFailed())
        return true;
    list.pop_back();
    QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
    return false;
}

} // namespace

// Writes the relation in both places: the user into the channel, the channel into the user's uses.
// If the second cannot be written the first is taken back, so the two never disagree. A user
// already known changes nothing.
void tTask::_addUser(tChannel& channel, const tText& user, tStatus2& status) {
    for (const tText& known : channel.users)
        if (known == user)
            return;
    if (appendName(channel.users, user, status) && !_noteUse(channel.name, user, status))
        channel.users.pop_back();
}

bool tTask::_noteUse(const tText& used, const tText& user, tStatus2& status) {
    const auto entry = _usesIndex.try_emplace(foldedKey(user)).first;
    for (const tText& known : entry->second)
        if (known == used)
            return true;
    if (appendName(entry->second, used, status))
        return true;
    // The lookup may have created the entry just now; an empty one is removed, so that an entry in
    // _usesIndex means at least one use.
    if (entry->second.empty())
        _usesIndex.erase(entry);
    return false;
}

void tTask::_forgetUse(const tText& used, const tText& user) {
    const auto found = _usesIndex.find(foldedKey(user));
    if (found == _usesIndex.end())
        return;
    std::vector<tText>& list = found->second;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const tText& known) { return known == used; }),
               list.end());
    // Keeps the same rule when the last use goes.
    if (list.empty())
        _usesIndex.erase(found);
}

void tTask::_dropUnusedChannels() {
    // Dropping one channel may leave another without users: passes until none goes.
    for (bool dropped = true; dropped;) {
        dropped = false;
        // Backwards, so that erasing an entry does not shift those still to be visited. Suppose
        // channel 0 uses channel 1 and both were made by the task: the first pass keeps 1, drops 0
        // and so frees 1, the second drops 1, and the third finds nothing and ends.
        for (size_t i = _channels.size(); i-- > 0;) {
            if (i >= _channels.size())
                continue;
            const tChannel& channel = *_channels[i];
            if ((channel.hidden || channel.madeByTask) && channel.users.empty()) {
                tStatus2 scratch;
                // Errors from dropping an unused channel are not reported, as the user did not ask
                // for its removal.
                _removeChannelAt(i, scratch);
                dropped = true;
            }
        }
    }
}

// Tries each name that is wanted but has no channel as a device channel of the same name, so
// "Dev1/ai0" can be required without being declared. Names that fail stay in the list, with the
// reason for _verifyOne to report, and are tried again next time.
void tTask::_makeRequiredChannels() {
    for (size_t i = 0; i < _required.size();) {
        tRequired& required = *_required[i];
        tStatus2 outcome;
        // A channel declared and not made is no device channel to make in its place.
        if (const auto failed = _failedChannels.find(foldedKey(required.name));
            failed != _failedChannels.end())
            merge(outcome, failed->second);
        else if (!_find(required.name))
            _addChannel(required.name, required.name, {}, false, true, outcome);
        if (tChannel* made = _find(required.name)) {
            // The uses were noted when the users came; the names move over without a copy.
            for (tText& user : required.users)
                if (std::find(made->users.begin(), made->users.end(), user) == made->users.end())
                    made->users.push_back(std::move(user));
            // The index entry goes first: erasing from _required frees the object that required
            // refers to, and its name is needed for the key.
            _requiredIndex.erase(foldedKey(required.name));
            _required.erase(_required.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        required.failure = outcome;
        ++i;
    }
}

void tTask::verify(tStatus2& status) {
    if (status.isFatal())
        return;
    // A new number for each walk, so that a channel reached earlier as one used by another is not
    // verified twice.
    ++_pass;
    _dropUnusedChannels();
    _makeRequiredChannels();
    // By index: a verification may add channels.
    for (size_t i = 0; i < _channels.size(); ++i)
        _verifyInOrder(*_channels[i], _pass, status);
}

// Verifies one channel and what it uses. Unused channels are not dropped here, so the channel
// asked for cannot vanish before it is looked up.
void tTask::verifyChannel(const tText& name, tStatus2& status) {
    if (status.isFatal())
        return;
    ++_pass;
    _makeRequiredChannels();
    if (tChannel* channel = _findOrRaise(name, status))
        _verifyInOrder(*channel, _pass, status);
}

void tTask::_verifyInOrder(tChannel& channel, uint32_t pass, tStatus2& status) {
    if (channel.pass == pass)
        return;
    // Marked first, so that channels using each other end the walk.
    channel.pass = pass;
    // Stays true while the used channels are verified. One that uses this channel in turn sees it
    // and does not take its status, which is still that of the last walk.
    channel.verifying = true;
    const auto uses = _usesIndex.find(foldedKey(channel.name));
    // A used channel whose name could not be copied would go unverified before this one.
    tStatus2 copy;
    if (uses != _usesIndex.end()) {
        // By copy: a verification may change what is used.
        const std::vector<tText> used = uses->second;
        for (const tText& name : used) {
            if (name.allocationFailed()) {
                QZ_RAISE(copy, nQZCABA100::kErrorOutOfMemory, nullptr);
                break;
            }
            if (tChannel* other = _find(name); other && other != &channel)
                _verifyInOrder(*other, pass, status);
        }
    }
    _verifyOne(channel, copy);
    channel.verifying = false;
    // A failed channel does not stop the walk: the others are verified too, each with its own
    // status, and the caller gets the first error.
    merge(status, channel.status);
}

// Collects the failures known beforehand, lets the experts verify and build, then asks for an
// expression and creates the scaler from it. The single outcome runs through all steps, so the
// first error becomes the channel's status.
void tTask::_verifyOne(tChannel& channel, const tStatus2& before) {
    tStatus2 outcome;
    merge(outcome, before);
    merge(outcome, channel.failure);
    tAbout about;
    about.channel = &channel.name;
    // A channel it uses that could not be made, or that failed its verification (just before this
    // one), leaves it nothing to measure with. One the user declared has its own report: this one
    // says it failed.
    if (const auto uses = _usesIndex.find(foldedKey(channel.name)); uses != _usesIndex.end())
        for (const tText& name : uses->second) {
            // One that uses this one in turn is not verified yet: the experts refuse the circle.
            const tChannel* used = _find(name);
            if (used && used->verifying)
                continue;
            if (const tStatus2* failed = _declaredFailure(name)) {
                tAbout aboutUse = about;
                aboutUse.used = &name;
                aboutUse.problem = "the channel it uses failed";
                // The code is that of the used channel, while the report names both channels. If
                // an earlier fatal error is already in the outcome, nothing is raised.
                QZ_RAISE_ABOUT(failed->getCode(), aboutUse, outcome);
            } else if (const tRequired* required = _findRequired(name)) {
                // No channel has the name: the report names this channel and the one it lacks,
                // not the device channel the task tried to make of it.
                if (required->failure.getCode() == nQZCABA100::kErrorTaskChannelUnknown) {
                    tAbout aboutUse = about;
                    aboutUse.used = &name;
                    QZ_RAISE_ABOUT(nQZCABA100::kErrorTaskChannelUnknown, aboutUse, outcome);
                } else {
                    // Another reason, such as lack of memory, is handed on as it was recorded.
                    merge(outcome, required->failure);
                }
            } else if (used) {
                // Reached for hidden and task-made channels and for those without a fatal error,
                // so warnings of a used channel arrive here too.
                merge(outcome, used->status);
            }
        }
    for (tChannel::tExpert& expert : channel.experts)
        expert.expert->verifyConfiguration(outcome);
    // From the bottom up, so that the layers below an expert have built their part before it
    // builds its own; the verification above runs top down.
    for (size_t i = channel.experts.size(); i-- > 0;)
        channel.experts[i].expert->buildScalingChain(outcome);

    nQZBRIV100::iScaler* scaler = nullptr;
    nQZVRQL200::tScalerContext context;
    context.channelName = &channel.name;
    int32_t bare = 0;
    int32_t changed = 0;
    // Output and input channels take the same steps through different interfaces: find the
    // provider, get its expression, create the scaler.
    if (channel.output) {
        tObject* found =
            channel.top->findInterfaceBelow(nQZHLX200::iOutputProviderExpert::staticGetClass(bare), outcome);
        auto* provider = nQZKOB100::kobCast<nQZHLX200::iOutputProviderExpert>(found);
        nQZVRQL200::iOutputExpression* expression =
            provider ? provider->getOutputExpression(changed, outcome) : nullptr;
        if (expression)
            scaler = expression->createScaler(context, outcome);
    } else {
        tObject* found =
            channel.top->findInterfaceBelow(nQZHLX200::iInputProviderExpert::staticGetClass(bare), outcome);
        auto* provider = nQZKOB100::kobCast<nQZHLX200::iInputProviderExpert>(found);
        nQZVRQL200::iInputExpression* expression =
            provider ? provider->getInputExpression(changed, outcome) : nullptr;
        if (expression)
            scaler = expression->createScaler(context, outcome);
    }
    // Covers a stack in which a provider or expression is missing and nobody raised an error.
    if (!scaler && outcome.isNotFatal())
        QZ_RAISE_ABOUT(nQZCABA100::kErrorRequiredObjectMissing, about, outcome);
    // A scaler made in spite of an error is given back, so a channel whose verification failed
    // never keeps one.
    if (outcome.isFatal() && scaler) {
        scaler->removeReference();
        scaler = nullptr;
    }
    // The experts name the channel of what they refuse; the scalers cannot.
    nameChannel(channel.name, outcome);
    // The old scaler is released only now, when the new one is ready or known to be missing.
    if (channel.scaler)
        channel.scaler->removeReference();
    channel.scaler = scaler;
    channel.status = outcome;
}

// The pointer refers to the channel itself and lives no longer than it does. Before the first
// verification it shows a status as constructed.
const tStatus2* tTask::getChannelStatus(const tText& name) const {
    const tChannel* channel = _find(name);
    return channel ? &channel->status : nullptr;
}

// ---- data ----

void tTask::setSamples(const tText& channelName, const std::vector<double>& samples, tStatus2& status) {
    if (tChannel* channel = _findOrRaise(channelName, status)) {
        channel->samples = samples;
        channel->hasSamples = true;
        // The scan table may hold the samples used before and has to be filled again.
        ++_generation;
    }
}

// Returns converted samples, or an empty list when the status is fatal or there is nothing to
// read. A channel that still has a scaler is read without a new verification.
std::vector<double> tTask::readSamples(const tText& channelName, tStatus2& status) {
    tChannel* channel = _findOrRaise(channelName, status);
    if (!channel)
        return {};
    if (!channel->scaler)
        verifyChannel(channel->name, status);
    if (status.isFatal())
        return {};
    if (!channel->scaler) {
        // The verification succeeded before but the channel has no scaler since: report what it said.
        merge(status, channel->status);
        return {};
    }
    const std::vector<double>* given = _givenSamples(*channel);
    // The number of channels is a sufficient depth: a chain of uses longer than that has to
    // contain some channel twice.
    const size_t count = _scanCount(*channel, _channels.size());
    if (count == 0)
        return {};
    std::vector<double> values;
    tStatus2 converting;
    // While this is above zero, refusesAttributeChanges answers 1. It is a count and not a flag so
    // that a read within a read does not end the refusal early; no return may come between here
    // and the decrement.
    ++_converting;
    if (channel->output) {
        // An output is converted in place, from a copy of the samples given, with no raw scans.
        // The pointer cannot be null: an output channel has a device, and _scanCount then gives
        // more than 0 only when samples were found.
        values = *given;
        channel->scaler->scaleSamples(values.data(), sizeof(double), nullptr, 0,
                                      nQZBRIV100::kScalerDataTypeNone, count,
                                      nQZBRIV100::kScalerDataTypeFloat64, converting);
    } else {
        // One column for each raw index handed out. The minimum of 1 keeps the table and its
        // stride from being empty when no device channel exists.
        const size_t columns = std::max<uint32_t>(_rawIndexCounter, 1);
        _fillScans(count, columns);
        values.assign(count, 0.0);
        // The scaler gets whole scans and the distance between them in bytes, so 3 columns of
        // doubles make a stride of 24.
        channel->scaler->scaleSamples(
            values.data(), sizeof(double), _scans.data(), static_cast<uint32_t>(columns * sizeof(double)),
            nQZBRIV100::kScalerDataTypeFloat64, count, nQZBRIV100::kScalerDataTypeFloat64, converting);
    }
    --_converting;
    // What the scalers report (a sample beyond its sensor's curve, say) learns the channel here.
    nameChannel(channel->name, converting);
    merge(status, converting);
    // After an error the partly converted values are withheld; with a warning they are returned.
    if (status.isFatal())
        return {};
    return values;
}

// Samples set on the channel come first, then those of its physical channel. Null means none were
// found, which is not the same as an empty list.
const std::vector<double>* tTask::_givenSamples(const tChannel& channel) const {
    if (channel.hasSamples)
        return &channel.samples;
    if (!channel.device)
        return nullptr;
    const tSimulatedChannelExpert* own = channel.device->findChannelExpert(channel.name);
    return own ? channel.device->findPhysicalChannelSamples(own->getPhysicalChannelName()) : nullptr;
}

size_t tTask::_scanCount(const tChannel& channel, size_t depth) const {
    const std::vector<double>* given = _givenSamples(channel);
    // A channel with its own samples or a device does not look at the channels it uses; a device
    // channel without samples counts 0 scans.
    if (given || channel.device)
        return given ? given->size() : 0;
    // A calculated channel reads as many scans as the longest of the channels it uses; channels
    // that use each other end the walk.
    size_t count = 0;
    const auto uses = _usesIndex.find(foldedKey(channel.name));
    if (depth == 0 || uses == _usesIndex.end())
        return 0;
    // With used channels of 100 and 40 samples the result is 100; _fillScans repeats the last
    // sample of the shorter one. Self-use is skipped.
    for (const tText& name : uses->second)
        if (const tChannel* used = _find(name); used && used != &channel)
            count = std::max(count, _scanCount(*used, depth - 1));
    return count;
}

void tTask::_fillScans(size_t rows, size_t columns) {
    // The task's changes and those of all devices are added up to one stamp, which is compared
    // with the stamp of the last fill. A table filled for 100 rows also serves a read of 40; a
    // read of 200 fills it anew.
    uint64_t generation = _generation;
    for (const auto& device : _devices)
        generation += device->getSamplesGeneration();
    // Row i holds the same values whatever the number of rows, so the scans stay good for any
    // read of no more rows while nothing changed.
    if (generation == _scanGeneration && columns == _scanColumns && rows <= _scanRows)
        return;
    // Starts from zeros, so the column of a channel without samples reads 0.0.
    _scans.assign(rows * columns, 0.0);
    _scanRows = rows;
    _scanColumns = columns;
    _scanGeneration = generation;
    for (const auto& device : _devices) {
        for (const tSimulatedChannelExpert* expert : device->getChannelExperts()) {
            // Goes by the device's channels, not the task's, because only these have a raw index.
            // Samples set on the owning channel take precedence, as in _givenSamples.
            const tChannel* owner = _find(expert->getChannelName());
            const std::vector<double>* source = owner && owner->hasSamples ? &owner->samples : nullptr;
            if (!source)
                source = device->findPhysicalChannelSamples(expert->getPhysicalChannelName());
            if (!source || source->empty())
                continue;
            // Rows follow one another: with 3 columns, row 4 of raw index 2 is at 4 * 3 + 2 = 14.
            // A source that is too short repeats its last value, so {1, 2} fills four rows as 1,
            // 2, 2, 2; the empty source was skipped above, which keeps size() - 1 from wrapping.
            for (size_t i = 0; i < rows; ++i)
                _scans[i * columns + expert->getRawIndex()] = (*source)[std::min(i, source->size() - 1)];
        }
    }
}

std::vector<double> tTask::convertSamples(const tText& channel, const std::vector<double>& samples,
                                          tStatus2& status) {
    // The samples stay set on the channel after the call, and later reads of it or of its users
    // see them.
    setSamples(channel, samples, status);
    return status.isFatal() ? std::vector<double>() : readSamples(channel, status);
}

// ---- what tests look at ----

iChannelExpert* tTask::getTopExpert(const tText& name) const {
    const tChannel* channel = _find(name);
    return channel ? channel->top : nullptr;
}

std::vector<tObject*> tTask::getModuleExperts(const tText& name) const {
    // Top first, as the stack is kept. The pointers are borrowed and end with the channel.
    std::vector<tObject*> experts;
    if (const tChannel* channel = _find(name))
        for (const tChannel::tExpert& expert : channel->experts)
            experts.push_back(expert.object);
    return experts;
}

tSimulatedChannelExpert* tTask::getDeviceChannelExpert(const tText& name) const {
    const tChannel* channel = _find(name);
    return channel && channel->device ? channel->device->findChannelExpert(channel->name) : nullptr;
}

nQZBRIV100::iScaler* tTask::getScaler(const tText& name) const {
    const tChannel* channel = _find(name);
    // No reference is added for the caller, and the next verification may release this scaler.
    return channel ? channel->scaler : nullptr;
}

std::vector<std::u16string> tTask::getChannelUsers(const tText& name) const {
    std::vector<std::u16string> users;
    if (const tChannel* channel = _find(name))
        for (const tText& user : channel->users)
            users.push_back(toU16(user));
    return users;
}

std::vector<std::u16string> tTask::getPendingRequiredChannels() const {
    std::vector<std::u16string> names;
    for (const auto& required : _required)
        names.push_back(toU16(required->name));
    return names;
}

bool tTask::getChannelFlag(const tText& name, int32_t& flag) const {
    const tChannel* channel = _find(name);
    // False leaves the caller's flag untouched, so an unset flag cannot be mistaken for one of 0.
    if (!channel || !channel->flagSet)
        return false;
    flag = channel->flag;
    return true;
}

// ---- tObject and the accessor ----

void* tTask::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tTask, id);
    QZ_CAST_AS(nQZHLX200::iDeviceExpertAccessor, id);
    QZ_CAST_AS(nQZHLX200::iChannelTaskFacade, id);
    QZ_CAST_AS(nQZHLX200::iStorageSessionAccessor, id);
    return tObject::___CPPVOXDynamicCast(id);
}

tObject* tTask::___KOBGetTObject() {
    return this;
}

// Attributes are locked only while readSamples has its scalers at work, since a change in the
// middle could convert one block by two settings.
int32_t tTask::refusesAttributeChanges(tStatus2& status) {
    return status.isNotFatal() && _converting > 0 ? 1 : 0;
}

tObject* tTask::getTaskObject(tStatus2& status) {
    return status.isFatal() ? nullptr : this;
}

tObject* tTask::getDeviceObject(tStatus2&) {
    // The task spans its devices; the device of a channel is the expert at its bottom.
    return nullptr;
}

// ---- iChannelTaskFacade ----

iChannelExpert* tTask::getChannelExpert(const tText& channelName, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    // An unknown name gives null without an error here, unlike _findOrRaise; the caller decides
    // what that means.
    const tChannel* channel = _find(channelName);
    return channel ? channel->top : nullptr;
}

int32_t tTask::hasChannel(const tText& channelName, tStatus2& status) {
    if (status.isFatal())
        return 0;
    // Names that are only required and have no channel yet do not count.
    return _find(channelName) ? 1 : 0;
}

// Notes that a user needs a channel. If the channel exists the user is added to it; otherwise the
// name waits in _required, and no channel is made before the next verification.
void tTask::addRequiredChannel(const tText& channelName, const tText& userName, tStatus2& status) {
    if (status.isFatal())
        return;
    if (tChannel* channel = _find(channelName)) {
        _addUser(*channel, userName, status);
        return;
    }
    tRequired* required = _findRequired(channelName);
    if (!required) {
        auto made = std::make_unique<tRequired>();
        made->name = channelName;
        if (made->name.allocationFailed()) {
            QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
            return;
        }
        required = made.get();
        _required.push_back(std::move(made));
        // The index points at the object owned by the list, so both entries have to be added and
        // removed together.
        _requiredIndex[foldedKey(channelName)] = required;
    }
    for (const tText& user : required->users)
        if (user == userName)
            return;
    // As in _addUser, the name is taken back if the use cannot be noted on the other side.
    if (appendName(required->users, userName, status) && !_noteUse(channelName, userName, status))
        required->users.pop_back();
    if (status.isFatal() && required->users.empty()) {
        // No user is left to require it.
        tStatus2 scratch;
        // Needs a status of its own: the caller's is fatal by now, and removeChannelUser would
        // return without removing the empty entry.
        removeChannelUser(channelName, userName, scratch);
    }
}

void tTask::addChannelUser(const tText& channelName, const tText& userName, tStatus2& status) {
    addRequiredChannel(channelName, userName, status);
}

// Undoes addChannelUser on both sides. A channel left without users stays until the next verify,
// which drops it if it is hidden or made by the task; a name still waiting is forgotten with its
// last user.
void tTask::removeChannelUser(const tText& channelName, const tText& userName, tStatus2& status) {
    if (status.isFatal())
        return;
    auto drop = [&](std::vector<tText>& users) {
        users.erase(
            std::remove_if(users.begin(), users.end(), [&](const tText& user) { return user == userName; }),
            users.end());
    };
    _forgetUse(channelName, userName);
    if (tChannel* channel = _find(channelName)) {
        drop(channel->users);
        return;
    }
    tRequired* required = _findRequired(channelName);
    if (!required)
        return;
    drop(required->users);
    if (required->users.empty()) {
        // The index entry goes first. In the loop below the pointer is only compared and never
        // followed, as its object is freed when the entry is found.
        _requiredIndex.erase(foldedKey(channelName));
        for (size_t i = _required.size(); i-- > 0;)
            if (_required[i].get() == required)
                _required.erase(_required.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Makes the hidden channel that an expert needs for itself. If the name exists already, the user
// is added to that channel and the rest of the specification is not looked at.
void tTask::createLocalChannel(const nQZHLX200::tLocalChannelSpecification& specification,
                               const tText& userName, tStatus2& status) {
    if (status.isFatal())
        return;
    if (specification.allocationFailed()) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return;
    }
    const tText& name = specification.getName();
    if (tChannel* known = _find(name)) {
        _addUser(*known, userName, status);
        return;
    }
    tAbout about;
    about.channel = &name;
    if (specification.getPhysicalChannelNames().empty()) {
        QZ_RAISE_ABOUT(nQZCABA100::kErrorRequiredObjectMissing, about, status);
        return;
    }
    // Scale names come bottom first; the stack is named top first.
    std::vector<std::string> classes;
    for (const tText& scale : specification.getScaleNames()) {
        if (scale == u"_BuiltInTemperature") {
            // Inserting at the front turns the order round: "_BuiltInTemperature" followed by
            // "_AICustomScale" gives the custom scale expert on top of the other one.
            classes.insert(classes.begin(), kCjcExpertClass);
        } else if (scale == u"_AICustomScale") {
            // If the class is not registered, the scale is left out and the stack is built without
            // it, with no error.
            if (classIsRegistered(kAiCustomScaleExpertClass))
                classes.insert(classes.begin(), kAiCustomScaleExpertClass);
        } else {
            const std::string scaleName = toUtf8(scale);
            about.className = scaleName.c_str();
            // An unknown scale name is reported as the class that cannot be used; scaleName has to
            // outlive this call because the report only borrows it.
            QZ_RAISE_ABOUT(nQZCABA100::kErrorTaskExpertClassUnusable, about, status);
            return;
        }
    }
    // Puts device and channel together in the "device/physical channel" form that _addChannel
    // splits again. Only the first physical channel name is used.
    tText physical(specification.getEndpointDeviceIdentifier());
    physical.push_back(u'/');
    physical.append(specification.getPhysicalChannelNames()[0]);
    if (physical.allocationFailed()) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return;
    }
    // Called directly and not through addChannel, so a failure goes to the caller alone and is not
    // kept in _failedChannels.
    _addChannel(name, physical, classes, true, true, status);
    // Without a user the new channel would be dropped by the next verify.
    if (tChannel* made = status.isFatal() ? nullptr : _find(name))
        _addUser(*made, userName, status);
}

void tTask::setChannelFlag(const tText& channelName, int32_t flag, tStatus2& status) {
    if (tChannel* channel = _findOrRaise(channelName, status)) {
        channel->flagSet = true;
        channel->flag = flag;
    }
}

nQZYOT100::iStorageSession* tTask::getStorageSession(tStatus2& status) {
    return status.isFatal() ? nullptr : &_storage;
}

} // namespace nQZHOST
