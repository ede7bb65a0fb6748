#pragma once

#include <cstdint>

#include "tTedsSensor.h"

namespace nQZTOVK100 {

// A microphone's data sheet (template 27, and 28 when present): its sensitivity in millivolts per
// pascal.
class tTedsMicrophoneSensor : public tTedsSensor {
public:
    tTedsMicrophoneSensor(const tTedsBytes& bytes, nQZTRAX100::tStatus2& status);

    void configureExpert(nQZHLX200::iChannelExpert& channel, nQZTRAX100::tStatus2& status) override;
    tTedsLinearScale getLinearScale(nQZTRAX100::tStatus2& status) const override;

protected:
    // For the legacy data sheet, which reads its sensitivity from template 12.
    tTedsMicrophoneSensor() = default;

    double _sensitivity = 0.0;
};

} // namespace nQZTOVK100
