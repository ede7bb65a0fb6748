// Attribute templates: writes, commits, observers, ranges, casts, streams, the creation helpers
// of the range initializers and allocation failures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhlx/attributeCreation.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tAttribute.h"
#include "qzkep/memory.h"
#include "qzkob/tMemoryObjectStream.h"
#include "qzplov/tGenericStatusDescription.h"
#include "qztrax/tStatus2.h"

using nQZCABS100::tVector;
using nQZKOB100::tClassID;
using nQZKOB100::tMemoryObjectStream;
using nQZKOB100::tObject;
using nQZTRAX100::tStatus2;
using namespace nQZHLX200;
using namespace nQZCABA100;

using tText = nQZCABS100::tCaseInsensitiveBasicString;
using tTextList = tVector<tText>;
using tScaleNameAttribute = tAttribute<tText, tScaleNameAttributeSerializationStrategy>;
using tChannelNameAttribute = tAttribute<tText, tChannelNameAttributeSerializationStrategy>;
using tObservableChannelNameAttribute =
    tAttributeObservable<tText, tChannelNameAttributeSerializationStrategy>;

namespace {

// The code a refused allocation has to leave in the status. The allocation tests at the end
// compare against it, so a run that fails for some other reason doesn't pass as an out-of-memory
// report.
constexpr int32_t kOutOfMemory = -50352;
// Raised by the failing committal strategies through failWith. It differs from the range,
// read-only and missing-object codes, so a test can tell a rejection by the strategy from a
// refusal by the attribute itself.
constexpr int32_t kDeviceRejects = -201000;

// An empty initializer gives an empty list, which the tests use both as a default and as a value a
// strategy writes before it rejects.
tTextList listOf(std::initializer_list<const char16_t*> texts) {
    tTextList list;
    for (const char16_t* text : texts)
        list.push_back(tText(text));
    return list;
}

// Code units as they are, case included.
std::u16string exact(const tText& text) {
    // Comparing two tText values ignores case, so a test that must tell "Voltage" from "VOLTAGE"
    // compares these plain strings instead. Length comes from size(), not from a search for a
    // terminator.
    return std::u16string(text.c_str(), text.size());
}

void fail(tStatus2& status, int32_t code) {
    nQZTRAX100::raiseStatus(status, code, "test", "test", 0);
}

// A continuous range that keeps, clamps or rejects.
template <class T> class tTestRange : public iRange<T> {
public:
    // Both bounds belong to the range. The flag chooses what coerce does with a value outside
    // them: true moves it to the nearer bound, false leaves it alone and fails the status.
    tTestRange(T minimum, T maximum, bool clamps) : _minimum(minimum), _maximum(maximum), _clamps(clamps) {}
    bool contains(T value) const override { return value >= _minimum && value <= _maximum; }
    void coerce(T& value, int32_t attributeID, tStatus2& status) const override {
        // Recorded before the containment check, so a test can see that the attribute consulted
        // its range, and with which ID, even when the value was already inside.
        lastAttributeID = attributeID;
        if (contains(value))
            return;
        // The value is changed in place. In [0, 10], 12.0 becomes 10.0 and -3.0 becomes 0.0; the
        // status stays clear, so the attribute treats the write as accepted.
        if (_clamps)
            value = value < _minimum ? _minimum : _maximum;
        else
            fail(status, kErrorValueOutOfRange);
    }
    // Mutable because coerce is const in the interface and still has to leave this trace.
    mutable int32_t lastAttributeID = 0;

private:
    T _minimum;
    T _maximum;
    bool _clamps;
};

// A committal strategy that records its calls and can be told to touch the attribute, to fail, or
// both. The attribute is already written when commit runs, which is why the hook and stateSeen
// observe the new value and not the old one.
class tTestCommit : public iAttributeCommittalStrategy {
public:
    int32_t commit(tAttributeBase& attribute, tStatus2& status) override {
        ++calls;
        stateSeen = attribute.getState();
        // The hook runs before the failure is raised, so a test can have the strategy alter the
        // attribute first and then reject it. That is the case in which putting back only the
        // written value would not be enough.
        if (onCommit)
            onCommit(attribute, status);
        if (failWith)
            fail(status, failWith);
        // Returned even when failWith has failed the status. The tests expect 0 from the attribute
        // in that case, so the attribute has to look at the status and not just pass this number
        // on.
        return result;
    }
    int32_t calls = 0;
    // Starts at -1 so that a strategy that never ran isn't mistaken for one that saw state 0, the
    // default state.
    int32_t stateSeen = -1;
    int32_t failWith = 0;
    int32_t result = 1;
    std::function<void(tAttributeBase&, tStatus2&)> onCommit;
};

// Plays the device on a read: it puts a fixed value into the attribute's current value through
// assignValueIfDifferent, which leaves the desired value alone. T has to be the attribute's own
// value type, since the result of the cast is used without a check.
template <class T> class tTestRetrieve : public iAttributeRetrievalStrategy {
public:
    explicit tTestRetrieve(T deviceValue) : _deviceValue(deviceValue) {}
    void retrieve(tAttributeBase& attribute, tStatus2& status) override {
        ++calls;
        attributeCast<tAttribute<T>>(&attribute)->assignValueIfDifferent(_deviceValue, status);
    }
    int32_t calls = 0;

private:
    T _deviceValue;
};

// An owner whose only real answer is whether it refuses attribute changes; a non-zero value
// refuses. The task and device accessors give null. Attributes keep a pointer to it, so it's
// declared before them and outlives them.
class tTestOwner : public iDeviceExpertAccessor {
public:
    int32_t refusesAttributeChanges(tStatus2&) override { return refuses; }
    tObject* getTaskObject(tStatus2&) override { return nullptr; }
    tObject* getDeviceObject(tStatus2&) override { return nullptr; }
    int32_t refuses = 0;
};

// An observer with the same order as tTestCommit: count, run the hook, then fail if asked. A hook
// can therefore rearrange the attribute and the failure that follows must undo that as well.
class tTestObserver : public iAttributeObserver {
public:
    void attributeChanged(const tAttributeBase& before, tAttributeBase& attribute,
                          tStatus2& status) override {
        ++calls;
        if (onChange)
            onChange(before, attribute, status);
        if (failWith)
            fail(status, failWith);
    }
    int32_t calls = 0;
    int32_t failWith = 0;
    std::function<void(const tAttributeBase&, tAttributeBase&, tStatus2&)> onChange;
};

// Looks attributes up by ID among pointers it does not own; the attributes have to outlive it. The
// search is linear and gives the first match.
class tTestProvider : public iAttributeProvider {
public:
    tTestProvider(std::initializer_list<tAttributeBase*> attributes) : _attributes(attributes) {}
    tObject* getProviderExtension(tStatus2&) override { return nullptr; }
    tAttributeBase* getAttribute(int32_t attributeID, tStatus2& status) override {
        // Counted before the status is looked at. A helper that asked with a failed status would
        // still raise the count, and so the test for failed statuses can prove that no question
        // was asked at all.
        ++requests;
        if (status.isFatal())
            return nullptr;
        for (tAttributeBase* attribute : _attributes)
            if (attribute->getID() == attributeID)
                return attribute;
        // An unknown ID gives null and leaves the status clear, so it's up to the caller to decide
        // whether a missing attribute is an error.
        return nullptr;
    }
    int32_t requests = 0;

private:
    std::vector<tAttributeBase*> _attributes;
};

// Everything a write may touch, in one comparable text.
std::u16string shown(int32_t value) {
    // The digits and the minus sign are plain ASCII, so widening them one character at a time is
    // enough.
    std::string narrow = std::to_string(value);
    return std::u16string(narrow.begin(), narrow.end());
}
std::u16string shown(const tText& text) {
    // The quotes make an empty string visible in the comparison: it shows as two quotes and not as
    // nothing.
    return u"\"" + exact(text) + u"\"";
}
std::u16string shown(const tTextList& list) {
    std::u16string out = u"[";
    // Each entry ends in a comma, the last one too. An empty list therefore reads [] while a list
    // with one empty string reads ["",], and the expected texts in the tests carry that trailing
    // comma.
    for (const tText& text : list)
        out += shown(text) + u",";
    return out + u"]";
}
// Takes the state, the valid mark and the three values into one text that is compared with regard
// to case. The ID, owner, observer and strategies are not part of it; tests that care about those
// compare the pointers on their own.
template <class A> std::u16string fieldsOf(const A& attribute) {
    return u"state " + shown(attribute.getState()) + u" valid " + shown(attribute.getValidMark()) +
           u" default " + shown(attribute.getDefaultValue()) + u" desired " +
           shown(attribute.getDesiredValue()) + u" current " + shown(attribute.getCurrentValue());
}

TEST(AttributeWrite, ConstructedNeverSetThenSameValueAndStateIsNoChange) {
    tAttribute<double> attribute(kAttrMax);
    EXPECT_EQ(attribute.getID(), kAttrMax);
    EXPECT_EQ(attribute.getState(), kAttributeStateNeverSet);
    EXPECT_EQ(attribute.getValidMark(), 0);
    EXPECT_EQ(attribute.getOwner(), nullptr);
    EXPECT_FALSE(attribute.hasCommittalStrategy());
    EXPECT_EQ(attribute.getRetrievalStrategy(), nullptr);
    EXPECT_EQ(attribute.getRange(), nullptr);
    EXPECT_EQ(attribute.getDesiredValue(), 0.0);

    tStatus2 status;
    EXPECT_TRUE(attribute.setAttributeValue(1, 5.0, status));
    // The mark is set after the write because a write that changes something clears it. Set
    // earlier, it would be 0 already and the next check would prove nothing.
    attribute.setValidMark(1);
    EXPECT_FALSE(attribute.setAttributeValue(1, 5.0, status));
    EXPECT_EQ(attribute.getValidMark(), 1) << "a write that changes nothing keeps the valid mark";
    // The value is the same 5.0, but state 2 in place of 1 counts as a change, so the write
    // reports true and clears the valid mark.
    EXPECT_TRUE(attribute.setAttributeValue(2, 5.0, status));
    EXPECT_EQ(attribute.getState(), 2);
    EXPECT_EQ(attribute.getValidMark(), 0);
    EXPECT_EQ(status.getCode(), 0);

    tStatus2 failed;
    // From here on the status has already failed. The write, the reset, the default setter and the
    // assignment must then do nothing: they report no change, 5.0 and state 2 stay, and the code
    // remains -1 instead of being replaced.
    failed.setCode(-1);
    EXPECT_FALSE(attribute.setAttributeValue(1, 9.0, failed));
    EXPECT_EQ(attribute.resetAttributeToDefault(failed), 0);
    attribute.setDefaultValue(9.0, failed);
    EXPECT_FALSE(attribute.assignValueIfDifferent(9.0, failed));
    EXPECT_EQ(attribute.getDesiredValue(), 5.0);
    EXPECT_EQ(attribute.getCurrentValue(), 5.0);
    EXPECT_EQ(attribute.getState(), 2);
    EXPECT_EQ(failed.getCode(), -1);
}

TEST(AttributeWrite, RetrievalStrategyRunsBeforeTheCurrentValueIsRead) {
    tAttribute<uint32_t> attribute(kAttrMax);
    tTestRetrieve<uint32_t> retrieve(42);
    attribute.setRetrievalStrategy(&retrieve);
    tStatus2 status;
    attribute.setAttributeValue(1, 7, status);
    // getCurrentValue is the plain read and does not ask the strategy, so it still gives the
    // written 7. Only getAttributeValueRef on the next line runs the retrieval, which brings in
    // 42; the single call counted at the end confirms this.
    EXPECT_EQ(attribute.getCurrentValue(), 7u);
    EXPECT_EQ(attribute.getAttributeValueRef(status), 42u);
    EXPECT_EQ(attribute.getDesiredValue(), 7u) << "the device's value replaces the current value only";
    EXPECT_EQ(retrieve.calls, 1);
}

// A user value whose current value the device coerced, then a committed write the device rejects
// after touching the current value once more: the four fields come back exactly.
template <class T>
void expectRejectedCommitPutsBack(const T& user, const T& coerced, const T& requested, const T& touched) {
    // The four arguments are kept apart so that each field shows its own history. For the signed
    // case the user writes 5, the device coerces it to 4, the request writes 9 and the strategy
    // changes the current value to 8. Afterwards desired must be 5 and current 4, so restoring
    // both from the desired value would fail the test.
    tAttribute<T> attribute(kAttrConnectionName);
    tStatus2 status;
    attribute.setAttributeValue(kAttributeStateUser, user, status);
    attribute.assignValueIfDifferent(coerced, status);
    // Comes after the write, which clears the mark. With the mark at 1, the comparison at the end
    // also shows that it is brought back and not left cleared.
    attribute.setValidMark(1);
    const std::u16string before = fieldsOf(attribute);
    tTestCommit commit;
    commit.failWith = kDeviceRejects;
    commit.onCommit = [&](tAttributeBase& base, tStatus2& s) {
        attributeCast<tAttribute<T>>(&base)->assignValueIfDifferent(touched, s);
    };
    // Attached only once the starting fields have been captured, so the failing strategy has no
    // part in building the state that must return.
    attribute.setCommittalStrategy(&commit);

    // The strategy returns 1 while failing the status; the expected 0 shows that the failure
    // outweighs the strategy's own result.
    EXPECT_EQ(attribute.setAttributeValueAndCommit(kAttributeStateExpert, requested, status), 0);
    EXPECT_EQ(status.getCode(), kDeviceRejects);
    EXPECT_EQ(commit.calls, 1);
    EXPECT_EQ(commit.stateSeen, kAttributeStateExpert) << "the strategy sees the new value in place";
    EXPECT_EQ(fieldsOf(attribute), before);
}

TEST(AttributeCommit, RejectedCommitPutsBackStateValidMarkDesiredAndCurrent) {
    {
        SCOPED_TRACE("signed");
        expectRejectedCommitPutsBack<int32_t>(5, 4, 9, 8);
    }
    {
        SCOPED_TRACE("wide string");
        expectRejectedCommitPutsBack<tText>(u"Voltage", u"VOLTAGE-coerced", u"Current", u"touched");
    }
    {
        SCOPED_TRACE("list of wide strings");
        // The strategy leaves an empty list behind, so putting the value back means filling the
        // list again, not merely overwriting entries that are still there.
        expectRejectedCommitPutsBack<tTextList>(listOf({u"a", u"b"}), listOf({u"a"}),
                                                listOf({u"x", u"y", u"z"}), listOf({}));
    }
}

// With a strategy attached, the result of a committed write is whatever the strategy returns, here
// 7 and not 1. Without one it says whether the attribute changed, which the second half shows on a
// plain attribute.
TEST(AttributeCommit, StrategyRunsEvenWhenNothingChangedAndGivesItsResult) {
    tAttribute<uint32_t> attribute(kAttrMin);
    tTestCommit commit;
    commit.result = 7;
    attribute.setCommittalStrategy(&commit);
    tStatus2 status;
    EXPECT_EQ(attribute.setAttributeValueAndCommit(2, 4, status), 7);
    EXPECT_EQ(attribute.setAttributeValueAndCommit(2, 4, status), 7);
    EXPECT_EQ(commit.calls, 2);

    // The default setter moves desired and current to 1 as well, so the following write of 3 is
    // what gives the reset something to undo. The order matters: reversed, the attribute would
    // already be at its default.
    attribute.setDefaultValue(1, status);
    attribute.setAttributeValue(1, 3, status);
    EXPECT_EQ(attribute.resetAttributeToDefaultAndCommit(status), 7);
    EXPECT_EQ(commit.calls, 3);
    EXPECT_EQ(commit.stateSeen, kAttributeStateDefault);
    EXPECT_EQ(attribute.getDesiredValue(), 1u);
    EXPECT_EQ(attribute.getCurrentValue(), 1u);

    tAttribute<uint32_t> plain(kAttrMin);
    EXPECT_EQ(plain.setAttributeValueAndCommit(2, 4, status), 1);
    // The same state and value a second time, so nothing changes and the result is 0. The reset
    // below then changes state 2 back to the default and gives 1.
    EXPECT_EQ(plain.setAttributeValueAndCommit(2, 4, status), 0);
    EXPECT_EQ(plain.resetAttributeToDefaultAndCommit(status), 1);
    EXPECT_EQ(status.getCode(), 0);
}

// An attribute without a committal strategy asks its owner before a write and gives up if the
// owner refuses. With a strategy attached the write goes through despite the refusal.
TEST(AttributeOwner, RefusingOwnerBlocksWritesOnlyWithoutCommittalStrategy) {
    tTestOwner owner;
    owner.refuses = 1;
    tAttribute<double> attribute(kAttrMax);
    attribute.setOwner(&owner);
    tStatus2 status;
    EXPECT_FALSE(attribute.setAttributeValue(1, 3.0, status));
    EXPECT_EQ(status.getCode(), kErrorAttributeReadOnly);
    EXPECT_EQ(attribute.getState(), kAttributeStateNeverSet);
    EXPECT_EQ(attribute.getDesiredValue(), 0.0);
    // The refusal carries a description alongside its code. Its one entry holds the ID of the
    // attribute that could not be written, so the message can name it.
    const auto* description = nQZKOB100::kobCast<nQZPLOV100::tGenericStatusDescription>(
        static_cast<const tObject*>(status.getDescription()));
    ASSERT_NE(description, nullptr);
    ASSERT_EQ(description->getEntryCount(), 1u);
    EXPECT_EQ(description->getUsageAndDataTypeVector()[0].usage, 43);
    EXPECT_EQ(description->getEntryValue(0).signedValue, kAttrMax);

    tTestCommit commit;
    attribute.setCommittalStrategy(&commit);
    // A new status is needed because the refusal above left the first one failed, and a write
    // given a failed status changes nothing whatever the owner says.
    tStatus2 committed;
    EXPECT_EQ(attribute.setAttributeValueAndCommit(1, 3.0, committed), 1);
    EXPECT_EQ(committed.getCode(), 0);
    EXPECT_EQ(attribute.getDesiredValue(), 3.0);

    // Back to an attribute without a strategy, this time with an owner that agrees: the write
    // succeeds, so it was the refusal and not the mere presence of an owner that stopped the first
    // one.
    attribute.setCommittalStrategy(nullptr);
    owner.refuses = 0;
    EXPECT_TRUE(attribute.setAttributeValue(1, 4.0, committed));
    EXPECT_EQ(committed.getCode(), 0);
}

TEST(AttributeRange, CoercionKeepsClampsOrRejects) {
    // The current column is the value expected after the write. The bounds are 0 and 10, and the
    // 10.0 row shows that the upper one is included; the two clamped rows leave the range on
    // opposite sides.
    const struct {
        double value;
        double current;
        int32_t code;
        bool clamps;
    } cases[] = {
        {5.0, 5.0, 0, false},
        {10.0, 10.0, 0, false},
        {12.0, 10.0, 0, true},
        {-3.0, 0.0, 0, true},
        {12.0, 1.0, kErrorValueOutOfRange, false},
    };
    // Declared outside the loop because the attribute keeps its address, as the
    // getContinuousRangeDescription check shows. It has to outlive the attributes that point to
    // it.
    const tContinuousRangeFlyweight<double> description{0.0, 10.0, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << (c.clamps ? " clamped" : " rejected"));
        tAttribute<double> attribute(kAttrMin);
        tTestRange<double> range(0.0, 10.0, c.clamps);
        tStatus2 status;
        // Gives the attribute a starting value of 1.0, inside the range and different from every
        // requested value, so the rejected row can show that nothing moved.
        attribute.setDefaultValue(1.0, status);
        attribute.setRange(&range, description);
        EXPECT_EQ(attribute.getRange(), &range);
        EXPECT_EQ(attribute.getContinuousRangeDescription(), &description);
        EXPECT_EQ(attribute.getDiscreteRangeDescription(), nullptr);

        EXPECT_EQ(attribute.setAttributeValue(1, c.value, status), c.code == 0);
        EXPECT_EQ(status.getCode(), c.code);
        EXPECT_EQ(range.lastAttributeID, kAttrMin);
        EXPECT_EQ(attribute.getCurrentValue(), c.current);
        // Clamping touches the current value only. A request for 12.0 leaves desired at 12.0 and
        // current at 10.0, while the rejected 12.0 leaves both at the default 1.0 and the state at
        // 0.
        EXPECT_EQ(attribute.getDesiredValue(), c.code == 0 ? c.value : 1.0);
        EXPECT_EQ(attribute.getState(), c.code == 0 ? 1 : 0);
    }
}

