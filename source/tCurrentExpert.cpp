/*
 * Converts between amperes and the volts the device measures, using the shunt resistance in both
 * directions. Verification first settles which resistance is current; the build step then derives
 * the input scale from it, and the two conversion methods read the same attribute. That order
 * matters, because a scale built before verification would keep the resistance of the previous
 * shunt location. The resistance and the scale factor are worked out again only while an attribute
 * that enters the scale is unprocessed.
 */
#include "tCurrentExpert.h"

#include "qzcaba/namedConstants.h"
#include "tInputTEDSLinearScaleExpression.h"

namespace nQZTOVK100 {

namespace {

using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char16_t kInternalShuntConnection[] = u"Current Int Res";
constexpr char16_t kExternalShuntConnection[] = u"Current Ext Res";

} // namespace

// In export order; bound and reset in the same order. Both enter the conversion and the scale.
constexpr tOwnAttribute tCurrentExpert::kAttributes[] = {
    QZ_OWN_ATTRIBUTE(tCurrentExpert, _shuntResistance).with(kRoleEntersConversion | kRoleEntersScale),
    QZ_OWN_ATTRIBUTE(tCurrentExpert, _shuntLocation)
        .with(kRoleEntersConversion | kRoleNamesConnection | kRoleEntersScale),
};

namespace {
constexpr tExpertDeclaration kDeclaration =
    declareExpert<tCurrentExpert>("nQZTOVK100::tCurrentAttributeRangeInitializer",
                                  tCurrentExpert::kAttributes, kOptionInitializedWhateverHappened);
}

QZ_DEFINE_CLASS(tCurrentExpert)

tCurrentExpert::tCurrentExpert() : tTransducerExpert(kDeclaration) {}

tCurrentExpert::~tCurrentExpert() = default;

double tCurrentExpert::shuntResistance(tStatus2& status) {
    return _shuntResistance.getAttributeValueRef(status);
}

void tCurrentExpert::updateConnectionInfo(tStatus2& status) {
    if (status.isFatal())
        return;
    const int32_t location = _shuntLocation.getAttributeValueRef(status);
    if (status.isFatal())
        return;
    _connectionName.assignValueIfDifferent(
        location == kValueInternal ? kInternalShuntConnection : kExternalShuntConnection, status);
    tTovkan::updateConnectionInfo(status);
}

nQZVRQL200::iInputExpression* tCurrentExpert::getNormalizedInputExpression(tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    return &_inputScale;
}

double tCurrentExpert::normalizedToElectrical(double value, tStatus2& status) {
    if (status.isFatal())
        return value;
    const double resistance = shuntResistance(status);
    // On failure the input comes back unconverted, so callers must test the status before using
    // the result. With R = 249, 0.02 A becomes 4.98 V.
    return status.isFatal() ? value : value * resistance;
}

double tCurrentExpert::electricalToNormalized(double value, tStatus2& status) {
    if (status.isFatal())
        return value;
    const double resistance = shuntResistance(status);
    return status.isFatal() ? value : value / resistance;
}

void tCurrentExpert::verifySteps(tStatus2& status) {
    if (!isAnyOwnAttributeUnprocessed(kRoleEntersScale))
        return;
    const int32_t location = _shuntLocation.getAttributeValueRef(status);
    if (status.isFatal())
        return;
    // A fresh write holds the user's value.
    if (_shuntResistance.getValidMark() == 0)
        _deviceShuntInUse = 0;
    if (location == kValueInternal) {
        // An internal shunt is the device's: the user's value stays desired but is not used.
        if (_deviceShuntInUse == 0)
            _usersResistance = _shuntResistance.getCurrentValue();
        // The flag keeps a later pass from saving the device's value over the user's. With a user
        // value of 50 and a default of 249, the first pass keeps 50 and makes 249 current; a
        // switch to external writes 50 back.
        _deviceShuntInUse = 1;
        _shuntResistance.assignValueIfDifferent(_shuntResistance.getDefaultValue(), status);
    } else if (_deviceShuntInUse == 1) {
        _deviceShuntInUse = 0;
        _shuntResistance.assignValueIfDifferent(_usersResistance, status);
    }
}

void tCurrentExpert::buildSteps(tStatus2& status) {
    if (isAnyOwnAttributeUnprocessed(kRoleEntersScale)) {
        const double resistance = shuntResistance(status);
        if (status.isNotFatal()) {
            // With R = 249 the slope is about 0.004016, so 4.98 V reads as 0.02 A.
            _inputScale.setScalingValues(1.0 / resistance, 0.0);
            // The limits read back in amperes depend on R.
            markRangeChanged();
        }
    }
    // Stands outside the condition, so the lower input is taken even when the scale factor is
    // unchanged.
    takeLowerInput(_inputScale, tLowerInputChange::kAsReported, status);
}

nQZVRQL200::iInputExpression* tCurrentExpert::getInputExpression(int32_t& changed, tStatus2& status) {
    return handUpExpression(_inputScale, changed, status);
}

} // namespace nQZTOVK100
