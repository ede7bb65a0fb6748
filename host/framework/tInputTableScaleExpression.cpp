/*
 * Keeps the x and y values of an input table scale and turns them into a scaler on request. The
 * inner input expression is built first and its scaler, or null without one, goes to the factory
 * with both vectors.
 */
#include "qzvrql/tInputTableScaleExpression.h"

#include "qzbriv/tScalerFactory.h"
#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "scalingValues.h"

namespace nQZVRQL200 {

namespace {
constexpr char kComponent[] = "qzcabfu";
constexpr char kSource[] = "host/framework/tInputTableScaleExpression";
using nQZCABA100::kErrorOutOfMemory;
} // namespace

tInputTableScaleExpression::~tInputTableScaleExpression() = default;

// Both vectors are replaced through one call with one result, so a failed copy of either gives a
// single out of memory error.
void tInputTableScaleExpression::setScalingValues(const nQZCABS100::tVector<double>& xValues,
                                                  const nQZCABS100::tVector<double>& yValues,
                                                  nQZTRAX100::tStatus2& status) {
    if (status.isNotFatal() && !replaceWithCopies(_xValues, xValues, _yValues, yValues))
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
}

nQZBRIV100::iScaler* tInputTableScaleExpression::createScaler(const tScalerContext& context,
                                                              nQZTRAX100::tStatus2& status) {
    nQZBRIV100::iScaler* input = _input ? _input->createScaler(context, status) : nullptr;
    return nQZBRIV100::tScalerFactory::createInputTableScaler(_xValues, _yValues, input, status);
}

} // namespace nQZVRQL200
