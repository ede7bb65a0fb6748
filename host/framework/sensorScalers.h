#pragma once

// What the RTD, thermistor and strain creators share: the check of their parameters and the end
// of creation.
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "qzbriv/iScaler.h"
#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"

namespace nQZBRIV100 {

inline bool allFinite(std::initializer_list<double> values) {
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

// With a clean status: -88340 when the parameters are not valid, else the scaler make() returns
// (-50352 when it has none). make may replace input (absorbAffineInput); the caller's reference on
// input passes to the scaler or is given up.
template <class tMake>
iScaler* finishSensorScaler(bool valid, iScaler*& input, nQZTRAX100::tStatus2& status, const tMake& make) {
    constexpr char kComponent[] = "qzcabfu";
    constexpr char kSource[] = "host/framework/tScalerFactory";
    iScaler* scaler = nullptr;
    if (status.isNotFatal()) {
        if (!valid) {
            QZ_RAISE(status, kErrorScalerParameterInvalid, nullptr);
        } else {
            scaler = make();
            if (!scaler)
                QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
        }
    }
    if (!scaler && input)
        input->removeReference();
    return scaler;
}

// The lead resistance that a wiring leaves in the measured resistance: 3 wires once, 2 wires
// twice, others not at all.
inline double leadsCounted(int32_t wireCount) {
    return wireCount == 3 ? 1.0 : wireCount == 2 ? 2.0 : 0.0;
}

} // namespace nQZBRIV100
