// Range objects and their coercion, range-error descriptions, the reportables the module files,
// and the channel-facade look-up.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhlx/iRange.h"
#include "qzhlx/reportKeys.h"
#include "qzhlx/requireChannelTaskFacade.h"
#include "qzhlx/tBoundedRangeReportable.h"
#include "qzhlx/tContinuousRangeErrorDescription.h"
#include "qzhlx/tDiscreteRangeErrorDescription.h"
#include "qzhlx/tIntrinsicTypeReportable.h"
#include "qzkep/memory.h"
#include "qzkob/tMemoryObjectStream.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tPropertyIDReportable.h"
#include "qztrax/tStatus2.h"
#include "qztrax/tStatus2Description.h"
#include "qztrax/tTextReportableTranslator.h"

using nQZCABS100::tCaseInsensitiveBasicString;
using nQZCABS100::tWideString;
using nQZHLX200::iRange;
using nQZHLX200::kRangeClampsOutsideValues;
using nQZHLX200::tContinuousRangeErrorDescription;
using nQZHLX200::tContinuousRangeFlyweight;
using nQZHLX200::tDiscreteRangeErrorDescription;
using nQZHLX200::tDiscreteRangeFlyweight;
using nQZHLX200::tRangeFactory;
using nQZKOB100::kobCast;
using nQZKOB100::tClass;
using nQZKOB100::tObject;
using nQZTRAX100::iReportableTranslator;
using nQZTRAX100::iStatus2Description;
using nQZTRAX100::iVariantReportable;
using nQZTRAX100::tBoundedRangeReportable;
using nQZTRAX100::tIntrinsicTypeReportable;
using nQZTRAX100::tStatus2;

