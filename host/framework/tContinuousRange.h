#pragma once

#include <cstdint>

#include "qzhlx/iRange.h"
#include "qzhlx/tRangeFlyweight.h"

namespace nQZHLX200 {

// The range [minimum, maximum] of a constant description, read each time: the description's
// maker may set an infinite maximum after the range was made. Instantiated for double and uint32_t.
template <class T> class tContinuousRange final : public iRange<T> {
public:
    explicit tContinuousRange(const tContinuousRangeFlyweight<T>& description) : _description(description) {}

    // A NaN compares false with both limits, so it is never inside.
    bool contains(T value) const override {
        return _description.minimum <= value && value <= _description.maximum;
    }
    // Keeps a value inside; clamps one outside to the nearer limit when the description asks for
    // it, except a NaN; otherwise -200077 with a tContinuousRangeErrorDescription<double> and the
    // value unchanged.
    void coerce(T& value, int32_t attributeID, nQZTRAX100::tStatus2& status) const override;

    const tContinuousRangeFlyweight<T>& getDescription() const { return _description; }

private:
    const tContinuousRangeFlyweight<T>& _description;
};

extern template class tContinuousRange<double>;
extern template class tContinuousRange<uint32_t>;

} // namespace nQZHLX200
