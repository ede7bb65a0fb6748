/*
 * Sets up an accelerometer as a linear voltage sensor and leaves the scaling to
 * tLinearSensorExpert, which receives the attribute rows and the sensitivity component from the
 * constructor. The overrides here add the dB reference to binding and verification, and give the
 * sensitivity as a line in g per volt.
 */
#include "tAccelerometerExpert.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {

namespace {

using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

// Each factor brings a sensitivity to mV/g: 0.1 V/g becomes 100. kKind below states the number of
// rows as 2, so a new row needs that count raised too.
constexpr tSensitivityUnit kUnits[] = {
    {kAccelSensMilliVoltsPerG, 1.0},
    {kAccelSensVoltsPerG, 1000.0},
};
// Normalised to mV/g: g = V x 1000 / S.
constexpr tSensitivityKind kKind = {kUnits, 2, 0.0, 1000.0, kCouplingAc, false, kUsageAcceleration};

} // namespace

// In export order; bound and reset in the same order. The dB reference enters nothing.
constexpr tOwnAttribute tAccelerometerExpert::kAttributes[] = {
    QZ_COMPONENT_ATTRIBUTE(tAccelerometerExpert, _accelerometerSensitivity, sensitivity)
        .with(kRoleEntersConversion),
    QZ_COMPONENT_ATTRIBUTE(tAccelerometerExpert, _accelerometerSensitivity, units)
        .with(kRoleEntersConversion),
    QZ_OWN_ATTRIBUTE(tAccelerometerExpert, _dbReference).without(kRoleMarkValid),
};

namespace {
constexpr tExpertDeclaration kDeclaration = declareExpert<tAccelerometerExpert>(
    "nQZTOVK100::tAccelerometerAttributeRangeInitializer", tAccelerometerExpert::kAttributes,
    kOptionInitializedWhateverHappened);
} // namespace

QZ_DEFINE_CLASS(tAccelerometerExpert)

tAccelerometerExpert::tAccelerometerExpert()
    : tLinearSensorExpert(kDeclaration, _accelerometerSensitivity),
      _accelerometerSensitivity(kAttrAccelSensitivity, kAttrAccelSensitivityUnits, kKind) {}

tAccelerometerExpert::~tAccelerometerExpert() = default;

void tAccelerometerExpert::bindAttributes(tStatus2& status) {
    bindDbReference(_dbReference, status);
}

tTedsLinearScale tAccelerometerExpert::getLinearScalingCoefficients(iTedsSensor&, tStatus2& status) {
    if (status.isFatal())
        return tTedsLinearScale();
    const int32_t units = _sensitivity.units.getAttributeValueRef(status);
    const double sensitivity = _sensitivity.sensitivity.getAttributeValueRef(status);
    if (status.isFatal())
        return tTedsLinearScale();
    // The sensitivity is taken in the user's units, so 100 mV/g and 0.1 V/g both give 10 g per
    // volt. A unit other than mV/g is read as V/g.
    return {(units == kAccelSensMilliVoltsPerG ? 1000.0 : 1.0) / sensitivity, 0.0};
}

void tAccelerometerExpert::verifySteps(tStatus2& status) {
    tLinearSensorExpert::verifySteps(status);
    checkDbReference(_dbReference, *this, status);
}

} // namespace nQZTOVK100
