/*
 * Reads an accelerometer sensitivity from one of three legacy layouts, chosen by the first
 * template of the chain, and converts it to volts per g. The base class then writes and scales
 * that value.
 */
#include "tTedsLegacyAccelerometerSensor.h"

#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "tedsTemplateReaders.h"

namespace nQZTOVK100 {

namespace {

using namespace nQZCABA100;
using nQZTRAX100::tStatus2;

constexpr char kSource[] = "source/tTedsLegacyAccelerometerSensor";

// The legacy templates give volts per metre per second squared.
constexpr double kStandardGravity = 9.80665;

} // namespace

tTedsLegacyAccelerometerSensor::tTedsLegacyAccelerometerSensor(const tTedsBytes& bytes,
                                                               uint32_t measurementType, tStatus2& status) {
    tTedsTemplateList list;
    parseTemplateChain(bytes, list, status);
    // 0xFF marks an empty chain. It matches no case, so the default branch reports the missing
    // template and list[0] is not touched.
    const uint8_t first = list.empty() ? 0xFF : list[0].templateID;
    switch (first) {
    case 0:
        readLegacyAccelerometerTemplate0(bytes, list[0], _sensitivity, status);
        break;
    case 1:
        readLegacyAccelerometerTemplate1(bytes, list[0], _sensitivity, status);
        break;
    case 24:
        readLegacyAccelerometerTemplate24(bytes, list[0], _sensitivity, status);
        break;
    default:
        QZ_RAISE_TEMPLATE_MISSING(status, measurementType);
        break;
    }
    // One g is 9.80665 metres per second squared, so 0.01 volts per metre per second squared
    // becomes 0.0980665 volts per g.
    if (status.isNotFatal())
        _sensitivity *= kStandardGravity;
}

} // namespace nQZTOVK100
