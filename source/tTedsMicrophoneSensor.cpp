/*
 * Combines the sensitivity of template 27 with the level factor of template 28, when there is one,
 * into a single value in millivolts per pascal. configureExpert and getLinearScale both use that
 * value, as does a derived class that fills it from another template.
 */
#include "tTedsMicrophoneSensor.h"

#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "tedsTemplateReaders.h"

namespace nQZTOVK100 {

namespace {

using namespace nQZCABA100;
using nQZTRAX100::tStatus2;

constexpr uint8_t kTemplate = 27;
constexpr uint8_t kLevelTemplate = 28;
constexpr uint32_t kMeasurementType = kUsageSoundPressure;
// Volts per pascal to millivolts per pascal.
constexpr double kMilli = 1000.0;

} // namespace

tTedsMicrophoneSensor::tTedsMicrophoneSensor(const tTedsBytes& bytes, tStatus2& status) {
    tTedsTemplateList list;
    parseTemplateChain(bytes, list, status);
    readMicrophoneTemplate27(bytes, findTemplate(list, kTemplate, kMeasurementType, status), _sensitivity,
                             status);
    // Template 28 is optional; its level scales the sensitivity, its own sensitivity is not used.
    tStatus2 probe;
    // The search reports into the probe, so a missing template 28 leaves the caller's status
    // alone.
    const tTedsTemplateEntry level = findTemplate(list, kLevelTemplate, kMeasurementType, probe);
    if (probe.isNotFatal()) {
        double unused = 0.0;
        double factor = 0.0;
        // Once template 28 is present its reading counts: a failure goes into the caller's status.
        // With 0.05 volts per pascal and a factor of 2 the stored result is 100 millivolts per
        // pascal.
        readMicrophoneTemplate28(bytes, level, unused, factor, status);
        _sensitivity *= factor;
    }
    _sensitivity *= kMilli;
}

void tTedsMicrophoneSensor::configureExpert(nQZHLX200::iChannelExpert& channel, tStatus2& status) {
    const tTedsSetting settings[] = {doubleSetting(kAttrMicrophoneSensitivity, _sensitivity)};
    writeTedsSettings(channel, settings, status);
}

tTedsLinearScale tTedsMicrophoneSensor::getLinearScale(tStatus2& status) const {
    return sensitivityLinearScale(1000.0, _sensitivity, status);
}

} // namespace nQZTOVK100
