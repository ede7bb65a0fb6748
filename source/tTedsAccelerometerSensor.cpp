/*
 * Reads an accelerometer's sensitivity from its TEDS template and hands it on as channel
 * attributes and as a linear scale. The constructor parses, searches and reads under one shared
 * status; configureExpert and getLinearScale then work from the stored value alone.
 */
#include "tTedsAccelerometerSensor.h"

#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "tedsTemplateReaders.h"

namespace nQZTOVK100 {

namespace {

using namespace nQZCABA100;
using nQZTRAX100::tStatus2;

constexpr uint8_t kTemplate = 25;
// The template gives volts per metre per second squared.
constexpr double kStandardGravity = 9.80665;

} // namespace

tTedsAccelerometerSensor::tTedsAccelerometerSensor(const tTedsBytes& bytes, uint32_t measurementType,
                                                   tStatus2& status) {
    tTedsTemplateList list;
    parseTemplateChain(bytes, list, status);
    readAccelerometerForceTemplate(bytes, findTemplate(list, kTemplate, measurementType, status),
                                   _sensitivity, status);
    // Per m/s² becomes per g: 0.0102 V per m/s² gives about 0.1 V per g, matching the units
    // attribute written in configureExpert.
    _sensitivity *= kStandardGravity;
}

void tTedsAccelerometerSensor::configureExpert(nQZHLX200::iChannelExpert& channel, tStatus2& status) {
    const tTedsSetting settings[] = {
        doubleSetting(kAttrAccelSensitivity, _sensitivity),
        longSetting(kAttrAccelSensitivityUnits, kAccelSensVoltsPerG),
    };
    writeTedsSettings(channel, settings, status);
}

tTedsLinearScale tTedsAccelerometerSensor::getLinearScale(tStatus2& status) const {
    return sensitivityLinearScale(1.0, _sensitivity, status);
}

} // namespace nQZTOVK100
