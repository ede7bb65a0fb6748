/*
 * Builds the scaler of the inner input expression first, then has the factory put the linear stage
 * with _m and _b on it; without an inner expression the factory gets null.
 */
#include "qzvrql/tInputLinearScaleExpression.h"

#include "qzbriv/tScalerFactory.h"
#include "qztrax/tStatus2.h"

namespace nQZVRQL200 {

tInputLinearScaleExpression::~tInputLinearScaleExpression() = default;

nQZBRIV100::iScaler* tInputLinearScaleExpression::createScaler(const tScalerContext& context,
                                                               nQZTRAX100::tStatus2& status) {
    nQZBRIV100::iScaler* input = _input ? _input->createScaler(context, status) : nullptr;
    return nQZBRIV100::tScalerFactory::createInputLinearScaler(_m, _b, input, status);
}

} // namespace nQZVRQL200
