/*
 * Wraps one attribute ID as a reportable, so that it can be filed as an item of a
 * tStatus2Description. The description files its own copy, so the object passed in can be a
 * temporary.
 */
#pragma once

#include <cstdint>

#include "qztrax/iVariantReportable.h"

namespace nQZTRAX100 {

// An attribute ID.
class QZHOST_API tPropertyIDReportable final : public iVariantReportable {
public:
    // Also serves as the default constructor, with ID 0; explicit keeps a plain integer from
    // turning into a reportable unnoticed.
    explicit tPropertyIDReportable(int32_t attributeID = 0) : _attributeID(attributeID) {}
    // A memberwise copy is enough because the ID is the only state, whereas
    // tEnumPropertyReportable, which holds a list, allows copies only through clone.
    tPropertyIDReportable(const tPropertyIDReportable&) = default;
    tPropertyIDReportable& operator=(const tPropertyIDReportable&) = default;
    ~tPropertyIDReportable() override;

    int32_t getAttributeID() const { return _attributeID; }

    nQZKOB100::tObject* clone(tStatus2& status) const override;
    void readExternal(nQZKOB100::iObjectReader& reader, tStatus2& status) override;
    void writeExternal(nQZKOB100::iObjectWriter& writer, tStatus2& status) const override;
    void translate(iReportableTranslator& translator, nQZCABS100::tWideString& output,
                   tStatus2& status) const override;
    bool equals(const iVariantReportable& other, tStatus2& status) const override;

    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;
    static const nQZKOB100::tClassID classID;

private:
    int32_t _attributeID;
};

} // namespace nQZTRAX100
