#pragma once

#include <cstdint>

#include "tTedsAccelerometerSensor.h"

namespace nQZTOVK100 {

// An accelerometer's legacy data sheet: its sensitivity in volts per g from the chain's first
// template, which must be 0, 1 or 24; written and scaled as the standard one.
class tTedsLegacyAccelerometerSensor : public tTedsAccelerometerSensor {
public:
    // The measurement type (10355 or 10356) is the one reported when the template is missing.
    tTedsLegacyAccelerometerSensor(const tTedsBytes& bytes, uint32_t measurementType,
                                   nQZTRAX100::tStatus2& status);
};

} // namespace nQZTOVK100
