#pragma once

#include "qzvrql/iOutputExpression.h"

namespace nQZHOST {

// The output expression at the bottom of a simulated output channel: its scaler is the device
// stage where written values leave for the device.
class QZHOST_API tSimulatedOutputExpression : public nQZVRQL200::iOutputExpression {
public:
    tSimulatedOutputExpression() = default;
    ~tSimulatedOutputExpression() override;

    nQZBRIV100::iScaler* createScaler(const nQZVRQL200::tScalerContext& context,
                                      nQZTRAX100::tStatus2& status) override;
};

} // namespace nQZHOST
