// The module as the host sees it: a library loaded with dlopen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qzhost/tModuleLoader.h"
#include "qzkep/eventLog.h"
#include "qzkob/tClass.h"

namespace {

// Keeps the log's own order and drops entries of other kinds, so a caller can compare the sequence
// of package events even when something else was logged in between.
std::vector<std::string> packageEvents() {
    std::vector<std::string> events;
    for (uint32_t i = 0; i < kepEventCount(); ++i) {
        std::string entry = kepEventAt(i);
        if (entry.rfind("package event", 0) == 0)
            events.push_back(entry);
    }
    return events;
}

// Takes one character after the prefix, which is enough while event numbers have a single digit.
// Entries starting "package event 0 " and "package event 2 " give "02".
std::string eventNumbers(const std::vector<std::string>& events) {
    std::string numbers;
    for (const std::string& e : events)
        numbers += e.substr(std::string("package event ").size(), 1);
    return numbers;
}

} // namespace

// The log outlives a single loader, so it is cleared first. The inner braces matter: leaving them
// destroys the loader, which unloads the module and sends the last two events.
TEST(ModuleLoad, LoadAndUnloadSendPackageEventsInOrder) {
    kepClearEvents();
    {
        nQZHOST::tModuleLoader loader;
        ASSERT_EQ(loader.load(QZ_MODULE_PATH), 0) << loader.getError();
        EXPECT_EQ(eventNumbers(packageEvents()), "02");
        EXPECT_EQ(loader.getCurrentVersion().getValue(), 0x0220C000u);
        EXPECT_EQ(loader.getOldestCompatibleVersion().getValue(), 0x01004206u);
        const std::vector<std::string> events = packageEvents();
        EXPECT_NE(events[0].find("qztovku.dll 2.2.0f0 "), std::string::npos) << events[0];
        EXPECT_NE(events[0].find(" zrMain"), std::string::npos) << events[0];
    }
    // Unloading undoes the stages in reverse: 0 and 2 on load are followed by 3 and 1.
    EXPECT_EQ(eventNumbers(packageEvents()), "0231");
}

TEST(ModuleLoad, RegistersItsClassesWhileLoadedOnly) {
    // The registry may already hold classes from outside the module, so the test compares against
    // this count and not against zero.
    const uint32_t before = nQZKOB100::kobRegisteredClassCount();
    nQZHOST::tModuleLoader loader;
    ASSERT_EQ(loader.load(QZ_MODULE_PATH), 0) << loader.getError();
    ASSERT_GT(nQZKOB100::kobRegisteredClassCount(), before);

    int32_t status = 0;
    // An abstract class can be looked up by name like another; it is the creation that fails, with
    // a null object and -88306.
    nQZKOB100::tClass transducer = nQZKOB100::tClass::forName("nQZTOVK100::tTransducerExpert", status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(transducer.newInstance(status), nullptr);
    EXPECT_EQ(status, -88306);

    // An explicit unload, so that the registry can be checked while the loader still exists. The
    // status still holds -88306 here and is reset before the next lookup.
    loader.unload();
    EXPECT_EQ(nQZKOB100::kobRegisteredClassCount(), before);
    status = 0;
    nQZKOB100::tClass::forName("nQZTOVK100::tTransducerExpert", status);
    EXPECT_EQ(status, nQZKOB100::kErrorClassNotRegistered);
}

// One loader takes all three attempts, so a refused load must leave it fit for the next one. The
// codes separate a library that can't be opened from one that opens but isn't the module.
TEST(ModuleLoad, RefusesWhatIsNotTheModule) {
    nQZHOST::tModuleLoader loader;
    EXPECT_EQ(loader.load("/nonexistent/libqztovku.so"), nQZHOST::kErrorModuleNotLoadable);
    EXPECT_NE(loader.getError().find("not found"), std::string::npos) << loader.getError();

    // A library without the version exports.
    EXPECT_EQ(loader.load(QZ_HOST_PATH), nQZHOST::kErrorModuleNotRecognized);
    EXPECT_NE(loader.getError().find("no version exports"), std::string::npos) << loader.getError();
    EXPECT_FALSE(loader.isLoaded());

    // A file that is no library at all.
    EXPECT_EQ(loader.load("/etc/hostname"), nQZHOST::kErrorModuleNotLoadable);
}

// The extra arguments are the newest and the oldest version the host accepts. The oldest,
// 0x03000000, lies above the module's current 0x0220C000, so the ranges don't meet and the load
// ends with -50252, leaving nothing loaded.
TEST(ModuleLoad, RefusesAModuleWhoseVersionsDoNotSuit) {
    nQZHOST::tModuleLoader loader;
    // A host that needs at least 3.0 cannot use 2.2.
    EXPECT_EQ(loader.load(QZ_MODULE_PATH, 0x04000000, 0x03000000), -50252);
    EXPECT_NE(loader.getError().find("do not suit"), std::string::npos) << loader.getError();
    EXPECT_FALSE(loader.isLoaded());
}
