/*
 * Reports an attribute together with either one enum value or the list of values allowed for it.
 * _hasAllowedValues, set by the constructor or by readExternal, decides which of the two counts,
 * and writing, translating and comparing all branch on it. The values are kept as plain numbers;
 * the translator passed to translate supplies their text and the separators. Methods that take a
 * status do nothing once it is fatal.
 */
#include "qztrax/tEnumPropertyReportable.h"

#include <utility>

#include "qzcaba/namedConstants.h"
#include "qztrax/iReportableTranslator.h"
#include "qztrax/iReportableTranslatorForEmptyContainers.h"
#include "qztrax/tStatus2.h"
#include "textAppend.h"

namespace nQZTRAX100 {

namespace {
constexpr char kComponent[] = "qztraxu";
constexpr char kSource[] = "host/status/tEnumPropertyReportable";
using nQZCABA100::kErrorOutOfMemory;
} // namespace

const nQZKOB100::tClassID tEnumPropertyReportable::classID{"nQZTRAX100::tEnumPropertyReportable"};

tEnumPropertyReportable::tEnumPropertyReportable(int32_t attributeID, int32_t value)
    : _attributeID(attributeID), _value(value) {}

tEnumPropertyReportable::tEnumPropertyReportable(int32_t attributeID,
                                                 const nQZCABS100::tVector<int32_t>& allowedValues,
                                                 tStatus2& status)
    : tEnumPropertyReportable(attributeID, allowedValues.data(), static_cast<uint32_t>(allowedValues.size()),
                              status) {}

tEnumPropertyReportable::tEnumPropertyReportable(int32_t attributeID, const int32_t* allowedValues,
                                                 uint32_t count, tStatus2& status)
    : _attributeID(attributeID), _hasAllowedValues(true) {
    // An empty list still counts as a list, since _hasAllowedValues is already set; translate then
    // shows the translator's text for an empty container, not a single value.
    if (status.isFatal() || count == 0)
        return;
    if (!_allowedValues.assign(allowedValues, allowedValues + count))
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
}

tEnumPropertyReportable::~tEnumPropertyReportable() = default;

void* tEnumPropertyReportable::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tEnumPropertyReportable, id);
    QZ_CAST_AS(iVariantReportable, id);
    return nQZKOB100::castAsCloneableExternalizable(this, id);
}

nQZKOB100::tObject* tEnumPropertyReportable::clone(tStatus2& status) const {
    if (status.isFatal())
        return nullptr;
    tEnumPropertyReportable* copy = new tEnumPropertyReportable(_attributeID, _value);
    if (!copy) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return nullptr;
    }
    // The constructor used above makes a single-value object, so the flag and the list have to be
    // carried over separately. If the list cannot be copied the new object is deleted, and the
    // caller gets null, not a partial copy.
    copy->_hasAllowedValues = _hasAllowedValues;
    if (!copy->_allowedValues.assign(_allowedValues.begin(), _allowedValues.end())) {
        delete copy;
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return nullptr;
    }
    return copy;
}

// Layout: attribute ID, kind (0 one value, 1 allowed values), then the value, or the count and the values.
void tEnumPropertyReportable::readExternal(nQZKOB100::iObjectReader& reader, tStatus2& status) {
    if (status.isFatal())
        return;
    // Everything is read into locals and stored only after the last read has succeeded, so a
    // failed read leaves this object as it was.
    int32_t attributeID = 0, kind = 0, value = 0;
    nQZCABS100::tVector<int32_t> allowed;
    reader.readInt32(attributeID, status);
    reader.readInt32(kind, status);
    if (kind == 0) {
        reader.readInt32(value, status);
    } else {
        uint32_t count = 0;
        reader.readUInt32(count, status);
        // The status is tested on each round, so a failed read or a failed push_back ends the loop
        // whatever count says.
        for (uint32_t i = 0; i < count && status.isNotFatal(); ++i) {
            int32_t allowedValue = 0;
            reader.readInt32(allowedValue, status);
            if (status.isNotFatal() && !allowed.push_back(allowedValue))
                QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        }
    }
    if (status.isFatal())
        return;
    _attributeID = attributeID;
    _value = value;
    // Any kind other than 0 was read as a list, so it is stored as one; _value is then 0.
    _hasAllowedValues = kind != 0;
    _allowedValues.swap(allowed);
}

void tEnumPropertyReportable::writeExternal(nQZKOB100::iObjectWriter& writer, tStatus2& status) const {
    if (status.isFatal())
        return;
    // The order must match readExternal. Attribute 5 with the single value 7 is written as 5, 0,
    // 7; attribute 5 allowing 1 and 2 is written as 5, 1, 2, 1, 2, where the third number is the
    // count.
    writer.writeInt32(_attributeID, status);
    writer.writeInt32(_hasAllowedValues ? 1 : 0, status);
    if (!_hasAllowedValues) {
        writer.writeInt32(_value, status);
        return;
    }
    writer.writeUInt32(static_cast<uint32_t>(_allowedValues.size()), status);
    for (int32_t allowedValue : _allowedValues)
        writer.writeInt32(allowedValue, status);
}

void tEnumPropertyReportable::translate(iReportableTranslator& translator, nQZCABS100::tWideString& output,
                                        tStatus2& status) const {
    if (status.isFatal())
        return;
    QZ_APPEND(output, translator.getOpeningText(), status);
    // The translator may act on the output at this point, after the opening text and before the
    // attribute, and for a list once more before the first value.
    translator.actOnOutput(output, status);
    nQZCABS100::tWideString text;
    translator.getAttributeIDText(_attributeID, text, status);
    QZ_APPEND(output, text, status);
    if (!_hasAllowedValues) {
        QZ_APPEND(output, translator.getPropertyValueSeparatorText(), status);
        translator.getEnumValueText(_value, text, status);
        QZ_APPEND(output, text, status);
        return;
    }
    QZ_APPEND(output, translator.getAllowedValuesSeparatorText(), status);
    translator.actOnOutput(output, status);
    if (_allowedValues.empty()) {
        // Text for an empty list is an optional interface: a translator without it adds nothing
        // after the separator.
        if (auto* forEmpty = nQZKOB100::kobCast<iReportableTranslatorForEmptyContainers>(&translator))
            QZ_APPEND(output, forEmpty->getEmptyContainerText(), status);
        return;
    }
    for (size_t i = 0; i < _allowedValues.size() && status.isNotFatal(); ++i) {
        // The separator goes before each value but the first, so three values get two separators.
        if (i)
            QZ_APPEND(output, translator.getValueSeparatorText(), status);
        translator.getEnumValueText(_allowedValues[i], text, status);
        QZ_APPEND(output, text, status);
    }
}

bool tEnumPropertyReportable::equals(const iVariantReportable& other, tStatus2& status) const {
    if (status.isFatal() || !sameClassRecord(*this, other))
        return false;
    const tEnumPropertyReportable* typed = nQZKOB100::kobCast<tEnumPropertyReportable>(&other);
    if (!typed || typed->_attributeID != _attributeID || typed->_hasAllowedValues != _hasAllowedValues)
        return false;
    // Only the half in use is compared, so a _value left over in an object that holds a list does
    // not matter.
    return _hasAllowedValues ? typed->_allowedValues == _allowedValues : typed->_value == _value;
}

} // namespace nQZTRAX100
