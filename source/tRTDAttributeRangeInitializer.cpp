/*
 * Declares the starting value and the permitted values of each attribute an RTD channel uses, as
 * one constant table that the closing macro turns into the initializer class. The discrete sets
 * come first because the rows refer to them.
 */
#include "tRTDAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

constexpr int32_t kExcitationSources[] = {kValueInternal, kValueExternal};
constexpr auto kExcitationSourceSet = discreteSet(kExcitationSources);

constexpr int32_t kExcitationKinds[] = {kValueCurrent};
constexpr auto kExcitationKindSet = discreteSet(kExcitationKinds);

constexpr int32_t kWireCounts[] = {2, 3, 4};
constexpr auto kWireCountSet = discreteSet(kWireCounts);

// Each type but kRtdTypeCustom has a row in kCoefficientSets of tRTDExpert; one added here alone
// would pass the range check and leave the coefficients in use unchanged.
constexpr int32_t kRtdTypes[] = {kRtdTypeAlpha3750, kRtdTypeAlpha3851, kRtdTypeAlpha3911, kRtdTypeAlpha3915,
                                 kRtdTypeAlpha3920, kRtdTypeAlpha3930, kRtdTypeCustom};
constexpr auto kRtdTypeSet = discreteSet(kRtdTypes);

// The A, B and C given here count only once the type is kRtdTypeCustom. A needs only to be finite
// here, but tRTDExpert refuses a custom A below 1e-300.
constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrMin, 0.0, kRangeFinite),
    doubleRow(kAttrMax, 100.0, kRangeFinite),
    longRow(kAttrExcitationSource, kValueExternal, kExcitationSourceSet),
    longRow(kAttrExcitationKind, kValueCurrent, kExcitationKindSet),
    doubleRow(kAttrActualExcitationValue, 0.001, kRangePositive),
    doubleRow(kAttrRtdR0, 100.0, kRangePositive),
    longRow(kAttrResistanceConfiguration, 4, kWireCountSet),
    doubleRow(kAttrExcitationValue, 0.001, kRangePositive),
    // A lead adds resistance: a negative one would read warm and can leave no limit to convert.
    doubleRow(kAttrLeadWireResistance, 0.0, kRangeNonNegative),
    doubleRow(kAttrRtdA, 0.00381, kRangeFinite),
    doubleRow(kAttrRtdB, -6.02e-07, kRangeFinite),
    doubleRow(kAttrRtdC, -6e-12, kRangeFinite),
    longRow(kAttrRtdType, kRtdTypeAlpha3920, kRtdTypeSet),
    textRow(kAttrConnectionName, u"Resistive 4-wire"),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tRTDAttributeRangeInitializer, kRows)
