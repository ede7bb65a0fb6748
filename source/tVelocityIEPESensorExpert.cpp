/*
 * Supplies the sensitivity units and the attribute table for a velocity sensor and leaves the
 * scaling to the linear base class. The constructor hands that base the declaration and the
 * sensitivity member, and the conversion goes out as the expression of the base's _sensitivity.
 * Verification runs the base's steps first and then checks the dB reference.
 */
#include "tVelocityIEPESensorExpert.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {

namespace {

using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tVelocityIEPESensorExpert";

// Millimetres per inch over 1000: mV per in/s into mV per mm/s.
constexpr double kInchPerSecondFactor = 39.37007874015748 / 1000.0;
// 100 mV per in/s times 0.03937 gives 3.937 mV per mm/s, so 1 V reads as 1 / 3.937 = 0.254 m/s.
// One mV per mm/s equals one V per m/s, so no further power of ten is needed.
constexpr tSensitivityUnit kUnits[] = {
    {kVelocitySensMilliVoltsPerMmPerSecond, 1.0},
    {kVelocitySensMilliVoltsPerInchPerSecond, kInchPerSecondFactor},
};
// Normalised to mV per mm/s: m/s = V / S.
constexpr tSensitivityKind kKind = {kUnits, 2, 0.0, 1.0, kCouplingAc, false, kUsageVelocity};

} // namespace

// In export order; bound and reset in the same order. The dB reference enters nothing.
constexpr tOwnAttribute tVelocityIEPESensorExpert::kAttributes[] = {
    QZ_COMPONENT_ATTRIBUTE(tVelocityIEPESensorExpert, _velocitySensitivity, sensitivity)
        .with(kRoleEntersConversion),
    QZ_COMPONENT_ATTRIBUTE(tVelocityIEPESensorExpert, _velocitySensitivity, units)
        .with(kRoleEntersConversion),
    QZ_OWN_ATTRIBUTE(tVelocityIEPESensorExpert, _dbReference).without(kRoleMarkValid),
};

namespace {
constexpr tExpertDeclaration kDeclaration = declareExpert<tVelocityIEPESensorExpert>(
    "nQZTOVK100::tVelocityIEPESensorAttributeRangeInitializer", tVelocityIEPESensorExpert::kAttributes,
    kOptionInitializedWhateverHappened);
} // namespace

QZ_DEFINE_CLASS(tVelocityIEPESensorExpert)

tVelocityIEPESensorExpert::tVelocityIEPESensorExpert()
    : tLinearSensorExpert(kDeclaration, _velocitySensitivity),
      _velocitySensitivity(kAttrVelocitySensitivity, kAttrVelocitySensitivityUnits, kKind) {}

tVelocityIEPESensorExpert::~tVelocityIEPESensorExpert() = default;

void tVelocityIEPESensorExpert::bindAttributes(tStatus2& status) {
    bindDbReference(_dbReference, status);
}

nQZVRQL200::iInputExpression* tVelocityIEPESensorExpert::getNormalizedInputExpression(tStatus2& status) {
    // An error already in the status is kept; the result is null either way.
    if (status.isNotFatal())
        QZ_RAISE(status, kErrorMeasurementTypeNotSupported, nullptr);
    return nullptr;
}

nQZVRQL200::iInputExpression* tVelocityIEPESensorExpert::getInputExpression(int32_t& changed,
                                                                            tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    // The flag is only ever set here, so a change reported before this call survives.
    if (isRangeChanged())
        changed = 1;
    return &_sensitivity.expression();
}

void tVelocityIEPESensorExpert::verifySteps(tStatus2& status) {
    tLinearSensorExpert::verifySteps(status);
    checkDbReference(_dbReference, *this, status);
}

} // namespace nQZTOVK100
