#pragma once

#include <cstdint>

#include "tTedsSensor.h"

namespace nQZTOVK100 {

// A bridge sensor's data sheet (template 33): bridge configuration, impedance, ranges, and the
// physical units of a force, pressure or torque bridge.
class tTedsBridgeSensor : public tTedsSensor {
public:
    // The measurement type: 15899 force, 15902 pressure, 15905 torque, 15908 a plain bridge.
    tTedsBridgeSensor(const tTedsBytes& bytes, uint32_t measurementType, nQZTRAX100::tStatus2& status);

    // After the configuration and the impedance, the units attribute of the measurement type takes
    // the data sheet's physical units as its default (none for a plain bridge): without a user's
    // choice they are its value, state 0; a user's choice keeps its value and state 1 and is
    // converted from them. Units of another quantity give -200756, a missing units attribute
    // (no custom scale above the bridge) -89000 naming it.
    void configureExpert(nQZHLX200::iChannelExpert& channel, nQZTRAX100::tStatus2& status) override;

    // The configuration of the template's 2-bit bridge type: quarter, half or full; false for 3.
    static bool bridgeConfigurationOf(uint32_t bridgeType, int32_t& configuration);

private:
    uint32_t _measurementType;
    int32_t _configuration;
    double _impedance = 350.0;
};

} // namespace nQZTOVK100
