/*
 * Builds the scaler for a sum of two input expressions, left operand first, then right, with one
 * status throughout. A missing operand reaches the factory as null, together with the context's
 * block size hint.
 */
#include "qzvrql/tInputAddExpression.h"

#include "qzbriv/tScalerFactory.h"
#include "qztrax/tStatus2.h"

namespace nQZVRQL200 {

tInputAddExpression::~tInputAddExpression() = default;

nQZBRIV100::iScaler* tInputAddExpression::createScaler(const tScalerContext& context,
                                                       nQZTRAX100::tStatus2& status) {
    nQZBRIV100::iScaler* left = _left ? _left->createScaler(context, status) : nullptr;
    nQZBRIV100::iScaler* right = _right ? _right->createScaler(context, status) : nullptr;
    return nQZBRIV100::tScalerFactory::createInputAddScaler(context.blockSizeHint, left, right, status);
}

} // namespace nQZVRQL200
