#pragma once

#include <cstdint>

#include "tTedsSensor.h"

namespace nQZTOVK100 {

// A strain gage's data sheet (template 35): bridge configuration, gage factor, Poisson ratio and
// nominal resistance.
class tTedsStrainGageSensor : public tTedsSensor {
public:
    tTedsStrainGageSensor(const tTedsBytes& bytes, nQZTRAX100::tStatus2& status);

    void configureExpert(nQZHLX200::iChannelExpert& channel, nQZTRAX100::tStatus2& status) override;
    uint32_t getScaleType() const override { return 7; }
    // The strain-gauge expert builds its own scale.
    tTedsLinearScale getLinearScale(nQZTRAX100::tStatus2&) const override { return {}; }

private:
    int32_t _configuration = 0;
    double _gageFactor = 0.0;
    double _poissonRatio = 0.0;
    double _nominalResistance = 0.0;
};

} // namespace nQZTOVK100
