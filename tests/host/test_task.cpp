// The host's task: stacks of experts created by class name over the simulated device, user
// writes, verification and chain building, conversion, the task facade, storage and TEDS.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhlx/tAttribute.h"
#include "qzhlx/tPhysicalChannelConfiguration.h"
#include "qzhost/tSimulatedDevice.h"
#include "qzhost/tTask.h"
#include "qzhost/textConversion.h"
#include "qzkep/memory.h"
#include "qzkob/tClass.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "qzvrql/tInputAddExpression.h"
#include "qzvrql/tInputLinearScaleExpression.h"
#include "qzyot/storage.h"
#include "support/testClass.h"

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZHOST::tAttributeValue;
using nQZHOST::tTask;
using nQZKOB100::tClass;
using nQZKOB100::tClassID;
using nQZKOB100::tObject;
using nQZTRAX100::tStatus2;
using tText = nQZCABS100::tCaseInsensitiveBasicString;
using tObservableChannelName = tAttributeObservable<tText, tChannelNameAttributeSerializationStrategy>;

namespace {

// The same string names the class in its tClassID, in its registration and in the class lists
// handed to addChannel, so all three have to agree for an expert to be created.
constexpr const char* kTestExpertClass = "nQZTEST::tTestExpert";

// Serves two uses: the text printed when an assertion fails, and the text searched for the
// channel, class and attribute names an error has to mention.
std::string rendered(const tStatus2& status) {
    return nQZTRAX100::renderStatus(status);
}

// What the test experts did, in order: "verify tc 2" is the verification of channel tc's expert
// two levels above its endpoint.
std::vector<std::string> gLog;

// Declared ahead because getClass in the class body calls testExpertClass, while that function
// needs the registration object, which can be made only once the class is complete.
class tTestExpert;
tClass testExpertClass();

// A small module expert written against the host's interfaces alone. It scales by its gain
// (6463): its range 6109/6110 goes down divided by the gain, its chain is gain x the input below,
// plus the input of the channel named in 4148 when there is one. It observes 4148 and 4149 and
// keeps the task's channel users up to date as a thermocouple expert does; 4149 = 10200 asks the
// task for a hidden built-in channel.
class tTestExpert : public virtual tObject,
                    public virtual iDeviceExpert,
                    public virtual iChannelExpert,
                    public virtual iChannelExpertScaler,
                    public virtual iInputProviderExpert,
                    public virtual iAttributeProvider,
                    public virtual iAttributeObserver {
public:
    // Constructions minus destructions. The tests compare it with exact counts to prove that
    // removed channels and refused creations leave no expert allocated.
    static int alive;
    static const tClassID classID;

    tTestExpert()
        : gain(kAttrGainAdjustment), maximum(kAttrMax), minimum(kAttrMin), cjcChannel(kAttrCjcChannel),
          cjcSource(kAttrCjcSource) {
        ++alive;
    }
    ~tTestExpert() override { --alive; }

    // Answers for the interfaces one by one before handing the id to tObject. An interface added
    // to the base list needs its own line here, or a cast by class id will not find it on this
    // expert.
    void* ___CPPVOXDynamicCast(const tClassID* id) override {
        QZ_CAST_AS(tTestExpert, id);
        QZ_CAST_AS(iDeviceExpertAccessor, id);
        QZ_CAST_AS(iDeviceExpert, id);
        QZ_CAST_AS(iChannelExpert, id);
        QZ_CAST_AS(iChannelExpertScaler, id);
        QZ_CAST_AS(iInputProviderExpert, id);
        QZ_CAST_AS(iAttributeProvider, id);
        QZ_CAST_AS(iAttributeObserver, id);
        return tObject::___CPPVOXDynamicCast(id);
    }
    using tObject::___CPPVOXDynamicCast;
    tClass getClass(int32_t&) const override { return testExpertClass(); }
    tObject* ___KOBGetTObject() override { return this; }

    int32_t refusesAttributeChanges(tStatus2&) override { return 0; }
    tObject* getTaskObject(tStatus2&) override { return nullptr; }
    tObject* getDeviceObject(tStatus2&) override { return nullptr; }

    // One object is received under two roles: the accessor it is attached with is also cast to the
    // task facade, through tObject because the two interfaces are reached by class id. Storing the
    // session keeps a session reference for as long as the expert lives, which the reference count
    // checks rely on.
    void attachToDevice(iDeviceExpertAccessor* a, tSessionReference s, tStatus2& status) override {
        if (status.isFatal())
            return;
        accessor = a;
        session = s;
        facade = nQZKOB100::kobCast<iChannelTaskFacade>(static_cast<tObject*>(a));
    }
    void setDeviceExpert(iDeviceExpert* d, tStatus2&) override { device = d; }
    void prepareChannelCreation(tStatus2&) override {}
    // Builds the stack from the bottom: the level below is created first, with the parent of this
    // position, and a failure there returns before this expert has taken any state. For two
    // experts on ai0 the top one is called first but the device's channel expert is finished
    // first.
    iChannelExpert* createChannel(const tText& name, tPhysicalChannelConfigurationItr& position,
                                  tStatus2& status) override {
        if (status.isFatal())
            return nullptr;
        tPhysicalChannelConfigurationItr parent = position.getParentPhysicalChannelConfigurationItr();
        lower = device->createChannel(name, parent, status);
        if (status.isFatal())
            return nullptr;
        channelName = name;
        level = 0;
        // Walks from this expert's position to the endpoint and counts the steps, so an expert
        // directly on the endpoint gets level 1 and the one above it level 2. The device
        // identifier and component are overwritten on each step; the last step reads them from the
        // endpoint itself, and those values are the ones that stay.
        for (tPhysicalChannelConfigurationItr at = position;
             !at.getPhysicalChannelConfigurationRef().isEndpoint();
             at = at.getParentPhysicalChannelConfigurationItr()) {
            ++level;
            endpointDevice = at.getParentPhysicalChannelConfigurationItr()
                                 .getPhysicalChannelConfigurationRef()
                                 .getEndpointDeviceIdentifierRef();
            component = at.getParentPhysicalChannelConfigurationItr()
                            .getPhysicalChannelConfigurationRef()
                            .getComponentGUIDRef();
        }
        // The strings record a failed allocation instead of raising it, so the copies made above
        // have to be checked before the names are used. Without this the expert would carry on
        // with an incomplete channel or device name.
        if (channelName.allocationFailed() || endpointDevice.allocationFailed()) {
            nQZTRAX100::raiseStatus(status, kErrorOutOfMemory, "test", "tTestExpert", __LINE__, nullptr);
            return nullptr;
        }
        for (tAttributeBase* attribute : attributes())
            attribute->setOwner(accessor);
        // Defaults are set before the observers are attached, so setting them cannot call
        // attributeChanged. The gain of 2 enters the numbers the tests expect: with nothing
        // written, an input of 1.0 comes out as 2.0.
        gain.setDefaultValue(2.0, status);
        maximum.setDefaultValue(10.0, status);
        minimum.setDefaultValue(-10.0, status);
        cjcChannel.setDefaultValue(tText(), status);
        cjcSource.setDefaultValue(kCjcSourceConstant, status);
        cjcChannel.setObserver(this);
        cjcSource.setObserver(this);
        // The link upwards is made last, once this expert's own attributes are ready. The link
        // downwards was already set by the creation of the level below.
        lower->setUpperExpert(this, status);
        log("create");
        return this;
    }
    // Deletes from the top down. The log entry comes first because it uses channelName, which is
    // emptied next; name is a copy, so emptying the member cannot change what is passed on.
    // Clearing lower before the call means the find methods return null instead of following a
    // pointer to a deleted expert.
    void deleteChannel(tText name, tStatus2& status) override {
        log("delete");
        channelName = tText();
        lower = nullptr;
        device->deleteChannel(name, status);
    }
    void prepareVerification(tStatus2&) override {}
    // Passes the wanted range down a level: 0 to 8 with a gain of 4 becomes 0 to 2 for the expert
    // below, whose gain of 2 makes it 0 to 1 at the device. This has to run from the top down,
    // because the level below starts from the range written here. The desired values are used,
    // that is, what was asked for; the range the device settles on is read back in
    // buildScalingChain.
    void verifyConfiguration(tStatus2& status) override {
        if (status.isFatal())
            return;
        log("verify");
        const double g = gain.getAttributeValueRef(status);
        push(kAttrMax, maximum.getDesiredValue() / g, status);
        push(kAttrMin, minimum.getDesiredValue() / g, status);
    }
    void prepareScalingChain(tStatus2&) override {}
    // Has to run from the bottom up, after verification: it takes the finished expression and the
    // coerced range of the level below, and both exist only once that level has been built.
    void buildScalingChain(tStatus2& status) override {
        if (status.isFatal())
            return;
        log("build");
        int32_t bare = 0;
        // The search starts at lower, not at this expert, because findInterfaceBelow counts the
        // expert it is called on; starting here would make the chain its own input.
        auto* below = nQZKOB100::kobCast<iInputProviderExpert>(
            lower->findInterfaceBelow(iInputProviderExpert::staticGetClass(bare), status));
        int32_t changed = 0;
        const double g = gain.getAttributeValueRef(status);
        // Gain as slope and zero as intercept, so this level is a pure multiplication. With no
        // input provider below, the expression gets a null input.
        linear.setScalingValues(g, 0.0);
        linear.setInputPtr(below ? below->getInputExpression(changed, status) : nullptr);
        // The scaled input alone is the result unless the block below finds another channel to
        // add.
        head = &linear;
        const tText& other = cjcChannel.getCurrentValue();
        if (!other.empty()) {
            // The other channel is searched from its top expert, so its fully scaled value is
            // added, not its raw one. Its chain must already be built at this point, which is why
            // the task has to verify a channel before the channels that use it.
            iChannelExpert* otherExpert = facade->getChannelExpert(other, status);
            auto* otherInput = otherExpert
                                   ? nQZKOB100::kobCast<iInputProviderExpert>(otherExpert->findInterfaceBelow(
                                         iInputProviderExpert::staticGetClass(bare), status))
                                   : nullptr;
            if (!otherInput) {
                nQZTRAX100::raiseStatus(status, kErrorValueOutOfRange, "test", "test", 0);
                return;
            }
            // The other channel's value is added after the gain has been applied and is not
            // multiplied by it: an input of 1.0 with a gain of 2, plus 10.0 from the other
            // channel, gives 12.0.
            sum.setLeftAddendPtr(&linear);
            sum.setRightAddendPtr(otherInput->getInputExpression(changed, status));
            head = &sum;
        }
        // The device's coerced range, read back in this expert's units.
        maximum.assignValueIfDifferent(lowerDouble(kAttrMax, status) * g, status);
        // The lower limit can move away from what was asked for. For a request of 0 to 8 over
        // gains 4 and 2, the device measures in -1 to 1 V, so the lower expert reads -2 and the
        // top one -8.
        minimum.assignValueIfDifferent(lowerDouble(kAttrMin, status) * g, status);
    }

    void setUpperExpert(iChannelExpert* u, tStatus2&) override { upper = u; }
    tAttributeBase* findDeviceAttribute(int32_t id, uint64_t selector, tStatus2& status) override {
        return lower ? lower->findDeviceAttribute(id, selector, status) : nullptr;
    }
    // An expert's own attribute hides one with the same id further down, so a write to the channel
    // lands on the highest expert that has it. The status is tested again because a null result
    // from getAttribute can also mean that the status was already fatal.
    tAttributeBase* findAttribute(int32_t id, tStatus2& status) override {
        if (tAttributeBase* own = getAttribute(id, status))
            return own;
        return lower && status.isNotFatal() ? lower->findAttribute(id, status) : nullptr;
    }
    // Counts this expert itself as a match for the input provider and scaler interfaces, and
    // passes other classes down. Callers that want the level beneath must therefore start at
    // lower.
    tObject* findInterfaceBelow(const tClass& interfaceClass, tStatus2& status) override {
        int32_t bare = 0;
        if (interfaceClass == iInputProviderExpert::staticGetClass(bare) ||
            interfaceClass == iChannelExpertScaler::staticGetClass(bare))
            return static_cast<tObject*>(this);
        return lower ? lower->findInterfaceBelow(interfaceClass, status) : nullptr;
    }
    tObject* findInterfaceAbove(const tClass& interfaceClass, tStatus2& status) override {
        return findInterfaceBelow(interfaceClass, status);
    }
    void exportUserDesiredValues(nQZKOB100::iObjectWriter&, tStatus2&) override {}
    // Returns the value unchanged: the gain is applied by the expression chain, not by this call.
    double scale(double value, int32_t, int32_t, int32_t, int32_t&, tStatus2&) override { return value; }
    // The result is null until buildScalingChain has run, since head is set only there. The
    // expression belongs to this expert and must not be used after the expert is deleted.
    nQZVRQL200::iInputExpression* getInputExpression(int32_t&, tStatus2& status) override {
        return status.isFatal() ? nullptr : head;
    }
    tObject* getProviderExtension(tStatus2&) override { return nullptr; }
    // Looks through this expert's own attributes alone; findAttribute is the one that continues
    // down the stack.
    tAttributeBase* getAttribute(int32_t id, tStatus2& status) override {
        if (status.isFatal())
            return nullptr;
        for (tAttributeBase* attribute : attributes())
            if (attribute->getID() == id)
                return attribute;
        return nullptr;
    }

    // Keeps the task's record of who uses which channel in step with the attributes. When it is
    // called the member already holds the new value, so the old name has to come from before. A
    // failure put in the status makes the task take the write back, as the hidden channel test
    // shows for kAttrCjcSource.
    void attributeChanged(const tAttributeBase& before, tAttributeBase& attribute,
                          tStatus2& status) override {
        if (status.isFatal())
            return;
        if (attribute.getID() == kAttrCjcChannel) {
            const tText& old = attributeCast<tObservableChannelName>(&before)->getCurrentValue();
            const tText& now = cjcChannel.getCurrentValue();
            // The old channel is released before the new one is claimed. An empty name means no
            // channel, so going from "cjc" to an empty name only removes a user, and the first
            // name ever written only adds one.
            if (!old.empty())
                facade->removeChannelUser(old, channelName, status);
            if (!now.empty()) {
                // A channel that exists gains a user at once. One that does not is recorded as
                // required, and stays pending until the task makes it during verification.
                if (facade->hasChannel(now, status))
                    facade->addChannelUser(now, channelName, status);
                else
                    facade->addRequiredChannel(now, channelName, status);
            }
        } else if (attribute.getID() == kAttrCjcSource && cjcSource.getCurrentValue() == kValueInternal) {
            // For an expert on Dev1 this asks for a channel named "_Dev1/cjtemp" on the physical
            // channel "cjtemp" of the same device. The device name in it gives each device its own
            // hidden channel.
            tLocalChannelSpecification specification;
            tText hidden(u"_");
            hidden.append(endpointDevice);
            hidden.append(u"/cjtemp");
            specification.setName(hidden);
            specification.setEndpointDeviceIdentifier(endpointDevice);
            specification.getPhysicalChannelNameVtrRef().push_back(u"cjtemp");
            // The two names are treated differently when their expert class is not registered: for
            // this one the whole request is refused, while "_AICustomScale" is left out and the
            // channel is made without it.
            specification.getScaleNameListRef().push_back(u"_BuiltInTemperature");
            specification.getScaleNameListRef().push_back(u"_AICustomScale");
            facade->createLocalChannel(specification, channelName, status);
        }
    }

    // The single list of this expert's attributes, used both to set their owner and to look them
    // up. An attribute missing from it would have no owner and could not be found by id. The
    // pointers refer to members, so they are valid only while the expert lives.
    std::vector<tAttributeBase*> attributes() { return {&gain, &maximum, &minimum, &cjcChannel, &cjcSource}; }

    // Writes entries such as "verify g 2". The name and level are set in createChannel, so it may
    // be called only after they are known and before deleteChannel empties the name.
    void log(const char* what) {
        std::string name = nQZHOST::toUtf8(channelName);
        gLog.push_back(std::string(what) + " " + name + " " + std::to_string(level));
    }
    // Writes to the first attribute with this id below, which is the next expert's if it has one
    // and otherwise the device's. The expert state marks the value as not coming from the user.
    // Nothing happens if no attribute of type double is found.
    void push(int32_t id, double value, tStatus2& status) {
        if (auto* below = attributeCast<tAttribute<double>>(lower->findAttribute(id, status)))
            below->setAttributeValueAndCommit(kAttributeStateExpert, value, status);
    }
    // Counterpart of push for reading back. A missing attribute, or one of another type, counts as
    // 0.0.
    double lowerDouble(int32_t id, tStatus2& status) {
        auto* below = attributeCast<tAttribute<double>>(lower->findAttribute(id, status));
        return below ? below->getAttributeValueRef(status) : 0.0;
    }

    tAttribute<double> gain;
    tAttribute<double> maximum;
    tAttribute<double> minimum;
    tObservableChannelName cjcChannel;
    tAttributeObservable<int32_t> cjcSource;
    // The accessor and facade are two views of the task; neither is owned here.
    iDeviceExpertAccessor* accessor = nullptr;
    iChannelTaskFacade* facade = nullptr;
    tSessionReference session;
    // What createChannel and deleteChannel are forwarded to: the next expert down, or the device
    // when this is the lowest one.
    iDeviceExpert* device = nullptr;
    // Neighbours in the stack of this channel, not owned. The lowest expert has the device's
    // channel expert as its lower neighbour.
    iChannelExpert* lower = nullptr;
    iChannelExpert* upper = nullptr;
    tText channelName;
    tText endpointDevice;
    // Taken from the endpoint's configuration. The storage test uses it to look up the name of the
    // device.
    nQZKOB100::tGUID component;
    int level = 0;
    nQZVRQL200::tInputLinearScaleExpression linear;
    nQZVRQL200::tInputAddExpression sum;
    // Points to linear or sum in this same object, never to a separate allocation; null before the
    // first build.
    nQZVRQL200::iInputExpression* head = nullptr;
};

int tTestExpert::alive = 0;
const tClassID tTestExpert::classID{"nQZTEST::tTestExpert"};

// A negative status means an earlier failure, in which case the object is left alone. It is given
// to the abstract class below, whose creation always refuses, so there is no instance for it to
// delete.
void deleteTestExpert(tObject* object, int32_t& status) {
    if (status >= 0)
        delete object;
}

// Registered but not an expert.
class tNotAnExpert : public tObject {
public:
    // Shows whether an object that was created, and then found not to be an expert, is deleted
    // again.
    static int alive;
    tNotAnExpert() { ++alive; }
    ~tNotAnExpert() override { --alive; }
};
int tNotAnExpert::alive = 0;
// Reports the failure through the status as well as by returning null, so the task has a broker
// code to include in its own message.
tObject* refuseCreation(int32_t& status) {
    status = kErrorAbstractClass;
    return nullptr;
}

// Registered at namespace scope, so these classes are available before the first test starts and
// stay so through the last one. Classes that only one test needs are registered inside that test
// instead.
const auto gTestExpertClass = nQZTEST::registerTestClass<tTestExpert>(kTestExpertClass);
const auto gNotAnExpertClass = nQZTEST::registerTestClass<tNotAnExpert>("nQZTEST::tNotAnExpert");
const nQZKOB100::tClassImplementation gAbstractClass("nQZTEST::tAbstract", &refuseCreation, &deleteTestExpert,
                                                     &tObject::classID);

tClass testExpertClass() {
    return gTestExpertClass.getClass();
}

// Index 0 is the top expert and higher indexes lie closer to the device. An index beyond the stack
// throws, which fails the test rather than reading past the end.
tTestExpert* testExpert(tTask& task, const tText& channel, size_t index) {
    return nQZKOB100::kobCast<tTestExpert>(task.getModuleExperts(channel).at(index));
}

std::vector<std::u16string> names(std::initializer_list<const char16_t*> list) {
    return std::vector<std::u16string>(list.begin(), list.end());
}

// A task with Dev1 whose ai0 is voltage; everything else is made by each test.
struct tTaskTest : testing::Test {
    // The log is global and would otherwise carry entries over from the test before.
    tTaskTest() {
        gLog.clear();
        task.addDevice(u"Dev1", status);
    }
    // The TEDS manager is a single instance shared by the whole process, so entries added through
    // one test's task have to be removed before the next test looks for them.
    ~tTaskTest() override { nQZYOT100::tPhysicalChannelTedsInfoManager::getInstanceRef().removeAll(); }
    tTask task;
    // Shared by the calls expected to succeed. Calls expected to fail get a status of their own,
    // because a fatal one left here would make later calls return early.
    tStatus2 status;
};

} // namespace

