// The expert bases tTovkan and tTransducerExpert over small fakes of the host (device expert,
// device channel, accessor, task, strategies), and the shared helpers in misc.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "qzcabs/tVector.h"
#include "qzhlx/attributeCreation.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tAttribute.h"
#include "qzhlx/tContinuousRangeErrorDescription.h"
#include "qzhlx/tIntrinsicTypeReportable.h"
#include "qzhlx/tPhysicalChannelConfiguration.h"
#include "qzkep/memory.h"
#include "qzkob/tClass.h"
#include "qzkob/tMemoryObjectStream.h"
#include "qzplov/tGenericStatusDescriptionWithF64.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "qztrax/tStatus2Description.h"
#include "qzvrql/tInputLinearScaleExpression.h"
#include "support/allocationSweep.h"
#include "support/testClass.h"
#include "tInputTEDSLinearScaleExpression.h"
#include "tTovkan.h"
#include "tTransducerExpert.h"

using namespace nQZTOVK100;
using namespace nQZHLX200;
using namespace nQZCABA100;
using nQZKOB100::kobCast;
using nQZKOB100::tClassID;
using nQZKOB100::tObject;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

// The test experts derive from module classes, which are built without RTTI: this file needs the
// same flag (-fno-rtti) to link. Built with RTTI it only reports that it was skipped.
namespace {

using tText = nQZCABS100::tCaseInsensitiveBasicString;
using tTextList = nQZCABS100::tVector<tText>;
using tTextAttribute = tAttribute<tText>;
using tTextListAttribute = tAttribute<tTextList>;

// Both codes are negative, so a status that holds one counts as an error. The positive 200043
// further down is the contrast: there a status is only a warning and is left alone.
constexpr int32_t kDeviceRejects = -201000;
constexpr int32_t kInitializerFails = -201001;

// Raises with the component and source "test". A test that checks for a source such as
// "source/tTovkan" can therefore tell an error raised by the module from one raised by a fake. No
// description is attached, and the tests of bare codes build on that.
void fail(tStatus2& status, int32_t code) {
    nQZTRAX100::raiseStatus(status, code, "test", "test", 0);
}

// The result is a standard string, which compares unit by unit, so a change of letter case in a
// name fails a test. The length comes from the text itself and not from a terminator.
std::u16string exact(const tText& text) {
    return std::u16string(text.c_str(), text.size());
}

// Keeps the order of the list. The expectations on terminal lists compare whole vectors, so the
// positive terminal has to come before the negative one.
std::vector<std::u16string> texts(const tTextList& list) {
    std::vector<std::u16string> out;
    for (const tText& text : list)
        out.push_back(exact(text));
    return out;
}

// Tells the interfaces apart by the address of their class ID, not by its contents. An ID that
// matches none of the three gets the class of iChannelExpert, so a new interface needs its own
// branch here; without one the search would silently run for the wrong class.
nQZKOB100::tClass classOf(const tClassID& id) {
    int32_t bare = 0;
    if (&id == &iChannelExpertScaler::classID)
        return iChannelExpertScaler::staticGetClass(bare);
    if (&id == &iInputProviderExpert::classID)
        return iInputProviderExpert::staticGetClass(bare);
    if (&id == &iOutputProviderExpert::classID)
        return iOutputProviderExpert::staticGetClass(bare);
    return iChannelExpert::staticGetClass(bare);
}

// (usage, value) of every entry of a generic description: attribute IDs and integers as numbers,
// doubles as numbers, texts as themselves.
struct tEntry {
    // The usage says what role an entry plays in the message. The tests rely on usage 0 being the
    // channel name.
    int32_t usage;
    // Meaningful for attribute IDs, integers and doubles. For a text entry it is just whatever the
    // integer member of the value holds, so compare the text instead.
    double number;
    std::u16string text;
};
// Gives an empty list both for a status without a description and for a description of another
// kind. A test that expects no entries therefore can't tell the two apart, and checks
// getDescription() as well where the difference matters. Range error descriptions also pass the
// cast, which is how the channel name is read from them.
std::vector<tEntry> entriesOf(const tStatus2& status) {
    std::vector<tEntry> out;
    auto* generic = kobCast<nQZPLOV100::tGenericStatusDescription>(status.getDescription());
    if (!generic)
        return out;
    // The keys and the entry values run in parallel: key i holds the usage and the data type of
    // value i.
    const auto& keys = generic->getUsageAndDataTypeVector();
    for (uint32_t i = 0; i < generic->getEntryCount(); ++i) {
        const auto& value = generic->getEntryValue(i);
        // The text is copied whatever the data type is. The type decides only which numeric member
        // is read below.
        tEntry entry{keys[i].usage, 0.0, exact(value.text)};
        if (keys[i].dataType == nQZPLOV100::kDataTypeDouble)
            entry.number = value.doubleValue;
        else
            entry.number = value.signedValue;
        out.push_back(entry);
    }
    return out;
}

// --- Strategies ---

// Clamps a double's current value into [low, high] the way a device coerces, or rejects.
class tDeviceCommit : public iAttributeCommittalStrategy {
public:
    // Returns 0 together with an error for a refusal and 1 for acceptance. An attribute that isn't
    // a double is accepted unchanged. The call and the state are recorded before the refusal, so a
    // rejected commit can be counted too.
    int32_t commit(tAttributeBase& attribute, tStatus2& status) override {
        ++calls;
        // Taken before the value is touched, so it shows which state the caller had already given
        // the attribute when it committed.
        stateSeen = attribute.getState();
        if (rejectWith) {
            fail(status, rejectWith);
            return 0;
        }
        auto* value = attributeCast<tAttribute<double>>(&attribute);
        if (value) {
            const double current = value->getCurrentValue();
            // Changes the current value alone; the desired value stays what the caller wrote. With
            // low -20 and high 2, a pushed 5 becomes 2 and a pushed -45 becomes -20.
            value->assignValueIfDifferent(current < low ? low : current > high ? high : current, status);
        }
        return 1;
    }
    int32_t calls = 0;
    // Starts at -1 so that a commit that never came can't look like one of the attribute states.
    int32_t stateSeen = -1;
    // Zero accepts; any other value is the error code that every commit fails with.
    int32_t rejectWith = 0;
    // The default bounds are far wider than any value in these tests, so a strategy used without
    // setting them accepts each value as it is.
    double low = -1e300;
    double high = 1e300;
};

// Supplies a text only when the attribute is asked for it. The attribute's own default stays as it
// was until then, so a reader that skips retrieval would see the wrong name.
class tTextRetrieval : public iAttributeRetrievalStrategy {
public:
    explicit tTextRetrieval(const char16_t* value) : _value(value) {}
    void retrieve(tAttributeBase& attribute, tStatus2& status) override {
        ++calls;
        // The result of the cast is used without a check, so this strategy belongs on text
        // attributes only.
        attributeCast<tTextAttribute>(&attribute)->assignValueIfDifferent(_value, status);
    }
    int32_t calls = 0;

private:
    // Not copied: the characters must outlive the strategy. The tests pass literals.
    const char16_t* _value;
};

// --- Host fakes ---

class tFakeSession final : public iReferenceCounted {
public:
    // The count starts at 0 and nothing is deleted when it returns there. A session can thus live
    // on the stack, and its count is exactly the number of references held at that moment.
    virtual ~tFakeSession() = default;
    void addReference() override { ++references; }
    void removeReference() override { --references; }
    int32_t references = 0;
};

// Stands for the task that finds the top expert of a channel by name. It holds plain pointers, so
// the test owns the experts and has to keep them alive.
class tFakeTask : public virtual iChannelTaskFacade {
public:
    iChannelExpert* getChannelExpert(const tText& channelName, tStatus2& status) override {
        if (status.isFatal())
            return nullptr;
        auto found = channels.find(exact(channelName));
        // An unknown name gives null without raising an error. The helpers under test have to turn
        // that into kErrorRequiredObjectMissing themselves.
        return found == channels.end() ? nullptr : found->second;
    }
    int32_t hasChannel(const tText&, tStatus2&) override { return 0; }
    void addRequiredChannel(const tText&, const tText&, tStatus2&) override {}
    void addChannelUser(const tText&, const tText&, tStatus2&) override {}
    void removeChannelUser(const tText&, const tText&, tStatus2&) override {}
    void createLocalChannel(const tLocalChannelSpecification&, const tText&, tStatus2&) override {}
    void setChannelFlag(const tText&, int32_t, tStatus2&) override {}
    // Lists the interfaces that a cast on this object answers. A fake that gains another interface
    // needs a line for it here as well as the base class.
    void* ___CPPVOXDynamicCast(const tClassID* id) override {
        QZ_CAST_AS(iChannelTaskFacade, id);
        return tObject::___CPPVOXDynamicCast(id);
    }
    std::map<std::u16string, iChannelExpert*> channels;
};

// One object serves both as the device accessor and as the storage session accessor. The expert is
// handed only the former, and the creation test checks that it finds the latter on the same
// object.
class tFakeAccessor : public virtual iDeviceExpertAccessor, public virtual iStorageSessionAccessor {
public:
    int32_t refusesAttributeChanges(tStatus2&) override { return refuses; }
    tObject* getTaskObject(tStatus2&) override { return nullptr; }
    tObject* getDeviceObject(tStatus2&) override { return nullptr; }
    nQZYOT100::iStorageSession* getStorageSession(tStatus2&) override { return nullptr; }
    void* ___CPPVOXDynamicCast(const tClassID* id) override {
        QZ_CAST_AS(iDeviceExpertAccessor, id);
        QZ_CAST_AS(iStorageSessionAccessor, id);
        return tObject::___CPPVOXDynamicCast(id);
    }
    // Nonzero makes this owner refuse every attribute change. It lets a test find out whether the
    // owner was asked at all.
    int32_t refuses = 0;
};

// The device's channel expert at the bottom of the stack: limits, terminals, device name and the
// name of an extra range initializer. Its scale turns volts into millivolts going down.
class tFakeChannel : public virtual iChannelExpert,
                     public virtual iChannelExpertScaler,
                     public virtual iOutputProviderExpert {
public:
    // Sets defaults and no user values, so a limit of the device that leaves the default state
    // must have been written by the expert. The range [-10, 10] is also what a rejected push has
    // to come back to.
    tFakeChannel() {
        tStatus2 status;
        maximum.setDefaultValue(10.0, status);
        minimum.setDefaultValue(-10.0, status);
        deviceName.setDefaultValue(u"Dev1", status);
        positive.setDefaultValue(u"ai0", status);
        negative.setDefaultValue(u"ai8", status);
        extraInitializer.setDefaultValue(u"", status);
        // Counted without allocating, so that the fault-injection sweeps reach only the expert.
        for (int32_t attributeID : {kAttrMax, kAttrMin, kAttrDeviceName, kAttrPositiveInputTerminal,
                                    kAttrNegativeInputTerminal, kAttrExtraRangeInitializerClass})
            lookups[attributeID] = 0;
    }
    // Records the link only while the status is clean, so a test that finds it set knows that the
    // expert linked itself during a successful stretch of the creation.
    void setUpperExpert(iChannelExpert* upperExpert, tStatus2& status) override {
        if (status.isNotFatal())
            upper = upperExpert;
    }
    tAttributeBase* findDeviceAttribute(int32_t attributeID, uint64_t selector, tStatus2& status) override {
        if (status.isFatal())
            return nullptr;
        // Keeps the selector with the ID, so a test can check that it came down the stack
        // unchanged. The look-up then goes through findAttribute and is counted there too.
        deviceLookups.push_back({attributeID, selector});
        return findAttribute(attributeID, status);
    }
    tAttributeBase* findAttribute(int32_t attributeID, tStatus2& status) override {
        if (status.isFatal())
            return nullptr;
        // Counted before the hidden check, so a look-up that finds nothing still counts. The tests
        // of the connection update use this to prove that a failed update isn't tried again.
        ++lookups[attributeID];
        // A hidden attribute is absent without an error, the way a device that lacks it would
        // answer.
        if (hidden.count(attributeID))
            return nullptr;
        switch (attributeID) {
        case kAttrMax:
            return &maximum;
        case kAttrMin:
            return &minimum;
        case kAttrDeviceName:
            return &deviceName;
        case kAttrPositiveInputTerminal:
            return &positive;
        case kAttrNegativeInputTerminal:
            return &negative;
        case kAttrExtraRangeInitializerClass:
            return &extraInitializer;
        default:
            return nullptr;
        }
    }
    tObject* findInterfaceBelow(const nQZKOB100::tClass& interfaceClass, tStatus2& status) override {
        if (status.isFatal())
            return nullptr;
        ++interfaceLookups;
        const tClassID* id = interfaceClass.getClassID();
        // Compares class IDs by address, like classOf. The channel is found as a scaler in any
        // case, but as an output provider only when a test asks for it; this makes both outcomes
        // of a search down the stack reachable.
        if (id == &iChannelExpertScaler::classID || (id == &iOutputProviderExpert::classID && providesOutput))
            return static_cast<tObject*>(this);
        return nullptr;
    }
    tObject* findInterfaceAbove(const nQZKOB100::tClass&, tStatus2&) override { return nullptr; }
    void exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, tStatus2& status) override {
        // Writes a recognisable number in place of real attributes. A reader finds it at the right
        // place only if whatever was written before it was read back completely.
        writer.writeInt32(kExportMark, status);
    }
    // Direction 1 goes down into the device and multiplies, so 3 V becomes 3000. Direction 2 comes
    // up from it and divides, so 2000 becomes 2 V. The inversion flag is left alone because a
    // positive factor keeps the order of two limits.
    double scale(double value, int32_t, int32_t direction, int32_t, int32_t&, tStatus2& status) override {
        if (status.isFatal())
            return value;
        if (direction == 1)
            return value * 1000.0;
        if (direction == 2)
            return value / 1000.0;
        return value;
    }
    nQZVRQL200::iOutputExpression* getOutputExpression(int32_t&, tStatus2&) override { return nullptr; }
    void* ___CPPVOXDynamicCast(const tClassID* id) override {
        QZ_CAST_AS(iChannelExpert, id);
        QZ_CAST_AS(iChannelExpertScaler, id);
        QZ_CAST_AS(iOutputProviderExpert, id);
        return tObject::___CPPVOXDynamicCast(id);
    }

