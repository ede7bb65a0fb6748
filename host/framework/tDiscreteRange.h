#pragma once

#include <cstdint>

#include "qzhlx/iRange.h"
#include "qzhlx/tRangeFlyweight.h"

namespace nQZHLX200 {

// The allowed values of a constant description, read each time. Instantiated for int32_t and
// uint32_t.
template <class T> class tDiscreteRange final : public iRange<T> {
public:
    explicit tDiscreteRange(const tDiscreteRangeFlyweight<T>& description) : _description(description) {}

    bool contains(T value) const override;
    // Keeps an allowed value; replaces another by the nearest allowed value (the first listed of
    // two as near) when the description asks for it; otherwise -200077 with a
    // tDiscreteRangeErrorDescription<long> of the allowed values in their order and the value
    // unchanged. An empty set allows nothing and has nothing to clamp to.
    void coerce(T& value, int32_t attributeID, nQZTRAX100::tStatus2& status) const override;

    const tDiscreteRangeFlyweight<T>& getDescription() const { return _description; }

private:
    const tDiscreteRangeFlyweight<T>& _description;
};

extern template class tDiscreteRange<int32_t>;
extern template class tDiscreteRange<uint32_t>;

} // namespace nQZHLX200