TEST(AttributeAssign, ChangesOnlyTheCurrentValueWhenItDiffers) {
    tStatus2 status;
    tAttribute<tText> name(kAttrConnectionName);
    name.setAttributeValue(1, u"Thermocouple", status);
    // Set so that the end of this block can show that assignValueIfDifferent, unlike a write that
    // changes something, leaves the valid mark and the state as they are.
    name.setValidMark(1);
    EXPECT_FALSE(name.setAttributeValue(1, u"THERMOCOUPLE", status)) << "equal without regard to case";
    EXPECT_FALSE(name.assignValueIfDifferent(u"tHeRmOcOuPlE", status));
    // The spelling is the first one: a value equal but for its case is not copied over, so the
    // user's own capitals survive.
    EXPECT_EQ(exact(name.getCurrentValue()), u"Thermocouple");
    EXPECT_TRUE(name.assignValueIfDifferent(u"Voltage", status));
    EXPECT_EQ(exact(name.getCurrentValue()), u"Voltage");
    EXPECT_EQ(exact(name.getDesiredValue()), u"Thermocouple");
    EXPECT_EQ(name.getState(), 1);
    EXPECT_EQ(name.getValidMark(), 1);

    tAttribute<tTextList> terminals(kAttrChannelTerminalNames);
    terminals.setDefaultValue(listOf({u"ai0/CH+", u"ai0/CH-"}), status);
    EXPECT_FALSE(terminals.assignValueIfDifferent(listOf({u"AI0/ch+", u"Ai0/Ch-"}), status));
    // Differs in length alone, since the one entry left matches the first. The next assignment is
    // longer again and differs in its second entry, so the three assignments cover equal, shorter
    // and longer lists.
    EXPECT_TRUE(terminals.assignValueIfDifferent(listOf({u"ai0/CH+"}), status));
    EXPECT_TRUE(terminals.assignValueIfDifferent(listOf({u"ai0/CH+", u"ai1/CH-"}), status));
    EXPECT_EQ(shown(terminals.getCurrentValue()), u"[\"ai0/CH+\",\"ai1/CH-\",]");
    EXPECT_EQ(shown(terminals.getDesiredValue()), u"[\"ai0/CH+\",\"ai0/CH-\",]");
    EXPECT_EQ(status.getCode(), 0);
}

