/*
 * Gives a voltage channel's attributes their initial values: finite limits of -0.01 and 0.01, and
 * an empty connection name.
 */
#include "tVoltageAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrMin, -0.01, kRangeFinite),
    doubleRow(kAttrMax, 0.01, kRangeFinite),
    textRow(kAttrConnectionName, u""),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tVoltageAttributeRangeInitializer, kRows)
