/*
 * Supplies the attribute table of an RVDT channel: each row joins an attribute with its default
 * and with the range or set of values it may take. The two sets are built first because rows refer
 * to them, and the macro at the end hands the finished table to the initializer class.
 */
#include "tRVDTAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

constexpr int32_t kExcitationSources[] = {kValueInternal, kValueExternal};
constexpr auto kExcitationSourceSet = discreteSet(kExcitationSources);

constexpr int32_t kSensitivityUnits[] = {kRvdtSensMilliVoltsPerVoltPerDegree,
                                         kRvdtSensMilliVoltsPerVoltPerRadian};
// The sensitivity default of 50.0 is meant in the default unit, so it reads as 50 millivolts per
// volt per degree.
constexpr auto kSensitivityUnitSet = discreteSet(kSensitivityUnits);

constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrMin, -70.0, kRangeFinite),
    doubleRow(kAttrMax, 70.0, kRangeFinite),
    longRow(kAttrExcitationSource, kValueInternal, kExcitationSourceSet),
    doubleRow(kAttrRvdtSensitivity, 50.0, kRangePositive),
    longRow(kAttrRvdtSensitivityUnits, kRvdtSensMilliVoltsPerVoltPerDegree, kSensitivityUnitSet),
    doubleRow(kAttrExcitationValue, 1.0, kRangeFinite),
    doubleRow(kAttrActualExcitationValue, 1.0, kRangePositive),
    textRow(kAttrConnectionName, u"RVDT 4-wire"),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tRVDTAttributeRangeInitializer, kRows)
