#pragma once

#include <cstdint>

#include "tTedsSensor.h"

namespace nQZTOVK100 {

// A current-loop sensor's data sheet (template 31): its ranges, the electrical one in amperes.
class tTedsCurrentLoopSensor : public tTedsSensor {
public:
    tTedsCurrentLoopSensor(const tTedsBytes& bytes, nQZTRAX100::tStatus2& status);
};

} // namespace nQZTOVK100
