#pragma once

#include <cstdint>

#include "qzvrql/iInputExpression.h"

namespace nQZHOST {

// The input expression at the bottom of a simulated input channel: its scaler is the device
// stage that reads the channel's raw column.
class QZHOST_API tSimulatedInputExpression : public nQZVRQL200::iInputExpression {
public:
    explicit tSimulatedInputExpression(uint32_t rawIndex) : _rawIndex(rawIndex) {}
    ~tSimulatedInputExpression() override;

    nQZBRIV100::iScaler* createScaler(const nQZVRQL200::tScalerContext& context,
                                      nQZTRAX100::tStatus2& status) override;
    uint32_t getRawIndex() const { return _rawIndex; }

private:
    uint32_t _rawIndex;
};

} // namespace nQZHOST
