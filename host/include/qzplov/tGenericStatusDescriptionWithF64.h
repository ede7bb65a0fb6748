/*
 * Adds overloads that take a double, filed under a usage or an attribute ID, to the generic status
 * description. The two using-declarations are needed because an overload declared here would
 * otherwise hide the base's overloads of the same name.
 */
#pragma once

#include "qzplov/tGenericStatusDescription.h"

namespace nQZPLOV100 {

// The generic description that also files doubles.
class QZHOST_API tGenericStatusDescriptionWithF64 : public tGenericStatusDescription {
public:
    using tGenericStatusDescription::set;
    using tGenericStatusDescription::setAttributeAndCorrespondingValue;

    tGenericStatusDescriptionWithF64() = default;
    tGenericStatusDescriptionWithF64(const tGenericStatusDescriptionWithF64& other);
    tGenericStatusDescriptionWithF64& operator=(const tGenericStatusDescriptionWithF64& other);
    ~tGenericStatusDescriptionWithF64() override;

    void set(int32_t usage, double value, nQZTRAX100::tStatus2& status);
    void setAttributeAndCorrespondingValue(int32_t attributeID, double value, nQZTRAX100::tStatus2& status);

    void clear() override;
    nQZKOB100::tObject* clone(nQZTRAX100::tStatus2& status) const override;

    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;
    static const nQZKOB100::tClassID classID;

protected:
    // Gives this class's ID in place of the base's; a class derived from this one has to override
    // it again, or its objects would give this ID.
    const nQZKOB100::tClassID* _exactClassID() const override { return &classID; }
};

} // namespace nQZPLOV100
