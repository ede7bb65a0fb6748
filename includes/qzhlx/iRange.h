#pragma once

#include <cstdint>

#include "qzhlx/tRangeFlyweight.h"
#include "qzkep/export.h"

namespace nQZTRAX100 {
class tStatus2;
}

namespace nQZHLX200 {

// Bit of a range description's reserved word: coercion clamps a value outside the range to the
// nearest limit (continuous) or allowed value (discrete) instead of rejecting it.
constexpr uint32_t kRangeClampsOutsideValues = 1u;

// A valid range made from a constant description. Coercion keeps a value inside the range,
// clamps it when the description asks for that, or raises -200077 with a range-error description
// naming the value, the attribute and the range. A NaN or an infinity is never inside a continuous
// range and never clamped.
template <class T> class iRange {
public:
    virtual ~iRange() = default;
    virtual bool contains(T value) const = 0;
    virtual void coerce(T& value, int32_t attributeID, nQZTRAX100::tStatus2& status) const = 0;
};

// Hands out host-owned range objects, one per description, alive until the host unloads.
class QZHOST_API tRangeFactory {
public:
    static iRange<double>* getRangeInstancePtr(const tContinuousRangeFlyweight<double>& description,
                                               nQZTRAX100::tStatus2& status);
    static iRange<uint32_t>* getRangeInstancePtr(const tContinuousRangeFlyweight<uint32_t>& description,
                                                 nQZTRAX100::tStatus2& status);
    static iRange<int32_t>* getRangeInstancePtr(const tDiscreteRangeFlyweight<int32_t>& description,
                                                nQZTRAX100::tStatus2& status);
    static iRange<uint32_t>* getRangeInstancePtr(const tDiscreteRangeFlyweight<uint32_t>& description,
                                                 nQZTRAX100::tStatus2& status);
};

} // namespace nQZHLX200
