#pragma once

#include <cstdint>

#include "tLinearSensorExpert.h"

namespace nQZTOVK100 {

// An accelerometer with a voltage output (IEPE) on the device's voltage channel: volts below, g
// here, a = V x 1000 / S with the sensitivity S normalised to mV/g. It asks the device for AC
// coupling unless the user chose a coupling. A TEDS linear expression, when the TEDS expert
// attached one, takes the place of the sensitivity's scale. The dB reference is only stored and
// checked: readings in decibels are the host's.
class tAccelerometerExpert : public tLinearSensorExpert {
    QZ_REGISTERED_OBJECT(tAccelerometerExpert, tLinearSensorExpert)

public:
    tAccelerometerExpert();
    ~tAccelerometerExpert() override;

    // The data sheet's scale from the configured sensitivity: g per volt (1000 / S for mV/g, 1 / S
    // for V/g), offset 0.
    tTedsLinearScale getLinearScalingCoefficients(iTedsSensor& sensor, nQZTRAX100::tStatus2& status) override;

    static const tOwnAttribute kAttributes[];

protected:
    // The coupling and the sensitivity, then the dB reference checked.
    void verifySteps(nQZTRAX100::tStatus2& status) override;
    void bindAttributes(nQZTRAX100::tStatus2& status) override;

private:
    // 1682 and 8604, and the scale.
    tLinearSensitivity _accelerometerSensitivity;
    nQZHLX200::tAttribute<double> _dbReference{nQZCABA100::kAttrAccelDbReference};
};

} // namespace nQZTOVK100
