// Platform layer, broker and status rules of the stand-in host.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "qzcabs/tBasicString.h"
#include "qzcabs/tVector.h"
#include "qzjem/numericLimits.h"
#include "qzkep/eventLog.h"
#include "qzkep/memory.h"
#include "qzkep/tZRTimeAbsolute.h"
#include "qzkep/tZRVersion.h"
#include "qzkob/tClass.h"
#include "qztrax/tStatus2.h"

using nQZTRAX100::tStatus2;

// The high byte gives the first number, the next two hex digits the second and third, the digit
// after them the letter, and the low three digits the last number. 0x0301A00F reads as 03, 0, 1, A
// and 00F, which gives 3.0.1b15. 0x0A3F8FFF gives 10.3.15a4095, so the parts are plain binary and
// not decimal digits.
TEST(Version, TextForm) {
    const struct {
        uint32_t value;
        const char* text;
    } cases[] = {{0x0220C000, "2.2.0f0"},
                 {0x01004206, "1.0.0d518"},
                 {0x0301A00F, "3.0.1b15"},
                 {0x0A3F8FFF, "10.3.15a4095"},
                 {0x00000000, "0.0.0x0"}};
    for (const auto& c : cases) {
        char text[24];
        tZRVersion(c.value).toString(text, sizeof text);
        EXPECT_STREQ(text, c.text) << std::hex << c.value;
    }
}

// The fault counts requests from its own construction: an argument of 2 refuses only the second,
// while (1, true) refuses the first and those after it until the object is destroyed. The refusal
// count is a running total, so it is compared with its value at the start: one refusal plus two
// makes three.
TEST(Allocator, InjectedFailureOnceOrFromThenOn) {
    const uint64_t refused = kepFailedAllocationCount();
    {
        tKEPAllocationFault fault(2);
        void* first = _memNewUsingCRT(8, 0);
        void* second = _memNewUsingCRT(8, 0);
        void* third = _memNewUsingCRT(8, 0);
        EXPECT_NE(first, nullptr);
        EXPECT_EQ(second, nullptr);
        EXPECT_NE(third, nullptr);
        _memDelete(first);
        _memDelete(third);
    }
    {
        tKEPAllocationFault fault(1, true);
        EXPECT_EQ(_memNewUsingCRT(8, 0), nullptr);
        EXPECT_EQ(_memNewUsingCRT(8, 0), nullptr);
    }
    void* after = _memNewUsingCRT(8, 0);
    EXPECT_NE(after, nullptr);
    _memDelete(after);
    EXPECT_EQ(kepFailedAllocationCount(), refused + 3);
}

TEST(Allocator, ReportsIntoTheStatusGiven) {
    // Taken before the statuses exist. They are destroyed at the end of the block, so storage they
    // hold for their origin is gone again when the counts are compared.
    const int64_t live = kepLiveAllocationCount();
    {
        tStatus2 status;
        int32_t bare = 0;
        {
            // Only the first request is refused, which leaves memory for the status to record the
            // component checked below.
            tKEPAllocationFault fault(1);
            EXPECT_EQ(_memNewUsingCRT(16, 0, &status), nullptr);
        }
        EXPECT_EQ(status.getCode(), -50352);
        EXPECT_STREQ(status.getComponent(), "qzkepu");
        // With no memory left even for the status's origin, the code still stands.
        tStatus2 bareStatus;
        {
            tKEPAllocationFault fault(1, true);
            EXPECT_EQ(_memNewUsingCRT(16, 0, &bareStatus), nullptr);
            EXPECT_EQ(_memNewUsingCRT(16, 0, &bare), nullptr);
        }
        EXPECT_EQ(bareStatus.getCode(), -50352);
        EXPECT_EQ(bare, -50352);
        _memDelete(nullptr);
    }
    EXPECT_EQ(kepLiveAllocationCount(), live);
}

