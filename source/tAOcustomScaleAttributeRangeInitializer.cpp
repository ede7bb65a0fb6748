/*
 * Supplies default and permitted values for analog output through a custom scale: limits of 10 and
 * -10, empty scale name and unit text, and units of volts and amperes that may give way to the
 * custom scale's. The macro builds the initializer from kRows.
 */
#include "tAOcustomScaleAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

constexpr int32_t kVoltageUnits[] = {kUnitsVolts, kUnitsFromCustomScale};
constexpr auto kVoltageUnitSet = discreteSet(kVoltageUnits);

constexpr int32_t kCurrentUnits[] = {kUnitsAmps, kUnitsFromCustomScale};
constexpr auto kCurrentUnitSet = discreteSet(kCurrentUnits);

// The maximum comes first here.
constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrAoMax, 10.0, kRangeFinite),
    doubleRow(kAttrAoMin, -10.0, kRangeFinite),
    textRow(kAttrAoCustomScaleName, u""),
    textRow(kAttrScaleUnitsText, u""),
    longRow(kAttrAoVoltageUnits, kUnitsVolts, kVoltageUnitSet),
    longRow(kAttrAoCurrentUnits, kUnitsAmps, kCurrentUnitSet),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tAOcustomScaleAttributeRangeInitializer, kRows)
