/*
 * Supplies default and permitted values for analog input through a custom scale: limits, scale
 * name, cold-junction value, a unit for each measured quantity and raw data compression. The unit
 * lists become discrete sets, the rows in kRows tie an attribute to its default and to its set or
 * range, and the macro at the end builds the initializer from those rows. The default in a row
 * with a set is a member of that set, so a change to a list and a change to its row belong
 * together.
 */
#include "tAIcustomScaleAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

// The first voltage attribute may also take its units from TEDS; the second may not, hence the two
// separate sets.
constexpr int32_t kVoltageUnits[] = {kUnitsVolts, kUnitsFromCustomScale, kUnitsFromTeds};
constexpr auto kVoltageUnitSet = discreteSet(kVoltageUnits);

constexpr int32_t kVoltageUnitsSecond[] = {kUnitsVolts, kUnitsFromCustomScale};
constexpr auto kVoltageUnitSecondSet = discreteSet(kVoltageUnitsSecond);

// Current follows the same split as voltage: TEDS units for the first attribute only.
constexpr int32_t kCurrentUnits[] = {kUnitsAmps, kUnitsFromCustomScale, kUnitsFromTeds};
constexpr auto kCurrentUnitSet = discreteSet(kCurrentUnits);

constexpr int32_t kCurrentUnitsSecond[] = {kUnitsAmps, kUnitsFromCustomScale};
constexpr auto kCurrentUnitSecondSet = discreteSet(kCurrentUnitsSecond);

// Four temperature scales or the custom scale's units, with no TEDS choice, unlike resistance
// below.
constexpr int32_t kTemperatureUnits[] = {kUnitsDegC, kUnitsDegF, kUnitsKelvin, kUnitsDegR,
                                         kUnitsFromCustomScale};
constexpr auto kTemperatureUnitSet = discreteSet(kTemperatureUnits);

constexpr int32_t kStrainUnits[] = {kUnitsStrain, kUnitsFromCustomScale};
constexpr auto kStrainUnitSet = discreteSet(kStrainUnits);

constexpr int32_t kResistanceUnits[] = {kUnitsOhms, kUnitsFromCustomScale, kUnitsFromTeds};
constexpr auto kResistanceUnitSet = discreteSet(kResistanceUnits);

constexpr int32_t kFrequencyUnits[] = {kUnitsHertz, kUnitsFromCustomScale};
constexpr auto kFrequencyUnitSet = discreteSet(kFrequencyUnits);

// Millimeters are accepted here but not in kEddyProbeLengthUnits, so the two length attributes
// cannot share one set.
constexpr int32_t kLengthUnits[] = {kUnitsMeters, kUnitsMillimeters, kUnitsInches, kUnitsFromCustomScale};
constexpr auto kLengthUnitSet = discreteSet(kLengthUnits);

constexpr int32_t kAngleUnits[] = {kUnitsDegrees, kUnitsRadians, kUnitsFromCustomScale};
constexpr auto kAngleUnitSet = discreteSet(kAngleUnits);

constexpr int32_t kEddyProbeLengthUnits[] = {kUnitsMeters, kUnitsInches, kUnitsFromCustomScale};
constexpr auto kEddyProbeLengthUnitSet = discreteSet(kEddyProbeLengthUnits);

constexpr int32_t kSoundPressureUnits[] = {kUnitsPascals, kUnitsFromCustomScale};
constexpr auto kSoundPressureUnitSet = discreteSet(kSoundPressureUnits);

// The default is g, not the SI unit; one g is about 9.81 meters per second squared, so limits mean
// something else once this attribute changes.
constexpr int32_t kAccelUnits[] = {kUnitsG, kUnitsMetersPerSecondSquared, kUnitsInchesPerSecondSquared,
                                   kUnitsFromCustomScale};
constexpr auto kAccelUnitSet = discreteSet(kAccelUnits);

constexpr int32_t kVelocityUnits[] = {kUnitsMetersPerSecond, kUnitsInchesPerSecond, kUnitsFromCustomScale};
constexpr auto kVelocityUnitSet = discreteSet(kVelocityUnits);

constexpr int32_t kForceUnits[] = {kUnitsNewtons, kUnitsPounds, kUnitsKilogramForce, kUnitsFromCustomScale};
constexpr auto kForceUnitSet = discreteSet(kForceUnits);

