#include "tIEPEForceSensorExpert.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {

namespace {

using namespace nQZCABA100;

// Pound-force per newton as the sensor's units have always been taken (1 / 4.448222), kept so that
// a channel reads what it always read.
constexpr double kPoundForcePerNewton = 0.22480892365533914;
constexpr tSensitivityUnit kUnits[] = {
    {kForceSensMilliVoltsPerNewton, 1.0},
    {kForceSensMilliVoltsPerPound, kPoundForcePerNewton},
};
// Normalised to mV/N: N = V x 1000 / S.
constexpr tSensitivityKind kKind = {kUnits, 2, 0.0, 1000.0, kCouplingAc, false, kUsageForceIepe};

} // namespace

// In export order; bound and reset in the same order.
constexpr tOwnAttribute tIEPEForceSensorExpert::kAttributes[] = {
    QZ_COMPONENT_ATTRIBUTE(tIEPEForceSensorExpert, _forceSensitivity, sensitivity)
        .with(kRoleEntersConversion),
    QZ_COMPONENT_ATTRIBUTE(tIEPEForceSensorExpert, _forceSensitivity, units).with(kRoleEntersConversion),
};

namespace {
constexpr tExpertDeclaration kDeclaration = declareExpert<tIEPEForceSensorExpert>(
    "nQZTOVK100::tIEPEForceSensorAttributeRangeInitializer", tIEPEForceSensorExpert::kAttributes,
    kOptionInitializedWhateverHappened);
} // namespace

QZ_DEFINE_CLASS(tIEPEForceSensorExpert)

tIEPEForceSensorExpert::tIEPEForceSensorExpert()
    : tLinearSensorExpert(kDeclaration, _forceSensitivity),
      _forceSensitivity(kAttrForceSensitivity, kAttrForceSensitivityUnits, kKind) {}

tIEPEForceSensorExpert::~tIEPEForceSensorExpert() = default;

} // namespace nQZTOVK100
