#include "tCustomVoltageExpert.h"

#include "bridgeExcitation.h"
#include "misc.h"
#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {

namespace {
using nQZHLX200::attributeCast;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;
} // namespace

// In export order, also the order of binding and reset. The calibration class names are neither
// exported nor marked valid, and neither are the offsets, so that every verification pushes the
// range and every build loads the expression again.
constexpr tOwnAttribute tCustomVoltageExpert::kAttributes[] = {
    QZ_COMPONENT_ATTRIBUTE(tCustomVoltageExpert, _excitation, source).with(kRoleNamesConnection),
    QZ_COMPONENT_ATTRIBUTE(tCustomVoltageExpert, _excitation, kind),
    QZ_COMPONENT_ATTRIBUTE(tCustomVoltageExpert, _excitation, value).with(kRoleEntersConversion),
    QZ_COMPONENT_ATTRIBUTE(tCustomVoltageExpert, _excitation, actual).with(kRoleEntersConversion),
    QZ_OWN_ATTRIBUTE(tCustomVoltageExpert, _configuration).with(kRoleNamesConnection | kRoleEntersConversion),
    QZ_OWN_ATTRIBUTE(tCustomVoltageExpert, _useExcitation).with(kRoleEntersConversion),
    QZ_OWN_ATTRIBUTE(tCustomVoltageExpert, _initialVoltage)
        .with(kRoleEntersConversion)
        .without(kRoleMarkValid),
    QZ_OWN_ATTRIBUTE(tCustomVoltageExpert, _initialRatio).with(kRoleEntersConversion).without(kRoleMarkValid),
    QZ_OWN_ATTRIBUTE(tCustomVoltageExpert, _gain).with(kRoleEntersConversion),
    QZ_OWN_ATTRIBUTE(tCustomVoltageExpert, _nullingClass).without(kRoleExport | kRoleMarkValid),
    QZ_OWN_ATTRIBUTE(tCustomVoltageExpert, _shuntClass).without(kRoleExport | kRoleMarkValid),
};

namespace {
constexpr tExpertDeclaration kDeclaration = declareExpert<tCustomVoltageExpert>(
    "nQZTOVK100::tCustomVoltageAttributeRangeInitializer", tCustomVoltageExpert::kAttributes);
} // namespace

QZ_DEFINE_CLASS(tCustomVoltageExpert)

tCustomVoltageExpert::tCustomVoltageExpert()
    : tTransducerExpert(kDeclaration), _excitation(kBridgeExcitationRules) {}

tCustomVoltageExpert::~tCustomVoltageExpert() = default;

// ---- settings ----

double tCustomVoltageExpert::getInitialBridgeOffset(tStatus2& status) {
    return nQZTOVK100::getInitialBridgeOffset(_initialVoltage, _initialRatio, _excitation, *this, status);
}

bool tCustomVoltageExpert::hasBridge(tStatus2& status) {
    const int32_t configuration = _configuration.getAttributeValueRef(status);
    return status.isNotFatal() && configuration != kBridgeNone;
}

bool tCustomVoltageExpert::dividesByExcitation(tStatus2& status) {
    const uint32_t use = _useExcitation.getAttributeValueRef(status);
    return status.isNotFatal() && use == 1;
}

template <class A> void tCustomVoltageExpert::pushCurrentBelow(A& own, tStatus2& status) {
    const auto& current = own.getAttributeValueRef(status);
    auto* below = attributeCast<A>(findBelow(own.getID(), status));
    if (below)
        pushExpertValue(*below, current, status);
}

// ---- verification and chain ----

void tCustomVoltageExpert::verifySteps(tStatus2& status) {
    if (_configuration.getValidMark() == 0)
        pushCurrentBelow(_configuration, status);
    markRangeChanged(_gain.getValidMark() == 0 || _initialVoltage.getValidMark() == 0 ||
                     _initialRatio.getValidMark() == 0);
    if (_useExcitation.getValidMark() == 0) {
        pushCurrentBelow(_useExcitation, status);
        markRangeChanged();
    }
    if (_excitation.value.getValidMark() == 0 && hasBridge(status) && dividesByExcitation(status) &&
        _excitation.value.getCurrentValue() == 0.0) {
        tExcitationAndWiring::reportRefused(*this, kErrorZeroExcitationForScaling, status);
        return;
    }
    _excitation.pushSource(*this, status);
    // Internal excitation needs the device's excitation value: -200161, and no range goes down.
    _excitation.pushValue(*this, status);
    if (_excitation.isInternal(status) && _excitation.pushKind(*this, status))
        markRangeChanged();
    if (_excitation.takeAtVerification(*this, status))
        markRangeChanged();
    // A device without an actual excitation value of its own is no error here.
    _excitation.pushActual(*this, status);
}

void tCustomVoltageExpert::buildSteps(tStatus2& status) {
    if (_excitation.takeAtBuild(*this, status))
        markRangeChanged();
    if (status.isFatal() || !isRangeChanged())
        return;
    int32_t changed = static_cast<int32_t>(tLowerInputChange::kAsReported);
    nQZVRQL200::iInputExpression* below = lowerInputExpression(changed, status);
    markRangeChanged(changed != 0);
    const bool bridge = hasBridge(status);
    if (status.isFatal())
        return;
    if (!bridge) {
        _active = below;
        return;
    }
    const double gain = _gain.getAttributeValueRef(status);
    const bool divides = dividesByExcitation(status);
    if (divides && !_excitation.ensureUsable(*this, status))
        return;
    const double slope = divides ? gain / _excitation.inUse() : gain;
    const double offset = getInitialBridgeOffset(status) * slope * -1.0;
    if (status.isFatal())
        return;
    _linearInput.setScalingValues(slope, offset);
    markRangeChanged();
    _linearInput.setInputPtr(below);
    _active = &_linearInput;
}

nQZVRQL200::iInputExpression* tCustomVoltageExpert::getInputExpression(int32_t& changed, tStatus2& status) {
    // Before the first build there is no active expression: the linear one stands in.
    return handUpExpression(_active ? *_active : _linearInput, changed, status);
}

nQZVRQL200::iInputExpression* tCustomVoltageExpert::getNormalizedInputExpression(tStatus2& status) {
    return status.isFatal() ? nullptr : _active;
}

// ---- conversions ----

bool tCustomVoltageExpert::conversionTerms(tTerms& terms, tStatus2& status) {
    if (!hasBridge(status))
        return false;
    terms.gain = _gain.getAttributeValueRef(status);
    terms.divides = dividesByExcitation(status);
    terms.offset = getInitialBridgeOffset(status);
    return status.isNotFatal();
}

double tCustomVoltageExpert::normalizedToElectrical(double value, tStatus2& status) {
    tTerms terms;
    if (!conversionTerms(terms, status))
        return value;
    const double y = terms.divides ? value * _excitation.inUse() : value;
    return terms.offset + y / terms.gain;
}

double tCustomVoltageExpert::electricalToNormalized(double value, tStatus2& status) {
    tTerms terms;
    if (!conversionTerms(terms, status))
        return value;
    const double y = (value - terms.offset) * terms.gain;
    return terms.divides ? y / _excitation.inUse() : y;
}

// ---- connection ----

void tCustomVoltageExpert::updateConnectionInfo(tStatus2& status) {
    updateBridgeConnection(_excitation, _configuration, status);
}

} // namespace nQZTOVK100
