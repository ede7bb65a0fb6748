#include "qzplov/tGenericStatusDescription.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <utility>

#include "../status/textAppend.h"
#include "cloneByAssign.h"
#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "qztrax/tTextReportableTranslator.h"

namespace nQZPLOV100 {

using nQZTRAX100::tStatus2;

namespace {

constexpr char kComponent[] = "qzplovu";
constexpr char kSource[] = "host/descriptions/tGenericStatusDescription";
using nQZCABA100::kErrorOutOfMemory;

// The size shows whether assign got its memory. With a count of 0 the target is not touched, so it
// must be empty beforehand; text may then be null.
bool copyText(nQZCABS100::tCaseInsensitiveBasicString& to, const char16_t* text, size_t count) {
    if (!count)
        return true;
    to.assign(text, count);
    return to.size() == count;
}

// Copies the fields of all types, so it needs no data type. Only the text can fail, and then the
// target is half filled and must be discarded.
bool copyValue(tGenericStatusValue& to, const tGenericStatusValue& from) {
    to.attributeID = from.attributeID;
    to.signedValue = from.signedValue;
    to.unsignedValue = from.unsignedValue;
    to.doubleValue = from.doubleValue;
    to.guid = from.guid;
    return copyText(to.text, from.text.data(), from.text.size());
}

// Looks only at the fields the type uses, so the caller must first have found both types equal.
bool sameValue(tGenericDataType type, const tGenericStatusValue& a, const tGenericStatusValue& b) {
    switch (type) {
    case kDataTypeWideString:
        // Compares the code units themselves, so case counts here even though the string type
        // ignores it. The sizes must match before memcmp runs, as it reads the same length from
        // both.
        return a.text.size() == b.text.size() &&
               (a.text.empty() ||
                std::memcmp(a.text.data(), b.text.data(), a.text.size() * sizeof(char16_t)) == 0);
    case kDataTypeGUID:
        return a.guid == b.guid;
    case kDataTypeUInt32:
        return a.unsignedValue == b.unsignedValue;
    case kDataTypeDouble:
        return a.doubleValue == b.doubleValue;
    case kDataTypeEnumAttrValue:
        return a.attributeID == b.attributeID && a.signedValue == b.signedValue;
    case kDataTypeInt32:
    case kDataTypeAttributeID:
    case kDataTypeEnumValue:
        return a.signedValue == b.signedValue;
    }
    // A number outside the listed types equals nothing, not even itself.
    return false;
}

// Room for count more elements, so that the pushes that follow cannot fail.
template <class T> bool makeRoom(nQZCABS100::tVector<T>& list, size_t count) {
    // Doubling keeps single appends from reallocating each time. A full list of 4 that needs 1
    // more grows to 8, one that needs 10 more grows to 14, and an empty one without storage starts
    // at 4.
    const size_t want = list.size() + count;
    if (want <= list.capacity())
        return true;
    size_t grown = list.capacity() * 2;
    if (grown < want)
        grown = want;
    if (grown < 4)
        grown = 4;
    return list.reserve(grown);
}

// Returns false both for an earlier error and for a failed append; either way status is fatal
// afterwards.
bool appendAsciiOrRaise(nQZCABS100::tWideString& text, const char* ascii, tStatus2& status) {
    if (status.isFatal())
        return false;
    if (nQZTRAX100::appendAscii(text, ascii))
        return true;
    QZ_RAISE(status, kErrorOutOfMemory, nullptr);
    return false;
}

// How each usage the host knows by name is labelled; any other is "usage N".
struct tUsageLabel {
    int32_t usage;
    const char* label;
};
constexpr tUsageLabel kUsageLabels[] = {
    {kUsageChannelName, "channel "},
    {kUsageComponentGUID, "component GUID "},
    {kUsageAttribute, "attribute "},
    {kUsageAttributeValue, "value "},
    {kUsagePropertyID, "attribute "},
    {kUsageScaleName, "scale "},
    {kUsageClassName, "class "},
    {kUsagePhysicalChannel, "physical channel "},
    {kUsageBrokerStatus, "broker status "},
    {kUsageProblem, "problem "},
    {kUsageUsedChannel, "used channel "},
};

void appendLabel(int32_t usage, nQZCABS100::tWideString& text, tStatus2& status) {
    for (const tUsageLabel& known : kUsageLabels)
        if (known.usage == usage) {
            appendAsciiOrRaise(text, known.label, status);
            return;
        }
    // The longest case, "usage -2147483648 ", takes 18 characters and the terminator.
    char label[32];
    std::snprintf(label, sizeof label, "usage %" PRId32 " ", usage);
    appendAsciiOrRaise(text, label, status);
}

void appendValue(nQZTRAX100::tTextReportableTranslator& translator, tGenericDataType type,
                 const tGenericStatusValue& value, nQZCABS100::tWideString& text, tStatus2& status) {
    nQZCABS100::tWideString piece;
    switch (type) {
    case kDataTypeWideString:
        translator.getWideStringText(value.text.data(), static_cast<uint32_t>(value.text.size()), piece,
                                     status);
        break;
    case kDataTypeGUID: {
        char guid[40];
        value.guid.toString(guid);
        appendAsciiOrRaise(text, guid, status);
        // Returns at once because the text is already appended; piece is for the types that go
        // through the translator.
        return;
    }
    case kDataTypeInt32:
        translator.getInt32Text(value.signedValue, piece, status);
        break;
    case kDataTypeUInt32:
        translator.getUInt32Text(value.unsignedValue, piece, status);
        break;
    case kDataTypeAttributeID:
        translator.getAttributeIDText(value.signedValue, piece, status);
        break;
    case kDataTypeEnumValue:
        translator.getEnumValueText(value.signedValue, piece, status);
        break;
    case kDataTypeEnumAttrValue:
        // The attribute and separator are appended here, which frees piece for the enum value that
        // the common append at the end adds.
        translator.getAttributeIDText(value.attributeID, piece, status);
        QZ_APPEND(text, piece, status);
        QZ_APPEND(text, translator.getPropertyValueSeparatorText(), status);
        translator.getEnumValueText(value.signedValue, piece, status);
        break;
    case kDataTypeDouble:
        translator.getDoubleText(value.doubleValue, piece, status);
        break;
    }
    QZ_APPEND(text, piece, status);
}

} // namespace

const nQZKOB100::tClassID tGenericStatusDescription::classID{"nQZPLOV100::tGenericStatusDescription"};

// A constructor has no status to report through, so a failed copy is recorded in _allocationFailed
// and leaves the new object without entries.
tGenericStatusDescription::tGenericStatusDescription(const tGenericStatusDescription& other)
    : nQZKOB100::tObject(other), nQZTRAX100::iStatus2Description(other) {
    tStatus2 scratch;
    assign(other, scratch);
    _allocationFailed = scratch.isFatal();
}

tGenericStatusDescription& tGenericStatusDescription::operator=(const tGenericStatusDescription& other) {
    if (this == &other)
        return *this;
    tStatus2 scratch;
    assign(other, scratch);
    // After a failure the old entries are still there and the flag is set; a later successful
    // assignment clears it.
    _allocationFailed = scratch.isFatal();
    return *this;
}

tGenericStatusDescription::~tGenericStatusDescription() = default;

void* tGenericStatusDescription::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tGenericStatusDescription, id);
    QZ_CAST_AS(nQZTRAX100::iStatus2Description, id);
    return nQZKOB100::castAsCloneableExternalizable(this, id);
}

