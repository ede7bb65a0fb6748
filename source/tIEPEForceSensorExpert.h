#pragma once

#include "tLinearSensorExpert.h"

namespace nQZTOVK100 {

// An IEPE force sensor on the device's voltage channel: volts below, newtons here, F = V x 1000 / S
// with the sensitivity S normalised to mV/N. It asks the device for AC coupling unless the user
// chose a coupling. A TEDS linear expression, when the TEDS expert attached one, takes the place of
// the sensitivity's scale.
class tIEPEForceSensorExpert : public tLinearSensorExpert {
    QZ_REGISTERED_OBJECT(tIEPEForceSensorExpert, tLinearSensorExpert)

public:
    tIEPEForceSensorExpert();
    ~tIEPEForceSensorExpert() override;

    static const tOwnAttribute kAttributes[];

private:
    // 12161 and 12162, and the scale.
    tLinearSensitivity _forceSensitivity;
};

} // namespace nQZTOVK100
