// Status descriptions, reportables, their rendering and the memory object stream.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "qzkep/memory.h"
#include "qzkob/tMemoryObjectStream.h"
#include "qzplov/tConflictingAttributesStatusDescription.h"
#include "qzplov/tGenericStatusDescriptionWithF64.h"
#include "qztrax/iReportableTranslator.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tEnumPropertyReportable.h"
#include "qztrax/tPropertyIDReportable.h"
#include "qztrax/tStatus2.h"
#include "qztrax/tStatus2Description.h"
#include "qztrax/tTextReportableTranslator.h"
#include "qztrax/tZRTimeAbsoluteReportable.h"

using nQZCABS100::tCaseInsensitiveBasicString;
using nQZCABS100::tWideString;
using nQZKOB100::kobCast;
using nQZKOB100::tMemoryObjectStream;
using nQZKOB100::tObject;
using namespace nQZTRAX100;
using namespace nQZPLOV100;

namespace {

// The code a status must carry after an injected allocation failure. runUntilSuccess compares the
// result of each failing run with it.
constexpr int32_t kOutOfMemory = -50352;
// 2024-02-29T12:34:56.5Z: seconds since 1904 and half a second.
const tZRTimeAbsolute kLeapDay(3792054896, uint64_t(1) << 63);

// Copies by length, not up to a terminator, so an embedded null character survives. The result is
// a standard string that the test macros can compare and print, and it stays valid after the
// source text is gone.
std::u16string wide(const tWideString& text) {
    return std::u16string(text.data(), text.size());
}

// Serves both as the text under test and as a snapshot: several tests render an object before and
// after an operation to show that it did not change. The status check is an EXPECT because ASSERT
// macros can only be used in functions that return void. This allocates, so call it before a fault
// is armed or after it has ended.
std::u16string render(const iStatus2Description& description) {
    tWideString text;
    tStatus2 status;
    description.toString(text, status);
    EXPECT_EQ(status.getCode(), 0);
    return wide(text);
}

// The counterpart for a single reportable, which has no toString in use here, so its text comes
// from a text translator made for this one call.
std::u16string render(const iVariantReportable& reportable) {
    tWideString text;
    tStatus2 status;
    tTextReportableTranslator translator;
    translator.translateReportable(reportable, text, status);
    EXPECT_EQ(status.getCode(), 0);
    return wide(text);
}

// clone hands back a bare tObject that the caller owns. If it does not answer for T, the copy is
// deleted here, because the returned empty pointer could no longer free it. Callers must therefore
// test the result before using it, as most tests do with ASSERT_TRUE.
template <class T> std::unique_ptr<T> cloneAs(const T& source, tStatus2& status) {
    tObject* copy = source.clone(status);
    T* typed = kobCast<T>(copy);
    if (!typed)
        delete copy;
    return std::unique_ptr<T>(typed);
}

// Picks the equals to call from the left operand alone; the right one may be of a different class
// and is then expected to compare unequal. The two classes derived from tGenericStatusDescription
// take the first branch, since the cast answers for a base class too. A description outside both
// families fails the test instead of just counting as unequal.
bool descriptionsEqual(const iStatus2Description& a, const iStatus2Description& b, tStatus2& status) {
    if (const auto* generic = kobCast<tGenericStatusDescription>(&a))
        return generic->equals(b, status);
    if (const auto* items = kobCast<tStatus2Description>(&a))
        return items->equals(b, status);
    ADD_FAILURE() << "not a host description";
    return false;
}

// Holds a factory instead of an object, so a test can make as many independent instances of one
// case as it needs. The name shows up in failure messages.
struct tReportableCase {
    const char* name;
    std::function<std::unique_ptr<iVariantReportable>()> make;
};

// Each case must be unequal to each other case, because the clone test compares them pairwise.
// Close neighbours are deliberate: IDs 6109 and 6110, the same attribute with values 10073 and
// 10072, and a list of two allowed values beside an empty list. The stream test uses the same set,
// so a new case is covered there as well.
std::vector<tReportableCase> reportableCases() {
    return {
        {"property 6109", [] { return std::make_unique<tPropertyIDReportable>(6109); }},
        {"property 6110", [] { return std::make_unique<tPropertyIDReportable>(6110); }},
        {"enum value K", [] { return std::make_unique<tEnumPropertyReportable>(4176, 10073); }},
        {"enum value J", [] { return std::make_unique<tEnumPropertyReportable>(4176, 10072); }},
        {"enum allowed",
         [] {
             tStatus2 status;
             // The array ends with the lambda while the reportable lives on, so the reportable has
             // to keep its own copy of the values.
             const int32_t allowed[] = {10143, 10144};
             return std::make_unique<tEnumPropertyReportable>(4147, allowed, 2u, status);
         }},
        {"enum allowed none",
         [] {
             tStatus2 status;
             return std::make_unique<tEnumPropertyReportable>(4147, nQZCABS100::tVector<int32_t>(), status);
         }},
        {"time", [] { return std::make_unique<tZRTimeAbsoluteReportable>(kLeapDay); }},
        {"time + 1 s",
         [] { return std::make_unique<tZRTimeAbsoluteReportable>(tZRTimeAbsolute(3792054897, 0)); }},
    };
}

// Same scheme as tReportableCase, for whole descriptions. Calling make twice gives two equal but
// separate objects, which the clearing test relies on.
struct tDescriptionCase {
    const char* name;
    std::function<std::unique_ptr<iStatus2Description>()> make;
};

// The order matters: the allocation failure test picks cases by position, using 0 (generic), 3
// (with F64, doubles) and 6 (report items). Put new cases at the end, and make them differ from
// each existing case, since the clone test compares them pairwise.
std::vector<tDescriptionCase> descriptionCases() {
    return {
        {"generic",
         [] {
             auto d = std::make_unique<tGenericStatusDescription>();
             tStatus2 s;
             d->set(kUsageChannelName, u"ai0", s);
             d->setAttributeAndCorrespondingValue(4149, 10113, s);
             d->setWithAttributeID(122, 4148, s);
             return d;
         }},
        {"generic, other case in the name",
         [] {
             auto d = std::make_unique<tGenericStatusDescription>();
             tStatus2 s;
             // The only difference from the first case is the case of the letters. The two must
             // compare unequal, so a channel name given as plain text is compared
             // case-sensitively.
             d->set(kUsageChannelName, u"AI0", s);
             d->setAttributeAndCorrespondingValue(4149, 10113, s);
             d->setWithAttributeID(122, 4148, s);
             return d;
         }},
        {"with F64, same entries",
         [] {
             // Holds the same three entries as the first case and differs only in its class.
             // Equality must take the class into account, not just the entries.
             auto d = std::make_unique<tGenericStatusDescriptionWithF64>();
             tStatus2 s;
             d->set(kUsageChannelName, u"ai0", s);
             d->setAttributeAndCorrespondingValue(4149, 10113, s);
             d->setWithAttributeID(122, 4148, s);
             return d;
         }},
        {"with F64, doubles",
         [] {
             auto d = std::make_unique<tGenericStatusDescriptionWithF64>();
             tStatus2 s;
             nQZKOB100::tGUID guid;
             guid.bytes[15] = 7;
             d->set(kUsageComponentGUID, guid, s);
             d->set(316, -1.5, s);
             d->setAttributeAndCorrespondingValue(6109, 1000.0, s);
             d->set(275, 3u, s);
             return d;
         }},
        {"conflicting",
         [] {
             auto d = std::make_unique<tConflictingAttributesStatusDescription>();
             tStatus2 s;
             d->set(100, 10050.0, 1685, 14835.0, s);
             return d;
         }},
        {"conflicting, IDs only",
         [] {
             auto d = std::make_unique<tConflictingAttributesStatusDescription>();
             tStatus2 s;
             // Names the same two attributes as the case before but gives no values, so a conflict
             // without values must not equal one with values.
             d->set(100, 1685, s);
             return d;
         }},
        {"report items",
         [] {
             auto d = std::make_unique<tStatus2Description>();
             tStatus2 s;
             d->addReportItem(43, tPropertyIDReportable(6125), s);
             d->addNewline(s);
             d->addReportItem(36, tZRTimeAbsoluteReportable(kLeapDay), s);
             return d;
         }},
        {"report items, other key",
         [] {
             auto d = std::make_unique<tStatus2Description>();
             tStatus2 s;
             // Key 169 instead of 43 is the sole difference from the case before, which shows that
             // equality looks at an item's key and not just at its reportable.
             d->addReportItem(169, tPropertyIDReportable(6125), s);
             d->addNewline(s);
             d->addReportItem(36, tZRTimeAbsoluteReportable(kLeapDay), s);
             return d;
         }},
    };
}

} // namespace

