#include "qzhost/tSimulatedColdJunctionChannel.h"

#include <limits>

#include "qzcaba/namedConstants.h"
#include "qzhlx/tRangeFlyweight.h"

namespace nQZHOST {

namespace {

using enum tSimulatedValueType;

constexpr double kLargest = std::numeric_limits<double>::max();
constexpr nQZHLX200::tContinuousRangeFlyweight<double> kFinite{-kLargest, kLargest, 0};
constexpr nQZHLX200::tContinuousRangeFlyweight<double> kNonNegative{0.0, kLargest, 0};

constexpr int32_t kSensorKinds[] = {nQZCABA100::kCjcSensorUnspecified, nQZCABA100::kCjcSensorRtd,
                                    nQZCABA100::kCjcSensorThermistor, nQZCABA100::kCjcSensorIc};
constexpr int32_t kScaleTypes[] = {nQZCABA100::kScaleTypeSteinhartHart, nQZCABA100::kScaleTypeTable};
constexpr auto kSensorKindSet = simulatedValueSet(kSensorKinds);
constexpr auto kScaleTypeSet = simulatedValueSet(kScaleTypes);

// The built-in sensor is a thermistor with the Steinhart-Hart coefficients of 5 kohm at 25 degC.
const tSimulatedAttributeRow kColdJunctionRows[] = {
    {.id = nQZCABA100::kAttrCjcSensorKind,
     .type = kInt32,
     .number = nQZCABA100::kCjcSensorThermistor,
     .values = &kSensorKindSet},
    {.id = nQZCABA100::kAttrThermistorScaleType,
     .type = kInt32,
     .number = nQZCABA100::kScaleTypeSteinhartHart,
     .values = &kScaleTypeSet},
    {.id = nQZCABA100::kAttrThermistorTableX, .type = kDoubleList},
    {.id = nQZCABA100::kAttrThermistorTableY, .type = kDoubleList},
    {.id = nQZCABA100::kAttrThermistorA, .type = kDouble, .number = 0.001295361, .validRange = &kFinite},
    {.id = nQZCABA100::kAttrThermistorB, .type = kDouble, .number = 0.0002343159, .validRange = &kFinite},
    {.id = nQZCABA100::kAttrThermistorC, .type = kDouble, .number = 1.018703e-07, .validRange = &kFinite},
    {.id = nQZCABA100::kAttrThermistorExtraParameter, .type = kDouble, .validRange = &kNonNegative},
};

} // namespace

tSimulatedColdJunctionChannel::tSimulatedColdJunctionChannel(nQZHLX200::iDeviceExpertAccessor* owner,
                                                             const tText& deviceName,
                                                             const tText& channelName,
                                                             const tText& physicalChannelName,
                                                             uint32_t rawIndex)
    : tSimulatedVoltageChannel(tSimulatedChannelKind::kColdJunction, owner, deviceName, channelName,
                               physicalChannelName, rawIndex) {
    addRows(kColdJunctionRows, nullptr);
}

tSimulatedColdJunctionChannel::~tSimulatedColdJunctionChannel() = default;

} // namespace nQZHOST
