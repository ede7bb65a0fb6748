/*
 * Translates the type field of template 36 into the expert's thermocouple type and keeps the cold
 * junction field. configureExpert writes the type and, depending on that field, a constant cold
 * junction as well.
 */
#include "tTedsThermocoupleSensor.h"

#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "tedsTemplateReaders.h"

namespace nQZTOVK100 {

namespace {

using namespace nQZCABA100;
using nQZTRAX100::tStatus2;

constexpr char kSource[] = "source/tTedsThermocoupleSensor";

constexpr uint8_t kTemplate = 36;
constexpr uint32_t kMeasurementType = kUsageTemperatureThermocouple;
// By the data sheet's 4-bit type field; 8 to 15 name no type the expert knows.
constexpr int32_t kTypes[] = {kThermocoupleTypeB, kThermocoupleTypeE, kThermocoupleTypeJ, kThermocoupleTypeK,
                              kThermocoupleTypeN, kThermocoupleTypeR, kThermocoupleTypeS, kThermocoupleTypeT};

} // namespace

tTedsThermocoupleSensor::tTedsThermocoupleSensor(const tTedsBytes& bytes, tStatus2& status) {
    tTedsTemplateList list;
    parseTemplateChain(bytes, list, status);
    uint32_t typeField = 0;
    readThermocoupleTemplate(bytes, findTemplate(list, kTemplate, kMeasurementType, status), _physical,
                             _electrical, typeField, _coldJunction, status);
    // The bound check keeps a 4-bit field from reading past the eight entries: 2 gives type J and
    // 7 type T, while 8 raises an error and leaves the type at 0.
    if (status.isNotFatal()) {
        if (typeField < sizeof(kTypes) / sizeof(kTypes[0]))
            _thermocoupleType = kTypes[typeField];
        else
            QZ_RAISE(status, kErrorTedsValueNotSupported, nullptr);
    }
    if (readCalibration(bytes, list, kMeasurementType, status))
        QZ_RAISE(status, kErrorTedsTableAndCurve, nullptr);
}

void tTedsThermocoupleSensor::configureExpert(nQZHLX200::iChannelExpert& channel, tStatus2& status) {
    // The order matters, because the count passed below cuts off the tail: 1 writes the type
    // alone, 3 adds the cold junction source and its value.
    const tTedsSetting settings[] = {
        longSetting(kAttrThermocoupleType, _thermocoupleType),
        longSetting(kAttrCjcSource, kCjcSourceConstant),
        doubleSetting(kAttrCjcValue, 0.0),
    };
    // The cold junction only when the data sheet says it is at 0 degC.
    writeTedsSettings(channel, settings, _coldJunction == 1 ? 3 : 1, status);
}

} // namespace nQZTOVK100
