#pragma once

#include "qzvrql/iInputExpression.h"

namespace nQZVRQL200 {

// y = m x + b over the input expression's values; new, the identity (m 1, b 0).
class QZHOST_API tInputLinearScaleExpression : public iInputExpression {
public:
    ~tInputLinearScaleExpression() override;

    void setScalingValues(double m, double b) {
        _m = m;
        _b = b;
    }
    double getM() const { return _m; }
    double getB() const { return _b; }
    // Null: the link converts the values as they come.
    void setInputPtr(iInputExpression* input) { _input = input; }
    iInputExpression* getInputPtr() const { return _input; }

    nQZBRIV100::iScaler* createScaler(const tScalerContext& context, nQZTRAX100::tStatus2& status) override;

private:
    double _m = 1.0;
    double _b = 0.0;
    iInputExpression* _input = nullptr;
};

} // namespace nQZVRQL200
