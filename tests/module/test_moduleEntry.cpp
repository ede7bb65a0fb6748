// The module entry, the version exports and the registration functions, reached directly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classRegistration.h"
#include "package/windows/tmplW32.h"
#include "qzkep/eventLog.h"
#include "qzkep/memory.h"
#include "qzkob/tClass.h"
#include "qztovk/version.h"
#include "qztrax/trace.h"

using namespace nQZTOVK100;

namespace {

// Copies the log text into strings of its own, so a list taken here can still be read after
// kepClearEvents has emptied the log.
std::vector<std::string> events() {
    std::vector<std::string> all;
    for (uint32_t i = 0; i < kepEventCount(); ++i)
        all.push_back(kepEventAt(i));
    return all;
}

// The event log and the stage fault belong to the process, not to a test. The log is emptied on
// both sides of each test, so that the exact entry counts below hold in whatever order the tests
// run.
class ModuleEntry : public ::testing::Test {
protected:
    void SetUp() override { kepClearEvents(); }
    void TearDown() override {
        // A status of 0 makes no stage fail. Without this, a fault set by one test would still be
        // in force for the next DllMain call.
        setPackageStageFault(0, 0);
        kepClearEvents();
    }
};

} // namespace

TEST_F(ModuleEntry, AttachThenDetachRunsEveryStage) {
    EXPECT_EQ(DllMain(nullptr, kDllProcessAttach, nullptr), 1);
    // The marks tell how far the attach got: both are 1 after a full attach, firstStage alone is 1
    // when the second stage fails, and firstStage is 0 when the first one fails.
    EXPECT_EQ(packageStageMarks().firstStage, 1);
    EXPECT_EQ(packageStageMarks().attachComplete, 1);
    EXPECT_EQ(DllMain(nullptr, kDllThreadAttach, nullptr), 1);
    EXPECT_EQ(DllMain(nullptr, kDllThreadDetach, nullptr), 1);
    EXPECT_EQ(DllMain(nullptr, kDllProcessDetach, nullptr), 1);
    // A reason that is none of the four named ones is answered with 1 as well. It may log nothing,
    // since the count of four entries below covers this call too.
    EXPECT_EQ(DllMain(nullptr, 77, nullptr), 1);

    const std::vector<std::string> log = events();
    ASSERT_EQ(log.size(), 4u);
    // The numbers do not simply rise: event 1, which the next test sees detach log for the first
    // stage, must come last, after event 3.
    const char* order[] = {"package event 0 ", "package event 2 ", "package event 3 ", "package event 1 "};
    // rfind with position 0 matches only at the start of the entry, and the space ending each
    // prefix keeps event 1 from matching an event 10.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(log[i].rfind(order[i], 0), 0u) << log[i];
}

TEST_F(ModuleEntry, FailedSecondStageRefusesTheLoadAndDetachUndoesOnlyTheFirst) {
    // The first argument picks the stage and the second is the status it reports; it has to be set
    // before the attach that is to fail. On Windows a 0 returned for a process attach makes the
    // load fail.
    setPackageStageFault(2, -12345);
    EXPECT_EQ(DllMain(nullptr, kDllProcessAttach, nullptr), 0);
    EXPECT_EQ(packageStageMarks().firstStage, 1);
    EXPECT_EQ(packageStageMarks().attachComplete, 0);
    std::vector<std::string> log = events();
    ASSERT_EQ(log.size(), 3u);
    // The match ends at the opening bracket, so the text inside the brackets may change without
    // breaking the test.
    EXPECT_NE(log[2].find("zrpkg32u source/package/windows/tmplW32("), std::string::npos) << log[2];
    EXPECT_NE(log[2].find(" 10 : DllMain(DLL_PROCESS_ATTACH) of "), std::string::npos) << log[2];
    EXPECT_NE(log[2].find(" failed with status -12345"), std::string::npos) << log[2];

    // Windows also sends a process detach after a refused attach. With the attach entries cleared,
    // the single entry left shows that detach logs event 1 and skips event 3.
    kepClearEvents();
    EXPECT_EQ(DllMain(nullptr, kDllProcessDetach, nullptr), 1);
    log = events();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("package event 1 ", 0), 0u);
}

TEST_F(ModuleEntry, FailedFirstStageLeavesNothingToUndo) {
    setPackageStageFault(0, -1);
    EXPECT_EQ(DllMain(nullptr, kDllProcessAttach, nullptr), 0);
    EXPECT_EQ(packageStageMarks().firstStage, 0);
    // The failed attach has logged entries of its own; they must go before the empty log can say
    // anything about detach.
    kepClearEvents();
    EXPECT_EQ(DllMain(nullptr, kDllProcessDetach, nullptr), 1);
    EXPECT_TRUE(events().empty());
}

