/*
 * Builds the scaler for strain gage readings: the input expression makes its scaler first, and the
 * host factory then receives it with the bridge and gage parameters.
 */
#include "tInputStrainScaleExpression.h"

#include "qzbriv/tScalerFactory.h"

namespace nQZTOVK100 {

tInputStrainScaleExpression::~tInputStrainScaleExpression() = default;

nQZBRIV100::iScaler* tInputStrainScaleExpression::createScaler(const nQZVRQL200::tScalerContext& context,
                                                               nQZTRAX100::tStatus2& status) {
    // The input and the factory check the status themselves.
    nQZBRIV100::iScaler* input = _input ? _input->createScaler(context, status) : nullptr;
    // The seven doubles must keep this order; the compiler would not notice two of them exchanged.
    return nQZBRIV100::tScalerFactory::createInputStrainScaler(
        _strainGageConfiguration, _poissonRatio, _nominalGageResistance, _leadWireResistance,
        _initialBridgeVoltage, _gageFactor, _gainAdjustment, _excitationValue, input, status);
}

nQZVRQL200::iInputExpression* tInputStrainScaleExpression::getAuxiliaryExpression() const {
    return nullptr;
}

} // namespace nQZTOVK100
