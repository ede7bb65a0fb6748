#pragma once

#include <cstdint>

#include "qzcabs/tVector.h"
#include "qzhlx/tRangeErrorDescription.h"
#include "qztrax/iReportableTranslatorForEmptyContainers.h"
#include "qztrax/tTextReportableTranslator.h"

namespace nQZHLX200 {

// A value that is none of the allowed values, which are kept in the order given (the order the
// rendering lists them in). Only int32_t is instantiated; unsigned sets report through it with
// their values converted.
//
// The range-error base is virtual: a class derived from this one must construct it itself.
template <class T> class tDiscreteRangeErrorDescription : public virtual tRangeErrorDescription<T> {
    using tBase = tRangeErrorDescription<T>;

public:
    // Empty: what the class record makes before a copy or a read fills it.
    tDiscreteRangeErrorDescription() = default;
    // Copies the allowed values; when they cannot be allocated the list stays empty, the embedded
    // status gets -50352 and so does the status unless it holds an error already.
    tDiscreteRangeErrorDescription(T rejectedValue, int32_t attributeID, const T* allowedValues,
                                   uint32_t count, nQZTRAX100::tStatus2& status)
        : tBase(rejectedValue, attributeID) {
        copyAllowedValues(allowedValues, count, status);
    }
    tDiscreteRangeErrorDescription(T rejectedValue, int32_t attributeID,
                                   const nQZCABS100::tVector<T>& allowedValues, nQZTRAX100::tStatus2& status)
        : tBase(rejectedValue, attributeID) {
        copyAllowedValues(allowedValues.data(), static_cast<uint32_t>(allowedValues.size()), status);
    }
    ~tDiscreteRangeErrorDescription() override = default;

    const nQZCABS100::tVector<T>& getAllowedValues() const { return _allowedValues; }
    // index < 3.
    uint32_t getReservedWord(uint32_t index) const { return _reserved[index]; }

    // A new instance through the class record with everything copied. A list that cannot be
    // copied leaves -50352 in the copy's embedded status, which is merged into the status; the
    // copy is returned all the same and belongs to the caller. Null with -89000 when the record
    // gives no instance of this class.
    nQZKOB100::tObject* clone(nQZTRAX100::tStatus2& status) const override {
        nQZKOB100::tClass record;
        auto* copy = descriptionSupport::newCopyOfOwnClass(*this, record, status,
                                                           descriptionSupport::kRangeErrorOrigin, __LINE__);
        if (!copy)
            return nullptr;
        copy->_copyRangeErrorFrom(*this);
        if (!copy->_allowedValues.assign(_allowedValues.begin(), _allowedValues.end()))
            copy->_noteFailure(nQZCABA100::kErrorOutOfMemory, __LINE__);
        for (int i = 0; i < 3; ++i)
            copy->_reserved[i] = _reserved[i];
        descriptionSupport::mergeCode(status, copy->_embeddedStatus);
        return copy;
    }

    bool equals(const nQZTRAX100::iStatus2Description& other, nQZTRAX100::tStatus2& status) const override {
        if (!tBase::equals(other, status))
            return false;
        const auto* typed = nQZKOB100::kobCast<tDiscreteRangeErrorDescription>(&other);
        return typed && typed->_allowedValues == _allowedValues && typed->_reserved[0] == _reserved[0] &&
               typed->_reserved[1] == _reserved[1] && typed->_reserved[2] == _reserved[2];
    }

    // "value 3 of kAttrX (1234) is not one of 1, 2, 4", then the generic entries after "; ".
    // Enumeration values go by name: "value kValueVoltage (10322) of kAttrCjcSource (4149) is not
    // one of kValueInternal (10200), ...".
    void toString(nQZCABS100::tWideString& text, nQZTRAX100::tStatus2& status) const override {
        if (status.isFatal())
            return;
        const descriptionSupport::tOrigin& origin = descriptionSupport::kRangeErrorOrigin;
        nQZTRAX100::tTextReportableTranslator translator;
        nQZCABS100::tWideString piece;
        const bool named = descriptionSupport::allValuesNamed(_allowedValues.data(), _allowedValues.size());
        this->_appendValueAndAttribute(translator, text, status, named);
        descriptionSupport::appendAscii(text, " is not one of ", status, origin, __LINE__);
        if (_allowedValues.empty())
            descriptionSupport::append(text, translator.getEmptyContainerText(), status, origin, __LINE__);
        for (size_t i = 0; i < _allowedValues.size() && status.isNotFatal(); ++i) {
            if (i)
                descriptionSupport::appendAscii(text, ", ", status, origin, __LINE__);
            descriptionSupport::valueText(translator, _allowedValues[i], piece, status, named);
            descriptionSupport::append(text, piece, status, origin, __LINE__);
        }
        this->_appendGenericEntries(text, status);
    }

    void clear() override {
        tBase::clear();
        nQZCABS100::tVector<T> none;
        _allowedValues.swap(none);
        resetWords();
    }
    void _makeEmpty() override {
        tBase::_makeEmpty();
        _allowedValues.clear();
        resetWords();
    }

    // Layout: the base layout, then the count and the allowed values, then the three words.
    void readExternal(nQZKOB100::iObjectReader& reader, nQZTRAX100::tStatus2& status) override {
        if (status.isFatal())
            return;
        tBase::readExternal(reader, status);
        uint32_t count = 0;
        reader.readUInt32(count, status);
        nQZCABS100::tVector<T> values;
        for (uint32_t i = 0; i < count && status.isNotFatal(); ++i) {
            T value{};
            descriptionSupport::readValue(reader, value, status);
            if (status.isNotFatal() && !values.push_back(value))
                nQZTRAX100::raiseStatus(status, nQZCABA100::kErrorOutOfMemory,
                                        descriptionSupport::kRangeErrorOrigin.component,
                                        descriptionSupport::kRangeErrorOrigin.source, __LINE__);
        }
        uint32_t reserved[3] = {};
        for (uint32_t& word : reserved)
            reader.readUInt32(word, status);
        if (status.isFatal())
            return;
        _allowedValues.swap(values);
        for (int i = 0; i < 3; ++i)
            _reserved[i] = reserved[i];
    }
    void writeExternal(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) const override {
        if (status.isFatal())
            return;
        tBase::writeExternal(writer, status);
        writer.writeUInt32(static_cast<uint32_t>(_allowedValues.size()), status);
        for (const T& value : _allowedValues)
            descriptionSupport::writeValue(writer, value, status);
        for (uint32_t word : _reserved)
            writer.writeUInt32(word, status);
    }

    nQZKOB100::tClass getClass(int32_t& status) const override { return staticGetClass(status); }
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override {
        QZ_CAST_AS(tDiscreteRangeErrorDescription, id);
        return tBase::___CPPVOXDynamicCast(id);
    }

    // The class record, bound to the host's registration on first use.
    static nQZKOB100::tClass staticGetClass(int32_t& status);
    static const nQZKOB100::tClassID classID;

protected:
    const nQZKOB100::tClassID* _exactClassID() const override { return &classID; }

private:
    void copyAllowedValues(const T* values, uint32_t count, nQZTRAX100::tStatus2& status) {
        if (count == 0 || _allowedValues.assign(values, values + count))
            return;
        this->_noteFailure(nQZCABA100::kErrorOutOfMemory, __LINE__);
        descriptionSupport::mergeCode(status, this->_embeddedStatus);
    }
    void resetWords() { _reserved[0] = _reserved[1] = _reserved[2] = 0; }

    nQZCABS100::tVector<T> _allowedValues;
    uint32_t _reserved[3] = {};
};

template <>
QZHOST_API nQZKOB100::tClass tDiscreteRangeErrorDescription<int32_t>::staticGetClass(int32_t& status);
template <> QZHOST_API const nQZKOB100::tClassID tDiscreteRangeErrorDescription<int32_t>::classID;

} // namespace nQZHLX200
