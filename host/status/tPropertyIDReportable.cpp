/*
 * Reports an attribute by its ID alone, with no value. The ID is the only state that is cloned,
 * stored, compared and translated, and the translator turns it into text. A status that is already
 * fatal stops each of these operations before it starts.
 */
#include "qztrax/tPropertyIDReportable.h"

#include "qzcaba/namedConstants.h"
#include "qztrax/iReportableTranslator.h"
#include "qztrax/tStatus2.h"
#include "textAppend.h"

namespace nQZTRAX100 {

namespace {
constexpr char kComponent[] = "qztraxu";
constexpr char kSource[] = "host/status/tPropertyIDReportable";
using nQZCABA100::kErrorOutOfMemory;
} // namespace

const nQZKOB100::tClassID tPropertyIDReportable::classID{"nQZTRAX100::tPropertyIDReportable"};

tPropertyIDReportable::~tPropertyIDReportable() = default;

void* tPropertyIDReportable::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    // The class itself is tried first, then the reportable interface; other IDs go to the shared
    // helper for cloneable, externalizable objects.
    QZ_CAST_AS(tPropertyIDReportable, id);
    QZ_CAST_AS(iVariantReportable, id);
    return nQZKOB100::castAsCloneableExternalizable(this, id);
}

nQZKOB100::tObject* tPropertyIDReportable::clone(tStatus2& status) const {
    if (status.isFatal())
        return nullptr;
    tPropertyIDReportable* copy = new tPropertyIDReportable(_attributeID);
    if (!copy)
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
    return copy;
}

void tPropertyIDReportable::readExternal(nQZKOB100::iObjectReader& reader, tStatus2& status) {
    if (status.isFatal())
        return;
    // Read into a local first, so a failed read keeps the old ID.
    int32_t attributeID = 0;
    reader.readInt32(attributeID, status);
    if (status.isNotFatal())
        _attributeID = attributeID;
}

void tPropertyIDReportable::writeExternal(nQZKOB100::iObjectWriter& writer, tStatus2& status) const {
    if (status.isFatal())
        return;
    writer.writeInt32(_attributeID, status);
}

void tPropertyIDReportable::translate(iReportableTranslator& translator, nQZCABS100::tWideString& output,
                                      tStatus2& status) const {
    if (status.isFatal())
        return;
    // The opening text goes in before actOnOutput, so the translator sees it in the output and can
    // act before the attribute text follows.
    QZ_APPEND(output, translator.getOpeningText(), status);
    translator.actOnOutput(output, status);
    nQZCABS100::tWideString text;
    translator.getAttributeIDText(_attributeID, text, status);
    QZ_APPEND(output, text, status);
}

bool tPropertyIDReportable::equals(const iVariantReportable& other, tStatus2& status) const {
    // Both objects must have the same class record before the cast is tried, so a different kind
    // of reportable with the same ID is not equal.
    if (status.isFatal() || !sameClassRecord(*this, other))
        return false;
    const tPropertyIDReportable* typed = nQZKOB100::kobCast<tPropertyIDReportable>(&other);
    return typed && typed->_attributeID == _attributeID;
}

} // namespace nQZTRAX100
