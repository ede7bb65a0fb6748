#pragma once

#include "qzcabs/tVector.h"
#include "qzvrql/iOutputExpression.h"

namespace nQZVRQL200 {

// Device value c0 + c1 x + c2 x^2 + ... of a written value x, handed to the output expression;
// new, without coefficients (its scaler is then refused).
class QZHOST_API tOutputPolynomialScaleExpression : public iOutputExpression {
public:
    ~tOutputPolynomialScaleExpression() override;

    // Ascending powers. A copy that cannot be made gives -50352 and keeps the old coefficients.
    void setScalingValues(const nQZCABS100::tVector<double>& coefficients, nQZTRAX100::tStatus2& status);
    void setCoefficients(const nQZCABS100::tVector<double>& coefficients, nQZTRAX100::tStatus2& status) {
        setScalingValues(coefficients, status);
    }
    const nQZCABS100::tVector<double>& getCoefficients() const { return _coefficients; }
    void setOutputPtr(iOutputExpression* output) { _output = output; }
    iOutputExpression* getOutputPtr() const { return _output; }

    nQZBRIV100::iScaler* createScaler(const tScalerContext& context, nQZTRAX100::tStatus2& status) override;

private:
    nQZCABS100::tVector<double> _coefficients;
    iOutputExpression* _output = nullptr;
};

} // namespace nQZVRQL200
