#pragma once

#include <cstdint>

#include "tTedsSensor.h"

namespace nQZTOVK100 {

// A thermistor's data sheet (template 38): its three Steinhart-Hart coefficients.
class tTedsThermistorSensor : public tTedsSensor {
public:
    tTedsThermistorSensor(const tTedsBytes& bytes, nQZTRAX100::tStatus2& status);

    void configureExpert(nQZHLX200::iChannelExpert& channel, nQZTRAX100::tStatus2& status) override;
    uint32_t getScaleType() const override { return 5; }
    // The thermistor expert builds its own scale.
    tTedsLinearScale getLinearScale(nQZTRAX100::tStatus2&) const override { return {}; }

private:
    double _first = 0.0;
    double _second = 0.0;
    double _third = 0.0;
};

} // namespace nQZTOVK100
