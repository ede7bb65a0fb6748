/*
 * Reads an RTD's reference resistance and three coefficients from template 37 and passes them to
 * the expert as its attributes. The ranges read alongside them go to the calibration table or
 * curve, if the data sheet has one.
 */
#include "tTedsRTDSensor.h"

#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "tedsTemplateReaders.h"

namespace nQZTOVK100 {

namespace {

using namespace nQZCABA100;
using nQZTRAX100::tStatus2;

constexpr char kSource[] = "source/tTedsRTDSensor";

constexpr uint8_t kTemplate = 37;
constexpr uint32_t kMeasurementType = kUsageTemperatureRtd;

} // namespace

tTedsRTDSensor::tTedsRTDSensor(const tTedsBytes& bytes, tStatus2& status) {
    tTedsTemplateList list;
    parseTemplateChain(bytes, list, status);
    readRtdTemplate(bytes, findTemplate(list, kTemplate, kMeasurementType, status), _physical, _electrical,
                    _r0, _a, _b, _c, status);
    if (readCalibration(bytes, list, kMeasurementType, status))
        QZ_RAISE(status, kErrorTedsTableAndCurve, nullptr);
}

void tTedsRTDSensor::configureExpert(nQZHLX200::iChannelExpert& channel, tStatus2& status) {
    // The custom type goes with the coefficients: the data sheet gives its own A, B, C and R0 and
    // not the name of a standard curve, so the five settings belong together.
    const tTedsSetting settings[] = {
        longSetting(kAttrRtdType, kRtdTypeCustom),
        doubleSetting(kAttrRtdA, _a),
        doubleSetting(kAttrRtdB, _b),
        doubleSetting(kAttrRtdC, _c),
        doubleSetting(kAttrRtdR0, _r0),
    };
    writeTedsSettings(channel, settings, status);
}

} // namespace nQZTOVK100
