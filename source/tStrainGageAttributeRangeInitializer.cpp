/*
 * Supplies the attribute table of a strain gage channel: a default for each attribute, with the
 * range or set of values it may take. The sets precede the rows that refer to them, and the macro
 * at the end ties the rows to the initializer class.
 */
#include "tStrainGageAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

constexpr int32_t kExcitationSources[] = {kValueInternal, kValueExternal};
constexpr auto kExcitationSourceSet = discreteSet(kExcitationSources);

// Voltage alone is admitted, as the bridge is driven by a voltage.
constexpr int32_t kExcitationKinds[] = {kValueVoltage};
constexpr auto kExcitationKindSet = discreteSet(kExcitationKinds);

constexpr int32_t kGageConfigurations[] = {kStrainFullBridgeI,    kStrainFullBridgeII, kStrainFullBridgeIII,
                                           kStrainHalfBridgeI,    kStrainHalfBridgeII, kStrainQuarterBridgeI,
                                           kStrainQuarterBridgeII};
constexpr auto kGageConfigurationSet = discreteSet(kGageConfigurations);

// Some defaults belong together and should be changed together: the connection name describes the
// default full bridge configuration, and both excitation rows hold 2.5. Resistances that a bridge
// cannot do without must be positive, whereas the lead resistance may be zero. The calibration
// classes are given by name, as text.
constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrMin, -0.001, kRangeFinite),
    doubleRow(kAttrMax, 0.001, kRangeFinite),
    longRow(kAttrExcitationSource, kValueExternal, kExcitationSourceSet),
    longRow(kAttrExcitationKind, kValueVoltage, kExcitationKindSet),
    longRow(kAttrStrainGageConfiguration, kStrainFullBridgeI, kGageConfigurationSet),
    doubleRow(kAttrShuntResistorValue, 249.0, kRangePositive),
    doubleRow(kAttrPoissonRatio, 0.3, kRangeFinite),
    doubleRow(kAttrNominalBridgeResistance, 350.0, kRangePositive),
    doubleRow(kAttrLeadWireResistance, 0.0, kRangeNonNegative),
    doubleRow(kAttrInitialBridgeVoltage, 1.25, kRangeFinite),
    doubleRow(kAttrInitialBridgeRatio, 0.0, kRangeFinite),
    doubleRow(kAttrGageFactor, 2.0, kRangePositive),
    doubleRow(kAttrActualExcitationValue, 2.5, kRangePositive),
    doubleRow(kAttrExcitationValue, 2.5, kRangePositive),
    doubleRow(kAttrGainAdjustment, 1.0, kRangeHalfToOneAndHalf),
    textRow(kAttrConnectionName, u"Strain Gage Full Bridge 1"),
    textRow(kAttrNullingCalibrationClass, u"nQZFEN100::tSoftwareBridgeNullCalibration"),
    textRow(kAttrShuntCalibrationClass, u"nQZFEN100::tBasicShuntCalibration"),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tStrainGageAttributeRangeInitializer, kRows)
