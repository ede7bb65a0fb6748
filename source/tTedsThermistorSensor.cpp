/*
 * Reads a thermistor's three coefficients from template 38 and writes them to the expert as A, B
 * and C. The ranges read with them serve the calibration table or curve.
 */
#include "tTedsThermistorSensor.h"

#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "tedsTemplateReaders.h"

namespace nQZTOVK100 {

namespace {

using namespace nQZCABA100;
using nQZTRAX100::tStatus2;

constexpr char kSource[] = "source/tTedsThermistorSensor";

constexpr uint8_t kTemplate = 38;
constexpr uint32_t kMeasurementType = kUsageTemperatureThermistor;

} // namespace

tTedsThermistorSensor::tTedsThermistorSensor(const tTedsBytes& bytes, tStatus2& status) {
    tTedsTemplateList list;
    parseTemplateChain(bytes, list, status);
    readThermistorTemplate(bytes, findTemplate(list, kTemplate, kMeasurementType, status), _physical,
                           _electrical, _first, _second, _third, status);
    if (readCalibration(bytes, list, kMeasurementType, status))
        QZ_RAISE(status, kErrorTedsTableAndCurve, nullptr);
}

void tTedsThermistorSensor::configureExpert(nQZHLX200::iChannelExpert& channel, tStatus2& status) {
    // The order of the three fields fixes their meaning: first is A, second is B, third is C. No
    // scale type or offset is written, so those attributes stay as the expert has them.
    const tTedsSetting settings[] = {
        doubleSetting(kAttrThermistorA, _first),
        doubleSetting(kAttrThermistorB, _second),
        doubleSetting(kAttrThermistorC, _third),
    };
    writeTedsSettings(channel, settings, status);
}

} // namespace nQZTOVK100
