#include "tDifferentialTransformerExpert.h"

#include <cmath>
#include <limits>

#include "misc.h"
#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {

using nQZHLX200::attributeCast;
using nQZHLX200::tAttribute;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

// In export order, which is also the order of binding and reset. Everything but the source enters
// the pushed range; the device's wire mode names the connection (watched in getAttribute).
constexpr tOwnAttribute tDifferentialTransformerExpert::kAttributes[] = {
    QZ_OWN_ATTRIBUTE(tDifferentialTransformerExpert, _sensitivity).with(kRoleEntersConversion),
    QZ_OWN_ATTRIBUTE(tDifferentialTransformerExpert, _units).with(kRoleEntersConversion),
    QZ_COMPONENT_ATTRIBUTE(tDifferentialTransformerExpert, _excitation, source),
    QZ_COMPONENT_ATTRIBUTE(tDifferentialTransformerExpert, _excitation, actual).with(kRoleEntersConversion),
    QZ_COMPONENT_ATTRIBUTE(tDifferentialTransformerExpert, _excitation, value).with(kRoleEntersConversion),
};

struct tTransformerKind {
    tExpertDeclaration declaration;
    int32_t sensitivityID;
    int32_t unitsID;
    // The units of another unit of travel than the normalised one, and their factor.
    int32_t convertedUnits;
    double convertedFactor;
    // Volts of Vex [V] x S [mV/V per normalised unit] x one unit read out: 1 for metres from
    // mV/V per mm, 0.001 for degrees.
    double voltsPerProduct;
    const char16_t* fourWire;
    const char16_t* fiveWire;
};

namespace {

constexpr char kSource[] = "source/tDifferentialTransformerExpert";

constexpr int32_t kFiveWires = 5;

// A later initialisation of an LVDT also resets its range and connection; an RVDT keeps them.
constexpr tTransformerKind kLinear = {
    declareExpert<tDifferentialTransformerExpert>("nQZTOVK100::tLVDTAttributeRangeInitializer",
                                                  tDifferentialTransformerExpert::kAttributes,
                                                  kOptionResetRangeOnReinitialization),
    kAttrLvdtSensitivity, kAttrLvdtSensitivityUnits, kLvdtSensMilliVoltsPerVoltPerMil,
    // mm per mil inverted, as stored.
    39.37007874015748, 1.0, u"LVDT 4-Wire", u"LVDT 5-Wire"};

constexpr tTransformerKind kRotary = {
    declareExpert<tDifferentialTransformerExpert>("nQZTOVK100::tRVDTAttributeRangeInitializer",
                                                  tDifferentialTransformerExpert::kAttributes),
    kAttrRvdtSensitivity, kAttrRvdtSensitivityUnits, kRvdtSensMilliVoltsPerVoltPerRadian,
    // Radians per degree as stored (not the closest double to pi / 180).
    0.017453292519444445, 0.001, u"RVDT 4-Wire", u"RVDT 5-Wire"};

const tTransformerKind& kindOf(tDifferentialTransformerExpert::tTravel travel) {
    return travel == tDifferentialTransformerExpert::tTravel::kRotary ? kRotary : kLinear;
}

} // namespace

const nQZKOB100::tClassID tDifferentialTransformerExpert::classID{
    "nQZTOVK100::tDifferentialTransformerExpert"};

tDifferentialTransformerExpert::tDifferentialTransformerExpert(tTravel travel)
    : tTransducerExpert(kindOf(travel).declaration), _kind(kindOf(travel)), _sensitivity(_kind.sensitivityID),
      _units(_kind.unitsID),
      _excitation(kRuleValueRequired | kRuleRefusedInternalUnavailable | kRuleScalingExcitationPositive) {}

tDifferentialTransformerExpert::~tDifferentialTransformerExpert() = default;

void* tDifferentialTransformerExpert::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tDifferentialTransformerExpert, id);
    return tTransducerExpert::___CPPVOXDynamicCast(id);
}

void tDifferentialTransformerExpert::bindAttributes(tStatus2& status) {
    // The sensor is excited by a voltage; the device is told so before it takes a value.
    _excitation.kind.setDefaultValue(kValueVoltage, status);
}

// ---- sensitivity and excitation ----

double tDifferentialTransformerExpert::configuredSensitivity(tStatus2& status) {
    const int32_t units = _units.getAttributeValueRef(status);
    const double sensitivity = _sensitivity.getAttributeValueRef(status);
    if (status.isFatal())
        return 0.0;
    return (units == _kind.convertedUnits ? _kind.convertedFactor : 1.0) * sensitivity;
}

bool tDifferentialTransformerExpert::sensitivityInUse(double& normalized, tStatus2& status) {
    if (status.isFatal())
        return false;
    normalized = _normalizedTaken && !_tryingConfigured ? _normalized : configuredSensitivity(status);
    if (status.isFatal())
        return false;
    if (normalized > 0.0 && std::isfinite(normalized))
        return true;
    // The sensitivities that normalise to a value that can divide.
    const double factor = _units.getCurrentValue() == _kind.convertedUnits ? _kind.convertedFactor : 1.0;
    const nQZHLX200::tContinuousRangeFlyweight<double>* own = _sensitivity.getContinuousRangeDescription();
    reportValueOutsideRange(_sensitivity.getCurrentValue(), _sensitivity.getID(), own ? own->minimum : 0.0,
                            std::numeric_limits<double>::max() / factor, _channelName, QZ_ORIGIN, status);
    return false;
}