// Adds all count entries or none. The values are moved from, so the caller's array is used up on
// success.
void tGenericStatusDescription::_appendEntries(const tUsageAndDataType* keys, tGenericStatusValue* values,
                                               uint32_t count, tStatus2& status) {
    if (status.isFatal())
        return;
    // Room is made in both vectors before the first push. If the second request fails, the first
    // vector has gained capacity but no element, and the two stay equally long.
    if (!makeRoom(_usageAndDataTypes, count) || !makeRoom(_values, count)) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        _usageAndDataTypes.push_back(keys[i]);
        _values.push_back(std::move(values[i]));
    }
}

void tGenericStatusDescription::_appendEntry(int32_t usage, tGenericDataType dataType,
                                             tGenericStatusValue&& value, tStatus2& status) {
    const tUsageAndDataType key{usage, dataType};
    _appendEntries(&key, &value, 1, status);
}

// The attribute and its value go in by one call, so that running out of memory cannot leave an
// attribute without its value. They must also be neighbours, because _entriesToString joins a
// value only to the attribute directly before it.
void tGenericStatusDescription::_appendPair(int32_t attributeID, tGenericDataType valueType,
                                            tGenericStatusValue&& value, tStatus2& status) {
    const tUsageAndDataType keys[2] = {{kUsageAttribute, kDataTypeAttributeID},
                                       {kUsageAttributeValue, valueType}};
    tGenericStatusValue values[2];
    // An attribute ID lives in signedValue, the field that kDataTypeAttributeID is read from
    // everywhere else.
    values[0].signedValue = attributeID;
    values[1] = std::move(value);
    _appendEntries(keys, values, 2, status);
}

