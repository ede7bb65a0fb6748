/*
 * Reads template 12 and leaves its sensitivity in the base class's field, in the unit the base
 * class writes and scales.
 */
#include "tTedsLegacyMicrophoneSensor.h"

#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "tedsTemplateReaders.h"

namespace nQZTOVK100 {

namespace {

constexpr uint8_t kTemplate = 12;

} // namespace

// The base's default constructor runs here, so no search for template 27 or 28 takes place.
tTedsLegacyMicrophoneSensor::tTedsLegacyMicrophoneSensor(const tTedsBytes& bytes,
                                                         nQZTRAX100::tStatus2& status) {
    tTedsTemplateList list;
    parseTemplateChain(bytes, list, status);
    readLegacyMicrophoneTemplate12(
        bytes, findTemplate(list, kTemplate, nQZCABA100::kUsageSoundPressure, status), _sensitivity, status);
    // Volts per pascal to millivolts per pascal.
    _sensitivity *= 1000.0;
}

} // namespace nQZTOVK100
