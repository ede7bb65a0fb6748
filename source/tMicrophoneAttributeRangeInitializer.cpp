/*
 * Supplies the defaults and permitted values for the attributes of a microphone channel, as a
 * constant table that the closing macro ties to the initializer class.
 */
#include "tMicrophoneAttributeRangeInitializer.h"

#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {
namespace {

using namespace nQZCABA100;

// The source may also be none here, so an excitation value can be present without a source.
constexpr int32_t kExcitationSources[] = {kValueInternal, kValueExternal, kValueNone};
constexpr auto kExcitationSourceSet = discreteSet(kExcitationSources);

constexpr tAttributeRangeRow kRows[] = {
    doubleRow(kAttrMin, -0.001, kRangeFinite),
    doubleRow(kAttrMax, 0.001, kRangeFinite),
    doubleRow(kAttrMicrophoneSensitivity, 1.0, kRangePositive),
    doubleRow(kAttrMaxSoundPressureLevel, 1.0, kRangeFinite),
    longRow(kAttrExcitationSource, kValueInternal, kExcitationSourceSet),
    doubleRow(kAttrExcitationValue, 1.0, kRangeFinite),
    textRow(kAttrConnectionName, u""),
};

} // namespace
} // namespace nQZTOVK100

QZ_DEFINE_ATTRIBUTE_RANGE_INITIALIZER(tMicrophoneAttributeRangeInitializer, kRows)