TEST_F(ModuleEntry, FailedThreadAttachIsRefusedAndLogged) {
    setPackageStageFault(4, -7);
    // The failure message is the only entry: a thread attach logs no package event of its own.
    EXPECT_EQ(DllMain(nullptr, kDllThreadAttach, nullptr), 0);
    const std::vector<std::string> log = events();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("DllMain(DLL_THREAD_ATTACH) of "), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("failed with status -7"), std::string::npos) << log[0];
    // A failing thread detach is not examined.
    setPackageStageFault(5, -7);
    EXPECT_EQ(DllMain(nullptr, kDllThreadDetach, nullptr), 1);
}

TEST(VersionExports, AnswerTheirVersionsWithoutTouchingTheStatus) {
    // Any error value would do: it shows that the two functions answer even with an error pending
    // and leave it as it was.
    int32_t status = -5;
    EXPECT_EQ(getCurrentVersion(status).getValue(), 0x0220C000u);
    EXPECT_EQ(getOldestCompatibleVersion(status).getValue(), 0x01004206u);
    EXPECT_EQ(status, -5);
}

namespace {
// newest and oldest bound the range a calling component asks for, in the order compareVersion
// takes them. traced says whether the comparison must leave a line in the trace.
struct tVersionCase {
    uint32_t newest, oldest;
    int32_t statusIn, statusOut;
    bool traced;
};
} // namespace

// Both ends of the installed range, 0x01004206 to 0x0220C000, count as inside, so 0x01004205
// misses it by one. The inverted row needs a check of its own: its newest is not below the
// installed oldest and its oldest is not above the installed newest, so an overlap test alone
// would accept it.
TEST(VersionExports, CompareVersionTable) {
    const tVersionCase cases[] = {
        {0x0220C000, 0x01004206, 0, 0, false},           // exactly the installed range
        {0x01004205, 0x01000000, 0, -50253, true},       // wholly older
        {0x03000000, 0x0220C001, 0, -50252, true},       // wholly newer
        {0x01004206, 0x0220C000, 0, -50000, true},       // inverted, though inside
        {0x01004206, 0x01000000, 0, 0, false},           // newest is the oldest installed: meets it
        {0x03000000, 0x0220C000, 0, 0, false},           // oldest is the installed one: meets it
        {0x02000000, 0x02000000, 0, 0, false},           // a single version inside
        {0x0220C000, 0x01004206, 200043, 200043, false}, // a warning stays
        {0x01004205, 0x01000000, 200043, -50253, true},  // an error replaces it
        {0x01004205, 0x01000000, -1, -1, false},         // an error stays, nothing traced
    };
    for (const tVersionCase& c : cases) {
        // Cleared for each case, so that the count after the call is that of this comparison
        // alone.
        nQZTRAX100::tTrace::clear();
        int32_t status = c.statusIn;
        compareVersion(tZRVersion(c.newest), tZRVersion(c.oldest), status, "qzhost");
        EXPECT_EQ(status, c.statusOut) << std::hex << c.newest << " " << c.oldest;
        EXPECT_EQ(nQZTRAX100::tTrace::lineCount(), c.traced ? 1u : 0u) << std::hex << c.newest;
    }
}

TEST(VersionExports, TraceLineNamesTheRanges) {
    nQZTRAX100::tTrace::clear();
    int32_t status = 0;
    compareVersion(tZRVersion(0x01004205), tZRVersion(0x01000000), status, "qzfoo");
    ASSERT_EQ(nQZTRAX100::tTrace::lineCount(), 1u);
    const std::string withName = nQZTRAX100::tTrace::lineAt(0);
    EXPECT_NE(withName.find("[warning] qztovku objects/codegen/qztovk/version("), std::string::npos)
        << withName;
    EXPECT_NE(withName.find("CHECK(kepStatusIsNonfatal(status))"), std::string::npos) << withName;
    // The packed versions appear here as text: in 0x01004205 the top byte gives 1, the next two
    // digits 0 and 0, the digit 4 the letter d, and 0x205 is 517. In the same way 0x0220C000 reads
    // 2.2.0f0, the digit C giving f.
    EXPECT_NE(withName.find("version check failed with status = -50253. Component 'qzfoo' desires the range "
                            "1.0.0x0 - 1.0.0d517 however the installed range is 1.0.0d518 - 2.2.0f0"),
              std::string::npos)
        << withName;

    nQZTRAX100::tTrace::clear();
    // The first call left -50253 here. Unless it is set back to 0, the second comparison would
    // keep that error and trace nothing.
    status = 0;
    // A null component name is allowed, and the message then speaks of the calling component
    // instead of quoting a name.
    compareVersion(tZRVersion(0x01004205), tZRVersion(0x01000000), status, nullptr);
    ASSERT_EQ(nQZTRAX100::tTrace::lineCount(), 1u);
    EXPECT_NE(std::string(nQZTRAX100::tTrace::lineAt(0))
                  .find("The calling component desires the range 1.0.0x0 - 1.0.0d517 however"),
              std::string::npos);
    nQZTRAX100::tTrace::clear();
}

