// The host's storage session, stored scales, TEDS store, string pack and channel configuration.
#include <gtest/gtest.h>

#include <string>

#include "qzcaba/namedConstants.h"
#include "qzdunk/iStringResource.h"
#include "qzhlx/tPhysicalChannelConfiguration.h"
#include "qzkob/tClass.h"
#include "qztrax/tStatus2.h"
#include "qzyot/storage.h"

using nQZCABS100::tCaseInsensitiveBasicString;
using nQZTRAX100::tStatus2;

namespace {
// Copies exactly size() characters into a std::u16string, so the checks that use it compare letter
// case too, which the case-insensitive type would not promise.
std::u16string text(const tCaseInsensitiveBasicString& s) {
    return std::u16string(s.c_str(), s.size());
}
} // namespace

// The scale is stored as psiScale and asked for as PSISCALE; the values read back show that the
// entry was found.
TEST(Storage, ScalesAreFoundWithoutRegardToCase) {
    nQZYOT100::tMemoryStorageSession session;
    nQZYOT100::tScaleSpecification stored;
    stored.name = u"psiScale";
    stored.type = nQZCABA100::kScaleTypeLinear;
    stored.slope = 2.0;
    stored.intercept = 1.0;
    stored.engineeringUnits = u"psi";
    session.addScale(stored);

    tStatus2 status;
    nQZYOT100::tScaleManagerForTOVK manager(&session, status);
    nQZYOT100::tScaleSpecification scale;
    manager.retrieveScale(u"PSISCALE", scale, status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(scale.getScaleType(status), nQZCABA100::kScaleTypeLinear);
    EXPECT_EQ(scale.getLinearScaleSlope(status), 2.0);
    EXPECT_EQ(scale.getLinearScaleIntercept(status), 1.0);
    EXPECT_EQ(text(scale.getEngineeringUnitsRef(status)), u"psi");
    // The manager is still alive here, so a count of 0 means that retrieving a scale does not
    // leave the session locked until the manager goes away.
    EXPECT_EQ(session.readersHoldingLock(), 0);

    manager.retrieveScale(u"noSuchScale", scale, status);
    EXPECT_EQ(status.getCode(), nQZCABA100::kErrorScaleNotFound);
    EXPECT_NE(status.getDescription(), nullptr);
}

TEST(Storage, ReaderHoldsTheLockForItsLifetime) {
    nQZYOT100::tMemoryStorageSession session;
    nQZKOB100::tGUID component;
    // One byte is set so that this key differs from the default-constructed tGUID, which stands
    // for an unknown device in the last lookup.
    component.bytes[0] = 7;
    session.addDevice(component, u"Dev1");
    session.setHostURL(u"tcp://192.168.10.4:31415/");
    tStatus2 status;
    {
        // The inner braces bound the reader's life: the count is 1 while it exists and must be
        // back to 0 once its destructor has run.
        nQZYOT100::tStorageSessionReaderWithLock reader(&session, status);
        EXPECT_EQ(session.readersHoldingLock(), 1);
        nQZYOT100::tURL url;
        reader.getHostURL(url, status);
        EXPECT_EQ(text(url.getIPv4NetworkAddressPortion()), u"192.168.10.4");
        tCaseInsensitiveBasicString name;
        reader.getName(component, name, status);
        EXPECT_EQ(text(name), u"Dev1");
        // The failing lookup comes last because the status is shared and not reset between calls.
        reader.getName(nQZKOB100::tGUID(), name, status);
        EXPECT_EQ(status.getCode(), nQZCABA100::kErrorTaskChannelUnknown);
    }
    EXPECT_EQ(session.readersHoldingLock(), 0);
}

TEST(Storage, IPv4PortionOfAddresses) {
    const struct {
        const char16_t* url;
        const char16_t* address;
    } cases[] = {{u"localhost", u""},
                 {u"10.0.0.1", u"10.0.0.1"},
                 {u"tcp://1.2.3.4:80/", u"1.2.3.4"},
                 {u"1.2.3.256", u""},
                 {u"1.2.3", u""},
                 {u"v2.1.2.3.4", u""},
                 {u"host 127.0.0.1", u"127.0.0.1"}};
    for (const auto& c : cases) {
        nQZYOT100::tURL url;
        url.set(c.url);
        // On failure the message narrows each char16_t to a char, which loses nothing because the
        // cases are plain ASCII.
        EXPECT_EQ(text(url.getIPv4NetworkAddressPortion()), std::u16string(c.address))
            << std::string(c.url, c.url + std::char_traits<char16_t>::length(c.url));
    }
}

TEST(TedsStore, LookUpByAddressAndKey) {
    // getInstanceRef gives a shared store, not one local to this test, so what is set here stays
    // until removeAll.
    auto& store = nQZYOT100::tPhysicalChannelTedsInfoManager::getInstanceRef();
    const uint8_t bytes[] = {1, 2, 3};
    store.setTedsBitstream(u"", u"Dev1/ai0", bytes, 3, 1);
    tStatus2 status;
    nQZCABS100::tVector<uint8_t> out;
    // legacy starts at 0, so the 1 expected below can only have been written by the lookup.
    int32_t legacy = 0, second = 5;
    store.getTedsBitstream(u"", u"dev1/AI0", out, legacy, second, status);
    ASSERT_EQ(status.getCode(), 0);
    // The size is asserted first because out[2] would be out of range on a shorter result.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(legacy, 1);
    store.getTedsBitstream(u"", u"Dev1/ai1", out, legacy, second, status);
    EXPECT_EQ(status.getCode(), nQZCABA100::kErrorTedsEntryMissing);
    store.removeAll();
}

TEST(StringPack, NamesUnitsValues) {
    int32_t code = 0;
    // The pack is created from its registered class name, so the test needs only the
    // iStringResource interface and not the concrete type.
    nQZKOB100::tClass record = nQZKOB100::tClass::forName("nQZGORM100::tWBEnglishStringPack", code);
    nQZKOB100::tObject* object = record.newInstance(code);
    auto* pack = nQZKOB100::kobCast<nQZDUNK100::iStringResource>(object);
    ASSERT_NE(pack, nullptr);
    const struct {
        int32_t value;
        const char16_t* name;
    } cases[] = {{nQZCABA100::kUnitsVolts, u"Volts"},
                 {nQZCABA100::kUnitsDegC, u"Deg C"},
                 {nQZCABA100::kUnitsMetersPerSecondSquared, u"Meters Per Second Squared"},
                 {99999, u"99999"}};
    // A value without a name, 99999, comes back as its decimal digits instead of an error or an
    // empty string.
    for (const auto& c : cases) {
        tStatus2 status;
        tCaseInsensitiveBasicString name;
        pack->getString(nQZDUNK100::kStringTableAttributeValues, nQZCABA100::kAttrMax, c.value, status, name);
        EXPECT_EQ(text(name), std::u16string(c.name));
    }
    // The tClass that made the object also deletes it, through the tObject pointer; pack refers to
    // the same object and must not be used afterwards.
    record.deleteInstance(object, code);
    EXPECT_EQ(code, 0);
}

TEST(ChannelConfiguration, WalkUpToTheEndpoint) {
    // The chain is level, then endpoint, then device, linked by pointers to these locals.
    // Declaring the parents first means they are destroyed after level.
    nQZHLX200::tPhysicalChannelConfiguration device, endpoint, level;
    endpoint.setParent(&device);
    endpoint.setEndpoint(true);
    endpoint.deviceIdentifier() = u"Dev1";
    endpoint.physicalChannelNames().push_back(tCaseInsensitiveBasicString(u"ai0"));
    level.setParent(&endpoint);

    nQZHLX200::tPhysicalChannelConfigurationItr position(&level);
    nQZHLX200::tPhysicalChannelConfigurationItr walk = position;
    // Validity is tested before the dereference, so a chain with no endpoint ends the loop past
    // the root. Here level is not an endpoint, one step up reaches endpoint, and the walk stops
    // there.
    while (walk.isValid() && !walk.getPhysicalChannelConfigurationRef().isEndpoint())
        walk = walk.getParentPhysicalChannelConfigurationItr();
    ASSERT_TRUE(walk.isValid());
    EXPECT_EQ(text(walk.getPhysicalChannelConfigurationRef().getEndpointDeviceIdentifierRef()), u"Dev1");
    EXPECT_EQ(text(walk.getPhysicalChannelConfigurationRef().getPhysicalChannelNameVtrRef()[0]), u"ai0");

    // device has no parent, so stepping up from it gives an invalid iterator. Dereferencing that
    // must still yield a configuration that reports itself as no endpoint.
    nQZHLX200::tPhysicalChannelConfigurationItr pastRoot =
        nQZHLX200::tPhysicalChannelConfigurationItr(&device).getParentPhysicalChannelConfigurationItr();
    EXPECT_FALSE(pastRoot.isValid());
    EXPECT_FALSE(pastRoot.getPhysicalChannelConfigurationRef().isEndpoint());
}
