#pragma once

#include <cstdint>

#include "qzcabs/tVector.h"

namespace nQZTRAX100 {
class tStatus2;
}

// The one routine of the thermocouple conversions that needs the module: it builds its scaler
// chain over a registered module class, so it cannot live in includes/qzflav/thermocoupleConvert,
// which the host compiles too.
namespace nQZFLAV100 {

// One temperature (degrees Celsius) converted to microvolts through a host table scaler over the
// type's lookup table, degrees as x, microvolts as y; values beyond the table give its end values.
// 0.0 with an error status, on entry or from the conversion (-50352 when memory runs out, -50256
// for a value that is not a thermocouple type, -89000 when the registered null scaler is no
// scaler).
double interpolateTableAt(uint32_t type, double temperature, nQZTRAX100::tStatus2& status);
// The same over a table already read (-50256 when it is empty).
double interpolateTableAt(const nQZCABS100::tVector<double>& degrees,
                          const nQZCABS100::tVector<double>& microvolts, double temperature,
                          nQZTRAX100::tStatus2& status);

} // namespace nQZFLAV100
