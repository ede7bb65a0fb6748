/*
 * Supplies the attribute table of a thermistor channel, with a default for each attribute and the
 * range or set of values it may take. The sets are built ahead of the rows that refer to them, and
 * the closing macro ties the rows to the initializer class.
 */
#include "tThermistorAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

constexpr int32_t kExcitationSources[] = {kValueInternal, kValueExternal};
constexpr auto kExcitationSourceSet = discreteSet(kExcitationSources);

constexpr int32_t kExcitationKinds[] = {kValueVoltage, kValueCurrent};
constexpr auto kExcitationKindSet = discreteSet(kExcitationKinds);

constexpr int32_t kWireCounts[] = {2, 3, 4};
constexpr auto kWireCountSet = discreteSet(kWireCounts);

constexpr int32_t kScaleTypes[] = {kScaleTypeSteinhartHart, kScaleTypeTable};
constexpr auto kScaleTypeSet = discreteSet(kScaleTypes);

// In the Steinhart-Hart equation 1/T = A + B ln R + C (ln R)^3, the default coefficients give
// 0.003354 for 5000 ohm, which is 298.15 K or 25 degC. They form one set, so changing one alone
// shifts the whole curve.
constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrMin, 0.0, kRangeFinite),
    doubleRow(kAttrMax, 100.0, kRangeFinite),
    longRow(kAttrExcitationSource, kValueExternal, kExcitationSourceSet),
    longRow(kAttrExcitationKind, kValueCurrent, kExcitationKindSet),
    doubleRow(kAttrActualExcitationValue, 1e-05, kRangePositive),
    doubleRow(kAttrThermistorR1, 5000.0, kRangeNonNegative),
    longRow(kAttrResistanceConfiguration, 4, kWireCountSet),
    doubleRow(kAttrExcitationValue, 1e-05, kRangePositive),
    doubleRow(kAttrLeadWireResistance, 0.0, kRangeFinite),
    doubleRow(kAttrThermistorA, 0.001295361, kRangeFinite),
    doubleRow(kAttrThermistorB, 0.0002343159, kRangeFinite),
    doubleRow(kAttrThermistorC, 1.018703e-07, kRangeFinite),
    doubleRow(kAttrThermistorExtraParameter, 0.0, kRangeNonNegative),
    textRow(kAttrConnectionName, u"Resistive 4-wire"),
    longRow(kAttrThermistorScaleType, kScaleTypeSteinhartHart, kScaleTypeSet),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tThermistorAttributeRangeInitializer, kRows)
