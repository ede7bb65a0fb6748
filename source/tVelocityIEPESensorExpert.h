#pragma once

#include <cstdint>

#include "tLinearSensorExpert.h"

namespace nQZTOVK100 {

// A velocity sensor with a voltage output (IEPE) on the device's voltage channel: volts below,
// metres per second here, v = V / S with the sensitivity S normalised to mV per mm/s. It asks the
// device for AC coupling unless the user chose a coupling. No TEDS data sheet describes it, so a
// TEDS linear expression cannot stand on it. The dB reference is only stored and checked.
class tVelocityIEPESensorExpert : public tLinearSensorExpert {
    QZ_REGISTERED_OBJECT(tVelocityIEPESensorExpert, tLinearSensorExpert)

public:
    tVelocityIEPESensorExpert();
    ~tVelocityIEPESensorExpert() override;

    // -200741: there is no normalised input for a TEDS linear expression.
    nQZVRQL200::iInputExpression* getNormalizedInputExpression(nQZTRAX100::tStatus2& status) override;
    // The sensitivity's scale, always.
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;

    static const tOwnAttribute kAttributes[];

protected:
    // The coupling and the sensitivity, then the dB reference checked.
    void verifySteps(nQZTRAX100::tStatus2& status) override;
    void bindAttributes(nQZTRAX100::tStatus2& status) override;

private:
    // 12278 and 12279, and the scale.
    tLinearSensitivity _velocitySensitivity;
    nQZHLX200::tAttribute<double> _dbReference{nQZCABA100::kAttrVelocityDbReference};
};

} // namespace nQZTOVK100
