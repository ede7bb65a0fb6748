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

// A link of an acquisition chain.
class QZHOST_API iInputExpression : public iExpression {
public:
    ~iInputExpression() override;
    // A new scaler for this link over the scaler of its input expression, holding one reference
    // for the caller; null on failure. Every call creates a new chain.
    virtual nQZBRIV100::iScaler* createScaler(const tScalerContext& context,
                                              nQZTRAX100::tStatus2& status) = 0;
};

} // namespace nQZVRQL200
