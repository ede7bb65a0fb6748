#pragma once

#include "tLinearSensorExpert.h"

namespace nQZTOVK100 {

// An eddy-current proximity probe measuring a gap on the device's voltage channel: volts below,
// metres here, d = V / (S x 1000) with the sensitivity S normalised to V/mm. The probe's output
// carries the gap as a DC level, so the device must couple DC: written unless the user chose a
// coupling, and a user's other choice is refused with -201279. A later initialisation also resets
// the range and the connection to their defaults.
class tEddyCurrentProxExpert : public tLinearSensorExpert {
    QZ_REGISTERED_OBJECT(tEddyCurrentProxExpert, tLinearSensorExpert)

public:
    tEddyCurrentProxExpert();
    ~tEddyCurrentProxExpert() override;

    static const tOwnAttribute kAttributes[];

private:
    // 10942 and 10943, and the scale.
    tLinearSensitivity _probeSensitivity;
};

} // namespace nQZTOVK100