namespace {

using tDoubleReportable = tIntrinsicTypeReportable<double>;
using tStringReportable = tIntrinsicTypeReportable<tWideString>;
using tRangeReportable = tBoundedRangeReportable<double>;
using tContinuousError = tContinuousRangeErrorDescription<double>;
using tDiscreteError = tDiscreteRangeErrorDescription<int32_t>;

// Short names for the codes the tables below compare against. kOutOfMemory is the -50352 of a
// refused allocation; kMissing is expected wherever an object turns out to be absent or of the
// wrong class.
constexpr int32_t kOutOfRange = nQZCABA100::kErrorValueOutOfRange;
constexpr int32_t kOutOfMemory = nQZCABA100::kErrorOutOfMemory;
constexpr int32_t kMissing = nQZCABA100::kErrorRequiredObjectMissing;
constexpr int32_t kAttrMax = nQZCABA100::kAttrMax;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ASCII renderings compare as narrow text.
std::string narrow(const tWideString& text) {
    // Units from 0x80 up become '?' instead of being cut to a char, so an unexpected character
    // shows up as a mismatch and cannot pass for an ASCII letter.
    std::string out;
    for (char16_t unit : text)
        out += unit < 0x80 ? static_cast<char>(unit) : '?';
    return out;
}

// A missing description gives "(none)", which no comparison can confuse with an empty text.
// Rendering uses a status of its own, so the status under test stays as it was even when toString
// fails.
std::string textOf(const iStatus2Description* description) {
    if (!description)
        return "(none)";
    tWideString text;
    tStatus2 status;
    description->toString(text, status);
    EXPECT_EQ(status.getCode(), 0);
    return narrow(text);
}

// Plain == is false for NaN against NaN, yet a rejected NaN has to come back as NaN. Infinities
// need no special case, since == holds for two of the same sign.
bool sameDouble(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Constant descriptions live as long as the ranges made from them.
const tContinuousRangeFlyweight<double> kDoubles{0.0, 10.0, 0};
// Same limits as kDoubles with the clamp flag, so that a difference in outcome comes from the flag
// alone: 12 is rejected by the one, 12.5 becomes 10 with the other.
const tContinuousRangeFlyweight<double> kDoublesClamped{0.0, 10.0, kRangeClampsOutsideValues};
// The infinite maximum stands for "no upper bound": every finite double from 1e-07 up is inside,
// while infinity itself is still rejected.
const tContinuousRangeFlyweight<double> kPositive{1e-07, kInfinity, 0};
const tContinuousRangeFlyweight<uint32_t> kUnsigned{5, 20, 0};
const tContinuousRangeFlyweight<uint32_t> kUnsignedClamped{5, 20, kRangeClampsOutsideValues};
// Listed out of order: the stored order is the order of reports and breaks ties.
const int32_t kSignedValues[] = {4, 1, 2};
// Only a pointer and a count are given, so the count has to follow the array's length by hand, and
// the array has to live as long as the description.
const tDiscreteRangeFlyweight<int32_t> kSigned{kSignedValues, 3, 0};
const tDiscreteRangeFlyweight<int32_t> kSignedClamped{kSignedValues, 3, kRangeClampsOutsideValues};
// An empty set with the clamp flag: there is no nearest member, so a value is rejected in spite of
// the flag.
const tDiscreteRangeFlyweight<int32_t> kNoneClamped{nullptr, 0, kRangeClampsOutsideValues};
// A set of enumeration values: messages name them.
const int32_t kExcitationSourceValues[] = {nQZCABA100::kValueInternal, nQZCABA100::kValueExternal};
const tDiscreteRangeFlyweight<int32_t> kExcitationSources{kExcitationSourceValues, 2, 0};
const uint32_t kUnsignedValues[] = {10, 30, 20};
// 30 is listed before 20 so that 25, five away from both, shows that a tie goes to the first
// listed and not to the smaller value.
const tDiscreteRangeFlyweight<uint32_t> kUnsignedSet{kUnsignedValues, 3, 0};
const tDiscreteRangeFlyweight<uint32_t> kUnsignedSetClamped{kUnsignedValues, 3, kRangeClampsOutsideValues};

// One result type for ranges of double, int32_t and uint32_t; a double holds every 32-bit integer
// exactly, so nothing is lost in the comparison. The text stays empty unless the status is fatal.
struct tOutcome {
    double value;
    int32_t code;
    std::string text;
};

// Coerces through the factory's range for the description; the value comes back as a double.
template <class T, class D> tOutcome coerceWith(const D& description, T value) {
    tStatus2 status;
    // The range belongs to the factory, which keeps one for each description it has seen, so it is
    // not released here.
    iRange<T>* range = tRangeFactory::getRangeInstancePtr(description, status);
    EXPECT_NE(range, nullptr);
    // The expectation above does not stop the function, so a null range has to be caught before it
    // is used; the other rows of the table still run.
    if (!range)
        return {0.0, status.getCode(), ""};
    // coerce works on the value in place: a clamped value is replaced, a rejected one keeps what
    // was passed in, and the caller's table checks both.
    range->coerce(value, kAttrMax, status);
    // Origin is the same for every rejection, so it is checked here once and the table rows need
    // only value, code and text.
    if (status.isFatal()) {
        EXPECT_STREQ(status.getComponent(), "qzcabfu");
        EXPECT_STREQ(status.getSource(), "host/framework/tRangeFactory");
    }
    return {static_cast<double>(value), status.getCode(),
            status.isFatal() ? textOf(status.getDescription()) : ""};
}

// Runs the operation with its nth allocation failing, n = 1, 2, ... until it runs without a failure.
// Every failing run must report -50352 and leave no allocation behind.
void expectEachAllocationFailureReported(const char* name,
                                         const std::function<int32_t(uint64_t nth)>& operation) {
    // The operation arms the fault itself, so that it can prepare its objects first and let only
    // the step under test fail. It must also destroy all it made before returning, as the live
    // count is compared right afterwards.
    SCOPED_TRACE(name);
    for (uint64_t nth = 1; nth < 64; ++nth) {
        const int64_t live = kepLiveAllocationCount();
        // Counting refused allocations tells whether the fault was reached at all; the returned
        // code alone could not tell a finished run from an error that was swallowed.
        const uint64_t refused = kepFailedAllocationCount();
        const int32_t code = operation(nth);
        EXPECT_EQ(kepLiveAllocationCount(), live) << "failing allocation " << nth;
        // No new refusal means that the operation made fewer than nth allocations and so ran
        // undisturbed. With two allocations, runs 1 and 2 fail, run 3 lands here and ends the
        // loop.
        if (kepFailedAllocationCount() == refused) {
            EXPECT_EQ(code, 0) << "without a failure";
            // Ending at nth = 1 would mean that no allocation was ever refused, and the test would
            // pass without having tested anything.
            EXPECT_GT(nth, 1u) << "the operation allocates nothing";
            return;
        }
        EXPECT_EQ(code, kOutOfMemory) << "failing allocation " << nth;
    }
    // The limit of 63 runs keeps an operation that meets the fault every time from looping on; it
    // is reported as a failure instead.
    ADD_FAILURE() << "still failing after 63 allocations";
}

// A translator offering only the roles of iReportableTranslator, with texts that show each role.
class tMarkingTranslator : public iReportableTranslator {
public:
    // Every role yields a different mark, so the finished output spells out which roles were
    // called and in what order.
    const char16_t* getOpeningText() override { return u"<"; }
    // Notes the length of the output at the time of the call, which lets a test tell where in the
    // translation the call came. The output itself is left alone.
    void actOnOutput(tWideString& output, tStatus2&) override { actedAt.push_back(output.size()); }
    void getDoubleText(double value, tWideString& text, tStatus2& status) override {
        char buffer[32];
        // Borrows the number format of the text translator, so 1.5 reads "1.5" under both
        // translators and only the marks around it differ.
        nQZTRAX100::tTextReportableTranslator::formatDouble(value, buffer, sizeof buffer);
        char16_t wideBuffer[32];
        size_t count = 0;
        // The narrow text ends within its 32 chars, so the equally long wide buffer cannot
        // overflow. No terminator is copied, because the length is passed along.
        for (const char* c = buffer; *c; ++c)
            wideBuffer[count++] = static_cast<char16_t>(*c);
        // Taking the string role for the last step gives doubles the same check for a failed
        // allocation.
        getWideStringText(wideBuffer, static_cast<uint32_t>(count), text, status);
    }
    void getWideStringText(const char16_t* value, uint32_t count, tWideString& text,
                           tStatus2& status) override {
        text.assign(value, count);
        // A string that could not get its memory is recognised by its length, and the failure is
        // put into the status; the translation case of the allocation test relies on this to see
        // kOutOfMemory. An empty value has length 0 either way and raises nothing.
        if (text.size() != count)
            nQZTRAX100::raiseStatus(status, kOutOfMemory, "test", "tMarkingTranslator", 0);
    }
    // The remaining value roles ignore the value and give one letter each. None of the expected
    // texts contains such a mark, so a call to the wrong role would show.
    void getInt32Text(int32_t, tWideString& text, tStatus2&) override { text = u"i"; }
    void getUInt32Text(uint32_t, tWideString& text, tStatus2&) override { text = u"u"; }
    void getAttributeIDText(int32_t, tWideString& text, tStatus2&) override { text = u"a"; }
    void getEnumValueText(int32_t, tWideString& text, tStatus2&) override { text = u"e"; }
    void getTimeText(const tZRTimeAbsolute&, tWideString& text, tStatus2&) override { text = u"t"; }
    const char16_t* getValueSeparatorText() override { return u"|"; }
    const char16_t* getRangeSeparatorText() override { return u"~"; }
    const char16_t* getPropertyValueSeparatorText() override { return u"="; }
    const char16_t* getAllowedValuesSeparatorText() override { return u":"; }
    // Offers the translator interface first and leaves other ids to tObject.
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override {
        QZ_CAST_AS(iReportableTranslator, id);
        return tObject::___CPPVOXDynamicCast(id);
    }

    // One entry for each call of actOnOutput, so its size also shows how often it was called.
    std::vector<size_t> actedAt;
};

// A reportable that claims the class record of the double reportable without being one.
class tImpostorReportable : public iVariantReportable {
public:
    tObject* clone(tStatus2&) const override { return nullptr; }
    void readExternal(nQZKOB100::iObjectReader&, tStatus2&) override {}
    void writeExternal(nQZKOB100::iObjectWriter&, tStatus2&) const override {}
    void translate(iReportableTranslator&, tWideString&, tStatus2&) const override {}
    // Gives false without raising anything, so an error seen in a comparison has to come from the
    // other operand.
    bool equals(const iVariantReportable&, tStatus2&) const override { return false; }
    // The class record says double reportable, but the cast below offers only iVariantReportable.
    // A comparison that trusts the record alone would go on to read members this object does not
    // have.
    tClass getClass(int32_t& status) const override { return tDoubleReportable::staticGetClass(status); }
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override {
        QZ_CAST_AS(iVariantReportable, id);
        return tObject::___CPPVOXDynamicCast(id);
    }
};

// Records of test classes: one that makes an object of another class, one that makes nothing.
int gStrangersDeleted = 0;
const nQZKOB100::tClassID kStrangerID{"test::tStranger"};
// Makes a real object of the wrong class, so code that takes the instance has to notice by casting
// and then hand it back.
tObject* makeStranger(int32_t&) {
    return new nQZPLOV100::tGenericStatusDescription();
}
// The count proves that the unwanted instance went back through the record that made it, and was
// not merely dropped or deleted directly.
void deleteStranger(tObject* object, int32_t&) {
    ++gStrangersDeleted;
    delete object;
}
// Returns null and leaves its status argument untouched, so the caller has to notice the null
// pointer by itself.
tObject* makeNothing(int32_t&) {
    return nullptr;
}
void deleteNothing(tObject*, int32_t&) {}
const nQZKOB100::tClassImplementation gStrangerClass("test::tStranger", &makeStranger, &deleteStranger,
                                                     &kStrangerID);
const nQZKOB100::tClassImplementation gNothingClass("test::tNothing", &makeNothing, &deleteNothing,
                                                    &kStrangerID);

// A continuous description whose class record is whatever the test says.
class tMisfiledDescription : public tContinuousError {
public:
    // Keeps just the address of the record, which therefore has to outlive the description; the
    // two records above are globals and do.
    explicit tMisfiledDescription(const nQZKOB100::tClassImplementation& implementation)
        : _record(&implementation) {}
    // clone finds the class to instantiate through this record, so overriding it is enough to make
    // it receive an object of another class, or none.
    tClass getClass(int32_t&) const override { return _record; }

private:
    tClass _record;
};

// Its only purpose is to be recognised as a facade; the channel methods do nothing and are not
// called by the tests here.
class tFacade : public nQZHLX200::iChannelTaskFacade {
public:
    nQZHLX200::iChannelExpert* getChannelExpert(const tCaseInsensitiveBasicString&, tStatus2&) override {
        return nullptr;
    }
    int32_t hasChannel(const tCaseInsensitiveBasicString&, tStatus2&) override { return 0; }
    void addRequiredChannel(const tCaseInsensitiveBasicString&, const tCaseInsensitiveBasicString&,
                            tStatus2&) override {}
    void addChannelUser(const tCaseInsensitiveBasicString&, const tCaseInsensitiveBasicString&,
                        tStatus2&) override {}
    void removeChannelUser(const tCaseInsensitiveBasicString&, const tCaseInsensitiveBasicString&,
                           tStatus2&) override {}
    void createLocalChannel(const nQZHLX200::tLocalChannelSpecification&, const tCaseInsensitiveBasicString&,
                            tStatus2&) override {}
    void setChannelFlag(const tCaseInsensitiveBasicString&, int32_t, tStatus2&) override {}
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override {
        QZ_CAST_AS(nQZHLX200::iChannelTaskFacade, id);
        return tObject::___CPPVOXDynamicCast(id);
    }
};

} // namespace

TEST(RangeCoercion, KeepsClampsOrRejectsForEachKind) {
    const struct {
        const char* name;
        // The type of the literal handed to coerceWith picks the range type: 5.0 goes through
        // iRange<double>, 5u through iRange<uint32_t>, 1 through iRange<int32_t>. The
        // std::function hides that difference, so that all kinds fit one table.
        std::function<tOutcome()> coerce;
        // For a rejected value this holds the value unchanged. The far unsigned rows guard against
        // signed arithmetic: 0xFFFFFFFF read as -1 would clamp to 5 instead of 20 in [5, 20], and
        // to 10 instead of 30 in the set.
        tOutcome expected;
    } cases[] = {
        {"double inside", [] { return coerceWith(kDoubles, 5.0); }, {5.0, 0, ""}},
        {"double at the maximum", [] { return coerceWith(kDoubles, 10.0); }, {10.0, 0, ""}},
        {"double below, clamped", [] { return coerceWith(kDoublesClamped, -3.0); }, {0.0, 0, ""}},
        {"double above, clamped", [] { return coerceWith(kDoublesClamped, 12.5); }, {10.0, 0, ""}},
        {"double above, rejected",
         [] { return coerceWith(kDoubles, 12.0); },
         {12.0, kOutOfRange, "value 12 of kAttrMax (6109) is outside [0, 10]"}},
        {"double NaN, rejected",
         [] { return coerceWith(kDoubles, kNaN); },
         {kNaN, kOutOfRange, "value nan of kAttrMax (6109) is outside [0, 10]"}},
        {"double NaN, never clamped",
         [] { return coerceWith(kDoublesClamped, kNaN); },
         {kNaN, kOutOfRange, "value nan of kAttrMax (6109) is outside [0, 10]"}},
        {"double infinity, never clamped",
         [] { return coerceWith(kDoublesClamped, kInfinity); },
         {kInfinity, kOutOfRange, "value inf of kAttrMax (6109) is outside [0, 10]"}},
        {"double minus infinity, never clamped",
         [] { return coerceWith(kDoublesClamped, -kInfinity); },
         {-kInfinity, kOutOfRange, "value -inf of kAttrMax (6109) is outside [0, 10]"}},
        {"unsigned inside", [] { return coerceWith(kUnsigned, 5u); }, {5.0, 0, ""}},
        {"unsigned below, clamped", [] { return coerceWith(kUnsignedClamped, 0u); }, {5.0, 0, ""}},
        {"unsigned above, clamped", [] { return coerceWith(kUnsignedClamped, 0xFFFFFFFFu); }, {20.0, 0, ""}},
        {"unsigned above, rejected",
         [] { return coerceWith(kUnsigned, 4000000000u); },
         {4000000000.0, kOutOfRange, "value 4000000000 of kAttrMax (6109) is outside [5, 20]"}},
        {"signed set member", [] { return coerceWith(kSigned, 1); }, {1.0, 0, ""}},
        {"signed set, nearest", [] { return coerceWith(kSignedClamped, -7); }, {1.0, 0, ""}},
        {"signed set, tie to the first listed", [] { return coerceWith(kSignedClamped, 3); }, {4.0, 0, ""}},
        {"signed set, rejected",
         [] { return coerceWith(kSigned, 3); },
         {3.0, kOutOfRange, "value 3 of kAttrMax (6109) is not one of 4, 1, 2"}},
        {"enumeration set, rejected by name",
         [] { return coerceWith(kExcitationSources, int32_t{nQZCABA100::kValueVoltage}); },
         {10322.0, kOutOfRange,
          "value kValueVoltage (10322) of kAttrMax (6109) is not one of kValueInternal (10200), "
          "kValueExternal (10167)"}},
        {"enumeration set, an unnamed value rejected",
         [] { return coerceWith(kExcitationSources, 7); },
         {7.0, kOutOfRange,
          "value 7 of kAttrMax (6109) is not one of kValueInternal (10200), kValueExternal (10167)"}},
        {"empty set has nothing to clamp to",
         [] { return coerceWith(kNoneClamped, 3); },
         {3.0, kOutOfRange, "value 3 of kAttrMax (6109) is not one of []"}},
        {"unsigned set member", [] { return coerceWith(kUnsignedSet, 20u); }, {20.0, 0, ""}},
        {"unsigned set, tie to the first listed",
         [] { return coerceWith(kUnsignedSetClamped, 25u); },
         {30.0, 0, ""}},
        {"unsigned set, far above",
         [] { return coerceWith(kUnsignedSetClamped, 0xFFFFFFFFu); },
         {30.0, 0, ""}},
        {"unsigned set, rejected",
         [] { return coerceWith(kUnsignedSet, 15u); },
         {15.0, kOutOfRange, "value 15 of kAttrMax (6109) is not one of 10, 30, 20"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs under the trace, so the expectations inside coerceWith are reported with the row's
        // name as well.
        const tOutcome outcome = c.coerce();
        EXPECT_TRUE(sameDouble(outcome.value, c.expected.value)) << outcome.value;
        EXPECT_EQ(outcome.code, c.expected.code);
        EXPECT_EQ(outcome.text, c.expected.text);
    }
}

// A description at an address new to the process-wide range cache, which keeps a range for each
// one it has seen as long as the process lives: a test that runs again in the process gets a new
// one, and the old ones stay for the ranges that read them.
template <class D> D& freshDescription(const D& value) {
    // A deque does not move its elements when one is added at the end. A vector would, and ranges
    // already cached would be left reading descriptions that are gone. There is one such store for
    // each description type.
    static std::deque<D> made;
    return made.emplace_back(value);
}

TEST(RangeCoercion, InfiniteLimitIsNoBoundNotAValueAndIsReadWhenUsed) {
    // The last value is the minimum itself, which counts as inside; the first two lie far up,
    // where a limit handled as an ordinary number could go wrong.
    for (double value : {1e300, std::numeric_limits<double>::max(), 1e-07}) {
        const tOutcome outcome = coerceWith(kPositive, value);
        EXPECT_EQ(outcome.code, 0) << value;
        EXPECT_EQ(outcome.value, value);
    }
    // The infinite side closes with a round bracket, as infinity is not a member, while the finite
    // side keeps the square one.
    EXPECT_EQ(coerceWith(kPositive, 0.0).text, "value 0 of kAttrMax (6109) is outside [1e-07, inf)");
    EXPECT_EQ(coerceWith(kPositive, kInfinity).text, "value inf of kAttrMax (6109) is outside [1e-07, inf)");
    // Static because the cached range goes on reading it after the test has returned.
    static const tContinuousRangeFlyweight<double> kEverything{-kInfinity, kInfinity, 0};
    EXPECT_EQ(coerceWith(kEverything, std::numeric_limits<double>::lowest()).code, 0);
    EXPECT_EQ(coerceWith(kEverything, kInfinity).text, "value inf of kAttrMax (6109) is outside (-inf, inf)");
    EXPECT_EQ(coerceWith(kEverything, -kInfinity).code, kOutOfRange);
    // NaN compares false with both limits, so it must be refused explicitly even where neither
    // side has a bound.
    EXPECT_EQ(coerceWith(kEverything, kNaN).code, kOutOfRange);

    // A maximum set to infinity after the range was made (static initialisation) holds at once.
    auto& later = freshDescription(tContinuousRangeFlyweight<double>{1e-07, 0.0, 0});
    tStatus2 status;
    iRange<double>* range = tRangeFactory::getRangeInstancePtr(later, status);
    ASSERT_NE(range, nullptr);
    // With the minimum at 1e-07 and the maximum still 0 nothing can be inside, so the later
    // acceptance can come only from the changed maximum.
    EXPECT_FALSE(range->contains(1e300));
    // The range is not fetched again: it has to read the limits from the description at each use.
    // A range that copied them when it was made would still reject 1e300.
    later.maximum = kInfinity;
    double value = 1e300;
    range->coerce(value, kAttrMax, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(value, 1e300);
}

TEST(RangeCoercion, ErrorStatusChangesNothing) {
    tStatus2 status;
    status.setCode(-1);
    // The description is a good one, so the null comes from the error already in the status.
    EXPECT_EQ(tRangeFactory::getRangeInstancePtr(kDoubles, status), nullptr);
    // A second status without an error is needed to get a range at all, so that coerce can then be
    // tried with the failed one.
    tStatus2 clean;
    iRange<int32_t>* range = tRangeFactory::getRangeInstancePtr(kSignedClamped, clean);
    ASSERT_NE(range, nullptr);
    // 3 would become 4 in this clamping set, so finding it still 3 shows that coerce returned
    // before touching it.
    int32_t value = 3;
    range->coerce(value, kAttrMax, status);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(status.getCode(), -1);
    // The earlier error is also not given a description that belongs to a range check it had
    // nothing to do with.
    EXPECT_EQ(status.getDescription(), nullptr);
}

TEST(RangeFactory, OneRangePerDescriptionAcrossThreads) {
    // Sixteen descriptions with equal contents at different addresses: a cache keyed by contents
    // would give one range for all of them.
    static const tContinuousRangeFlyweight<double> descriptions[16] = {};
    // All eight lists exist before the first thread starts and each thread writes only to its own,
    // so the test needs no lock and any race lies in the factory.
    std::vector<std::vector<iRange<double>*>> seen(8);
    std::vector<std::thread> threads;
    for (auto& mine : seen)
        threads.emplace_back([&mine] {
            // Every thread walks the descriptions in the same order, which makes it likely that
            // several ask for the same new range at once.
            for (const auto& description : descriptions) {
                tStatus2 status;
                mine.push_back(tRangeFactory::getRangeInstancePtr(description, status));
            }
        });
    // The lists may be read only after every thread has ended.
    for (auto& thread : threads)
        thread.join();
    // Comparing whole lists covers all sixteen pointers: two threads that had each made a range
    // for one description would differ here.
    for (const auto& mine : seen)
        EXPECT_EQ(mine, seen[0]);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_NE(seen[0][i], nullptr);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(seen[0][i], seen[0][j]) << "equal descriptions, distinct ranges";
    }
}

TEST(RangeFactory, AllocationFailureGivesNullAndNothingIsCached) {
    // A description seen before would be answered from the cache without allocating, and the fault
    // would never be reached.
    const auto& fresh = freshDescription(tDiscreteRangeFlyweight<uint32_t>{kUnsignedValues, 3, 0});
    const int64_t live = kepLiveAllocationCount();
    {
        tStatus2 status;
        {
            // Refuses the very first allocation; the inner scope lifts the fault before the checks
            // run.
            tKEPAllocationFault fault(1);
            EXPECT_EQ(tRangeFactory::getRangeInstancePtr(fresh, status), nullptr);
        }
        EXPECT_EQ(status.getCode(), kOutOfMemory);
    }
    // Compared after the status has gone, so neither it nor the factory may have kept anything
    // from the failed attempt.
    EXPECT_EQ(kepLiveAllocationCount(), live);

    tStatus2 later;
    iRange<uint32_t>* range = tRangeFactory::getRangeInstancePtr(fresh, later);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(later.getCode(), 0);
    // The range itself is the one allocation that stays, as the cache holds it. The next request
    // finds it and adds nothing.
    EXPECT_EQ(kepLiveAllocationCount(), live + 1);
    EXPECT_EQ(tRangeFactory::getRangeInstancePtr(fresh, later), range);
    EXPECT_EQ(kepLiveAllocationCount(), live + 1);
}

TEST(RangeErrorDescription, RenderedWithTheStatusAndTheChannelName) {
    tStatus2 status;
    {
        // The description is gone at the closing brace, before the status is rendered, so the text
        // below can come only from a copy held by the status.
        tContinuousError description(12.0, kAttrMax, 0.0, 10.0, status);
        description.set(nQZPLOV100::kUsageChannelName, u"ai0", status);
        nQZTRAX100::raiseStatus(status, kOutOfRange, "qztovku", "source/misc", 77, &description);
    }
    EXPECT_EQ(
        nQZTRAX100::renderStatus(status),
        "error -200077 kErrorValueOutOfRange: "
        "value 12 of kAttrMax (6109) is outside [0, 10]; channel \"ai0\" (qztovku source/misc line 77)");
    // The status holds a copy of the same class, made through the class record.
    const auto* held = kobCast<tContinuousError>(status.getDescription());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getMaximum(), 10.0);

    tStatus2 discrete;
    // An attribute of 0 means that none is named: the text says "value 3 is not one of" without
    // the "of kAttrMax (6109)" part.
    tDiscreteError unnamed(3, 0, kSignedValues, 3, discrete);
    EXPECT_EQ(textOf(&unnamed), "value 3 is not one of 4, 1, 2");

    tStatus2 coerced;
    int32_t value = 3;
    iRange<int32_t>* range = tRangeFactory::getRangeInstancePtr(kSigned, coerced);
    ASSERT_NE(range, nullptr);
    range->coerce(value, kAttrMax, coerced);
    const std::string line = nQZTRAX100::renderStatus(coerced);
    // rfind from position 0 can match only at the start, so 0 means that the line begins with this
    // text. The line number after it is left out, as it moves with every edit of the factory's
    // source.
    EXPECT_EQ(
        line.rfind("error -200077 kErrorValueOutOfRange: value 3 of kAttrMax (6109) is not one of 4, 1, 2 "
                   "(qzcabfu host/framework/tRangeFactory line ",
                   0),
        0u)
        << line;
}

TEST(RangeErrorDescription, CloneOfThreeAllowedValuesEqualsItsSource) {
    tStatus2 status;
    const int32_t allowed[] = {10143, 10144, 10145};
    // Rejected value, attribute, list and length, in that order.
    tDiscreteError source(10146, 4147, allowed, 3, status);
    source.set(nQZPLOV100::kUsageChannelName, u"ai0", status);
    ASSERT_EQ(status.getCode(), 0);

    tObject* copy = source.clone(status);
    EXPECT_EQ(status.getCode(), 0);
    // The cast goes through the class ids, so a clone of another class gives null here and the
    // test stops before reading its fields.
    const auto* typed = kobCast<tDiscreteError>(copy);
    ASSERT_NE(typed, nullptr);
    EXPECT_NE(typed, &source);
    EXPECT_EQ(typed->getRejectedValue(), 10146);
    EXPECT_EQ(typed->getAttributeID(), 4147);
    ASSERT_EQ(typed->getAllowedValues().size(), 3u);
    // The allowed values must keep their order too, since messages list them as stored.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(typed->getAllowedValues()[i], allowed[i]);
    for (uint32_t word = 0; word < 3; ++word)
        EXPECT_EQ(typed->getReservedWord(word), source.getReservedWord(word));
    // The description carries a status of its own for trouble met while it was being filled; a
    // complete copy has none there.
    EXPECT_EQ(typed->getEmbeddedStatus().getCode(), 0);
    EXPECT_TRUE(typed->equals(source, status));
    EXPECT_EQ(textOf(typed), textOf(&source));

    // Same array, but a length of 2, so the list is 10143, 10144. Value, attribute and channel
    // name agree, which leaves the list as the only reason to be unequal.
    tDiscreteError other(10146, 4147, allowed, 2, status);
    other.set(nQZPLOV100::kUsageChannelName, u"ai0", status);
    EXPECT_FALSE(typed->equals(other, status));
    tStatus2 continuousStatus;
    // Rejected value and attribute match, but the class differs. That makes the two unequal
    // without being an error, as the check of the status below confirms.
    tContinuousError continuous(10146.0, 4147, 0.0, 1.0, continuousStatus);
    EXPECT_FALSE(typed->equals(continuous, status));
    EXPECT_EQ(status.getCode(), 0);
    // The clone belongs to the caller.
    delete copy;
}

TEST(RangeErrorDescription, CloneThroughARecordOfAnotherClassIsRefused) {
    const struct {
        const char* name;
        const nQZKOB100::tClassImplementation& record;
        // How many instances must come back to the record: one when it made a stranger, none when
        // there was nothing to give back.
        int deleted;
    } cases[] = {{"another class", gStrangerClass, 1}, {"no instance", gNothingClass, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the status and the description exist and compared after both have gone.
        const int64_t live = kepLiveAllocationCount();
        // The counter is global and would otherwise carry over from the row before.
        gStrangersDeleted = 0;
        {
            tStatus2 status;
            tMisfiledDescription description(c.record);
            EXPECT_EQ(description.clone(status), nullptr);
            EXPECT_EQ(status.getCode(), kMissing);
        }
        // Returning null is not enough: the stranger made for the clone has to be deleted by its
        // own record, or it would leak.
        EXPECT_EQ(gStrangersDeleted, c.deleted);
        EXPECT_EQ(kepLiveAllocationCount(), live);
    }
}

TEST(RangeErrorDescription, StreamsBackThroughItsRegisteredName) {
    tStatus2 status;
    tDiscreteError source(7, 4147, kSignedValues, 3, status);
    source.set(nQZPLOV100::kUsageChannelName, u"ai0", status);
    nQZKOB100::tMemoryObjectStream stream;
    source.writeExternal(stream, status);

    int32_t bare = 0;
    // The registered name spells the element type as long, though the template argument here is
    // int32_t. The look-up goes by this exact text, which has to stay the same for written streams
    // to be readable.
    tClass record = tClass::forName("nQZHLX200::tDiscreteRangeErrorDescription<long>", bare);
    ASSERT_EQ(record, tDiscreteError::staticGetClass(bare));
    // Gives an empty description; its contents come from readExternal, which has to take the
    // fields in the order in which writeExternal put them.
    tObject* made = record.newInstance(bare);
    auto* read = kobCast<tDiscreteError>(made);
    ASSERT_NE(read, nullptr);
    read->readExternal(stream, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_TRUE(read->equals(source, status));
    // What a record made is given back to the same record.
    record.deleteInstance(made, bare);
}

TEST(Reportables, EqualsNeedsTheSameClassAndValues) {
    tStatus2 s;
    // Equal values sit in separate objects, so a match cannot come from comparing addresses.
    const tDoubleReportable nan(kNaN, s), otherNan(kNaN, s), oneAndAHalf(1.5, s), alsoOneAndAHalf(1.5, s),
        two(2.0, s);
    // nanRange is later compared with itself and still has to be unequal: equality follows the
    // values, with no shortcut for the same object.
    const tRangeReportable range(1.5, 2.0, s), sameRange(1.5, 2.0, s), nanRange(kNaN, 2.0, s);
    // The second is built from a case-insensitive string, but the reportable keeps a plain wide
    // one; that is why "ai0" and "AI0" come out different.
    const tStringReportable ai0(u"ai0", s), alsoAi0(tCaseInsensitiveBasicString(u"ai0"), s), upper(u"AI0", s);
    ASSERT_EQ(s.getCode(), 0);
    const struct {
        const char* name;
        const iVariantReportable& a;
        const iVariantReportable& b;
        bool equal;
    } cases[] = {
        {"NaN and NaN", nan, otherNan, false},
        {"1.5 and 1.5", oneAndAHalf, alsoOneAndAHalf, true},
        {"1.5 and 2", oneAndAHalf, two, false},
        {"double and bounded range", oneAndAHalf, range, false},
        {"bounded range and double", range, oneAndAHalf, false},
        {"same ranges", range, sameRange, true},
        {"range with a NaN bound", nanRange, nanRange, false},
        {"same string", ai0, alsoAi0, true},
        {"strings differing in case", ai0, upper, false},
        {"string and double", ai0, oneAndAHalf, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        EXPECT_EQ(c.a.equals(c.b, status), c.equal);
        EXPECT_EQ(status.getCode(), 0);
    }

    // With an error already in the status even equal values give false, so a false result means
    // "different" only while the status has no error.
    tStatus2 failed;
    failed.setCode(-1);
    EXPECT_FALSE(oneAndAHalf.equals(alsoOneAndAHalf, failed));
    tStatus2 status;
    // The class records agree, so the comparison gets past that check and fails at the cast. This
    // is reported as a missing object and not just answered with false.
    EXPECT_FALSE(oneAndAHalf.equals(tImpostorReportable(), status));
    EXPECT_EQ(status.getCode(), kMissing);
}

TEST(Reportables, TranslateThroughTheTranslatorsRoles) {
    tStatus2 s;
    tDoubleReportable twoValues(1.5, s);
    twoValues.addValue(2.0, s);
    // Made without a value: the opening text is still written, but no value and no separator.
    const tDoubleReportable empty;
    const tRangeReportable range(-1.0, 2.5, s);
    const tStringReportable name(u"Ai0", s);
    ASSERT_EQ(s.getCode(), 0);
    const struct {
        const char* name;
        const iVariantReportable& reportable;
        // Expected from the marking translator. For the two doubles: "=" was there before, "<"
        // opens, then 1.5, "|" between the values, then 2.
        const char* marked;
        // Expected from the text translator, which brackets a list or a range but leaves a single
        // string bare in its quotes.
        const char* text;
    } cases[] = {
        {"two doubles", twoValues, "=<1.5|2", "[1.5, 2]"},
        {"empty list", empty, "=<", "[]"},
        {"bounded range", range, "=<-1~2.5", "[-1, 2.5]"},
        {"wide string", name, "=<Ai0", "\"Ai0\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tMarkingTranslator marking;
        // Starts non-empty to show that translate appends and does not overwrite what is there.
        tWideString output(u"=");
        c.reportable.translate(marking, output, status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(narrow(output), c.marked);
        // Length 2 is the initial "=" and the opening "<". The single entry also shows that the
        // call comes once for each reportable, not once for each value.
        EXPECT_EQ(marking.actedAt, std::vector<size_t>{2}) << "after the opening text";

        nQZTRAX100::tTextReportableTranslator text;
        tWideString rendered;
        text.translateReportable(c.reportable, rendered, status);
        EXPECT_EQ(narrow(rendered), c.text);
    }

    tStatus2 failed;
    failed.setCode(-1);
    tMarkingTranslator marking;
    tWideString output;
    twoValues.translate(marking, output, failed);
    // With an error on entry not even the opening text is written.
    EXPECT_TRUE(output.empty());
}

TEST(Reportables, CloneAndStreamKeepClassAndValues) {
    tStatus2 s;
    tDoubleReportable doubles(1.5, s);
    // Infinity equals itself, so it can go through the copy and the stream and still be compared;
    // a NaN would make equals false.
    doubles.addValue(kInfinity, s);
    const tStringReportable name(u"ai0", s);
    const tRangeReportable range(0.0, 10.0, s);
    ASSERT_EQ(s.getCode(), 0);

    nQZTRAX100::tStatus2Description items;
    items.addReportItem(nQZHLX200::kReportKeyChannelName, name, s);
    items.addReportItem(nQZHLX200::kReportKeyValue, doubles, s);
    items.addReportItem(nQZHLX200::kReportKeyValidRange, range, s);
    // This reportable is a temporary and dies at the end of the statement, so the item has to hold
    // a clone of it.
    items.addReportItem(nQZHLX200::kReportKeyPropertyID, nQZTRAX100::tPropertyIDReportable(kAttrMax), s);
    ASSERT_EQ(s.getCode(), 0);
    EXPECT_EQ(textOf(&items), "0: \"ai0\", 36: [1.5, inf], 197: [0, 10], 43: kAttrMax (6109)");
    // In the order in which the items were added, since getItem goes by position; the property ID,
    // added last, is checked through the text alone.
    const iVariantReportable* sources[] = {&name, &doubles, &range};
    for (uint32_t i = 0; i < 3; ++i) {
        int32_t bare = 0;
        const iVariantReportable& copy = *items.getItem(i).reportable;
        EXPECT_NE(&copy, sources[i]);
        EXPECT_EQ(copy.getClass(bare), sources[i]->getClass(bare));
        EXPECT_TRUE(copy.equals(*sources[i], s)) << i;
    }

    // Report items are written under their class names and made by name when read back.
    nQZKOB100::tMemoryObjectStream stream;
    items.writeExternal(stream, s);
    nQZTRAX100::tStatus2Description read;
    read.readExternal(stream, s);
    EXPECT_EQ(s.getCode(), 0);
    EXPECT_TRUE(read.equals(items, s));
    // equals could overlook a part that it does not compare; the texts show keys, values and order
    // once more.
    EXPECT_EQ(textOf(&read), textOf(&items));
}

TEST(Reportables, AllocationFailuresReportAndLeakNothing) {
    const int32_t allowed[] = {10143, 10144, 10145};
    expectEachAllocationFailureReported("discrete description", [&](uint64_t nth) {
        tStatus2 status;
        // The status exists before the fault is armed, so the first allocation counted belongs to
        // the description.
        tKEPAllocationFault fault(nth);
        tDiscreteError description(1, 4147, allowed, 3, status);
        // A description whose list could not be stored must carry the error itself, so that
        // whoever receives it later can tell that it is incomplete.
        EXPECT_EQ(description.getEmbeddedStatus().getCode(), status.getCode()) << "the description knows";
        return status.getCode();
    });
    expectEachAllocationFailureReported("discrete description clone", [&](uint64_t nth) {
        tStatus2 status;
        // Built before the fault is armed, so only the allocations of the clone are counted.
        tDiscreteError source(1, 4147, allowed, 3, status);
        source.set(nQZPLOV100::kUsageChannelName, u"ai0", status);
        tObject* copy;
        {
            tKEPAllocationFault fault(nth);
            copy = source.clone(status);
        }
        // Runs with the fault lifted; after a failed clone the pointer is null and the delete does
        // nothing.
        delete copy;
        return status.getCode();
    });
    expectEachAllocationFailureReported("discrete description text", [&](uint64_t nth) {
        tStatus2 status;
        tDiscreteError source(1, 4147, allowed, 3, status);
        source.set(nQZPLOV100::kUsageChannelName, u"ai0", status);
        tWideString text;
        // Declared last and so destroyed first: the fault is gone before the text, the source and
        // the status are cleaned up.
        tKEPAllocationFault fault(nth);
        source.toString(text, status);
        return status.getCode();
    });
    expectEachAllocationFailureReported("continuous description clone", [&](uint64_t nth) {
        tStatus2 status;
        tContinuousError source(12.0, kAttrMax, 0.0, 10.0, status);
        source.set(nQZPLOV100::kUsageChannelName, u"ai0", status);
        tObject* copy;
        {
            tKEPAllocationFault fault(nth);
            copy = source.clone(status);
        }
        delete copy;
        return status.getCode();
    });
    expectEachAllocationFailureReported("wide-string reportable", [](uint64_t nth) {
        tStatus2 status;
        const tCaseInsensitiveBasicString channel(u"ai0");
        tKEPAllocationFault fault(nth);
        // The channel name was made beforehand, so the allocations that fail are those of turning
        // it into the reportable's own string and storing it.
        tStringReportable name(channel, status);
        return status.getCode();
    });
    expectEachAllocationFailureReported("double reportable", [](uint64_t nth) {
        tStatus2 status;
        tKEPAllocationFault fault(nth);
        tDoubleReportable value(1.5, status);
        return status.getCode();
    });
    expectEachAllocationFailureReported("wide-string reportable clone", [](uint64_t nth) {
        tStatus2 status;
        tStringReportable name(u"ai0", status);
        // A second value makes the clone copy more than one string, so a failure can also strike
        // when part of the copy already exists and has to be released.
        name.addValue(tWideString(u"ai1"), status);
        tObject* copy;
        {
            tKEPAllocationFault fault(nth);
            copy = name.clone(status);
        }
        // The two must go together: a half-made clone is never returned, and null never comes
        // without an error.
        EXPECT_EQ(copy == nullptr, status.isFatal());
        delete copy;
        return status.getCode();
    });
    expectEachAllocationFailureReported("translation", [](uint64_t nth) {
        tStatus2 status;
        tStringReportable name(u"ai0", status);
        name.addValue(tWideString(u"ai1"), status);
        tMarkingTranslator marking;
        tWideString output;
        tKEPAllocationFault fault(nth);
        name.translate(marking, output, status);
        return status.getCode();
    });

    // A rejection allocates the list of allowed values for its description (converted first for an
    // unsigned set); those failures replace the -200077, and the value stays as it was.
    tStatus2 ready;
    // Fetched before any fault is armed; otherwise making the range could use up the allocation
    // that is meant to fail inside coerce.
    iRange<int32_t>* signedRange = tRangeFactory::getRangeInstancePtr(kSigned, ready);
    iRange<uint32_t>* unsignedRange = tRangeFactory::getRangeInstancePtr(kUnsignedSet, ready);
    ASSERT_TRUE(signedRange && unsignedRange);
    const struct {
        const char* name;
        // Which allocation of the rejection fails. The unsigned set makes two, first the converted
        // list and then the description's own, so 1 and 2 strike different steps.
        uint64_t nth;
        std::function<int32_t(tStatus2&)> coerce;
        // The value as passed in. Signed and unsigned rows share this type, which is enough for 3
        // and 15.
        int32_t unchanged;
    } rejections[] = {
        {"signed set", 1,
         [&](tStatus2& status) {
             int32_t v = 3;
             signedRange->coerce(v, kAttrMax, status);
             return v;
         },
         3},
        {"unsigned set, conversion", 1,
         [&](tStatus2& status) {
             uint32_t v = 15;
             unsignedRange->coerce(v, kAttrMax, status);
             return int32_t(v);
         },
         15},
        {"unsigned set, description", 2,
         [&](tStatus2& status) {
             // Here the conversion succeeds and the next allocation fails, so the converted list
             // has to be released on the way out.
             uint32_t v = 15;
             unsignedRange->coerce(v, kAttrMax, status);
             return int32_t(v);
         },
         15},
    };
    for (const auto& r : rejections) {
        SCOPED_TRACE(r.name);
        const int64_t live = kepLiveAllocationCount();
        int32_t value = 0;
        {
            tStatus2 status;
            {
                tKEPAllocationFault fault(r.nth);
                value = r.coerce(status);
            }
            // The lack of memory takes the place of the out-of-range code; a rejection without its
            // list of allowed values is not reported as if it were complete.
            EXPECT_EQ(status.getCode(), kOutOfMemory);
        }
        EXPECT_EQ(value, r.unchanged);
        // The status has gone by now, so a description it might still have held counts as
        // released.
        EXPECT_EQ(kepLiveAllocationCount(), live);
    }
}

TEST(ChannelTaskFacade, RequiredFacadeOrMissingObject) {
    tFacade facade;
    // A valid object of an unrelated class, which a look-up that checked only for null would
    // accept.
    nQZPLOV100::tGenericStatusDescription notAFacade;
    const struct {
        const char* name;
        tObject* object;
        // The facade is compared by address: the look-up must return the object it was given, seen
        // through the other interface.
        nQZHLX200::iChannelTaskFacade* expected;
        int32_t code;
    } cases[] = {{"facade", &facade, &facade, 0},
                 {"null", nullptr, nullptr, kMissing},
                 {"not a facade", &notAFacade, nullptr, kMissing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        EXPECT_EQ(nQZHLX200::requireChannelTaskFacade(c.object, status), c.expected);
        EXPECT_EQ(status.getCode(), c.code);
        // The missing facade is reported by its code alone.
        EXPECT_EQ(status.getDescription(), nullptr);
    }

    tStatus2 failed;
    tContinuousError description(1.0, kAttrMax, 0.0, 0.5, failed);
    nQZTRAX100::raiseStatus(failed, kOutOfRange, "qztovku", "source/misc", 1, &description);
    // Remembered to show further down that the description is still the same object, neither
    // replaced nor copied again.
    const iStatus2Description* held = failed.getDescription();
    // The facade is valid, so null comes from the earlier error, which must stay in the status as
    // the first thing that went wrong.
    EXPECT_EQ(nQZHLX200::requireChannelTaskFacade(&facade, failed), nullptr);
    EXPECT_EQ(failed.getCode(), kOutOfRange);
    EXPECT_EQ(failed.getDescription(), held);
}
