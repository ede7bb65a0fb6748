#pragma once

#include "qzvrql/iExpression.h"
#include "qzvrql/tScalerContext.h"

namespace nQZTRAX100 {
class tStatus2;
}
namespace nQZBRIV100 {
class iScaler;
}

namespace nQZVRQL200 {

// A link of a generation chain: converts written values towards the device, then hands them to
// its output expression.
class QZHOST_API iOutputExpression : public iExpression {
public:
    ~iOutputExpression() override;
    // A new scaler for this link over the scaler of its output expression, holding one reference
    // for the caller; null on failure.
    virtual nQZBRIV100::iScaler* createScaler(const tScalerContext& context,
                                              nQZTRAX100::tStatus2& status) = 0;
};

} // namespace nQZVRQL200