// With no expert classes given, the device's channel expert is the top of the stack and values
// pass through unscaled. Several channels exist at once so that reading the wrong raw column would
// show.
TEST_F(tTaskTest, DeviceOnlyChannelsConvertTheirOwnRawColumn) {
    nQZHOST::tSimulatedDevice* device = task.findDevice(u"dev1");
    ASSERT_NE(device, nullptr);
    device->addPhysicalChannel(u"ai2", nQZHOST::tSimulatedChannelKind::kCurrent);
    device->setPhysicalChannelSamples(u"ai3", {0.25, 0.5});
    task.addChannel(u"v0", u"Dev1/ai0", {}, status);
    task.addChannel(u"v1", u"Dev1/ai1", {}, status);
    task.addChannel(u"i0", u"Dev1/ai2", {}, status);
    task.addChannel(u"v3", u"Dev1/ai3", {}, status);
    task.addChannel(u"out", u"Dev1/ao0", {}, status);
    ASSERT_EQ(status.getCode(), 0) << rendered(status);
    EXPECT_TRUE(task.getModuleExperts(u"v0").empty());
    EXPECT_EQ(task.getTopExpert(u"v0"), static_cast<iChannelExpert*>(task.getDeviceChannelExpert(u"v0")));

    // The values of v0 differ from those converted through v1 below, so a mix-up of the two
    // columns changes a result. Reading v0 afterwards also shows that converting v1 left its
    // samples alone.
    task.setSamples(u"v0", {9.0, 9.5, 8.0}, status);
    EXPECT_EQ(task.convertSamples(u"v1", {1.5, -2.25, 0.0}, status), (std::vector<double>{1.5, -2.25, 0.0}));
    EXPECT_EQ(task.readSamples(u"v0", status), (std::vector<double>{9.0, 9.5, 8.0}));
    EXPECT_EQ(task.convertSamples(u"i0", {0.004, 0.02}, status), (std::vector<double>{0.004, 0.02}));
    // Without samples of its own a channel reads its physical channel's.
    EXPECT_EQ(task.readSamples(u"v3", status), (std::vector<double>{0.25, 0.5}));
    EXPECT_EQ(status.getCode(), 0) << rendered(status);
    // Written values reach the device as they are.
    EXPECT_EQ(task.convertSamples(u"out", {2.5, -1.0}, status), (std::vector<double>{2.5, -1.0}));
    EXPECT_EQ(status.getCode(), 0) << rendered(status);

    nQZBRIV100::iScaler* scaler = task.getScaler(u"v1");
    ASSERT_NE(scaler, nullptr);
    // The mask has exactly one bit, at the channel's raw index: an index of 1 gives a mask of 2.
    // The scaler therefore depends on its own column and no other.
    EXPECT_EQ(scaler->getStreamDataMask(0, status),
              uint64_t{1} << task.getDeviceChannelExpert(u"v1")->getRawIndex());
    EXPECT_NE(task.getDeviceChannelExpert(u"v0")->getRawIndex(),
              task.getDeviceChannelExpert(u"v1")->getRawIndex());
}

