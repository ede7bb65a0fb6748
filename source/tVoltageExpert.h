#pragma once

#include "tTransducerExpert.h"

namespace nQZTOVK100 {

// A channel whose sensor gives the wanted quantity as a voltage: volts in, volts out. The device's
// input expression goes up the stack unchanged; only a TEDS linear expression, when the TEDS
// expert attached one, changes a value. Serves 6109 and 6110 in volts and the connection
// attributes, which keep what the range initializer gave them; a later initialisation keeps
// every value the user set.
class tVoltageExpert : public tTransducerExpert {
    QZ_REGISTERED_OBJECT(tVoltageExpert, tTransducerExpert)

public:
    tVoltageExpert();
    ~tVoltageExpert() override;

    // Nothing to name: no connection name and no terminal lists.
    void updateConnectionInfo(nQZTRAX100::tStatus2& status) override;
    // The attached TEDS linear expression, else the lower provider's own expression with the
    // caller's changed flag handed down to it. No provider below: -89000, null.
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;
};

} // namespace nQZTOVK100
