/*
 * Table of four attributes for an IEPE force sensor, each with a value and its bounds, tied to the
 * initializer class by the closing macro.
 */
#include "tIEPEForceSensorAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

constexpr int32_t kSensitivityUnits[] = {kForceSensMilliVoltsPerNewton, kForceSensMilliVoltsPerPound};
constexpr auto kSensitivityUnitSet = discreteSet(kSensitivityUnits);

constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrMin, -0.001, kRangeFinite),
    doubleRow(kAttrMax, 0.001, kRangeFinite),
    doubleRow(kAttrForceSensitivity, 2.25, kRangePositive),
    longRow(kAttrForceSensitivityUnits, kForceSensMilliVoltsPerNewton, kSensitivityUnitSet),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tIEPEForceSensorAttributeRangeInitializer, kRows)