void tGenericStatusDescription::set(int32_t usage, const char16_t* text, tStatus2& status) {
    // Tested here because the text is copied before _appendEntries makes its own test; the
    // overloads for numbers and GUIDs leave it to that one.
    if (status.isFatal())
        return;
    tGenericStatusValue value;
    // Null text counts as empty and still adds an entry.
    if (!copyText(value.text, text, text ? nQZCABS100::tWideString::lengthOf(text) : 0)) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    _appendEntry(usage, kDataTypeWideString, std::move(value), status);
}

void tGenericStatusDescription::set(int32_t usage, const nQZCABS100::tCaseInsensitiveBasicString& text,
                                    tStatus2& status) {
    if (status.isFatal())
        return;
    tGenericStatusValue value;
    // The length comes from the string itself, with no search for a terminator.
    if (!copyText(value.text, text.data(), text.size())) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    _appendEntry(usage, kDataTypeWideString, std::move(value), status);
}

void tGenericStatusDescription::set(int32_t usage, const nQZKOB100::tGUID& guid, tStatus2& status) {
    tGenericStatusValue value;
    value.guid = guid;
    _appendEntry(usage, kDataTypeGUID, std::move(value), status);
}

void tGenericStatusDescription::set(int32_t usage, int32_t signedValue, tStatus2& status) {
    tGenericStatusValue value;
    value.signedValue = signedValue;
    _appendEntry(usage, kDataTypeInt32, std::move(value), status);
}

// The argument's type picks the overload and is stored: usage 5 with 1 and usage 5 with 1u are
// different entries and compare unequal.
void tGenericStatusDescription::set(int32_t usage, uint32_t unsignedValue, tStatus2& status) {
    tGenericStatusValue value;
    value.unsignedValue = unsignedValue;
    _appendEntry(usage, kDataTypeUInt32, std::move(value), status);
}

// Has its own name because its parameters are the same as those of the int32_t set. The stored
// value is the same too; only the data type makes it print as an attribute.
void tGenericStatusDescription::setWithAttributeID(int32_t usage, int32_t attributeID, tStatus2& status) {
    tGenericStatusValue value;
    value.signedValue = attributeID;
    _appendEntry(usage, kDataTypeAttributeID, std::move(value), status);
}

void tGenericStatusDescription::setWithEnumAttrValue(int32_t usage, int32_t attributeID, int32_t enumValue,
                                                     tStatus2& status) {
    tGenericStatusValue value;
    // The one type that uses two fields: the attribute here and its enum value in signedValue.
    value.attributeID = attributeID;
    value.signedValue = enumValue;
    _appendEntry(usage, kDataTypeEnumAttrValue, std::move(value), status);
}

void tGenericStatusDescription::setAttributeAndCorrespondingValue(int32_t attributeID, int32_t signedValue,
                                                                  tStatus2& status) {
    tGenericStatusValue value;
    value.signedValue = signedValue;
    // Adds two entries, the attribute and then the number, as the other overloads of this method
    // do.
    _appendPair(attributeID, kDataTypeInt32, std::move(value), status);
}

void tGenericStatusDescription::setAttributeAndCorrespondingValue(int32_t attributeID, uint32_t unsignedValue,
                                                                  tStatus2& status) {
    tGenericStatusValue value;
    value.unsignedValue = unsignedValue;
    _appendPair(attributeID, kDataTypeUInt32, std::move(value), status);
}

void tGenericStatusDescription::setAttributeAndCorrespondingValue(int32_t attributeID, const char16_t* text,
                                                                  tStatus2& status) {
    // As in set, the text is copied first, so the status must be tested before that.
    if (status.isFatal())
        return;
    tGenericStatusValue value;
    if (!copyText(value.text, text, text ? nQZCABS100::tWideString::lengthOf(text) : 0)) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    _appendPair(attributeID, kDataTypeWideString, std::move(value), status);
}

void tGenericStatusDescription::setAttributeAndCorrespondingValue(
    int32_t attributeID, const nQZCABS100::tCaseInsensitiveBasicString& text, tStatus2& status) {
    if (status.isFatal())
        return;
    tGenericStatusValue value;
    if (!copyText(value.text, text.data(), text.size())) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    _appendPair(attributeID, kDataTypeWideString, std::move(value), status);
}

