/*
 * Supplies the attribute table of a system calibration, with defaults and the range or set of
 * values each attribute may take. The flags are unsigned, so their set is unsigned too and their
 * rows use the unsigned form; the macro at the end ties the rows to the initializer class.
 */
#include "tSystemCalAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

constexpr uint32_t kBooleans[] = {1u, 0u};
constexpr auto kBooleanSet = discreteSet(kBooleans);

constexpr int32_t kScaleTypes[] = {kScaleTypeTable, kScaleTypePolynomial, kValueNone};
constexpr auto kScaleTypeSet = discreteSet(kScaleTypes);

// The maximum comes first here.
constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrMax, 10.0, kRangeFinite),
    doubleRow(kAttrMin, -10.0, kRangeFinite),
    ulongRow(kAttrSysCalApplied, 0u, kBooleanSet),
    ulongRow(kAttrSysCalEnable, 0u, kBooleanSet),
    ulongRow(kAttrSysCalExpiredIsWarning, 0u, kBooleanSet),
    longRow(kAttrSysCalScaleType, kScaleTypeTable, kScaleTypeSet),
    textRow(kAttrSysCalTextA, u""),
    textRow(kAttrSysCalTextB, u""),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tSystemCalAttributeRangeInitializer, kRows)
