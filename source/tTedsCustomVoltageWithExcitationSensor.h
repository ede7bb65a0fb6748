#pragma once

#include <cstdint>

#include "tTedsSensor.h"

namespace nQZTOVK100 {

// The data sheet of a voltage sensor with excitation (template 33): its bridge configuration and
// ranges, scaled by the excitation.
class tTedsCustomVoltageWithExcitationSensor : public tTedsSensor {
public:
    tTedsCustomVoltageWithExcitationSensor(const tTedsBytes& bytes, nQZTRAX100::tStatus2& status);

    void configureExpert(nQZHLX200::iChannelExpert& channel, nQZTRAX100::tStatus2& status) override;

private:
    int32_t _configuration;
};

} // namespace nQZTOVK100
