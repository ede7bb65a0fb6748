/*
 * Table of four attributes for an eddy-current proximity probe, each row pairing an attribute with
 * a value and the range or set that bounds it; the closing macro ties the table to the initializer
 * class.
 */
#include "tEddyProxProbeAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

// The units value in kRows must stay a member of this list.
constexpr int32_t kSensitivityUnits[] = {kEddySensMilliVoltsPerMil, kEddySensVoltsPerMil,
                                         kEddySensMilliVoltsPerMm, kEddySensVoltsPerMm, kEddySensUnitsE};
constexpr auto kSensitivityUnitSet = discreteSet(kSensitivityUnits);

constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrMin, 0.0, kRangeNonNegative),
    doubleRow(kAttrMax, 0.00254, kRangeAboveFemto),
    doubleRow(kAttrEddyProbeSensitivity, 1.0, kRangeAboveFemto),
    longRow(kAttrEddyProbeSensitivityUnits, kEddySensMilliVoltsPerMil, kSensitivityUnitSet),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tEddyProxProbeAttributeRangeInitializer, kRows)
