#pragma once

#include "tDifferentialTransformerExpert.h"

namespace nQZTOVK100 {

// A rotary variable differential transformer: volts below, degrees here. Its sensitivity is given
// in mV/V per degree (12507) or per radian (12508, normalised by 0.017453292519444445); the slope
// is 1 / (Vex x S x 0.001). A later initialisation keeps the range and the connection.
class tRVDTExpert : public tDifferentialTransformerExpert {
    QZ_REGISTERED_OBJECT(tRVDTExpert, tDifferentialTransformerExpert)

public:
    tRVDTExpert();
    ~tRVDTExpert() override;
};

} // namespace nQZTOVK100
