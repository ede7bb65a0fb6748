#pragma once

#include <cstdint>

#include "qzhlx/tAttribute.h"
#include "qzvrql/iInputExpression.h"

namespace nQZHOST {

// The input expression at the bottom of a simulated input channel: its scaler is the device
// stage that reads the channel's raw column. Once given the channel's range pair, the stage it
// creates saturates at the range's current (coerced) limits as they stand then.
class QZHOST_API tSimulatedInputExpression : public nQZVRQL200::iInputExpression {
public:
    explicit tSimulatedInputExpression(uint32_t rawIndex) : _rawIndex(rawIndex) {}
    ~tSimulatedInputExpression() override;

    nQZBRIV100::iScaler* createScaler(const nQZVRQL200::tScalerContext& context,
                                      nQZTRAX100::tStatus2& status) override;
    uint32_t getRawIndex() const { return _rawIndex; }
    void saturateAt(const nQZHLX200::tAttribute<double>* maximum,
                    const nQZHLX200::tAttribute<double>* minimum) {
        _maximum = maximum;
        _minimum = minimum;
    }

private:
    uint32_t _rawIndex;
    const nQZHLX200::tAttribute<double>* _maximum = nullptr;
    const nQZHLX200::tAttribute<double>* _minimum = nullptr;
};

} // namespace nQZHOST