// Channel tc adds v1 to twice its own input, while v1 has two samples for three scans. The results
// are 2 x 1.0 + 0.5 = 2.5, 2 x 2.0 + 0.75 = 4.75 and 2 x 3.0 + 0.75 = 6.75.
TEST_F(tTaskTest, PhysicalChannelSamplesStandInForChannelsWithoutTheirOwn) {
    nQZHOST::tSimulatedDevice* device = task.findDevice(u"Dev1");
    device->setPhysicalChannelSamples(u"ai1", {0.5, 0.75});
    task.addChannel(u"v1", u"Dev1/ai1", {}, status);
    task.addChannel(u"tc", u"Dev1/ai0", {kTestExpertClass}, status);
    task.setAttribute(u"tc", kAttrCjcChannel, std::u16string(u"v1"), status);
    // Three scans: ai1's two samples are held at the last one.
    EXPECT_EQ(task.convertSamples(u"tc", {1.0, 2.0, 3.0}, status), (std::vector<double>{2.5, 4.75, 6.75}));
    EXPECT_EQ(status.getCode(), 0) << rendered(status);
}

TEST_F(tTaskTest, UserWritesAreStateOneAndARejectedWriteLeavesTheAttributeAsItWas) {
    task.addChannel(u"v", u"Dev1/ai0", {}, status);
    task.setAttribute(u"v", kAttrMax, 3.0, status);
    ASSERT_EQ(status.getCode(), 0) << rendered(status);
    // The pointer is kept across the later writes, so the checks after the rejected one look at
    // the very attribute it was aimed at.
    auto* maximum = attributeCast<tAttribute<double>>(task.findAttribute(u"v", kAttrMax, status));
    ASSERT_NE(maximum, nullptr);
    EXPECT_EQ(maximum->getState(), kAttributeStateUser);
    EXPECT_EQ(maximum->getDesiredValue(), 3.0);
    EXPECT_EQ(task.getAttribute(u"v", kAttrMax, status), tAttributeValue(10.0)) << "-10 V is still asked for";
    // An integer is accepted for an attribute of type double. With both limits now within 5 V, the
    // device moves from its 10 V range to the 5 V one, and both limits read back as that range,
    // not as 3 and -3.
    task.setAttribute(u"v", kAttrMin, int64_t{-3}, status);
    EXPECT_EQ(task.getAttribute(u"v", kAttrMax, status), tAttributeValue(5.0));
    EXPECT_EQ(task.getAttribute(u"v", kAttrMin, status), tAttributeValue(-5.0));
    ASSERT_EQ(status.getCode(), 0) << rendered(status);

    tStatus2 rejected;
    // The rejected write must leave all three parts alone: the user state, the desired value of
    // 3.0 and the coerced current value of 5.0.
    task.setAttribute(u"v", kAttrMax, 20.0, rejected);
    EXPECT_EQ(rejected.getCode(), kErrorValueOutOfRange);
    EXPECT_EQ(maximum->getState(), kAttributeStateUser);
    EXPECT_EQ(maximum->getDesiredValue(), 3.0);
    EXPECT_EQ(maximum->getCurrentValue(), 5.0);

    // A named constant can be written by its name as text and is read back as its integer value.
    task.setAttribute(u"v", kAttrCoupling, std::u16string(u"kCouplingAc"), status);
    EXPECT_EQ(task.getAttribute(u"v", kAttrCoupling, status), tAttributeValue(int64_t{kCouplingAc}));
    EXPECT_EQ(status.getCode(), 0) << rendered(status);

    // Rows cover an attribute the channel lacks, an id that is unknown altogether, an unknown
    // channel, and values whose type does not suit the attribute. The mentions are fragments the
    // message must contain, so that a user can tell which name, id or type was wrong.
    const struct {
        const char16_t* channel;
        int32_t attributeID;
        tAttributeValue value;
        int32_t code;
        std::vector<const char*> mentions;
    } refused[] = {
        {u"v",
         kAttrThermocoupleType,
         int64_t{kThermocoupleTypeK},
         kErrorTaskAttributeUnknown,
         {"kAttrThermocoupleType (4176)", "channel \"v\""}},
        {u"v", 99999, 1.0, kErrorTaskAttributeUnknown, {"99999", "channel \"v\""}},
        {u"nowhere", kAttrMax, 1.0, kErrorTaskChannelUnknown, {"channel \"nowhere\""}},
        {u"v", kAttrDeviceName, 1.0, kErrorStreamTypeMismatch, {"kAttrDeviceName", "string"}},
        {u"v", kAttrMax, std::u16string(u"high"), kErrorStreamTypeMismatch, {"double"}},
        {u"v", kAttrCoupling, 1.5, kErrorStreamTypeMismatch, {"integer"}},
        {u"v", kAttrCoupling, std::u16string(u"kNoSuchValue"), kErrorStreamTypeMismatch, {"kNoSuchValue"}},
    };
    for (const auto& r : refused) {
        tStatus2 refusal;
        task.setAttribute(r.channel, r.attributeID, r.value, refusal);
        EXPECT_EQ(refusal.getCode(), r.code) << rendered(refusal);
        for (const char* mention : r.mentions)
            EXPECT_NE(rendered(refusal).find(mention), std::string::npos) << rendered(refusal);
    }
    // The refused number written to the device name above has not replaced the text.
    EXPECT_EQ(task.getAttribute(u"v", kAttrDeviceName, status), tAttributeValue(std::u16string(u"Dev1")));
}

