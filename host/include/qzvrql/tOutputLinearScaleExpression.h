#pragma once

#include "qzvrql/iOutputExpression.h"

namespace nQZVRQL200 {

// Device value y = m x + b of a written value x, handed to the output expression; new, the
// identity (m 1, b 0).
class QZHOST_API tOutputLinearScaleExpression : public iOutputExpression {
public:
    ~tOutputLinearScaleExpression() override;

    void setScalingValues(double m, double b) {
        _m = m;
        _b = b;
    }
    double getM() const { return _m; }
    double getB() const { return _b; }
    // Null: the converted values end the chain.
    void setOutputPtr(iOutputExpression* output) { _output = output; }
    iOutputExpression* getOutputPtr() const { return _output; }

    nQZBRIV100::iScaler* createScaler(const tScalerContext& context, nQZTRAX100::tStatus2& status) override;

private:
    double _m = 1.0;
    double _b = 0.0;
    iOutputExpression* _output = nullptr;
};

} // namespace nQZVRQL200
