/*
 * Scales volts to pascals through the linear sensor base and keeps the limits and the maximum
 * sound pressure level consistent with each other. verifySteps decides which of the two leads and
 * records it in _limitsFromUser, which the later steps read. Where the level leads,
 * pressureOfLevel gives symmetric limits and checkDeviceLimits compares the resulting range below
 * with what the device accepts. Where the user's limits lead, takeLevelOfMaximum works the level
 * out after the chain is built.
 */
#include "tMicrophoneExpert.h"

#include <cmath>
#include <limits>

#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "qzplov/tGenericStatusDescriptionWithF64.h"

namespace nQZTOVK100 {

namespace {

using nQZHLX200::attributeCast;
using nQZHLX200::tAttribute;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tMicrophoneExpert";

// mV/Pa only: Pa = V x 1000 / S.
constexpr tSensitivityKind kKind = {nullptr, 0, 1.0, 1000.0, kCouplingAc, false, kUsageSoundPressure};

// The pressure of 0 dB in air, pascals.
constexpr double kDefaultDbReference = 2e-05;

} // namespace

// In export order; bound and reset in the same order. Each is marked valid after a good build, so
// that a change of the level or of the reference derives the limits again.
constexpr tOwnAttribute tMicrophoneExpert::kAttributes[] = {
    QZ_COMPONENT_ATTRIBUTE(tMicrophoneExpert, _microphoneSensitivity, sensitivity)
        .with(kRoleEntersConversion),
    QZ_OWN_ATTRIBUTE(tMicrophoneExpert, _maxSoundPressureLevel).with(kRoleDerivesLimits),
    QZ_COMPONENT_ATTRIBUTE(tMicrophoneExpert, _excitation, source),
    QZ_COMPONENT_ATTRIBUTE(tMicrophoneExpert, _excitation, value),
    QZ_OWN_ATTRIBUTE(tMicrophoneExpert, _dbReference).with(kRoleDerivesLimits),
};

namespace {
constexpr tExpertDeclaration kDeclaration = declareExpert<tMicrophoneExpert>(
    "nQZTOVK100::tMicrophoneAttributeRangeInitializer", tMicrophoneExpert::kAttributes);
} // namespace

QZ_DEFINE_CLASS(tMicrophoneExpert)

tMicrophoneExpert::tMicrophoneExpert()
    : tLinearSensorExpert(kDeclaration, _microphoneSensitivity),
      _microphoneSensitivity(kAttrMicrophoneSensitivity, kKind),
      _excitation(kRuleValueRequired | kRuleRefusedInternalUnavailable) {}

tMicrophoneExpert::~tMicrophoneExpert() = default;

void tMicrophoneExpert::bindAttributes(tStatus2& status) {
    bindDbReference(_dbReference, kDefaultDbReference, status);
    // No actual excitation value: the device's value is taken back as it is.
    _excitation.actual.setDefaultValue(0.0, status);
}

tTedsLinearScale tMicrophoneExpert::getLinearScalingCoefficients(iTedsSensor&, tStatus2& status) {
    if (status.isFatal())
        return tTedsLinearScale();
    // Reads the configured sensitivity instead of the number taken at verification, so the result
    // does not depend on a verification having run. At 50 mV/Pa the scale is 20 Pa per volt.
    const double sensitivity = _microphoneSensitivity.sensitivity.getAttributeValueRef(status);
    if (status.isFatal())
        return tTedsLinearScale();
    return {1000.0 / sensitivity, 0.0};
}

// ---- verification ----

void tMicrophoneExpert::verifySteps(tStatus2& status) {
    tLinearSensorExpert::verifySteps(status);
    // The source goes down before its value, and a value is pushed only for an internal source.
    _excitation.pushSource(*this, status);
    if (_excitation.isInternal(status))
        _excitation.pushValue(*this, status);
    if (status.isFatal())
        return;
    // Only the user's limits stand; derived ones follow every change of the level or the reference.
    if (_maximum.getValidMark() == 0 || _maxSoundPressureLevel.getValidMark() == 0 ||
        _dbReference.getValidMark() == 0) {
        // A single limit set by the user makes both count as the user's, so neither is overwritten
        // by a derived one.
        if (_maximum.getState() == nQZHLX200::kAttributeStateUser ||
            _minimum.getState() == nQZHLX200::kAttributeStateUser) {
            _limitsFromUser = 1;
        } else {
            deriveLimits(status);
            _limitsFromUser = 0;
        }
    }
    checkDbReference(_dbReference, *this, status);
}

bool tMicrophoneExpert::pressureOfLevel(double& pressure, tStatus2& status) {
    const double reference = _dbReference.getAttributeValueRef(status);
    const double level = _maxSoundPressureLevel.getAttributeValueRef(status);
    if (status.isFatal())
        return false;
    constexpr double kLargest = std::numeric_limits<double>::max();
    // A reference of 0 gives no range at all (a negative one is refused by its own check), and a
    // level too high for the reference none that is finite.
    if (reference == 0.0) {
        // For a double, min() is the smallest positive normal number, not the most negative one,
        // so the reported range starts just above zero.
        reportValueOutsideRange(reference, _dbReference.getID(), std::numeric_limits<double>::min(), kLargest,
                                _channelName, QZ_ORIGIN, status);
        return false;
    }
    // With the default reference of 2e-05 Pa, a level of 120 dB gives 10^6 x 2e-05 = 20 Pa.
    pressure = std::pow(10.0, level / 20.0) * reference;
    // The power overflows to infinity for a very high level: 7000 dB would need 10^350, beyond
    // what a double holds.
    if (!std::isfinite(pressure)) {
        // The absolute value is needed because a negative reference gets this far: only zero was
        // turned away above, and checkDbReference runs after the limits are derived.
        const double highest = 20.0 * (std::log10(kLargest) - std::log10(std::abs(reference)));
        reportValueOutsideRange(level, _maxSoundPressureLevel.getID(), -kLargest, highest, _channelName,
                                QZ_ORIGIN, status);
        return false;
    }
    return true;
}

void tMicrophoneExpert::deriveLimits(tStatus2& status) {
    double pressure = 0.0;
    if (!pressureOfLevel(pressure, status))
        return;
    // Pushed as the expert's values and not the user's, so the next verification still sees them
    // as derived and may replace them. At 120 dB and the default reference they become 20 and -20
    // Pa.
    pushExpertValue(_maximum, pressure, status);
    pushExpertValue(_minimum, -pressure, status);
}

void tMicrophoneExpert::trialLimits(double& minimum, double& maximum, tStatus2& status) {
    tLinearSensorExpert::trialLimits(minimum, maximum, status);
    double pressure = 0.0;
    // If the level gives no usable pressure, the limits from the base's trial stay and the status
    // carries the reason.
    if (_limitsFromUser == 0 && pressureOfLevel(pressure, status)) {
        maximum = pressure;
        minimum = -pressure;
    }
}

void tMicrophoneExpert::verifyConfiguration(tStatus2& status) {
    tLinearSensorExpert::verifyConfiguration(status);
    // The user's own limits skip this check, since its error blames the sound pressure level,
    // which did not set them.
    if (status.isFatal() || _channelName.empty() || _limitsFromUser != 0)
        return;
    checkDeviceLimits(status);
    nameChannelInFailure(_channelName, status);
}

void tMicrophoneExpert::checkDeviceLimits(tStatus2& status) {
    auto findDouble = [&](int32_t id) { return attributeCast<tAttribute<double>>(findBelow(id, status)); };
    tAttribute<double>* low = findDouble(kAttrDeviceLimitLow);
    tAttribute<double>* high = findDouble(kAttrDeviceLimitHigh);
    tAttribute<double>* lowerMinimum = findDouble(kAttrMin);
    tAttribute<double>* lowerMaximum = findDouble(kAttrMax);
    // A device that gives no input limits is not checked.
    if (status.isFatal() || !low || !high || !lowerMinimum || !lowerMaximum)
        return;
    const double lowest = low->getAttributeValueRef(status);
    const double highest = high->getAttributeValueRef(status);
    const double minimum = lowerMinimum->getAttributeValueRef(status);
    const double maximum = lowerMaximum->getAttributeValueRef(status);
    // Both sides are volts, and a range that just touches a device limit passes. At 50 mV/Pa and
    // the default reference, 120 dB needs 1 V and fits a 10 V device, while 150 dB is about 632
    // Pa, needs about 31.6 V and is refused.
    if (status.isFatal() || !(maximum > highest || lowest > minimum))
        return;
    nQZPLOV100::tGenericStatusDescriptionWithF64 description;
    description.set(nQZPLOV100::kUsageChannelName, _channelName, status);
    description.setAttributeAndCorrespondingValue(
        kAttrMaxSoundPressureLevel, _maxSoundPressureLevel.getAttributeValueRef(status), status);
    description.setAttributeAndCorrespondingValue(kAttrExcitationValue,
                                                  _excitation.value.getAttributeValueRef(status), status);
    if (status.isNotFatal())
        QZ_RAISE(status, kErrorSoundLevelExceedsDevice, &description);
}

// ---- chain ----

void tMicrophoneExpert::buildSteps(tStatus2& status) {
    // The device's value is fetched only while the mark is cleared; a value still marked valid is
    // kept.
    if (_excitation.value.getValidMark() == 0)
        _excitation.takeDeviceValue(*this, status);
    tLinearSensorExpert::buildSteps(status);
}

void tMicrophoneExpert::buildScalingChain(tStatus2& status) {
    tLinearSensorExpert::buildScalingChain(status);
    // Derived limits already come from the level, so it is calculated back only for the user's
    // limits, and after the base's build so that it uses the maximum as that build leaves it.
    if (status.isFatal() || _channelName.empty() || _limitsFromUser == 0)
        return;
    takeLevelOfMaximum(status);
    nameChannelInFailure(_channelName, status);
}

// Inverse of pressureOfLevel: a maximum of 20 Pa over a reference of 2e-05 Pa gives 20 x (1.301 +
// 4.699) = 120 dB. Only the maximum counts; the minimum has no part in the level.
void tMicrophoneExpert::takeLevelOfMaximum(tStatus2& status) {
    const double maximum = _maximum.getAttributeValueRef(status);
    const double reference = _dbReference.getAttributeValueRef(status);
    if (status.isFatal())
        return;
    constexpr double kSmallest = std::numeric_limits<double>::min();
    constexpr double kLargest = std::numeric_limits<double>::max();
    // Stricter than pressureOfLevel, which turns away only zero: a logarithm needs a positive
    // argument. The negated comparison also catches a NaN, as does the one for the maximum below.
    if (!(reference > 0.0)) {
        reportValueOutsideRange(reference, _dbReference.getID(), kSmallest, kLargest, _channelName, QZ_ORIGIN,
                                status);
        return;
    }
    if (!(maximum > 0.0)) {
        reportValueOutsideRange(maximum, _maximum.getID(), kSmallest, kLargest, _channelName, QZ_ORIGIN,
                                status);
        return;
    }
    // As a difference of logarithms the level stays finite for any two finite values.
    _maxSoundPressureLevel.assignValueIfDifferent(20.0 * (std::log10(maximum) - std::log10(reference)),
                                                  status);
}

} // namespace nQZTOVK100
