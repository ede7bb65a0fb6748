/*
 * Carries values between the host's variant, tAttributeValue, and typed attributes, for writes,
 * defaults and reads. A write or a default tries one attribute class after another. The first cast
 * that succeeds fixes the C++ type, the matching convert overload fills a local of that type, and
 * only a converted and fully allocated value is handed to the attribute. A value of the wrong kind
 * or range raises a type mismatch that carries the attribute's ID and a problem text. The
 * functions that take a status return at once when it is already fatal, so the first error stands.
 * Nothing is kept here between calls.
 */
#include "qzhost/tAttributeValue.h"

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "qzcaba/namedConstants.h"
#include "qzhlx/tAttribute.h"
#include "qzhlx/tRangeErrorDescription.h"
#include "qzhost/textConversion.h"
#include "qzplov/tGenericStatusDescription.h"
#include "qztrax/tStatus2.h"

namespace nQZHOST {

namespace {

using nQZCABS100::tVector;
using nQZHLX200::attributeCast;
using nQZHLX200::tAttribute;
using nQZHLX200::tAttributeBase;
using nQZHLX200::tAttributeObservable;
using nQZTRAX100::tStatus2;
using tText = nQZCABS100::tCaseInsensitiveBasicString;
using tTextList = tVector<tText>;
using tObservableChannelName =
    tAttributeObservable<tText, nQZHLX200::tChannelNameAttributeSerializationStrategy>;

constexpr char kComponent[] = "qzhost";
constexpr char kSource[] = "host/task/tAttributeValue";
constexpr int32_t kUsageAttributeID = nQZPLOV100::kUsagePropertyID;

// The line comes in as a parameter so that the status records where the macro below was used, not
// a line of this helper.
void raiseMismatchAt(const tAttributeBase& attribute, const std::u16string& problem, tStatus2& status,
                     int32_t line) {
    if (status.isFatal())
        return;
    nQZPLOV100::tGenericStatusDescription description;
    // Trouble while filling the description goes to a status of its own, so it cannot take the
    // place of the mismatch being raised.
    tStatus2 scratch;
    description.setWithAttributeID(kUsageAttributeID, attribute.getID(), scratch);
    description.set(nQZPLOV100::kUsageProblem, problem.c_str(), scratch);
    nQZTRAX100::raiseStatus(status, nQZCABA100::kErrorStreamTypeMismatch, kComponent, kSource, line,
                            &description);
}

// This has to be a macro: __LINE__ in a function would give that function's own line at every use.
#define QZ_RAISE_MISMATCH(attribute, problem, status)                                                        \
    raiseMismatchAt((attribute), (problem), (status), __LINE__)

// Fallback text for when a conversion refuses without a problem of its own, as text offered to a
// double does: "the attribute holds a double".
std::u16string expected(tAttributeKind kind) {
    return u"the attribute holds a " + toUtf16(attributeKindName(kind));
}

// A whole number within [minimum, maximum], from an integer, an integral double or a value name.
bool wholeNumber(const tAttributeValue& value, int64_t minimum, int64_t maximum, int64_t& out,
                 std::u16string& problem) {
    if (const auto* integer = std::get_if<int64_t>(&value)) {
        out = *integer;
    } else if (const auto* real = std::get_if<double>(&value)) {
        // The checks come before the cast because casting a double outside the range of int64_t is
        // undefined; 9.2e18 lies just below 2^63, about 9.223e18. So 2.0 passes as 2, while 2.5,
        // NaN and the infinities return false with the problem left empty.
        if (!(std::isfinite(*real) && std::floor(*real) == *real && std::fabs(*real) < 9.2e18))
            return false;
        out = static_cast<int64_t>(*real);
    } else if (const auto* name = std::get_if<std::u16string>(&value)) {
        // A constant of another kind that happens to have this name is refused just like an
        // unknown name, since its number would mean nothing as an attribute value.
        const nQZCABA100::tNamedConstant* constant = nQZCABA100::findConstantByName(toUtf8(*name).c_str());
        if (!constant || constant->kind != nQZCABA100::tConstantKind::Value) {
            problem = u"unknown value name \"" + *name + u"\"";
            return false;
        }
        out = constant->value;
    } else {
        return false;
    }
    // All three sources end in this check. For an int32_t attribute 3000000000 is refused with its
    // number in the text; for a uint32_t one it passes. By now out has been overwritten even on
    // refusal, so callers hand in a local.
    if (out < minimum || out > maximum) {
        problem = u"the value " + toUtf16(std::to_string(out)) + u" does not fit the attribute";
        return false;
    }
    return true;
}

// The type of out selects the overload. All overloads return false to refuse, and fill in the
// problem only if they know more than that the kinds differ; typed then supplies the general text.
bool convert(const tAttributeValue& value, int32_t& out, std::u16string& problem) {
    int64_t whole = 0;
    if (!wholeNumber(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), whole,
                     problem))
        return false;
    out = static_cast<int32_t>(whole);
    return true;
}

bool convert(const tAttributeValue& value, uint32_t& out, std::u16string& problem) {
    int64_t whole = 0;
    // The lower bound of 0 refuses -1 instead of letting the cast below wrap it to 4294967295.
    if (!wholeNumber(value, 0, std::numeric_limits<uint32_t>::max(), whole, problem))
        return false;
    out = static_cast<uint32_t>(whole);
    return true;
}

// Integers are accepted and rounded to the nearest double above 2^53. NaN and the infinities pass
// through, and value names are not looked up here, so text is refused.
bool convert(const tAttributeValue& value, double& out, std::u16string&) {
    if (const auto* integer = std::get_if<int64_t>(&value))
        out = static_cast<double>(*integer);
    else if (const auto* real = std::get_if<double>(&value))
        out = *real;
    else
        return false;
    return true;
}

bool convert(const tAttributeValue& value, tText& out, std::u16string&) {
    const auto* text = std::get_if<std::u16string>(&value);
    if (!text)
        return false;
    // A failed allocation does not show in the return value: it stays as a flag in the text, which
    // typed reads through intact.
    out.assign(text->c_str(), text->size());
    return true;
}

bool convert(const tAttributeValue& value, tTextList& out, std::u16string&) {
    const auto* texts = std::get_if<std::vector<std::u16string>>(&value);
    const auto* numbers = std::get_if<std::vector<double>>(&value);
    // An empty list has no elements to tell its type by, so an empty list of numbers also counts
    // as an empty list of strings. The list passed in by typed's callers is empty already.
    if (numbers && numbers->empty())
        return true;
    if (!texts)
        return false;
    for (const std::u16string& text : *texts)
        out.push_back(tText(text.c_str(), text.size()));
    return true;
}

bool convert(const tAttributeValue& value, tVector<double>& out, std::u16string&) {
    const auto* numbers = std::get_if<std::vector<double>>(&value);
    const auto* texts = std::get_if<std::vector<std::u16string>>(&value);
    // The mirror of the rule for string lists: an empty list of strings clears a list of doubles.
    if (texts && texts->empty())
        return true;
    if (!numbers)
        return false;
    for (double number : *numbers)
        out.push_back(number);
    return true;
}

bool convert(const tAttributeValue& value, tZRTimeAbsolute& out, std::u16string&) {
    if (const auto* time = std::get_if<tZRTimeAbsolute>(&value)) {
        out = *time;
    } else if (const auto* integer = std::get_if<int64_t>(&value)) {
        // A whole number is taken as seconds with no fraction.
        out = tZRTimeAbsolute(*integer, 0);
    } else if (const auto* real = std::get_if<double>(&value)) {
        if (!std::isfinite(*real) || std::fabs(*real) > 9.2e18)
            return false;
        // Floor, not truncation, keeps the remainder from going negative: -1.25 becomes -2 seconds
        // plus 0.75, and the fraction is 0.75 * 2^64 = 13835058055282163712.
        const double seconds = std::floor(*real);
        // The fraction is in units of 2^-64 s.
        const double fraction = std::ldexp(*real - seconds, 64);
        // The remainder can round up to a full second: -1e-20 gives -1 seconds and a remainder of
        // 1.0, so the fraction is 2^64. That does not fit uint64_t and its cast would be
        // undefined, hence the clamp. The literal itself rounds to 2^64 as a double.
        out = tZRTimeAbsolute(static_cast<int64_t>(seconds), fraction >= 18446744073709551615.0
                                                                 ? UINT64_MAX
                                                                 : static_cast<uint64_t>(fraction));
    } else {
        return false;
    }
    return true;
}

bool intact(const tText& text) {
    return !text.allocationFailed();
}
// The list's own storage and the text of each element are allocated separately, so either can fail
// while the other is good.
bool intact(const tTextList& list) {
    if (list.allocationFailed())
        return false;
    for (const tText& text : list)
        if (text.allocationFailed())
            return false;
    return true;
}
bool intact(const tVector<double>& list) {
    return !list.allocationFailed();
}
// Taken by the number and time types, which have no allocation flag; the overloads above win for
// theirs. A new attribute type that allocates needs an overload too, or its failed copies would
// pass here.
template <class T> bool intact(const T&) {
    return true;
}

// The value in the attribute's type, or false with the status raised.
template <class T>
bool typed(const tAttributeBase& attribute, const tAttributeValue& value, tAttributeKind kind, T& out,
           tStatus2& status) {
    std::u16string problem;
    if (!convert(value, out, problem)) {
        QZ_RAISE_MISMATCH(attribute, problem.empty() ? expected(kind) : problem, status);
        return false;
    }
    // Looked at only after the conversion, because convert returns true even when a copy ran out
    // of memory. The user then reads of memory and not of a wrong type.
    if (!intact(out)) {
        QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        return false;
    }
    return true;
}

// True means that the attribute is of class A, not that the write succeeded. A refused value
// raises the status and still returns true, which ends the chain in writeAttributeValue before
// another class is tried.
template <class A, class T>
bool writeAs(tAttributeBase& attribute, const tAttributeValue& value, tAttributeKind kind, int32_t state,
             tStatus2& status) {
    A* cast = attributeCast<A>(&attribute);
    if (!cast)
        return false;
    T converted{};
    if (typed(attribute, value, kind, converted, status))
        cast->setAttributeValueAndCommit(state, converted, status);
    return true;
}

// Same contract as writeAs: true once the class matched, with any refusal in the status.
template <class A, class T>
bool defaultAs(tAttributeBase& attribute, const tAttributeValue& value, tAttributeKind kind,
               tStatus2& status) {
    A* cast = attributeCast<A>(&attribute);
    if (!cast)
        return false;
    T converted{};
    if (typed(attribute, value, kind, converted, status))
        cast->setDefaultValue(converted, status);
    return true;
}

std::vector<std::u16string> texts(const tTextList& list) {
    std::vector<std::u16string> out;
    for (const tText& text : list)
        out.push_back(toU16(text));
    return out;
}

} // namespace