// The order of a list does not choose the default: pascals come first here, but the row below
// starts from psi.
constexpr int32_t kPressureUnits[] = {kUnitsPascals, kUnitsPsi, kUnitsBar, kUnitsFromCustomScale};
constexpr auto kPressureUnitSet = discreteSet(kPressureUnits);

constexpr int32_t kTorqueUnits[] = {kUnitsNewtonMeters, kUnitsInchOunces, kUnitsInchPounds, kUnitsFootPounds,
                                    kUnitsFromCustomScale};
constexpr auto kTorqueUnitSet = discreteSet(kTorqueUnits);

// These are ratios of bridge output to excitation: 0.002 volts per volt is the same reading as 2
// millivolts per volt. Both the custom scale and TEDS may supply the units instead.
constexpr int32_t kBridgeUnits[] = {kUnitsVoltsPerVolt, kUnitsMilliVoltsPerVolt, kUnitsFromCustomScale,
                                    kUnitsFromTeds};
constexpr auto kBridgeUnitSet = discreteSet(kBridgeUnits);

// No compression is a value of its own in the set and also the default, so packing raw samples has
// to be asked for.
constexpr int32_t kCompressionTypes[] = {kValueNone, kCompressionModeA, kCompressionModeB};
constexpr auto kCompressionTypeSet = discreteSet(kCompressionTypes);

// Raw samples are 1 to 32 bits wide.
constexpr nQZHLX200::tContinuousRangeFlyweight<uint32_t> kCompressionWidthRange{1u, 32u, 0u};

// The table has internal linkage through the unnamed namespace, which is why the other
// initializers can use the name kRows for theirs. The limits start at -10 and 10 under
// kRangeFinite, which leaves room for negative values. The compression width starts at 16, inside
// its range of 1 to 32 bits.
constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrMin, -10.0, kRangeFinite),
    doubleRow(kAttrMax, 10.0, kRangeFinite),
    textRow(kAttrAiCustomScaleName, u""),
    textRow(kAttrScaleUnitsText, u""),
    doubleRow(kAttrCjcValue, 25.0, kRangeFinite),
    longRow(kAttrVoltageUnits, kUnitsVolts, kVoltageUnitSet),
    longRow(kAttrVoltageUnitsSecond, kUnitsVolts, kVoltageUnitSecondSet),
    longRow(kAttrCurrentUnits, kUnitsAmps, kCurrentUnitSet),
    longRow(kAttrCurrentUnitsSecond, kUnitsAmps, kCurrentUnitSecondSet),
    longRow(kAttrTemperatureUnits, kUnitsDegC, kTemperatureUnitSet),
    longRow(kAttrStrainUnits, kUnitsStrain, kStrainUnitSet),
    longRow(kAttrResistanceUnits, kUnitsOhms, kResistanceUnitSet),
    longRow(kAttrFrequencyUnits, kUnitsHertz, kFrequencyUnitSet),
    longRow(kAttrLengthUnits, kUnitsMeters, kLengthUnitSet),
    longRow(kAttrAngleUnits, kUnitsDegrees, kAngleUnitSet),
    longRow(kAttrEddyProbeLengthUnits, kUnitsMeters, kEddyProbeLengthUnitSet),
    longRow(kAttrSoundPressureUnits, kUnitsPascals, kSoundPressureUnitSet),
    longRow(kAttrAccelUnits, kUnitsG, kAccelUnitSet),
    longRow(kAttrVelocityUnits, kUnitsMetersPerSecond, kVelocityUnitSet),
    longRow(kAttrForceUnits, kUnitsNewtons, kForceUnitSet),
    longRow(kAttrPressureUnits, kUnitsPsi, kPressureUnitSet),
    longRow(kAttrTorqueUnits, kUnitsNewtonMeters, kTorqueUnitSet),
    longRow(kAttrBridgeUnits, kUnitsVoltsPerVolt, kBridgeUnitSet),
    longRow(kAttrRawDataCompressionType, kValueNone, kCompressionTypeSet),
    ulongRow(kAttrRawDataCompressionWidth, 16u, kCompressionWidthRange),
    textRow(kAttrConnectionName, u"Voltage"),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tAIcustomScaleAttributeRangeInitializer, kRows)