TEST(Status, FirstErrorWinsAndWarningsLandOnlyOnZero) {
    tStatus2 status;
    // The last argument is a different line number in each call, so the getLine check below shows
    // which call landed.
    nQZTRAX100::raiseStatus(status, 100, "c", "s", 1);
    EXPECT_EQ(status.getCode(), 100);
    nQZTRAX100::raiseStatus(status, 200, "c", "s", 2); // a second warning does not land
    EXPECT_EQ(status.getCode(), 100);
    nQZTRAX100::raiseStatus(status, -1, "first", "here", 3); // an error replaces the warning
    EXPECT_EQ(status.getCode(), -1);
    nQZTRAX100::raiseStatus(status, -2, "second", "there", 4); // the first error wins
    nQZTRAX100::raiseStatus(status, 5, "c", "s", 5);
    EXPECT_EQ(status.getCode(), -1);
    EXPECT_STREQ(status.getComponent(), "first");
    EXPECT_STREQ(status.getSource(), "here");
    EXPECT_EQ(status.getLine(), 3);

    // The copy must own its origin: clearing the source afterwards leaves "first" readable in it.
    tStatus2 copy(status);
    EXPECT_EQ(copy.getCode(), -1);
    EXPECT_STREQ(copy.getComponent(), "first");
    status.clear();
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_STREQ(status.getComponent(), "");
    EXPECT_STREQ(copy.getComponent(), "first");

    // A plain integer follows the same order: 7 holds against 9, gives way to -9, and -9 holds
    // against -10.
    int32_t bare = 7;
    nQZTRAX100::raiseBare(bare, 9);
    EXPECT_EQ(bare, 7);
    nQZTRAX100::raiseBare(bare, -9);
    nQZTRAX100::raiseBare(bare, -10);
    EXPECT_EQ(bare, -9);
}

TEST(Status, OriginLongerThanItsFieldIsCut) {
    tStatus2 status;
    const std::string longSource(400, 's');
    nQZTRAX100::raiseStatus(status, -1, "component", longSource.c_str(), 1);
    // Only a shorter text is required, not an exact length, so the field size can change without
    // touching this test.
    EXPECT_LT(std::string(status.getSource()).size(), longSource.size());
}

TEST(Time, ClockCanBeReplaced) {
    tKEPSysInfo::setClock([] { return tZRTimeAbsolute(3786912000, 0); });
    tStatus2 status;
    EXPECT_EQ(tKEPSysInfo::getTime(status), tZRTimeAbsolute(3786912000, 0));
    // The clock is shared by the whole process, so it has to be put back before other tests run;
    // null restores the system clock.
    tKEPSysInfo::setClock(nullptr);
    // The system clock: after 2020 (3660681600 s after 1904).
    EXPECT_GT(tKEPSysInfo::getTime(status).getSeconds(), 3660681600);
}

TEST(PortableMath, PositiveInfinity) {
    const double inf = nQZJEM100::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isinf(inf));
    EXPECT_GT(inf, 0.0);
}

TEST(EventLog, FormatsEntries) {
    kepClearEvents();
    // The trailing newline of the format does not reach the stored entry, and the empty argument
    // adds nothing to it.
    _kepLogEvent("comp", "where(1)", 10, "", "value %d of %s\n", 3, "x");
    ASSERT_EQ(kepEventCount(), 1u);
    EXPECT_STREQ(kepEventAt(0), "comp where(1) 10 : value 3 of x");
    EXPECT_EQ(kepEventAt(1), nullptr);
    kepClearEvents();
}

TEST(Broker, UnknownOrEmptyNamesAndUnboundRecords) {
    // The cast gives the null the same type as the strings; without it the element type of the
    // braced list cannot be deduced.
    for (const char* name : {"nQZTOVK100::tNoSuchClass", "", static_cast<const char*>(nullptr)}) {
        int32_t status = 0;
        nQZKOB100::tClass record = nQZKOB100::tClass::forName(name, status);
        EXPECT_EQ(status, nQZKOB100::kErrorClassNotRegistered);
        EXPECT_FALSE(record.isBound());
        EXPECT_STREQ(record.getName(), "");
    }
    int32_t status = 0;
    nQZKOB100::tClass unbound;
    EXPECT_EQ(unbound.newInstance(status), nullptr);
    EXPECT_EQ(status, nQZKOB100::kErrorClassNotRegistered);
    // An error already in the status stays: newInstance must not replace -4 with its own code.
    status = -4;
    EXPECT_EQ(unbound.newInstance(status), nullptr);
    EXPECT_EQ(status, -4);
}

