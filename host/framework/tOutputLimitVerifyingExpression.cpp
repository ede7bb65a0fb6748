/*
 * Builds a scaler that holds output values against two pairs of limits, placed on the scaler of
 * the inner output expression.
 */
#include "qzvrql/tOutputLimitVerifyingExpression.h"

#include <limits>

#include "qzbriv/tScalerFactory.h"
#include "qztrax/tStatus2.h"

namespace nQZVRQL200 {

// Both pairs start out infinite, so until limits are set no finite value lies outside them.
tOutputLimitVerifyingExpression::tOutputLimitVerifyingExpression()
    : _minimum(-std::numeric_limits<double>::infinity()), _maximum(std::numeric_limits<double>::infinity()),
      _coercedMinimum(-std::numeric_limits<double>::infinity()),
      _coercedMaximum(std::numeric_limits<double>::infinity()) {}

tOutputLimitVerifyingExpression::~tOutputLimitVerifyingExpression() = default;

nQZBRIV100::iScaler* tOutputLimitVerifyingExpression::createScaler(const tScalerContext& context,
                                                                   nQZTRAX100::tStatus2& status) {
    nQZBRIV100::iScaler* output = _output ? _output->createScaler(context, status) : nullptr;
    // All four limits are doubles, so the compiler would not notice two exchanged; the coerced
    // pair comes after the plain one.
    return nQZBRIV100::tScalerFactory::createOutputLimitVerifyingScaler(_minimum, _maximum, _coercedMinimum,
                                                                        _coercedMaximum, output, status);
}

} // namespace nQZVRQL200
