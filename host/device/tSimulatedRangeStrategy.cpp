/*
 * Keeps a channel's maximum and minimum on a range the device offers. A written limit is first
 * checked against the widest range; then both limits are moved to the ends of the narrowest range
 * that covers them. It holds references to the two attributes and a pointer to the range table, so
 * these must outlive it.
 */
#include "qzhost/tSimulatedRangeStrategy.h"

#include <algorithm>
#include <cmath>

#include "qzcaba/namedConstants.h"
#include "qzhlx/tContinuousRangeErrorDescription.h"
#include "qztrax/tStatus2.h"

namespace nQZHOST {

namespace {
constexpr char kComponent[] = "qzhost";
constexpr char kSource[] = "host/device/tSimulatedRangeStrategy";
} // namespace

tSimulatedRangeStrategy::tSimulatedRangeStrategy(nQZHLX200::tAttribute<double>& maximum,
                                                 nQZHLX200::tAttribute<double>& minimum,
                                                 const tSimulatedRange* ranges, size_t count, bool coerces)
    : _maximum(maximum), _minimum(minimum), _ranges(ranges), _count(count), _coerces(coerces) {}

tSimulatedRangeStrategy::~tSimulatedRangeStrategy() = default;

// Returns 1 when the write stands and 0 when it is refused. An attribute that is not a double
// skips the check.
int32_t tSimulatedRangeStrategy::commit(nQZHLX200::tAttributeBase& attribute, nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return 0;
    const auto* written = nQZHLX200::attributeCast<nQZHLX200::tAttribute<double>>(&attribute);
    if (written && !_accepts(*written, status))
        return 0;
    _applyCoveringRange(status);
    return status.isFatal() ? 0 : 1;
}

void tSimulatedRangeStrategy::coerce(nQZTRAX100::tStatus2& status) {
    if (_accepts(_maximum, status) && _accepts(_minimum, status))
        _applyCoveringRange(status);
}

// The last range serves as the outer bound, so it must contain all the others. Without ranges any
// finite value passes; NaN and infinities are refused either way.
bool tSimulatedRangeStrategy::_accepts(const nQZHLX200::tAttribute<double>& attribute,
                                       nQZTRAX100::tStatus2& status) const {
    if (status.isFatal())
        return false;
    const double value = attribute.getDesiredValue();
    const double low = _count ? _ranges[_count - 1].minimum : -HUGE_VAL;
    const double high = _count ? _ranges[_count - 1].maximum : HUGE_VAL;
    if (std::isfinite(value) && value >= low && value <= high)
        return true;
    nQZHLX200::tContinuousRangeErrorDescription<double> description(value, attribute.getID(), low, high,
                                                                    status);
    QZ_RAISE(status, nQZCABA100::kErrorValueOutOfRange, &description);
    return false;
}

void tSimulatedRangeStrategy::_applyCoveringRange(nQZTRAX100::tStatus2& status) {
    if (status.isFatal() || _count == 0 || !_coerces)
        return;
    // Sorting the two values lets the search work even if the maximum is, for now, below the
    // minimum.
    const double low = std::min(_maximum.getDesiredValue(), _minimum.getDesiredValue());
    const double high = std::max(_maximum.getDesiredValue(), _minimum.getDesiredValue());
    // With voltage ranges, -0.3 and 0.4 pass over ±0.1 and ±0.2 and settle on ±0.5. If none covers
    // both, the widest stays chosen.
    const tSimulatedRange* chosen = &_ranges[_count - 1];
    for (size_t i = 0; i < _count; ++i) {
        if (_ranges[i].minimum <= low && high <= _ranges[i].maximum) {
            chosen = &_ranges[i];
            break;
        }
    }
    _maximum.assignValueIfDifferent(chosen->maximum, status);
    _minimum.assignValueIfDifferent(chosen->minimum, status);
}

} // namespace nQZHOST
