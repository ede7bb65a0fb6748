/*
 * Turns template 25 into one force sensitivity that serves both the expert's attributes and the
 * linear scale. The constructor converts it once, so configureExpert and getLinearScale work from
 * the same stored number.
 */
#include "tTedsIEPEForceSensor.h"

#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "tedsTemplateReaders.h"

namespace nQZTOVK100 {

namespace {

using namespace nQZCABA100;
using nQZTRAX100::tStatus2;

constexpr uint8_t kTemplate = 25;

} // namespace

tTedsIEPEForceSensor::tTedsIEPEForceSensor(const tTedsBytes& bytes, uint32_t, tStatus2& status) {
    tTedsTemplateList list;
    parseTemplateChain(bytes, list, status);
    // A data sheet value of 0.01 volts per newton ends up as 10.0 here. The multiplication runs
    // whatever the status, so the caller has to look at the status before using the object.
    readAccelerometerForceTemplate(bytes, findTemplate(list, kTemplate, kUsageForceIepe, status),
                                   _sensitivity, status);
    // Volts per newton to millivolts per newton.
    _sensitivity *= 1000.0;
}

void tTedsIEPEForceSensor::configureExpert(nQZHLX200::iChannelExpert& channel, tStatus2& status) {
    const tTedsSetting settings[] = {
        doubleSetting(kAttrForceSensitivity, _sensitivity),
        longSetting(kAttrForceSensitivityUnits, kForceSensMilliVoltsPerNewton),
    };
    writeTedsSettings(channel, settings, status);
}

tTedsLinearScale tTedsIEPEForceSensor::getLinearScale(tStatus2& status) const {
    return sensitivityLinearScale(1000.0, _sensitivity, status);
}

} // namespace nQZTOVK100
