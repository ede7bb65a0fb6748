#pragma once

#include <cstdint>

#include "qzcabs/tVector.h"
#include "qztrax/iVariantReportable.h"

namespace nQZTRAX100 {

// An enumerated attribute with its value, or with the list of values it allows.
class QZHOST_API tEnumPropertyReportable final : public iVariantReportable {
public:
    tEnumPropertyReportable() = default;
    tEnumPropertyReportable(int32_t attributeID, int32_t value);
    // Copies the list (in the order given); -50352 when the copy cannot be allocated, and the list
    // stays empty. An error status copies nothing.
    tEnumPropertyReportable(int32_t attributeID, const nQZCABS100::tVector<int32_t>& allowedValues,
                            tStatus2& status);
    tEnumPropertyReportable(int32_t attributeID, const int32_t* allowedValues, uint32_t count,
                            tStatus2& status);
    tEnumPropertyReportable(const tEnumPropertyReportable&) = delete;
    tEnumPropertyReportable& operator=(const tEnumPropertyReportable&) = delete;
    ~tEnumPropertyReportable() override;

    int32_t getAttributeID() const { return _attributeID; }
    // Whether this holds a list of allowed values rather than one value.
    bool hasAllowedValues() const { return _hasAllowedValues; }
    int32_t getValue() const { return _value; }
    const nQZCABS100::tVector<int32_t>& getAllowedValues() const { return _allowedValues; }

    nQZKOB100::tObject* clone(tStatus2& status) const override;
    void readExternal(nQZKOB100::iObjectReader& reader, tStatus2& status) override;
    void writeExternal(nQZKOB100::iObjectWriter& writer, tStatus2& status) const override;
    // "attribute = value", or "attribute in [a, b]" for allowed values.
    void translate(iReportableTranslator& translator, nQZCABS100::tWideString& output,
                   tStatus2& status) const override;
    bool equals(const iVariantReportable& other, tStatus2& status) const override;

    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;
    static const nQZKOB100::tClassID classID;

private:
    int32_t _attributeID = 0;
    int32_t _value = 0;
    bool _hasAllowedValues = false;
    nQZCABS100::tVector<int32_t> _allowedValues;
};

} // namespace nQZTRAX100
