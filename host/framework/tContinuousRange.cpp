/*
 * Brings a value into a continuous range, or reports it with the range's limits. Instantiated here
 * for double and uint32_t, matching the extern declarations in the header.
 */
#include "tContinuousRange.h"

#include "qzcaba/namedConstants.h"
#include "qzhlx/tContinuousRangeErrorDescription.h"
#include "qztrax/tStatus2.h"

namespace nQZHLX200 {

namespace {
// The factory's ranges report as the factory.
constexpr char kComponent[] = "qzcabfu";
constexpr char kSource[] = "host/framework/tRangeFactory";
} // namespace

template <class T>
void tContinuousRange<T>::coerce(T& value, int32_t attributeID, nQZTRAX100::tStatus2& status) const {
    if (status.isFatal() || contains(value))
        return;
    const T minimum = _description.minimum;
    const T maximum = _description.maximum;
    // NaN and the infinities are never clamped; they go on to the error below.
    if (isFiniteValue(value) && (_description.reserved & kRangeClampsOutsideValues) != 0) {
        // The value is known to be outside, so one comparison picks the limit: in 0 to 10, -3
        // becomes 0 and 12 becomes 10.
        value = value < minimum ? minimum : maximum;
        return;
    }
    tContinuousRangeErrorDescription<double> description(static_cast<double>(value), attributeID,
                                                         static_cast<double>(minimum),
                                                         static_cast<double>(maximum), status);
    QZ_RAISE(status, nQZCABA100::kErrorValueOutOfRange, &description);
}

template class tContinuousRange<double>;
template class tContinuousRange<uint32_t>;

} // namespace nQZHLX200