    static constexpr int32_t kExportMark = 4242;
    tAttribute<double> maximum{kAttrMax};
    tAttribute<double> minimum{kAttrMin};
    tTextAttribute deviceName{kAttrDeviceName};
    tTextAttribute positive{kAttrPositiveInputTerminal};
    tTextAttribute negative{kAttrNegativeInputTerminal};
    tTextAttribute extraInitializer{kAttrExtraRangeInitializerClass};
    // Attribute IDs that this channel is to deny having. Tests add to it in the middle of a run to
    // make an attribute disappear.
    std::set<int32_t> hidden;
    // Number of look-ups for each attribute ID, whether or not the attribute was found.
    std::map<int32_t, int32_t> lookups;
    std::vector<std::pair<int32_t, uint64_t>> deviceLookups;
    int32_t interfaceLookups = 0;
    bool providesOutput = false;
    // The expert last stacked on this channel. It isn't owned and is not cleared when that
    // expert's channel goes.
    iChannelExpert* upper = nullptr;
};

// The bottom of the chain of device experts. It hands out the channel a test gave it and records
// what it is asked, and the remaining steps do nothing, so any effect a test sees comes from the
// expert itself.
class tFakeDevice : public virtual iDeviceExpert {
public:
    int32_t refusesAttributeChanges(tStatus2&) override { return 0; }
    tObject* getTaskObject(tStatus2&) override { return nullptr; }
    tObject* getDeviceObject(tStatus2&) override { return nullptr; }
    void attachToDevice(iDeviceExpertAccessor*, tSessionReference, tStatus2&) override {}
    void setDeviceExpert(iDeviceExpert*, tStatus2&) override {}
    void prepareChannelCreation(tStatus2&) override {}
    iChannelExpert* createChannel(const tText& channelName, tPhysicalChannelConfigurationItr& position,
                                  tStatus2& status) override {
        if (status.isFatal())
            return nullptr;
        // Recorded before the failure below, so a refused creation appears in the list as well.
        created.push_back(exact(channelName));
        // Keeps the address and not a copy. The test can then check that the expert moved the
        // position on from its own node to that node's parent.
        positionSeen = &position.getPhysicalChannelConfigurationRef();
        if (failWith) {
            fail(status, failWith);
            return nullptr;
        }
        // May be null without an error. The expert has to accept this as a channel that has no
        // lower expert.
        return channel;
    }
    // Runs whatever the status is, because deletion has to work while an error is being handled.
    // The code that came in is recorded: 0 shows that the expert passed a fresh status, an error
    // shows that it passed the caller's on.
    void deleteChannel(tText channelName, tStatus2& status) override {
        deleted.push_back(exact(channelName));
        deleteCodes.push_back(status.getCode());
    }
    void prepareVerification(tStatus2&) override {}
    void verifyConfiguration(tStatus2&) override {}
    void prepareScalingChain(tStatus2&) override {}
    void buildScalingChain(tStatus2&) override {}
    void* ___CPPVOXDynamicCast(const tClassID* id) override {
        QZ_CAST_AS(iDeviceExpert, id);
        return tObject::___CPPVOXDynamicCast(id);
    }

    // Not owned. Null makes a successful creation that yields no channel.
    iChannelExpert* channel = nullptr;
    // Nonzero makes createChannel fail with this code after it has recorded the call.
    int32_t failWith = 0;
    std::vector<std::u16string> created;
    std::vector<std::u16string> deleted;
    std::vector<int32_t> deleteCodes;
    const tPhysicalChannelConfiguration* positionSeen = nullptr;
};

// --- Range initializers registered for these tests ---

struct tInitializerLog {
    // Names in the order in which the initializers ran, including one that went on to fail.
    std::vector<std::string> applied;
    int32_t created = 0;
    // Objects built minus objects destroyed. It must be back at 0 after an initialisation, whether
    // that succeeded or failed.
    int32_t live = 0;
    int32_t ownFailsWith = 0;
};
// Global because the expert creates the initializers by class name, which leaves a test without a
// pointer to them. The fixture replaces it with a fresh log before each test, and the tests that
// loop over cases do so themselves.
tInitializerLog gLog;

// Wide enough to hold each default the initializers set: 100, 0 and 50.
const nQZHLX200::tContinuousRangeFlyweight<double> kTestRange{-1000.0, 1000.0, 0};

// The common base counts the objects, so a leaked initializer shows up even when its class turned
// out to be the wrong kind.
class tLoggedObject : public virtual tObject {
public:
    tLoggedObject() {
        ++gLog.created;
        ++gLog.live;
    }
    ~tLoggedObject() override { --gLog.live; }
};

// The expert's own initializer: 6109 100, 6110 0, 8649 "Thermocouple".
class tOwnRangeInitializer : public tLoggedObject, public virtual iAttributeRangeInitializer {
public:
    // Logs first and then fails before it adds anything. A failed run therefore leaves its name in
    // the log but no limits in the expert.
    void initializeRanges(iAttributeProvider& provider, tStatus2& status) override {
        gLog.applied.push_back("own");
        if (gLog.ownFailsWith) {
            fail(status, gLog.ownFailsWith);
            return;
        }
        addDoubleAttribute(provider, kAttrMax, 100.0, kTestRange, status);
        addDoubleAttribute(provider, kAttrMin, 0.0, kTestRange, status);
        addWStringAttribute(provider, kAttrConnectionName, u"Thermocouple", status);
    }
    void* ___CPPVOXDynamicCast(const tClassID* id) override {
        QZ_CAST_AS(iAttributeRangeInitializer, id);
        return tObject::___CPPVOXDynamicCast(id);
    }
};

// The device's extra initializer: a narrower maximum.
class tDeviceRangeInitializer : public tLoggedObject, public virtual iAttributeRangeInitializer {
public:
    // Sets only the maximum. When it runs after the expert's own initializer, 50 replaces 100 and
    // the minimum of 0 stays, so the defaults show the order in which the two ran.
    void initializeRanges(iAttributeProvider& provider, tStatus2& status) override {
        gLog.applied.push_back("device");
        addDoubleAttribute(provider, kAttrMax, 50.0, kTestRange, status);
    }
    void* ___CPPVOXDynamicCast(const tClassID* id) override {
        QZ_CAST_AS(iAttributeRangeInitializer, id);
        return tObject::___CPPVOXDynamicCast(id);
    }
};

// A registered class that can be created but doesn't answer the cast to
// iAttributeRangeInitializer. It covers the case where the name is known and the object has to be
// released again unused.
class tNotAnInitializer : public tLoggedObject {};

// Registered while the program starts, before any test runs. The strings must match the names that
// the tests and the expert declarations use, since the expert finds these classes by name alone.
const auto gOwnInitializerClass =
    nQZTEST::registerTestClass<tOwnRangeInitializer>("test::tOwnRangeInitializer");
const auto gDeviceInitializerClass =
    nQZTEST::registerTestClass<tDeviceRangeInitializer>("test::tDeviceRangeInitializer");
const auto gNotAnInitializerClass = nQZTEST::registerTestClass<tNotAnInitializer>("test::tNotAnInitializer");

// --- A concrete expert for these tests ---

// A linear sensor: physical = slope x electrical + offset; its normalised quantity is the
// electrical value divided by an excitation. With a TEDS linear expression it converts through
// the base's defaults.
class tLinearSensorExpert : public tTransducerExpert {
public:
    tLinearSensorExpert(double slope, double offset);

    // The declaration of this expert passes no class name, so the base asks here. That is why a
    // test can change initializerName for each object.
    void getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) override {
        name.assign(initializerName.c_str());
    }
    void convertToPhysical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                           tStatus2& status) override {
        if (status.isFatal())
            return;
        // With a TEDS expression set, the whole conversion is left to the base, which comes back
        // through normalizedToElectrical and electricalToNormalized below.
        if (getTEDSLinearExpression()) {
            tTransducerExpert::convertToPhysical(value, limitRole, coerce, inverted, status);
            return;
        }
        // With slope -2 and offset 10, an electrical 1 becomes a physical 8.
        value = _slope * value + _offset;
        // Toggles the flag instead of setting it, so that two decreasing experts in one stack
        // cancel out and the limits end up in their original order.
        if (_slope < 0)
            inverted = !inverted;
    }
    void convertToElectrical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                             tStatus2& status) override {
        if (status.isFatal())
            return;
        if (getTEDSLinearExpression()) {
            tTransducerExpert::convertToElectrical(value, limitRole, coerce, inverted, status);
            return;
        }
        // The exact inverse of convertToPhysical: 8 goes back to (8 - 10) / -2 = 1. The slope must
        // not be zero.
        value = (value - _offset) / _slope;
        if (_slope < 0)
            inverted = !inverted;
    }
    // The expression belongs to the expert, so the pointer is valid as long as the expert is.
    nQZVRQL200::iInputExpression* getNormalizedInputExpression(tStatus2& status) override {
        return status.isFatal() ? nullptr : &normalized;
    }
    // An expert that names its connection itself may fail on its own.
    void updateConnectionInfo(tStatus2& status) override {
        // Raised before the base's own update, so the base is entered with an error status in that
        // case.
        if (connectionUpdateFailsWith)
            fail(status, connectionUpdateFailsWith);
        tTransducerExpert::updateConnectionInfo(status);
    }
    // Multiplies by the excitation, and electricalToNormalized divides by it. The two must stay
    // inverses, or a range that was pushed and read back would no longer match.
    double normalizedToElectrical(double value, tStatus2& status) override {
        return status.isFatal() ? value : value * excitation;
    }
    double electricalToNormalized(double value, tStatus2& status) override {
        return status.isFatal() ? value : value / excitation;
    }
    nQZKOB100::tClass getClass(int32_t& status) const override;
    tObject* ___KOBGetTObject() override { return static_cast<tObject*>(this); }
    void* ___CPPVOXDynamicCast(const tClassID* id) override {
        QZ_CAST_AS(tLinearSensorExpert, id);
        return tTransducerExpert::___CPPVOXDynamicCast(id);
    }

    // What the test reaches inside.
    int32_t rangeChangedMark() const { return isRangeChanged() ? 1 : 0; }
    // These three open protected members of the base to the tests, so that limits and names can be
    // written and inspected directly without passing through getAttribute, which may start a
    // connection update.
    tAttribute<double>& maximumAttribute() { return _maximum; }
    tAttribute<double>& minimumAttribute() { return _minimum; }
    tTextAttribute& connectionName() { return _connectionName; }

    static const tClassID classID;
    std::string initializerName = "test::tOwnRangeInitializer";
    int32_t connectionUpdateFailsWith = 0;
    nQZVRQL200::tInputLinearScaleExpression normalized;
    // At 1 the normalised and the electrical values are equal, so the excitation matters only to a
    // test that sets it.
    double excitation = 1.0;

private:
    double _slope;
    double _offset;
};

const tClassID tLinearSensorExpert::classID{"test::tLinearSensorExpert"};
// Names its range initializer itself; a later initialisation puts the range back.
constexpr nQZTOVK100::tExpertDeclaration kLinearSensor =
    nQZTOVK100::declareExpert<tLinearSensorExpert>(nullptr, nQZTOVK100::kOptionResetRangeOnReinitialization);
// Defined outside the class because it passes kLinearSensor, and that declaration in turn names
// the class.
tLinearSensorExpert::tLinearSensorExpert(double slope, double offset)
    : tTransducerExpert(kLinearSensor), _slope(slope), _offset(offset) {}
// Gives registration a type that needs no constructor arguments. It is registered under the name
// of tLinearSensorExpert, and getClass returns that registration for each linear sensor whatever
// its slope is.
class tUnitLinearSensorExpert : public tLinearSensorExpert {
public:
    tUnitLinearSensorExpert() : tLinearSensorExpert(1.0, 0.0) {}
};
const auto gLinearSensorClass =
    nQZTEST::registerTestClass<tUnitLinearSensorExpert>("test::tLinearSensorExpert");
nQZKOB100::tClass tLinearSensorExpert::getClass(int32_t&) const {
    return gLinearSensorClass.getClass();
}

// An expert that declares itself, so that the base runs its skeletons around its steps; a step may
// fail with a bare code.
class tDeclaredSensorExpert : public tTransducerExpert {
public:
    tDeclaredSensorExpert();
    // The tests of this expert don't create a channel or look up its class, so an empty class is
    // enough.
    nQZKOB100::tClass getClass(int32_t&) const override { return nQZKOB100::tClass(); }
    tObject* ___KOBGetTObject() override { return static_cast<tObject*>(this); }
    void* ___CPPVOXDynamicCast(const tClassID* id) override {
        QZ_CAST_AS(tDeclaredSensorExpert, id);
        return tTransducerExpert::___CPPVOXDynamicCast(id);
    }
    static const tClassID classID;
    // The code that both steps raise without a description. The skeleton around the step is then
    // what has to add the channel name.
    int32_t stepFailsWith = 0;

protected:
    // The base calls this from verifyConfiguration and buildSteps from buildScalingChain. Both
    // override the steps alone, so what surrounds them is still the base's code.
    void verifySteps(tStatus2& status) override { nQZTOVK100::raiseBareCode(status, stepFailsWith); }
    void buildSteps(tStatus2& status) override { nQZTOVK100::raiseBareCode(status, stepFailsWith); }
};
const tClassID tDeclaredSensorExpert::classID{"test::tDeclaredSensorExpert"};
// Names the range initializer in the declaration itself, unlike the linear sensor, which is asked
// for it through a virtual method.
constexpr nQZTOVK100::tExpertDeclaration kDeclaredSensor =
    nQZTOVK100::declareExpert<tDeclaredSensorExpert>("test::tOwnRangeInitializer");
