/*
 * Builds the scaler of the inner output expression first, then has the factory join the linear
 * stage with _m and _b to it; without an inner expression the factory gets null.
 */
#include "qzvrql/tOutputLinearScaleExpression.h"

#include "qzbriv/tScalerFactory.h"
#include "qztrax/tStatus2.h"

namespace nQZVRQL200 {

tOutputLinearScaleExpression::~tOutputLinearScaleExpression() = default;

nQZBRIV100::iScaler* tOutputLinearScaleExpression::createScaler(const tScalerContext& context,
                                                                nQZTRAX100::tStatus2& status) {
    nQZBRIV100::iScaler* output = _output ? _output->createScaler(context, status) : nullptr;
    return nQZBRIV100::tScalerFactory::createOutputLinearScaler(_m, _b, output, status);
}

} // namespace nQZVRQL200
