#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "qzhlx/iRange.h"
#include "qzhlx/tRangeFlyweight.h"

namespace nQZHLX200 {

template <class T> constexpr bool isFiniteValue(T value) {
    if constexpr (std::is_floating_point_v<T>)
        return std::isfinite(value);
    else
        return true;
}

// The range [minimum, maximum] of a constant description, read each time: the description's
// maker may set an infinite maximum after the range was made. Instantiated for double and uint32_t.
template <class T> class tContinuousRange final : public iRange<T> {
public:
    explicit tContinuousRange(const tContinuousRangeFlyweight<T>& description) : _description(description) {}

    // Only finite values are ever inside: an infinite limit means no bound on that side, never
    // that infinity is a valid value. Every double attribute with a range rejects NaN and both
    // infinities here.
    bool contains(T value) const override {
        return isFiniteValue(value) && _description.minimum <= value && value <= _description.maximum;
    }
    // Keeps a value inside; clamps a finite one outside to the nearer limit when the description
    // asks for it; otherwise -200077 with a tContinuousRangeErrorDescription<double> and the value
    // unchanged.
    void coerce(T& value, int32_t attributeID, nQZTRAX100::tStatus2& status) const override;

    const tContinuousRangeFlyweight<T>& getDescription() const { return _description; }

private:
    const tContinuousRangeFlyweight<T>& _description;
};

extern template class tContinuousRange<double>;
extern template class tContinuousRange<uint32_t>;

} // namespace nQZHLX200