TEST(AttributeReset, DefaultSettersAndResetLeaveStateZero) {
    tStatus2 status;
    tAttribute<tTextList> list(kAttrDeviceTerminalNames);
    list.setDefaultValue(listOf({u"Dev1/ai0"}), status);
    EXPECT_EQ(fieldsOf(list), u"state 0 valid 0 default [\"Dev1/ai0\",] desired [\"Dev1/ai0\",] current "
                              u"[\"Dev1/ai0\",]");
    list.setAttributeValue(1, listOf({u"x"}), status);
    list.setValidMark(1);
    // Changes desired and current from the user's list back to the default, and clears both the
    // state and the valid mark that were set just before. The result 1 says that something
    // changed.
    EXPECT_EQ(list.restoreDefaultList(status), 1);
    EXPECT_EQ(fieldsOf(list), u"state 0 valid 0 default [\"Dev1/ai0\",] desired [\"Dev1/ai0\",] current "
                              u"[\"Dev1/ai0\",]");
    EXPECT_EQ(status.getCode(), 0);
}

// First lets the observer succeed, then makes it fail. The default setter replaces default,
// desired and current together, so a failure has three values to bring back, along with the state,
// the mark and the pointers the observer cleared.
TEST(AttributeObservable, DefaultSetterTellsObserverAndRestoresEveryFieldWhenItFails) {
    tTestOwner owner;
    tTestCommit commit;
    tAttributeObservable<int32_t> source(kAttrCjcSource);
    tStatus2 status;
    source.setOwner(&owner);
    source.setCommittalStrategy(&commit);
    source.setDefaultValue(kCjcSourceConstant, status);
    source.setAttributeValue(1, kCjcSourceChannel, status);
    source.setValidMark(1);
    tTestObserver observer;
    // Attached only now, so the writes that build the starting point aren't counted and the first
    // call comes from the notifying setter below.
    source.setObserver(&observer);

    std::u16string seenBefore;
    std::u16string seenDuring;
    observer.onChange = [&](const tAttributeBase& before, tAttributeBase& attribute, tStatus2&) {
        // The snapshot has the attribute's full observable type and carries its observer, owner
        // and strategy, not just its values. A restore can therefore take all of them from it.
        const auto* snapshot = attributeCast<tAttributeObservable<int32_t>>(&before);
        auto* changed = attributeCast<tAttributeObservable<int32_t>>(&attribute);
        // A failed ASSERT here leaves the lambda only, so the test body goes on and its own checks
        // still run.
        ASSERT_NE(snapshot, nullptr);
        ASSERT_EQ(changed, &source);
        EXPECT_EQ(snapshot->getObserver(), &observer);
        EXPECT_EQ(snapshot->getOwner(), &owner);
        EXPECT_EQ(snapshot->getCommittalStrategy(), &commit);
        seenBefore = fieldsOf(*snapshot);
        seenDuring = fieldsOf(*changed);
        // An observer that rearranges the attribute before failing.
        changed->setOwner(nullptr);
        changed->setObserver(nullptr);
        changed->setCommittalStrategy(nullptr);
    };
    source.setDefaultValueAndCommit(kValueInternal, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(observer.calls, 1);
    EXPECT_EQ(commit.calls, 0) << "the default setter runs no committal strategy";
    // With the numbers of this test: the default was 10116 and the user had written 10113 with the
    // mark set. The setter then moves all three values to 10200 and drops the state and the mark
    // to 0, which is what the live attribute shows in the same call.
    EXPECT_EQ(seenBefore, u"state 1 valid 1 default 10116 desired 10113 current 10113");
    EXPECT_EQ(seenDuring, u"state 0 valid 0 default 10200 desired 10200 current 10200");
    EXPECT_EQ(fieldsOf(source), seenDuring);

    // The observer cleared these three on the live attribute during its first, successful call, so
    // they are attached again. Without that the second round would notify nobody and the failure
    // could not occur.
    source.setOwner(&owner);
    source.setObserver(&observer);
    source.setCommittalStrategy(&commit);
    source.setAttributeValue(1, kCjcSourceChannel, status);
    source.setValidMark(1);
    const std::u16string before = fieldsOf(source);
    // The hook still runs first and clears the three pointers, then the failure is raised. The
    // pointer checks below show that they come back together with the values.
    observer.failWith = kErrorRequiredObjectMissing;
    source.setDefaultValueAndCommit(kCjcSourceConstant, status);
    EXPECT_EQ(status.getCode(), kErrorRequiredObjectMissing);
    EXPECT_EQ(observer.calls, 2);
    EXPECT_EQ(fieldsOf(source), before);
    EXPECT_EQ(source.getOwner(), &owner);
    EXPECT_EQ(source.getObserver(), &observer);
    EXPECT_EQ(source.getCommittalStrategy(), &commit);
    EXPECT_EQ(source.getID(), kAttrCjcSource);
}

TEST(AttributeObservable, ListResetTellsObserverCommitsAndRestoresWhenTheCommitFails) {
    tAttributeObservable<tTextList> inputs(kAttrCalculatedInputChannels);
    tStatus2 status;
    // The default is the empty list and the user's value has two entries, so the reset really
    // changes something and a failed commit must bring two strings back.
    inputs.setDefaultValue(listOf({}), status);
    inputs.setAttributeValue(1, listOf({u"ai0", u"ai1"}), status);
    tTestObserver observer;
    std::u16string seenBefore;
    std::u16string seenDuring;
    observer.onChange = [&](const tAttributeBase& before, tAttributeBase& attribute, tStatus2&) {
        seenBefore = fieldsOf(*attributeCast<tAttributeObservable<tTextList>>(&before));
        seenDuring = fieldsOf(*attributeCast<tAttributeObservable<tTextList>>(&attribute));
    };
    inputs.setObserver(&observer);
    tTestCommit commit;
    commit.failWith = kDeviceRejects;
    inputs.setCommittalStrategy(&commit);
    const std::u16string before = fieldsOf(inputs);

    // The observer runs and agrees before the strategy rejects, so the attribute has already been
    // reset when the failure comes. Both call counts are 1, and the fields still return to the
    // user's two entries.
    EXPECT_EQ(inputs.resetAttributeToDefaultAndCommit(status), 0);
    EXPECT_EQ(status.getCode(), kDeviceRejects);
    EXPECT_EQ(observer.calls, 1);
    EXPECT_EQ(commit.calls, 1);
    EXPECT_EQ(seenBefore, before);
    EXPECT_EQ(seenDuring, u"state 0 valid 0 default [] desired [] current []");
    EXPECT_EQ(fieldsOf(inputs), before);

    // The earlier status stays failed after the rejection and would turn the second attempt into a
    // call that does nothing.
    tStatus2 clean;
    commit.failWith = 0;
    commit.result = 5;
    EXPECT_EQ(inputs.resetAttributeToDefaultAndCommit(clean), 5);
    EXPECT_EQ(fieldsOf(inputs), u"state 0 valid 0 default [] desired [] current []");

    // The observable's notifying default setter for lists, and the plain one that tells nobody.
    inputs.setDefaultValueAndCommit(listOf({u"ai2"}), clean);
    // One call from the rejected reset, one from the successful reset and one from the notifying
    // setter. The plain setter that follows must leave the count at 3.
    EXPECT_EQ(observer.calls, 3);
    inputs.setDefaultValue(listOf({u"ai3"}), clean);
    EXPECT_EQ(observer.calls, 3);
    EXPECT_EQ(clean.getCode(), 0);
}

TEST(AttributeObservable, CommittedWriteTellsObserverAfterAChangeAndRestoresWhenEitherFails) {
    tTestOwner owner;
    tObservableChannelNameAttribute channel(kAttrCjcChannel);
    tStatus2 status;
    channel.setOwner(&owner);
    channel.setDefaultValue(u"", status);
    tTestObserver observer;
    channel.setObserver(&observer);
    tTestCommit commit;
    channel.setCommittalStrategy(&commit);
    // The order of the calls is recorded by name because two counters could not show which of the
    // two ran first.
    std::vector<std::string> order;
    std::u16string seenBefore;
    std::u16string seenDuring;
    observer.onChange = [&](const tAttributeBase& before, tAttributeBase& attribute, tStatus2&) {
        order.push_back("observer");
        seenBefore = fieldsOf(*attributeCast<tObservableChannelNameAttribute>(&before));
        seenDuring = fieldsOf(*attributeCast<tObservableChannelNameAttribute>(&attribute));
    };
    commit.onCommit = [&](tAttributeBase&, tStatus2&) { order.push_back("commit"); };

    // A change: the observer sees the snapshot and the written attribute, then the strategy runs.
    EXPECT_EQ(channel.setAttributeValueAndCommit(kAttributeStateUser, u"cjc0", status), 1);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(order, (std::vector<std::string>{"observer", "commit"}));
    EXPECT_EQ(seenBefore, u"state 0 valid 0 default \"\" desired \"\" current \"\"");
    EXPECT_EQ(seenDuring, u"state 1 valid 0 default \"\" desired \"cjc0\" current \"cjc0\"");

    // No change: nobody is told, the strategy still runs.
    order.clear();
    // Set so that the write below, which changes nothing, leaves a 1 behind. The fields captured
    // after it then include the mark, and the failing rounds have to bring it back too.
    channel.setValidMark(1);
    EXPECT_EQ(channel.setAttributeValueAndCommit(kAttributeStateUser, tText(u"CJC0"), status), 1);
    EXPECT_EQ(order, (std::vector<std::string>{"commit"}));

    // A failing observer or strategy puts every field back, strategies and observer included.
    const std::u16string before = fieldsOf(channel);
    // In the first round the observer fails and the strategy must not run. In the second the
    // observer succeeds and the strategy fails; the restore must then undo what a successful
    // observer did, not just the write.
    for (const bool observerFails : {true, false}) {
        SCOPED_TRACE(observerFails ? "observer fails" : "strategy fails");
        // A new status for each round, since the first round ends with a failed one.
        tStatus2 failing;
        order.clear();
        observer.failWith = observerFails ? kErrorRequiredObjectMissing : 0;
        commit.failWith = observerFails ? 0 : kDeviceRejects;
        // Replaces the earlier hook, which only recorded. This one also detaches the owner and the
        // observer, so the second round can work only if the first one put the observer back.
        observer.onChange = [&](const tAttributeBase&, tAttributeBase& attribute, tStatus2&) {
            order.push_back("observer");
            attribute.setOwner(nullptr);
            attributeCast<tObservableChannelNameAttribute>(&attribute)->setObserver(nullptr);
        };
        EXPECT_EQ(channel.setAttributeValueAndCommit(kAttributeStateUser, u"cjc1", failing), 0);
        EXPECT_EQ(failing.getCode(), observerFails ? kErrorRequiredObjectMissing : kDeviceRejects);
        const std::vector<std::string> expected = observerFails
                                                      ? std::vector<std::string>{"observer"}
                                                      : std::vector<std::string>{"observer", "commit"};
        EXPECT_EQ(order, expected);
        EXPECT_EQ(fieldsOf(channel), before);
        EXPECT_EQ(channel.getOwner(), &owner);
        EXPECT_EQ(channel.getObserver(), &observer);
        EXPECT_EQ(channel.getCommittalStrategy(), &commit);
    }

    // Without a strategy: whether it wrote.
    tAttributeObservable<int32_t> source(kAttrCjcSource);
    source.setDefaultValue(kCjcSourceConstant, status);
    tTestObserver quiet;
    source.setObserver(&quiet);
    EXPECT_EQ(source.setAttributeValueAndCommit(kAttributeStateUser, kValueInternal, status), 1);
    EXPECT_EQ(source.setAttributeValueAndCommit(kAttributeStateUser, kValueInternal, status), 0);
    EXPECT_EQ(quiet.calls, 1);
    // The plain write tells nobody.
    source.setAttributeValue(kAttributeStateUser, kCjcSourceChannel, status);
    EXPECT_EQ(quiet.calls, 1);
    EXPECT_EQ(status.getCode(), 0);
}

// An attribute answers to its own class and to the classes it derives from, and gives null for the
// rest. An observable channel name, for instance, is also a channel name and a text attribute, but
// not a scale name, although both hold text.
TEST(AttributeCast, ClassIDsAnswerForEachClassAndItsBases) {
    tAttribute<double> real(kAttrMax);
    tAttributeEnum<tNamedValue> thermocoupleType(kAttrThermocoupleType);
    // The ID is a template argument, so these two need no constructor argument. It is part of the
    // type as well: two of these with different IDs have different class IDs, which one of the
    // rows below checks.
    tSafeAttribute<kAttrUsageType> usage;
    tSafeAttribute<kAttrExcitationValue, double> excitation;
    tScaleNameAttribute scale(kAttrAiCustomScaleName);
    tObservableChannelNameAttribute cjcChannel(kAttrCjcChannel);
    tAttributeObservable<int32_t> cjcSource(kAttrCjcSource);
    tAttribute<tTextList> terminals(kAttrChannelTerminalNames);

    const struct {
        const char* what;
        tAttributeBase* attribute;
        const tClassID* id;
        bool is;
    } cases[] = {
        {"double", &real, &tAttribute<double>::classID, true},
        {"double as base", &real, &tAttributeBase::classID, true},
        {"double as signed", &real, &tAttribute<int32_t>::classID, false},
        {"enum", &thermocoupleType, &tAttributeEnum<tNamedValue>::classID, true},
        {"enum as signed", &thermocoupleType, &tAttribute<int32_t>::classID, true},
        {"enum as unsigned", &thermocoupleType, &tAttribute<uint32_t>::classID, false},
        {"safe", &usage, &tSafeAttribute<kAttrUsageType>::classID, true},
        {"safe as signed", &usage, &tAttribute<int32_t>::classID, true},
        {"safe as enum", &usage, &tAttributeEnum<int32_t>::classID, false},
        {"safe of another ID", &usage, &tSafeAttribute<kAttrDataJustification>::classID, false},
        {"safe double", &excitation, &tSafeAttribute<kAttrExcitationValue, double>::classID, true},
        {"safe double as double", &excitation, &tAttribute<double>::classID, true},
        {"safe double as signed", &excitation, &tAttribute<int32_t>::classID, false},
        {"scale name", &scale, &tScaleNameAttribute::classID, true},
        {"scale name as wide string", &scale, &tAttribute<tText>::classID, true},
        {"scale name as channel name", &scale, &tChannelNameAttribute::classID, false},
        {"observable channel name", &cjcChannel, &tObservableChannelNameAttribute::classID, true},
        {"observable channel name as channel name", &cjcChannel, &tChannelNameAttribute::classID, true},
        {"observable channel name as wide string", &cjcChannel, &tAttribute<tText>::classID, true},
        {"observable channel name as scale name", &cjcChannel, &tScaleNameAttribute::classID, false},
        {"observable signed", &cjcSource, &tAttributeObservable<int32_t>::classID, true},
        {"observable signed as signed", &cjcSource, &tAttribute<int32_t>::classID, true},
        {"observable signed as enum", &cjcSource, &tAttributeEnum<int32_t>::classID, false},
        {"list", &terminals, &tAttribute<tTextList>::classID, true},
        {"list as observable list", &terminals, &tAttributeObservable<tTextList>::classID, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Compared as untyped addresses: a successful cast gives the address of the attribute
        // itself, whichever class was asked for.
        EXPECT_EQ(c.attribute->___CPPVOXDynamicCast(c.id), c.is ? static_cast<void*>(c.attribute) : nullptr);
        // The const overload is a separate function and is asked the same questions.
        const tAttributeBase* constant = c.attribute;
        EXPECT_EQ(constant->___CPPVOXDynamicCast(c.id),
                  c.is ? static_cast<const void*>(c.attribute) : nullptr);
    }
    EXPECT_EQ(usage.getID(), kAttrUsageType);
    EXPECT_EQ(excitation.getID(), kAttrExcitationValue);
    // The host's own definitions, not a copy made where the template is used.
    EXPECT_STREQ(tAttribute<double>::classID.name, "nQZHLX200::tAttribute<double>");
    EXPECT_STREQ(tObservableChannelNameAttribute::classID.name,
                 "nQZHLX200::tAttributeObservable<tCaseInsensitiveBasicString, "
                 "tChannelNameAttributeSerializationStrategy>");
}

// Writes several kinds of attribute into one stream and reads them back in the same order. Only
// the desired value travels: the writes use state 2, yet the values come back in the user state,
// with current equal to desired.
TEST(AttributeStream, DesiredValuesComeBackAsUserValues) {
    tStatus2 status;
    tAttribute<double> maximum(kAttrMax);
    tAttributeEnum<tNamedValue> type(kAttrThermocoupleType);
    tAttribute<uint32_t> width(kAttrRawDataCompressionWidth);
    tScaleNameAttribute scale(kAttrAiCustomScaleName);
    tChannelNameAttribute channel(kAttrCjcChannel);
    tAttribute<tTextList> terminals(kAttrChannelTerminalNames);
    tAttribute<tVector<double>> points(kAttrMin);
    tAttribute<tZRTimeAbsolute> when(kAttrMax);
    maximum.setAttributeValue(2, 12.5, status);
    maximum.assignValueIfDifferent(11.0, status); // the current value does not travel
    type.setAttributeValue(2, kThermocoupleTypeK, status);
    // All 32 bits are set, so a value that passed through a signed or a narrower number on its way
    // could come back different.
    width.setAttributeValue(2, 0xFFFFFFFFu, status);
    scale.setAttributeValue(2, u"MyScale", status);
    channel.setAttributeValue(2, u"Dev1/ai3", status);
    // The empty string in the middle shows that an entry without characters keeps its place in the
    // list.
    terminals.setAttributeValue(2, listOf({u"a/CH+", u"", u"a/CH-"}), status);
    tVector<double> values;
    values.push_back(1.5);
    values.push_back(-2.0);
    values.push_back(1e300);
    points.setAttributeValue(2, values, status);
    // A negative first part and a second part with only its highest bit set, so a lost sign or a
    // truncated upper half would show up in the comparison.
    when.setAttributeValue(2, tZRTimeAbsolute(-5, uint64_t(1) << 63), status);

    tMemoryObjectStream stream;
    // The order here is the order in the stream. The list of readers below must match it entry for
    // entry, because an import refuses a value written by an attribute with another ID or type.
    tAttributeBase* exported[] = {&maximum, &type, &width, &scale, &channel, &terminals, &points, &when};
    for (tAttributeBase* attribute : exported)
        attribute->exportUserDesiredValue(stream, status);
    ASSERT_EQ(status.getCode(), 0);

    tAttribute<double> maximumBack(kAttrMax);
    tAttributeEnum<tNamedValue> typeBack(kAttrThermocoupleType);
    tAttribute<uint32_t> widthBack(kAttrRawDataCompressionWidth);
    tScaleNameAttribute scaleBack(kAttrAiCustomScaleName);
    tChannelNameAttribute channelBack(kAttrCjcChannel);
    tAttribute<tTextList> terminalsBack(kAttrChannelTerminalNames);
    tAttribute<tVector<double>> pointsBack(kAttrMin);
    tAttribute<tZRTimeAbsolute> whenBack(kAttrMax);
    tAttributeBase* imported[] = {&maximumBack, &typeBack,      &widthBack,  &scaleBack,
                                  &channelBack, &terminalsBack, &pointsBack, &whenBack};
    for (tAttributeBase* attribute : imported)
        attribute->importUserDesiredValue(stream, status);
    ASSERT_EQ(status.getCode(), 0);
    // Reading used up exactly what was written, so no attribute left part of its value behind for
    // the next one.
    EXPECT_EQ(stream.getReadPosition(), stream.getValueCount());

    EXPECT_EQ(maximumBack.getDesiredValue(), 12.5);
    // Current is 12.5 and not the 11.0 assigned before the export: the import sets both values
    // from the desired one.
    EXPECT_EQ(maximumBack.getCurrentValue(), 12.5);
    EXPECT_EQ(typeBack.getEnumValue(status), kThermocoupleTypeK);
    EXPECT_EQ(widthBack.getDesiredValue(), 0xFFFFFFFFu);
    EXPECT_EQ(exact(scaleBack.getDesiredValue()), u"MyScale");
    EXPECT_EQ(exact(channelBack.getDesiredValue()), u"Dev1/ai3");
    EXPECT_EQ(shown(terminalsBack.getDesiredValue()), u"[\"a/CH+\",\"\",\"a/CH-\",]");
    EXPECT_TRUE(pointsBack.getDesiredValue() == values);
    EXPECT_TRUE(whenBack.getDesiredValue() == tZRTimeAbsolute(-5, uint64_t(1) << 63));
    for (tAttributeBase* attribute : imported)
        EXPECT_EQ(attribute->getState(), kAttributeStateUser);
}

// An import checks the ID, the value type and the serialization strategy. The last two rows hold
// the same text type as the writer and even the same ID, and are still refused because their
// strategy differs.
TEST(AttributeStream, ValueOfAnotherAttributeOrKindIsRefused) {
    tStatus2 status;
    tAttribute<double> maximum(kAttrMax);
    maximum.setAttributeValue(1, 3.0, status);
    tScaleNameAttribute scale(kAttrAiCustomScaleName);
    scale.setAttributeValue(1, u"MyScale", status);

    const struct {
        const char* what;
        tAttributeBase* written;
        // A factory, so that each case starts with an attribute that was never set. The test owns
        // what it returns and deletes it at the end of the loop.
        std::function<tAttributeBase*()> reader;
    } cases[] = {
        {"another ID", &maximum, [] { return new tAttribute<double>(kAttrMin); }},
        {"another value type", &maximum, [] { return new tAttribute<int32_t>(kAttrMax); }},
        {"channel name for scale name", &scale,
         [] { return new tChannelNameAttribute(kAttrAiCustomScaleName); }},
        {"plain text for scale name", &scale, [] { return new tAttribute<tText>(kAttrAiCustomScaleName); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The stream and the status are new for each case, so neither unread values nor the
        // failure of one case reaches the next.
        tMemoryObjectStream stream;
        tStatus2 result;
        c.written->exportUserDesiredValue(stream, result);
        tAttributeBase* target = c.reader();
        ASSERT_NE(target, nullptr);
        target->importUserDesiredValue(stream, result);
        EXPECT_EQ(result.getCode(), nQZKOB100::kErrorStreamTypeMismatch);
        // The refused value must not have been stored even in part: the reader remains as it was
        // constructed.
        EXPECT_EQ(target->getState(), kAttributeStateNeverSet);
        delete target;
    }
}

TEST(AttributeCreation, HelpersGiveDefaultsAndRangesToWhatTheProviderHas) {
    tAttribute<double> maximum(kAttrMax);
    tAttribute<uint32_t> width(kAttrRawDataCompressionWidth);
    tAttributeEnum<tNamedValue> type(kAttrThermocoupleType);
    tAttribute<uint32_t> useExcitation(kAttrUseExcitationForScaling);
    tAttributeObservable<int32_t> cjcSource(kAttrCjcSource);
    tAttribute<tText> connection(kAttrConnectionName);
    tObservableChannelNameAttribute cjcChannel(kAttrCjcChannel);
    tScaleNameAttribute scale(kAttrAiCustomScaleName);
    tAttributeObservable<tTextList> inputs(kAttrCalculatedInputChannels);
    // The provider holds addresses only, so the helpers work directly on the local attributes
    // above. The list mixes plain, enumerated and observable ones to show which of them a helper
    // notifies.
    tTestProvider provider{&maximum,    &width,      &type,  &useExcitation, &cjcSource,
                           &connection, &cjcChannel, &scale, &inputs};
    tTestObserver observer;
    // Starts at -1 to show whether the observer was called. Afterwards it holds the state of the
    // snapshot, that is, the state before the helper gave the attribute its default.
    int32_t cjcStateSeen = -1;
    observer.onChange = [&](const tAttributeBase& before, tAttributeBase&, tStatus2&) {
        cjcStateSeen = before.getState();
    };
    cjcSource.setObserver(&observer);
    cjcChannel.setObserver(&observer);
    inputs.setObserver(&observer);

    // The bounds are the largest finite doubles of either sign, so this range excludes the
    // infinities and accepts every finite value.
    const tContinuousRangeFlyweight<double> finite{-1.7976931348623157e308, 1.7976931348623157e308, 0};
    const tContinuousRangeFlyweight<uint32_t> widths{1, 32, 0};
    const int32_t typeValues[] = {kThermocoupleTypeJ, kThermocoupleTypeK};
    const tDiscreteRangeFlyweight<int32_t> types{typeValues, 2, 0};
    // A discrete range is a set of values given with their count; as the 1 before the 0 shows,
    // they need not be in ascending order here.
    const uint32_t flagValues[] = {1, 0};
    const tDiscreteRangeFlyweight<uint32_t> flags{flagValues, 2, 0};
    const int32_t sourceValues[] = {kCjcSourceConstant, kCjcSourceChannel};
    const tDiscreteRangeFlyweight<int32_t> sources{sourceValues, 2, 0};
    const char16_t* inputNames[] = {u"ai0", u"ai1"};

    tStatus2 status;
    maximum.setAttributeValue(1, 55.0, status); // a user's value goes back to the default
    // The helper returns the attribute it found, so comparing addresses shows that it worked on
    // the provider's own object and not on a new one.
    EXPECT_EQ(addDoubleAttribute(provider, kAttrMax, 100.0, finite, status), &maximum);
    EXPECT_EQ(addULongAttribute(provider, kAttrRawDataCompressionWidth, 16, widths, status), &width);
    EXPECT_EQ(addLongAttribute(provider, kAttrThermocoupleType, kThermocoupleTypeJ, types, status), &type);
    EXPECT_EQ(addDiscreteULongAttribute(provider, kAttrUseExcitationForScaling, 0, flags, status),
              &useExcitation);
    EXPECT_EQ(addEnumAttribute(provider, kAttrCjcSource, kCjcSourceConstant, sources, status), &cjcSource);
    EXPECT_EQ(addWStringAttribute(provider, kAttrConnectionName, u"Thermocouple", status), &connection);
    EXPECT_EQ(addWStringAttribute(provider, kAttrCjcChannel, u"", status), &cjcChannel);
    EXPECT_EQ(addWStringAttribute(provider, kAttrAiCustomScaleName, u"Scale", status), &scale);
    EXPECT_EQ(addWStringAttributeDefaults(provider, kAttrCalculatedInputChannels, inputNames, 2, status),
              &inputs);
    ASSERT_EQ(status.getCode(), 0);

    // Three attributes have this observer, but only addEnumAttribute notifies. The two text
    // helpers set their defaults without telling the observers of the channel name and of the
    // list.
    EXPECT_EQ(observer.calls, 1) << "only the observable signed attribute tells its observer";
    EXPECT_EQ(cjcStateSeen, kAttributeStateNeverSet);
    EXPECT_EQ(fieldsOf(cjcSource), u"state 0 valid 0 default 10116 desired 10116 current 10116");
    EXPECT_EQ(fieldsOf(connection),
              u"state 0 valid 0 default \"Thermocouple\" desired \"Thermocouple\" current "
              u"\"Thermocouple\"");
    EXPECT_EQ(fieldsOf(inputs),
              u"state 0 valid 0 default [\"ai0\",\"ai1\",] desired [\"ai0\",\"ai1\",] current "
              u"[\"ai0\",\"ai1\",]");
    EXPECT_EQ(exact(scale.getCurrentValue()), u"Scale");
    EXPECT_EQ(cjcChannel.getState(), kAttributeStateDefault);
    EXPECT_EQ(maximum.getState(), kAttributeStateDefault);
    EXPECT_EQ(maximum.getDesiredValue(), 100.0);
    EXPECT_EQ(width.getCurrentValue(), 16u);
    EXPECT_EQ(type.getCurrentValue(), kThermocoupleTypeJ);

    // Each keeps its description and a range made from it, which the next write meets.
    EXPECT_EQ(maximum.getContinuousRangeDescription(), &finite);
    EXPECT_EQ(width.getContinuousRangeDescription(), &widths);
    EXPECT_EQ(type.getDiscreteRangeDescription(), &types);
    EXPECT_EQ(useExcitation.getDiscreteRangeDescription(), &flags);
    EXPECT_EQ(cjcSource.getDiscreteRangeDescription(), &sources);
    for (bool hasRange :
         {maximum.getRange() != nullptr, width.getRange() != nullptr, type.getRange() != nullptr,
          useExcitation.getRange() != nullptr, cjcSource.getRange() != nullptr})
        EXPECT_TRUE(hasRange);
    // The range is 1 to 32 with both ends included: 32 is accepted and 33 is refused. The refusal
    // leaves the status failed, which is why the last write gets a new one.
    EXPECT_TRUE(width.setAttributeValue(1, 32, status));
    EXPECT_FALSE(width.setAttributeValue(1, 33, status));
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange);
    tStatus2 inside;
    // The value is a known constant of this attribute but not one of the two in the list it was
    // given, so the discrete range refuses it.
    EXPECT_FALSE(cjcSource.setAttributeValue(1, kValueInternal, inside));
    EXPECT_EQ(inside.getCode(), kErrorValueOutOfRange);
}

TEST(AttributeCreation, MissingAttributeWrongTypeAndFailedStatus) {
    tAttribute<tText> connection(kAttrConnectionName);
    tTestProvider provider{&connection};
    const tContinuousRangeFlyweight<double> finite{-1.0, 1.0, 0};

    tStatus2 status;
    EXPECT_EQ(addDoubleAttribute(provider, kAttrMax, 1.0, finite, status), nullptr);
    EXPECT_EQ(addWStringAttribute(provider, kAttrCjcChannel, u"x", status), nullptr);
    EXPECT_EQ(status.getCode(), 0) << "an attribute the provider does not have is skipped silently";

    // The provider does have this ID, but as a text attribute. Unlike a missing attribute, one of
    // the wrong type is an error, and the attribute found is left unset.
    EXPECT_EQ(addDoubleAttribute(provider, kAttrConnectionName, 1.0, finite, status), nullptr);
    EXPECT_EQ(status.getCode(), kErrorRequiredObjectMissing);
    EXPECT_STREQ(status.getComponent(), "qzdazbek2u");
    EXPECT_EQ(connection.getState(), kAttributeStateNeverSet);

    // The status is still failed from the call above. Because the provider counts a request before
    // it looks at the status, an equal count proves that the helper stopped before asking.
    const int32_t before = provider.requests;
    EXPECT_EQ(addWStringAttribute(provider, kAttrConnectionName, u"x", status), nullptr);
    EXPECT_EQ(provider.requests, before) << "a failed status asks nothing";
    EXPECT_EQ(connection.getState(), kAttributeStateNeverSet);
}

// Fails the first, second, ... allocation of the operation until it runs through without a
// failure; each failing run must report -50352 from the given component and leave the attribute
// exactly as it was, and nothing may be left allocated afterwards.
template <class A>
void expectAllocationFailuresChangeNothing(const char* what, const std::function<void(A&)>& prepare,
                                           const std::function<void(A&, tStatus2&)>& operation,
                                           const char* component = "qztovku") {
    SCOPED_TRACE(what);
    bool ranThrough = false;
    // The position moves on by one allocation per run. If an operation makes three, runs 1 to 3
    // have one refused and run 4 gets through and ends the loop. The limit of 64 keeps an
    // operation that never gets through from looping forever; the last check then reports it.
    for (uint64_t nth = 1; !ranThrough && nth < 64; ++nth) {
        SCOPED_TRACE(testing::Message() << "allocation " << nth);
        // Taken before the attribute exists and compared after the block has destroyed it, so the
        // attribute, the status with its description and the texts are all gone by then and a
        // difference means a leak.
        const int64_t live = kepLiveAllocationCount();
        {
            // The ID is the same for every type under test; the value type comes from A alone.
            A attribute(kAttrCalculatedInputChannels);
            prepare(attribute);
            const std::u16string before = fieldsOf(attribute);
            tStatus2 status;
            // The counter of refusals tells the two outcomes apart. The status could not do so: an
            // operation that swallowed a refusal would have a clear status and look like a
            // complete run.
            const uint64_t refused = kepFailedAllocationCount();
            {
                // The fault lives in a block of its own so that it covers the operation and not
                // the checks after it, which build texts and allocate too.
                tKEPAllocationFault fault(nth);
                operation(attribute, status);
            }
            if (kepFailedAllocationCount() == refused) {
                ranThrough = true;
                // A run that gets through at the first position would mean that the operation made
                // no allocation, and the test would have shown nothing about failures.
                EXPECT_GT(nth, 1u) << "nothing was refused";
                EXPECT_EQ(status.getCode(), 0);
                EXPECT_NE(fieldsOf(attribute), before) << "the operation is expected to change something";
            } else {
                EXPECT_EQ(status.getCode(), kOutOfMemory);
                EXPECT_STREQ(status.getComponent(), component);
                EXPECT_EQ(fieldsOf(attribute), before);
                tStatus2 check;
                // A refused copy marks the string or list it could not fill. This asks the
                // attribute for such marks in its values, which a comparison of the visible text
                // might not reveal.
                attribute.checkAttributeAllocation(check);
                EXPECT_EQ(check.getCode(), 0) << "a refused copy leaves no marked value behind";
            }
        }
        EXPECT_EQ(kepLiveAllocationCount(), live);
    }
    EXPECT_TRUE(ranThrough);
}

TEST(AttributeAllocation, FailedStringCopiesReportAndChangeNothing) {
    using tString = tAttribute<tText>;
    // Default and user text differ and the mark is set, so a half-finished operation shows up in
    // the compared fields whichever of them it reached first. The operations below all start from
    // this.
    const std::function<void(tString&)> userSet = [](tString& a) {
        tStatus2 status;
        a.setDefaultValue(u"Default text that is long enough", status);
        a.setAttributeValue(1, u"User text", status);
        a.setValidMark(1);
    };
    expectAllocationFailuresChangeNothing<tString>(
        "set", userSet, [](tString& a, tStatus2& s) { a.setAttributeValue(2, u"Expert text", s); });
    expectAllocationFailuresChangeNothing<tString>("set and commit", userSet, [](tString& a, tStatus2& s) {
        tTestCommit commit;
        a.setCommittalStrategy(&commit);
        a.setWideStringAttribute(2, u"Expert text", s);
        // The strategy is a local of this lambda while the attribute lives on, so the pointer has
        // to be cleared before returning. This line is reached in the failing runs too, since
        // failures are reported through the status.
        a.setCommittalStrategy(nullptr);
    });
    expectAllocationFailuresChangeNothing<tString>(
        "default", userSet, [](tString& a, tStatus2& s) { a.setDefaultValue(u"Other default", s); });
    expectAllocationFailuresChangeNothing<tString>(
        "reset", userSet, [](tString& a, tStatus2& s) { a.resetAttributeToDefault(s); });
    expectAllocationFailuresChangeNothing<tString>(
        "assign", userSet, [](tString& a, tStatus2& s) { a.assignValueIfDifferent(u"Coerced text", s); });
    expectAllocationFailuresChangeNothing<tObservableChannelNameAttribute>(
        "observable reset",
        [](tObservableChannelNameAttribute& a) {
            tStatus2 status;
            a.setDefaultValue(u"Dev1/ai0", status);
            a.setAttributeValue(1, u"Dev1/ai1", status);
        },
        [](tObservableChannelNameAttribute& a, tStatus2& s) { a.resetAttributeToDefaultAndCommit(s); });
    // The creation helper reports a refused copy under its own component, not under the one the
    // attribute's methods use, hence the extra argument at the end.
    expectAllocationFailuresChangeNothing<tString>(
        "creation helper", userSet,
        [](tString& a, tStatus2& s) {
            tTestProvider provider{&a};
            addWStringAttribute(provider, a.getID(), u"Initial default", s);
        },
        "qzdazbek2u");
}

TEST(AttributeAllocation, FailedListCopiesReportAndChangeNothing) {
    using tList = tAttributeObservable<tTextList>;
    // The default has two entries and the user's value one, so a reset has to lengthen the lists
    // and allocate, which gives the fault something to refuse.
    const std::function<void(tList&)> userSet = [](tList& a) {
        tStatus2 status;
        a.setDefaultValue(listOf({u"Dev1/ai0", u"Dev1/ai1"}), status);
        a.setAttributeValue(1, listOf({u"Dev1/ai2"}), status);
        a.setValidMark(1);
    };
    // Arguments are built before any allocation is made to fail.
    const tTextList three = listOf({u"a", u"b", u"c"});
    // Captured by reference in the operations below, so that no copy of the argument itself is
    // made while the fault is armed.
    const tTextList two = listOf({u"x", u"y"});
    expectAllocationFailuresChangeNothing<tList>(
        "set", userSet, [&](tList& a, tStatus2& s) { a.setAttributeValue(2, three, s); });
    expectAllocationFailuresChangeNothing<tList>("restore default list", userSet,
                                                 [](tList& a, tStatus2& s) { a.restoreDefaultList(s); });
    expectAllocationFailuresChangeNothing<tList>(
        "assign", userSet, [&](tList& a, tStatus2& s) { a.assignValueIfDifferent(two, s); });
    // No observer or strategy is attached here. What is tested is the copying that the notifying
    // setter does for itself, including the snapshot that it would restore from.
    expectAllocationFailuresChangeNothing<tList>(
        "notifying default", userSet, [&](tList& a, tStatus2& s) { a.setDefaultValueAndCommit(two, s); });
    expectAllocationFailuresChangeNothing<tList>(
        "notifying reset", userSet, [](tList& a, tStatus2& s) { a.resetAttributeToDefaultAndCommit(s); });
    // Plain character pointers, so the helper has to build the strings and the list itself, and
    // those allocations fall under the fault as well.
    const char16_t* texts[] = {u"first default", u"second default"};
    expectAllocationFailuresChangeNothing<tList>(
        "creation helper", userSet,
        [&](tList& a, tStatus2& s) {
            tTestProvider provider{&a};
            addWStringAttributeDefaults(provider, a.getID(), texts, 2, s);
        },
        "qzdazbek2u");
}

// A copy constructor has no status to report through, so a refused copy leaves a mark in the value
// instead. The check functions turn that mark into a status afterwards; without calling them the
// failure would go unnoticed.
TEST(AttributeAllocation, ChecksFindMarkedStringsAndLists) {
    const int64_t live = kepLiveAllocationCount();
    {
        tStatus2 status;
        tAttribute<tText> name(kAttrConnectionName);
        name.setDefaultValue(u"Thermocouple", status);
        // The optional lets the copy be constructed inside the block with the fault and examined
        // after the fault is gone.
        std::optional<tAttribute<tText>> copy;
        {
            tKEPAllocationFault fault(2); // the copy's desired value
            copy.emplace(name);
        }
        copy->checkAttributeAllocation(status);
        EXPECT_EQ(status.getCode(), kOutOfMemory);
        EXPECT_STREQ(status.getSource(), "includes/qzhlx/tAttribute");
        tStatus2 clean;
        // The mark belongs to the copy alone: the attribute it was copied from still passes the
        // check.
        name.checkAttributeAllocation(clean);
        EXPECT_EQ(clean.getCode(), 0);

        const tTextList list = listOf({u"a", u"b"});
        // The list has two entries, so copying it takes three allocations: one for the list's
        // storage and one for each string. A refusal at any of the three positions must be found.
        for (uint64_t nth : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "allocation " << nth);
            std::optional<tTextList> marked;
            {
                tKEPAllocationFault fault(nth); // the list, then each string
                marked.emplace(list);
            }
            tStatus2 listStatus;
            checkStringListAllocation(*marked, listStatus);
            EXPECT_EQ(listStatus.getCode(), kOutOfMemory);
        }
        tStatus2 intact;
        // Copying from the list three times with refusals has not marked the source itself.
        checkStringListAllocation(list, intact);
        EXPECT_EQ(intact.getCode(), 0);
    }
    // Strings and lists that were copied only in part also have to release what they did get; the
    // count is compared after all of them have been destroyed.
    EXPECT_EQ(kepLiveAllocationCount(), live);
}

} // namespace