TEST_F(tTaskTest, ExpertsAreStackedVerifiedTopDownBuiltBottomUpAndDeletedThroughTheirClass) {
    // Taken as a baseline because only the difference matters: one more reference per expert, and
    // the same number again once they are gone.
    const int32_t referencesBefore = task.getSession().getReferenceCount();
    task.addChannel(u"g", u"Dev1/ai0", {kTestExpertClass, kTestExpertClass}, status);
    ASSERT_EQ(status.getCode(), 0) << rendered(status);
    ASSERT_EQ(tTestExpert::alive, 2);
    tTestExpert* top = testExpert(task, u"g", 0);
    tTestExpert* bottom = testExpert(task, u"g", 1);
    // Attached with the task and a session reference each, stacked on each other and the device.
    EXPECT_EQ(task.getSession().getReferenceCount(), referencesBefore + 2);
    EXPECT_EQ(top->facade, static_cast<iChannelTaskFacade*>(&task));
    EXPECT_EQ(top->accessor, static_cast<iDeviceExpertAccessor*>(&task));
    EXPECT_EQ(top->accessor->getTaskObject(status), static_cast<tObject*>(&task));
    EXPECT_EQ(top->accessor->refusesAttributeChanges(status), 0);
    EXPECT_EQ(top->gain.getOwner(), top->accessor);
    EXPECT_EQ(top->lower, static_cast<iChannelExpert*>(bottom));
    EXPECT_EQ(bottom->upper, static_cast<iChannelExpert*>(top));
    EXPECT_EQ(bottom->lower, static_cast<iChannelExpert*>(task.getDeviceChannelExpert(u"g")));
    EXPECT_EQ(task.getDeviceChannelExpert(u"g")->getUpperExpert(), static_cast<iChannelExpert*>(bottom));
    EXPECT_EQ(task.getTopExpert(u"g"), static_cast<iChannelExpert*>(top));
    // Each passed its position's parent down: the top one stood two levels above the endpoint.
    EXPECT_EQ(top->level, 2);
    EXPECT_EQ(bottom->level, 1);
    EXPECT_EQ(top->endpointDevice, u"Dev1");
    EXPECT_EQ(top->component, task.findDevice(u"Dev1")->getComponentGUID());

    // A user's write reaches the attribute the top expert finds first.
    task.setAttribute(u"g", kAttrGainAdjustment, 4.0, status);
    EXPECT_EQ(top->gain.getState(), kAttributeStateUser);
    EXPECT_EQ(bottom->gain.getState(), kAttributeStateDefault);
    task.setAttribute(u"g", kAttrMax, 8.0, status);
    task.setAttribute(u"g", kAttrMin, 0.0, status);
    // Drops the entries from creation so that the comparison below sees verification alone.
    gLog.clear();
    task.verify(status);
    ASSERT_EQ(status.getCode(), 0) << rendered(status);
    EXPECT_EQ(gLog, (std::vector<std::string>{"verify g 2", "verify g 1", "build g 1", "build g 2"}));
    // 0 to 8 over gain 4, then 2: 0 to 1 V at the device, measured in its 1 V range.
    EXPECT_EQ(task.getAttribute(u"g", kAttrMax, status), tAttributeValue(8.0));
    EXPECT_EQ(task.getAttribute(u"g", kAttrMin, status), tAttributeValue(-8.0));
    EXPECT_EQ(bottom->maximum.getCurrentValue(), 2.0);
    // Both gains multiply on the way up: 0.5 x 2 x 4 = 4.0 and -0.25 x 2 x 4 = -2.0.
    EXPECT_EQ(task.convertSamples(u"g", {0.5, -0.25}, status), (std::vector<double>{4.0, -2.0}));
    EXPECT_EQ(status.getCode(), 0) << rendered(status);

    gLog.clear();
    // Removal has to undo everything addChannel did: both experts, their session references, the
    // device's channel expert and the channel's name in the task.
    task.removeChannel(u"g", status);
    EXPECT_EQ(gLog, (std::vector<std::string>{"delete g 2", "delete g 1"}));
    EXPECT_EQ(tTestExpert::alive, 0);
    EXPECT_EQ(task.getSession().getReferenceCount(), referencesBefore);
    EXPECT_TRUE(task.findDevice(u"Dev1")->getChannelExperts().empty());
    EXPECT_TRUE(task.getChannelNames().empty());
    EXPECT_EQ(status.getCode(), 0) << rendered(status);
}

