/*
 * Reduces a sensitivity and its unit to one normalised number and scales with it, both for single
 * values and for the slope of a linear expression. normalize() stores that number at verification,
 * and inUse() chooses between the stored number and a freshly configured one. The slope and both
 * conversions go through inUse(), and so through checkUsable(), before they calculate. The free
 * functions at the end prepare and check a dB reference, which takes no part in this scaling.
 */
#include "tLinearSensitivity.h"

#include <cmath>
#include <limits>

#include "misc.h"
#include "qzhlx/iRange.h"
#include "qzplov/tConflictingAttributesStatusDescription.h"
#include "qzplov/tGenericStatusDescriptionWithF64.h"
#include "rangeConstants.h"
#include "tTransducerExpert.h"

namespace nQZTOVK100 {

namespace {

using nQZHLX200::attributeCast;
using nQZHLX200::tAttribute;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tLinearSensitivity";

// Linear search for the unit's factor. A kind with a null list and a count of 0 never touches the
// list and gets otherFactor.
double factorOf(const tSensitivityKind& kind, int32_t units) {
    for (uint32_t i = 0; i < kind.unitCount; ++i)
        if (kind.units[i].units == units)
            return kind.units[i].factor;
    return kind.otherFactor;
}

} // namespace

void tLinearSensitivity::pushCoupling(const tTransducerExpert& expert, tStatus2& status) {
    nQZHLX200::iChannelExpert* lower = expert.getLowerExpert();
    if (status.isFatal() || !lower)
        return;
    auto* coupling = attributeCast<tAttribute<int32_t>>(lower->findAttribute(kAttrCoupling, status));
    if (!coupling || status.isFatal())
        return;
    // Any state but the user's is overwritten, so a value pushed by an earlier verification is
    // simply pushed again.
    if (coupling->getState() != nQZHLX200::kAttributeStateUser) {
        pushExpertValue(*coupling, _kind.coupling, status);
        return;
    }
    // The user's choice stands; only a sensor that cannot work with another refuses it.
    if (!_kind.couplingRequired)
        return;
    const int32_t chosen = coupling->getAttributeValueRef(status);
    if (status.isFatal() || chosen == _kind.coupling)
        return;
    nQZPLOV100::tConflictingAttributesStatusDescription description;
    // The channel is named on the way out of the verification.
    description.set(kAttrCoupling, chosen, kAttrUsageType, _kind.usageType, status);
    if (status.isNotFatal())
        QZ_RAISE(status, kErrorCouplingConflict, &description);
}

double tLinearSensitivity::configured(tStatus2& status) {
    const int32_t unit = units.getAttributeValueRef(status);
    const double value = sensitivity.getAttributeValueRef(status);
    // For a kind without a unit list and with otherFactor 1.0, a sensitivity of 50 stays 50.
    return status.isFatal() ? 0.0 : factorOf(_kind, unit) * value;
}

bool tLinearSensitivity::checkUsable(double normalized, const tTransducerExpert& expert, tStatus2& status) {
    if (status.isFatal())
        return false;
    // A NaN fails the first comparison and an infinity the second, so both are refused along with
    // zero and negative values.
    if (normalized > 0.0 && std::isfinite(normalized))
        return true;
    // The sensitivities that normalise to a value that can divide.
    const double factor = factorOf(_kind, units.getCurrentValue());
    const nQZHLX200::tContinuousRangeFlyweight<double>* own = sensitivity.getContinuousRangeDescription();
    const double lowest = own ? own->minimum : 0.0;
    // The reported limits are in the user's unit, not the normalised one, hence the division by
    // the factor: with a factor of 1000 the upper limit is a thousandth of the largest double.
    const double highest = factor > 0.0 ? std::numeric_limits<double>::max() / factor : 0.0;
    reportValueOutsideRange(sensitivity.getCurrentValue(), sensitivity.getID(), lowest, highest,
                            expert.getChannelName(), QZ_ORIGIN, status);
    return false;
}

bool tLinearSensitivity::normalize(const tTransducerExpert& expert, tStatus2& status) {
    // One cleared mark is enough to normalise again. With a single fixed unit the constructor has
    // already marked the units valid, so the sensitivity alone decides.
    if (status.isFatal() || (sensitivity.getValidMark() == 1 && units.getValidMark() == 1))
        return false;
    const double normalized = configured(status);
    // On a refusal the number taken earlier stays in place, and false tells the caller that
    // nothing new was taken.
    if (!checkUsable(normalized, expert, status))
        return false;
    _normalized = normalized;
    _taken = true;
    return true;
}

bool tLinearSensitivity::inUse(double& normalized, const tTransducerExpert& expert, tStatus2& status) {
    if (status.isFatal())
        return false;
    // Once a number has been taken, a changed sensitivity does not reach the conversions until the
    // next normalize(), unless the expert is trying configured settings.
    normalized = _taken && !_tryingConfigured ? _normalized : configured(status);
    return checkUsable(normalized, expert, status);
}

void tLinearSensitivity::loadSlope(const tTransducerExpert& expert, tStatus2& status) {
    double normalized = 0.0;
    // With physicalPerVolt 1000 and a normalised sensitivity of 50 the slope is 20 units per volt,
    // with no offset.
    if (inUse(normalized, expert, status))
        _expression.setScalingValues(_kind.physicalPerVolt / normalized, 0.0);
}

void tLinearSensitivity::toPhysical(double& value, const tTransducerExpert& expert, tStatus2& status) {
    double normalized = 0.0;
    if (inUse(normalized, expert, status))
        value = value * _kind.physicalPerVolt / normalized;
}

void tLinearSensitivity::toElectrical(double& value, const tTransducerExpert& expert, tStatus2& status) {
    double normalized = 0.0;
    // Inverse of toPhysical: with 1000 and 50, 0.1 V becomes 2 units there, and 2 units become 0.1
    // V here.
    if (inUse(normalized, expert, status))
        value = value * normalized / _kind.physicalPerVolt;
}

void bindDbReference(tAttribute<double>& reference, tStatus2& status) {
    bindDbReference(reference, 1.0, status);
}

void bindDbReference(tAttribute<double>& reference, double defaultValue, tStatus2& status) {
    reference.setDefaultValue(defaultValue, status);
    // Only its sign matters to the expert, but a NaN or an infinity is no reference.
    if (status.isNotFatal())
        reference.setRange(nQZHLX200::tRangeFactory::getRangeInstancePtr(kRangeFinite, status), kRangeFinite);
}

void checkDbReference(const tAttribute<double>& reference, const tTransducerExpert& expert,
                      tStatus2& status) {
    // An untouched default is not checked. The negated comparison lets zero pass, and a NaN too,
    // which is a matter for the finite range set in bindDbReference.
    if (status.isFatal() || reference.getState() == nQZHLX200::kAttributeStateDefault ||
        !(reference.getDesiredValue() < 0.0))
        return;
    nQZPLOV100::tGenericStatusDescriptionWithF64 description;
    description.setAttributeAndCorrespondingValue(reference.getID(), reference.getCurrentValue(), status);
    description.set(nQZPLOV100::kUsageChannelName, expert.getChannelName(), status);
    if (status.isNotFatal())
        QZ_RAISE(status, kErrorNegativeDbReference, &description);
}

} // namespace nQZTOVK100