// Casts decide the kind, and kUnknown is left when none succeeds. The writers below use it for
// their messages only and cast again to pick the class.
tAttributeKind attributeKindOf(const tAttributeBase* attribute) {
    if (attributeCast<tAttribute<int32_t>>(attribute))
        return tAttributeKind::kInt32;
    if (attributeCast<tAttribute<uint32_t>>(attribute))
        return tAttributeKind::kUInt32;
    if (attributeCast<tAttribute<double>>(attribute))
        return tAttributeKind::kDouble;
    if (attributeCast<tAttribute<tText>>(attribute))
        return tAttributeKind::kText;
    if (attributeCast<tAttribute<tTextList>>(attribute))
        return tAttributeKind::kTextList;
    if (attributeCast<tAttribute<tVector<double>>>(attribute))
        return tAttributeKind::kDoubleList;
    if (attributeCast<tAttribute<tZRTimeAbsolute>>(attribute))
        return tAttributeKind::kTime;
    return tAttributeKind::kUnknown;
}

const char* attributeKindName(tAttributeKind kind) {
    // Without a default label a compiler can warn when a new kind has no name here; kUnknown, or a
    // number outside the enumeration, falls out to the general text.
    switch (kind) {
    case tAttributeKind::kInt32:
        return "integer";
    case tAttributeKind::kUInt32:
        return "unsigned integer";
    case tAttributeKind::kDouble:
        return "double";
    case tAttributeKind::kText:
        return "string";
    case tAttributeKind::kTextList:
        return "list of strings";
    case tAttributeKind::kDoubleList:
        return "list of doubles";
    case tAttributeKind::kTime:
        return "time";
    case tAttributeKind::kUnknown:
        break;
    }
    return "value of unknown kind";
}

