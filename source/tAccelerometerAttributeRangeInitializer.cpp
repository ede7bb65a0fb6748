/*
 * Supplies default and permitted values for an accelerometer channel: limits of -0.001 and 0.001
 * and a positive sensitivity of 1 mV per g.
 */
#include "tAccelerometerAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

// The sensitivity number depends on this unit: 1 V per g equals 1000 mV per g.
constexpr int32_t kSensitivityUnits[] = {kAccelSensMilliVoltsPerG, kAccelSensVoltsPerG};
constexpr auto kSensitivityUnitSet = discreteSet(kSensitivityUnits);

constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrMin, -0.001, kRangeFinite),
    doubleRow(kAttrMax, 0.001, kRangeFinite),
    doubleRow(kAttrAccelSensitivity, 1.0, kRangePositive),
    longRow(kAttrAccelSensitivityUnits, kAccelSensMilliVoltsPerG, kSensitivityUnitSet),
    textRow(kAttrConnectionName, u""),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tAccelerometerAttributeRangeInitializer, kRows)
