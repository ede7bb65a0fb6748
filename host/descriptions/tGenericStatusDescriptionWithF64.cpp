/*
 * Adds double-valued entries to a generic status description. Both setters pack the double into a
 * tGenericStatusValue, tag it kDataTypeDouble and leave the storing to the base class, which also
 * does the work of copying and clearing.
 */
#include "qzplov/tGenericStatusDescriptionWithF64.h"

#include <utility>

#include "cloneByAssign.h"
#include "qztrax/tStatus2.h"

namespace nQZPLOV100 {

using nQZTRAX100::tStatus2;

namespace {
constexpr char kComponent[] = "qzplovu";
constexpr char kSource[] = "host/descriptions/tGenericStatusDescriptionWithF64";
} // namespace

const nQZKOB100::tClassID tGenericStatusDescriptionWithF64::classID{
    "nQZPLOV100::tGenericStatusDescriptionWithF64"};

// Names tObject as well, because a hand-written copy constructor default-constructs any base it
// leaves out.
tGenericStatusDescriptionWithF64::tGenericStatusDescriptionWithF64(
    const tGenericStatusDescriptionWithF64& other)
    : nQZKOB100::tObject(other), tGenericStatusDescription(other) {}

tGenericStatusDescriptionWithF64&
tGenericStatusDescriptionWithF64::operator=(const tGenericStatusDescriptionWithF64& other) {
    // A member added to this class would have to be copied here and in the copy constructor, as
    // both spell out what they copy.
    tGenericStatusDescription::operator=(other);
    return *this;
}

tGenericStatusDescriptionWithF64::~tGenericStatusDescriptionWithF64() = default;

void* tGenericStatusDescriptionWithF64::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tGenericStatusDescriptionWithF64, id);
    return tGenericStatusDescription::___CPPVOXDynamicCast(id);
}

void tGenericStatusDescriptionWithF64::set(int32_t usage, double doubleValue, tStatus2& status) {
    tGenericStatusValue value;
    value.doubleValue = doubleValue;
    // The tag must agree with the member filled above, here doubleValue.
    _appendEntry(usage, kDataTypeDouble, std::move(value), status);
}

void tGenericStatusDescriptionWithF64::setAttributeAndCorrespondingValue(int32_t attributeID,
                                                                         double doubleValue,
                                                                         tStatus2& status) {
    tGenericStatusValue value;
    value.doubleValue = doubleValue;
    // Goes through _appendPair, keyed by attribute ID, where set uses _appendEntry with a usage.
    _appendPair(attributeID, kDataTypeDouble, std::move(value), status);
}

void tGenericStatusDescriptionWithF64::clear() {
    tGenericStatusDescription::clear();
}

nQZKOB100::tObject* tGenericStatusDescriptionWithF64::clone(tStatus2& status) const {
    return QZ_CLONE_BY_ASSIGN(*this, status);
}

} // namespace nQZPLOV100
