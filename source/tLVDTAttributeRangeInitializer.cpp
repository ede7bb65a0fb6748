/*
 * Supplies the defaults and permitted values for the attributes of an LVDT channel, as a constant
 * table that the closing macro ties to the initializer class. Numeric rows carry a range rule, and
 * enumerated rows a closed set of values.
 */
#include "tLVDTAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

constexpr int32_t kExcitationSources[] = {kValueInternal, kValueExternal};
constexpr auto kExcitationSourceSet = discreteSet(kExcitationSources);

constexpr int32_t kSensitivityUnits[] = {kLvdtSensMilliVoltsPerVoltPerMm, kLvdtSensMilliVoltsPerVoltPerMil};
constexpr auto kSensitivityUnitSet = discreteSet(kSensitivityUnits);

// Both enumerated defaults are members of their sets; keep that true when changing either.
constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrMin, -0.1, kRangeFinite),
    doubleRow(kAttrMax, 0.1, kRangeFinite),
    longRow(kAttrExcitationSource, kValueInternal, kExcitationSourceSet),
    doubleRow(kAttrLvdtSensitivity, 50.0, kRangePositive),
    longRow(kAttrLvdtSensitivityUnits, kLvdtSensMilliVoltsPerVoltPerMm, kSensitivityUnitSet),
    doubleRow(kAttrExcitationValue, 1.0, kRangeFinite),
    doubleRow(kAttrActualExcitationValue, 1.0, kRangePositive),
    textRow(kAttrConnectionName, u"LVDT 4-wire"),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tLVDTAttributeRangeInitializer, kRows)
