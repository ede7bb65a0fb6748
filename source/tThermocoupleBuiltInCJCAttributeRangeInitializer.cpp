/*
 * Supplies the attribute table for thermocouple channels on devices with a built-in cold-junction
 * sensor; tThermocoupleExpert picks this class by name when it finds such a device. The sets
 * precede the rows that refer to them, and the macro at the end binds the rows.
 */
#include "tThermocoupleBuiltInCJCAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

constexpr int32_t kThermocoupleTypes[] = {kThermocoupleTypeJ, kThermocoupleTypeK, kThermocoupleTypeN,
                                          kThermocoupleTypeR, kThermocoupleTypeS, kThermocoupleTypeT,
                                          kThermocoupleTypeB, kThermocoupleTypeE};
constexpr auto kThermocoupleTypeSet = discreteSet(kThermocoupleTypes);

// The device's own sensor is a third source here.
constexpr int32_t kCjcSources[] = {kValueInternal, kCjcSourceConstant, kCjcSourceChannel};
constexpr auto kCjcSourceSet = discreteSet(kCjcSources);

// The source defaults to the constant of 25.0 although the sensor is available. Its row is of the
// observable form because the expert attaches an observer to that attribute.
constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrMin, 0.0, kRangeFinite),
    doubleRow(kAttrMax, 100.0, kRangeFinite),
    longRow(kAttrThermocoupleType, kThermocoupleTypeJ, kThermocoupleTypeSet),
    doubleRow(kAttrCjcValue, 25.0, kRangeFinite),
    textRow(kAttrCjcChannel, u""),
    textRow(kAttrBuiltInCjcChannelName, u""),
    textRow(kAttrConnectionName, u"Thermocouple"),
    observableLongRow(kAttrCjcSource, kCjcSourceConstant, kCjcSourceSet),
    doubleRow(kAttrLeadOffsetVoltage, 0.0, kRangeFinite),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tThermocoupleBuiltInCJCAttributeRangeInitializer, kRows)