// Equality is checked in both directions. Since i and j both run over the full list, each unequal
// pair is also tried both ways round: 8 cases give 8 * 7 = 56 comparisons.
TEST(HostReportables, CloneEqualsItsSourceAndNothingElse) {
    const auto cases = reportableCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        auto source = cases[i].make();
        tStatus2 status;
        auto copy = cloneAs<iVariantReportable>(*source, status);
        // An ASSERT, because the lines below dereference the copy.
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->equals(*source, status));
        EXPECT_TRUE(source->equals(*copy, status));
        EXPECT_EQ(render(*copy), render(*source));
        for (size_t j = 0; j < cases.size(); ++j) {
            if (j == i)
                continue;
            EXPECT_FALSE(source->equals(*cases[j].make(), status)) << "against " << cases[j].name;
        }
        // Comparing objects of different kinds is an ordinary "no" and must not leave an error in
        // the status. This also guards the checks above, because with an error status equals
        // returns false regardless of content.
        EXPECT_EQ(status.getCode(), 0);
    }
}

// Fixes the text rules by example. A known ID is written as its name with the number in
// parentheses, an unknown one as the bare number, so 987654 stays 987654 and the value 5 stays 5.
// Allowed values get brackets when there are several or none, while a single one stands without
// them.
TEST(HostReportables, TextOfEachKind) {
    const struct {
        std::function<std::unique_ptr<iVariantReportable>()> make;
        std::u16string text;
    } cases[] = {
        {[] { return std::make_unique<tPropertyIDReportable>(6109); }, u"kAttrMax (6109)"},
        {[] { return std::make_unique<tPropertyIDReportable>(987654); }, u"987654"},
        {[] { return std::make_unique<tEnumPropertyReportable>(4176, 10073); },
         u"kAttrThermocoupleType (4176) = kThermocoupleTypeK (10073)"},
        {[] { return std::make_unique<tEnumPropertyReportable>(4176, 5); },
         u"kAttrThermocoupleType (4176) = 5"},
        {[] {
             tStatus2 s;
             // Three values show the bracketed form with its separators; the next two cases reduce
             // the list to one value and then to none.
             const int32_t allowed[] = {10143, 10144, 10325};
             return std::make_unique<tEnumPropertyReportable>(4147, allowed, 3u, s);
         },
         u"kAttrTemperatureUnits (4147) in [kUnitsDegC (10143), kUnitsDegF (10144), kUnitsKelvin (10325)]"},
        {[] {
             tStatus2 s;
             const int32_t allowed[] = {10143};
             return std::make_unique<tEnumPropertyReportable>(4147, allowed, 1u, s);
         },
         u"kAttrTemperatureUnits (4147) in kUnitsDegC (10143)"},
        {[] {
             tStatus2 s;
             // A null pointer is acceptable when the count is 0, and the result is an empty list,
             // not an error.
             return std::make_unique<tEnumPropertyReportable>(4147, nullptr, 0u, s);
         },
         u"kAttrTemperatureUnits (4147) in []"},
        {[] { return std::make_unique<tZRTimeAbsoluteReportable>(kLeapDay); }, u"2024-02-29T12:34:56.5Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(render(*c.make()), c.text);
}

namespace {
// A translator without the empty-container interface that shows where each role lands.
struct tMarkingTranslator : iReportableTranslator {
    // Each role returns its own character, so an expected string reads as a trace of the calls
    // that translate made and of their order.
    const char16_t* getOpeningText() override { return u"<"; }
    // This one appends to the output itself, whereas the text getters fill in a separate text for
    // the caller to place. The caret therefore marks the exact point at which translate called it.
    void actOnOutput(tWideString& output, tStatus2&) override { output.append(u"^"); }
    void getDoubleText(double, tWideString& text, tStatus2&) override { text = u"d"; }
    void getWideStringText(const char16_t*, uint32_t, tWideString& text, tStatus2&) override { text = u"s"; }
    void getInt32Text(int32_t, tWideString& text, tStatus2&) override { text = u"i"; }
    void getUInt32Text(uint32_t, tWideString& text, tStatus2&) override { text = u"u"; }
    void getAttributeIDText(int32_t, tWideString& text, tStatus2&) override { text = u"A"; }
    void getEnumValueText(int32_t, tWideString& text, tStatus2&) override { text = u"E"; }
    void getTimeText(const tZRTimeAbsolute&, tWideString& text, tStatus2&) override { text = u"T"; }
    const char16_t* getValueSeparatorText() override { return u","; }
    // The tilde appears in none of the expected strings, so a range separator used for a plain
    // list of values would show up as a failure.
    const char16_t* getRangeSeparatorText() override { return u"~"; }
    const char16_t* getPropertyValueSeparatorText() override { return u"="; }
    const char16_t* getAllowedValuesSeparatorText() override { return u":"; }
};
} // namespace

// For the list the trace is: opening "<", the action "^", attribute "A", the allowed-values
// separator ":", the action again, then "E,E,E". The action runs twice there, once for the whole
// reportable and once for the nested list. A single value has no nested list, so it gives just
// "<^A=E".
TEST(HostReportables, TranslateUsesTheTranslatorsRolesInOrder) {
    tStatus2 status;
    const int32_t allowed[] = {1, 2, 3};
    const tEnumPropertyReportable list(4147, allowed, 3u, status);
    const tEnumPropertyReportable none(4147, nullptr, 0u, status);
    const struct {
        // A reference member can hold a temporary here because brace initialisation of an
        // aggregate extends the temporary's life to that of the array. Giving the struct a
        // constructor would end that, and the references would dangle.
        const iVariantReportable& reportable;
        std::u16string text;
    } cases[] = {
        {tPropertyIDReportable(6109), u"<^A"},
        {tEnumPropertyReportable(4176, 10073), u"<^A=E"},
        {list, u"<^A:^E,E,E"},
        // No empty-container text without the interface.
        {none, u"<^A:^"},
        {tZRTimeAbsoluteReportable(kLeapDay), u"<^T"},
    };
    for (const auto& c : cases) {
        tMarkingTranslator translator;
        // Starting with "x" shows that translate appends to the text it is given and does not
        // replace it.
        tWideString text(u"x");
        c.reportable.translate(translator, text, status);
        EXPECT_EQ(wide(text), u"x" + c.text);
    }
    EXPECT_EQ(status.getCode(), 0);
}

// The digits are the fewest that read back to the same double: 0.1 needs one, while 0.1 + 0.2 is a
// different double and needs 17. 1e16 is still written out in full, whereas 1e20 and 1e-07 take an
// exponent. Negative zero keeps its sign. Comparing text also makes the NaN case testable, as NaN
// does not equal itself.
TEST(Translator, DoublesAreShortestRoundTrip) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{1000.0, "1000"},
                 {0.1, "0.1"},
                 {-1.5, "-1.5"},
                 {1e-07, "1e-07"},
                 {1.0 / 3.0, "0.3333333333333333"},
                 {0.1 + 0.2, "0.30000000000000004"},
                 {1e20, "1e+20"},
                 {1e16, "10000000000000000"},
                 {123456789012.0, "123456789012"},
                 {-0.0, "-0"},
                 {std::numeric_limits<double>::infinity(), "inf"},
                 {-std::numeric_limits<double>::infinity(), "-inf"},
                 {std::nan(""), "nan"}};
    for (const auto& c : cases) {
        // The longest text in the table is 0.30000000000000004, 19 characters, so it fits with its
        // terminator.
        char text[32];
        tTextReportableTranslator::formatDouble(c.value, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}

// A time is whole seconds since the start of 1904 plus a fraction in units of 2^-64 second, so
// 2^62 gives .25 and 2^63 gives .5. For kLeapDay, 3792054896 - 3786912000 = 5142896 seconds after
// the start of 2024, which is 59 days and 45296 seconds: 29 February, 12:34:56. Negative seconds
// count back from 1904. Trailing zeros are dropped, and the decimal point too when no fraction
// remains.
TEST(Translator, TimesAreIsoUtc) {
    const struct {
        tZRTimeAbsolute time;
        const char* text;
    } cases[] = {
        {tZRTimeAbsolute(0, 0), "1904-01-01T00:00:00Z"},
        {tZRTimeAbsolute(2082844800, 0), "1970-01-01T00:00:00Z"},
        {kLeapDay, "2024-02-29T12:34:56.5Z"},
        {tZRTimeAbsolute(-1, 0), "1903-12-31T23:59:59Z"},
        {tZRTimeAbsolute(3786912000, uint64_t(1) << 62), "2024-01-01T00:00:00.25Z"},
        // A fraction below a nanosecond is cut.
        {tZRTimeAbsolute(3786912000, 1), "2024-01-01T00:00:00Z"},
    };
    for (const auto& c : cases) {
        char text[48];
        tTextReportableTranslator::formatTime(c.time, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}

// The pairwise check matters most for the generic description and the F64 one with the same
// entries. Each in turn is the left operand, so neither class may accept the other as equal.
TEST(Descriptions, CloneEqualsItsSourceAndNothingElse) {
    const auto cases = descriptionCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        auto source = cases[i].make();
        tStatus2 status;
        auto copy = cloneAs<iStatus2Description>(*source, status);
        ASSERT_TRUE(copy);
        EXPECT_TRUE(descriptionsEqual(*copy, *source, status));
        EXPECT_TRUE(descriptionsEqual(*source, *copy, status));
        EXPECT_EQ(render(*copy), render(*source));
        for (size_t j = 0; j < cases.size(); ++j) {
            if (j == i)
                continue;
            EXPECT_FALSE(descriptionsEqual(*source, *cases[j].make(), status)) << "against " << cases[j].name;
        }
        EXPECT_EQ(status.getCode(), 0);
    }
}

// NaN compares unequal to itself, and that must carry through to the descriptions that hold it. A
// copy is therefore unequal to its source although nothing went wrong.
TEST(Descriptions, NaNNeverEquals) {
    const double nan = std::nan("");
    tStatus2 status;
    tGenericStatusDescriptionWithF64 withNaN;
    withNaN.set(36, nan, status);
    EXPECT_FALSE(withNaN.equals(*cloneAs<iStatus2Description>(withNaN, status), status));
    // Even the same object is unequal to itself here, so equals cannot take a shortcut when both
    // addresses match.
    EXPECT_FALSE(withNaN.equals(withNaN, status));

    tConflictingAttributesStatusDescription conflicting;
    // One NaN among the two values is enough; the other is an ordinary 1.0.
    conflicting.set(100, nan, 1685, 1.0, status);
    EXPECT_FALSE(conflicting.equals(*cloneAs<iStatus2Description>(conflicting, status), status));

    tGenericStatusDescriptionWithF64 plain;
    // The control case: with 1.5 in place of NaN the same steps give equality, so the failures
    // above come from the NaN and not from cloning.
    plain.set(36, 1.5, status);
    EXPECT_TRUE(plain.equals(*cloneAs<iStatus2Description>(plain, status), status));
    EXPECT_EQ(status.getCode(), 0);
}

// The assignment operator has no status parameter, so a failed copy can only be noticed through
// allocationFailed. Callers must ask for it after assigning.
TEST(Descriptions, AssignmentCopiesEntriesAndMarksAFailedCopy) {
    tStatus2 status;
    tGenericStatusDescriptionWithF64 source;
    source.set(kUsageChannelName, u"ai0", status);
    source.setAttributeAndCorrespondingValue(6109, 2.5, status);
    tGenericStatusDescriptionWithF64 target;
    // An entry that the source lacks. The equality below holds only if assignment replaces the old
    // entries and does not add to them.
    target.set(316, 1, status);
    target = source;
    EXPECT_FALSE(target.allocationFailed());
    EXPECT_TRUE(target.equals(source, status));

    tGenericStatusDescriptionWithF64 kept;
    kept.set(316, 1, status);
    const std::u16string before = render(kept);
    {
        // The fault is confined to this block so that the render below can allocate again.
        tKEPAllocationFault fault(1, true);
        kept = source;
    }
    EXPECT_TRUE(kept.allocationFailed());
    // A failed assignment must leave the old entries in place, not an empty or half-filled list.
    EXPECT_EQ(render(kept), before);
    EXPECT_EQ(status.getCode(), 0);
}

// Looks at the entries as they are stored, without going through any text. The vector lists usage
// and data type in the order in which the entries were set.
TEST(Descriptions, LookupsSeeWhatWasFiled) {
    tStatus2 status;
    tGenericStatusDescriptionWithF64 generic;
    generic.setWithAttributeID(43, 8861, status);
    // One call files two entries, the attribute ID and then its value, which is why five calls
    // give six expected rows. setWithEnumAttrValue below differs in filing its attribute and value
    // as a single entry.
    generic.setAttributeAndCorrespondingValue(8860, 10450, status);
    generic.set(kUsageChannelName, tCaseInsensitiveBasicString(u"ai0"), status);
    generic.set(276, 0.5, status);
    generic.setWithEnumAttrValue(174, 4147, 10065, status);
    const tUsageAndDataType expected[] = {{43, kDataTypeAttributeID},
                                          {kUsageAttribute, kDataTypeAttributeID},
                                          {kUsageAttributeValue, kDataTypeInt32},
                                          {0, kDataTypeWideString},
                                          {276, kDataTypeDouble},
                                          {174, kDataTypeEnumAttrValue}};
    const auto& list = generic.getUsageAndDataTypeVector();
    // Must stop the test on a mismatch, since the loop below indexes the expected array by the
    // size of the list.
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i], expected[i]) << i;

    tStatus2Description items;
    // Key 0 is worth testing because it is a real usage, the one of the channel name in the table
    // above. An empty description must not claim to hold it.
    EXPECT_FALSE(items.findMatchingUsageType(0));
    items.addNewline(status);
    EXPECT_FALSE(items.findMatchingUsageType(0)); // a line break is no item
    items.addReportItem(43, tPropertyIDReportable(6125), status);
    EXPECT_TRUE(items.findMatchingUsageType(43));
    EXPECT_FALSE(items.findMatchingUsageType(0));
    // A line break does count as an item here, although a search by usage does not find it. Code
    // that walks the items by index has to test isNewline first.
    ASSERT_EQ(items.getItemCount(), 2u);
    EXPECT_TRUE(items.getItem(0).isNewline());
    EXPECT_EQ(items.getItem(1).key, 43);
    EXPECT_EQ(status.getCode(), 0);
}

// Uses two separate objects per case, so each of the two ways to empty a description starts from a
// full one. The check goes by the rendered text, which must be empty.
TEST(Descriptions, ClearAndMakeEmptyRemoveEverything) {
    for (const auto& c : descriptionCases()) {
        SCOPED_TRACE(c.name);
        auto a = c.make();
        auto b = c.make();
        a->clear();
        b->_makeEmpty();
        EXPECT_EQ(render(*a), u"");
        EXPECT_EQ(render(*b), u"");
    }
}

// The casts start from tObject pointers, so the answer depends on the object's real class and not
// on the static type. A class must answer for itself and its bases, and must refuse siblings and
// more derived classes.
TEST(Descriptions, CastsAnswerForEveryBase) {
    tStatus2 status;
    tConflictingAttributesStatusDescription conflicting;
    tObject* object = &conflicting;
    EXPECT_NE(kobCast<tConflictingAttributesStatusDescription>(object), nullptr);
    EXPECT_NE(kobCast<tGenericStatusDescriptionWithF64>(object), nullptr);
    EXPECT_NE(kobCast<tGenericStatusDescription>(object), nullptr);
    EXPECT_NE(kobCast<iStatus2Description>(object), nullptr);
    EXPECT_NE(kobCast<nQZKOB100::iCloneable>(object), nullptr);
    EXPECT_NE(kobCast<nQZKOB100::iExternalizable>(object), nullptr);
    // Casting to the root type must give back the same address.
    EXPECT_EQ(kobCast<tObject>(object), object);
    EXPECT_EQ(kobCast<tStatus2Description>(object), nullptr);

    tGenericStatusDescriptionWithF64 f64;
    // The reverse direction: an object of the base class must not pass for the derived one.
    EXPECT_EQ(kobCast<tConflictingAttributesStatusDescription>(static_cast<tObject*>(&f64)), nullptr);

    tStatus2Description items;
    EXPECT_NE(kobCast<iStatus2Description>(static_cast<tObject*>(&items)), nullptr);
    EXPECT_EQ(kobCast<tGenericStatusDescription>(static_cast<tObject*>(&items)), nullptr);

    tEnumPropertyReportable reportable(1, 2);
    EXPECT_NE(kobCast<iVariantReportable>(static_cast<tObject*>(&reportable)), nullptr);
    EXPECT_NE(kobCast<nQZKOB100::iCloneableExternalizable>(static_cast<tObject*>(&reportable)), nullptr);
    EXPECT_EQ(kobCast<tPropertyIDReportable>(static_cast<tObject*>(&reportable)), nullptr);

    tTextReportableTranslator translator;
    // This answer goes with the text of an empty list: the text translator has the interface and
    // writes "[]", while the marking translator lacks it and writes nothing after the separator.
    EXPECT_NE(kobCast<iReportableTranslatorForEmptyContainers>(static_cast<tObject*>(&translator)), nullptr);
    tMarkingTranslator marking;
    EXPECT_EQ(kobCast<iReportableTranslatorForEmptyContainers>(static_cast<tObject*>(&marking)), nullptr);
}

TEST(Renderer, OneReadableLinePerStatus) {
    tStatus2 scratch;
    tGenericStatusDescriptionWithF64 range;
    range.set(kUsageChannelName, u"temp0", scratch);
    range.setAttributeAndCorrespondingValue(6109, 1000.0, scratch);

    tStatus2Description items;
    items.addReportItem(43, tPropertyIDReportable(6125), scratch);
    items.addReportItem(43, tPropertyIDReportable(12166), scratch);
    items.addNewline(scratch);
    const int32_t allowed[] = {10143, 10144};
    items.addReportItem(171, tEnumPropertyReportable(4147, allowed, 2u, scratch), scratch);
    items.addReportItem(36, tZRTimeAbsoluteReportable(kLeapDay), scratch);

    tGenericStatusDescription sysCal;
    sysCal.setWithEnumAttrValue(25, 8856, 1, scratch);
    nQZKOB100::tGUID guid;
    for (uint8_t i = 0; i < 16; ++i)
        guid.bytes[i] = static_cast<uint8_t>(i * 17);
    sysCal.set(kUsageComponentGUID, guid, scratch);
    sysCal.setWithAttributeID(122, 8859, scratch);
    sysCal.set(275, uint32_t(4), scratch);
    sysCal.set(316, int32_t(-3), scratch);

    tConflictingAttributesStatusDescription conflict;
    conflict.set(kUsageChannelName, u"ai1", scratch);
    conflict.set(100, 10050.0, 1685, 14835.0, scratch);
    ASSERT_EQ(scratch.getCode(), 0);

    const struct {
        int32_t code;
        const char* component;
        const char* source;
        int32_t line;
        const iStatus2Description* description;
        std::string text;
    } cases[] = {
        {-200077, "qztovku", "source/misc", 123, &range,
         "error -200077 kErrorValueOutOfRange: channel \"temp0\"; "
         "attribute kAttrMax (6109) = 1000 (qztovku source/misc line 123)"},
        {-201298, "qztovku", "source/tBridgeExpert", 7, &items,
         "error -201298 kErrorInitialBridgeOverdetermined: "
         "43: kAttrInitialBridgeVoltage (6125), 43: kAttrInitialBridgeRatio (12166); "
         "171: kAttrTemperatureUnits (4147) in [kUnitsDegC (10143), kUnitsDegF (10144)], "
         "36: 2024-02-29T12:34:56.5Z (qztovku source/tBridgeExpert line 7)"},
        {-89000, "qztovku", "source/misc", 5, nullptr,
         "error -89000 kErrorRequiredObjectMissing (qztovku source/misc line 5)"},
        {200043, "qztovku", "source/tSysCal", 9, &sysCal,
         "warning 200043 kWarningCalExpired: "
         "usage 25 kAttrSysCalEnable (8856) = 1; component GUID 00112233-4455-6677-8899-aabbccddeeff; "
         "usage 122 kAttrSysCalExpirationDate (8859); usage 275 4; usage 316 -3 (qztovku source/tSysCal line "
         "9)"},
        {-201279, "qztovku", "source/tEddyExpert", 2, &conflict,
         "error -201279 kErrorCouplingConflict: channel \"ai1\"; "
         "attribute kAttrCoupling (100) = 10050 conflicts with attribute kAttrUsageType (1685) = 14835 "
         "(qztovku source/tEddyExpert line 2)"},
        {-12345, "", "", 0, nullptr, "error -12345"},
    };
    for (const auto& c : cases) {
        tStatus2 status;
        status._allocateImplementationObject(c.code, c.component, c.source, c.line, c.description);
        EXPECT_EQ(renderStatus(status), c.text);
    }
    EXPECT_EQ(renderStatus(tStatus2()), "success 0");
}

TEST(Renderer, WritesUtf8) {
    tStatus2 scratch;
    tGenericStatusDescription description;
    // e acute, a thermometer (a surrogate pair) and a lone high surrogate.
    const char16_t name[] = {u'c', 0x00E9, 0xD83C, 0xDF21, 0xD800, 0};
    description.set(kUsageChannelName, name, scratch);
    tStatus2 status;
    status._allocateImplementationObject(-1, "", "", 0, &description);
    // The accented letter becomes C3 A9. The pair D83C DF21 joins to U+1F321, which becomes F0 9F
    // 8C A1. The lone D800 has no valid UTF-8 form and is replaced by U+FFFD, written as EF BF BD,
    // so the output stays valid even when the input is not.
    EXPECT_EQ(renderStatus(status), "error -1: channel \"c\xC3\xA9\xF0\x9F\x8C\xA1\xEF\xBF\xBD\"");
}

namespace {

// Runs an operation with the nth allocation failing, for n = 1, 2, ... until it succeeds. Each
// failure must report -50352 and leave the object as it was; nothing may leak.
struct tFaultCase {
    const char* name;
    // Builds the object, runs the operation with the fault armed, checks the object, returns the code.
    std::function<int32_t(uint64_t)> run;
};

// An operation that allocates twice fails for n = 1 and n = 2 and succeeds for n = 3, so failures
// ends at 2. The upper bound keeps an operation that never succeeds from looping for ever.
void runUntilSuccess(const tFaultCase& c) {
    SCOPED_TRACE(c.name);
    uint64_t failures = 0;
    for (uint64_t n = 1; n < 64; ++n) {
        const int64_t live = kepLiveAllocationCount();
        const int32_t code = c.run(n);
        // Works because run destroys what it builds before it returns. A run must not keep an
        // object alive past its end, or it would be counted as a leak.
        EXPECT_EQ(kepLiveAllocationCount(), live) << "fault at " << n;
        if (code == 0)
            break;
        EXPECT_EQ(code, kOutOfMemory) << "fault at " << n;
        ++failures;
    }
    // Without this a case that never allocates would succeed at n = 1 and pass without having
    // tested anything.
    EXPECT_GT(failures, 0u) << "the operation allocates nothing";
}

using tF64Operation = std::function<void(tGenericStatusDescriptionWithF64&, tStatus2&)>;

// On a description whose lists are full, so that a new entry must grow them.
tFaultCase onF64(const char* name, tF64Operation operation) {
    // The operation is captured by value because the returned case outlives this function's
    // parameters. Each run builds its own description, so an earlier failure cannot affect a later
    // one.
    return {name, [operation](uint64_t n) {
                tGenericStatusDescriptionWithF64 description;
                tStatus2 fill;
                for (int32_t i = 0; i < 4; ++i)
                    description.set(200 + i, i, fill);
                // Taken before the fault is armed, because rendering allocates too and would
                // otherwise use up the failing allocation.
                const std::u16string before = render(description);
                tStatus2 status;
                {
                    tKEPAllocationFault fault(n);
                    operation(description, status);
                }
                if (status.getCode() != 0) {
                    // A call that files two entries is held to this as well: if the second cannot
                    // be stored, the first must not stay behind.
                    EXPECT_EQ(render(description), before);
                }
                return status.getCode();
            }};
}

} // namespace

TEST(Descriptions, AllocationFailuresReportAndLeakNothing) {
    // Arguments are built before the fault is armed, so that only the operation meets it.
    const tCaseInsensitiveBasicString name(u"temp0");
    // Captured by reference in the assign case below, so it has to live as long as the table of
    // cases.
    tGenericStatusDescriptionWithF64 other;
    tStatus2 built;
    other.set(0, u"ai0", built);
    other.set(145, u"a scale name", built);
    const tFaultCase cases[] = {
        onF64("set text", [](auto& d, tStatus2& s) { d.set(0, u"temp0", s); }),
        onF64("set case-insensitive text", [&name](auto& d, tStatus2& s) { d.set(0, name, s); }),
        onF64("set GUID", [](auto& d, tStatus2& s) { d.set(1, nQZKOB100::tGUID(), s); }),
        onF64("set signed", [](auto& d, tStatus2& s) { d.set(316, int32_t(-1), s); }),
        onF64("set unsigned", [](auto& d, tStatus2& s) { d.set(275, uint32_t(1), s); }),
        onF64("set double", [](auto& d, tStatus2& s) { d.set(36, 1.5, s); }),
        onF64("set attribute ID", [](auto& d, tStatus2& s) { d.setWithAttributeID(43, 6109, s); }),
        onF64("set enum value", [](auto& d, tStatus2& s) { d.setWithEnumAttrValue(25, 8856, 1, s); }),
        onF64("pair with signed",
              [](auto& d, tStatus2& s) { d.setAttributeAndCorrespondingValue(4149, 1, s); }),
        onF64("pair with text",
              [](auto& d, tStatus2& s) { d.setAttributeAndCorrespondingValue(4148, u"ai1", s); }),
        onF64("pair with double",
              [](auto& d, tStatus2& s) { d.setAttributeAndCorrespondingValue(6109, 1.0, s); }),
        onF64("assign", [&other](auto& d, tStatus2& s) { d.assign(other, s); }),
        {"clone",
         [](uint64_t n) {
             auto source = descriptionCases()[3].make(); // doubles, GUID and a pair
             tStatus2 status;
             // Declared outside the block so that the copy can be checked and deleted once the
             // fault has ended.
             tObject* copy;
             {
                 tKEPAllocationFault fault(n);
                 copy = source->clone(status);
             }
             // Null and an error must go together: no copy without an error left unreported, and
             // no error along with a copy that the caller might forget to free.
             EXPECT_EQ(copy == nullptr, status.getCode() != 0);
             // Must happen inside the run, before the live allocations are counted again. Deleting
             // null does nothing, so the failed case needs no branch.
             delete copy;
             return status.getCode();
         }},
        {"report item",
         [](uint64_t n) {
             tStatus2Description items;
             tStatus2 fill;
             for (int32_t i = 0; i < 4; ++i)
                 items.addReportItem(43, tPropertyIDReportable(i), fill);
             tStatus2 status;
             const int32_t allowed[] = {1, 2, 3};
             // Built with the fill status and before the fault, so the failure can only hit the
             // addition: copying the reportable or growing the list.
             const tEnumPropertyReportable reportable(4147, allowed, 3u, fill);
             {
                 tKEPAllocationFault fault(n);
                 items.addReportItem(171, reportable, status);
             }
             // All or nothing: after a failure the four earlier items remain, with no empty slot
             // for the fifth.
             EXPECT_EQ(items.getItemCount(), status.getCode() ? 4u : 5u);
             return status.getCode();
         }},
        {"newline",
         [](uint64_t n) {
             tStatus2Description items;
             tStatus2 fill;
             for (int32_t i = 0; i < 4; ++i)
                 items.addNewline(fill);
             tStatus2 status;
             {
                 tKEPAllocationFault fault(n);
                 items.addNewline(status);
             }
             EXPECT_EQ(items.getItemCount(), status.getCode() ? 4u : 5u);
             return status.getCode();
         }},
        {"clone report items",
         [](uint64_t n) {
             auto source = descriptionCases()[6].make();
             tStatus2 status;
             tObject* copy;
             {
                 tKEPAllocationFault fault(n);
                 copy = source->clone(status);
             }
             EXPECT_EQ(copy == nullptr, status.getCode() != 0);
             delete copy;
             return status.getCode();
         }},
        {"allowed values",
         [](uint64_t n) {
             tStatus2 status;
             const int32_t allowed[] = {1, 2, 3};
             tKEPAllocationFault fault(n);
             // Here the constructor is the operation under test, so the object is made after the
             // fault is armed. A constructor cannot return an error, so the failure shows in the
             // status and in an empty list of allowed values.
             tEnumPropertyReportable reportable(4147, allowed, 3u, status);
             EXPECT_EQ(reportable.getAllowedValues().size(), status.getCode() ? 0u : 3u);
             return status.getCode();
         }},
        {"toString",
         [](uint64_t n) {
             auto source = descriptionCases()[6].make();
             tWideString text;
             tStatus2 status;
             tKEPAllocationFault fault(n);
             source->toString(text, status);
             return status.getCode();
         }},
        {"write to a stream",
         [](uint64_t n) {
             auto source = descriptionCases()[0].make();
             // The source and the stream both exist before the fault is armed, so the failing
             // allocation falls within the write.
             tMemoryObjectStream stream;
             tStatus2 status;
             tKEPAllocationFault fault(n);
             source->writeExternal(stream, status);
             return status.getCode();
         }},
    };
    for (const auto& c : cases)
        runUntilSuccess(c);
}

// Calls pass the status along without checking it in between, so each must do nothing when it
// already holds an error. Setters leave the object alone, clone returns null, and equals returns
// false even for an object and itself.
TEST(Descriptions, AnErrorStatusChangesNothing) {
    tGenericStatusDescriptionWithF64 generic;
    tConflictingAttributesStatusDescription conflicting;
    tStatus2Description items;
    tStatus2 fill;
    generic.set(0, u"ai0", fill);
    conflicting.set(100, 1685, fill);
    items.addReportItem(43, tPropertyIDReportable(6109), fill);
    tMemoryObjectStream stream;
    // Gives the stream one value, so that an unwanted read would move the position and an unwanted
    // write would raise the count.
    stream.writeInt32(5, fill);
    const std::u16string genericText = render(generic), conflictingText = render(conflicting),
                         itemsText = render(items);

    const std::function<void(tStatus2&)> operations[] = {
        [&](tStatus2& s) { generic.set(1, u"x", s); },
        [&](tStatus2& s) { generic.set(1, tCaseInsensitiveBasicString(), s); },
        [&](tStatus2& s) { generic.set(1, nQZKOB100::tGUID(), s); },
        [&](tStatus2& s) { generic.set(1, int32_t(1), s); },
        [&](tStatus2& s) { generic.set(1, uint32_t(1), s); },
        [&](tStatus2& s) { generic.set(1, 1.0, s); },
        [&](tStatus2& s) { generic.setWithAttributeID(1, 1, s); },
        [&](tStatus2& s) { generic.setWithEnumAttrValue(1, 1, 1, s); },
        [&](tStatus2& s) { generic.setAttributeAndCorrespondingValue(1, 1, s); },
        [&](tStatus2& s) { generic.setAttributeAndCorrespondingValue(1, 1.0, s); },
        [&](tStatus2& s) { generic.setAttributeAndCorrespondingValue(1, u"x", s); },
        [&](tStatus2& s) { generic.assign(tGenericStatusDescriptionWithF64(), s); },
        [&](tStatus2& s) { conflicting.set(1, 2, s); },
        [&](tStatus2& s) { conflicting.set(1, 1.0, 2, 2.0, s); },
        [&](tStatus2& s) { items.addReportItem(0, tPropertyIDReportable(1), s); },
        [&](tStatus2& s) { items.addNewline(s); },
        [&](tStatus2& s) { EXPECT_EQ(generic.clone(s), nullptr); },
        [&](tStatus2& s) { EXPECT_EQ(items.clone(s), nullptr); },
        [&](tStatus2& s) { EXPECT_EQ(tPropertyIDReportable(1).clone(s), nullptr); },
        [&](tStatus2& s) { EXPECT_FALSE(generic.equals(generic, s)); },
        [&](tStatus2& s) { EXPECT_FALSE(items.equals(items, s)); },
        [&](tStatus2& s) { EXPECT_FALSE(tPropertyIDReportable(1).equals(tPropertyIDReportable(1), s)); },
        [&](tStatus2& s) {
            const int32_t allowed[] = {1};
            // A constructor cannot refuse to run, so with an error status it has to leave the list
            // empty.
            EXPECT_TRUE(tEnumPropertyReportable(1, allowed, 1u, s).getAllowedValues().empty());
        },
        [&](tStatus2& s) {
            tWideString text;
            generic.toString(text, s);
            items.toString(text, s);
            conflicting.toString(text, s);
            tTextReportableTranslator translator;
            translator.translateReportable(tPropertyIDReportable(1), text, s);
            // A single text passes through four rendering calls, and none of them may add to it.
            EXPECT_TRUE(text.empty());
        },
        [&](tStatus2& s) { generic.readExternal(stream, s); },
        [&](tStatus2& s) { generic.writeExternal(stream, s); },
        [&](tStatus2& s) {
            int32_t value = 0;
            stream.readInt32(value, s);
            // The stream holds 5, so a read that ignored the error would be seen here.
            EXPECT_EQ(value, 0);
        },
    };
    for (size_t i = 0; i < std::size(operations); ++i) {
        tStatus2 status;
        status._allocateImplementationObject(-200077, "qztovku", "source/misc", 1, &generic);
        // Counted after the status is set up, so that only the operation's own allocations are
        // measured. Doing nothing includes not allocating.
        const uint64_t allocations = kepAllocationCount();
        operations[i](status);
        EXPECT_EQ(kepAllocationCount(), allocations) << "operation " << i;
        EXPECT_EQ(status.getCode(), -200077) << "operation " << i;
        // Code and source together show that the first error is kept as it was, not replaced by a
        // new one that happens to have the same code.
        EXPECT_STREQ(status.getSource(), "source/misc") << "operation " << i;
    }
    EXPECT_EQ(render(generic), genericText);
    EXPECT_EQ(render(conflicting), conflictingText);
    EXPECT_EQ(render(items), itemsText);
    EXPECT_EQ(stream.getValueCount(), 1u);
    EXPECT_EQ(stream.getReadPosition(), 0u);
}

// The stream remembers the type of each value, so reads must repeat the order and the types of the
// writes.
TEST(MemoryObjectStream, ReadsBackInOrderAndRefusesTheWrongType) {
    tMemoryObjectStream stream;
    tStatus2 status;
    // The null in the middle shows that the text is stored by its length, which the writer passes
    // as 3, and is not cut at the first terminator.
    const char16_t text[] = {u'a', 0, u'b'};
    stream.writeInt32(-5, status);
    stream.writeUInt32(0xFFFFFFFFu, status);
    stream.writeDouble(-0.25, status);
    stream.writeWideText(text, 3, status);
    stream.writeWideText(nullptr, 0, status);
    ASSERT_EQ(status.getCode(), 0);
    ASSERT_EQ(stream.getValueCount(), 5u);

    // The wrong type reads nothing, and the value is still there.
    double wrong = 7.0;
    stream.readDouble(wrong, status);
    EXPECT_EQ(status.getCode(), nQZKOB100::kErrorStreamTypeMismatch);
    EXPECT_EQ(wrong, 7.0);
    EXPECT_EQ(stream.getReadPosition(), 0u);
    // Needed before going on, since a status that still holds an error turns the following reads
    // into no-ops.
    status.clear();

    int32_t i = 0;
    uint32_t u = 0;
    double d = 0.0;
    uint32_t count = 9;
    stream.readInt32(i, status);
    stream.readUInt32(u, status);
    stream.readDouble(d, status);
    const char16_t* read = stream.readWideText(count, status);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::u16string(read, count), std::u16string(text, 3));
    read = stream.readWideText(count, status);
    // An empty text still gives a valid pointer with a count of 0, so it can be told apart from a
    // failed read.
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(i, -5);
    EXPECT_EQ(u, 0xFFFFFFFFu);
    EXPECT_EQ(d, -0.25);
    EXPECT_EQ(status.getCode(), 0);

    stream.readInt32(i, status);
    EXPECT_EQ(status.getCode(), nQZKOB100::kErrorStreamEnd);
    status.clear();
    // Returns to the first value. The status is cleared separately above, because rewinding the
    // stream does not touch it.
    stream.rewind();
    stream.readInt32(i, status);
    EXPECT_EQ(status.getCode(), 0);
}

