/*
 * Turns the stored thermistor parameters into a host scaler chained behind the input expression's
 * own scaler, which is built first and passed as null when no input is set.
 */
#include "tInputThermistorScaleExpression.h"

#include "qzbriv/tScalerFactory.h"

namespace nQZTOVK100 {

tInputThermistorScaleExpression::~tInputThermistorScaleExpression() = default;

nQZBRIV100::iScaler* tInputThermistorScaleExpression::createScaler(const nQZVRQL200::tScalerContext& context,
                                                                   nQZTRAX100::tStatus2& status) {
    // The input and the factory check the status themselves.
    nQZBRIV100::iScaler* input = _input ? _input->createScaler(context, status) : nullptr;
    // Seven doubles follow one another in this call, so two swapped arguments would still compile.
    return nQZBRIV100::tScalerFactory::createInputThermistorScaler(
        _resistanceConfiguration, _excitationKind, _excitationValue, _r1, _leadWireResistance, _a, _b, _c,
        _extraParameter, input, status);
}

nQZVRQL200::iInputExpression* tInputThermistorScaleExpression::getAuxiliaryExpression() const {
    return nullptr;
}

} // namespace nQZTOVK100
