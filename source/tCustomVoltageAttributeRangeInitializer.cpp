/*
 * Supplies default and permitted values for a custom voltage channel with excitation: limits,
 * excitation source and value, bridge configuration, initial offsets, gain adjustment and
 * calibration classes. Lists become discrete sets, kRows adds the defaults, and the macro builds
 * the initializer from the rows.
 */
#include "tCustomVoltageAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

constexpr int32_t kExcitationSources[] = {kValueInternal, kValueExternal};
constexpr auto kExcitationSourceSet = discreteSet(kExcitationSources);

constexpr int32_t kExcitationKinds[] = {kValueVoltage};
constexpr auto kExcitationKindSet = discreteSet(kExcitationKinds);

// The flag is stored as an unsigned number, so the set limits it to 1 and 0; scaling by excitation
// is off by default.
constexpr uint32_t kBooleans[] = {1u, 0u};
constexpr auto kBooleanSet = discreteSet(kBooleans);

// Accepts a channel with no bridge at all, which the bridge sensor's table does not; full bridge
// is still the default.
constexpr int32_t kBridgeConfigurations[] = {kBridgeFull, kBridgeHalf, kBridgeQuarter, kBridgeNone};
constexpr auto kBridgeConfigurationSet = discreteSet(kBridgeConfigurations);

// Gain adjustment starts at 1, the middle of its range from one half to one and a half.
constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrMin, -0.01, kRangeFinite),
    doubleRow(kAttrMax, 0.01, kRangeFinite),
    longRow(kAttrExcitationSource, kValueExternal, kExcitationSourceSet),
    longRow(kAttrExcitationKind, kValueVoltage, kExcitationKindSet),
    ulongRow(kAttrUseExcitationForScaling, 0u, kBooleanSet),
    doubleRow(kAttrInitialBridgeVoltage, 0.0, kRangeFinite),
    doubleRow(kAttrInitialBridgeRatio, 0.0, kRangeFinite),
    longRow(kAttrBridgeConfiguration, kBridgeFull, kBridgeConfigurationSet),
    doubleRow(kAttrExcitationValue, 2.5, kRangePositive),
    doubleRow(kAttrActualExcitationValue, 2.5, kRangePositive),
    doubleRow(kAttrGainAdjustment, 1.0, kRangeHalfToOneAndHalf),
    textRow(kAttrConnectionName, u"Full Bridge"),
    textRow(kAttrNullingCalibrationClass, u"nQZFEN100::tSoftwareBridgeNullCalibration"),
    textRow(kAttrShuntCalibrationClass, u"nQZFEN100::tBasicShuntCalibration"),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tCustomVoltageAttributeRangeInitializer, kRows)
