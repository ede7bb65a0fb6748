#pragma once

#include "qzvrql/iInputExpression.h"

namespace nQZVRQL200 {

// The sum of two input expressions' values; a missing addend contributes the value as it comes.
class QZHOST_API tInputAddExpression : public iInputExpression {
public:
    ~tInputAddExpression() override;

    void setLeftAddendPtr(iInputExpression* left) { _left = left; }
    void setRightAddendPtr(iInputExpression* right) { _right = right; }
    iInputExpression* getLeftAddendPtr() const { return _left; }
    iInputExpression* getRightAddendPtr() const { return _right; }

    // Asks the left addend first, then the right one; the context's block-size hint sizes the
    // scaler's scratch block.
    nQZBRIV100::iScaler* createScaler(const tScalerContext& context, nQZTRAX100::tStatus2& status) override;

private:
    iInputExpression* _left = nullptr;
    iInputExpression* _right = nullptr;
};

} // namespace nQZVRQL200
