/*
 * Supplies default and permitted values for a bridge sensor channel: excitation, bridge
 * configuration and resistance, the scaling from electrical to physical units, and the calibration
 * classes. The lists become discrete sets, kRows combines them with the defaults, and the macro
 * builds the initializer from the rows.
 */
#include "tBridgeAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

constexpr int32_t kExcitationSources[] = {kValueInternal, kValueExternal};
constexpr auto kExcitationSourceSet = discreteSet(kExcitationSources);

// Voltage is the one kind accepted, so this attribute cannot move away from its default.
constexpr int32_t kExcitationKinds[] = {kValueVoltage};
constexpr auto kExcitationKindSet = discreteSet(kExcitationKinds);

// No scaling is the default. The two points in the rows below all start at zero and so coincide,
// which fixes no line; two-point scaling needs them set to different electrical values.
constexpr int32_t kScaleTypes[] = {kValueNone, kScaleTypeTwoPointLinear, kScaleTypeTable,
                                   kScaleTypePolynomial};
constexpr auto kScaleTypeSet = discreteSet(kScaleTypes);

constexpr int32_t kElectricalUnits[] = {kUnitsVoltsPerVolt, kUnitsMilliVoltsPerVolt};
constexpr auto kElectricalUnitSet = discreteSet(kElectricalUnits);

// Force, pressure and torque units share one list because a single attribute serves all three
// kinds of sensor.
constexpr int32_t kPhysicalUnits[] = {
    kUnitsNewtons, kUnitsPounds,       kUnitsKilogramForce, kUnitsPascals,    kUnitsPsi,
    kUnitsBar,     kUnitsNewtonMeters, kUnitsInchOunces,    kUnitsInchPounds, kUnitsFootPounds};
constexpr auto kPhysicalUnitSet = discreteSet(kPhysicalUnits);

constexpr int32_t kBridgeConfigurations[] = {kBridgeFull, kBridgeHalf, kBridgeQuarter};
constexpr auto kBridgeConfigurationSet = discreteSet(kBridgeConfigurations);

// Resistance and both excitation values take kRangePositive, which keeps zero out, while initial
// voltage and ratio may be negative and take kRangeFinite. The connection name agrees with the
// full-bridge default, so the two should change together. The calibration classes are named by
// text, so the compiler does not notice when one of them is renamed.
constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrMin, -0.01, kRangeFinite),
    doubleRow(kAttrMax, 0.01, kRangeFinite),
    longRow(kAttrExcitationSource, kValueExternal, kExcitationSourceSet),
    longRow(kAttrExcitationKind, kValueVoltage, kExcitationKindSet),
    doubleRow(kAttrInitialBridgeVoltage, 0.0, kRangeFinite),
    doubleRow(kAttrInitialBridgeRatio, 0.0, kRangeFinite),
    longRow(kAttrBridgeScaleType, kValueNone, kScaleTypeSet),
    longRow(kAttrBridgeElectricalUnits, kUnitsVoltsPerVolt, kElectricalUnitSet),
    longRow(kAttrBridgePhysicalUnits, kUnitsNewtons, kPhysicalUnitSet),
    doubleRow(kAttrBridgeFirstElectricalValue, 0.0, kRangeFinite),
    doubleRow(kAttrBridgeFirstPhysicalValue, 0.0, kRangeFinite),
    doubleRow(kAttrBridgeSecondElectricalValue, 0.0, kRangeFinite),
    doubleRow(kAttrBridgeSecondPhysicalValue, 0.0, kRangeFinite),
    longRow(kAttrBridgeConfiguration, kBridgeFull, kBridgeConfigurationSet),
    doubleRow(kAttrNominalBridgeResistance, 350.0, kRangePositive),
    doubleRow(kAttrExcitationValue, 2.5, kRangePositive),
    doubleRow(kAttrActualExcitationValue, 2.5, kRangePositive),
    doubleRow(kAttrGainAdjustment, 1.0, kRangeHalfToOneAndHalf),
    textRow(kAttrConnectionName, u"Full Bridge"),
    textRow(kAttrNullingCalibrationClass, u"nQZFEN100::tSoftwareBridgeNullCalibration"),
    textRow(kAttrShuntCalibrationClass, u"nQZFEN100::tBasicShuntCalibration"),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tBridgeAttributeRangeInitializer, kRows)
