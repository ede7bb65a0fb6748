#pragma once

#include <cmath>
#include <cstdint>

#include "qzhlx/tRangeErrorDescription.h"
#include "qztrax/tTextReportableTranslator.h"

namespace nQZHLX200 {

// A value outside a continuous range [minimum, maximum]. Only double is instantiated; unsigned
// ranges report through it with their values converted.
template <class T> class tContinuousRangeErrorDescription : public tRangeErrorDescription<T> {
    using tBase = tRangeErrorDescription<T>;

public:
    // Empty: what the class record makes before a copy or a read fills it.
    tContinuousRangeErrorDescription() = default;
    // Stores the four values over an empty generic base; cannot fail.
    tContinuousRangeErrorDescription(T rejectedValue, int32_t attributeID, double minimum, double maximum,
                                     nQZTRAX100::tStatus2&)
        : tBase(rejectedValue, attributeID), _minimum(minimum), _maximum(maximum) {}
    ~tContinuousRangeErrorDescription() override = default;

    double getMinimum() const { return _minimum; }
    double getMaximum() const { return _maximum; }
    // index < 2.
    uint32_t getReservedWord(uint32_t index) const { return _reserved[index]; }

    // A new instance through the class record with everything copied. A part that cannot be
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
        copy->_minimum = _minimum;
        copy->_maximum = _maximum;
        copy->_reserved[0] = _reserved[0];
        copy->_reserved[1] = _reserved[1];
        descriptionSupport::mergeCode(status, copy->_embeddedStatus);
        return copy;
    }

    bool equals(const nQZTRAX100::iStatus2Description& other, nQZTRAX100::tStatus2& status) const override {
        if (!tBase::equals(other, status))
            return false;
        const auto* typed = nQZKOB100::kobCast<tContinuousRangeErrorDescription>(&other);
        return typed && typed->_minimum == _minimum && typed->_maximum == _maximum &&
               typed->_reserved[0] == _reserved[0] && typed->_reserved[1] == _reserved[1];
    }

    // "value 12 of kAttrMax (6109) is outside [0, 10]", then the generic entries after "; ". An
    // infinite limit is open ("[1e-07, inf)"): no value is infinite.
    void toString(nQZCABS100::tWideString& text, nQZTRAX100::tStatus2& status) const override {
        if (status.isFatal())
            return;
        const descriptionSupport::tOrigin& origin = descriptionSupport::kRangeErrorOrigin;
        nQZTRAX100::tTextReportableTranslator translator;
        nQZCABS100::tWideString piece;
        this->_appendValueAndAttribute(translator, text, status);
        descriptionSupport::appendAscii(text, std::isinf(_minimum) ? " is outside (" : " is outside [",
                                        status, origin, __LINE__);
        translator.getDoubleText(_minimum, piece, status);
        descriptionSupport::append(text, piece, status, origin, __LINE__);
        descriptionSupport::appendAscii(text, ", ", status, origin, __LINE__);
        translator.getDoubleText(_maximum, piece, status);
        descriptionSupport::append(text, piece, status, origin, __LINE__);
        descriptionSupport::appendAscii(text, std::isinf(_maximum) ? ")" : "]", status, origin, __LINE__);
        this->_appendGenericEntries(text, status);
    }

    void clear() override {
        tBase::clear();
        resetFields();
    }
    void _makeEmpty() override {
        tBase::_makeEmpty();
        resetFields();
    }

    // Layout: the base layout, then the minimum, the maximum and the two words.
    void readExternal(nQZKOB100::iObjectReader& reader, nQZTRAX100::tStatus2& status) override {
        if (status.isFatal())
            return;
        tBase::readExternal(reader, status);
        double minimum = 0.0, maximum = 0.0;
        uint32_t reserved[2] = {};
        reader.readDouble(minimum, status);
        reader.readDouble(maximum, status);
        reader.readUInt32(reserved[0], status);
        reader.readUInt32(reserved[1], status);
        if (status.isFatal())
            return;
        _minimum = minimum;
        _maximum = maximum;
        _reserved[0] = reserved[0];
        _reserved[1] = reserved[1];
    }
    void writeExternal(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) const override {
        if (status.isFatal())
            return;
        tBase::writeExternal(writer, status);
        writer.writeDouble(_minimum, status);
        writer.writeDouble(_maximum, status);
        writer.writeUInt32(_reserved[0], status);
        writer.writeUInt32(_reserved[1], status);
    }

    nQZKOB100::tClass getClass(int32_t& status) const override { return staticGetClass(status); }
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override {
        QZ_CAST_AS(tContinuousRangeErrorDescription, id);
        return tBase::___CPPVOXDynamicCast(id);
    }

    // The class record, bound to the host's registration on first use.
    static nQZKOB100::tClass staticGetClass(int32_t& status);
    static const nQZKOB100::tClassID classID;

protected:
    const nQZKOB100::tClassID* _exactClassID() const override { return &classID; }

private:
    void resetFields() {
        _minimum = 0.0;
        _maximum = 0.0;
        _reserved[0] = _reserved[1] = 0;
    }

    double _minimum = 0.0;
    double _maximum = 0.0;
    uint32_t _reserved[2] = {};
};

template <>
QZHOST_API nQZKOB100::tClass tContinuousRangeErrorDescription<double>::staticGetClass(int32_t& status);
template <> QZHOST_API const nQZKOB100::tClassID tContinuousRangeErrorDescription<double>::classID;

} // namespace nQZHLX200
