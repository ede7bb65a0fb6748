/*
 * Builds a thermocouple conversion in two steps, the input expression's scaler first and the
 * factory's over it, with a null input when none is set.
 */
#include "tInputThermocouplePolynomialScaleExpression.h"

#include "qzbriv/tScalerFactory.h"

namespace nQZTOVK100 {

tInputThermocouplePolynomialScaleExpression::~tInputThermocouplePolynomialScaleExpression() = default;

nQZBRIV100::iScaler*
tInputThermocouplePolynomialScaleExpression::createScaler(const nQZVRQL200::tScalerContext& context,
                                                          nQZTRAX100::tStatus2& status) {
    // The input and the factory check the status themselves.
    nQZBRIV100::iScaler* input = _input ? _input->createScaler(context, status) : nullptr;
    // Only the type and the direction select the conversion; no coefficients are passed.
    return nQZBRIV100::tScalerFactory::createInputThermocoupleMultiRangePolynomialScaler(
        _thermocoupleType, _direction, input, status);
}

} // namespace nQZTOVK100
