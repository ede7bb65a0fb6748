#include "tRTDExpert.h"

#include <cmath>
#include <limits>

#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "qzflav/thermocoupleConvert.h"
#include "qzhlx/tContinuousRangeErrorDescription.h"
#include "tInputTEDSLinearScaleExpression.h"

namespace nQZTOVK100 {

namespace {

using nQZHLX200::attributeCast;
using nQZHLX200::tAttribute;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tRTDExpert";

const tConnectionNames kConnectionNames = {
    u"Resistive Temperature Ext Excit",
    nullptr,
    {u"Resistive Temperature 2-Wire", u"Resistive Temperature 3-Wire", u"Resistive Temperature 4-Wire"},
    {}};

// The temperatures an RTD channel converts.
constexpr double kLowestTemperature = -273.15;
constexpr double kHighestTemperature = 800.0;

// The smallest A the custom set may have.
constexpr double kSmallestCustomA = 1e-300;

// IEC 60751, the set a blamed custom coefficient is tried against.
constexpr tRTDExpert::tCoefficients kIec60751 = {0.0039083, -5.775e-07, -4.183e-12};

const struct {
    int32_t type;
    tRTDExpert::tCoefficients coefficients;
} kCoefficientSets[] = {
    {kRtdTypeAlpha3920, {0.0039787, -5.8686e-07, -4.167e-12}},
    {kRtdTypeAlpha3915, {0.0039739, -5.87e-07, -4.4e-12}},
    {kRtdTypeAlpha3851, kIec60751},
    {kRtdTypeAlpha3750, {0.00381, -6.02e-07, -6e-12}},
    {kRtdTypeAlpha3911, {0.0039692, -5.8495e-07, -4.233e-12}},
    {kRtdTypeAlpha3930, {0.0039888, -5.915e-07, -3.85e-12}},
};

// The voltage the sensor gives at t: R0 (1 + A t + B t^2 + C (t - 100) t^3), the C term below
// 0 degC only, plus the leads the wiring leaves in, times the current.
double sensorVolts(double t, const tRTDExpert::tCoefficients& k, double r0, double leads, double current) {
    const double cold = t < 0.0 ? k.c * (t - 100.0) * t * t * t : 0.0;
    return (r0 * (1.0 + k.a * t + k.b * t * t + cold) + leads) * current;
}

// Whether both ends of the RTD's range convert to finite voltages and back to finite temperatures.
bool rangeConverts(const tRTDExpert::tCoefficients& k, double r0, double leadResistance, int32_t wires,
                   double leads, double current) {
    for (double t : {kLowestTemperature, kHighestTemperature}) {
        double value = sensorVolts(t, k, r0, leads, current);
        if (!std::isfinite(value))
            return false;
        nQZFLAV100::rtdVoltageToTemperature(value, current, r0, k.a, k.b, k.c, leadResistance, wires);
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

} // namespace

// A, B and C, the coefficients of the custom set.
constexpr uint32_t kRoleCustomCoefficient = kRoleFirstOfExpert;

// In export order, which is also the order of binding and reset. R0, the type, A, B and the
// currents enter the pushed range; the type and the source name the connection with the wiring;
// R0, the type, the leads and the wiring enter the RTD scale.
constexpr tOwnAttribute tRTDExpert::kAttributes[] = {
    QZ_OWN_ATTRIBUTE(tRTDExpert, _rtdType).with(kRoleEntersConversion | kRoleEntersScale),
    QZ_COMPONENT_ATTRIBUTE(tRTDExpert, _excitation, kind),
    QZ_COMPONENT_ATTRIBUTE(tRTDExpert, _excitation, source).with(kRoleNamesConnection),
    QZ_COMPONENT_ATTRIBUTE(tRTDExpert, _excitation, actual).with(kRoleEntersConversion),
    QZ_OWN_ATTRIBUTE(tRTDExpert, _r0).with(kRoleEntersConversion | kRoleEntersScale),
    QZ_COMPONENT_ATTRIBUTE(tRTDExpert, _excitation, value).with(kRoleEntersConversion),
    QZ_COMPONENT_ATTRIBUTE(tRTDExpert, _excitation, wiring).with(kRoleNamesConnection | kRoleEntersScale),
    QZ_OWN_ATTRIBUTE(tRTDExpert, _a).with(kRoleEntersConversion | kRoleCustomCoefficient),
    QZ_OWN_ATTRIBUTE(tRTDExpert, _b).with(kRoleEntersConversion | kRoleCustomCoefficient),
    QZ_OWN_ATTRIBUTE(tRTDExpert, _c).with(kRoleCustomCoefficient),
    QZ_COMPONENT_ATTRIBUTE(tRTDExpert, _excitation, leadResistance).with(kRoleEntersScale),
};

namespace {
// A later initialisation also puts the range and the connection back to their defaults.
constexpr tExpertDeclaration kDeclaration =
    declareExpert<tRTDExpert>("nQZTOVK100::tRTDAttributeRangeInitializer", tRTDExpert::kAttributes,
                              kOptionResetRangeOnReinitialization);
} // namespace

QZ_DEFINE_CLASS(tRTDExpert)

tRTDExpert::tRTDExpert()
    : tTransducerExpert(kDeclaration), _rtdType(kAttrRtdType), _r0(kAttrRtdR0), _a(kAttrRtdA), _b(kAttrRtdB),
      _c(kAttrRtdC),
      _excitation(kRuleKindRequired | kRuleTerminalsOnlyWhenSet | kRuleTerminalsDropEmptyInputs) {}

tRTDExpert::~tRTDExpert() = default;

// ---- settings ----

bool tRTDExpert::isCustomType(tStatus2& status) {
    const int32_t type = _rtdType.getAttributeValueRef(status);
    return status.isNotFatal() && type == kRtdTypeCustom;
}

void tRTDExpert::chooseCoefficients(tCoefficients& coefficients, tStatus2& status) {
    const int32_t type = _rtdType.getAttributeValueRef(status);
    if (status.isFatal())
        return;
    if (type == kRtdTypeCustom) {
        const tCoefficients custom{_a.getAttributeValueRef(status), _b.getAttributeValueRef(status),
                                   _c.getAttributeValueRef(status)};
        if (status.isFatal())
            return;
        // The inverse divides by A and takes the root that holds for A > 0; the bound told is the
        // bound checked.
        if (!(custom.a >= kSmallestCustomA)) {
            nQZHLX200::tContinuousRangeErrorDescription<double> description(
                custom.a, kAttrRtdA, kSmallestCustomA, std::numeric_limits<double>::infinity(), status);
            description.set(nQZPLOV100::kUsageChannelName, _channelName, status);
            if (status.isNotFatal())
                QZ_RAISE(status, kErrorValueOutOfRange, &description);
            return;
        }
        coefficients = custom;
        return;
    }
    for (const auto& set : kCoefficientSets) {
        if (set.type == type) {
            coefficients = set.coefficients;
            return;
        }
    }
}

bool tRTDExpert::customCoefficientsUnprocessed(tStatus2& status) {
    return isCustomType(status) && isAnyOwnAttributeUnprocessed(kRoleCustomCoefficient);
}

bool tRTDExpert::ensureSettingsInUse(tStatus2& status) {
    if (status.isFatal())
        return false;
    if (_inUseComputed == 0) {
        tCoefficients chosen = _coefficients;
        chooseCoefficients(chosen, status);
        _excitation.useConfigured(status);
        if (status.isFatal())
            return false;
        _coefficients = chosen;
        _inUseComputed = 1;
        computeElectricalLimits(status);
    }
    return _excitation.checkUsable(_excitation.inUse(), *this, status);
}

void tRTDExpert::computeElectricalLimits(tStatus2& status) {
    // Starts from the ends of the temperature span and converts both in place. On failure the
    // former limits stay.
    double high = kHighestTemperature;
    double low = kLowestTemperature;
    int32_t inverted = 0;
    convertToElectrical(high, kLimitRoleMaximum, 1, inverted, status);
    convertToElectrical(low, kLimitRoleMinimum, 1, inverted, status);
    if (status.isFatal())
        return;
    // A relation that falls with temperature, such as a linear expression with a negative slope,
    // yields high below low. Ordering the pair keeps the precondition of clamp.
    _electricalHigh = high < low ? low : high;
    _electricalLow = high < low ? high : low;
}

// ---- verification and chain ----

void tRTDExpert::verifySteps(tStatus2& status) {
    _excitation.pushSource(*this, status);
    if (_excitation.isInternal(status)) {
        if (_excitation.pushKind(*this, status))
            markRangeChanged();
        _excitation.pushValue(*this, status);
    }
    _excitation.pushWiring(*this, status);
    if (status.isFatal())
        return;

    if (_excitation.takeAtVerification(*this, status))
        markRangeChanged();

    tCoefficients chosen = _coefficients;
    chooseCoefficients(chosen, status);
    if (status.isFatal())
        return;
    // What the pushed voltages depend on changed: the range goes down again.
    if (isAnyOwnAttributeUnprocessed(kRoleEntersConversion) || customCoefficientsUnprocessed(status))
        markRangeChanged();
    _coefficients = chosen;
    _inUseComputed = 1;

    // Reported in the units of the experts above; at the top of the stack in degC.
    checkLimitsWithin(kLowestTemperature, kHighestTemperature, status);
    // The limits belong to the current, R0 and set in use, whichever of them changed.
    computeElectricalLimits(status);
    checkCustomSetConverts(status);
}

void tRTDExpert::checkCustomSetConverts(tStatus2& status) {
    if (!isCustomType(status))
        return;
    const double r0 = _r0.getAttributeValueRef(status);
    const double leadResistance = _excitation.leadResistance.getAttributeValueRef(status);
    const int32_t wires = _excitation.wiring.getAttributeValueRef(status);
    const double leads = _excitation.leadOffset(status);
    if (status.isFatal())
        return;
    const auto converts = [&](const tCoefficients& k, double withR0) {
        return rangeConverts(k, withR0, leadResistance, wires, leads, _excitation.inUse());
    };
    if (converts(_coefficients, r0))
        return;
    // The coefficient whose IEC 60751 value would let the range convert is the one told, else R0
    // when its default would; A when none alone does.
    struct tCandidate {
        int32_t id;
        double value;
        bool converts;
    };
    const auto withIec = [&](double tCoefficients::*member) {
        tCoefficients trial = _coefficients;
        trial.*member = kIec60751.*member;
        return converts(trial, r0);
    };
    const tCandidate candidates[] = {
        {kAttrRtdA, _coefficients.a, withIec(&tCoefficients::a)},
        {kAttrRtdB, _coefficients.b, withIec(&tCoefficients::b)},
        {kAttrRtdC, _coefficients.c, withIec(&tCoefficients::c)},
        {kAttrRtdR0, r0, converts(_coefficients, _r0.getDefaultValue())},
    };
    const tCandidate* blamed = &candidates[0];
    for (const tCandidate& candidate : candidates) {
        if (candidate.converts) {
            blamed = &candidate;
            break;
        }
    }
    reportCoefficientWithoutFiniteRange(u"with this coefficient the RTD's range of -273.15 to 800 degC "
                                        u"converts to no finite voltage and back",
                                        blamed->id, blamed->value, _channelName, QZ_ORIGIN, status);
}

void tRTDExpert::buildSteps(tStatus2& status) {
    const double before = _excitation.inUse();
    if (_excitation.takeAtBuild(*this, status))
        markRangeChanged();
    if (status.isFatal())
        return;
    if (_excitation.inUse() != before)
        computeElectricalLimits(status);

    if (isRangeChanged() || isAnyOwnAttributeUnprocessed(kRoleEntersScale) ||
        customCoefficientsUnprocessed(status)) {
        if (!ensureSettingsInUse(status))
            return;
        const double r0 = _r0.getAttributeValueRef(status);
        const double lead = _excitation.leadResistance.getAttributeValueRef(status);
        const int32_t wires = _excitation.wiring.getAttributeValueRef(status);
        if (status.isFatal())
            return;
        _rtdExpression.setExcitationCurrent(_excitation.inUse());
        _rtdExpression.setR0(r0);
        _rtdExpression.setA(_coefficients.a);
        _rtdExpression.setB(_coefficients.b);
        _rtdExpression.setC(_coefficients.c);
        _rtdExpression.setLeadWireResistance(lead);
        _rtdExpression.setResistanceConfiguration(wires);
        markRangeChanged();
    }
    takeLowerInput(_rtdExpression, tLowerInputChange::kAlwaysChanged, status);
}

nQZVRQL200::iInputExpression* tRTDExpert::getInputExpression(int32_t& changed, tStatus2& status) {
    return handUpExpression(_rtdExpression, changed, status);
}

nQZVRQL200::iInputExpression* tRTDExpert::getNormalizedInputExpression(tStatus2& status) {
    if (!ensureSettingsInUse(status))
        return nullptr;
    const double lead = _excitation.leadOffset(status);
    int32_t ignored = 0;
    nQZVRQL200::iInputExpression* below = lowerInputExpression(ignored, status);
    if (status.isFatal())
        return nullptr;
    _resistanceExpression.setScalingValues(1.0 / _excitation.inUse(), -lead);
    _resistanceExpression.setInputPtr(below);
    return &_resistanceExpression;
}

// ---- conversions ----

double tRTDExpert::normalizedToElectrical(double value, tStatus2& status) {
    if (!ensureSettingsInUse(status))
        return value;
    const double lead = _excitation.leadOffset(status);
    return status.isFatal() ? value : (value + lead) * _excitation.inUse();
}

double tRTDExpert::electricalToNormalized(double value, tStatus2& status) {
    if (!ensureSettingsInUse(status))
        return value;
    const double lead = _excitation.leadOffset(status);
    return status.isFatal() ? value : value / _excitation.inUse() - lead;
}

bool tRTDExpert::conversionBounds(int32_t, tConversionBounds& bounds, tStatus2& status) {
    if (!ensureSettingsInUse(status))
        return false;
    bounds.electricalLow = _electricalLow;
    bounds.electricalHigh = _electricalHigh;
    bounds.physicalLow = kLowestTemperature;
    bounds.physicalHigh = kHighestTemperature;
    return true;
}

void tRTDExpert::physicalFromElectrical(double& value, int32_t, int32_t, tStatus2& status) {
    const double r0 = _r0.getAttributeValueRef(status);
    const double lead = _excitation.leadResistance.getAttributeValueRef(status);
    const int32_t wires = _excitation.wiring.getAttributeValueRef(status);
    if (status.isFatal())
        return;
    nQZFLAV100::rtdVoltageToTemperature(value, _excitation.inUse(), r0, _coefficients.a, _coefficients.b,
                                        _coefficients.c, lead, wires);
}

void tRTDExpert::electricalFromPhysical(double& value, int32_t, int32_t, tStatus2& status) {
    // The voltage the sensor gives there, the exact inverse of physicalFromElectrical: with the C
    // term below 0 degC and the leads the wiring leaves in, or the device's range falls short of
    // the signal and the limits read back wrong.
    const double r0 = _r0.getAttributeValueRef(status);
    const double lead = _excitation.leadOffset(status);
    if (status.isFatal())
        return;
    value = sensorVolts(value, _coefficients, r0, lead, _excitation.inUse());
}

void tRTDExpert::useConfiguredSettings(bool configured, tStatus2& status) {
    if (!configured) {
        _coefficients = _takenCoefficients;
        return;
    }
    _takenCoefficients = _coefficients;
    chooseCoefficients(_coefficients, status);
}

// ---- connection ----

void tRTDExpert::updateConnectionInfo(tStatus2& status) {
    updateExcitedConnection(_excitation, kConnectionNames, status);
}

} // namespace nQZTOVK100
