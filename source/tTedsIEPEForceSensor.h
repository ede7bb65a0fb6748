#pragma once

#include <cstdint>

#include "tTedsSensor.h"

namespace nQZTOVK100 {

// An IEPE force sensor's data sheet (template 25): its sensitivity in millivolts per newton.
class tTedsIEPEForceSensor : public tTedsSensor {
public:
    // Reports 15895 (kUsageForceIepe) whatever measurement type it is given.
    tTedsIEPEForceSensor(const tTedsBytes& bytes, uint32_t measurementType, nQZTRAX100::tStatus2& status);

    void configureExpert(nQZHLX200::iChannelExpert& channel, nQZTRAX100::tStatus2& status) override;
    // The force expert uses it as it is, also when the user set the sensitivity: a data sheet's
    // sensitivity that is not a positive finite number gives -200753 here.
    tTedsLinearScale getLinearScale(nQZTRAX100::tStatus2& status) const override;

private:
    double _sensitivity = 0.0;
};

} // namespace nQZTOVK100
