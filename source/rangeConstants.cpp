/*
 * Defines the shared continuous ranges as constants that live as long as the module.
 */
#include "rangeConstants.h"

#include "qzjem/numericLimits.h"

namespace nQZTOVK100 {

using nQZHLX200::tContinuousRangeFlyweight;

// The ends are the largest finite doubles, so an infinity lies outside.
const tContinuousRangeFlyweight<double> kRangeFinite{-1.7976931348623157e308, 1.7976931348623157e308, 0};
const tContinuousRangeFlyweight<double> kRangeHalfToOneAndHalf{0.5, 1.5, 0};

// A lower init_priority runs earlier, so these objects are built before those of default priority.
__attribute__((init_priority(1000))) const tContinuousRangeFlyweight<double> kRangePositive{
    1e-07, nQZJEM100::numeric_limits<double>::infinity(), 0};
__attribute__((init_priority(1000))) const tContinuousRangeFlyweight<double> kRangeNonNegative{
    0.0, nQZJEM100::numeric_limits<double>::infinity(), 0};
__attribute__((init_priority(1000))) const tContinuousRangeFlyweight<double> kRangeAboveFemto{
    1e-16, nQZJEM100::numeric_limits<double>::infinity(), 0};

} // namespace nQZTOVK100
