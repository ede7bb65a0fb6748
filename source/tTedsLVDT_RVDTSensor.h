#pragma once

#include <cstdint>

#include "tTedsSensor.h"

namespace nQZTOVK100 {

// An LVDT's or RVDT's data sheet (template 34): its ranges, the physical one in metres or degrees.
class tTedsLVDT_RVDTSensor : public tTedsSensor {
public:
    // The measurement type (10352 or 10353) is the one reported when a template is missing.
    tTedsLVDT_RVDTSensor(const tTedsBytes& bytes, uint32_t measurementType, nQZTRAX100::tStatus2& status);
};

} // namespace nQZTOVK100
