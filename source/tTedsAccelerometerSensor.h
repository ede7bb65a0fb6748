#pragma once

#include <cstdint>

#include "tTedsSensor.h"

namespace nQZTOVK100 {

// An accelerometer's data sheet (template 25): its sensitivity in volts per g.
class tTedsAccelerometerSensor : public tTedsSensor {
public:
    // The measurement type (10355 or 10356) is the one reported when the template is missing.
    tTedsAccelerometerSensor(const tTedsBytes& bytes, uint32_t measurementType, nQZTRAX100::tStatus2& status);

    void configureExpert(nQZHLX200::iChannelExpert& channel, nQZTRAX100::tStatus2& status) override;
    tTedsLinearScale getLinearScale(nQZTRAX100::tStatus2& status) const override;

protected:
    // For the legacy data sheet, which reads its sensitivity from other templates.
    tTedsAccelerometerSensor() = default;

    double _sensitivity = 0.0;
};

} // namespace nQZTOVK100
