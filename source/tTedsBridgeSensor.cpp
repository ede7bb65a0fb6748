/*
 * Decodes a bridge template into ranges, impedance and bridge configuration, then writes these to
 * a channel. The constructor does the reading and rejects bridge types it cannot map;
 * configureExpert later relies on the stored values and looks up the physical units by unit code
 * and measurement type together. A user's own choice of units outlives the new default.
 */
#include "tTedsBridgeSensor.h"

#include "qzcaba/namedConstants.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tAttribute.h"
#include "qzplov/tGenericStatusDescription.h"
#include "qztrax/tStatus2.h"
#include "tedsTemplateReaders.h"

namespace nQZTOVK100 {

namespace {

using namespace nQZCABA100;
using nQZTRAX100::tStatus2;

constexpr char kSource[] = "source/tTedsBridgeSensor";

constexpr uint8_t kTemplate = 33;

// The data sheet's physical unit codes and the units attribute and value they stand for.
struct tBridgeUnits {
    uint32_t unitCode;
    uint32_t measurementType;
    int32_t attributeID;
    int32_t value;
};
// Both the code and the measurement type must match: code 10 on a force bridge finds no row,
// although the code itself is listed.
constexpr tBridgeUnits kUnits[] = {
    {4, kUsageForceBridge, kAttrForceUnits, kUnitsNewtons},
    {5, kUsageForceBridge, kAttrForceUnits, kUnitsPounds},
    {6, kUsageForceBridge, kAttrForceUnits, kUnitsKilogramForce},
    {10, kUsageTorqueBridge, kAttrTorqueUnits, kUnitsNewtonMeters},
    {11, kUsageTorqueBridge, kAttrTorqueUnits, kUnitsInchOunces},
    {12, kUsagePressureBridge, kAttrPressureUnits, kUnitsPascals},
    {13, kUsagePressureBridge, kAttrPressureUnits, kUnitsPsi},
};

// Only the custom scale above the bridge holds its units.
void raiseUnitsMissing(int32_t attributeID, tStatus2& status) {
    nQZPLOV100::tGenericStatusDescription description;
    description.setWithAttributeID(nQZPLOV100::kUsagePropertyID, attributeID, status);
    description.set(nQZPLOV100::kUsageProblem,
                    u"a force, pressure or torque bridge with a data sheet needs the analog-input custom "
                    u"scale above it, which holds its units",
                    status);
    // Without memory for the description the status holds -50352, which wins.
    QZ_RAISE(status, kErrorRequiredObjectMissing, &description);
}

} // namespace

bool tTedsBridgeSensor::bridgeConfigurationOf(uint32_t bridgeType, int32_t& configuration) {
    constexpr int32_t kConfigurations[] = {kBridgeQuarter, kBridgeHalf, kBridgeFull};
    // Types 0, 1 and 2 index the table. Type 3 is past its end and leaves configuration untouched.
    if (bridgeType >= sizeof(kConfigurations) / sizeof(kConfigurations[0]))
        return false;
    configuration = kConfigurations[bridgeType];
    return true;
}

tTedsBridgeSensor::tTedsBridgeSensor(const tTedsBytes& bytes, uint32_t measurementType, tStatus2& status)
    : _measurementType(measurementType), _configuration(kBridgeHalf) {
    // With a status that has already failed, the object keeps its defaults, a half bridge with
    // 350.0 as its impedance.
    if (status.isFatal())
        return;
    tTedsTemplateList list;
    parseTemplateChain(bytes, list, status);
    uint32_t bridgeType = 0;
    readBridgeTemplate(bytes, findTemplate(list, kTemplate, measurementType, status), _physical, _electrical,
                       bridgeType, _impedance, status);
    // bridgeType counts only after a successful read; otherwise its initial 0 could pass for a
    // quarter bridge.
    if (status.isNotFatal() && !bridgeConfigurationOf(bridgeType, _configuration))
        QZ_RAISE(status, kErrorTedsValueNotSupported, nullptr);
    if (readCalibration(bytes, list, measurementType, status))
        QZ_RAISE(status, kErrorTedsTableAndCurve, nullptr);
}

void tTedsBridgeSensor::configureExpert(nQZHLX200::iChannelExpert& channel, tStatus2& status) {
    const tTedsSetting settings[] = {
        longSetting(kAttrBridgeConfiguration, _configuration),
        doubleSetting(kAttrNominalBridgeResistance, _impedance),
    };
    writeTedsSettings(channel, settings, status);
    // A plain bridge has no row in kUnits, so it must leave here or it would end in the error
    // below.
    if (status.isFatal() || _measurementType == kUsageBridge)
        return;
    const tBridgeUnits* units = nullptr;
    for (const tBridgeUnits& candidate : kUnits)
        if (candidate.unitCode == _physical.unitCode && candidate.measurementType == _measurementType)
            units = &candidate;
    if (!units) {
        QZ_RAISE_TEMPLATE_MISSING(status, _measurementType);
        return;
    }
    auto* attribute = nQZHLX200::attributeCast<nQZHLX200::tAttribute<int32_t>>(
        channel.findAttribute(units->attributeID, status));
    // This test comes before the null test so that a failed lookup keeps its own error.
    if (status.isFatal())
        return;
    if (!attribute) {
        raiseUnitsMissing(units->attributeID, status);
        return;
    }
    // The sensor's native units, which a user's choice is converted from; that choice stays the
    // user's, whether it came before the data sheet or after.
    nQZHLX200::tAttribute<int32_t> before(*attribute);
    // The copy must be taken before this call, because the earlier state and desired value are
    // read from it below.
    attribute->setDefaultValue(units->value, status);
    if (before.getState() != nQZHLX200::kAttributeStateUser || status.isFatal())
        return;
    attribute->setAttributeValue(nQZHLX200::kAttributeStateUser, before.getDesiredValue(), status);
    // If the user's choice cannot be set again, the snapshot goes back, so the new default does
    // not stay without that choice.
    if (status.isFatal())
        attribute->restoreFromSnapshot(before);
}

} // namespace nQZTOVK100
