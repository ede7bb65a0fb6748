/*
 * Supplies default and permitted values for a current channel measured across a shunt: limits of
 * -0.01 and 0.01 A and 249 ohms, which is -2.49 to 2.49 V at the device.
 */
#include "tCurrentAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

// These ranges accept an external shunt only.
constexpr int32_t kShuntLocations[] = {kValueExternal};
constexpr auto kShuntLocationSet = discreteSet(kShuntLocations);

constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrMin, -0.01, kRangeFinite),
    doubleRow(kAttrMax, 0.01, kRangeFinite),
    doubleRow(kAttrShuntResistorValue, 249.0, kRangePositive),
    longRow(kAttrShuntResistorLocation, kValueExternal, kShuntLocationSet),
    textRow(kAttrConnectionName, u"Current Ext Res"),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tCurrentAttributeRangeInitializer, kRows)
