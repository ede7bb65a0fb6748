#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "qzbriv/iScaler.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tPhysicalChannelConfiguration.h"
#include "qzhost/tAttributeValue.h"
#include "qzhost/tDeviceSession.h"
#include "qzhost/tSimulatedDevice.h"
#include "qzplov/tGenericStatusDescription.h"
#include "qztrax/tStatus2.h"
#include "qzyot/storage.h"

namespace nQZHOST {

// Report usages of the host's own task errors (channel names use usage 0).
constexpr int32_t kTaskUsageAttributeID = nQZPLOV100::kUsagePropertyID;
constexpr int32_t kTaskUsageClassName = nQZPLOV100::kUsageClassName;
constexpr int32_t kTaskUsagePhysicalChannel = nQZPLOV100::kUsagePhysicalChannel;
constexpr int32_t kTaskUsageBrokerStatus = nQZPLOV100::kUsageBrokerStatus;
constexpr int32_t kTaskUsageUsedChannel = nQZPLOV100::kUsageUsedChannel;

// A status that is not success names the channel, unless its description names one already (a
// bare code gets a description of its own); code and origin stay, and what cannot be allocated is
// left out. Every operation of the task on a channel ends with it.
QZHOST_API void nameChannel(const tText& channel, nQZTRAX100::tStatus2& status);

// The host's task: its simulated devices, its storage session and its channels, each channel a
// stack of module experts over a device channel expert. The task is the accessor of every expert
// it attaches (the owner of their attributes) and answers the casts to iChannelTaskFacade and
// iStorageSessionAccessor.
//
// A channel's life, as a module's integration test drives it:
//     nQZHOST::tTask task;
//     task.addDevice(u"Dev1", status);
//     task.addChannel(u"temp0", u"Dev1/ai0", {"nQZTOVK100::tThermocoupleExpert"}, status);
//     task.setAttribute(u"temp0", kAttrThermocoupleType, int64_t{kThermocoupleTypeK}, status);
//     task.verify(status);     // every expert top-down, every chain bottom-up, then the scaler
//     std::vector<double> t = task.convertSamples(u"temp0", {0.0, 0.004096}, status);
//     task.removeChannel(u"temp0", status);   // or let the task go
// Errors of the task itself: kErrorTaskChannelUnknown (no such channel or physical channel; a
// name whose addChannel failed gives that failure's code instead, saying it could not be made),
// kErrorTaskAttributeUnknown (the stack has no attribute of that ID), kErrorTaskExpertClassUnusable
// (an expert class not registered, not creatable or not an expert), kErrorTaskStackImpossible (an
// expert on a layer it cannot take its input from, see expertStacking.h), kErrorStreamTypeMismatch
// (a value the attribute cannot hold), each with a description naming what it is about.
class QZHOST_API tTask : public virtual nQZKOB100::tObject,
                         public virtual nQZHLX200::iDeviceExpertAccessor,
                         public virtual nQZHLX200::iChannelTaskFacade,
                         public virtual nQZHLX200::iStorageSessionAccessor {
public:
    tTask();
    tTask(const tTask&) = delete;
    tTask& operator=(const tTask&) = delete;
    // Removes every channel, the last made first, then the devices.
    ~tTask() override;

    // ---- devices and storage ----
    // A new device, known to the storage session by its component GUID; an existing name gives
    // the device that has it.
    tSimulatedDevice* addDevice(const tText& name, nQZTRAX100::tStatus2& status);
    tSimulatedDevice* findDevice(const tText& name) const;
    nQZYOT100::tMemoryStorageSession& getMemoryStorageSession() { return _storage; }
    // A stored custom scale, and the session's host address.
    void addScale(const nQZYOT100::tScaleSpecification& scale, nQZTRAX100::tStatus2& status);
    void setHostURL(const tText& url, nQZTRAX100::tStatus2& status);
    // The TEDS bit stream of a physical channel ("Dev1/ai0"), stored under the IPv4 part of the
    // session's host address and that key, as a TEDS expert looks for it.
    void addTedsBitstream(const tText& physicalChannel, const std::vector<uint8_t>& bytes, int32_t legacy,
                          nQZTRAX100::tStatus2& status);

    // ---- channels ----
    // Builds a channel: the module experts named (class names, top first) are created through the
    // broker, attached with the task as accessor and a session reference, stacked on each other
    // and on the device channel of physicalChannel ("Dev1/ai0"), and createChannel runs on the top
    // one. No class names: the device channel alone. An empty physicalChannel makes a calculated
    // channel: no device channel, its bottom expert (one that stands without a device,
    // expertStacking.h) given a null device expert; it reads as many scans as the channels it uses.
    void addChannel(const tText& name, const tText& physicalChannel,
                    const std::vector<std::string>& expertClasses, nQZTRAX100::tStatus2& status);
    // A channel its caller could not finish (a setting refused, its physical channel not
    // declared): made or not, its verifications fail with that failure from then on, and so do
    // those of the channels using it, for it. A channel that addChannel could not make is noted
    // so already. The name as the caller has it: no copy that the allocator could refuse.
    void setChannelFailure(const std::u16string& name, const nQZTRAX100::tStatus2& failure);
    // deleteChannel down the stack, then every module expert deleted through its class.
    void removeChannel(const tText& name, nQZTRAX100::tStatus2& status);
    // The task's channels in creation order; hidden ones only when asked for.
    std::vector<std::u16string> getChannelNames(bool withHidden = false) const;
    bool isHiddenChannel(const tText& name) const;

    // The attribute of that ID the top expert finds (findAttribute), or null with
    // kErrorTaskAttributeUnknown naming the ID and the channel.
    nQZHLX200::tAttributeBase* findAttribute(const tText& channel, int32_t attributeID,
                                             nQZTRAX100::tStatus2& status);
    tAttributeKind getAttributeKind(const tText& channel, int32_t attributeID, nQZTRAX100::tStatus2& status);
    // A user's write: state 1, committed, the observer told (writeAttributeValue). A refused write
    // names the channel in the status's description.
    void setAttribute(const tText& channel, int32_t attributeID, const tAttributeValue& value,
                      nQZTRAX100::tStatus2& status);
    // The current value after the retrieval strategy.
    tAttributeValue getAttribute(const tText& channel, int32_t attributeID, nQZTRAX100::tStatus2& status);

    // Verifies the task. Hidden and task-made channels no channel uses any longer go away, the
    // required channels not yet there are made (a name "Device/physical" gives a channel of that
    // device channel alone), and every channel is verified after the channels it uses: its
    // experts top-down (verifyConfiguration, each before the one below), its chains bottom-up
    // (buildScalingChain), then the top expert's input (output) expression gives the channel's
    // new scaler. A failing channel does not stop the others; each keeps its outcome
    // (getChannelStatus) and the status gets the first error.
    // A channel using one that was declared (added, not made by the task) and failed to be made or
    // verified fails with that channel's code, naming both and saying the channel it uses failed;
    // a used name that no channel declares gives kErrorTaskChannelUnknown, naming it as the
    // channel used.
    void verify(nQZTRAX100::tStatus2& status);
    // The same for one channel and what it uses.
    void verifyChannel(const tText& name, nQZTRAX100::tStatus2& status);
    // The outcome of the channel's last verification, or null for no such channel.
    const nQZTRAX100::tStatus2* getChannelStatus(const tText& name) const;

    // ---- data ----
    // The raw samples a channel's device channel gives, in the device's units.
    void setSamples(const tText& channel, const std::vector<double>& samples, nQZTRAX100::tStatus2& status);
    // One block through the channel's scaler (the channel is verified first when it has none).
    // Input channels: a block of scans, one column per device channel of the task, each from the
    // samples of the channel that owns it, or else of its physical channel, held at the last value
    // when shorter and 0 when there are none; as many scans as this channel has samples (its
    // own, or else its physical channel's). Output
    // channels: the samples are the values written, converted in place into device values.
    std::vector<double> readSamples(const tText& channel, nQZTRAX100::tStatus2& status);
    // setSamples, then readSamples.
    std::vector<double> convertSamples(const tText& channel, const std::vector<double>& samples,
                                       nQZTRAX100::tStatus2& status);

    // ---- what tests look at ----
    nQZHLX200::iChannelExpert* getTopExpert(const tText& channel) const;
    // The module experts of the channel, top first.
    std::vector<nQZKOB100::tObject*> getModuleExperts(const tText& channel) const;
    tSimulatedChannelExpert* getDeviceChannelExpert(const tText& channel) const;
    nQZBRIV100::iScaler* getScaler(const tText& channel) const;
    // The channels that use this one.
    std::vector<std::u16string> getChannelUsers(const tText& channel) const;
    // Required channels that the next verification makes.
    std::vector<std::u16string> getPendingRequiredChannels() const;
    // Whether setChannelFlag named the channel, and with what.
    bool getChannelFlag(const tText& channel, int32_t& flag) const;
    tDeviceSession& getSession() { return _session; }
    // From now on the task makes no expert of the class, as if it were not registered: a test sees
    // what a missing class does to a stack (a hidden channel's) while the class is registered.
    void treatClassAsUnregistered(std::string className) { _unregisteredClass = std::move(className); }

    // tObject
    using nQZKOB100::tObject::___CPPVOXDynamicCast;
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;
    nQZKOB100::tObject* ___KOBGetTObject() override;

    // iDeviceExpertAccessor: changes are refused only while the task converts data.
    int32_t refusesAttributeChanges(nQZTRAX100::tStatus2& status) override;
    nQZKOB100::tObject* getTaskObject(nQZTRAX100::tStatus2& status) override;
    nQZKOB100::tObject* getDeviceObject(nQZTRAX100::tStatus2& status) override;

    // iChannelTaskFacade
    nQZHLX200::iChannelExpert* getChannelExpert(const tText& channelName,
                                                nQZTRAX100::tStatus2& status) override;
    int32_t hasChannel(const tText& channelName, nQZTRAX100::tStatus2& status) override;
    void addRequiredChannel(const tText& channelName, const tText& userName,
                            nQZTRAX100::tStatus2& status) override;
    // A channel not there yet becomes a required one.
    void addChannelUser(const tText& channelName, const tText& userName,
                        nQZTRAX100::tStatus2& status) override;
    // Unknown channels and users are no error.
    void removeChannelUser(const tText& channelName, const tText& userName,
                           nQZTRAX100::tStatus2& status) override;
    // The hidden channel's stack comes from its scale names, bottom first: "_BuiltInTemperature"
    // is "nQZTOVK100::tCJCExpert" (kErrorTaskExpertClassUnusable naming it while it is not
    // registered), "_AICustomScale" is "nQZTOVK100::tAIcustomScaleExpert" when that class is
    // registered and left out otherwise. The stack is built at once, so its errors (such as the
    // cold-junction expert's) reach the caller as they are. An existing name just gains the user.
    void createLocalChannel(const nQZHLX200::tLocalChannelSpecification& specification, const tText& userName,
                            nQZTRAX100::tStatus2& status) override;
    void setChannelFlag(const tText& channelName, int32_t flag, nQZTRAX100::tStatus2& status) override;

    // iStorageSessionAccessor
    nQZYOT100::iStorageSession* getStorageSession(nQZTRAX100::tStatus2& status) override;

    static const nQZKOB100::tClassID classID;

private:
    struct tChannel;
    struct tRequired {
        tText name;
        std::vector<tText> users;
        nQZTRAX100::tStatus2 failure; // why the last verification could not make it
    };

    tChannel* _find(const tText& name) const;
    tChannel* _findOrRaise(const tText& name, nQZTRAX100::tStatus2& status) const;
    // Why a declared channel of that name failed (its making or its last verification), or null.
    const nQZTRAX100::tStatus2* _declaredFailure(const tText& name) const;
    tRequired* _findRequired(const tText& name);
    void _addChannel(const tText& name, const tText& physicalChannel,
                     const std::vector<std::string>& expertClasses, bool hidden, bool madeByTask,
                     nQZTRAX100::tStatus2& status);
    // The device and endpoint nodes of a channel on a device; false when a name cannot be copied.
    static bool _addDeviceNodes(tChannel& channel, tSimulatedDevice& device, const tText& physical);
    void _destroy(tChannel& channel, nQZTRAX100::tStatus2& status);
    void _removeChannelAt(size_t index, nQZTRAX100::tStatus2& status);
    // -50352 when a name cannot be copied; nothing is then added.
    void _addUser(tChannel& channel, const tText& user, nQZTRAX100::tStatus2& status);
    // What a user uses, kept beside the users lists so that removing a user touches only those.
    bool _noteUse(const tText& used, const tText& user, nQZTRAX100::tStatus2& status);
    void _forgetUse(const tText& used, const tText& user);
    void _dropUnusedChannels();
    void _makeRequiredChannels();
    void _verifyInOrder(tChannel& channel, uint32_t pass, nQZTRAX100::tStatus2& status);
    // What failed before the channel's experts ran (before) stops them and becomes its status.
    void _verifyOne(tChannel& channel, const nQZTRAX100::tStatus2& before);
    // The channel's own samples, else its physical channel's, or null.
    const std::vector<double>* _givenSamples(const tChannel& channel) const;
    // The scans a read of the channel converts: its samples, its physical channel's, or for a
    // calculated channel the most of the channels it uses (followed depth deep).
    size_t _scanCount(const tChannel& channel, size_t depth) const;
    // Brings the task's scans up to date for a read of that many rows.
    void _fillScans(size_t rows, size_t columns);

    nQZYOT100::tMemoryStorageSession _storage;
    tDeviceSession _session;
    std::vector<std::unique_ptr<tSimulatedDevice>> _devices;
    std::vector<std::unique_ptr<tChannel>> _channels;
    std::vector<std::unique_ptr<tRequired>> _required;
    std::unordered_map<std::u16string, tChannel*> _channelIndex;
    mutable tChannel* _lastFound = nullptr;
    std::unordered_map<std::u16string, tRequired*> _requiredIndex;
    // By folded name: why each channel declared and not made failed.
    std::unordered_map<std::u16string, nQZTRAX100::tStatus2> _failedChannels;
    // The class treatClassAsUnregistered named; none when empty.
    std::string _unregisteredClass;
    // By user: the names of the channels and required channels it uses.
    std::unordered_map<std::u16string, std::vector<tText>> _usesIndex;
    // The task's scans (one column per device channel), kept while no samples or channels change.
    std::vector<double> _scans;
    size_t _scanRows = 0;
    size_t _scanColumns = 0;
    uint64_t _scanGeneration = 0;
    uint64_t _generation = 1;
    uint32_t _rawIndexCounter = 0;
    uint32_t _pass = 0;
    int32_t _converting = 0;
};

} // namespace nQZHOST
