/*
 * Decodes template 34 and brings its physical range into the units the experts use. Only the two
 * limits are converted; the calibration object read last receives the range already converted.
 */
#include "tTedsLVDT_RVDTSensor.h"

#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "tedsTemplateReaders.h"

namespace nQZTOVK100 {

namespace {

using namespace nQZCABA100;
using nQZTRAX100::tStatus2;

constexpr char kSource[] = "source/tTedsLVDT_RVDTSensor";

constexpr uint8_t kTemplate = 34;

// The factor into the experts' metres and degrees by the template's unit code (which stays as read).
double toExpertUnits(uint32_t unitCode) {
    // The result is a multiplier for both limits: a range of -0.5 to 0.5 radians becomes about
    // -28.65 to 28.65 degrees, and 2 inches become 0.0508 metres.
    switch (unitCode) {
    case 17: // millimetres
        return 0.001;
    case 18: // inches
        return 0.0254;
    case 22: // radians
        return 57.2957795;
    default: // 16 metres, 23 degrees
        return 1.0;
    }
}

} // namespace

tTedsLVDT_RVDTSensor::tTedsLVDT_RVDTSensor(const tTedsBytes& bytes, uint32_t measurementType,
                                           tStatus2& status) {
    tTedsTemplateList list;
    parseTemplateChain(bytes, list, status);
    double scaledFrequency = 0.0;
    readLvdtRvdtTemplate(bytes, findTemplate(list, kTemplate, measurementType, status), _physical,
                         _electrical, scaledFrequency, status);
    // This must come before readCalibration, which copies _physical into the table or curve;
    // scaled afterwards, the copy would keep the template's units.
    const double factor = toExpertUnits(_physical.unitCode);
    _physical.minimum *= factor;
    _physical.maximum *= factor;
    if (readCalibration(bytes, list, measurementType, status))
        QZ_RAISE(status, kErrorTedsTableAndCurve, nullptr);
}

} // namespace nQZTOVK100