void writeAttributeValue(tAttributeBase& attribute, const tAttributeValue& value, int32_t state,
                         tStatus2& status) {
    if (status.isFatal())
        return;
    const tAttributeKind kind = attributeKindOf(&attribute);
    // The observable classes first: their committed write tells the observer.
    if (writeAs<tAttributeObservable<int32_t>, int32_t>(attribute, value, kind, state, status) ||
        writeAs<tObservableChannelName, tText>(attribute, value, kind, state, status) ||
        writeAs<tAttributeObservable<tTextList>, tTextList>(attribute, value, kind, state, status) ||
        writeAs<tAttribute<int32_t>, int32_t>(attribute, value, kind, state, status) ||
        writeAs<tAttribute<uint32_t>, uint32_t>(attribute, value, kind, state, status) ||
        writeAs<tAttribute<double>, double>(attribute, value, kind, state, status) ||
        writeAs<tAttribute<tText>, tText>(attribute, value, kind, state, status) ||
        writeAs<tAttribute<tTextList>, tTextList>(attribute, value, kind, state, status) ||
        writeAs<tAttribute<tVector<double>>, tVector<double>>(attribute, value, kind, state, status) ||
        writeAs<tAttribute<tZRTimeAbsolute>, tZRTimeAbsolute>(attribute, value, kind, state, status))
        return;
    // Reached only when no cast succeeded, since a class that matched returns above even if it
    // refused the value.
    QZ_RAISE_MISMATCH(attribute, u"the host cannot write attributes of this class", status);
}

