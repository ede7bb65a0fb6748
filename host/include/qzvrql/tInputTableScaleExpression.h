#pragma once

#include "qzcabs/tVector.h"
#include "qzvrql/iInputExpression.h"

namespace nQZVRQL200 {

// Piecewise linear through the points (x[i], y[i]) over the input expression's values, held at
// the end values beyond the table; new, empty (its scaler is then refused).
class QZHOST_API tInputTableScaleExpression : public iInputExpression {
public:
    ~tInputTableScaleExpression() override;

    // Copies both lists; a copy that cannot be made gives -50352 and keeps the old table.
    void setScalingValues(const nQZCABS100::tVector<double>& xValues,
                          const nQZCABS100::tVector<double>& yValues, nQZTRAX100::tStatus2& status);
    const nQZCABS100::tVector<double>& getXValues() const { return _xValues; }
    const nQZCABS100::tVector<double>& getYValues() const { return _yValues; }
    void setInputPtr(iInputExpression* input) { _input = input; }
    iInputExpression* getInputPtr() const { return _input; }

    nQZBRIV100::iScaler* createScaler(const tScalerContext& context, nQZTRAX100::tStatus2& status) override;

private:
    nQZCABS100::tVector<double> _xValues;
    nQZCABS100::tVector<double> _yValues;
    iInputExpression* _input = nullptr;
};

} // namespace nQZVRQL200