namespace {
// Counts its living instances, so a test can tell whether an object was really constructed or
// destroyed. The count is shared by the tests, and each must bring it back to 0.
struct tProbe : nQZKOB100::tObject {
    static int alive;
    tProbe() { ++alive; }
    ~tProbe() override { --alive; }
};
int tProbe::alive = 0;
} // namespace

TEST(ClassRegistration, AbstractBasesRefuseCreationAndDeletion) {
    const char* abstract[] = {"nQZTOVK100::tTovkan", "nQZTOVK100::tTransducerExpert",
                              "nQZTOVK100::tCustomScaleExpert", "nQZTOVK100::tCalculatedMeasurementExpert"};
    for (const char* name : abstract) {
        int32_t status = 0;
        nQZKOB100::tClass record = nQZKOB100::tClass::forName(name, status);
        ASSERT_EQ(status, 0) << name;
        // Read after the lookup, so that allocations made by forName do not count against
        // newInstance.
        const uint64_t made = kepAllocationCount();
        EXPECT_EQ(record.newInstance(status), nullptr);
        EXPECT_EQ(status, -88306) << name;
        EXPECT_EQ(kepAllocationCount(), made);

        // The probe lives on the stack and must not be deleted. As it is made anew in each pass,
        // the count is 1 every time.
        tProbe probe;
        status = 200043; // a warning is replaced too
        record.deleteInstance(&probe, status);
        EXPECT_EQ(status, -88306);
        EXPECT_EQ(tProbe::alive, 1); // left alone

        // An error already in the status is kept and not replaced by -88306, unlike the warning
        // above.
        status = -1;
        record.deleteInstance(&probe, status);
        EXPECT_EQ(status, -1);
    }
}

TEST(ClassRegistration, ConcreteCreateAndDeleteFunctions) {
    // With an error on entry nothing is created: the result is null, the allocation count stands
    // still and the error is kept.
    int32_t status = -3;
    const uint64_t made = kepAllocationCount();
    EXPECT_EQ(createInstance<tProbe>(status), nullptr);
    EXPECT_EQ(kepAllocationCount(), made);
    EXPECT_EQ(status, -3);

    status = 0;
    nQZKOB100::tObject* object = createInstance<tProbe>(status);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(tProbe::alive, 1);
    status = -1;
    deleteInstance(object, status); // an error status: nothing happens
    EXPECT_EQ(tProbe::alive, 1);
    status = 0;
    // A null object is accepted and leaves the status at 0, so the real deletion after it still
    // goes ahead.
    deleteInstance(nullptr, status);
    deleteInstance(object, status);
    EXPECT_EQ(tProbe::alive, 0);
    EXPECT_EQ(status, 0);

    {
        // The fault lasts only for this block, so the checks after it run with allocation working
        // again. The failed creation gives null and -50352, and no probe is left alive.
        tKEPAllocationFault fault(1);
        status = 0;
        EXPECT_EQ(createInstance<tProbe>(status), nullptr);
    }
    EXPECT_EQ(status, -50352);
    EXPECT_EQ(tProbe::alive, 0);
}