// Everything goes into one stream, first the collected report items and then the descriptions in
// table order, and the reads below must follow that same order. A reader that takes one value too
// many or too few therefore upsets the ones after it.
TEST(MemoryObjectStream, EveryKindRoundTripsAndAShortStreamChangesNothing) {
    const auto reportables = reportableCases();
    const auto descriptions = descriptionCases();
    tMemoryObjectStream stream;
    tStatus2 status;
    // Every reportable kind inside one report-item description, which makes them again by name.
    tStatus2Description all;
    for (size_t k = 0; k < reportables.size(); ++k)
        all.addReportItem(static_cast<int32_t>(k), *reportables[k].make(), status);
    all.writeExternal(stream, status);
    for (const auto& c : descriptions)
        c.make()->writeExternal(stream, status);
    ASSERT_EQ(status.getCode(), 0);

    tStatus2Description allRead;
    allRead.readExternal(stream, status);
    EXPECT_TRUE(allRead.equals(all, status));
    EXPECT_EQ(render(allRead), render(all));

    for (const auto& c : descriptions) {
        SCOPED_TRACE(c.name);
        auto source = c.make();
        // readExternal fills an existing object, so the target must already be of the right class.
        // Cloning the source gives that without naming the class, and clearing it afterwards makes
        // sure that the content comes from the stream.
        auto target = cloneAs<iStatus2Description>(*source, status);
        ASSERT_TRUE(target);
        target->clear();
        target->readExternal(stream, status);
        EXPECT_TRUE(descriptionsEqual(*target, *source, status));
    }
    EXPECT_EQ(status.getCode(), 0);
    // Shows that the readers together consumed exactly what the writers produced.
    EXPECT_EQ(stream.getReadPosition(), stream.getValueCount());

    // A stream cut short: the reader reports and keeps what it had.
    for (const auto& c : descriptions) {
        SCOPED_TRACE(c.name);
        auto source = c.make();
        tMemoryObjectStream full;
        source->writeExternal(full, status);
        tMemoryObjectStream cut;
        // Adding 1 on the left instead of subtracting on the right avoids unsigned wrap-around
        // when the stream is empty. With five values, k runs from 0 to 3 and the fifth is left
        // out.
        for (uint32_t k = 0; k + 1 < full.getValueCount(); ++k) {
            // Copy all but the last value, whatever its type.
            int32_t i;
            uint32_t u;
            double d;
            uint32_t count;
            tStatus2 probe;
            // Finds the type by trying. A read of the wrong type reports an error but leaves the
            // value in place, so the next type can be tried on the same value.
            full.readInt32(i, probe);
            if (probe.getCode() == 0) {
                cut.writeInt32(i, status);
                continue;
            }
            // The probe has to be cleared before each further try, or the next read would be
            // skipped because of the earlier mismatch.
            probe.clear();
            full.readUInt32(u, probe);
            if (probe.getCode() == 0) {
                cut.writeUInt32(u, status);
                continue;
            }
            probe.clear();
            full.readDouble(d, probe);
            if (probe.getCode() == 0) {
                cut.writeDouble(d, status);
                continue;
            }
            probe.clear();
            // Text is the remaining kind, so no further test of the probe is made.
            const char16_t* text = full.readWideText(count, probe);
            cut.writeWideText(text, count, status);
        }
        auto target = cloneAs<iStatus2Description>(*source, status);
        ASSERT_TRUE(target);
        target->clear();
        // Kept apart from the shared status, which must stay free of errors for the next round and
        // for the check at the end.
        tStatus2 readStatus;
        target->readExternal(cut, readStatus);
        EXPECT_EQ(readStatus.getCode(), nQZKOB100::kErrorStreamEnd);
        // The target was empty before the read, so empty text means that the values read before
        // the end of the stream were not kept as a partial result.
        EXPECT_EQ(render(*target), u"");
    }
    EXPECT_EQ(status.getCode(), 0);
}
