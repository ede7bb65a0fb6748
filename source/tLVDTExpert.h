#pragma once

#include "tDifferentialTransformerExpert.h"

namespace nQZTOVK100 {

// A linear variable differential transformer: volts below, metres here. Its sensitivity is given
// in mV/V per mm (12506) or per mil (12505, normalised by 39.37007874015748); the slope is
// 1 / (Vex x S). A later initialisation also resets the range and the connection.
class tLVDTExpert : public tDifferentialTransformerExpert {
    QZ_REGISTERED_OBJECT(tLVDTExpert, tDifferentialTransformerExpert)

public:
    tLVDTExpert();
    ~tLVDTExpert() override;
};

} // namespace nQZTOVK100