// The observable classes are not tried here, so such an attribute gets its default only if it also
// casts to one of the plain classes.
void setAttributeDefault(tAttributeBase& attribute, const tAttributeValue& value, tStatus2& status) {
    if (status.isFatal())
        return;
    const tAttributeKind kind = attributeKindOf(&attribute);
    if (defaultAs<tAttribute<int32_t>, int32_t>(attribute, value, kind, status) ||
        defaultAs<tAttribute<uint32_t>, uint32_t>(attribute, value, kind, status) ||
        defaultAs<tAttribute<double>, double>(attribute, value, kind, status) ||
        defaultAs<tAttribute<tText>, tText>(attribute, value, kind, status) ||
        defaultAs<tAttribute<tTextList>, tTextList>(attribute, value, kind, status) ||
        defaultAs<tAttribute<tVector<double>>, tVector<double>>(attribute, value, kind, status) ||
        defaultAs<tAttribute<tZRTimeAbsolute>, tZRTimeAbsolute>(attribute, value, kind, status))
        return;
    QZ_RAISE_MISMATCH(attribute, u"the host cannot write attributes of this class", status);
}

// Both integer kinds come back as int64_t, so a uint32_t of 4294967295 stays positive and fits
// again when written back. The status has to be checked before the value is used, as a getter may
// have raised it.
tAttributeValue readAttributeValue(tAttributeBase& attribute, tStatus2& status) {
    if (status.isFatal())
        return tAttributeValue();
    if (auto* a = attributeCast<tAttribute<int32_t>>(&attribute))
        return int64_t{a->getAttributeValueRef(status)};
    if (auto* a = attributeCast<tAttribute<uint32_t>>(&attribute))
        return int64_t{a->getAttributeValueRef(status)};
    if (auto* a = attributeCast<tAttribute<double>>(&attribute))
        return a->getAttributeValueRef(status);
    if (auto* a = attributeCast<tAttribute<tText>>(&attribute))
        return toU16(a->getAttributeValueRef(status));
    if (auto* a = attributeCast<tAttribute<tTextList>>(&attribute))
        return texts(a->getAttributeValueRef(status));
    if (auto* a = attributeCast<tAttribute<tVector<double>>>(&attribute)) {
        // The getter returns a reference, so the elements are copied out and the result does not
        // depend on the attribute's list.
        const tVector<double>& list = a->getAttributeValueRef(status);
        return std::vector<double>(list.begin(), list.end());
    }
    if (auto* a = attributeCast<tAttribute<tZRTimeAbsolute>>(&attribute))
        return a->getAttributeValueRef(status);
    QZ_RAISE_MISMATCH(attribute, u"the host cannot read attributes of this class", status);
    return tAttributeValue();
}

const char* enumerationValueName(const tAttributeBase* attribute, int64_t value) {
    const auto* integer = attributeCast<tAttribute<int32_t>>(attribute);
    // The range test protects the cast in the return below: 4294967297 would turn into 1 and be
    // given the name of 1. A continuous range marks a plain number, which has no value names.
    if (!integer || value < INT32_MIN || value > INT32_MAX || integer->getContinuousRangeDescription())
        return nullptr;
    // One unnamed value in the set is enough to treat the attribute as a plain number. An
    // attribute with no set at all still has its value looked up.
    if (const auto* set = integer->getDiscreteRangeDescription();
        set && !nQZHLX200::descriptionSupport::allValuesNamed(set->values, set->count))
        return nullptr;
    return nQZCABA100::nameOfConstant(nQZCABA100::tConstantKind::Value, static_cast<int32_t>(value));
}

} // namespace nQZHOST
