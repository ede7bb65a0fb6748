/*
 * Builds the scaler for RTD readings: the input expression makes its scaler first, and the host
 * factory then receives it with the stored parameters.
 */
#include "tInputRTDScaleExpression.h"

#include "qzbriv/tScalerFactory.h"

namespace nQZTOVK100 {

tInputRTDScaleExpression::~tInputRTDScaleExpression() = default;

nQZBRIV100::iScaler* tInputRTDScaleExpression::createScaler(const nQZVRQL200::tScalerContext& context,
                                                            nQZTRAX100::tStatus2& status) {
    // The input and the factory check the status themselves.
    nQZBRIV100::iScaler* input = _input ? _input->createScaler(context, status) : nullptr;
    // Six of these arguments are doubles, so two in the wrong order would still compile.
    return nQZBRIV100::tScalerFactory::createInputRTDScaler(
        _excitationCurrent, _r0, _a, _b, _c, _leadWireResistance, _resistanceConfiguration, input, status);
}

nQZVRQL200::iInputExpression* tInputRTDScaleExpression::getAuxiliaryExpression() const {
    return nullptr;
}

} // namespace nQZTOVK100