tDeclaredSensorExpert::tDeclaredSensorExpert() : tTransducerExpert(kDeclaredSensor) {}

// A declared expert with bounds: its own conversions double the value either way, so a test sees
// which of the base's steps ran.
class tBoundedSensorExpert : public tDeclaredSensorExpert {
public:
    // Written by the test before a conversion, and copied out unchanged on each request.
    tConversionBounds bounds;

protected:
    // Fills in the bounds even with an error status and reports through the result whether they
    // may be used.
    bool conversionBounds(int32_t, tConversionBounds& out, tStatus2& status) override {
        out = bounds;
        return status.isNotFatal();
    }
    // Doubling in both directions means the two are deliberately not inverses. Each case can then
    // be worked out from the number of steps that ran, without a physical formula in the way.
    void physicalFromElectrical(double& value, int32_t, int32_t, tStatus2&) override { value *= 2.0; }
    void electricalFromPhysical(double& value, int32_t, int32_t, tStatus2&) override { value *= 2.0; }
};

// y = -2x + 10: a higher physical value gives a lower electrical one.
constexpr double kDecreasingSlope = -2.0;
constexpr double kDecreasingOffset = 10.0;

// A channel tree: the device, its endpoint Dev1/ai0, then one node per expert stacked on it.
struct tConfigurationTree {
    // The parents run from upper to lower to endpoint to device, the direction in which creation
    // walks. The nodes point at each other inside this object, so it has to stay where it was
    // built.
    tConfigurationTree() {
        endpoint.setParent(&device);
        // The mark by which an expert recognises the node whose device name, GUID and physical
        // channel names it remembers.
        endpoint.setEndpoint(true);
        endpoint.deviceIdentifier() = u"Dev1";
        // The first and the last byte are set, so a copy that stops short or starts late compares
        // unequal.
        endpoint.componentGUID().bytes[0] = 0xAB;
        endpoint.componentGUID().bytes[15] = 0x01;
        endpoint.physicalChannelNames().push_back(tText(u"Dev1/ai0"));
        // A second name shows that the expert takes the first of the list and not the last.
        endpoint.physicalChannelNames().push_back(tText(u"Dev1/ai1"));
        lower.setParent(&endpoint);
        upper.setParent(&lower);
    }
    tPhysicalChannelConfiguration device;
    tPhysicalChannelConfiguration endpoint;
    tPhysicalChannelConfiguration lower;
    tPhysicalChannelConfiguration upper;
};

class TovkanTest : public ::testing::Test {
protected:
    // Attaches only the lower expert and creates no channel. Each test decides when and how the
    // creation happens, because a second creation on the same expert is refused.
    void SetUp() override {
        gLog = tInitializerLog();
        device.channel = &channel;
        attach(expert, &device);
    }

    void attach(tLinearSensorExpert& target, iDeviceExpert* below) {
        tStatus2 status;
        target.attachToDevice(&accessor, tSessionReference(), status);
        target.setDeviceExpert(below, status);
        // A failed assertion in a helper ends the helper and not the test, so the test goes on
        // after it; the later assertions have to cope with that.
        ASSERT_EQ(status.getCode(), 0);
    }
    iChannelExpert* create(tLinearSensorExpert& target, tPhysicalChannelConfiguration& node, tStatus2& status,
                           const char16_t* name = u"ch0") {
        // A new iterator for each call: createChannel takes it by reference and moves it along the
        // tree, so a used one would start at the wrong node.
        tPhysicalChannelConfigurationItr position(&node);
        return target.createChannel(tText(name), position, status);
    }
    void createExpert() {
        tStatus2 status;
        ASSERT_NE(create(expert, tree.lower, status), nullptr) << renderStatus(status);
    }
    // The upper expert stacked on the expert, which then stands on the device.
    void createStack() {
        // Attaches the upper expert to the lower one and creates through the top. That creates the
        // lower expert's channel on the way down, so createExpert must not be called before it.
        attach(upper, &expert);
        tStatus2 status;
        ASSERT_NE(create(upper, tree.upper, status), nullptr) << renderStatus(status);
    }
    // Goes through getAttribute on purpose, since that call is what brings the terminal lists up
    // to date. An attribute that isn't a text list gives an empty list.
    tTextList listAttribute(tTovkan& target, int32_t attributeID, tStatus2& status) {
        auto* list = attributeCast<tTextListAttribute>(target.getAttribute(attributeID, status));
        return list ? list->getCurrentValue() : tTextList();
    }
    // Writes both limits as the user would and leaves them unverified, so the next
    // verifyConfiguration has something to push. The order of the two isn't checked here, which
    // lets a test set up a conflict.
    void setRange(double minimum, double maximum) {
        tStatus2 status;
        expert.minimumAttribute().setAttributeValue(kAttributeStateUser, minimum, status);
        expert.maximumAttribute().setAttributeValue(kAttributeStateUser, maximum, status);
        ASSERT_EQ(status.getCode(), 0);
    }

    // The tree and the fakes are declared before the experts that point at them. Members are
    // destroyed in reverse order, so the experts go first.
    tConfigurationTree tree;
    tFakeAccessor accessor;
    tFakeChannel channel;
    tFakeDevice device;
    tLinearSensorExpert expert{kDecreasingSlope, kDecreasingOffset};
    // Increasing: z = 3 y.
    tLinearSensorExpert upper{3.0, 0.0};
};

// --- Creation and deletion ---

