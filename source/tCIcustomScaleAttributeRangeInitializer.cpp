/*
 * Supplies default and permitted values for counter input through a custom scale: limits, scale
 * name, four plain values starting at zero, and units for frequency, time, angle and length. The
 * sets are built first, kRows refers to them, and the macro builds the initializer from the rows.
 */
#include "tCIcustomScaleAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

constexpr int32_t kFrequencyUnits[] = {kUnitsHertz, kUnitsCounterNative, kUnitsFromCustomScale};
constexpr auto kFrequencyUnitSet = discreteSet(kFrequencyUnits);

// Shared by the first four time attributes, so an edit here reaches all four at once.
constexpr int32_t kTimeUnits[] = {kUnitsSeconds, kUnitsCounterNative, kUnitsFromCustomScale};
constexpr auto kTimeUnitSet = discreteSet(kTimeUnits);

// The fifth time has no counter-native units.
constexpr int32_t kTimeUnitsFifth[] = {kUnitsSeconds, kUnitsFromCustomScale};
constexpr auto kTimeUnitFifthSet = discreteSet(kTimeUnitsFifth);

constexpr int32_t kAngleUnits[] = {kUnitsDegrees, kUnitsRadians, kUnitsCounterNative, kUnitsFromCustomScale};
constexpr auto kAngleUnitSet = discreteSet(kAngleUnits);

// Shorter than the analog input list of the same name: millimeters are not accepted, but
// counter-native units are.
constexpr int32_t kLengthUnits[] = {kUnitsMeters, kUnitsInches, kUnitsCounterNative, kUnitsFromCustomScale};
constexpr auto kLengthUnitSet = discreteSet(kLengthUnits);

// Hertz, seconds, degrees and meters are the defaults, so counter-native units apply only when
// chosen.
constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrCiMin, -10.0, kRangeFinite),
    doubleRow(kAttrCiMax, 10.0, kRangeFinite),
    textRow(kAttrCiCustomScaleName, u""),
    textRow(kAttrScaleUnitsText, u""),
    doubleRow(kAttrCiValueA, 0.0, kRangeFinite),
    doubleRow(kAttrCiValueB, 0.0, kRangeFinite),
    doubleRow(kAttrCiValueC, 0.0, kRangeFinite),
    doubleRow(kAttrCiValueD, 0.0, kRangeFinite),
    longRow(kAttrCiFrequencyUnits, kUnitsHertz, kFrequencyUnitSet),
    longRow(kAttrCiTimeUnits, kUnitsSeconds, kTimeUnitSet),
    longRow(kAttrCiTimeUnitsSecond, kUnitsSeconds, kTimeUnitSet),
    longRow(kAttrCiTimeUnitsThird, kUnitsSeconds, kTimeUnitSet),
    longRow(kAttrCiTimeUnitsFourth, kUnitsSeconds, kTimeUnitSet),
    longRow(kAttrCiTimeUnitsFifth, kUnitsSeconds, kTimeUnitFifthSet),
    longRow(kAttrCiAngleUnits, kUnitsDegrees, kAngleUnitSet),
    longRow(kAttrCiLengthUnits, kUnitsMeters, kLengthUnitSet),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tCIcustomScaleAttributeRangeInitializer, kRows)
