/*
 * Supplies the attribute table of a rosette strain gage channel, pairing each attribute with a
 * default and with the range or set of values it may take. The sets come before the rows that
 * refer to them, and the macro at the end ties the rows to the initializer class.
 */
#include "tRosetteStrainGageAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

constexpr int32_t kMeasurementTypes[] = {kRosetteMeasurement1, kRosetteMeasurement2, kRosetteMeasurement3,
                                         kRosetteMeasurement4, kRosetteMeasurement5, kRosetteMeasurement6,
                                         kRosetteMeasurement7, kRosetteMeasurement8};
constexpr auto kMeasurementTypeSet = discreteSet(kMeasurementTypes);

constexpr int32_t kRosetteTypes[] = {kRosetteType1, kRosetteType2, kRosetteType3};
constexpr auto kRosetteTypeSet = discreteSet(kRosetteTypes);

// The two enumerated rows default to the first member of their sets; a default removed from its
// set would no longer be an admitted value.
constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrMin, -10.0, kRangeFinite),
    doubleRow(kAttrMax, 10.0, kRangeFinite),
    doubleRow(kAttrRosetteOrientation, 0.0, kRangeFinite),
    longRow(kAttrRosetteMeasurementType, kRosetteMeasurement1, kMeasurementTypeSet),
    longRow(kAttrRosetteType, kRosetteType1, kRosetteTypeSet),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tRosetteStrainGageAttributeRangeInitializer, kRows)