TEST_F(TovkanTest, CreateChannelLinksTheStackAndRemembersTheEndpoint) {
    tStatus2 status;
    iChannelExpert* created = create(expert, tree.lower, status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    // The caller gets the expert itself and not the device's channel underneath: the top of the
    // stack speaks for the whole channel.
    EXPECT_EQ(created, static_cast<iChannelExpert*>(&expert));
    EXPECT_EQ(device.created, std::vector<std::u16string>{u"ch0"});
    // Creation started at the expert's own node, so the device has to be given the node one step
    // further down.
    EXPECT_EQ(device.positionSeen, &tree.endpoint);
    // The link has to be made in both directions: the device's channel learns of the expert above
    // it, and the expert keeps the channel below.
    EXPECT_EQ(channel.upper, static_cast<iChannelExpert*>(&expert));
    EXPECT_EQ(expert.getLowerExpert(), static_cast<iChannelExpert*>(&channel));
    EXPECT_EQ(exact(expert.getChannelName()), u"ch0");
    EXPECT_TRUE(expert.isInitialized());
    EXPECT_EQ(exact(expert.getEndpointDeviceIdentifier()), u"Dev1");
    // The endpoint offers Dev1/ai0 and Dev1/ai1; the first one is taken.
    EXPECT_EQ(exact(expert.getPhysicalChannelName()), u"Dev1/ai0");
    EXPECT_EQ(expert.getComponentGUID(), tree.endpoint.getComponentGUIDRef());
    // Owners bound to the accessor, which also serves the storage session.
    EXPECT_EQ(expert.maximumAttribute().getOwner(), static_cast<iDeviceExpertAccessor*>(&accessor));
    EXPECT_EQ(expert.connectionName().getOwner(), static_cast<iDeviceExpertAccessor*>(&accessor));
    EXPECT_EQ(expert.getStorageSessionAccessor(), static_cast<iStorageSessionAccessor*>(&accessor));
}

TEST_F(TovkanTest, SecondCreateChannelIsRefusedAndLeavesTheFirst) {
    createExpert();
    tStatus2 status;
    EXPECT_EQ(create(expert, tree.lower, status, u"other"), nullptr);
    EXPECT_EQ(status.getCode(), kErrorOperationNotSupported);
    EXPECT_STREQ(status.getSource(), "source/tTovkan");
    // The refusal comes before the device is asked, so no second channel is made that would then
    // need undoing.
    EXPECT_EQ(device.created.size(), 1u);
    EXPECT_EQ(exact(expert.getChannelName()), u"ch0");
    EXPECT_EQ(expert.getLowerExpert(), static_cast<iChannelExpert*>(&channel));
}

TEST_F(TovkanTest, FailedInitialisationUndoesTheChannelWithAFreshStatus) {
    gLog.ownFailsWith = kInitializerFails;
    tStatus2 status;
    EXPECT_EQ(create(expert, tree.lower, status), nullptr);
    EXPECT_EQ(status.getCode(), kInitializerFails);
    EXPECT_EQ(device.deleted, std::vector<std::u16string>{u"ch0"});
    // The code 0 matters: the undo runs with a status of its own. If it got the failed one, steps
    // that do nothing on an error would be skipped and the channel would stay behind on the
    // device.
    EXPECT_EQ(device.deleteCodes, std::vector<int32_t>{0});
    EXPECT_TRUE(expert.getChannelName().empty());
    EXPECT_EQ(expert.getLowerExpert(), nullptr);
    EXPECT_FALSE(expert.isInitialized());
    // The initializer that failed was released as well.
    EXPECT_EQ(gLog.live, 0);

    // The next attempt runs the first initialisation in full.
    gLog.ownFailsWith = 0;
    tStatus2 again;
    EXPECT_NE(create(expert, tree.lower, again), nullptr) << renderStatus(again);
    EXPECT_TRUE(expert.isInitialized());
}

TEST_F(TovkanTest, DeviceFailureOrNoDeviceExpertCreatesNothing) {
    device.failWith = kDeviceRejects;
    tStatus2 status;
    EXPECT_EQ(create(expert, tree.lower, status), nullptr);
    EXPECT_EQ(status.getCode(), kDeviceRejects);
    // The device made nothing, so there is nothing to delete, and the name is empty as if creation
    // had never been tried.
    EXPECT_TRUE(device.deleted.empty());
    EXPECT_TRUE(expert.getChannelName().empty());
    // No initializer was even created, which shows that the attributes are initialised only after
    // the lower channel exists.
    EXPECT_EQ(gLog.created, 0);

    // Never attached, so it has no device expert to create on. That is an error of its own, unlike
    // a device expert that returns no channel.
    tLinearSensorExpert orphan(1.0, 0.0);
    tStatus2 missing;
    EXPECT_EQ(create(orphan, tree.lower, missing), nullptr);
    EXPECT_EQ(missing.getCode(), kErrorRequiredObjectMissing);
    EXPECT_TRUE(orphan.getChannelName().empty());
}

TEST_F(TovkanTest, DeleteChannelRunsWithAnErrorStatusAndWithoutDeviceExpert) {
    createExpert();
    tStatus2 status;
    fail(status, kDeviceRejects);
    expert.deleteChannel(tText(u"ch0"), status);
    EXPECT_TRUE(expert.getChannelName().empty());
    EXPECT_EQ(expert.getLowerExpert(), nullptr);
    EXPECT_EQ(device.deleted, std::vector<std::u16string>{u"ch0"});
    // Here the caller's own error is passed down, unlike the undo of a failed creation, which
    // hands the device a fresh status.
    EXPECT_EQ(device.deleteCodes, std::vector<int32_t>{kDeviceRejects});

    // A new channel may follow.
    tStatus2 again;
    EXPECT_NE(create(expert, tree.lower, again), nullptr) << renderStatus(again);

    tLinearSensorExpert orphan(1.0, 0.0);
    tStatus2 clean;
    // Gives the expert a name without creating a channel, so the deletion has something to clear
    // although there is no device expert to pass it on to.
    orphan.setChannelName(tText(u"loose"), clean);
    orphan.deleteChannel(tText(u"loose"), clean);
    EXPECT_TRUE(orphan.getChannelName().empty());
    EXPECT_EQ(clean.getCode(), 0);
}

// The expert below an upper expert whose channel went away forgets it: reused as the top of a new
// channel it converts with its own step alone instead of walking into the gone expert.
TEST_F(TovkanTest, DeletingTheUpperExpertsChannelDropsTheLinkToIt) {
    // Held by a pointer so that it can be destroyed in the middle of the test while the lower
    // expert lives on.
    auto gone = std::make_unique<tLinearSensorExpert>(3.0, 0.0);
    attach(*gone, &expert);
    tStatus2 status;
    ASSERT_NE(create(*gone, tree.upper, status), nullptr) << renderStatus(status);
    ASSERT_EQ(expert.getUpperExpert(), static_cast<iChannelExpert*>(gone.get()));
    gone->deleteChannel(tText(u"ch0"), status);
    // The link is checked before the upper expert is destroyed, so it must have been dropped by
    // the deletion and not by the destructor.
    EXPECT_EQ(expert.getUpperExpert(), nullptr);
    EXPECT_EQ(gone->getUpperExpert(), nullptr);
    gone.reset();

    // Succeeds only because the deletion above reached this expert as well: one that still had a
    // channel would refuse.
    ASSERT_NE(create(expert, tree.lower, status, u"ch1"), nullptr) << renderStatus(status);
    int32_t inverted = 0;
    // The expert's own step gives -2 * 1 + 10 = 8. With the old link still in place, the value
    // would also have been tripled to 24 by an expert that no longer exists.
    EXPECT_DOUBLE_EQ(expert.scale(1.0, 2, 0, 0, inverted, status), 8.0);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
}

// A device that records, without allocating, what it is asked: the sweeps below fail every
// allocation from some point on.
class tQuietDevice : public tFakeDevice {
public:
    iChannelExpert* createChannel(const tText&, tPhysicalChannelConfigurationItr&,
                                  tStatus2& status) override {
        if (status.isFatal())
            return nullptr;
        ++creations;
        return channel;
    }
    void deleteChannel(tText channelName, tStatus2&) override {
        ++deletions;
        // Compares through a view on the characters, because building a string could allocate and
        // fail under the fault being tested.
        if (std::u16string_view(channelName.c_str(), channelName.size()) == u"ch0")
            ++deletionsNamed;
    }
    int32_t creations = 0;
    int32_t deletions = 0;
    // Deletions that came with the right name. A copy of the name that failed to allocate would
    // make this smaller than deletions.
    int32_t deletionsNamed = 0;
};

// Under a lasting allocation failure a channel that the device made is deleted again by its name,
// and a channel that comes back has its endpoint's names.
TEST_F(TovkanTest, CreationUnderLastingAllocationFailureUndoesByNameOrKeepsTheNames) {
    // Runs the creation again and again and lets every allocation from the nth on fail, with n
    // growing by one each time, until a run gets through. Each possible point of failure in the
    // creation is visited once on the way.
    bool created = false;
    int refusedRuns = 0;
    for (uint64_t nth = 1; nth < 200 && !created; ++nth) {
        SCOPED_TRACE(nth);
        tQuietDevice quiet;
        quiet.channel = &channel;
        // A new device and a new expert for each run, so that no run profits from memory or links
        // an earlier one left. The device is declared first and so outlives the expert.
        auto target = std::make_unique<tLinearSensorExpert>(1.0, 0.0);
        attach(*target, &quiet);
        tStatus2 status;
        const tText name(u"ch0");
        tPhysicalChannelConfigurationItr position(&tree.lower);
        // The initializer's log has room, so only the expert's own allocations fail.
        gLog.applied.clear();
        gLog.applied.reserve(8);
        iChannelExpert* result = nullptr;
        {
            // The fault covers the creation alone. The name, the position, the status and the log
            // were set up before it, and the checks after it can allocate again.
            tKEPAllocationFault fault(nth, true);
            result = target->createChannel(name, position, status);
        }
        created = result != nullptr;
        if (created) {
            EXPECT_EQ(status.getCode(), 0);
            EXPECT_EQ(exact(target->getPhysicalChannelName()), u"Dev1/ai0");
            EXPECT_EQ(exact(target->getEndpointDeviceIdentifier()), u"Dev1");
        } else {
            ++refusedRuns;
            EXPECT_LT(status.getCode(), 0);
            // Also holds when the failure came before the device was asked, with 0 on both sides.
            EXPECT_EQ(quiet.deletions, quiet.creations);
            EXPECT_EQ(quiet.deletionsNamed, quiet.deletions);
        }
    }
    // The loop has to end with a success and not at its cap of 200 runs, or later points of
    // failure would have gone untested.
    EXPECT_TRUE(created);
    // Proves that faults really were injected; otherwise the loop would pass without having tested
    // anything.
    EXPECT_GT(refusedRuns, 0) << "nothing was refused";
}

TEST_F(TovkanTest, ChannelWithoutLowerExpert) {
    device.channel = nullptr;
    tStatus2 status;
    EXPECT_EQ(create(expert, tree.lower, status), static_cast<iChannelExpert*>(&expert))
        << renderStatus(status);
    EXPECT_TRUE(expert.isInitialized());
    // Own attributes are found; anything else is simply absent.
    EXPECT_EQ(expert.findAttribute(kAttrMax, status), &expert.maximumAttribute());
    EXPECT_EQ(expert.findAttribute(kAttrDeviceName, status), nullptr);
    // The expert has a maximum of its own, but this search leaves out the experts' attributes, and
    // there is no device channel to ask.
    EXPECT_EQ(expert.findDeviceAttribute(kAttrMax, 7, status), nullptr);
    EXPECT_EQ(expert.findInterfaceBelow(classOf(iOutputProviderExpert::classID), status), nullptr);
    EXPECT_EQ(status.getCode(), 0);
    // The terminal lists keep their contents.
    EXPECT_TRUE(listAttribute(expert, kAttrChannelTerminalNames, status).empty());
    EXPECT_EQ(status.getCode(), 0);
    // The push has nowhere to go and the read-back has nothing to read.
    setRange(0.0, 100.0);
    // The limits still convert, but there is no attribute below to write them to. That must not
    // turn into an error.
    expert.verifyConfiguration(status);
    expert.buildScalingChain(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_DOUBLE_EQ(expert.maximumAttribute().getCurrentValue(), 100.0);
}

TEST_F(TovkanTest, AttachHoldsOneSessionReferenceUntilTheNextAttachOrDestruction) {
    tFakeSession first;
    tFakeSession second;
    {
        tLinearSensorExpert target(1.0, 0.0);
        tStatus2 status;
        // The temporary reference is gone once the call returns, so the count of 1 is the expert's
        // own.
        target.attachToDevice(&accessor, tSessionReference(&first), status);
        EXPECT_EQ(first.references, 1);
        target.attachToDevice(&accessor, tSessionReference(&second), status);
        EXPECT_EQ(first.references, 0);
        EXPECT_EQ(second.references, 1);
        tStatus2 failed;
        fail(failed, kDeviceRejects);
        // With an error status the call changes nothing: the old accessor stays and no reference
        // to the first session is taken.
        target.attachToDevice(nullptr, tSessionReference(&first), failed);
        EXPECT_EQ(first.references, 0);
        EXPECT_EQ(target.getAccessor(), static_cast<iDeviceExpertAccessor*>(&accessor));
    }
    // The expert went out of scope above, and its destructor gave back the last reference.
    EXPECT_EQ(second.references, 0);
}

// --- Look-ups ---

TEST_F(TovkanTest, CastsAnswerTheClassesAndTheInterfaceBases) {
    // Goes through tObject, the root that the casts start from. Expecting the same addresses as
    // static_cast gives also checks the pointer adjustment between the many virtual bases.
    tObject* object = static_cast<tObject*>(&expert);
    EXPECT_EQ(kobCast<tLinearSensorExpert>(object), &expert);
    EXPECT_EQ(kobCast<tTransducerExpert>(object), static_cast<tTransducerExpert*>(&expert));
    EXPECT_EQ(kobCast<tTovkan>(object), static_cast<tTovkan*>(&expert));
    EXPECT_EQ(kobCast<iDeviceExpert>(object), static_cast<iDeviceExpert*>(&expert));
    EXPECT_EQ(kobCast<iChannelExpertScaler>(object), static_cast<iChannelExpertScaler*>(&expert));
    EXPECT_EQ(kobCast<iInputProviderExpert>(object), static_cast<iInputProviderExpert*>(&expert));
    EXPECT_EQ(kobCast<iOutputProviderExpert>(object), static_cast<iOutputProviderExpert*>(&expert));
    // An expert uses range initializers but isn't one, so a wrong class name can't end up with an
    // expert in that role.
    EXPECT_EQ(kobCast<iAttributeRangeInitializer>(object), nullptr);
}

TEST_F(TovkanTest, InterfaceSearchesBelowAndAbove) {
    createStack();
    channel.providesOutput = true;
    tStatus2 status;
    const auto scaler = classOf(iChannelExpertScaler::classID);
    const auto input = classOf(iInputProviderExpert::classID);
    const auto output = classOf(iOutputProviderExpert::classID);
    tObject* self = static_cast<tObject*>(&expert);
    // Hides the fixture's device: here it stands for the device's channel as a tObject, the form
    // in which the searches return it.
    tObject* device = static_cast<tObject*>(&channel);

    // The expert itself answers first, although the upper expert is a scaler too.
    EXPECT_EQ(expert.findInterfaceAbove(scaler, status), self);
    EXPECT_EQ(expert.findInterfaceBelow(scaler, status), self);
    EXPECT_EQ(expert.findInterfaceBelow(input, status), self);
    // The expert can be cast to iOutputProviderExpert, yet the search passes it by and goes on to
    // the device. The result of a cast therefore doesn't say what a search will find.
    EXPECT_EQ(expert.findInterfaceBelow(output, status), device);
    // Above: one expert up, then down the stack below it.
    EXPECT_EQ(expert.findInterfaceAbove(output, status), device);
    // With no expert above there is nothing to step up to, so the search ends without trying the
    // device below, which would have had an answer.
    EXPECT_EQ(upper.findInterfaceAbove(output, status), nullptr);
    EXPECT_EQ(upper.findInterfaceAbove(scaler, status), static_cast<tObject*>(&upper));
    // A class that is not one of the expert interfaces is left to the device.
    EXPECT_EQ(expert.findInterfaceBelow(classOf(iChannelExpert::classID), status), nullptr);
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(TovkanTest, FindAttributeAndFindDeviceAttributeWalkDown) {
    createStack();
    tStatus2 status;
    // The first expert from the top that has the attribute wins. The maximum also exists in the
    // lower expert and in the device, but both are hidden behind this one.
    EXPECT_EQ(upper.findAttribute(kAttrMax, status), &upper.maximumAttribute());
    EXPECT_EQ(upper.findAttribute(kAttrDeviceName, status), &channel.deviceName);
    EXPECT_EQ(upper.findAttribute(12345, status), nullptr);
    // findDeviceAttribute skips the experts' own attributes and passes its arguments on.
    EXPECT_EQ(upper.findDeviceAttribute(kAttrMax, 0x1234567890ull, status), &channel.maximum);
    ASSERT_EQ(channel.deviceLookups.size(), 1u);
    EXPECT_EQ(channel.deviceLookups[0].second, 0x1234567890ull);
    EXPECT_EQ(status.getCode(), 0);

    tStatus2 failed;
    fail(failed, kDeviceRejects);
    // With an error status even the expert's own attribute isn't handed out.
    EXPECT_EQ(upper.findAttribute(kAttrMax, failed), nullptr);
}

TEST_F(TovkanTest, ProviderExpressionsAreNotSupportedHere) {
    int32_t changed = 0;
    tStatus2 input;
    // The qualified name calls the version of tTovkan directly and bypasses any override in the
    // classes derived from it.
    EXPECT_EQ(expert.tTovkan::getInputExpression(changed, input), nullptr);
    EXPECT_EQ(input.getCode(), kErrorOperationNotSupported);
    tStatus2 output;
    EXPECT_EQ(expert.getOutputExpression(changed, output), nullptr);
    EXPECT_EQ(output.getCode(), kErrorOperationNotSupported);
    EXPECT_STREQ(output.getSource(), "source/tTovkan");
}

// --- scale ---

struct tScaleCase {
    const char* name;
    // Whether the upper expert is stacked on the lower one.
    bool stacked;
    // Starts the conversion at the upper expert; it needs a stacked case, since otherwise that
    // expert is not attached to anything.
    bool onUpper;
    int32_t direction;
    double value;
    double expected;
    int32_t expectedInverted;
};

// Worked through: up, 1 gives 8 and then 3 * 8 = 24. Down, 4 gives (4 - 10) / -2 = 3 V and then
// 3000 mV. From the device, 2000 mV is 2 V and gives 6. From the top, 24 / 3 = 8 gives 1. The
// whole stack down is 24, 8, 1 and then 1000 mV. Each path crosses one decreasing step, so the
// flag ends at 1, and an unknown direction changes neither value nor flag.
TEST_F(TovkanTest, ScaleInFourDirections) {
    // Device: volts -> millivolts going down. Expert: y = -2x + 10. Upper: z = 3y.
    const tScaleCase cases[] = {
        {"up through the upper expert", true, false, 0, 1.0, 24.0, 1},
        {"down into the device", true, false, 1, 4.0, 3000.0, 1},
        {"from the device up to here", true, false, 2, 2000.0, 6.0, 1},
        {"from the top down to here", true, false, 3, 24.0, 1.0, 1},
        {"whole stack down from the top", true, true, 1, 24.0, 1000.0, 1},
        {"top expert up: own step alone", false, false, 0, 1.0, 8.0, 1},
        {"top expert from the top: own step alone", false, false, 3, 8.0, 1.0, 1},
        {"unknown direction", true, false, 7, 5.0, 5.0, 0},
    };
    for (const tScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything is built anew for each case, because an expert that already has a channel
        // refuses another creation.
        tConfigurationTree freshTree;
        tFakeChannel freshChannel;
        tFakeDevice freshDevice;
        freshDevice.channel = &freshChannel;
        tLinearSensorExpert lower(kDecreasingSlope, kDecreasingOffset);
        tLinearSensorExpert top(3.0, 0.0);
        attach(lower, &freshDevice);
        tStatus2 status;
        // Creating the upper expert's channel creates the one below it.
        if (c.stacked) {
            attach(top, &lower);
            ASSERT_NE(create(top, freshTree.upper, status), nullptr);
        } else {
            ASSERT_NE(create(lower, freshTree.lower, status), nullptr);
        }
        int32_t inverted = 0;
        tLinearSensorExpert& from = c.onUpper ? top : lower;
        EXPECT_DOUBLE_EQ(from.scale(c.value, 2, c.direction, 0, inverted, status), c.expected);
        EXPECT_EQ(inverted, c.expectedInverted);
        EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    }
}

TEST_F(TovkanTest, ScaleDownwardsWithoutLowerExpertIsABareMissingObject) {
    for (int32_t direction : {1, 2}) {
        tLinearSensorExpert loose(kDecreasingSlope, kDecreasingOffset);
        tStatus2 status;
        int32_t inverted = 0;
        // Neither the value nor the flag shows a trace of the expert's own step. If that step had
        // run before the missing expert was noticed, direction 1 would have returned 3 and set the
        // flag.
        EXPECT_DOUBLE_EQ(loose.scale(4.0, 0, direction, 0, inverted, status), 4.0);
        EXPECT_EQ(status.getCode(), kErrorRequiredObjectMissing);
        // No description: these calls report the code alone and leave it to a caller further up to
        // name the channel.
        EXPECT_EQ(status.getDescription(), nullptr);
        EXPECT_EQ(inverted, 0);
    }
    // An error status returns the value as it came.
    tStatus2 failed;
    fail(failed, kDeviceRejects);
    int32_t inverted = 0;
    EXPECT_DOUBLE_EQ(expert.scale(4.0, 0, 0, 0, inverted, failed), 4.0);
}

// --- Connection attributes ---

TEST_F(TovkanTest, TerminalListsFollowTheConnectionNameLazily) {
    createExpert();
    tStatus2 status;
    // The names are the connection name with /CH+ and /CH- added. The device's terminals are its
    // name, a slash and the terminal: Dev1 and ai0 make Dev1/ai0.
    EXPECT_EQ(texts(listAttribute(expert, kAttrChannelTerminalNames, status)),
              (std::vector<std::u16string>{u"Thermocouple/CH+", u"Thermocouple/CH-"}));
    EXPECT_EQ(texts(listAttribute(expert, kAttrDeviceTerminalNames, status)),
              (std::vector<std::u16string>{u"Dev1/ai0", u"Dev1/ai8"}));
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    // The valid mark of the connection name doubles as the sign that the lists are up to date.
    // Writing the name clears it, and the next read of a list updates them and sets it.
    EXPECT_EQ(expert.connectionName().getValidMark(), 1);
    const int32_t lookups = channel.lookups[kAttrPositiveInputTerminal];
    // Both lists were read, yet the terminal was looked up once: one update fills the two lists
    // together.
    EXPECT_EQ(lookups, 1);

    // No update until 8649 is written.
    listAttribute(expert, kAttrChannelTerminalNames, status);
    EXPECT_EQ(channel.lookups[kAttrPositiveInputTerminal], lookups);
    expert.connectionName().setAttributeValue(kAttributeStateUser, u"Bridge", status);
    // A change of the terminal alone doesn't start an update. It shows up in the next read because
    // the connection name was written just before.
    channel.positive.setDefaultValue(u"ai1", status);
    EXPECT_EQ(texts(listAttribute(expert, kAttrDeviceTerminalNames, status)),
              (std::vector<std::u16string>{u"Dev1/ai1", u"Dev1/ai8"}));
    EXPECT_EQ(texts(listAttribute(expert, kAttrChannelTerminalNames, status)),
              (std::vector<std::u16string>{u"Bridge/CH+", u"Bridge/CH-"}));
    // The first read after the write did the update and the second found the mark set, so the
    // count rises by one and not by two.
    EXPECT_EQ(channel.lookups[kAttrPositiveInputTerminal], lookups + 1);
    // The lists are defaults, the name the user's.
    auto* list = attributeCast<tTextListAttribute>(expert.getAttribute(kAttrChannelTerminalNames, status));
    // The update writes the lists as defaults, so that they don't pass for something the user
    // chose.
    EXPECT_EQ(list->getState(), kAttributeStateDefault);
    EXPECT_EQ(expert.connectionName().getState(), kAttributeStateUser);
}

TEST_F(TovkanTest, MissingTerminalKeepsTheListsAndClearsTheStatus) {
    createExpert();
    tStatus2 status;
    // Fills the lists once while both terminals are there; the old contents are what the next read
    // has to find unchanged.
    listAttribute(expert, kAttrChannelTerminalNames, status);
    channel.hidden.insert(kAttrNegativeInputTerminal);
    expert.connectionName().setAttributeValue(kAttributeStateUser, u"Other", status);
    // Neither list is half updated: the channel's names stay with Thermocouple although they don't
    // contain the missing terminal at all.
    EXPECT_EQ(texts(listAttribute(expert, kAttrChannelTerminalNames, status)),
              (std::vector<std::u16string>{u"Thermocouple/CH+", u"Thermocouple/CH-"}));
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(status.getDescription(), nullptr);
    // Marked as processed even though the terminal was missing. Otherwise each later read would
    // repeat a search that finds nothing, which the unchanged look-up count below rules out.
    EXPECT_EQ(expert.connectionName().getValidMark(), 1);
    const int32_t lookups = channel.lookups[kAttrNegativeInputTerminal];
    listAttribute(expert, kAttrDeviceTerminalNames, status);
    EXPECT_EQ(channel.lookups[kAttrNegativeInputTerminal], lookups);
    // The update itself leaves a clean status.
    expert.updateConnectionInfo(status);
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(TovkanTest, ConnectionUpdateOfADerivedExpertClearsOnlyAMissingObject) {
    createExpert();
    // The braces around the first code turn it into an int32_t, so that both elements of the list
    // have the same type.
    for (int32_t code : {int32_t{kErrorRequiredObjectMissing}, kDeviceRejects}) {
        SCOPED_TRACE(code);
        tStatus2 status;
        // A different name in each round, so the write really changes the attribute and the next
        // read starts an update.
        expert.connectionName().setAttributeValue(kAttributeStateUser, code == kDeviceRejects ? u"A" : u"B",
                                                  status);
        expert.connectionUpdateFailsWith = code;
        auto* list = expert.getAttribute(kAttrChannelTerminalNames, status);
        // The attribute is returned even when the update failed; the caller learns of the failure
        // through the status only.
        EXPECT_NE(list, nullptr);
        EXPECT_EQ(status.getCode(), code == kDeviceRejects ? kDeviceRejects : 0);
        // After a real error the mark stays clear, so the next read tries the update again. A
        // missing object counts as done.
        EXPECT_EQ(expert.connectionName().getValidMark(), code == kDeviceRejects ? 0 : 1);
    }
}

TEST_F(TovkanTest, NoConnectionUpdateBeforeInitialisation) {
    tStatus2 status;
    // The attribute belongs to the expert and is found at any time; only its contents depend on
    // the initialisation. Here they must be untouched, with the state still at never set.
    auto* list = attributeCast<tTextListAttribute>(expert.getAttribute(kAttrChannelTerminalNames, status));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->getCurrentValue().empty());
    EXPECT_EQ(list->getState(), kAttributeStateNeverSet);
    EXPECT_EQ(channel.lookups[kAttrPositiveInputTerminal], 0);
    // The same call on an ID the expert doesn't own gives null and no error.
    EXPECT_EQ(expert.getAttribute(kAttrDeviceName, status), nullptr);
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(TovkanTest, ConnectionUpdateSurvivesEveryAllocationFailure) {
    createExpert();
    nQZTEST::tSweepOptions singleFaults;
    // One allocation fails in each run and the ones after it succeed. This is the case in which a
    // step could go on with a copy that was never made.
    singleFaults.modes = {nQZTEST::tFaultMode::kSingle};
    // A failed copy on the way may leave the lists as they were without an error.
    singleFaults.refusedMaySucceed = true;
    const nQZTEST::tSweepCounts counts = nQZTEST::sweepAllocationFailures(
        [&](const nQZTEST::tSweepRun& run) {
            tStatus2 status;
            // Comparing the count before and after tells whether the fault struck in this run,
            // since a fault set beyond the last allocation strikes nothing.
            const uint64_t refusedBefore = kepFailedAllocationCount();
            {
                const auto fault = run.arm();
                // Alternates between two names, so each run writes a value that differs from the
                // one before and really causes an update.
                expert.connectionName().setAttributeValue(kAttributeStateUser,
                                                          run.nth() % 2 ? u"Odd" : u"Even", status);
                listAttribute(expert, kAttrChannelTerminalNames, status);
            }
            // Nothing refused: the update is done and the name processed.
            const bool refused = kepFailedAllocationCount() != refusedBefore;
            // A run without a refused allocation must leave the name marked as processed. If it
            // didn't, a made-up error code is returned so that the sweep sees a failure instead of
            // a silent success.
            return !refused && expert.connectionName().getValidMark() != 1 ? kDeviceRejects
                                                                           : status.getCode();
        },
        singleFaults);
    // Checks that the sweep reached several allocations and didn't end at once.
    EXPECT_GT(counts.single, 2u);
    tStatus2 status;
    // Which of the two names remains depends on the number of runs, so the expected lists are
    // built from the name found in the attribute.
    const std::u16string name = exact(expert.connectionName().getCurrentValue());
    EXPECT_EQ(texts(listAttribute(expert, kAttrChannelTerminalNames, status)),
              (std::vector<std::u16string>{name + u"/CH+", name + u"/CH-"}));
}

// --- Range initializers ---

TEST_F(TovkanTest, OwnAndDeviceRangeInitializersApplyInOrder) {
    tStatus2 setup;
    channel.extraInitializer.setDefaultValue(u"test::tDeviceRangeInitializer", setup);
    createExpert();
    EXPECT_EQ(gLog.applied, (std::vector<std::string>{"own", "device"}));
    EXPECT_EQ(gLog.live, 0);
    // The device's 50 replaced the expert's 100, which confirms the order in the log. The minimum
    // keeps the expert's 0, because the device's initializer didn't touch it.
    EXPECT_DOUBLE_EQ(expert.maximumAttribute().getDefaultValue(), 50.0);
    EXPECT_DOUBLE_EQ(expert.minimumAttribute().getDefaultValue(), 0.0);
    EXPECT_EQ(expert.maximumAttribute().getState(), kAttributeStateDefault);
    // The initializers supply a permitted range along with the default.
    EXPECT_NE(expert.maximumAttribute().getRange(), nullptr);
}

TEST_F(TovkanTest, DeviceInitializerNameComesThroughItsRetrievalStrategy) {
    tTextRetrieval retrieval(u"test::tDeviceRangeInitializer");
    // The attribute's stored default names no initializer, so the class can be found only if the
    // expert lets the strategy fetch the text first.
    channel.extraInitializer.setRetrievalStrategy(&retrieval);
    createExpert();
    EXPECT_EQ(retrieval.calls, 1);
    EXPECT_EQ(gLog.applied, (std::vector<std::string>{"own", "device"}));
}

TEST_F(TovkanTest, EmptyOrMissingDeviceInitializerMeansOnlyTheOwn) {
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "missing 6436" : "empty 6436");
        gLog = tInitializerLog();
        tLinearSensorExpert target(1.0, 0.0);
        attach(target, &device);
        if (hide)
            channel.hidden.insert(kAttrExtraRangeInitializerClass);
        tStatus2 status;
        ASSERT_NE(create(target, tree.lower, status), nullptr) << renderStatus(status);
        EXPECT_TRUE(target.isInitialized());
        EXPECT_EQ(gLog.applied, std::vector<std::string>{"own"});
        // Takes the channel down before the expert goes out of scope, so the next round starts
        // with a fresh expert on the same fakes.
        target.deleteChannel(tText(u"ch0"), status);
    }
}

struct tInitializerFailureCase {
    const char* name;
    // The class name the expert gives for its own initializer.
    const char* ownName;
    // The class name the device's attribute holds.
    const char16_t* deviceName;
    int32_t ownFailsWith;
    int32_t expectedCode;
};

// An unknown name passes on the error of the class registry. A known class of the wrong kind is
// created, found to lack the interface and released again. In the case of the unknown device class
// the expert's own initializer has already run, and the expert still counts as uninitialised: it
// takes both steps to finish.
TEST_F(TovkanTest, RangeInitializerFailuresLeaveTheExpertUninitialised) {
    const tInitializerFailureCase cases[] = {
        {"unknown own class", "test::tNoSuchInitializer", u"", 0, nQZKOB100::kErrorClassNotRegistered},
        {"own class is no initializer", "test::tNotAnInitializer", u"", 0, kErrorRequiredObjectMissing},
        {"own initializer fails", "test::tOwnRangeInitializer", u"", kInitializerFails, kInitializerFails},
        {"unknown device class", "test::tOwnRangeInitializer", u"test::tNoSuchInitializer", 0,
         nQZKOB100::kErrorClassNotRegistered},
        {"empty own name", "", u"", 0, nQZKOB100::kErrorClassNotRegistered},
    };
    for (const tInitializerFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        gLog = tInitializerLog();
        gLog.ownFailsWith = c.ownFailsWith;
        tStatus2 setup;
        channel.extraInitializer.setDefaultValue(c.deviceName, setup);
        tLinearSensorExpert target(1.0, 0.0);
        target.initializerName = c.ownName;
        attach(target, &device);
        tStatus2 status;
        EXPECT_EQ(create(target, tree.lower, status), nullptr);
        EXPECT_EQ(status.getCode(), c.expectedCode) << renderStatus(status);
        EXPECT_FALSE(target.isInitialized());
        // Whatever was created before the failure is gone again in each of the cases.
        EXPECT_EQ(gLog.live, 0);
    }
}

TEST_F(TovkanTest, NewAttributeRangeInitializerAndReleaseInstance) {
    int32_t status = 0;
    nQZHLX200::iAttributeRangeInitializer* initializer =
        newAttributeRangeInitializer(gOwnInitializerClass.getClass(), status);
    ASSERT_NE(initializer, nullptr);
    EXPECT_EQ(gLog.live, 1);
    releaseInstance(initializer, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(gLog.live, 0);
    // Releasing null is allowed and leaves the status alone, so callers can release without
    // checking first.
    releaseInstance(nullptr, status);
    EXPECT_EQ(status, 0);

    EXPECT_EQ(newAttributeRangeInitializer(gNotAnInitializerClass.getClass(), status), nullptr);
    // The object was created, which brings the count to 2, but it is released before the call
    // returns because it can't serve as an initializer.
    EXPECT_EQ(status, kErrorRequiredObjectMissing);
    EXPECT_EQ(gLog.live, 0);
    EXPECT_EQ(gLog.created, 2);

    // An error status creates nothing.
    EXPECT_EQ(newAttributeRangeInitializer(gOwnInitializerClass.getClass(), status), nullptr);
    EXPECT_EQ(gLog.created, 2);
}

TEST_F(TovkanTest, SecondInitialisationResetsToDefaultsAndCommits) {
    createExpert();
    tDeviceCommit commit;
    expert.maximumAttribute().setCommittalStrategy(&commit);
    tStatus2 status;
    // Writing 7 doesn't commit by itself: the strategy is called once in the whole test, and that
    // call sees the default state, so it comes from the reset.
    expert.maximumAttribute().setAttributeValue(kAttributeStateUser, 7.0, status);
    expert.connectionName().setAttributeValue(kAttributeStateUser, u"Mine", status);
    const int32_t created = gLog.created;
    expert.initializeAttributes(status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    // The second initialisation goes back to the defaults that are already there and creates no
    // initializer again.
    EXPECT_EQ(gLog.created, created);
    EXPECT_EQ(commit.calls, 1);
    // The state is reset before the commit, so the device's strategy already sees a default value
    // and not the user's 7.
    EXPECT_EQ(commit.stateSeen, kAttributeStateDefault);
    EXPECT_DOUBLE_EQ(expert.maximumAttribute().getDesiredValue(), 100.0);
    EXPECT_EQ(expert.maximumAttribute().getState(), kAttributeStateDefault);
    // The connection name goes back to its default together with the limits.
    EXPECT_EQ(exact(expert.connectionName().getCurrentValue()), u"Thermocouple");
    EXPECT_EQ(expert.connectionName().getState(), kAttributeStateDefault);
}

// --- Range push and read-back ---

TEST_F(TovkanTest, DecreasingConversionPushesTheRangeSwapped) {
    createExpert();
    setRange(0.0, 100.0);
    tStatus2 status;
    expert.verifyConfiguration(status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    // 100 -> -45 and 0 -> 5: the smaller electrical value is the device's minimum.
    EXPECT_TRUE(expert.isRangeReversed());
    EXPECT_DOUBLE_EQ(channel.maximum.getDesiredValue(), 5.0);
    EXPECT_DOUBLE_EQ(channel.minimum.getDesiredValue(), -45.0);
    // The pushed values carry the state of an expert and not of a user, so it stays visible where
    // they came from.
    EXPECT_EQ(channel.maximum.getState(), kAttributeStateExpert);
    EXPECT_EQ(channel.minimum.getState(), kAttributeStateExpert);
    EXPECT_EQ(expert.rangeChangedMark(), 1);

    // An increasing conversion clears the mark again.
    tLinearSensorExpert increasing(2.0, 0.0);
    // The second expert stands on the same device and channel, so it overwrites the limits the
    // first one pushed.
    attach(increasing, &device);
    device.channel = &channel;
    ASSERT_NE(create(increasing, tree.lower, status, u"ch1"), nullptr);
    increasing.minimumAttribute().setAttributeValue(kAttributeStateUser, 2.0, status);
    increasing.maximumAttribute().setAttributeValue(kAttributeStateUser, 8.0, status);
    increasing.verifyConfiguration(status);
    EXPECT_FALSE(increasing.isRangeReversed());
    // Slope 2 without an offset: 8 / 2 = 4 and 2 / 2 = 1, each in its own place.
    EXPECT_DOUBLE_EQ(channel.maximum.getDesiredValue(), 4.0);
    EXPECT_DOUBLE_EQ(channel.minimum.getDesiredValue(), 1.0);
}

struct tSkipCase {
    const char* name;
    // State of the device's maximum before the push.
    int32_t lowerState;
    bool withCommit;
    // Whether the value must be written although it is the same.
    bool expectWritten;
    // Gives the device's maximum an owner that refuses changes. The case passes only if the push
    // is skipped before that owner is asked.
    bool ownerRefuses;
};

TEST_F(TovkanTest, PushSkipsOnlyAnUnchangedExpertValueWithoutStrategy) {
    const tSkipCase cases[] = {
        {"state 2, same value, no strategy: skipped", kAttributeStateExpert, false, false, false},
        {"skipped before the owner is asked", kAttributeStateExpert, false, false, true},
        {"state 1, same value: written with state 2", kAttributeStateUser, false, true, false},
        {"state 2, same value, with strategy: committed", kAttributeStateExpert, true, true, false},
    };
    for (const tSkipCase& c : cases) {
        SCOPED_TRACE(c.name);
        tFakeChannel lowerChannel;
        tFakeDevice lowerDevice;
        lowerDevice.channel = &lowerChannel;
        tLinearSensorExpert target(kDecreasingSlope, kDecreasingOffset);
        attach(target, &lowerDevice);
        tStatus2 status;
        ASSERT_NE(create(target, tree.lower, status), nullptr);
        tDeviceCommit commit;
        // 5 is exactly what the push will compute for the device's maximum, since the expert's
        // minimum of 0 converts to (0 - 10) / -2 = 5. The cases then differ only in state,
        // strategy and owner.
        lowerChannel.maximum.setAttributeValue(c.lowerState, 5.0, status);
        // Set to 1 as a trace: a write without a strategy clears it, so a 1 that is left over
        // shows that nothing was written.
        lowerChannel.maximum.setValidMark(1);
        if (c.withCommit)
            lowerChannel.maximum.setCommittalStrategy(&commit);
        tFakeAccessor refusing;
        refusing.refuses = 1;
        if (c.ownerRefuses)
            lowerChannel.maximum.setOwner(&refusing);
        target.minimumAttribute().setAttributeValue(kAttributeStateUser, 0.0, status);
        target.maximumAttribute().setAttributeValue(kAttributeStateUser, 100.0, status);
        target.verifyConfiguration(status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
        EXPECT_EQ(lowerChannel.maximum.getState(), kAttributeStateExpert);
        // A write without a strategy leaves 0. With a strategy the commit has run and the mark is
        // 1, and a skipped push never touched it.
        EXPECT_EQ(lowerChannel.maximum.getValidMark(), c.expectWritten && !c.withCommit ? 0 : 1);
        EXPECT_EQ(commit.calls, c.withCommit ? 1 : 0);
    }
}

TEST_F(TovkanTest, RejectedLimitsAreRolledBack) {
    // The maximum is pushed before the minimum, so the two rounds meet different amounts of work
    // to undo.
    for (bool maximumFails : {true, false}) {
        SCOPED_TRACE(maximumFails ? "maximum rejected" : "minimum rejected");
        tFakeChannel lowerChannel;
        tFakeDevice lowerDevice;
        lowerDevice.channel = &lowerChannel;
        tLinearSensorExpert target(kDecreasingSlope, kDecreasingOffset);
        attach(target, &lowerDevice);
        tStatus2 status;
        ASSERT_NE(create(target, tree.lower, status), nullptr);
        tDeviceCommit rejecting;
        rejecting.rejectWith = kDeviceRejects;
        tDeviceCommit accepting;
        lowerChannel.maximum.setCommittalStrategy(maximumFails ? &rejecting : &accepting);
        lowerChannel.minimum.setCommittalStrategy(maximumFails ? &accepting : &rejecting);
        // Set beforehand so that the check at the end can tell whether the rollback restores the
        // mark along with the values and the state.
        lowerChannel.maximum.setValidMark(1);
        lowerChannel.minimum.setValidMark(1);
        target.minimumAttribute().setAttributeValue(kAttributeStateUser, 0.0, status);
        target.maximumAttribute().setAttributeValue(kAttributeStateUser, 100.0, status);
        target.verifyConfiguration(status);
        EXPECT_EQ(status.getCode(), kDeviceRejects);
        tAttribute<double>& failed = maximumFails ? lowerChannel.maximum : lowerChannel.minimum;
        // Desired value, current value, state and mark must all be back at what they were before
        // the push: the device's default of 10 or -10.
        EXPECT_DOUBLE_EQ(failed.getDesiredValue(), maximumFails ? 10.0 : -10.0);
        EXPECT_DOUBLE_EQ(failed.getCurrentValue(), maximumFails ? 10.0 : -10.0);
        EXPECT_EQ(failed.getState(), kAttributeStateDefault);
        EXPECT_EQ(failed.getValidMark(), 1);
        if (maximumFails) {
            // The minimum is not pushed.
            EXPECT_EQ(accepting.calls, 0);
            EXPECT_EQ(lowerChannel.minimum.getState(), kAttributeStateDefault);
        } else {
            // The rollback covers only the attribute that was rejected. A maximum the device had
            // already accepted keeps its pushed value of 5.
            EXPECT_DOUBLE_EQ(lowerChannel.maximum.getDesiredValue(), 5.0);
            EXPECT_EQ(lowerChannel.maximum.getState(), kAttributeStateExpert);
        }
    }
}

TEST_F(TovkanTest, ReadBackTakesTheDevicesCoercedRange) {
    createExpert();
    tDeviceCommit coercing;
    // The push asks for a maximum of 5 and a minimum of -45, and this strategy coerces both, to 2
    // and to -20.
    coercing.low = -20.0;
    coercing.high = 2.0;
    channel.maximum.setCommittalStrategy(&coercing);
    channel.minimum.setCommittalStrategy(&coercing);
    setRange(0.0, 100.0);
    tStatus2 status;
    // Nothing was pushed yet: the read-back leaves the range alone.
    expert.buildScalingChain(status);
    EXPECT_DOUBLE_EQ(expert.maximumAttribute().getCurrentValue(), 100.0);
    EXPECT_EQ(expert.maximumAttribute().getValidMark(), 0);

    expert.verifyConfiguration(status);
    expert.buildScalingChain(status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    // The device holds [-20, 2]: -2 * 2 + 10 = 6 and -2 * -20 + 10 = 50.
    EXPECT_DOUBLE_EQ(expert.maximumAttribute().getCurrentValue(), 50.0);
    EXPECT_DOUBLE_EQ(expert.minimumAttribute().getCurrentValue(), 6.0);
    // The read-back writes the current values alone. What the user asked for stays as the desired
    // value, so a later push starts again from it and not from a coerced number.
    EXPECT_DOUBLE_EQ(expert.maximumAttribute().getDesiredValue(), 100.0);
    EXPECT_DOUBLE_EQ(expert.minimumAttribute().getDesiredValue(), 0.0);
    // The read-back also marks the limits as verified, so the next verification has no reason to
    // push them again.
    EXPECT_EQ(expert.maximumAttribute().getValidMark(), 1);
    EXPECT_EQ(expert.minimumAttribute().getValidMark(), 1);
}

TEST_F(TovkanTest, MinimumNotBelowMaximumIsAConflict) {
    createExpert();
    // Equal limits are already a conflict, since a range needs a minimum below its maximum.
    setRange(40.0, 40.0);
    tStatus2 status;
    expert.verifyConfiguration(status);
    EXPECT_EQ(status.getCode(), kErrorConflictingAttributes);
    EXPECT_STREQ(status.getSource(), "source/tTransducerExpert");
    const std::vector<tEntry> entries = entriesOf(status);
    // Attribute and value of the minimum, attribute and value of the maximum, then the channel
    // name.
    ASSERT_EQ(entries.size(), 5u) << renderStatus(status);
    EXPECT_EQ(entries[0].number, kAttrMin);
    EXPECT_EQ(entries[1].number, 40.0);
    EXPECT_EQ(entries[2].number, kAttrMax);
    EXPECT_EQ(entries[3].number, 40.0);
    EXPECT_EQ(entries[4].usage, 0);
    EXPECT_EQ(entries[4].text, u"ch0");
    // The check comes before the push, so the device's limits were not touched.
    EXPECT_EQ(channel.maximum.getState(), kAttributeStateDefault);
    EXPECT_EQ(channel.minimum.getState(), kAttributeStateDefault);
    EXPECT_EQ(expert.rangeChangedMark(), 0);
}

TEST_F(TovkanTest, VerifiedRangeWithoutChangeIsNotPushedAgain) {
    createExpert();
    tStatus2 status;
    // Marking both limits as verified by hand stands for a range that has been through a push and
    // a read-back.
    expert.maximumAttribute().setValidMark(1);
    expert.minimumAttribute().setValidMark(1);
    expert.verifyConfiguration(status);
    EXPECT_EQ(channel.maximum.getState(), kAttributeStateDefault);
    // The device wasn't even asked for its maximum, so the decision was made from the expert's own
    // marks.
    EXPECT_EQ(channel.lookups[kAttrMax], 0);
}

// Verification clears the range-changed mark first: after a read-back the next verification pushes
// only when a limit changed again, and then the device gets the expert's values back.
TEST_F(TovkanTest, AVerificationAfterAReadBackPushesOnlyAChangedRange) {
    createExpert();
    // Converts to 5 and (2 - 10) / -2 = 4, so the device gets the maximum 5 and the minimum 4.
    setRange(0.0, 2.0);
    tStatus2 status;
    expert.verifyConfiguration(status);
    expert.buildScalingChain(status);
    ASSERT_EQ(expert.maximumAttribute().getValidMark(), 1);
    ASSERT_EQ(expert.minimumAttribute().getValidMark(), 1);
    // Changes the device's limit behind the expert's back. Since the expert's own limits are still
    // verified, the next verification leaves the 7 there.
    channel.maximum.setAttributeValue(kAttributeStateUser, 7.0, status);
    expert.verifyConfiguration(status);
    EXPECT_EQ(channel.maximum.getState(), kAttributeStateUser);
    EXPECT_EQ(expert.rangeChangedMark(), 0);
    // The user writes the maximum again.
    expert.maximumAttribute().setValidMark(0);
    expert.verifyConfiguration(status);
    EXPECT_EQ(channel.maximum.getState(), kAttributeStateExpert);
    EXPECT_DOUBLE_EQ(channel.maximum.getDesiredValue(), 5.0);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
}

// A bare code that leaves the verification or the chain building of a declared expert gets a
// description naming the channel; the code and a description it had stay.
TEST_F(TovkanTest, ABareFailureLeavingTheSkeletonsNamesTheChannel) {
    for (bool building : {false, true}) {
        SCOPED_TRACE(building);
        tDeclaredSensorExpert declared;
        tStatus2 status;
        // The expert isn't attached and has no channel. The name alone is what the skeleton needs
        // for its description.
        declared.setChannelName(tText(u"bare0"), status);
        declared.stepFailsWith = kErrorValueOutOfRange;
        if (building)
            declared.buildScalingChain(status);
        else
            declared.verifyConfiguration(status);
        EXPECT_EQ(status.getCode(), kErrorValueOutOfRange);
        const auto entries = entriesOf(status);
        // One entry only: the failure had no description, so the one it got holds nothing but the
        // channel name.
        ASSERT_EQ(entries.size(), 1u) << renderStatus(status);
        EXPECT_EQ(entries[0].usage, nQZPLOV100::kUsageChannelName);
        EXPECT_EQ(entries[0].text, u"bare0");
    }
}

TEST_F(TovkanTest, TedsLinearExpressionConvertsThePushAndTheReadBackAndTakesTheInput) {
    createExpert();
    // y = 2 x + 1 over the normalised value, which is the electrical value / 4.
    tInputTEDSLinearScaleExpression teds;
    teds.setScalingValues(2.0, 1.0);
    teds.setMappingKind(0);
    expert.setTEDSLinearExpression(&teds);
    // With an excitation of 4 the electrical value is four times the normalised one. A step that
    // left the excitation out would be wrong by that factor.
    expert.excitation = 4.0;
    setRange(1.0, 9.0);
    tStatus2 status;
    expert.verifyConfiguration(status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    // (9 - 1) / 2 = 4 in normalised units, times 4 is 16. The minimum gives (1 - 1) / 2 = 0.
    EXPECT_DOUBLE_EQ(channel.maximum.getDesiredValue(), 16.0);
    EXPECT_DOUBLE_EQ(channel.minimum.getDesiredValue(), 0.0);
    EXPECT_FALSE(expert.isRangeReversed());

    // Plays a device that coerced the maximum: only the current value changes, and that is the one
    // the read-back uses.
    channel.maximum.assignValueIfDifferent(8.0, status);
    expert.buildScalingChain(status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    // 8 / 4 = 2 in normalised units and 2 * 2 + 1 = 5.
    EXPECT_DOUBLE_EQ(expert.maximumAttribute().getCurrentValue(), 5.0);
    EXPECT_DOUBLE_EQ(expert.minimumAttribute().getCurrentValue(), 1.0);
    // Building the chain also connects the expert's normalised expression as the input of the TEDS
    // scale. Without it the scale would have nothing to work on.
    EXPECT_EQ(teds.getInputPtr(), &expert.normalized);
}

class tFixedSensor : public iTedsSensor {
public:
    void configureExpert(iChannelExpert&, tStatus2&) override {}
    tTedsCalibrationPolynomial* getCalibrationPolynomial() const override { return nullptr; }
    tTedsCalibrationTable* getCalibrationTable() const override { return nullptr; }
    uint32_t getScaleType() const override { return 0; }
    // Two values that differ from the defaults one might expect, so a result that isn't taken from
    // the sensor is noticed.
    tTedsLinearScale getLinearScale(tStatus2&) const override { return {2.5, -0.5}; }
};

// The base's conversions around an expert's bounds: electrical [0, 10] after an offset of 1,
// physical [0, 8]; the expert's own conversions double, a TEDS linear expression is 2 x + 1.
struct tBoundsCase {
    const char* what;
    bool toPhysical;
    double value;
    // Nonzero clamps a value outside the bounds; zero reports it as an error.
    int32_t coerce;
    // Flags of the bounds. They decide whether the result is clamped as well and whether a TEDS
    // conversion is exempt from the bounds.
    uint32_t rules;
    bool teds;
    // For a case that fails this is the input itself, because a refused value must come back
    // unchanged.
    double expected;
    int32_t code;
};

const tBoundsCase kBoundsCases[] = {
    {"within, own conversion", true, 5.0, 0, 0, false, 8.0, 0},
    {"outside without coerce", true, 12.0, 0, 0, false, 12.0, kErrorValueOutOfRange},
    {"outside, clamped before", true, 12.0, 1, 0, false, 20.0, 0},
    {"outside, clamped around", true, 12.0, 1, kBoundsClampResult, false, 8.0, 0},
    {"checked before a TEDS scale", true, 12.0, 0, 0, true, 12.0, kErrorValueOutOfRange},
    {"a TEDS scale unchecked", true, 12.0, 0, kBoundsOwnConversionOnly, true, 23.0, 0},
    {"physical outside without coerce", false, 9.0, 0, 0, false, 9.0, kErrorValueOutOfRange},
    {"the offset added back", false, 4.0, 0, 0, false, 9.0, 0},
    {"physical clamped before", false, 30.0, 1, 0, false, 17.0, 0},
    {"electrical clamped around", false, 30.0, 1, kBoundsClampResult, false, 11.0, 0},
};

// Used by googletest to print the parameter, which it finds by looking in the namespace of the
// type. Without it the output of a failed case would show raw bytes.
void PrintTo(const tBoundsCase& c, std::ostream* out) {
    *out << c.what;
}

class BoundsTest : public ::testing::TestWithParam<tBoundsCase> {};

// To physical: 5 - 1 = 4 doubles to 8. With 12 the inner value 11 lies above 10, so it fails or is
// clamped to 10 and gives 20, or 8 if the result is clamped too. An exempt TEDS scale gives 2 * 11
// + 1 = 23. To electrical: 4 gives 8 + 1 = 9, and 30 is clamped to 8 and gives 16 + 1 = 17, or 10
// + 1 = 11 with the result clamped.
TEST_P(BoundsTest, TheBaseChecksOrClampsWhereTheExpertsBoundsSay) {
    const tBoundsCase& c = GetParam();
    tBoundedSensorExpert expert;
    // The offset is taken off before the electrical bounds are applied and added back after them.
    // The bounds therefore hold for the value without the offset.
    expert.bounds.electricalOffset = 1.0;
    expert.bounds.electricalLow = 0.0;
    expert.bounds.electricalHigh = 10.0;
    expert.bounds.physicalLow = 0.0;
    expert.bounds.physicalHigh = 8.0;
    expert.bounds.rules = c.rules;
    tInputTEDSLinearScaleExpression teds;
    teds.setScalingValues(2.0, 1.0);
    teds.setMappingKind(0);
    if (c.teds)
        expert.setTEDSLinearExpression(&teds);
    double value = c.value;
    int32_t inverted = 0;
    tStatus2 status;
    if (c.toPhysical)
        expert.convertToPhysical(value, tTovkan::kLimitRoleMaximum, c.coerce, inverted, status);
    else
        expert.convertToElectrical(value, tTovkan::kLimitRoleMaximum, c.coerce, inverted, status);
    EXPECT_EQ(status.getCode(), c.code) << renderStatus(status);
    // Checked for failures as well, which proves that the value isn't left half converted.
    EXPECT_DOUBLE_EQ(value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoundsTest, ::testing::ValuesIn(kBoundsCases));

TEST_F(TovkanTest, LinearScalingCoefficientsAreTheSensors) {
    tFixedSensor sensor;
    tStatus2 status;
    // The base passes the sensor's scale on as it is. It takes neither a channel nor an
    // initialised expert.
    const tTedsLinearScale scale = expert.getLinearScalingCoefficients(sensor, status);
    EXPECT_DOUBLE_EQ(scale.slope, 2.5);
    EXPECT_DOUBLE_EQ(scale.offset, -0.5);
    expert.setTransducerFlag(3, status);
    EXPECT_EQ(expert.getTransducerFlag(), 3);
}

TEST_F(TovkanTest, ExportWritesTheRangeThenTheLowerExperts) {
    createExpert();
    setRange(1.0, 2.0);
    nQZKOB100::tMemoryObjectStream stream;
    tStatus2 status;
    expert.exportUserDesiredValues(stream, status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    // Empty attributes read the stream in the order in which it was written: maximum, minimum,
    // then whatever the lower experts added.
    tAttribute<double> maximum(kAttrMax);
    tAttribute<double> minimum(kAttrMin);
    maximum.importUserDesiredValue(stream, status);
    minimum.importUserDesiredValue(stream, status);
    int32_t mark = 0;
    stream.readInt32(mark, status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_DOUBLE_EQ(maximum.getDesiredValue(), 2.0);
    EXPECT_DOUBLE_EQ(minimum.getDesiredValue(), 1.0);
    // Reading the mark at this point proves that the expert wrote exactly the two limits before it
    // handed over to the channel below.
    EXPECT_EQ(mark, tFakeChannel::kExportMark);
}

// --- misc helpers ---

TEST(MiscTest, SortPairedVectorsSortsKeysAndCompanions) {
    struct tCase {
        std::vector<double> keys;
        std::vector<char> companions;
        std::vector<double> sortedKeys;
        std::vector<char> sortedCompanions;
    };
    const tCase cases[] = {
        {{3, 1, 2}, {'a', 'b', 'c'}, {1, 2, 3}, {'b', 'c', 'a'}},
        {{2, 1, 2, 1}, {'w', 'x', 'y', 'z'}, {1, 1, 2, 2}, {'x', 'z', 'w', 'y'}},
        {{5}, {'a'}, {5}, {'a'}},
        {{}, {}, {}, {}},
    };
    for (const tCase& c : cases) {
        // The cases use standard vectors for their notation and comparison, and the helper works
        // on the module's own vector, so the contents are copied over first.
        nQZCABS100::tVector<double> keys;
        nQZCABS100::tVector<char> companions;
        for (double key : c.keys)
            keys.push_back(key);
        for (char companion : c.companions)
            companions.push_back(companion);
        sortPairedVectors(keys, companions);
        EXPECT_EQ(std::vector<double>(keys.begin(), keys.end()), c.sortedKeys);
        EXPECT_EQ(std::vector<char>(companions.begin(), companions.end()), c.sortedCompanions);
    }
}

TEST(MiscTest, NullChecks) {
    int value = 0;
    tStatus2 status;
    EXPECT_EQ(requireNonNull(&value, status), &value);
    EXPECT_EQ(checkNonNull(&value, status), &value);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(requireNonNull(static_cast<int*>(nullptr), status), nullptr);
    EXPECT_EQ(status.getCode(), kErrorRequiredObjectMissing);
    EXPECT_STREQ(status.getSource(), "source/misc");
    // With an error: requireNonNull gives null, checkNonNull keeps a pointer it has.
    EXPECT_EQ(requireNonNull(&value, status), nullptr);
    EXPECT_EQ(checkNonNull(&value, status), &value);

    tFakeChannel channel;
    tStatus2 bare;
    // The fake channel has no input provider interface, so a valid object is refused just as null
    // is further down.
    EXPECT_EQ(requireInputProviderExpert(static_cast<tObject*>(&channel), bare), nullptr);
    EXPECT_EQ(bare.getCode(), kErrorRequiredObjectMissing);
    EXPECT_EQ(bare.getDescription(), nullptr);
    tLinearSensorExpert expert(1.0, 0.0);
    // The same helper also takes a plain integer code, for callers that don't have a full status.
    int32_t code = 0;
    EXPECT_EQ(requireInputProviderExpert(static_cast<tObject*>(&expert), code),
              static_cast<iInputProviderExpert*>(&expert));
    EXPECT_EQ(requireInputProviderExpert(nullptr, code), nullptr);
    EXPECT_EQ(code, kErrorRequiredObjectMissing);
}

// Leaving a step a bare code gets a description naming the channel and a named one keeps its name;
// after a change on this channel a bare code stays bare and a report about another channel gets
// this one too, once.
TEST(MiscTest, NameChannelInFailureLeavingAStepOrAfterAChange) {
    const tText name(u"ai0");
    for (tChannelNaming naming : {tChannelNaming::kLeavingAStep, tChannelNaming::kChangeOnThisChannel}) {
        SCOPED_TRACE(static_cast<int>(naming));
        const bool change = naming == tChannelNaming::kChangeOnThisChannel;
        tStatus2 bare;
        fail(bare, kErrorValueOutOfRange);
        nameChannelInFailure(name, bare, naming);
        EXPECT_EQ(bare.getDescription() == nullptr, change);
        EXPECT_EQ(entriesOf(bare).size(), change ? 0u : 1u);

        nQZPLOV100::tGenericStatusDescription description;
        tStatus2 status;
        // Stands for a failure that names another channel. Whether this name is kept alone or gets
        // the caller's channel added is what the two kinds of naming differ in.
        description.set(nQZPLOV100::kUsageChannelName, tText(u"_hidden"), status);
        fail(status, kErrorValueOutOfRange);
        status.setDescription(&description);
        nameChannelInFailure(name, status, naming);
        // The second call must not add the name again, since a failure may pass through several
        // layers that each try to name the channel.
        nameChannelInFailure(name, status, naming);
        const auto entries = entriesOf(status);
        ASSERT_EQ(entries.size(), change ? 2u : 1u);
        // The added name comes last, and the one that was there first stays in front of it.
        EXPECT_EQ(entries.back().text, change ? u"ai0" : u"_hidden");
        EXPECT_EQ(status.getCode(), kErrorValueOutOfRange);
    }
}

TEST(MiscTest, AppendChannelNameToStatus) {
    const tText name(u"ai0");
    // Generic description without usage 0: added; with it: unchanged.
    {
        // Declared before the status that will point at it, so that it is destroyed after the
        // status.
        nQZPLOV100::tGenericStatusDescription description;
        tStatus2 status;
        // An entry with a usage other than 0, so the description isn't empty but has no channel
        // name yet.
        description.setWithAttributeID(7, kAttrMax, status);
        fail(status, kErrorValueOutOfRange);
        status.setDescription(&description);
        appendChannelNameToStatus(name, status);
        // A name that is already there wins, which keeps the channel nearest to the failure in the
        // message.
        appendChannelNameToStatus(tText(u"second"), status);
        const auto entries = entriesOf(status);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[1].usage, 0);
        EXPECT_EQ(entries[1].text, u"ai0");
        EXPECT_EQ(status.getCode(), kErrorValueOutOfRange);
    }
    // Report-item description without key 0: added; with it: unchanged.
    {
        // The second kind of description stores its values as report items. The name then has to
        // be wrapped in a reportable object and filed under key 0.
        nQZTRAX100::tStatus2Description description;
        tStatus2 status;
        fail(status, kErrorValueOutOfRange);
        status.setDescription(&description);
        appendChannelNameToStatus(name, status);
        appendChannelNameToStatus(tText(u"second"), status);
        auto* items = kobCast<nQZTRAX100::tStatus2Description>(status.getDescription());
        ASSERT_NE(items, nullptr);
        ASSERT_EQ(items->getItemCount(), 1u);
        EXPECT_EQ(items->getItem(0).key, 0);
        // The item only knows a general reportable, so the text can be reached after a cast to the
        // type that holds wide strings.
        auto* reportable = kobCast<nQZTRAX100::tIntrinsicTypeReportable<nQZCABS100::tWideString>>(
            static_cast<const tObject*>(items->getItem(0).reportable));
        ASSERT_NE(reportable, nullptr);
        ASSERT_EQ(reportable->getValueCount(), 1u);
        EXPECT_EQ(std::u16string(reportable->getValues()[0].c_str()), u"ai0");
    }
    // A warning, success and a failure without description are left alone.
    {
        nQZPLOV100::tGenericStatusDescription description;
        tStatus2 warning;
        // A positive code is a warning. It has a description that could take the name, and still
        // nothing is added.
        fail(warning, 200043);
        warning.setDescription(&description);
        appendChannelNameToStatus(name, warning);
        EXPECT_TRUE(entriesOf(warning).empty());
        tStatus2 bare;
        bare.setCode(kErrorRequiredObjectMissing);
        appendChannelNameToStatus(name, bare);
        // No description is created just to hold the name, so a bare code stays bare.
        EXPECT_EQ(bare.getDescription(), nullptr);
        EXPECT_EQ(bare.getCode(), kErrorRequiredObjectMissing);
    }
}

TEST(MiscTest, ReportConflictingAttributeValues) {
    tAttribute<double> minimum(kAttrMin);
    tAttribute<double> maximum(kAttrMax);
    tStatus2 status;
    minimum.setAttributeValue(kAttributeStateUser, 3.0, status);
    maximum.setAttributeValue(kAttributeStateUser, 2.0, status);
    // The component, source and line are handed in by the caller, so the report points at the
    // place that found the conflict and not at the helper.
    reportConflictingAttributeValues(minimum, maximum, tText(u"ai0"), "comp", "source/here", 77, status);
    EXPECT_EQ(status.getCode(), kErrorConflictingAttributes);
    EXPECT_STREQ(status.getComponent(), "comp");
    EXPECT_STREQ(status.getSource(), "source/here");
    EXPECT_EQ(status.getLine(), 77);
    const auto entries = entriesOf(status);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].usage, nQZPLOV100::kUsageAttribute);
    EXPECT_EQ(entries[0].number, kAttrMin);
    EXPECT_EQ(entries[1].usage, nQZPLOV100::kUsageAttributeValue);
    EXPECT_EQ(entries[1].number, 3.0);
    EXPECT_EQ(entries[2].number, kAttrMax);
    EXPECT_EQ(entries[3].number, 2.0);
    EXPECT_EQ(entries[4].text, u"ai0");

    // The first error stays.
    reportConflictingAttributeValues(maximum, minimum, tText(u"x"), "other", "other", 1, status);
    EXPECT_STREQ(status.getComponent(), "comp");
}

struct tTableCase {
    const char* name;
    double minimum;
    double maximum;
    std::vector<double> points;
    int32_t expectedCode;
    // The attribute the error must name; 0 in the case that succeeds.
    int32_t reportedID;
};

// The table 4, 1, 2.5 is out of order on purpose: its range is [1, 4] by smallest and largest
// value, not by first and last entry. Limits that lie exactly on 1 and 4 are inside. When both
// limits are outside, the first one checked is reported.
TEST(MiscTest, CheckLimitsWithinTableRange) {
    const tTableCase cases[] = {
        {"both inside", 1.0, 4.0, {4, 1, 2.5}, 0, 0},
        {"first below", 0.5, 4.0, {4, 1, 2.5}, kErrorValueOutOfRange, kAttrMin},
        {"second above", 1.0, 4.5, {4, 1, 2.5}, kErrorValueOutOfRange, kAttrMax},
        {"both outside: the first", 0.0, 9.0, {4, 1, 2.5}, kErrorValueOutOfRange, kAttrMin},
        {"empty table", 1.0, 4.0, {}, kErrorValueOutOfRange, kAttrMin},
    };
    for (const tTableCase& c : cases) {
        SCOPED_TRACE(c.name);
        tAttribute<double> minimum(kAttrMin);
        tAttribute<double> maximum(kAttrMax);
        tStatus2 status;
        minimum.setAttributeValue(kAttributeStateUser, c.minimum, status);
        maximum.setAttributeValue(kAttributeStateUser, c.maximum, status);
        nQZCABS100::tVector<double> points;
        for (double point : c.points)
            points.push_back(point);
        checkLimitsWithinTableRange(minimum, maximum, points, tText(u"ai0"), "comp", "source/here", 5,
                                    status);
        EXPECT_EQ(status.getCode(), c.expectedCode);
        if (!c.expectedCode)
            continue;
        EXPECT_STREQ(status.getSource(), "source/here");
        const auto entries = entriesOf(status);
        ASSERT_FALSE(entries.empty());
        // The channel name is the last entry in either kind of description.
        EXPECT_EQ(entries.back().usage, 0);
        EXPECT_EQ(entries.back().text, u"ai0");
        auto* range = kobCast<tContinuousRangeErrorDescription<double>>(status.getDescription());
        // An empty table has no range that could be reported, so this case reads the attribute
        // from the first entry and leaves out the checks of the range description.
        if (c.points.empty()) {
            EXPECT_EQ(entries[0].number, c.reportedID);
            continue;
        }
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(range->getAttributeID(), c.reportedID);
        EXPECT_EQ(range->getMinimum(), 1.0);
        EXPECT_EQ(range->getMaximum(), 4.0);
        // The rejected value is the limit itself, and the range next to it is the one found in the
        // table.
        EXPECT_EQ(range->getRejectedValue(), c.reportedID == kAttrMin ? c.minimum : c.maximum);
    }
}

TEST(MiscTest, IsAnyAttributeUnverified) {
    // Replaces the look-up with one that has just two of the four attributes the helper asks for
    // and records the order of the questions.
    class tBridgeChannel : public tFakeChannel {
    public:
        tAttributeBase* findAttribute(int32_t attributeID, tStatus2& status) override {
            if (status.isFatal())
                return nullptr;
            asked.push_back(attributeID);
            if (attributeID == 6166)
                return &shunt;
            if (attributeID == 6145)
                return &gain;
            return nullptr;
        }
        tAttribute<double> shunt{6166};
        tAttribute<double> gain{6145};
        std::vector<int32_t> asked;
    };
    tBridgeChannel channel;
    tStatus2 status;
    channel.shunt.setValidMark(1);
    EXPECT_TRUE(isAnyAttributeUnverified(&channel, status));
    // All four were asked because the first three gave no reason to stop: 6165 and 6168 are
    // missing, which doesn't count as unverified, and 6166 is verified. Only the last one, 6145,
    // is not.
    EXPECT_EQ(channel.asked, (std::vector<int32_t>{6165, 6166, 6168, 6145}));
    channel.gain.setValidMark(1);
    EXPECT_FALSE(isAnyAttributeUnverified(&channel, status));
    // No expert means that there is nothing to verify, so the answer is false without an error.
    EXPECT_FALSE(isAnyAttributeUnverified(nullptr, status));
    EXPECT_EQ(status.getCode(), 0);
}

// checkDeviceRange and scaleThroughExpert over a stack of the fake device and one expert, which
// is the top of the channel the task knows.
class DeviceRangeTest : public TovkanTest {
protected:
    void SetUp() override {
        // The base fixture has to run first, because it resets the log and attaches the expert
        // that the task is to hand out.
        TovkanTest::SetUp();
        task.channels[u"ch0"] = &expert;
    }
    // The device's maximum at value, checked against [-1, 2] in the expert's electrical units.
    tStatus2 check(double value, tLinearSensorExpert& target, double minimum = -1.0, double maximum = 2.0) {
        tStatus2 status;
        // Sets the device's value directly, so no push is needed and the tests can place it just
        // inside or just outside the permitted range.
        channel.maximum.setAttributeValue(kAttributeStateExpert, value, status);
        target.maximumAttribute().assignValueIfDifferent(77.0, status);
        target.minimumAttribute().assignValueIfDifferent(11.0, status);
        checkDeviceRange(minimum, maximum, channel.maximum, tText(u"ch0"), &target, &task, status);
        return status;
    }
    tFakeTask task;
};

TEST_F(DeviceRangeTest, ToleranceAndTheReportOnADecreasingScale) {
    createExpert();
    // The tolerance lies somewhere between the two sizes tried here: an excess of 1e-08 at either
    // end passes and one of 1e-06 is rejected.
    EXPECT_EQ(check(2.0 + 1e-08, expert).getCode(), 0);
    EXPECT_EQ(check(-1.0 - 1e-08, expert).getCode(), 0);
    for (double value : {2.0 + 1e-06, -1.0 - 1e-06}) {
        const tStatus2 status = check(value, expert);
        EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << value;
        EXPECT_STREQ(status.getSource(), "source/misc");
        auto* range = kobCast<tContinuousRangeErrorDescription<double>>(status.getDescription());
        ASSERT_NE(range, nullptr);
        // -1 -> 12 and 2 -> 6: swapped, and the device's maximum is the channel's minimum.
        EXPECT_EQ(range->getAttributeID(), kAttrMin);
        EXPECT_DOUBLE_EQ(range->getMinimum(), 6.0);
        EXPECT_DOUBLE_EQ(range->getMaximum(), 12.0);
        // This is the 11 given to the expert's minimum. On a decreasing scale a device maximum
        // that is out of range goes back to the minimum the user set, so that is the one to
        // report.
        EXPECT_DOUBLE_EQ(range->getRejectedValue(), 11.0);
        EXPECT_EQ(entriesOf(status).back().text, u"ch0");
    }
}

TEST_F(DeviceRangeTest, IncreasingScaleNamesTheAttributeItself) {
    createStack();
    // The task must know the top of the stack, since the report names the limit of that expert and
    // not of the one below it.
    task.channels[u"ch0"] = &upper;
    tStatus2 status;
    channel.maximum.setAttributeValue(kAttributeStateExpert, 50.0, status);
    upper.maximumAttribute().assignValueIfDifferent(99.0, status);
    // The upper expert's electrical units are the expert's physical units: [6, 12] -> [18, 36].
    checkDeviceRange(6.0, 12.0, channel.maximum, tText(u"ch0"), &upper, &task, status);
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange);
    auto* range = kobCast<tContinuousRangeErrorDescription<double>>(status.getDescription());
    ASSERT_NE(range, nullptr);
    // The conversion is increasing, so the maximum stays the maximum, and the rejected value is
    // the 99 written to the upper expert.
    EXPECT_EQ(range->getAttributeID(), kAttrMax);
    EXPECT_DOUBLE_EQ(range->getMinimum(), 18.0);
    EXPECT_DOUBLE_EQ(range->getMaximum(), 36.0);
    EXPECT_DOUBLE_EQ(range->getRejectedValue(), 99.0);
}

TEST_F(DeviceRangeTest, EmptyScaledRangeAndMissingObjects) {
    createExpert();
    // Both ends scale to 6, which leaves no range at all. That has an error code of its own, with
    // the channel name as its only entry.
    const tStatus2 empty = check(3.0, expert, 2.0, 2.0);
    EXPECT_EQ(empty.getCode(), kErrorEmptyScaledRange);
    ASSERT_EQ(entriesOf(empty).size(), 1u);
    EXPECT_EQ(entriesOf(empty)[0].text, u"ch0");

    // The task does not know the channel.
    task.channels.clear();
    const tStatus2 unknown = check(3.0, expert);
    EXPECT_EQ(unknown.getCode(), kErrorRequiredObjectMissing);
    // Without the channel's top expert there is no value to report as rejected, so the failure
    // must not look like a range error.
    EXPECT_EQ(kobCast<tContinuousRangeErrorDescription<double>>(unknown.getDescription()), nullptr);

    // No scaler above the expert given.
    tStatus2 status;
    channel.maximum.setAttributeValue(kAttributeStateExpert, 3.0, status);
    // The fake channel is a scaler itself, but its search upwards finds nothing, and this search
    // is what the helper depends on.
    checkDeviceRange(-1.0, 2.0, channel.maximum, tText(u"ch0"), &channel, &task, status);
    EXPECT_EQ(status.getCode(), kErrorRequiredObjectMissing);
    EXPECT_EQ(status.getDescription(), nullptr);

    // No task facade.
    tStatus2 noTask;
    // Without a task there is no way from the channel name to the top expert, which counts as a
    // missing object too.
    checkDeviceRange(-1.0, 2.0, channel.maximum, tText(u"ch0"), &expert, nullptr, noTask);
    EXPECT_EQ(noTask.getCode(), kErrorRequiredObjectMissing);
}

TEST_F(DeviceRangeTest, ScaleThroughExpert) {
    createExpert();
    tStatus2 status;
    EXPECT_DOUBLE_EQ(scaleThroughExpert(1.0, &expert, status), 8.0);
    // Null means that no expert stands in between, so the value passes through and the status
    // stays clean.
    EXPECT_DOUBLE_EQ(scaleThroughExpert(1.0, nullptr, status), 1.0);
    EXPECT_EQ(status.getCode(), 0);
    // An expert that finds no scaler above itself is a different case: the value comes back
    // unchanged, but with an error.
    EXPECT_DOUBLE_EQ(scaleThroughExpert(1.0, &channel, status), 1.0);
    EXPECT_EQ(status.getCode(), kErrorRequiredObjectMissing);
    // The status still holds the error from the call before. The result is then 0 and not the
    // value passed in, so a caller has to look at the status before using the number.
    EXPECT_DOUBLE_EQ(scaleThroughExpert(1.0, &expert, status), 0.0);
}

} // namespace
