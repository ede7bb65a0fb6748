#pragma once

#include <cstdint>

#include "tTedsSensor.h"

namespace nQZTOVK100 {

// A voltage-output sensor's data sheet (template 30): its ranges.
class tTedsVoltageSensor : public tTedsSensor {
public:
    tTedsVoltageSensor(const tTedsBytes& bytes, nQZTRAX100::tStatus2& status);
};

} // namespace nQZTOVK100
