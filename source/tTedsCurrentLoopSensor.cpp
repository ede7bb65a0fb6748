/*
 * Reads a current-loop template into a physical and an electrical range, converts milliamperes to
 * amperes, and only then reads any calibration.
 */
#include "tTedsCurrentLoopSensor.h"

#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "tedsTemplateReaders.h"

namespace nQZTOVK100 {

namespace {

using namespace nQZCABA100;
using nQZTRAX100::tStatus2;

constexpr char kSource[] = "source/tTedsCurrentLoopSensor";

constexpr uint8_t kTemplate = 31;
constexpr uint32_t kMeasurementType = kValueCurrent;
constexpr uint32_t kMilliamperes = 46;

} // namespace

tTedsCurrentLoopSensor::tTedsCurrentLoopSensor(const tTedsBytes& bytes, tStatus2& status) {
    tTedsTemplateList list;
    parseTemplateChain(bytes, list, status);
    readCurrentLoopTemplate(bytes, findTemplate(list, kTemplate, kMeasurementType, status), _physical,
                            _electrical, status);
    // The current expert works in amperes; the unit code stays as read.
    if (_electrical.unitCode == kMilliamperes) {
        // A range of 4 to 20 becomes 0.004 to 0.02. The unit code no longer matches these numbers,
        // so scaling by it again would make them a thousand times too small.
        _electrical.minimum /= 1000.0;
        _electrical.maximum /= 1000.0;
    }
    if (readCalibration(bytes, list, kMeasurementType, status))
        QZ_RAISE(status, kErrorTedsTableAndCurve, nullptr);
}

} // namespace nQZTOVK100
