#pragma once

#include <cstdint>

#include "tLinearSensorExpert.h"

namespace nQZTOVK100 {

// A measurement microphone with a voltage output on the device's voltage channel: volts below,
// pascals here, p = V x 1000 / S with the sensitivity S in mV/Pa. It asks the device for AC
// coupling unless the user chose a coupling, and passes its excitation down (the device's own
// kind, a constant current for an IEPE preamplifier).
//
// Unless the user set a limit, the range follows the maximum sound pressure level L (dB re the dB
// reference p0): +-p0 x 10^(L / 20), derived again whenever L or p0 changed, and the voltage this
// needs must lie within the device's input limits (8901, 8902). When the user set the limits, L is
// instead the level of the maximum the device measures, 20 log10(max / p0).
class tMicrophoneExpert : public tLinearSensorExpert {
    QZ_REGISTERED_OBJECT(tMicrophoneExpert, tLinearSensorExpert)

public:
    tMicrophoneExpert();
    ~tMicrophoneExpert() override;

    // The base's verification, then for derived limits the device's input limits checked.
    void verifyConfiguration(nQZTRAX100::tStatus2& status) override;
    // The base's build, then for the user's limits the level of the maximum read back.
    void buildScalingChain(nQZTRAX100::tStatus2& status) override;
    // The data sheet's scale from the configured sensitivity: 1000 / S pascals per volt, offset 0.
    tTedsLinearScale getLinearScalingCoefficients(iTedsSensor& sensor, nQZTRAX100::tStatus2& status) override;

    bool areLimitsFromUser() const { return _limitsFromUser == 1; }

    static const tOwnAttribute kAttributes[];

protected:
    // The coupling and sensitivity, the excitation, the limits derived where the user set none,
    // the dB reference checked.
    void verifySteps(nQZTRAX100::tStatus2& status) override;
    // The device's excitation taken back, then the base's slope and input.
    void buildSteps(nQZTRAX100::tStatus2& status) override;
    // The dB reference's default and range; the excitation in use is never an actual value.
    void bindAttributes(nQZTRAX100::tStatus2& status) override;
    // Derived limits follow the level and reference tried.
    void trialLimits(double& minimum, double& maximum, nQZTRAX100::tStatus2& status) override;
    bool derivesLimits() override { return _limitsFromUser == 0; }

private:
    // p0 x 10^(L / 20); a reference of 0 or a pressure that is not finite: -200077 naming the
    // reference or the level, and false.
    bool pressureOfLevel(double& pressure, nQZTRAX100::tStatus2& status);
    // +-p0 x 10^(L / 20) into the own limits (state 2).
    void deriveLimits(nQZTRAX100::tStatus2& status);
    // -200860 when the range pushed for derived limits lies outside the device's input limits.
    void checkDeviceLimits(nQZTRAX100::tStatus2& status);
    // 20 log10(max / p0) as the level's current value; a maximum or reference that is not
    // positive has no level: -200077 naming it.
    void takeLevelOfMaximum(nQZTRAX100::tStatus2& status);

    tLinearSensitivity _microphoneSensitivity;
    nQZHLX200::tAttribute<double> _maxSoundPressureLevel{nQZCABA100::kAttrMaxSoundPressureLevel};
    // 6132 and 6133; the kind is the device's.
    tExcitationAndWiring _excitation;
    nQZHLX200::tAttribute<double> _dbReference{nQZCABA100::kAttrMicrophoneDbReference};
    // 1 when the user set a limit, 0 when they follow the level.
    uint32_t _limitsFromUser = 0;
};

} // namespace nQZTOVK100
