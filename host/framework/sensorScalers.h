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

// One parameter of a creator and whether it lets the scaler convert (checks on what is derived
// from it included).
struct tScalerParameter {
    const char16_t* name;
    double value;
    bool valid;
};

// -88340 naming the scaler and the parameter with its value.
void refuseScalerParameter(const char16_t* scaler, const tScalerParameter& parameter,
                           nQZTRAX100::tStatus2& status);
// -88340: "the rosette scaler's third gage is missing".
void refuseMissingScalerInput(const char16_t* scaler, const char16_t* input, nQZTRAX100::tStatus2& status);

// With a clean status: -88340 naming the first parameter that is not valid, else the scaler make()
// returns (-50352 when it has none). make may replace input (absorbAffineInput); the caller's
// reference on input passes to the scaler or is given up.
template <class tMake>
iScaler* finishSensorScaler(const char16_t* scalerName, std::initializer_list<tScalerParameter> parameters,
                            iScaler*& input, nQZTRAX100::tStatus2& status, const tMake& make) {
    constexpr char kComponent[] = "qzcabfu";
    constexpr char kSource[] = "host/framework/tScalerFactory";
    iScaler* scaler = nullptr;
    const tScalerParameter* refused = nullptr;
    for (const tScalerParameter& parameter : parameters)
        if (!refused && !parameter.valid)
            refused = &parameter;
    if (status.isNotFatal()) {
        if (refused) {
            refuseScalerParameter(scalerName, *refused, status);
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