TEST_F(tTaskTest, UnusableExpertClassesAreReportedByNameAndLeaveNothingBehind) {
    // Each says why, so that the user can act on it: a typo gets the nearest registered name.
    const struct {
        std::vector<std::string> classes;
        const char* className;
        const char* why;
    } cases[] = {
        {{"nQZTOVK100::tNoSuchExpert"},
         "nQZTOVK100::tNoSuchExpert",
         "problem \"it is not registered (qzhost classes lists the classes that are)\""},
        {{"nqztest::tNotAnExpret"}, "nqztest::tNotAnExpret", "did you mean nQZTEST::tNotAnExpert?"},
        {{kTestExpertClass, "nQZTEST::tAbstract"}, "nQZTEST::tAbstract", "it is abstract"},
        {{"nQZTEST::tNotAnExpert", kTestExpertClass}, "nQZTEST::tNotAnExpert", "it is not a channel expert"},
    };
    const int32_t referencesBefore = task.getSession().getReferenceCount();
    for (const auto& c : cases) {
        tStatus2 refusal;
        task.addChannel(u"bad", u"Dev1/ai0", c.classes, refusal);
        EXPECT_EQ(refusal.getCode(), kErrorTaskExpertClassUnusable);
        const std::string text = rendered(refusal);
        EXPECT_NE(text.find(std::string("\"") + c.className + "\""), std::string::npos) << text;
        EXPECT_NE(text.find("channel \"bad\""), std::string::npos) << text;
        EXPECT_NE(text.find(c.why), std::string::npos) << text;
        EXPECT_EQ(tTestExpert::alive, 0);
        EXPECT_EQ(tNotAnExpert::alive, 0);
        EXPECT_EQ(task.hasChannel(u"bad", status), 0);
        EXPECT_EQ(task.getSession().getReferenceCount(), referencesBefore);
    }
    const struct {
        const char16_t* name;
        const char16_t* physical;
        int32_t code;
    } refused[] = {
        {u"p", u"Dev9/ai0", kErrorTaskChannelUnknown},
        {u"p", u"Dev1", kErrorTaskChannelUnknown},
        {u"p", u"Dev1/port0", kErrorTaskChannelUnknown},
        {u"", u"Dev1/ai0", kErrorTaskChannelUnknown},
        // No physical channel: a calculated channel, which needs an expert to compute it.
        {u"p", u"", kErrorTaskChannelUnknown},
    };
    for (const auto& r : refused) {
        tStatus2 refusal;
        task.addChannel(r.name, r.physical, {}, refusal);
        EXPECT_EQ(refusal.getCode(), r.code) << rendered(refusal);
    }
    task.addChannel(u"p", u"Dev1/ai0", {}, status);
    tStatus2 twice;
    task.addChannel(u"P", u"Dev1/ai1", {}, twice);
    EXPECT_EQ(twice.getCode(), kErrorOperationNotSupported) << "channel names ignore case";
    EXPECT_TRUE(task.findDevice(u"Dev1")->findChannelExpert(u"p") != nullptr);
    EXPECT_EQ(task.findDevice(u"Dev1")->getChannelExperts().size(), 1u);
}

