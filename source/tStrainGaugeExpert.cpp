/*
 * Converts between bridge volts and strain for the configured gage arrangement, and works out the
 * strain range in which that arrangement's equation can be used. Verification pushes the
 * configuration, resistance and excitation down, settles the excitation in use, and then checks
 * the channel's limits against the computed range. The build step copies the same parameters into
 * the strain expression and chains it over the lower provider. Single-value conversions collect
 * their parameters through the same helper, so they follow the same equation. The excitation must
 * be settled before a range is computed or a value converted, as each of these depends on it.
 */
#include "tStrainGaugeExpert.h"

#include <cmath>
#include <limits>

#include "bridgeExcitation.h"
#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "qzflav/thermocoupleConvert.h"
#include "qzhlx/requireChannelTaskFacade.h"

namespace nQZTOVK100 {

namespace {

using nQZHLX200::attributeCast;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tStrainGaugeExpert";

// The smallest Poisson ratio the configurations that use it accept.
constexpr double kSmallestPoissonRatio = 1e-07;
// How far the user's actual excitation may lie from the excitation value, in volts.
constexpr double kActualExcitationSpread = 0.5;
constexpr double kSmallestExcitation = 1e-07;
// The limits of a configuration whose equation has no pole, and how far short of a pole they stop.
constexpr double kStrainBound = 100.0;
constexpr double kVoltageBound = 1000.0;
constexpr double kPoleMargin = 0.001;
// How far a limit may lie beyond the strain limits, as the range check allows.
constexpr double kLimitTolerance = 1e-07;

// For other configurations the ratio is not checked at verification, so a value outside the
// accepted range does no harm there until the configuration changes.
bool usesPoissonRatio(int32_t configuration) {
    return configuration == kStrainFullBridgeII || configuration == kStrainFullBridgeIII ||
           configuration == kStrainHalfBridgeI;
}

} // namespace

// In export order, also the order of binding and reset. The calibration class names are neither
// exported nor marked valid, and neither are the shunt settings, which the expert only holds.
constexpr tOwnAttribute tStrainGaugeExpert::kAttributes[] = {
    QZ_OWN_ATTRIBUTE(tStrainGaugeExpert, _configuration).with(kRoleNamesConnection | kRoleEntersConversion),
    QZ_OWN_ATTRIBUTE(tStrainGaugeExpert, _poissonRatio).with(kRoleEntersConversion),
    QZ_OWN_ATTRIBUTE(tStrainGaugeExpert, _nominalResistance).with(kRoleEntersConversion),
    QZ_COMPONENT_ATTRIBUTE(tStrainGaugeExpert, _excitation, leadResistance).with(kRoleEntersConversion),
    QZ_OWN_ATTRIBUTE(tStrainGaugeExpert, _initialVoltage).with(kRoleEntersConversion),
    QZ_OWN_ATTRIBUTE(tStrainGaugeExpert, _initialRatio).with(kRoleEntersConversion),
    QZ_OWN_ATTRIBUTE(tStrainGaugeExpert, _gageFactor).with(kRoleEntersConversion),
    QZ_COMPONENT_ATTRIBUTE(tStrainGaugeExpert, _excitation, actual).with(kRoleEntersConversion),
    QZ_COMPONENT_ATTRIBUTE(tStrainGaugeExpert, _excitation, value).with(kRoleEntersConversion),
    QZ_COMPONENT_ATTRIBUTE(tStrainGaugeExpert, _excitation, source).with(kRoleNamesConnection),
    QZ_COMPONENT_ATTRIBUTE(tStrainGaugeExpert, _excitation, kind),
    QZ_OWN_ATTRIBUTE(tStrainGaugeExpert, _gain).with(kRoleEntersConversion),
    QZ_OWN_ATTRIBUTE(tStrainGaugeExpert, _shuntResistor).without(kRoleMarkValid),
    QZ_OWN_ATTRIBUTE(tStrainGaugeExpert, _shuntLocation).without(kRoleMarkValid),
    QZ_OWN_ATTRIBUTE(tStrainGaugeExpert, _nullingClass).without(kRoleExport | kRoleMarkValid),
    QZ_OWN_ATTRIBUTE(tStrainGaugeExpert, _shuntClass).without(kRoleExport | kRoleMarkValid),
    QZ_OWN_ATTRIBUTE(tStrainGaugeExpert, _strainFlag).with(kRoleEntersConversion),
};

namespace {
constexpr tExpertDeclaration kDeclaration = declareExpert<tStrainGaugeExpert>(
    "nQZTOVK100::tStrainGageAttributeRangeInitializer", tStrainGaugeExpert::kAttributes);
} // namespace

QZ_DEFINE_CLASS(tStrainGaugeExpert)

// Current values go down, and a device without an actual excitation value of its own is no error.
tStrainGaugeExpert::tStrainGaugeExpert()
    : tTransducerExpert(kDeclaration), _excitation(kBridgeExcitationRules) {}

tStrainGaugeExpert::~tStrainGaugeExpert() = default;

void tStrainGaugeExpert::bindAttributes(tStatus2& status) {
    // Gives handFlagToTask a value of 1 to pass on when the user has set none.
    _strainFlag.setDefaultValue(1u, status);
}

// ---- settings ----

double tStrainGaugeExpert::getInitialBridgeOffset(tStatus2& status) {
    // The namespace qualifier is needed: without it, lookup would stop at this member of the same
    // name, which takes other arguments.
    return nQZTOVK100::getInitialBridgeOffset(_initialVoltage, _initialRatio, _excitation, *this, status);
}

// Gathers what the bridge equations need except the excitation, which callers take from
// _excitation. On false some fields may be unset, so the structure must not be used.
bool tStrainGaugeExpert::gauge(tGauge& parameters, tStatus2& status) {
    parameters.gain = _gain.getAttributeValueRef(status);
    parameters.gageFactor = _gageFactor.getAttributeValueRef(status);
    parameters.leadResistance = _excitation.leadResistance.getAttributeValueRef(status);
    parameters.resistance = _nominalResistance.getAttributeValueRef(status);
    parameters.poissonRatio = _poissonRatio.getAttributeValueRef(status);
    parameters.configuration = _configuration.getAttributeValueRef(status);
    parameters.offset = getInitialBridgeOffset(status);
    return status.isNotFatal();
}

// Hands the value in effect, whether set or default, to the attribute with the same ID in the
// provider below. If no attribute of the matching value type comes back from there, nothing is
// pushed.
template <class A> void tStrainGaugeExpert::pushCurrentBelow(A& own, tStatus2& status) {
    const auto& current = own.getAttributeValueRef(status);
    auto* below = attributeCast<nQZHLX200::tAttribute<typename A::tValue>>(findBelow(own.getID(), status));
    if (below && status.isNotFatal())
        pushExpertValue(*below, current, status);
}

// Returns without marking the range when the configuration does not use the ratio. A ratio of
// exactly 1e-07 is accepted.
void tStrainGaugeExpert::checkPoissonRatio(tStatus2& status) {
    const int32_t configuration = _configuration.getAttributeValueRef(status);
    if (status.isFatal() || !usesPoissonRatio(configuration))
        return;
    const double ratio = _poissonRatio.getAttributeValueRef(status);
    if (status.isFatal())
        return;
    // (nu + 1) GF divides the bridge ratio: a ratio of -1 would divide by zero.
    if (ratio < kSmallestPoissonRatio) {
        // The refusal shows the value the user asked for, with no upper limit.
        reportValueOutsideRange(_poissonRatio.getDesiredValue(), kAttrPoissonRatio, kSmallestPoissonRatio,
                                std::numeric_limits<double>::infinity(), _channelName, QZ_ORIGIN, status);
        return;
    }
    // An accepted ratio alters the equation, so the range has to go down again.
    markRangeChanged();
}

void tStrainGaugeExpert::checkActualExcitation(tStatus2& status) {
    // An actual value that is unused or already marked valid is not checked again.
    if (status.isFatal() || !_excitation.usesActual(status) || _excitation.actual.getValidMark() != 0)
        return;
    // The excitation the device applies, after its coercion, is the one the actual value measures.
    const double applied = _excitation.appliedValue(status);
    const double actual = _excitation.actual.getAttributeValueRef(status);
    if (status.isFatal())
        return;
    // With 2.5 V applied, the actual value may lie from 2.0 to 3.0 V. With 0.3 V applied, the
    // lower end would be -0.2 V, so the floor of 1e-07 V takes its place.
    const double low = std::fmax(applied - kActualExcitationSpread, kSmallestExcitation);
    const double high = applied + kActualExcitationSpread;
    // Written as a negated range test so that a NaN, which fails both comparisons, is refused too.
    if (!(actual >= low && actual <= high))
        reportValueOutsideRange(_excitation.actual.getDesiredValue(), kAttrActualExcitationValue, low, high,
                                _channelName, QZ_ORIGIN, status);
}

void tStrainGaugeExpert::handFlagToTask(tStatus2& status) {
    nQZHLX200::iChannelTaskFacade* facade = nQZHLX200::requireChannelTaskFacade(_accessor, status);
    const uint32_t flag = _strainFlag.getAttributeValueRef(status);
    // The flag goes to the task under the channel's name, not to an attribute of the provider
    // below.
    if (facade && status.isNotFatal())
        facade->setChannelFlag(_channelName, static_cast<int32_t>(flag), status);
}

// ---- verification and chain ----

void tStrainGaugeExpert::verifySteps(tStatus2& status) {
    // The configuration goes down twice: as itself, and translated to the plain bridge
    // configuration that the level below may hold under another ID.
    if (_configuration.getValidMark() == 0) {
        pushCurrentBelow(_configuration, status);
        const int32_t strain = _configuration.getAttributeValueRef(status);
        auto* bridge =
            attributeCast<nQZHLX200::tAttribute<int32_t>>(findBelow(kAttrBridgeConfiguration, status));
        if (bridge && status.isNotFatal())
            pushExpertValue(*bridge, tExcitationAndWiring::bridgeOfStrainConfiguration(strain), status);
        markRangeChanged();
    }
    // Also when only the configuration changed: a ratio accepted under another one may not divide.
    if (_configuration.getValidMark() == 0 || _poissonRatio.getValidMark() == 0)
        checkPoissonRatio(status);
    if (_nominalResistance.getValidMark() == 0)
        pushCurrentBelow(_nominalResistance, status);
    if (_strainFlag.getValidMark() == 0)
        handFlagToTask(status);
    // Pushed before the value and the kind, which depend on whether the excitation is internal.
    _excitation.pushSource(*this, status);
    // Internal excitation needs the device's excitation value: -200161, and no range goes down.
    _excitation.pushValue(*this, status);
    if (_excitation.isInternal(status))
        _excitation.pushKind(*this, status);
    // Has to follow pushValue, since it compares with the excitation applied after the push.
    checkActualExcitation(status);
    // Settles the excitation in use, which computeStrainRange needs for its voltage limits.
    if (_excitation.takeAtVerification(*this, status))
        markRangeChanged();
    // A device without an actual excitation value of its own is no error here.
    _excitation.pushActual(*this, status);
    // The range is computed and checked only while at least one channel limit lacks its valid
    // mark.
    if (status.isFatal() || (_maximum.getValidMark() == 1 && _minimum.getValidMark() == 1))
        return;
    // The order matters: both checks read the strain limits set here, and the gage factor check
    // goes first so that a range it spoils is reported against the factor and not against a
    // channel limit.
    computeStrainRange(status);
    checkGageFactorKeepsPoleOutside(status);
    checkLimitsWithin(_lowStrain, _highStrain, status);
}

// Finds out whether the gage factor is what pushes the channel's limits out of range. If they do
// not fit with the configured factor but would with the default one, the factor is reported; if
// they fit with neither, the matter is left to checkLimitsWithin.
void tStrainGaugeExpert::checkGageFactorKeepsPoleOutside(tStatus2& status) {
    const double maximum = _maximum.getAttributeValueRef(status);
    const double minimum = _minimum.getAttributeValueRef(status);
    tGauge g;
    if (!gauge(g, status))
        return;
    const auto admits = [&](double low, double high) {
        // The tolerance is that of the range check, so a limit accepted there is not blamed on the
        // gage factor here.
        return minimum >= low - kLimitTolerance && maximum <= high + kLimitTolerance;
    };
    if (admits(_lowStrain, _highStrain))
        return;
    // Kept for the report, because the next line replaces it with the default for the trial.
    const double gageFactor = g.gageFactor;
    g.gageFactor = _gageFactor.getDefaultValue();
    double low = _lowStrain;
    double high = _highStrain;
    // For a quarter bridge without lead resistance, a factor of 200 puts the pole at -0.01 and the
    // lower limit at -0.009, refusing a minimum of -0.05. A factor of 2 moves the limit to -0.999,
    // which admits it.
    strainLimits(g, low, high);
    if (admits(low, high))
        reportCoefficientWithoutFiniteRange(
            u"with this gage factor the bridge's equation has its pole within "
            u"the channel's limits",
            kAttrGageFactor, gageFactor, _channelName, QZ_ORIGIN, status);
}

// Finds the strain at which the equation's denominator becomes zero and keeps the side of it that
// holds zero strain, stopping 0.001 short. The other end is the fixed bound of 100.
void tStrainGaugeExpert::strainLimits(const tGauge& g, double& low, double& high) {
    // The leads' share of the gage resistance: 3.5 ohms of lead on a 350 ohm gage give 1.01.
    const double k = g.leadResistance / g.resistance + 1.0;
    // At a Poisson ratio of 1 the full bridge III and half bridge I equations are linear.
    bool hasPole = true;
    double pole = -kStrainBound;
    if (g.configuration == kStrainFullBridgeIII) {
        hasPole = g.poissonRatio != 1.0;
        // The test for 1 also avoids a division by zero. With a Poisson ratio of 0.3 and a gage
        // factor of 2 the pole is 2 / (-0.7 * 2), about -1.4286.
        pole = hasPole ? 2.0 / ((g.poissonRatio - 1.0) * g.gageFactor) : pole;
    } else if (g.configuration == kStrainHalfBridgeI) {
        hasPole = g.poissonRatio != 1.0;
        // As above, but the lead factor shifts the pole: with 1.01 it lies at about -1.4429.
        pole = hasPole ? (k * 2.0) / ((g.poissonRatio - 1.0) * g.gageFactor) : pole;
    } else if (g.configuration == kStrainQuarterBridgeI || g.configuration == kStrainQuarterBridgeII) {
        // With a lead factor of 1.01 and a gage factor of 2 the pole is at -1.01.
        pole = (k * -2.0) / g.gageFactor;
    }
    if (!hasPole) {
        low = -kStrainBound;
        high = kStrainBound;
    } else if (std::fabs(pole + kPoleMargin) <= std::fabs(pole - kPoleMargin)) {
        // A negative pole bounds the range from below: for -1.01, the distances 1.009 and 1.011
        // choose this branch, giving -1.009 to 100.
        low = pole + kPoleMargin;
        high = kStrainBound;
    } else {
        // A positive pole bounds it from above: a Poisson ratio of 1.5 with a gage factor of 2
        // puts it at 2 in a full bridge III, giving -100 to 1.999.
        low = -kStrainBound;
        high = pole - kPoleMargin;
    }
}

void tStrainGaugeExpert::computeStrainRange(tStatus2& status) {
    const int32_t configuration = _configuration.getAttributeValueRef(status);
    if (status.isFatal())
        return;
    // These equations have no pole, so fixed bounds serve and neither the gage parameters nor the
    // excitation are read.
    if (configuration == kStrainFullBridgeI || configuration == kStrainFullBridgeII ||
        configuration == kStrainHalfBridgeII) {
        _lowStrain = -kStrainBound;
        _highStrain = kStrainBound;
        _lowVoltage = -kVoltageBound;
        _highVoltage = kVoltageBound;
        return;
    }
    tGauge g;
    if (!gauge(g, status))
        return;
    // Strain limits come first, as the voltage limits are these two strains put through the bridge
    // equation.
    strainLimits(g, _lowStrain, _highStrain);
    // The bridge's own volts, without the gain adjustment.
    auto volts = [&](double strain) {
        return nQZFLAV100::strainToBridgeValue(strain, static_cast<uint32_t>(configuration), g.poissonRatio,
                                               g.resistance, g.leadResistance, g.offset, g.gageFactor, 1.0,
                                               _excitation.inUse());
    };
    const double low = volts(_lowStrain);
    const double high = volts(_highStrain);
    // Ordered by value, since an equation that falls with strain gives the higher voltage at the
    // lower strain.
    _lowVoltage = high < low ? high : low;
    _highVoltage = high < low ? low : high;
}

void tStrainGaugeExpert::buildSteps(tStatus2& status) {
    // Taken before the change test, so that an excitation altered by the device refreshes the
    // expression in this same build.
    if (_excitation.takeAtBuild(*this, status))
        markRangeChanged();
    if (status.isFatal())
        return;
    // With no change pending, the expression keeps the parameters of the earlier build.
    if (isRangeChanged()) {
        tGauge g;
        // Parameters and excitation are both checked before the first setter, so a failure does
        // not leave the expression with a mix of old and new settings.
        if (!gauge(g, status) || !_excitation.ensureUsable(*this, status))
            return;
        _strainExpression.setStrainGageConfiguration(static_cast<uint32_t>(g.configuration));
        _strainExpression.setPoissonRatio(g.poissonRatio);
        _strainExpression.setNominalGageResistance(g.resistance);
        _strainExpression.setLeadWireResistance(g.leadResistance);
        // This is the offset worked out by getInitialBridgeOffset, not the initial voltage
        // attribute as such.
        _strainExpression.setInitialBridgeVoltage(g.offset);
        _strainExpression.setGageFactor(g.gageFactor);
        _strainExpression.setGainAdjustment(g.gain);
        _strainExpression.setExcitationValue(_excitation.inUse());
    }
    takeLowerInput(_strainExpression, tLowerInputChange::kAsReported, status);
}

nQZVRQL200::iInputExpression* tStrainGaugeExpert::getInputExpression(int32_t& changed, tStatus2& status) {
    return handUpExpression(_strainExpression, changed, status);
}

nQZVRQL200::iInputExpression* tStrainGaugeExpert::getNormalizedInputExpression(tStatus2& status) {
    // The excitation is a divisor below, so an unusable one yields no expression.
    if (!_excitation.ensureUsable(*this, status))
        return nullptr;
    // Set anew on each call, so the ratio follows the excitation now in use: at 2.5 V the slope is
    // 0.4, and 0.005 V reads as 0.002 V/V.
    _ratiometric.setScalingValues(1.0 / _excitation.inUse(), 0.0);
    // The lower provider's changed flag is dropped, as this method has no way to report it.
    int32_t ignored = 0;
    nQZVRQL200::iInputExpression* below = lowerInputExpression(ignored, status);
    if (status.isNotFatal())
        _ratiometric.setInputPtr(below);
    return &_ratiometric;
}

// ---- conversions ----

double tStrainGaugeExpert::normalizedToElectrical(double value, tStatus2& status) {
    // The normalized value is the bridge ratio in V/V: 0.002 at 2.5 V gives 0.005 V. If the
    // excitation is refused, the value comes back unconverted.
    return _excitation.ensureUsable(*this, status) ? value * _excitation.inUse() : value;
}

double tStrainGaugeExpert::electricalToNormalized(double value, tStatus2& status) {
    return _excitation.ensureUsable(*this, status) ? value / _excitation.inUse() : value;
}

// Hands out the limits last stored by computeStrainRange, whichever limit is being converted. The
// fields are filled even on false, so the result has to be tested.
bool tStrainGaugeExpert::conversionBounds(int32_t, tConversionBounds& bounds, tStatus2& status) {
    bounds.electricalLow = _lowVoltage;
    bounds.electricalHigh = _highVoltage;
    bounds.physicalLow = _lowStrain;
    bounds.physicalHigh = _highStrain;
    return _excitation.ensureUsable(*this, status);
}

void tStrainGaugeExpert::physicalFromElectrical(double& value, int32_t, int32_t, tStatus2& status) {
    tGauge g;
    if (!gauge(g, status))
        return;
    // Converts the value in place and includes the gain adjustment, which the voltage limits leave
    // out.
    nQZFLAV100::bridgeValueToStrain(value, static_cast<uint32_t>(g.configuration), g.poissonRatio,
                                    g.resistance, g.leadResistance, g.offset, g.gageFactor, g.gain,
                                    _excitation.inUse());
}

void tStrainGaugeExpert::electricalFromPhysical(double& value, int32_t, int32_t, tStatus2& status) {
    tGauge g;
    if (!gauge(g, status))
        return;
    // The inverse takes the same parameters in the same order, so that a strain converted to volts
    // can be converted back. A failed read leaves the value as it was.
    value = nQZFLAV100::strainToBridgeValue(value, static_cast<uint32_t>(g.configuration), g.poissonRatio,
                                            g.resistance, g.leadResistance, g.offset, g.gageFactor, g.gain,
                                            _excitation.inUse());
}

// ---- connection ----

void tStrainGaugeExpert::updateConnectionInfo(tStatus2& status) {
    // The naming argument selects the strain gauge names in a helper that works from the bridge
    // excitation and configuration.
    updateBridgeConnection(_excitation, _configuration, status, tBridgeNaming::kStrainGauge);
}

} // namespace nQZTOVK100
