/*
 * Converts written values between an output channel's scaled units and the device's, for a linear,
 * polynomial, table or map-ranges scale. A loader fills one of three output expressions, sets the
 * limits and puts the limit-verifying expression in front through activate. verifyConfiguration
 * pushes the range down, buildScalingChain refreshes the limits, and getOutputExpression links the
 * scale to the lower expert's expression and hands up the chain. _fromScale says whether a scale
 * takes part: unless it is 1, the lower expression goes up alone and the convert methods leave
 * their value unchanged.
 */
#include "tAOcustomScaleExpert.h"

#include "misc.h"
#include "tUnitsConversion.h"

namespace nQZTOVK100 {

namespace {

using nQZHLX200::kAttributeStateDefault;
using nQZHLX200::tAttribute;
using nQZHLX200::tAttributeBase;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tAOcustomScaleExpert";
constexpr char kRangeInitializer[] = "nQZTOVK100::tAOcustomScaleAttributeRangeInitializer";
// Scaled values closer than this are one value: the inverse of the scale would divide by nothing.
constexpr double kDistinctScaled = 1e-7;

} // namespace

// In export order, after 4488 and 6447; reset and bound in the same order.
constexpr tOwnAttribute tAOcustomScaleExpert::kAttributes[] = {
    QZ_OWN_ATTRIBUTE(tAOcustomScaleExpert, _voltageUnits),
    QZ_OWN_ATTRIBUTE(tAOcustomScaleExpert, _currentUnits),
    QZ_OWN_ATTRIBUTE(tAOcustomScaleExpert, _maximum),
    QZ_OWN_ATTRIBUTE(tAOcustomScaleExpert, _minimum),
};

namespace {
// The unnamed namespace closes above and reopens here because a static member has to be defined in
// a namespace that encloses its class. The header gives kAttributes no bound, so its size is known
// only after that definition.
constexpr tCustomScaleDeclaration kDeclaration = declareCustomScaleExpert<tAOcustomScaleExpert>(
    kRangeInitializer, kAttrAoUsageType, tAOcustomScaleExpert::kAttributes);
}

QZ_DEFINE_CLASS(tAOcustomScaleExpert)

tAOcustomScaleExpert::tAOcustomScaleExpert() : tCustomScaleExpert(kDeclaration) {}

tAOcustomScaleExpert::~tAOcustomScaleExpert() = default;

// ---- the scale ----

void tAOcustomScaleExpert::activate(nQZVRQL200::iOutputExpression& scale) {
    // Callers pass one of this object's own scale members, so the address stays good for as long
    // as the object lives.
    _limitVerifying.setOutputPtr(&scale);
    _active = &_limitVerifying;
}

void tAOcustomScaleExpert::limitsFromRange(tStatus2& status) {
    // If the user asked for 0 to 10 and the attributes now hold -1 to 11, the scaled limits are 0
    // and 10 and the coerced ones -1 and 11.
    _limitVerifying.setScaledLimits(_minimum.getDesiredValue(), _maximum.getDesiredValue());
    const double minimum = _minimum.getAttributeValueRef(status);
    const double maximum = _maximum.getAttributeValueRef(status);
    _limitVerifying.setCoercedScaledLimits(minimum, maximum);
}

void tAOcustomScaleExpert::limitsFromTable(tStatus2& status) {
    const tDoubleList& scaled = _scaleTable.getXCoordinates();
    // An empty table has no span, so the limits set earlier stay in place.
    if (status.isFatal() || scaled.empty())
        return;
    const auto [low, high] = spanOf(scaled);
    _limitVerifying.setScaledLimits(low, high);
    _limitVerifying.setCoercedScaledLimits(low, high);
}

void tAOcustomScaleExpert::setLinearScaling(double slope, double intercept, tStatus2& status) {
    if (status.isFatal())
        return;
    // The stored line maps device values to scaled ones; the output runs the other way.
    _scaleLinear.setScalingValues(1.0 / slope, -(intercept / slope));
    limitsFromRange(status);
    activate(_scaleLinear);
}

void tAOcustomScaleExpert::setMapRangesScaling(const tDoubleList& preScaled, const tDoubleList& scaled,
                                               tStatus2& status) {
    // Map ranges are loaded as a table of their end points, so they meet the same distinctness
    // check and later take the table branch of the convert methods.
    loadTable(preScaled, scaled, status);
}

void tAOcustomScaleExpert::setPolynomialScaling(const tDoubleList& reverse, const tDoubleList& forward,
                                                tStatus2& status) {
    if (status.isFatal())
        return;
    // The copy is made before anything changes, so running out of memory leaves the previous scale
    // whole.
    tDoubleList copy(forward);
    if (copy.allocationFailed()) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    _scalePolynomial.setScalingValues(reverse, status);
    if (status.isFatal())
        return;
    // The reverse coefficients are in the output expression by now. The forward ones are kept
    // apart for convertToPhysical, and swapping them in after the last check keeps the two sets
    // from the same scale.
    _forwardCoefficients.swap(copy);
    limitsFromRange(status);
    activate(_scalePolynomial);
}

void tAOcustomScaleExpert::setTableScaling(const tDoubleList& preScaled, const tDoubleList& scaled,
                                           tStatus2& status) {
    loadTable(preScaled, scaled, status);
}

void tAOcustomScaleExpert::loadTable(const tDoubleList& preScaled, const tDoubleList& scaled,
                                     tStatus2& status) {
    if (status.isFatal())
        return;
    // Sorted for the check only: the table keeps the pairs as they are.
    tDoubleList sorted(scaled);
    tDoubleList none;
    if (sorted.allocationFailed()) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    sortPairedVectors(sorted, none);
    // After sorting, the closest values are neighbours, so one pass is enough: 5, 0, 5.00000005
    // sorts to a last gap of 5e-8 and is refused. Writing i + 1 < size keeps an empty list from
    // wrapping the unsigned size.
    for (size_t i = 0; i + 1 < sorted.size(); ++i) {
        if (sorted[i + 1] - sorted[i] < kDistinctScaled) {
            raiseNamingScale(kErrorTableScaledNotDistinct, _scaleName.getCurrentValue(), _channelName,
                             QZ_ORIGIN, status);
            return;
        }
    }
    // The scaled values go in as x and the device values as y, because the output looks up a
    // scaled value to find a device value. limitsFromTable and both convert methods rely on this
    // order.
    _scaleTable.setScalingValues(scaled, preScaled, status);
    if (status.isFatal())
        return;
    limitsFromTable(status);
    activate(_scaleTable);
}

// ---- units ----

void tAOcustomScaleExpert::determineUnits(tStatus2& status) {
    if (status.isFatal())
        return;
    if (!readMeasurementType(status))
        return;
    verifyUnitsAttribute(_voltageUnits, kUnitsFromCustomScale, _measurementType, kValueVoltage, status);
    verifyUnitsAttribute(_currentUnits, kUnitsFromCustomScale, _measurementType, kValueCurrent, status);
    // Units that are already settled are kept; what follows is the fallback for a channel without
    // them.
    if (_unitsAttributeID != 0)
        return;
    // With a failure, or with neither units attribute set, no stored scale applies. The flags are
    // cleared before the fatal check below, so a failed call does not leave the conversions using
    // a scale.
    if (status.isFatal() || (_voltageUnits.getState() == kAttributeStateDefault &&
                             _currentUnits.getState() == kAttributeStateDefault)) {
        _fromScale = 0;
        _preConversion = 0;
    }
    if (status.isFatal())
        return;
    // A measurement type other than voltage or current has no units attribute here, and the units
    // then stay undetermined.
    tUnitsAttribute* units = _measurementType == kValueCurrent   ? &_currentUnits
                             : _measurementType == kValueVoltage ? &_voltageUnits
                                                                 : nullptr;
    if (units) {
        _unitsAttributeID = units->getID();
        _unitsValue = units->getAttributeValueRef(status);
    }
}

// ---- verification and chain building ----

void tAOcustomScaleExpert::verifyConfiguration(tStatus2& status) {
    if (status.isFatal() || _channelName.empty())
        return;
    tCustomScaleExpert::verifyConfiguration(status);
    markRangeChanged();
    verifyRange(status);
    nameChannelInFailure(_channelName, status);
}

void tAOcustomScaleExpert::verifyRange(tStatus2& status) {
    // One limit without its mark is enough to push both again, since the range goes down as a
    // pair.
    if (status.isFatal() || (_maximum.getValidMark() == 1 && _minimum.getValidMark() == 1))
        return;
    // A table's limits are its scaled values, the x of the output table.
    if (!pushRangeWhenBothSet(_maximum, _minimum, limitPoints(_scaleTable.getXCoordinates()), QZ_ORIGIN,
                              status))
        return;
    // The marks are set after the push has succeeded, so a range that failed is tried again at the
    // next verification.
    _maximum.setValidMark(1);
    _minimum.setValidMark(1);
    markRangeChanged();
}

void tAOcustomScaleExpert::buildScalingChain(tStatus2& status) {
    if (status.isFatal() || _channelName.empty())
        return;
    tCustomScaleExpert::buildScalingChain(status);
    takeScaledRange(_maximum, _minimum, status);
    // The limits follow the range of every build, not only the one that loaded the scale.
    if (status.isNotFatal() && _fromScale == 1) {
        if (isTableScale())
            limitsFromTable(status);
        else
            limitsFromRange(status);
    }
    nameChannelInFailure(_channelName, status);
}

nQZVRQL200::iOutputExpression* tAOcustomScaleExpert::getOutputExpression(int32_t& changed, tStatus2& status) {
    nQZHLX200::iOutputProviderExpert* provider = requireLowerOutputProvider(_lowerExpert, status);
    if (!provider)
        return nullptr;
    nQZVRQL200::iOutputExpression* lower = provider->getOutputExpression(changed, status);
    if (status.isFatal())
        return nullptr;
    // Each scale gets the lower expression, whichever is active, so changing the scale type needs
    // no other linking.
    _scaleLinear.setOutputPtr(lower);
    _scalePolynomial.setOutputPtr(lower);
    _scaleTable.setOutputPtr(lower);
    // The flag is raised here but not cleared, so a change reported by the lower expert survives.
    if (isRangeChanged())
        changed = 1;
    // _active stays null until a loader has run, hence the check when a scale is expected.
    return _fromScale == 1 ? requireNonNull(_active, status) : lower;
}

// ---- single values ----

void tAOcustomScaleExpert::convertToPhysical(double& value, int32_t, int32_t coerce, int32_t& inverted,
                                             tStatus2& status) {
    if (status.isFatal() || _fromScale != 1)
        return;
    if (_scaleType == kScaleTypeLinear) {
        // Undoes the output line: with 0.5 and -0.5, a device value of 2 gives (2 + 0.5) / 0.5 =
        // 5.
        value = (value - _scaleLinear.getB()) / _scaleLinear.getM();
    } else if (_scaleType == kScaleTypePolynomial) {
        // The output expression holds the reverse polynomial, so this direction needs the forward
        // coefficients kept by setPolynomialScaling.
        value = tUnitsConversion::evaluatePolynomial(value, _forwardCoefficients, status);
    } else if (!lookUpScaleTable(value, _scaleTable.getYCoordinates(), _scaleTable.getXCoordinates(), coerce,
                                 status) &&
               status.isFatal()) {
        return;
    }
    toggleWhenReversed(inverted);
}

void tAOcustomScaleExpert::convertToElectrical(double& value, int32_t, int32_t coerce, int32_t& inverted,
                                               tStatus2& status) {
    if (status.isFatal() || _fromScale != 1)
        return;
    if (_scaleType == kScaleTypeLinear) {
        // The output line as it stands: 0.5 x 5 - 0.5 = 2, the inverse of convertToPhysical.
        value = _scaleLinear.getM() * value + _scaleLinear.getB();
    } else if (_scaleType == kScaleTypePolynomial) {
        value = tUnitsConversion::evaluatePolynomial(value, _scalePolynomial.getCoefficients(), status);
    } else if (!lookUpScaleTable(value, _scaleTable.getXCoordinates(), _scaleTable.getYCoordinates(), coerce,
                                 status) &&
               status.isFatal()) {
        return;
    }
    toggleWhenReversed(inverted);
}

} // namespace nQZTOVK100
