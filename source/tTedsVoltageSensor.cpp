/*
 * Decodes template 30 into a physical and an electrical range and reads an optional calibration.
 * It overrides nothing else, so the base class's linear scale through the end points applies.
 */
#include "tTedsVoltageSensor.h"

#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "tedsTemplateReaders.h"

namespace nQZTOVK100 {

namespace {

using namespace nQZCABA100;
using nQZTRAX100::tStatus2;

constexpr char kSource[] = "source/tTedsVoltageSensor";

constexpr uint8_t kTemplate = 30;
constexpr uint32_t kMeasurementType = kValueVoltage;

} // namespace

tTedsVoltageSensor::tTedsVoltageSensor(const tTedsBytes& bytes, tStatus2& status) {
    tTedsTemplateList list;
    parseTemplateChain(bytes, list, status);
    readVoltageTemplate(bytes, findTemplate(list, kTemplate, kMeasurementType, status), _physical,
                        _electrical, status);
    // Comes last because the calibration object takes copies of both ranges.
    if (readCalibration(bytes, list, kMeasurementType, status))
        QZ_RAISE(status, kErrorTedsTableAndCurve, nullptr);
}

} // namespace nQZTOVK100
