#include "tEddyCurrentProxExpert.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {

namespace {

using namespace nQZCABA100;

// Into V/mm, with the digits the probes' sensitivities have always been converted with (a mil is
// 0.0254 mm).
constexpr tSensitivityUnit kUnits[] = {
    {kEddySensMilliVoltsPerMil, 0.0393700787},
    {kEddySensVoltsPerMil, 39.3700787},
    {kEddySensMilliVoltsPerMm, 0.001},
    {kEddySensVoltsPerMm, 1.0},
    {kEddySensUnitsE, 1.0},
};
// Normalised to V/mm: m = V x 0.001 / S.
constexpr tSensitivityKind kKind = {kUnits, 5, 1.0, 0.001, kCouplingDc, true, kUsagePositionEddyProbe};

} // namespace

// In export order; bound and reset in the same order.
constexpr tOwnAttribute tEddyCurrentProxExpert::kAttributes[] = {
    QZ_COMPONENT_ATTRIBUTE(tEddyCurrentProxExpert, _probeSensitivity, sensitivity)
        .with(kRoleEntersConversion),
    QZ_COMPONENT_ATTRIBUTE(tEddyCurrentProxExpert, _probeSensitivity, units).with(kRoleEntersConversion),
};

namespace {
constexpr tExpertDeclaration kDeclaration = declareExpert<tEddyCurrentProxExpert>(
    "nQZTOVK100::tEddyProxProbeAttributeRangeInitializer", tEddyCurrentProxExpert::kAttributes,
    kOptionResetRangeOnReinitialization);
} // namespace

QZ_DEFINE_CLASS(tEddyCurrentProxExpert)

tEddyCurrentProxExpert::tEddyCurrentProxExpert()
    : tLinearSensorExpert(kDeclaration, _probeSensitivity),
      _probeSensitivity(kAttrEddyProbeSensitivity, kAttrEddyProbeSensitivityUnits, kKind) {}

tEddyCurrentProxExpert::~tEddyCurrentProxExpert() = default;

} // namespace nQZTOVK100
