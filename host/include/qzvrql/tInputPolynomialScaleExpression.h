#pragma once

#include "qzcabs/tVector.h"
#include "qzvrql/iInputExpression.h"

namespace nQZVRQL200 {

// y = c0 + c1 x + c2 x^2 + ... over the input expression's values; new, without coefficients
// (its scaler is then refused).
class QZHOST_API tInputPolynomialScaleExpression : public iInputExpression {
public:
    ~tInputPolynomialScaleExpression() override;

    // Ascending powers. A copy that cannot be made gives -50352 and keeps the old coefficients.
    void setCoefficients(const nQZCABS100::tVector<double>& coefficients, nQZTRAX100::tStatus2& status);
    const nQZCABS100::tVector<double>& getCoefficients() const { return _coefficients; }
    void setInputPtr(iInputExpression* input) { _input = input; }
    iInputExpression* getInputPtr() const { return _input; }

    nQZBRIV100::iScaler* createScaler(const tScalerContext& context, nQZTRAX100::tStatus2& status) override;

private:
    nQZCABS100::tVector<double> _coefficients;
    iInputExpression* _input = nullptr;
};

} // namespace nQZVRQL200
