#pragma once

#include <cstdint>

#include "qzhlx/descriptionSupport.h"
#include "qzkob/interfaces.h"
#include "qzplov/tGenericStatusDescriptionWithF64.h"
#include "qztrax/iReportableTranslator.h"
#include "qztrax/tStatus2.h"

namespace nQZHLX200 {

namespace descriptionSupport {

inline constexpr tOrigin kRangeErrorOrigin{"qzcabfu", "includes/qzhlx/tRangeErrorDescription"};

inline void valueText(nQZTRAX100::iReportableTranslator& translator, double value,
                      nQZCABS100::tWideString& text, nQZTRAX100::tStatus2& status, bool = false) {
    translator.getDoubleText(value, text, status);
}
// named: the value is one of a set of enumeration values, shown by name where it has one.
inline void valueText(nQZTRAX100::iReportableTranslator& translator, int32_t value,
                      nQZCABS100::tWideString& text, nQZTRAX100::tStatus2& status, bool named = false) {
    if (named)
        translator.getEnumValueText(value, text, status);
    else
        translator.getInt32Text(value, text, status);
}

// Whether every value has a name among the value constants: a set of enumeration values, which
// messages show by name. An empty set is not one.
inline bool allValuesNamed(const int32_t* values, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (!nQZCABA100::nameOfConstant(nQZCABA100::tConstantKind::Value, values[i]))
            return false;
    return count > 0;
}

inline void writeValue(nQZKOB100::iObjectWriter& writer, double value, nQZTRAX100::tStatus2& status) {
    writer.writeDouble(value, status);
}
inline void writeValue(nQZKOB100::iObjectWriter& writer, int32_t value, nQZTRAX100::tStatus2& status) {
    writer.writeInt32(value, status);
}
inline void readValue(nQZKOB100::iObjectReader& reader, double& value, nQZTRAX100::tStatus2& status) {
    reader.readDouble(value, status);
}
inline void readValue(nQZKOB100::iObjectReader& reader, int32_t& value, nQZTRAX100::tStatus2& status) {
    reader.readInt32(value, status);
}

} // namespace descriptionSupport

// What explains -200077: the rejected value and the attribute it was meant for, on top of the
// generic entries (the channel name, usage 0, and whatever else the raiser adds). The embedded
// status collects failures met while the description itself was built or copied, so that an
// incomplete description can still be raised and its clone can say what is missing.
//
// The host defines the class IDs and class records of the instantiations it knows (double and
// int32_t here, and the two derived templates); other instantiations do not link.
template <class T> class tRangeErrorDescription : public nQZPLOV100::tGenericStatusDescriptionWithF64 {
public:
    tRangeErrorDescription(const tRangeErrorDescription&) = delete;
    tRangeErrorDescription& operator=(const tRangeErrorDescription&) = delete;
    ~tRangeErrorDescription() override = default;

    T getRejectedValue() const { return _rejectedValue; }
    int32_t getAttributeID() const { return _attributeID; }
    const nQZTRAX100::tStatus2& getEmbeddedStatus() const { return _embeddedStatus; }

    // Same class, same generic entries, same value and attribute (a NaN never equals).
    bool equals(const nQZTRAX100::iStatus2Description& other, nQZTRAX100::tStatus2& status) const override {
        if (!tGenericStatusDescriptionWithF64::equals(other, status))
            return false;
        const tRangeErrorDescription* typed = nQZKOB100::kobCast<tRangeErrorDescription>(&other);
        return typed && typed->_rejectedValue == _rejectedValue && typed->_attributeID == _attributeID;
    }

    void clear() override {
        tGenericStatusDescriptionWithF64::clear();
        resetFields();
    }
    void _makeEmpty() override {
        tGenericStatusDescriptionWithF64::_makeEmpty();
        resetFields();
    }

    // Layout: the generic layout, then the rejected value and the attribute ID.
    void readExternal(nQZKOB100::iObjectReader& reader, nQZTRAX100::tStatus2& status) override {
        if (status.isFatal())
            return;
        tGenericStatusDescriptionWithF64::readExternal(reader, status);
        T value{};
        int32_t attributeID = 0;
        descriptionSupport::readValue(reader, value, status);
        reader.readInt32(attributeID, status);
        if (status.isFatal())
            return;
        _rejectedValue = value;
        _attributeID = attributeID;
    }
    void writeExternal(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) const override {
        if (status.isFatal())
            return;
        tGenericStatusDescriptionWithF64::writeExternal(writer, status);
        descriptionSupport::writeValue(writer, _rejectedValue, status);
        writer.writeInt32(_attributeID, status);
    }

    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override {
        QZ_CAST_AS(tRangeErrorDescription, id);
        return tGenericStatusDescriptionWithF64::___CPPVOXDynamicCast(id);
    }
    static const nQZKOB100::tClassID classID;

protected:
    tRangeErrorDescription() = default;
    tRangeErrorDescription(T rejectedValue, int32_t attributeID)
        : _rejectedValue(rejectedValue), _attributeID(attributeID) {}

    // Copies the generic entries, the value, the attribute and the embedded status of from; a copy
    // that cannot be allocated puts -50352 into this one's embedded status.
    void _copyRangeErrorFrom(const tRangeErrorDescription& from) {
        nQZTRAX100::tStatus2 copying;
        assign(from, copying);
        _rejectedValue = from._rejectedValue;
        _attributeID = from._attributeID;
        _embeddedStatus = from._embeddedStatus;
        descriptionSupport::mergeCode(_embeddedStatus, copying);
    }

    void _noteFailure(int32_t code, int32_t line) {
        nQZTRAX100::raiseStatus(_embeddedStatus, code, descriptionSupport::kRangeErrorOrigin.component,
                                descriptionSupport::kRangeErrorOrigin.source, line);
    }

    // "value 12 of kAttrMax (6109)"; the attribute is left out when its ID is 0. A named value
    // reads "kCjcSourceConstant (10116)".
    void _appendValueAndAttribute(nQZTRAX100::iReportableTranslator& translator,
                                  nQZCABS100::tWideString& text, nQZTRAX100::tStatus2& status,
                                  bool named = false) const {
        const descriptionSupport::tOrigin& origin = descriptionSupport::kRangeErrorOrigin;
        nQZCABS100::tWideString piece;
        descriptionSupport::appendAscii(text, "value ", status, origin, __LINE__);
        descriptionSupport::valueText(translator, _rejectedValue, piece, status, named);
        descriptionSupport::append(text, piece, status, origin, __LINE__);
        if (_attributeID == 0)
            return;
        descriptionSupport::appendAscii(text, " of ", status, origin, __LINE__);
        translator.getAttributeIDText(_attributeID, piece, status);
        descriptionSupport::append(text, piece, status, origin, __LINE__);
    }

    // "; " and the generic entries, when there are any.
    void _appendGenericEntries(nQZCABS100::tWideString& text, nQZTRAX100::tStatus2& status) const {
        if (getEntryCount() == 0)
            return;
        descriptionSupport::appendAscii(text, "; ", status, descriptionSupport::kRangeErrorOrigin, __LINE__);
        _entriesToString(text, status);
    }

    T _rejectedValue{};
    int32_t _attributeID = 0;
    nQZTRAX100::tStatus2 _embeddedStatus;

private:
    void resetFields() {
        _rejectedValue = T();
        _attributeID = 0;
        _embeddedStatus.clear();
    }
};

template <> QZHOST_API const nQZKOB100::tClassID tRangeErrorDescription<double>::classID;
template <> QZHOST_API const nQZKOB100::tClassID tRangeErrorDescription<int32_t>::classID;

} // namespace nQZHLX200
