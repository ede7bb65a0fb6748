/*
 * Orders the steps shared by sensors with one linear scale and leaves the arithmetic to the
 * sensitivity component.
 */
#include "tLinearSensorExpert.h"

namespace nQZTOVK100 {

using nQZTRAX100::tStatus2;

tLinearSensorExpert::~tLinearSensorExpert() = default;

void tLinearSensorExpert::verifySteps(tStatus2& status) {
    // Normalising first means an unusable sensitivity is the error reported: pushCoupling does
    // nothing on a fatal status, so no coupling conflict is raised after it.
    if (_sensitivity.requiresCoupling()) {
        markRangeChanged(_sensitivity.normalize(*this, status));
        _sensitivity.pushCoupling(*this, status);
        return;
    }
    _sensitivity.pushCoupling(*this, status);
    markRangeChanged(_sensitivity.normalize(*this, status));
}

void tLinearSensorExpert::buildSteps(tStatus2& status) {
    // With an unchanged range the expression keeps the slope loaded earlier, while the lower input
    // is taken on every build.
    if (isRangeChanged())
        _sensitivity.loadSlope(*this, status);
    takeLowerInput(_sensitivity.expression(), tLowerInputChange::kAsReported, status);
}

nQZVRQL200::iInputExpression* tLinearSensorExpert::getInputExpression(int32_t& changed, tStatus2& status) {
    return handUpExpression(_sensitivity.expression(), changed, status);
}

void tLinearSensorExpert::physicalFromElectrical(double& value, int32_t, int32_t, tStatus2& status) {
    _sensitivity.toPhysical(value, *this, status);
}

void tLinearSensorExpert::electricalFromPhysical(double& value, int32_t, int32_t, tStatus2& status) {
    _sensitivity.toElectrical(value, *this, status);
}

} // namespace nQZTOVK100
