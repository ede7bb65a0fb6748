#include "qzhost/tSimulatedCounterChannel.h"

#include <limits>

#include "qzcaba/namedConstants.h"
#include "qzhlx/tRangeFlyweight.h"

namespace nQZHOST {

namespace {

using enum tSimulatedValueType;
using namespace nQZCABA100;

// What the counter can measure: up to its 100 MHz timebase. Not coerced: the limits are kept as written.
constexpr tSimulatedRange kCounterLimits[] = {{0.0, 1e8}};

constexpr double kLargest = std::numeric_limits<double>::max();
constexpr nQZHLX200::tContinuousRangeFlyweight<double> kFinite{-kLargest, kLargest, 0};

constexpr int32_t kUsages[] = {kCiUsageFrequency,  kCiUsageTime,      kCiUsageAngle,      kCiUsageLength,
                               kCiUsageTimeSecond, kCiUsageTimeThird, kCiUsageTimeFourth, kCiUsageTimeFifth};
constexpr auto kUsageSet = simulatedValueSet(kUsages);
// The counter measures in its units or in its own native ones (ticks, counts).
constexpr int32_t kFrequencyUnits[] = {kUnitsHertz, kUnitsCounterNative};
constexpr auto kFrequencyUnitSet = simulatedValueSet(kFrequencyUnits);
constexpr int32_t kTimeUnits[] = {kUnitsSeconds, kUnitsCounterNative};
constexpr auto kTimeUnitSet = simulatedValueSet(kTimeUnits);
constexpr int32_t kTimeUnitsFifth[] = {kUnitsSeconds};
constexpr auto kTimeUnitFifthSet = simulatedValueSet(kTimeUnitsFifth);
constexpr int32_t kAngleUnits[] = {kUnitsDegrees, kUnitsCounterNative};
constexpr auto kAngleUnitSet = simulatedValueSet(kAngleUnits);
constexpr int32_t kLengthUnits[] = {kUnitsMeters, kUnitsCounterNative};
constexpr auto kLengthUnitSet = simulatedValueSet(kLengthUnits);

constexpr tSimulatedAttributeRow units(int32_t id, int32_t native,
                                       const nQZHLX200::tDiscreteRangeFlyweight<int32_t>& values) {
    return {.id = id, .type = kInt32, .number = static_cast<double>(native), .values = &values};
}
constexpr tSimulatedAttributeRow value(int32_t id) {
    return {.id = id, .type = kDouble, .validRange = &kFinite};
}

const tSimulatedAttributeRow kCounterRows[] = {
    units(kAttrCiUsageType, kCiUsageFrequency, kUsageSet),
    units(kAttrCiFrequencyUnits, kUnitsHertz, kFrequencyUnitSet),
    units(kAttrCiTimeUnits, kUnitsSeconds, kTimeUnitSet),
    units(kAttrCiTimeUnitsSecond, kUnitsSeconds, kTimeUnitSet),
    units(kAttrCiTimeUnitsThird, kUnitsSeconds, kTimeUnitSet),
    units(kAttrCiTimeUnitsFourth, kUnitsSeconds, kTimeUnitSet),
    units(kAttrCiTimeUnitsFifth, kUnitsSeconds, kTimeUnitFifthSet),
    units(kAttrCiAngleUnits, kUnitsDegrees, kAngleUnitSet),
    units(kAttrCiLengthUnits, kUnitsMeters, kLengthUnitSet),
    // In metres or degrees, whatever the units the channel reads in.
    value(kAttrCiValueA),
    value(kAttrCiValueB),
    value(kAttrCiValueC),
    value(kAttrCiValueD),
    {.id = kAttrCiRefresh, .type = kUInt32},
};

} // namespace

tSimulatedCounterChannel::tSimulatedCounterChannel(nQZHLX200::iDeviceExpertAccessor* owner,
                                                   const tText& deviceName, const tText& channelName,
                                                   const tText& physicalChannelName, uint32_t rawIndex)
    : tSimulatedChannelExpert({.kind = tSimulatedChannelKind::kCounterInput,
                               .usageType = kCiUsageFrequency,
                               .ranges = kCounterLimits,
                               .rangeCount = 1,
                               .defaultMinimum = 0.0,
                               .defaultMaximum = 1000000.0,
                               .coercesRange = false,
                               .maximumID = kAttrCiMax,
                               .minimumID = kAttrCiMin},
                              owner, deviceName, channelName, physicalChannelName, rawIndex) {
    addRows(kCounterRows, nullptr);
}

tSimulatedCounterChannel::~tSimulatedCounterChannel() = default;

} // namespace nQZHOST