TEST_F(tTaskTest, RequiredChannelsAreMadeAndVerifiedBeforeTheirUsers) {
    task.addChannel(u"tc", u"Dev1/ai0", {kTestExpertClass}, status);
    task.addChannel(u"cjc", u"Dev1/ai1", {kTestExpertClass}, status);
    task.addChannel(u"other", u"Dev1/ai3", {kTestExpertClass}, status);
    // A channel not there yet is required; one that is gains a user.
    task.setAttribute(u"tc", kAttrCjcChannel, std::u16string(u"Dev1/ai2"), status);
    task.setAttribute(u"other", kAttrCjcChannel, std::u16string(u"cjc"), status);
    ASSERT_EQ(status.getCode(), 0) << rendered(status);
    EXPECT_EQ(task.getPendingRequiredChannels(), names({u"Dev1/ai2"}));
    EXPECT_EQ(task.hasChannel(u"Dev1/ai2", status), 0);
    EXPECT_EQ(task.getChannelUsers(u"cjc"), names({u"other"}));

    gLog.clear();
    task.verify(status);
    ASSERT_EQ(status.getCode(), 0) << rendered(status);
    EXPECT_TRUE(task.getPendingRequiredChannels().empty());
    EXPECT_EQ(task.hasChannel(u"dev1/AI2", status), 1);
    EXPECT_TRUE(task.getModuleExperts(u"Dev1/ai2").empty());
    EXPECT_EQ(task.getChannelUsers(u"Dev1/ai2"), names({u"tc"}));
    // Each channel after the channels it uses.
    EXPECT_EQ(gLog, (std::vector<std::string>{"verify tc 1", "build tc 1", "verify cjc 1", "build cjc 1",
                                              "verify other 1", "build other 1"}));
    // tc: 2 x its own input + the required channel's.
    task.setSamples(u"Dev1/ai2", {5.0, 7.5}, status);
    EXPECT_EQ(task.convertSamples(u"tc", {1.0, 2.0}, status), (std::vector<double>{7.0, 11.5}));

    // Users go away: the channel the task made goes at the next verification, the user's stays.
    task.setAttribute(u"tc", kAttrCjcChannel, std::u16string(), status);
    task.setAttribute(u"other", kAttrCjcChannel, std::u16string(), status);
    EXPECT_TRUE(task.getChannelUsers(u"Dev1/ai2").empty());
    EXPECT_TRUE(task.getChannelUsers(u"cjc").empty());
    task.verify(status);
    EXPECT_EQ(task.hasChannel(u"Dev1/ai2", status), 0);
    EXPECT_EQ(task.hasChannel(u"cjc", status), 1);
    EXPECT_EQ(status.getCode(), 0) << rendered(status);
}

TEST_F(tTaskTest, AChannelThatCannotBeMadeFailsItsUsersOnly) {
    task.addChannel(u"tc", u"Dev1/ai0", {kTestExpertClass}, status);
    task.addChannel(u"fine", u"Dev1/ai1", {kTestExpertClass}, status);
    task.setAttribute(u"tc", kAttrCjcChannel, std::u16string(u"nowhere"), status);
    task.setChannelFlag(u"fine", 1, status);
    ASSERT_EQ(status.getCode(), 0) << rendered(status);
    task.verify(status);
    EXPECT_EQ(status.getCode(), kErrorTaskChannelUnknown);
    // The user and the name it lacks, not a device channel of that name.
    const std::string missing = rendered(*task.getChannelStatus(u"tc"));
    EXPECT_NE(missing.find(": used channel \"nowhere\"; channel \"tc\" ("), std::string::npos) << missing;
    EXPECT_EQ(missing.find("physical"), std::string::npos) << missing;
    EXPECT_EQ(task.getChannelStatus(u"fine")->getCode(), 0);
    EXPECT_NE(task.getScaler(u"fine"), nullptr);
    EXPECT_EQ(task.getScaler(u"tc"), nullptr);
    EXPECT_EQ(task.getPendingRequiredChannels(), names({u"nowhere"}));
    int32_t flag = 0;
    EXPECT_TRUE(task.getChannelFlag(u"fine", flag));
    EXPECT_EQ(flag, 1);
    EXPECT_FALSE(task.getChannelFlag(u"tc", flag));
    tStatus2 unknown;
    task.setChannelFlag(u"nowhere", 1, unknown);
    EXPECT_EQ(unknown.getCode(), kErrorTaskChannelUnknown);

    // Its last user gone, the required channel is forgotten.
    tStatus2 again;
    task.setAttribute(u"tc", kAttrCjcChannel, std::u16string(), again);
    EXPECT_TRUE(task.getPendingRequiredChannels().empty());
    task.verify(again);
    EXPECT_EQ(again.getCode(), 0) << rendered(again);
}

// A channel the user declared that failed its verification, could not be made, or that its caller
// could not finish leaves its users nothing to measure with: they fail with its code, saying so
// and naming it (the allocator refusing a step of it, say); the others go on.
TEST_F(tTaskTest, AUsedChannelThatFailsFailsItsUsersWithItsCode) {
    enum tHow { kRefusedInVerification, kNeverMade, kUnfinished };
    for (const tHow how : {kRefusedInVerification, kNeverMade, kUnfinished}) {
        SCOPED_TRACE(how);
        tTask task;
        tStatus2 status;
        task.addDevice(u"Dev1", status);
        tStatus2 failure;
        task.addChannel(u"cjc", u"Dev1/ai1",
                        {how == kNeverMade ? "nQZTEST::tNoSuchExpert" : kTestExpertClass}, failure);
        // 50 V for the device.
        if (how == kRefusedInVerification)
            task.setAttribute(u"cjc", kAttrMax, 100.0, failure);
        if (how == kUnfinished) {
            task.setAttribute(u"cjc", kAttrThermocoupleType, int64_t{kThermocoupleTypeK}, failure);
            task.setChannelFailure(u"cjc", failure);
        }
        task.addChannel(u"tc", u"Dev1/ai0", {kTestExpertClass}, status);
        task.addChannel(u"fine", u"Dev1/ai2", {kTestExpertClass}, status);
        task.setAttribute(u"tc", kAttrCjcChannel, std::u16string(u"cjc"), status);
        ASSERT_EQ(status.getCode(), 0) << rendered(status);
        const int32_t code = how == kRefusedInVerification ? kErrorValueOutOfRange
                             : how == kNeverMade           ? kErrorTaskExpertClassUnusable
                                                           : kErrorTaskAttributeUnknown;
        EXPECT_EQ(failure.getCode(), how == kRefusedInVerification ? 0 : code) << rendered(failure);
        task.verify(status);
        EXPECT_EQ(status.getCode(), code) << rendered(status);
        const std::string user = rendered(*task.getChannelStatus(u"tc"));
        EXPECT_EQ(task.getChannelStatus(u"tc")->getCode(), code) << user;
        EXPECT_NE(user.find("problem \"the channel it uses failed\"; used channel \"cjc\"; channel \"tc\""),
                  std::string::npos)
            << user;
        EXPECT_EQ(task.getScaler(u"tc"), nullptr);
        EXPECT_EQ(task.getChannelStatus(u"fine")->getCode(), 0);
        EXPECT_NE(task.getScaler(u"fine"), nullptr);
        if (how != kNeverMade) {
            EXPECT_EQ(task.getChannelStatus(u"cjc")->getCode(), code);
        }
    }
}

