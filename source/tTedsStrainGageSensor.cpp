/*
 * Decodes template 35 into the bridge settings of a strain gage and writes them to the expert. The
 * sheet's configuration code and its modifier are looked up together in a map; the other values
 * pass through as read.
 */
#include "tTedsStrainGageSensor.h"

#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "strainGageConfigurationMap.h"
#include "tedsTemplateReaders.h"

namespace nQZTOVK100 {

namespace {

using namespace nQZCABA100;
using nQZTRAX100::tStatus2;

constexpr char kSource[] = "source/tTedsStrainGageSensor";

constexpr uint8_t kTemplate = 35;
constexpr uint32_t kMeasurementType = kUsageStrainGage;

} // namespace

tTedsStrainGageSensor::tTedsStrainGageSensor(const tTedsBytes& bytes, tStatus2& status) {
    tTedsTemplateList list;
    parseTemplateChain(bytes, list, status);
    uint32_t gageConfiguration = 0;
    uint32_t modifier = 0;
    readStrainGageTemplate(bytes, findTemplate(list, kTemplate, kMeasurementType, status), _physical,
                           _electrical, gageConfiguration, _gageFactor, _poissonRatio, modifier,
                           _nominalResistance, status);
    // The modifier is placed above the low eight bits to make one lookup key: configuration 3 with
    // modifier 1 searches for 259. A pair that the map does not hold makes the data sheet
    // malformed, and a failed read skips the lookup.
    if (status.isNotFatal() &&
        !findStrainGageConfiguration(gageConfiguration + 256 * modifier, _configuration))
        QZ_RAISE(status, kErrorTedsMalformed, nullptr);
    if (readCalibration(bytes, list, kMeasurementType, status))
        QZ_RAISE(status, kErrorTedsTableAndCurve, nullptr);
}

void tTedsStrainGageSensor::configureExpert(nQZHLX200::iChannelExpert& channel, tStatus2& status) {
    const tTedsSetting settings[] = {
        longSetting(kAttrStrainGageConfiguration, _configuration),
        doubleSetting(kAttrGageFactor, _gageFactor),
        doubleSetting(kAttrNominalBridgeResistance, _nominalResistance),
        doubleSetting(kAttrPoissonRatio, _poissonRatio),
    };
    writeTedsSettings(channel, settings, status);
}

} // namespace nQZTOVK100
