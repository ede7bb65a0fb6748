/*
 * Builds the scaler that combines the gages of a rosette. Each gage input that is set makes its
 * own scaler, and the host factory receives all three with the rosette parameters.
 */
#include "tInputRosetteStrainScaleExpression.h"

#include "qzbriv/tScalerFactory.h"

namespace nQZTOVK100 {

tInputRosetteStrainScaleExpression::~tInputRosetteStrainScaleExpression() = default;

nQZBRIV100::iScaler*
tInputRosetteStrainScaleExpression::createScaler(const nQZVRQL200::tScalerContext& context,
                                                 nQZTRAX100::tStatus2& status) {
    // Last gage first; the inputs and the factory check the status themselves.
    nQZBRIV100::iScaler* third = _third ? _third->createScaler(context, status) : nullptr;
    nQZBRIV100::iScaler* second = _second ? _second->createScaler(context, status) : nullptr;
    nQZBRIV100::iScaler* first = _first ? _first->createScaler(context, status) : nullptr;
    // The order here is first to third, the opposite of the order in which the scalers were made;
    // an unset gage arrives as null.
    return nQZBRIV100::tScalerFactory::createInputRosetteStrainScaler(
        _rosetteType, _rosetteMeasurementType, _rosetteOrientation, first, second, third, status);
}

nQZVRQL200::iInputExpression* tInputRosetteStrainScaleExpression::getAuxiliaryExpression() const {
    return nullptr;
}

} // namespace nQZTOVK100
