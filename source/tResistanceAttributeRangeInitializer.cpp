/*
 * Supplies the attribute table of a resistance channel, giving each attribute a default together
 * with the range or set of values it may take. The sets are declared ahead of the rows that refer
 * to them, and the closing macro binds the rows to the initializer class.
 */
#include "tResistanceAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

constexpr int32_t kExcitationSources[] = {kValueInternal, kValueExternal};
constexpr auto kExcitationSourceSet = discreteSet(kExcitationSources);

// A set of one: this measurement is driven by a current, so voltage excitation is not admitted.
constexpr int32_t kExcitationKinds[] = {kValueCurrent};
constexpr auto kExcitationKindSet = discreteSet(kExcitationKinds);

constexpr int32_t kWireCounts[] = {2, 3, 4};
constexpr auto kWireCountSet = discreteSet(kWireCounts);

constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrMin, -0.01, kRangeFinite),
    doubleRow(kAttrMax, 0.01, kRangeFinite),
    longRow(kAttrExcitationSource, kValueExternal, kExcitationSourceSet),
    longRow(kAttrExcitationKind, kValueCurrent, kExcitationKindSet),
    doubleRow(kAttrExcitationValue, 0.001, kRangePositive),
    doubleRow(kAttrActualExcitationValue, 0.001, kRangePositive),
    longRow(kAttrResistanceConfiguration, 4, kWireCountSet),
    doubleRow(kAttrLeadWireResistance, 0.0, kRangeNonNegative),
    textRow(kAttrConnectionName, u"Resistive 4-wire"),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tResistanceAttributeRangeInitializer, kRows)
