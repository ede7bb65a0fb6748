/*
 * Describes a clash between two attributes, with or without their values, on top of the entries of
 * the generic description. The two set methods replace the pair and leave the entries alone, while
 * clear and _makeEmpty reset both. Comparing, copying, printing and streaming each handle the base
 * part first and the pair after it. The two flags tell whether the pair, and its values, are
 * present.
 */
#include "qzplov/tConflictingAttributesStatusDescription.h"

#include "../status/textAppend.h"
#include "cloneByAssign.h"
#include "qztrax/tStatus2.h"
#include "qztrax/tTextReportableTranslator.h"

namespace nQZPLOV100 {

using nQZTRAX100::tStatus2;

namespace {

constexpr char kComponent[] = "qzplovu";
constexpr char kSource[] = "host/descriptions/tConflictingAttributesStatusDescription";

// Gives the attribute alone, or the attribute, the translator's separator and the value. Both
// halves of the conflict text come from here.
void appendAttribute(nQZTRAX100::tTextReportableTranslator& translator, int32_t id, bool withValue,
                     double value, nQZCABS100::tWideString& text, tStatus2& status) {
    nQZCABS100::tWideString piece;
    QZ_APPEND(text, u"attribute ", status);
    translator.getAttributeIDText(id, piece, status);
    QZ_APPEND(text, piece, status);
    if (!withValue)
        return;
    QZ_APPEND(text, translator.getPropertyValueSeparatorText(), status);
    translator.getDoubleText(value, piece, status);
    QZ_APPEND(text, piece, status);
}

} // namespace

const nQZKOB100::tClassID tConflictingAttributesStatusDescription::classID{
    "nQZPLOV100::tConflictingAttributesStatusDescription"};

// The pair is plain numbers, so copying it cannot fail; only the base entries need memory.
tConflictingAttributesStatusDescription::tConflictingAttributesStatusDescription(
    const tConflictingAttributesStatusDescription& other)
    : nQZKOB100::tObject(other), tGenericStatusDescriptionWithF64(other),
      _hasAttributes(other._hasAttributes), _hasValues(other._hasValues), _firstID(other._firstID),
      _secondID(other._secondID), _firstValue(other._firstValue), _secondValue(other._secondValue) {}

tConflictingAttributesStatusDescription&
tConflictingAttributesStatusDescription::operator=(const tConflictingAttributesStatusDescription& other) {
    if (this == &other)
        return *this;
    tGenericStatusDescriptionWithF64::operator=(other);
    _hasAttributes = other._hasAttributes;
    _hasValues = other._hasValues;
    _firstID = other._firstID;
    _secondID = other._secondID;
    _firstValue = other._firstValue;
    _secondValue = other._secondValue;
    return *this;
}

tConflictingAttributesStatusDescription::~tConflictingAttributesStatusDescription() = default;

void* tConflictingAttributesStatusDescription::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tConflictingAttributesStatusDescription, id);
    return tGenericStatusDescriptionWithF64::___CPPVOXDynamicCast(id);
}

// Zeroes the numbers as well as the flags, because equals and writeExternal use them whatever the
// flags say.
void tConflictingAttributesStatusDescription::resetPair() {
    _hasAttributes = _hasValues = false;
    _firstID = _secondID = 0;
    _firstValue = _secondValue = 0.0;
}

void tConflictingAttributesStatusDescription::set(int32_t firstID, int32_t secondID, tStatus2& status) {
    if (status.isFatal())
        return;
    // Drops the values of an earlier pair: after set(1, 2.5, 3, 4.5), a call of set(7, 8) leaves
    // _hasValues false and both values 0.
    resetPair();
    _hasAttributes = true;
    _firstID = firstID;
    _secondID = secondID;
}

void tConflictingAttributesStatusDescription::set(int32_t firstID, double firstValue, int32_t secondID,
                                                  double secondValue, tStatus2& status) {
    if (status.isFatal())
        return;
    set(firstID, secondID, status);
    // Must follow the shorter set, which resets the flag and both values.
    _hasValues = true;
    _firstValue = firstValue;
    _secondValue = secondValue;
}