void tGenericStatusDescription::assign(const tGenericStatusDescription& other, tStatus2& status) {
    if (status.isFatal() || this == &other)
        return;
    nQZCABS100::tVector<tUsageAndDataType> keys;
    nQZCABS100::tVector<tGenericStatusValue> values;
    // Reserving up front means the pushes below need no check; only the copy of a text can still
    // fail in the loop.
    bool copied = keys.assign(other._usageAndDataTypes.begin(), other._usageAndDataTypes.end()) &&
                  values.reserve(other._values.size());
    for (size_t i = 0; copied && i < other._values.size(); ++i) {
        tGenericStatusValue value;
        copied = copyValue(value, other._values[i]);
        if (copied)
            values.push_back(std::move(value));
    }
    if (!copied) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    // Swapping cannot fail, and the old entries are freed with the locals. _allocationFailed is
    // not touched here; the copy constructor and operator= set it from the outcome.
    _usageAndDataTypes.swap(keys);
    _values.swap(values);
}

bool tGenericStatusDescription::_sameEntries(const tGenericStatusDescription& other) const {
    // Equal keys mean equal types at each index, which sameValue relies on. Order counts, so the
    // same entries added in another sequence are not equal.
    if (!(other._usageAndDataTypes == _usageAndDataTypes) || other._values.size() != _values.size())
        return false;
    for (size_t i = 0; i < _values.size(); ++i)
        if (!sameValue(_usageAndDataTypes[i].dataType, _values[i], other._values[i]))
            return false;
    return true;
}

bool tGenericStatusDescription::equals(const nQZTRAX100::iStatus2Description& other, tStatus2& status) const {
    if (status.isFatal() || !nQZTRAX100::sameClassRecord(*this, other))
        return false;
    const tGenericStatusDescription* typed = nQZKOB100::kobCast<tGenericStatusDescription>(&other);
    // The exact class must match as well, so a derived description never equals a plain one with
    // the same entries.
    return typed && typed->_exactClassID() == _exactClassID() && _sameEntries(*typed);
}

void tGenericStatusDescription::_entriesToString(nQZCABS100::tWideString& text, tStatus2& status) const {
    if (status.isFatal())
        return;
    nQZTRAX100::tTextReportableTranslator translator;
    for (size_t i = 0; i < _values.size() && status.isNotFatal(); ++i) {
        if (i)
            QZ_APPEND(text, u"; ", status);
        const tUsageAndDataType& key = _usageAndDataTypes[i];
        appendLabel(key.usage, text, status);
        appendValue(translator, key.dataType, _values[i], text, status);
        // The value of an attribute-and-value pair follows its attribute: "attribute X = v".
        if (key.usage == kUsageAttribute && i + 1 < _values.size() &&
            _usageAndDataTypes[i + 1].usage == kUsageAttributeValue) {
            // Steps over the value so that the loop does not print it again as an entry of its
            // own. With attribute, value and channel entries, the first pass prints indexes 0 and
            // 1, and the next puts "; " before index 2. A value with no attribute before it gets
            // the label "value " instead.
            ++i;
            QZ_APPEND(text, translator.getPropertyValueSeparatorText(), status);
            appendValue(translator, _usageAndDataTypes[i].dataType, _values[i], text, status);
        }
    }
}

void tGenericStatusDescription::toString(nQZCABS100::tWideString& text, tStatus2& status) const {
    _entriesToString(text, status);
}

// The locals take the storage with them when they go out of scope, and a recorded allocation
// failure is forgotten.
void tGenericStatusDescription::clear() {
    nQZCABS100::tVector<tUsageAndDataType> noKeys;
    nQZCABS100::tVector<tGenericStatusValue> noValues;
    _usageAndDataTypes.swap(noKeys);
    _values.swap(noValues);
    _allocationFailed = false;
}

// Leaves _allocationFailed as it is, unlike clear.
void tGenericStatusDescription::_makeEmpty() {
    _usageAndDataTypes.clear();
    _values.clear();
}

// Copies through assign rather than the copy constructor, so that a failure reaches the caller's
// status. The caller owns the result.
nQZKOB100::tObject* tGenericStatusDescription::clone(tStatus2& status) const {
    return QZ_CLONE_BY_ASSIGN(*this, status);
}

