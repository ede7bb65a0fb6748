#pragma once

#include "qzhlx/tRangeFlyweight.h"

namespace nQZTOVK100 {

// Continuous ranges the range initializers hand to the range factory. Those reaching positive
// infinity get their maximum during static initialisation, before any initializer can run.
extern const nQZHLX200::tContinuousRangeFlyweight<double> kRangeFinite;
extern const nQZHLX200::tContinuousRangeFlyweight<double> kRangePositive;         // 1e-07 to infinity
extern const nQZHLX200::tContinuousRangeFlyweight<double> kRangeNonNegative;      // 0 to infinity
extern const nQZHLX200::tContinuousRangeFlyweight<double> kRangeAboveFemto;       // 1e-16 to infinity
extern const nQZHLX200::tContinuousRangeFlyweight<double> kRangeHalfToOneAndHalf; // 0.5 to 1.5

} // namespace nQZTOVK100
