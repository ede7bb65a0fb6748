#pragma once

#include <cstdint>

#include "tTedsSensor.h"

namespace nQZTOVK100 {

// A thermocouple's data sheet (template 36): its type and whether the cold junction is at 0 degC.
class tTedsThermocoupleSensor : public tTedsSensor {
public:
    tTedsThermocoupleSensor(const tTedsBytes& bytes, nQZTRAX100::tStatus2& status);

    void configureExpert(nQZHLX200::iChannelExpert& channel, nQZTRAX100::tStatus2& status) override;
    uint32_t getScaleType() const override { return 4; }
    // The thermocouple expert builds its own scale.
    tTedsLinearScale getLinearScale(nQZTRAX100::tStatus2&) const override { return {}; }

private:
    int32_t _thermocoupleType = 0;
    uint32_t _coldJunction = 0;
};

} // namespace nQZTOVK100