bool tDifferentialTransformerExpert::voltsPerTravel(double& gain, tStatus2& status) {
    double normalized = 0.0;
    if (!sensitivityInUse(normalized, status) || !_excitation.ensureUsable(*this, status))
        return false;
    gain = _excitation.inUse() * normalized * _kind.voltsPerProduct;
    return true;
}

// ---- verification and chain ----

void tDifferentialTransformerExpert::verifySteps(tStatus2& status) {
    if (_sensitivity.getValidMark() == 0 || _units.getValidMark() == 0) {
        _normalizedTaken = false;
        double normalized = 0.0;
        if (!sensitivityInUse(normalized, status))
            return;
        _normalized = normalized;
        _normalizedTaken = true;
        markRangeChanged();
    }
    _excitation.pushSource(*this, status);
    if (_excitation.isInternal(status)) {
        // Where the device has a kind it is asked for volts first: its default kind would take the
        // value as amperes.
        if (_excitation.pushKind(*this, status))
            _excitation.kind.setValidMark(1);
        _excitation.pushValue(*this, status);
    }
    if (status.isFatal())
        return;
    markRangeChanged(_excitation.takeAtVerification(*this, status));
}

void tDifferentialTransformerExpert::buildSteps(tStatus2& status) {
    markRangeChanged(_excitation.takeAtBuild(*this, status));
    if (status.isFatal())
        return;
    if (isRangeChanged()) {
        double gain = 0.0;
        if (!voltsPerTravel(gain, status))
            return;
        _linearExpression.setScalingValues(1.0 / gain, 0.0);
    }
    takeLowerInput(_linearExpression, tLowerInputChange::kAlwaysChanged, status);
}

nQZVRQL200::iInputExpression* tDifferentialTransformerExpert::getInputExpression(int32_t& changed,
                                                                                 tStatus2& status) {
    return handUpExpression(_linearExpression, changed, status);
}

nQZVRQL200::iInputExpression* tDifferentialTransformerExpert::getNormalizedInputExpression(tStatus2& status) {
    if (!_excitation.ensureUsable(*this, status))
        return nullptr;
    int32_t ignored = 0;
    nQZVRQL200::iInputExpression* below = lowerInputExpression(ignored, status);
    if (status.isFatal())
        return nullptr;
    _ratioExpression.setScalingValues(1.0 / _excitation.inUse(), 0.0);
    _ratioExpression.setInputPtr(below);
    return &_ratioExpression;
}

// ---- conversions ----

double tDifferentialTransformerExpert::normalizedToElectrical(double value, tStatus2& status) {
    return _excitation.ensureUsable(*this, status) ? value * _excitation.inUse() : value;
}

double tDifferentialTransformerExpert::electricalToNormalized(double value, tStatus2& status) {
    return _excitation.ensureUsable(*this, status) ? value / _excitation.inUse() : value;
}

bool tDifferentialTransformerExpert::conversionBounds(int32_t, tConversionBounds&, tStatus2& status) {
    double gain = 0.0;
    return voltsPerTravel(gain, status);
}

void tDifferentialTransformerExpert::physicalFromElectrical(double& value, int32_t, int32_t,
                                                            tStatus2& status) {
    double gain = 0.0;
    if (voltsPerTravel(gain, status))
        value /= gain;
}

void tDifferentialTransformerExpert::electricalFromPhysical(double& value, int32_t, int32_t,
                                                            tStatus2& status) {
    double gain = 0.0;
    if (voltsPerTravel(gain, status))
        value *= gain;
}

void tDifferentialTransformerExpert::useConfiguredSettings(bool configured, tStatus2&) {
    _tryingConfigured = configured;
}

// ---- connection ----

nQZHLX200::tAttributeBase* tDifferentialTransformerExpert::getAttribute(int32_t attributeID,
                                                                        tStatus2& status) {
    const bool connection = attributeID == kAttrConnectionName || attributeID == kAttrChannelTerminalNames ||
                            attributeID == kAttrDeviceTerminalNames;
    if (connection && status.isNotFatal() && isInitialized()) {
        // The device's look-up never fails the read: without a wire mode there is nothing to follow.
        tStatus2 scratch;
        auto* mode = attributeCast<tAttribute<int32_t>>(findBelow(kAttrExcitationWireMode, scratch));
        const int32_t wires = mode ? mode->getAttributeValueRef(scratch) : 0;
        if (mode && scratch.isNotFatal() && (!_wiresNamed || wires != _namedWires))
            _connectionName.setValidMark(0);
    }
    return tTransducerExpert::getAttribute(attributeID, status);
}

void tDifferentialTransformerExpert::updateConnectionInfo(tStatus2& status) {
    if (status.isFatal())
        return;
    auto* mode =
        checkNonNull(attributeCast<tAttribute<int32_t>>(findBelow(kAttrExcitationWireMode, status)), status);
    if (!mode)
        return;
    const int32_t wires = mode->getAttributeValueRef(status);
    if (status.isFatal())
        return;
    _connectionName.assignValueIfDifferent(wires == kFiveWires ? _kind.fiveWire : _kind.fourWire, status);
    _namedWires = wires;
    _wiresNamed = true;
    tTovkan::updateConnectionInfo(status);
    // tTovkan's update found one of its terminals missing: the lists keep what they hold.
    if (status.isFatal() || !_deviceName)
        return;
    const tText& connection = _connectionName.getAttributeValueRef(status);
    _excitation.appendVoltageExcitationTerminals(*this, connection, *_deviceName, wires == kFiveWires,
                                                 _channelTerminalNames, _deviceTerminalNames, status);
}

} // namespace nQZTOVK100
