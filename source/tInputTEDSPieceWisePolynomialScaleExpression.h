#pragma once

#include "qzbriv/tScalerFactory.h"
#include "qzcabs/tVector.h"
#include "qzvrql/iInputExpression.h"

namespace nQZTOVK100 {

// A TEDS calibration curve over the input expression's values: one polynomial per segment between
// electrical breakpoints, by the host's piecewise-polynomial scaler. The TEDS expert fills in the
// segments and breakpoints.
class tInputTEDSPieceWisePolynomialScaleExpression : public nQZVRQL200::iInputExpression {
public:
    // One segment's {coefficient, power} pairs.
    using tSegment = nQZCABS100::tVector<nQZBRIV100::tScalerPair>;
    using tSegments = nQZCABS100::tVector<tSegment>;

    ~tInputTEDSPieceWisePolynomialScaleExpression() override;

    // Asks the input expression first, then the host factory with the segments and breakpoints.
    nQZBRIV100::iScaler* createScaler(const nQZVRQL200::tScalerContext& context,
                                      nQZTRAX100::tStatus2& status) override;

    // Copies; a copy that cannot be made whole gives -50352 and keeps the old list.
    void setSegments(const tSegments& segments, nQZTRAX100::tStatus2& status);
    void setBreakpoints(const nQZCABS100::tVector<double>& breakpoints, nQZTRAX100::tStatus2& status);
    // Not owned; null converts the values as they come.
    void setInputPtr(nQZVRQL200::iInputExpression* input) { _input = input; }

    const tSegments& getSegments() const { return _segments; }
    const nQZCABS100::tVector<double>& getBreakpoints() const { return _breakpoints; }
    nQZVRQL200::iInputExpression* getInputPtr() const { return _input; }

private:
    tSegments _segments;
    nQZCABS100::tVector<double> _breakpoints;
    nQZVRQL200::iInputExpression* _input = nullptr;
};

} // namespace nQZTOVK100