// A channel made after it could not be made serves its users, and a name taken already fails no
// channel; a channel marked as failed after the task was verified fails its users' next reads too.
TEST_F(tTaskTest, AFailureLastsUntilTheChannelIsMade) {
    tStatus2 failure;
    task.addChannel(u"cjc", u"Dev1/ai1", {"nQZTEST::tNoSuchExpert"}, failure);
    task.addChannel(u"tc", u"Dev1/ai0", {kTestExpertClass}, status);
    task.setAttribute(u"tc", kAttrCjcChannel, std::u16string(u"cjc"), status);
    task.addChannel(u"cjc", u"Dev1/ai1", {kTestExpertClass}, status);
    tStatus2 twice;
    task.addChannel(u"cjc", u"Dev1/ai3", {kTestExpertClass}, twice);
    EXPECT_EQ(twice.getCode(), kErrorOperationNotSupported);
    task.setSamples(u"cjc", {5.0}, status);
    task.verify(status);
    ASSERT_EQ(status.getCode(), 0) << rendered(status);
    EXPECT_EQ(task.convertSamples(u"tc", {1.0}, status), (std::vector<double>{12.0}));

    task.setChannelFailure(u"cjc", failure);
    for (const char16_t* channel : {u"cjc", u"tc"}) {
        tStatus2 reading;
        EXPECT_TRUE(task.readSamples(channel, reading).empty());
        EXPECT_EQ(reading.getCode(), kErrorTaskExpertClassUnusable) << rendered(reading);
    }
}

// Calls on a name whose channel could not be made, or that its caller could not finish before it
// was made, report that failure; a name never declared stays unknown. Made after all, it serves them.
TEST_F(tTaskTest, CallsOnAChannelThatCouldNotBeMadeReportWhy) {
    tStatus2 failure;
    task.addChannel(u"unmade", u"Dev1/ai0", {"nQZTEST::tNoSuchExpert"}, failure);
    ASSERT_EQ(failure.getCode(), kErrorTaskExpertClassUnusable);
    tStatus2 unfinished;
    task.setAttribute(u"noted", kAttrMax, 1.0, unfinished);
    task.setChannelFailure(u"noted", failure);
    const std::pair<const char*, std::function<void(const char16_t*, tStatus2&)>> calls[] = {
        {"setAttribute",
         [&](const char16_t* name, tStatus2& s) { task.setAttribute(name, kAttrMax, 1.0, s); }},
        {"getAttribute", [&](const char16_t* name, tStatus2& s) { task.getAttribute(name, kAttrMax, s); }},
        {"getAttributeKind",
         [&](const char16_t* name, tStatus2& s) { task.getAttributeKind(name, kAttrMax, s); }},
        {"verifyChannel", [&](const char16_t* name, tStatus2& s) { task.verifyChannel(name, s); }},
        {"setSamples", [&](const char16_t* name, tStatus2& s) { task.setSamples(name, {1.0}, s); }},
        {"readSamples", [&](const char16_t* name, tStatus2& s) { task.readSamples(name, s); }},
        {"removeChannel", [&](const char16_t* name, tStatus2& s) { task.removeChannel(name, s); }},
    };
    for (const auto& [what, call] : calls) {
        SCOPED_TRACE(what);
        for (const char16_t* name : {u"unmade", u"noted"}) {
            tStatus2 failed;
            call(name, failed);
            EXPECT_EQ(failed.getCode(), kErrorTaskExpertClassUnusable) << rendered(failed);
            const std::string expected =
                "problem \"the channel could not be made\"; channel \"" + nQZHOST::toUtf8(tText(name)) + "\"";
            EXPECT_NE(rendered(failed).find(expected), std::string::npos) << rendered(failed);
        }
        tStatus2 unknown;
        call(u"nowhere", unknown);
        EXPECT_EQ(unknown.getCode(), kErrorTaskChannelUnknown) << rendered(unknown);
    }
    task.addChannel(u"unmade", u"Dev1/ai0", {kTestExpertClass}, status);
    task.setAttribute(u"unmade", kAttrMax, 1.0, status);
    EXPECT_EQ(status.getCode(), 0) << rendered(status);
}

// A scaler the factory refuses knows no channel; the task names it.
TEST_F(tTaskTest, AChainTheScalerFactoryRefusesNamesTheChannel) {
    task.addChannel(u"g", u"Dev1/ai0", {kTestExpertClass}, status);
    task.setAttribute(u"g", kAttrGainAdjustment, std::numeric_limits<double>::infinity(), status);
    ASSERT_EQ(status.getCode(), 0) << rendered(status);
    task.verify(status);
    EXPECT_EQ(status.getCode(), kErrorScalerParameterInvalid);
    EXPECT_NE(rendered(*task.getChannelStatus(u"g")).find("channel \"g\""), std::string::npos)
        << rendered(*task.getChannelStatus(u"g"));
}

TEST_F(tTaskTest, HiddenLocalChannelsAreBuiltFromTheirScaleNames) {
    task.addChannel(u"tc", u"Dev1/ai0", {kTestExpertClass}, status);
    tTestExpert* user = testExpert(task, u"tc", 0);

    // Without the cold-junction expert the hidden channel cannot be built, and the write that asked
    // for it is undone.
    tStatus2 refusal;
    task.setAttribute(u"tc", kAttrCjcSource, int64_t{kValueInternal}, refusal);
    EXPECT_EQ(refusal.getCode(), kErrorTaskExpertClassUnusable);
    EXPECT_NE(rendered(refusal).find("\"nQZTOVK100::tCJCExpert\""), std::string::npos) << rendered(refusal);
    EXPECT_EQ(user->cjcSource.getCurrentValue(), kCjcSourceConstant);
    EXPECT_EQ(user->cjcSource.getState(), kAttributeStateDefault);
    EXPECT_EQ(task.hasChannel(u"_Dev1/cjtemp", status), 0);

    {
        const auto cjcExpert = nQZTEST::registerTestClass<tTestExpert>("nQZTOVK100::tCJCExpert");
        task.setAttribute(u"tc", kAttrCjcSource, int64_t{kValueInternal}, status);
        ASSERT_EQ(status.getCode(), 0) << rendered(status);
        EXPECT_EQ(task.hasChannel(u"_dev1/CJTEMP", status), 1);
        EXPECT_TRUE(task.isHiddenChannel(u"_Dev1/cjtemp"));
        EXPECT_EQ(task.getChannelNames(), names({u"tc"}));
        EXPECT_EQ(task.getChannelNames(true), names({u"tc", u"_Dev1/cjtemp"}));
        EXPECT_EQ(task.getChannelUsers(u"_Dev1/cjtemp"), names({u"tc"}));
        // "_AICustomScale" is left out while its class is not registered.
        EXPECT_EQ(task.getModuleExperts(u"_Dev1/cjtemp").size(), 1u);
        EXPECT_EQ(task.getDeviceChannelExpert(u"_Dev1/cjtemp")->getPhysicalChannelName(), u"cjtemp");
        EXPECT_EQ(task.getDeviceChannelExpert(u"_Dev1/cjtemp")->getKind(),
                  nQZHOST::tSimulatedChannelKind::kColdJunction);

        task.addDevice(u"Dev2", status);
        task.addChannel(u"tc2", u"Dev2/ai0", {kTestExpertClass}, status);
        const auto customScale = nQZTEST::registerTestClass<tTestExpert>("nQZTOVK100::tAIcustomScaleExpert");
        task.setAttribute(u"tc2", kAttrCjcSource, int64_t{kValueInternal}, status);
        ASSERT_EQ(status.getCode(), 0) << rendered(status);
        EXPECT_EQ(task.getModuleExperts(u"_Dev2/cjtemp").size(), 2u);
        EXPECT_EQ(testExpert(task, u"_Dev2/cjtemp", 0)->level, 2) << "the custom-scale expert is on top";

        // A hidden channel lives while it has users.
        task.removeChannel(u"tc2", status);
        task.verify(status);
        EXPECT_EQ(task.hasChannel(u"_Dev2/cjtemp", status), 0);
        EXPECT_EQ(task.hasChannel(u"_Dev1/cjtemp", status), 1);
        task.removeChannel(u"_Dev1/cjtemp", status);
        EXPECT_EQ(status.getCode(), 0) << rendered(status);
        EXPECT_EQ(tTestExpert::alive, 1);
    }
}