void tConflictingAttributesStatusDescription::assign(const tConflictingAttributesStatusDescription& other,
                                                     tStatus2& status) {
    if (status.isFatal() || this == &other)
        return;
    // The base goes first because only it can run out of memory. If it fails, its entries stay as
    // they were, and returning here keeps the old pair with them.
    tGenericStatusDescription::assign(other, status);
    if (status.isFatal())
        return;
    _hasAttributes = other._hasAttributes;
    _hasValues = other._hasValues;
    _firstID = other._firstID;
    _secondID = other._secondID;
    _firstValue = other._firstValue;
    _secondValue = other._secondValue;
}

// The order of the pair counts: 1 against 2 is not equal to 2 against 1. Values are compared with
// ==, so a NaN equals nothing.
bool tConflictingAttributesStatusDescription::equals(const nQZTRAX100::iStatus2Description& other,
                                                     tStatus2& status) const {
    if (!tGenericStatusDescriptionWithF64::equals(other, status))
        return false;
    const auto* typed = nQZKOB100::kobCast<tConflictingAttributesStatusDescription>(&other);
    return typed && typed->_hasAttributes == _hasAttributes && typed->_hasValues == _hasValues &&
           typed->_firstID == _firstID && typed->_secondID == _secondID &&
           typed->_firstValue == _firstValue && typed->_secondValue == _secondValue;
}

void tConflictingAttributesStatusDescription::toString(nQZCABS100::tWideString& text,
                                                       tStatus2& status) const {
    if (status.isFatal())
        return;
    _entriesToString(text, status);
    if (!_hasAttributes)
        return;
    // The separator is needed only when generic entries stand before the pair.
    if (getEntryCount())
        QZ_APPEND(text, u"; ", status);
    nQZTRAX100::tTextReportableTranslator translator;
    appendAttribute(translator, _firstID, _hasValues, _firstValue, text, status);
    QZ_APPEND(text, u" conflicts with ", status);
    appendAttribute(translator, _secondID, _hasValues, _secondValue, text, status);
}

void tConflictingAttributesStatusDescription::clear() {
    tGenericStatusDescriptionWithF64::clear();
    resetPair();
}

// Resets the pair along with the entries, as clear does; otherwise toString would go on reporting
// a conflict in an emptied description.
void tConflictingAttributesStatusDescription::_makeEmpty() {
    tGenericStatusDescriptionWithF64::_makeEmpty();
    resetPair();
}

// Needed in this class too: the helper takes the type to create from *this, so the base's clone
// would make an object without the pair. The caller owns the result.
nQZKOB100::tObject* tConflictingAttributesStatusDescription::clone(tStatus2& status) const {
    return QZ_CLONE_BY_ASSIGN(*this, status);
}

void tConflictingAttributesStatusDescription::writeExternal(nQZKOB100::iObjectWriter& writer,
                                                            tStatus2& status) const {
    if (status.isFatal())
        return;
    tGenericStatusDescriptionWithF64::writeExternal(writer, status);
    // Bit 1 marks the attributes and bit 2 the values, so a pair with values writes 3 and one
    // without writes 1. The IDs and values follow even when unset, which keeps the pair's part at
    // five fields for readExternal.
    writer.writeInt32((_hasAttributes ? 1 : 0) | (_hasValues ? 2 : 0), status);
    writer.writeInt32(_firstID, status);
    writer.writeInt32(_secondID, status);
    writer.writeDouble(_firstValue, status);
    writer.writeDouble(_secondValue, status);
}

void tConflictingAttributesStatusDescription::readExternal(nQZKOB100::iObjectReader& reader,
                                                           tStatus2& status) {
    if (status.isFatal())
        return;
    // Read into a copy first, so that a short stream leaves this one as it was.
    tConflictingAttributesStatusDescription read;
    read.tGenericStatusDescriptionWithF64::readExternal(reader, status);
    int32_t flags = 0;
    reader.readInt32(flags, status);
    reader.readInt32(read._firstID, status);
    reader.readInt32(read._secondID, status);
    reader.readDouble(read._firstValue, status);
    reader.readDouble(read._secondValue, status);
    // One test covers all the reads above, since they share the status.
    if (status.isFatal())
        return;
    // Flags 3 gives both, 1 the attributes without values, 0 neither; other bits are ignored.
    read._hasAttributes = (flags & 1) != 0;
    read._hasValues = (flags & 2) != 0;
    // Can still run out of memory, and then this description also stays as it was.
    assign(read, status);
}

} // namespace nQZPLOV100