namespace {
struct tCounted : nQZKOB100::tObject {
    static const nQZKOB100::tClassID classID;
    // Answers for its own ID and passes others to tObject, so the object can be cast to both
    // classes, as the broker test below checks.
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override {
        QZ_CAST_AS(tCounted, id);
        return tObject::___CPPVOXDynamicCast(id);
    }
};
const nQZKOB100::tClassID tCounted::classID{"tCounted"};
nQZKOB100::tObject* createCounted(int32_t& status) {
    return status < 0 ? nullptr : new tCounted;
}
// Nothing is deleted while the status holds an error, so the caller needs a non-negative status
// for the object to be released.
void deleteCounted(nQZKOB100::tObject* o, int32_t& status) {
    if (status >= 0)
        delete o;
}
} // namespace

TEST(Broker, RegistrationLivesWithItsObject) {
    int32_t status = 0;
    {
        // Leaving the block destroys the registration and takes the name out of the broker, which
        // the look-up after it relies on.
        nQZKOB100::tClassImplementation registration("test::tCounted", &createCounted, &deleteCounted,
                                                     &tCounted::classID);
        ASSERT_TRUE(registration.isRegistered());
        nQZKOB100::tClass record = nQZKOB100::tClass::forName("test::tCounted", status);
        EXPECT_EQ(record, nQZKOB100::tClass::forName("test::tCounted", status));
        nQZKOB100::tObject* object = record.newInstance(status);
        ASSERT_NE(object, nullptr);
        EXPECT_NE(nQZKOB100::kobCast<tCounted>(object), nullptr);
        EXPECT_EQ(nQZKOB100::kobCast<nQZKOB100::tObject>(object), object);
        record.deleteInstance(object, status);
        EXPECT_EQ(status, 0);
    }
    nQZKOB100::tClass::forName("test::tCounted", status);
    EXPECT_EQ(status, nQZKOB100::kErrorClassNotRegistered);
}

TEST(Containers, AllocationFailureMarksAndKeepsTheOldValue) {
    const int64_t live = kepLiveAllocationCount();
    {
        nQZCABS100::tWideString text(u"abc");
        nQZCABS100::tVector<double> values;
        values.push_back(1.0);
        {
            tKEPAllocationFault fault(1, true);
            text.assign(u"a much longer text than before");
            EXPECT_TRUE(text.allocationFailed());
            EXPECT_FALSE(values.reserve(1000));
            EXPECT_TRUE(values.allocationFailed());
            nQZCABS100::tVector<nQZCABS100::tWideString> copies;
            EXPECT_FALSE(copies.push_back(text));
        }
        EXPECT_TRUE(text == u"abc");
        EXPECT_EQ(values.size(), 1u);
        text.assign(u"again");
        EXPECT_FALSE(text.allocationFailed());
    }
    EXPECT_EQ(kepLiveAllocationCount(), live);
}

TEST(Containers, StringBasics) {
    nQZCABS100::tNarrowString s("abc");
    s.append("def");
    s += 'g';
    EXPECT_STREQ(s.c_str(), "abcdefg");
    EXPECT_EQ(s.find('d'), 3u);
    EXPECT_STREQ(s.substr(2, 3).c_str(), "cde");
    // Source and target overlap here: three characters from offset 1 of abcdefg must arrive as
    // bcd.
    s.assign(s.c_str() + 1, 3); // from its own buffer
    EXPECT_STREQ(s.c_str(), "bcd");
    nQZCABS100::tNarrowString empty;
    EXPECT_STREQ(empty.c_str(), "");
    EXPECT_TRUE(empty < s);
}

TEST(ContainersDeathTest, LengthOverflowHaltsNamingTheContainer) {
    nQZCABS100::tNarrowString s("x");
    // The source holds one character, so the length must be refused before anything is read from
    // it. EXPECT_DEATH runs the statement in a child process, which leaves s as it was in the
    // parent.
    EXPECT_DEATH(s.assign("x", nQZCABS100::tNarrowString::max_size() + 1), "zrHalt: basic_string");
    nQZCABS100::tVector<double> v;
    EXPECT_DEATH(v.reserve(nQZCABS100::tVector<double>::max_size() + 1), "zrHalt: vector");
}
