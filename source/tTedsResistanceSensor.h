#pragma once

#include <cstdint>

#include "tTedsSensor.h"

namespace nQZTOVK100 {

// A resistive sensor's data sheet (template 32): its resistance and physical ranges and the kind
// of mapping between them.
class tTedsResistanceSensor : public tTedsSensor {
public:
    tTedsResistanceSensor(const tTedsBytes& bytes, nQZTRAX100::tStatus2& status);

    // The template's mapping field, 0 to 3.
    uint32_t getScaleType() const override { return _mapping; }
    // Through the end points of the two ranges, in the mapping's own form.
    tTedsLinearScale getLinearScale(nQZTRAX100::tStatus2& status) const override;

private:
    uint32_t _mapping = 0;
};

} // namespace nQZTOVK100
