#pragma once

#include <cstdint>

#include "tTedsSensor.h"

namespace nQZTOVK100 {

// An RTD's data sheet (template 37): R0 and the Callendar-Van Dusen coefficients, written as a
// custom RTD.
class tTedsRTDSensor : public tTedsSensor {
public:
    tTedsRTDSensor(const tTedsBytes& bytes, nQZTRAX100::tStatus2& status);

    void configureExpert(nQZHLX200::iChannelExpert& channel, nQZTRAX100::tStatus2& status) override;
    uint32_t getScaleType() const override { return 6; }
    // The RTD expert builds its own scale.
    tTedsLinearScale getLinearScale(nQZTRAX100::tStatus2&) const override { return {}; }

private:
    double _r0 = 0.0;
    double _a = 0.0;
    double _b = 0.0;
    double _c = 0.0;
};

} // namespace nQZTOVK100