void tGenericStatusDescription::writeExternal(nQZKOB100::iObjectWriter& writer, tStatus2& status) const {
    if (status.isFatal())
        return;
    // The count comes first, then for each entry its usage, its type and only the fields that type
    // uses. An empty description is the single number 0. readExternal must take the same kinds in
    // the same order.
    writer.writeUInt32(static_cast<uint32_t>(_values.size()), status);
    for (size_t i = 0; i < _values.size() && status.isNotFatal(); ++i) {
        const tGenericStatusValue& value = _values[i];
        const tGenericDataType type = _usageAndDataTypes[i].dataType;
        writer.writeInt32(_usageAndDataTypes[i].usage, status);
        writer.writeInt32(type, status);
        switch (type) {
        case kDataTypeWideString:
            writer.writeWideText(value.text.data(), static_cast<uint32_t>(value.text.size()), status);
            break;
        case kDataTypeGUID:
            for (int word = 0; word < 4; ++word) {
                uint32_t bits;
                // The 16 bytes travel as four words, word 1 holding bytes 4 to 7. Writing and
                // reading both use memcpy, so the bytes come back in place whatever the machine's
                // byte order.
                std::memcpy(&bits, value.guid.bytes + 4 * word, sizeof bits);
                writer.writeUInt32(bits, status);
            }
            break;
        case kDataTypeUInt32:
            writer.writeUInt32(value.unsignedValue, status);
            break;
        case kDataTypeDouble:
            writer.writeDouble(value.doubleValue, status);
            break;
        case kDataTypeEnumAttrValue:
            writer.writeInt32(value.attributeID, status);
            writer.writeInt32(value.signedValue, status);
            break;
        case kDataTypeInt32:
        case kDataTypeAttributeID:
        case kDataTypeEnumValue:
            writer.writeInt32(value.signedValue, status);
            break;
        }
    }
}

void tGenericStatusDescription::readExternal(nQZKOB100::iObjectReader& reader, tStatus2& status) {
    if (status.isFatal())
        return;
    uint32_t count = 0;
    reader.readUInt32(count, status);
    nQZCABS100::tVector<tUsageAndDataType> keys;
    nQZCABS100::tVector<tGenericStatusValue> values;
    // The vectors grow with the entries that arrive and not by the count read, so a count of
    // 1000000 before two real entries stops at the third with the stream's error and has reserved
    // little.
    for (uint32_t i = 0; i < count && status.isNotFatal(); ++i) {
        int32_t usage = 0, type = 0;
        tGenericStatusValue value;
        reader.readInt32(usage, status);
        reader.readInt32(type, status);
        switch (type) {
        case kDataTypeWideString: {
            uint32_t length = 0;
            // The text belongs to the reader, so it is copied before the next read.
            const char16_t* text = reader.readWideText(length, status);
            if (status.isNotFatal() && !copyText(value.text, text, length))
                QZ_RAISE(status, kErrorOutOfMemory, nullptr);
            break;
        }
        case kDataTypeGUID:
            for (int word = 0; word < 4; ++word) {
                uint32_t bits = 0;
                reader.readUInt32(bits, status);
                std::memcpy(value.guid.bytes + 4 * word, &bits, sizeof bits);
            }
            break;
        case kDataTypeUInt32:
            reader.readUInt32(value.unsignedValue, status);
            break;
        case kDataTypeDouble:
            reader.readDouble(value.doubleValue, status);
            break;
        case kDataTypeEnumAttrValue:
            reader.readInt32(value.attributeID, status);
            reader.readInt32(value.signedValue, status);
            break;
        case kDataTypeInt32:
        case kDataTypeAttributeID:
        case kDataTypeEnumValue:
            reader.readInt32(value.signedValue, status);
            break;
        default:
            // The fields of an unknown type cannot be skipped, as nothing tells how many there
            // are, so the whole read fails.
            QZ_RAISE(status, nQZKOB100::kErrorStreamTypeMismatch, nullptr);
            break;
        }
        // The switch runs even after a failed read, so this test keeps a partly read entry out of
        // the lists.
        if (status.isFatal())
            return;
        if (!makeRoom(keys, 1) || !makeRoom(values, 1)) {
            QZ_RAISE(status, kErrorOutOfMemory, nullptr);
            return;
        }
        // The switch has let through only the listed types, so the cast gives a named enumerator.
        keys.push_back(tUsageAndDataType{usage, static_cast<tGenericDataType>(type)});
        values.push_back(std::move(value));
    }
    // Catches a failed read of the count, for which the loop never runs; without it the swap would
    // empty this description.
    if (status.isFatal())
        return;
    _usageAndDataTypes.swap(keys);
    _values.swap(values);
}

} // namespace nQZPLOV100
