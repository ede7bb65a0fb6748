/*
 * Lists the velocity sensor attributes with their initial values and permitted ranges, and hands
 * the table to the macro that defines the initializer.
 */
#include "tVelocityIEPESensorAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

constexpr int32_t kSensitivityUnits[] = {kVelocitySensMilliVoltsPerMmPerSecond,
                                         kVelocitySensMilliVoltsPerInchPerSecond};
// Restricts the units attribute to the two values above; its initial value must be one of them.
constexpr auto kSensitivityUnitSet = discreteSet(kSensitivityUnits);

constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrMin, -50.0, kRangeFinite),
    doubleRow(kAttrMax, 50.0, kRangeFinite),
    doubleRow(kAttrVelocitySensitivity, 0.002, kRangePositive),
    longRow(kAttrVelocitySensitivityUnits, kVelocitySensMilliVoltsPerMmPerSecond, kSensitivityUnitSet),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tVelocityIEPESensorAttributeRangeInitializer, kRows)
