/*
 * Decodes template 33 into two ranges and a bridge configuration, then hands the configuration to
 * a channel expert. The constructor walks the template chain, reads the one template, translates
 * its bridge code and looks for a calibration table or curve. configureExpert later writes what
 * the constructor left in _configuration.
 */
#include "tTedsCustomVoltageWithExcitationSensor.h"

#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "tTedsBridgeSensor.h"
#include "tedsTemplateReaders.h"

namespace nQZTOVK100 {

namespace {

using namespace nQZCABA100;
using nQZTRAX100::tStatus2;

constexpr char kSource[] = "source/tTedsCustomVoltageWithExcitationSensor";

constexpr uint8_t kTemplate = 33;
constexpr uint32_t kMeasurementType = kUsageVoltageWithExcitation;

} // namespace

tTedsCustomVoltageWithExcitationSensor::tTedsCustomVoltageWithExcitationSensor(const tTedsBytes& bytes,
                                                                               tStatus2& status)
    : _configuration(kBridgeHalf) {
    // With a fatal status on entry nothing is parsed, and _configuration keeps the half bridge
    // from the initializer.
    if (status.isFatal())
        return;
    tTedsTemplateList list;
    parseTemplateChain(bytes, list, status);
    uint32_t bridgeType = 0;
    double impedance = 0.0; // read, not used
    readBridgeTemplate(bytes, findTemplate(list, kTemplate, kMeasurementType, status), _physical, _electrical,
                       bridgeType, impedance, status);
    // The status is tested first so that a bridgeType still at 0 after a failed read is not
    // translated as if the data sheet had given it.
    if (status.isNotFatal() && !tTedsBridgeSensor::bridgeConfigurationOf(bridgeType, _configuration))
        QZ_RAISE(status, kErrorTedsValueNotSupported, nullptr);
    if (readCalibration(bytes, list, kMeasurementType, status))
        QZ_RAISE(status, kErrorTedsTableAndCurve, nullptr);
}

void tTedsCustomVoltageWithExcitationSensor::configureExpert(nQZHLX200::iChannelExpert& channel,
                                                             tStatus2& status) {
    const tTedsSetting settings[] = {
        longSetting(kAttrBridgeConfiguration, _configuration),
        ulongSetting(kAttrUseExcitationForScaling, 1),
    };
    writeTedsSettings(channel, settings, status);
}

} // namespace nQZTOVK100
