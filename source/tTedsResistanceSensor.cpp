/*
 * Decodes template 32 into a resistance range, a physical range and a mapping code. The
 * constructor stores all three, and the linear scale is computed from them on demand.
 */
#include "tTedsResistanceSensor.h"

#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "tedsTemplateReaders.h"

namespace nQZTOVK100 {

namespace {

using namespace nQZCABA100;
using nQZTRAX100::tStatus2;

constexpr char kSource[] = "source/tTedsResistanceSensor";

constexpr uint8_t kTemplate = 32;
constexpr uint32_t kMeasurementType = kUsageResistance;

} // namespace

tTedsResistanceSensor::tTedsResistanceSensor(const tTedsBytes& bytes, tStatus2& status) {
    tTedsTemplateList list;
    parseTemplateChain(bytes, list, status);
    readResistanceTemplate(bytes, findTemplate(list, kTemplate, kMeasurementType, status), _physical,
                           _electrical, _mapping, status);
    if (readCalibration(bytes, list, kMeasurementType, status))
        QZ_RAISE(status, kErrorTedsTableAndCurve, nullptr);
}

// Unlike the base class, which passes 0 for the mapping, this hands on the code from the data
// sheet, so the scale agrees with what getScaleType returns.
tTedsLinearScale tTedsResistanceSensor::getLinearScale(tStatus2& status) const {
    return computeLinearScale(_electrical, _physical, _mapping, status);
}

} // namespace nQZTOVK100
