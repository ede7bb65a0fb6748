#pragma once

#include "qzvrql/iOutputExpression.h"

namespace nQZVRQL200 {

// Refuses written values outside the scaled limits (-200077) and holds accepted ones within the
// coerced scaled limits, the range the device was coerced to; then hands them to the output
// expression. New, every limit infinite.
class QZHOST_API tOutputLimitVerifyingExpression : public iOutputExpression {
public:
    tOutputLimitVerifyingExpression();
    ~tOutputLimitVerifyingExpression() override;

    void setScaledLimits(double minimum, double maximum) {
        _minimum = minimum;
        _maximum = maximum;
    }
    void setCoercedScaledLimits(double minimum, double maximum) {
        _coercedMinimum = minimum;
        _coercedMaximum = maximum;
    }
    double getScaledMinimum() const { return _minimum; }
    double getScaledMaximum() const { return _maximum; }
    double getCoercedScaledMinimum() const { return _coercedMinimum; }
    double getCoercedScaledMaximum() const { return _coercedMaximum; }
    void setOutputPtr(iOutputExpression* output) { _output = output; }
    iOutputExpression* getOutputPtr() const { return _output; }

    nQZBRIV100::iScaler* createScaler(const tScalerContext& context, nQZTRAX100::tStatus2& status) override;

private:
    double _minimum;
    double _maximum;
    double _coercedMinimum;
    double _coercedMaximum;
    iOutputExpression* _output = nullptr;
};

} // namespace nQZVRQL200