// The module's registrations, in their order (the classes built so far, at their places in the
// full list).
TEST(ClassRegistration, RegistersTheModulesClassesInTheirOrder) {
    // The whole list is compared, so a missing, added or swapped registration fails the test. A
    // newly registered class needs its name here at the same place.
    const std::vector<std::string> expected = {
        "nQZTOVK100::tThermocoupleAttributeRangeInitializer",
        "nQZTOVK100::tThermocoupleBuiltInCJCAttributeRangeInitializer",
        "nQZTOVK100::tThermistorAttributeRangeInitializer",
        "nQZTOVK100::tRTDAttributeRangeInitializer",
        "nQZTOVK100::tCurrentAttributeRangeInitializer",
        "nQZTOVK100::tResistanceAttributeRangeInitializer",
        "nQZTOVK100::tCustomVoltageAttributeRangeInitializer",
        "nQZTOVK100::tBridgeAttributeRangeInitializer",
        "nQZTOVK100::tVoltageAttributeRangeInitializer",
        "nQZTOVK100::tStrainGageAttributeRangeInitializer",
        "nQZTOVK100::tMicrophoneAttributeRangeInitializer",
        "nQZTOVK100::tAccelerometerAttributeRangeInitializer",
        "nQZTOVK100::tVelocityIEPESensorAttributeRangeInitializer",
        "nQZTOVK100::tIEPEForceSensorAttributeRangeInitializer",
        "nQZTOVK100::tRosetteStrainGageAttributeRangeInitializer",
        "nQZTOVK100::tLVDTAttributeRangeInitializer",
        "nQZTOVK100::tRVDTAttributeRangeInitializer",
        "nQZTOVK100::tEddyProxProbeAttributeRangeInitializer",
        "nQZTOVK100::tAIcustomScaleAttributeRangeInitializer",
        "nQZTOVK100::tAOcustomScaleAttributeRangeInitializer",
        "nQZTOVK100::tCIcustomScaleAttributeRangeInitializer",
        "nQZTOVK100::tSystemCalAttributeRangeInitializer",
        "nQZTOVK100::tAccelerometerExpert",
        "nQZTOVK100::tVelocityIEPESensorExpert",
        "nQZTOVK100::tAIcustomScaleExpert",
        "nQZTOVK100::tAOcustomScaleExpert",
        "nQZTOVK100::tCIcustomScaleExpert",
        "nQZTOVK100::tBridgeExpert",
        "nQZTOVK100::tCJCExpert",
        "nQZTOVK100::tCurrentExpert",
        "nQZTOVK100::tCustomVoltageExpert",
        "nQZTOVK100::tCustomScaleExpert",
        "nQZTOVK100::tDummyVoltageDataExpert",
        "nQZTOVK100::tICExpert",
        "nQZTOVK100::tInputDummyScaler",
        "nQZTOVK100::tLVDTExpert",
        "nQZTOVK100::tMicrophoneExpert",
        "nQZTOVK100::tNullScaler",
        "nQZTOVK100::tRTDExpert",
        "nQZTOVK100::tResistanceExpert",
        "nQZTOVK100::tRVDTExpert",
        "nQZTOVK100::tTovkan",
        "nQZTOVK100::tStrainGaugeExpert",
        "nQZTOVK100::tRosetteStrainGageExpert",
        "nQZTOVK100::tSystemCalExpert",
        "nQZTOVK100::tTEDSExpert",
        "nQZTOVK100::tThermistorExpert",
        "nQZTOVK100::tThermocoupleExpert",
        "nQZTOVK100::tTransducerExpert",
        "nQZTOVK100::tVoltageExpert",
        "nQZTOVK100::tEddyCurrentProxExpert",
        "nQZTOVK100::tIEPEForceSensorExpert",
        "nQZTOVK100::tCalculatedMeasurementExpert",
    };
    std::vector<std::string> registered;
    for (uint32_t i = 0; i < nQZKOB100::kobRegisteredClassCount(); ++i) {
        const std::string name = nQZKOB100::kobRegisteredClassName(i);
        // Other namespaces, such as those of test classes, may register in the same process; only
        // names that begin with this module's prefix are compared.
        if (name.rfind("nQZTOVK100::", 0) == 0)
            registered.push_back(name);
    }
    EXPECT_EQ(registered, expected);
    // Each name is its class's own.
    int32_t status = 0;
    // Looks each class up by name and compares with the name in its class ID, which catches a
    // registration paired with the ID of another class.
    for (const std::string& name : expected)
        EXPECT_EQ(nQZKOB100::tClass::forName(name.c_str(), status).getClassID()->name, name);
    EXPECT_EQ(status, 0);
}

TEST(ClassRegistration, RegistersInOrderAndRefusesASecondRegistration) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < nQZKOB100::kobRegisteredClassCount(); ++i)
        names.push_back(nQZKOB100::kobRegisteredClassName(i));
    const std::vector<std::string> abstractInOrder = {"nQZTOVK100::tCustomScaleExpert", "nQZTOVK100::tTovkan",
                                                      "nQZTOVK100::tTransducerExpert",
                                                      "nQZTOVK100::tCalculatedMeasurementExpert"};
    // Moves on only when the next expected name turns up, so it reaches 4 only if the four appear
    // in this relative order. Other classes may stand between them.
    size_t at = 0;
    for (const std::string& n : names)
        if (at < abstractInOrder.size() && n == abstractInOrder[at])
            ++at;
    EXPECT_EQ(at, abstractInOrder.size());

    // Static, so that the pointer handed to the registration stays valid after the test has ended.
    static const nQZKOB100::tClassID otherID{"other"};
    // The name is already taken by the module's own registration. The different class ID shows
    // which of the two a lookup finds: had the second one won, the name below would be "other".
    nQZKOB100::tClassImplementation twice("nQZTOVK100::tTovkan", &createInstance<tProbe>, &deleteInstance,
                                          &otherID);
    EXPECT_FALSE(twice.isRegistered());
    int32_t status = 0;
    EXPECT_EQ(nQZKOB100::tClass::forName("nQZTOVK100::tTovkan", status).getClassID()->name,
              std::string("nQZTOVK100::tTovkan"));
}