TEST_F(tTaskTest, StoredScalesAndTedsAreFoundThroughTheAccessor) {
    nQZYOT100::tScaleSpecification stored;
    stored.name = u"psiScale";
    stored.type = kScaleTypeLinear;
    stored.slope = 2.0;
    stored.intercept = 1.0;
    stored.engineeringUnits = u"psi";
    task.addScale(stored, status);
    task.addChannel(u"s", u"Dev1/ai0", {kTestExpertClass}, status);
    const tTestExpert* expert = testExpert(task, u"s", 0);

    // As an expert reads the storage: through the accessor it was attached with.
    auto* sessions = nQZKOB100::kobCast<iStorageSessionAccessor>(static_cast<tObject*>(expert->accessor));
    ASSERT_NE(sessions, nullptr);
    nQZYOT100::iStorageSession* session = sessions->getStorageSession(status);
    nQZYOT100::tScaleManagerForTOVK manager(session, status);
    nQZYOT100::tScaleSpecification scale;
    // Scale names are found regardless of case: it was stored as "psiScale".
    manager.retrieveScale(u"PSISCALE", scale, status);
    ASSERT_EQ(status.getCode(), 0) << rendered(status);
    EXPECT_EQ(scale.getLinearScaleSlope(status), 2.0);
    EXPECT_EQ(scale.getEngineeringUnitsRef(status), u"psi");

    const std::vector<uint8_t> bytes = {0x12, 0x34, 0x56};
    // The address part of this URL is one half of what a bitstream is looked up by, the other half
    // being the key built below. It is read back through the session rather than repeated in the
    // test.
    task.getMemoryStorageSession().setHostURL(u"tcp://10.1.2.3:5000/");
    // The 1 passed after the bytes is the value that comes back as legacy.
    task.addTedsBitstream(u"Dev1/ai0", bytes, 1, status);
    // The key a TEDS expert makes: the device's name for its component, "/", the physical channel.
    tText name;
    nQZYOT100::tURL url;
    {
        // The reader is confined to this block, so it is gone before the TEDS manager is asked.
        // The component comes from the expert, which recorded it when the channel was created.
        nQZYOT100::tStorageSessionReaderWithLock reader(session, status);
        reader.getHostURL(url, status);
        reader.getName(expert->component, name, status);
    }
    ASSERT_EQ(status.getCode(), 0) << rendered(status);
    EXPECT_EQ(name, u"Dev1");
    // Results in "Dev1/ai0", the same text the bitstream was added under.
    tText key(name);
    key.append(u"/ai0");
    nQZCABS100::tVector<uint8_t> found;
    int32_t legacy = 0;
    int32_t second = 0;
    nQZYOT100::tPhysicalChannelTedsInfoManager::getInstanceRef().getTedsBitstream(
        url.getIPv4NetworkAddressPortion(), key, found, legacy, second, status);
    ASSERT_EQ(status.getCode(), 0) << rendered(status);
    EXPECT_EQ(std::vector<uint8_t>(found.begin(), found.end()), bytes);
    EXPECT_EQ(legacy, 1);
    tStatus2 missing;
    // Same address, another physical channel: the key has to match as well, and a miss is an error
    // rather than an empty result.
    nQZYOT100::tPhysicalChannelTedsInfoManager::getInstanceRef().getTedsBitstream(
        url.getIPv4NetworkAddressPortion(), u"Dev1/ai1", found, legacy, second, missing);
    EXPECT_EQ(missing.getCode(), kErrorTedsEntryMissing);
}

// Each step, with the allocator failing at its 1st, 2nd, ... allocation, reports -50352 and leaves
// the task as it was, until it succeeds.
TEST_F(tTaskTest, AStepTheAllocatorRefusesReportsItAndLeavesTheTaskAsItWas) {
    auto snapshot = [&] {
        std::string seen;
        for (const char16_t* device : {u"Dev1", u"Dev2"})
            if (nQZHOST::tSimulatedDevice* found = task.findDevice(device)) {
                seen += nQZHOST::toUtf8(found->getName()) + ":" +
                        std::to_string(found->getChannelExperts().size()) + ";";
                nQZHOST::tSimulatedChannelKind kind;
                seen += found->findPhysicalChannelKind(u"port7", kind) ? "port7;" : "";
            }
        for (const std::u16string& name : task.getChannelNames(true))
            seen += nQZHOST::toUtf8(name) + ",";
        tStatus2 scratch;
        if (task.getChannelStatus(u"tc"))
            seen += std::to_string(std::get<double>(task.getAttribute(u"tc", kAttrGainAdjustment, scratch)));
        return seen;
    };
    nQZHOST::tSimulatedDevice* dev2 = nullptr;
    const std::vector<std::pair<const char*, std::function<void(tStatus2&)>>> steps = {
        {"add a device", [&](tStatus2& s) { task.addDevice(u"Dev2", s); }},
        {"declare a physical channel",
         [&](tStatus2& s) {
             dev2->addPhysicalChannel(u"port7", nQZHOST::tSimulatedChannelKind::kVoltage, s);
         }},
        {"set a device default",
         [&](tStatus2& s) { dev2->setPhysicalChannelDefault(u"port7", kAttrMax, 5.0, s); }},
        {"add a channel", [&](tStatus2& s) { task.addChannel(u"tc", u"Dev2/port7", {kTestExpertClass}, s); }},
        {"write an attribute", [&](tStatus2& s) { task.setAttribute(u"tc", kAttrGainAdjustment, 2.0, s); }},
        {"add a device channel", [&](tStatus2& s) { task.addChannel(u"raw", u"Dev1/ai3", {}, s); }},
    };
    for (const auto& [what, step] : steps) {
        for (uint64_t nth = 1;; ++nth) {
            ASSERT_LT(nth, 1000u) << what;
            const std::string before = snapshot();
            dev2 = task.findDevice(u"Dev2");
            const uint64_t refused = kepFailedAllocationCount();
            tStatus2 outcome;
            {
                tKEPAllocationFault fault(nth);
                step(outcome);
            }
            if (kepFailedAllocationCount() == refused) {
                ASSERT_EQ(outcome.getCode(), 0) << what << ": " << rendered(outcome);
                EXPECT_GT(nth, 1u) << what << " refused nothing";
                break;
            }
            if (outcome.isNotFatal()) {
                ADD_FAILURE() << what << " at " << nth << " succeeds";
                break;
            }
            ASSERT_EQ(outcome.getCode(), kErrorOutOfMemory)
                << what << " at " << nth << ": " << rendered(outcome);
            ASSERT_EQ(snapshot(), before) << what << " at " << nth;
        }
    }
}
