/*
 * Builds a piecewise-polynomial scaler from two stored lists, on top of whatever scaler the input
 * expression makes. Each setter replaces its own list through a local copy that is swapped in only
 * once it is complete, so createScaler reads either the old list or the whole new one.
 */
#include "tInputTEDSPieceWisePolynomialScaleExpression.h"
#include "origin.h"
#include "qzcaba/namedConstants.h"

#include "qztrax/tStatus2.h"

namespace nQZTOVK100 {

namespace {

constexpr char kSource[] = "source/tInputTEDSPieceWisePolynomialScaleExpression";

using nQZCABA100::kErrorOutOfMemory;

} // namespace

tInputTEDSPieceWisePolynomialScaleExpression::~tInputTEDSPieceWisePolynomialScaleExpression() = default;

nQZBRIV100::iScaler*
tInputTEDSPieceWisePolynomialScaleExpression::createScaler(const nQZVRQL200::tScalerContext& context,
                                                           nQZTRAX100::tStatus2& status) {
    // The input and the factory check the status themselves.
    nQZBRIV100::iScaler* input = _input ? _input->createScaler(context, status) : nullptr;
    return nQZBRIV100::tScalerFactory::createInputTEDSPieceWisePolynomialScaler(_segments, _breakpoints,
                                                                                input, status);
}

void tInputTEDSPieceWisePolynomialScaleExpression::setSegments(const tSegments& segments,
                                                               nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return;
    // The vector's own copy would not tell when an inner list failed to allocate.
    tSegments copy;
    // Room for the outer list is taken first. Every later step feeds its result into copied, and
    // the first failure ends the loop.
    bool copied = copy.reserve(segments.size());
    for (size_t i = 0; copied && i < segments.size(); ++i) {
        copied = copy.push_back(tSegment());
        // back() is reached only after a successful push_back; otherwise there might be no new
        // element to fill.
        copied = copied && copy.back().assign(segments[i].begin(), segments[i].end());
    }
    if (!copied) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    // The former segments end up in the local copy and are released with it on return.
    _segments.swap(copy);
}

void tInputTEDSPieceWisePolynomialScaleExpression::setBreakpoints(
    const nQZCABS100::tVector<double>& breakpoints, nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return;
    nQZCABS100::tVector<double> copy;
    // Plain doubles have no inner lists, so this one result covers the whole copy.
    if (!copy.assign(breakpoints.begin(), breakpoints.end())) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    _breakpoints.swap(copy);
}

} // namespace nQZTOVK100
