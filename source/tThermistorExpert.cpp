/*
 * Converts between the voltage measured on a thermistor and its temperature, either by the
 * Steinhart-Hart equation or through a table. Verification settles excitation, wiring and
 * reference resistor, takes what the device supplies and computes the voltage bounds. Build then
 * fills the expressions that turn the lower input into scaled values. The conversion methods share
 * the excitation in use with both steps, and ensureSettingsInUse provides it when a conversion is
 * asked for before verification.
 */
#include "tThermistorExpert.h"

#include <cmath>

#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "qzflav/thermocoupleConvert.h"
#include "qzhlx/reportKeys.h"
#include "qzplov/tGenericStatusDescription.h"
#include "qztrax/tPropertyIDReportable.h"
#include "qztrax/tStatus2Description.h"
#include "tUnitsConversion.h"

namespace nQZTOVK100 {

namespace {

using nQZHLX200::attributeCast;
using nQZHLX200::tAttribute;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tThermistorExpert";

// The last row starts with null because checkDivider refuses voltage excitation with two wires.
const tConnectionNames kConnectionNames = {
    u"Resistive Temperature Ext Excit",
    u"Thermistor Ext Vex",
    {u"Resistive Temperature 2-Wire", u"Resistive Temperature 3-Wire", u"Resistive Temperature 4-Wire"},
    {nullptr, u"Thermistor Vex 3-Wire", u"Thermistor Vex 4-Wire"}};

// The temperatures a thermistor channel converts.
constexpr double kLowestTemperature = -50.0;
constexpr double kHighestTemperature = 300.0;
constexpr double kZeroCelsius = 273.15;

// The smallest reference resistor a voltage divider may have.
constexpr double kSmallestR1 = 1e-07;

} // namespace

// In export order, which is also the order of binding and reset. Everything but the source enters
// the pushed range; the source, kind and wiring name the connection; what the scale expressions
// take from the attributes enters the scale.
constexpr tOwnAttribute tThermistorExpert::kAttributes[] = {
    QZ_COMPONENT_ATTRIBUTE(tThermistorExpert, _excitation, source).with(kRoleNamesConnection),
    QZ_COMPONENT_ATTRIBUTE(tThermistorExpert, _excitation, kind)
        .with(kRoleNamesConnection | kRoleEntersConversion | kRoleEntersScale),
    QZ_COMPONENT_ATTRIBUTE(tThermistorExpert, _excitation, actual).with(kRoleEntersConversion),
    QZ_OWN_ATTRIBUTE(tThermistorExpert, _r1).with(kRoleEntersConversion | kRoleEntersScale),
    QZ_COMPONENT_ATTRIBUTE(tThermistorExpert, _excitation, wiring)
        .with(kRoleNamesConnection | kRoleEntersConversion | kRoleEntersScale),
    QZ_COMPONENT_ATTRIBUTE(tThermistorExpert, _excitation, leadResistance)
        .with(kRoleEntersConversion | kRoleEntersScale),
    QZ_COMPONENT_ATTRIBUTE(tThermistorExpert, _excitation, value).with(kRoleEntersConversion),
    QZ_OWN_ATTRIBUTE(tThermistorExpert, _a).with(kRoleEntersConversion | kRoleEntersScale),
    QZ_OWN_ATTRIBUTE(tThermistorExpert, _b).with(kRoleEntersConversion | kRoleEntersScale),
    QZ_OWN_ATTRIBUTE(tThermistorExpert, _c).with(kRoleEntersConversion | kRoleEntersScale),
    QZ_OWN_ATTRIBUTE(tThermistorExpert, _offset).with(kRoleEntersConversion | kRoleEntersScale),
    QZ_OWN_ATTRIBUTE(tThermistorExpert, _scaleType).with(kRoleEntersConversion | kRoleEntersScale),
    QZ_OWN_ATTRIBUTE(tThermistorExpert, _tableX).with(kRoleEntersConversion | kRoleEntersScale),
    QZ_OWN_ATTRIBUTE(tThermistorExpert, _tableY).with(kRoleEntersConversion | kRoleEntersScale),
};

namespace {
// Has to follow the definition of kAttributes, whose contents this constant expression needs.
constexpr tExpertDeclaration kDeclaration = declareExpert<tThermistorExpert>(
    "nQZTOVK100::tThermistorAttributeRangeInitializer", tThermistorExpert::kAttributes);
} // namespace

QZ_DEFINE_CLASS(tThermistorExpert)

tThermistorExpert::tThermistorExpert()
    : tTransducerExpert(kDeclaration),
      _excitation(kRuleKindRequired | kRuleRefusedInternalUnavailable | kRuleTerminalsOnlyWhenSet) {}

tThermistorExpert::~tThermistorExpert() = default;

// Both tables start out empty, and checkTables refuses an empty one, so table scaling works only
// after the user or the device has supplied both.
void tThermistorExpert::bindAttributes(tStatus2& status) {
    const tList empty;
    _tableX.setDefaultValue(empty, status);
    _tableY.setDefaultValue(empty, status);
}

// ---- settings ----

int32_t tThermistorExpert::scaleType(tStatus2& status) {
    const int32_t type = _scaleType.getAttributeValueRef(status);
    // The 0 is a filler for a failed read; the failure itself stays in the status.
    return status.isNotFatal() ? type : 0;
}

bool tThermistorExpert::checkDivider(tStatus2& status) {
    const bool voltage = _excitation.isVoltageKind(status);
    const int32_t wires = _excitation.wiring.getAttributeValueRef(status);
    const double r1 = _r1.getAttributeValueRef(status);
    // One test covers the three reads above.
    if (status.isFatal())
        return false;
    // The reference resistor matters only when a voltage drives it in series with the thermistor;
    // for other kinds its value is not looked at.
    if (!voltage)
        return true;
    // Two wires are refused first, so only one of the two errors is reported. The negated
    // comparison also refuses a NaN resistor, which a plain less-than would let through; 1e-07
    // itself is accepted.
    if (wires == 2)
        tExcitationAndWiring::reportRefused(*this, kErrorTwoWireVoltageExcitation, status);
    else if (!(r1 >= kSmallestR1))
        tExcitationAndWiring::reportRefused(*this, kErrorReferenceResistorTooSmall, status);
    return status.isNotFatal();
}

// Fills in from the layer below what the user has not set. The scale type is settled first because
// it decides whether coefficients or tables are wanted.
void tThermistorExpert::takeDeviceSettings(tStatus2& status) {
    if (status.isFatal())
        return;
    // The device's look-ups never fail the channel: a device without them supplies nothing.
    tStatus2 scratch;
    if (_scaleType.getState() != nQZHLX200::kAttributeStateUser) {
        auto* below = attributeCast<tAttribute<int32_t>>(findBelow(kAttrThermistorScaleType, scratch));
        // A layer below without the attribute means Steinhart-Hart.
        const int32_t type = below ? below->getAttributeValueRef(scratch) : kScaleTypeSteinhartHart;
        if (scratch.isNotFatal())
            pushExpertValue(_scaleType, type, status);
    }
    const int32_t type = scaleType(status);
    if (type == kScaleTypeSteinhartHart) {
        tAttribute<double>* own[] = {&_a, &_b, &_c, &_offset};
        // A single user coefficient keeps all the device's out: a user's A with a device's B and C
        // would describe neither thermistor.
        for (const tAttribute<double>* attribute : own)
            if (attribute->getState() == nQZHLX200::kAttributeStateUser)
                return;
        // Only a device with all four has a coefficient set.
        tAttribute<double>* below[4] = {};
        // All four are looked up before the first is pushed, so a device lacking one does not
        // leave a partly replaced set.
        for (int i = 0; i < 4; ++i) {
            below[i] = attributeCast<tAttribute<double>>(findBelow(own[i]->getID(), scratch));
            if (!below[i] || scratch.isFatal())
                return;
        }
        for (int i = 0; i < 4; ++i) {
            const double value = below[i]->getAttributeValueRef(scratch);
            if (scratch.isNotFatal())
                pushExpertValue(*own[i], value, status);
        }
    } else if (type == kScaleTypeTable) {
        // Unlike the coefficients, the tables are taken one by one: a user's X stays while Y may
        // come from the device. checkTables compares their lengths afterwards.
        for (tAttribute<tList>* table : {&_tableX, &_tableY}) {
            if (table->getState() == nQZHLX200::kAttributeStateUser)
                continue;
            auto* below = attributeCast<tAttribute<tList>>(findBelow(table->getID(), scratch));
            if (!below || scratch.isFatal())
                continue;
            const tList& value = below->getAttributeValueRef(scratch);
            if (scratch.isNotFatal())
                pushExpertValue(*table, value, status);
        }
    }
}

bool tThermistorExpert::checkTables(tStatus2& status) {
    const tList& x = _tableX.getAttributeValueRef(status);
    const tList& y = _tableY.getAttributeValueRef(status);
    if (status.isFatal())
        return false;
    // The first fault found is the one told: an empty X, then an empty Y, then unequal lengths.
    int32_t code = 0;
    if (x.empty())
        code = kErrorTablePreScaledEmpty;
    else if (y.empty())
        code = kErrorTableScaledEmpty;
    else if (x.size() != y.size())
        code = kErrorTableSizesDiffer;
    if (code == 0)
        return true;
    nQZPLOV100::tGenericStatusDescription description;
    description.set(nQZPLOV100::kUsageChannelName, _channelName, status);
    // An empty X names only X and an empty Y only Y. Unequal lengths, such as 3 entries against 2,
    // name both attributes.
    if (code != kErrorTableScaledEmpty)
        description.setWithAttributeID(nQZPLOV100::kUsageAttribute, kAttrThermistorTableX, status);
    if (code != kErrorTablePreScaledEmpty)
        description.setWithAttributeID(nQZPLOV100::kUsageAttribute, kAttrThermistorTableY, status);
    if (status.isNotFatal())
        QZ_RAISE(status, code, &description);
    return false;
}

bool tThermistorExpert::ensureSettingsInUse(tStatus2& status) {
    if (status.isFatal())
        return false;
    // Reached with 0 when a conversion comes before verification. The configured excitation then
    // serves until verification takes over.
    if (_inUseComputed == 0) {
        _excitation.useConfigured(status);
        if (status.isFatal())
            return false;
        _inUseComputed = 1;
        computeElectricalBounds(status);
    }
    // Checked on every call, not just the first, since the value in use may have been replaced in
    // between.
    return _excitation.checkUsable(_excitation.inUse(), *this, status);
}

// Reads the eight settings of the equation in one go and tests the status once at the end. On
// false the structure must not be used.
bool tThermistorExpert::readSteinhartHart(tSteinhartHart& parameters, tStatus2& status) {
    parameters.wires = _excitation.wiring.getAttributeValueRef(status);
    parameters.kind = static_cast<uint32_t>(_excitation.kind.getAttributeValueRef(status));
    parameters.r1 = _r1.getAttributeValueRef(status);
    parameters.lead = _excitation.leadResistance.getAttributeValueRef(status);
    parameters.a = _a.getAttributeValueRef(status);
    parameters.b = _b.getAttributeValueRef(status);
    parameters.c = _c.getAttributeValueRef(status);
    parameters.offset = _offset.getAttributeValueRef(status);
    return status.isNotFatal();
}

// The 0.0 for a failed read looks like a real voltage, so callers have to test the status before
// using the result.
double tThermistorExpert::voltageOf(double temperature, tStatus2& status) {
    tSteinhartHart p;
    if (!readSteinhartHart(p, status))
        return 0.0;
    // Takes the excitation in use and not the configured attribute, so the voltages follow what
    // the device really applies.
    return nQZFLAV100::thermistorTemperatureToMeasuredVoltage(
        temperature, p.wires, p.kind, _excitation.inUse(), p.r1, p.lead, p.a, p.b, p.c, p.offset);
}

void tThermistorExpert::computeElectricalBounds(tStatus2& status) {
    // Only Steinhart-Hart has them; a table bounds itself.
    if (scaleType(status) != kScaleTypeSteinhartHart)
        return;
    const double high = voltageOf(kHighestTemperature, status);
    const double low = voltageOf(kLowestTemperature, status);
    if (status.isFatal())
        return;
    // Infinite or NaN limits would make the bounds useless, so a coefficient is reported and the
    // earlier bounds stay as they were.
    if (!std::isfinite(high) || !std::isfinite(low)) {
        reportCoefficientWithoutVoltage(status);
        return;
    }
    // The names high and low refer to temperature here. A thermistor whose resistance falls with
    // heat may give 0.1 V at 300 degC and 4.9 V at -50 degC; the swap stores 0.1 as the electrical
    // low and 4.9 as the high.
    _electricalHigh = high < low ? low : high;
    _electricalLow = high < low ? high : low;
}

void tThermistorExpert::reportCoefficientWithoutVoltage(tStatus2& status) {
    tSteinhartHart p;
    if (!readSteinhartHart(p, status))
        return;
    // Tests a trial set at both ends of the range; one end without a finite voltage is enough to
    // fail it.
    const auto converts = [&](const tSteinhartHart& k) {
        for (double t : {kLowestTemperature, kHighestTemperature})
            if (!std::isfinite(nQZFLAV100::thermistorTemperatureToMeasuredVoltage(
                    t, k.wires, k.kind, _excitation.inUse(), k.r1, k.lead, k.a, k.b, k.c, k.offset)))
                return false;
        return true;
    };
    // The coefficient whose default would let the range convert is the one told; A when none
    // alone does.
    const struct {
        tAttribute<double>* attribute;
        // Pairs each attribute with its field, so the default tried and the value reported belong
        // to the same coefficient.
        double tSteinhartHart::*member;
    } candidates[] = {{&_a, &tSteinhartHart::a}, {&_b, &tSteinhartHart::b}, {&_c, &tSteinhartHart::c}};
    const auto* blamed = &candidates[0];
    for (const auto& candidate : candidates) {
        // A fresh copy each time, so exactly one coefficient is at its default. The search stops
        // at the first that helps: if B's default and C's default would each do, B is reported.
        tSteinhartHart trial = p;
        trial.*candidate.member = candidate.attribute->getDefaultValue();
        if (converts(trial)) {
            blamed = &candidate;
            break;
        }
    }
    // Reports the value that was set, from p, and not the default that was tried.
    reportCoefficientWithoutFiniteRange(
        u"with this coefficient the thermistor's range of -50 to 300 degC converts to no finite voltage",
        blamed->attribute->getID(), p.*blamed->member, _channelName, QZ_ORIGIN, status);
}

// Finds the factor between normalized and electrical values: the excitation itself, or for voltage
// excitation the excitation divided by the reference resistor. 2.5 V over 5000 ohms gives 0.0005.
bool tThermistorExpert::gainOf(double& gain, tStatus2& status) {
    if (!ensureSettingsInUse(status))
        return false;
    gain = _excitation.inUse();
    // A false answer may also come from a failed read, hence the status as the result.
    if (!_excitation.isVoltageKind(status))
        return status.isNotFatal();
    const double r1 = _r1.getAttributeValueRef(status);
    if (status.isFatal())
        return false;
    // Repeated from checkDivider because a conversion can run before verification has checked the
    // resistor, and the value is a divisor below.
    if (!(r1 >= kSmallestR1)) {
        tExcitationAndWiring::reportRefused(*this, kErrorReferenceResistorTooSmall, status);
        return false;
    }
    gain /= r1;
    return true;
}

// ---- verification and chain ----

void tThermistorExpert::verifySteps(tStatus2& status) {
    // The divider is checked whenever what it depends on changed, not only with the source.
    const bool dividerChanged = _excitation.source.getValidMark() == 0 ||
                                _excitation.kind.getValidMark() == 0 ||
                                _excitation.wiring.getValidMark() == 0 || _r1.getValidMark() == 0;
    _excitation.pushSource(*this, status);
    if (status.isFatal() || (dividerChanged && !checkDivider(status)))
        return;
    // Kind and value of the excitation go down only when the device supplies it; the wiring goes
    // down for either source.
    if (_excitation.isInternal(status)) {
        markRangeChanged(_excitation.pushKind(*this, status));
        _excitation.pushValue(*this, status);
    }
    markRangeChanged(_excitation.pushWiring(*this, status));
    if (status.isFatal())
        return;
    markRangeChanged(_excitation.takeAtVerification(*this, status));
    // Keeps ensureSettingsInUse from replacing the excitation just taken with the configured one.
    _inUseComputed = 1;

    // Before the range goes down: what the device supplies enters it.
    takeDeviceSettings(status);
    // Only now can the tables be judged, since the device may have supplied one or both a step
    // earlier.
    if (scaleType(status) == kScaleTypeTable && !checkTables(status))
        return;
    // Reported in the units of the experts above; at the top of the stack in degC.
    checkLimitsWithin(kLowestTemperature, kHighestTemperature, status);
    // The bounds belong to the excitation, coefficients and leads in use, whichever changed.
    computeElectricalBounds(status);
}

void tThermistorExpert::buildSteps(tStatus2& status) {
    // Build may settle on another excitation than verification did. The bounds were computed from
    // the old one, so they are redone when the value differs.
    const double before = _excitation.inUse();
    markRangeChanged(_excitation.takeAtBuild(*this, status));
    if (status.isFatal())
        return;
    if (_excitation.inUse() != before)
        computeElectricalBounds(status);

    // The expressions are refilled only when the range moved or an attribute that enters the scale
    // is still unprocessed.
    if (isRangeChanged() || isAnyOwnAttributeUnprocessed(kRoleEntersScale)) {
        if (!ensureSettingsInUse(status))
            return;
        const int32_t type = scaleType(status);
        if (type == kScaleTypeSteinhartHart) {
            tSteinhartHart p;
            if (!readSteinhartHart(p, status))
                return;
            _thermistorExpression.setResistanceConfiguration(p.wires);
            _thermistorExpression.setExcitationKind(p.kind);
            _thermistorExpression.setExcitationValue(_excitation.inUse());
            _thermistorExpression.setR1(p.r1);
            _thermistorExpression.setLeadWireResistance(p.lead);
            _thermistorExpression.setA(p.a);
            _thermistorExpression.setB(p.b);
            _thermistorExpression.setC(p.c);
            _thermistorExpression.setExtraParameter(p.offset);
            // The host's thermistor scaler delivers kelvins.
            _outputExpression.setScalingValues(1.0, -kZeroCelsius);
            // The output stage takes the thermistor stage's kelvins and shifts them: 298.15
            // becomes 25 degC.
            _outputExpression.setInputPtr(&_thermistorExpression);
            markRangeChanged();
        } else if (type == kScaleTypeTable) {
            if (!checkTables(status))
                return;
            _tableExpression.setScalingValues(_tableX.getCurrentValue(), _tableY.getCurrentValue(), status);
            if (status.isFatal())
                return;
            // The table already yields final values, so the output stage passes them through.
            // Keeping it as the head in both modes lets getInputExpression hand up the same
            // object.
            _outputExpression.setScalingValues(1.0, 0.0);
            _outputExpression.setInputPtr(&_tableExpression);
            markRangeChanged();
        }
    }
    // Outside the condition above, because the input below can change while the scale does not.
    // Both expressions are connected, whichever is in use.
    takeLowerInput(_thermistorExpression, tLowerInputChange::kAsReported, status);
    takeLowerInput(_tableExpression, tLowerInputChange::kAsReported, status);
}

nQZVRQL200::iInputExpression* tThermistorExpert::getInputExpression(int32_t& changed, tStatus2& status) {
    return handUpExpression(_outputExpression, changed, status);
}

// Builds a separate path that skips the temperature scaling and feeds on the lower input directly.
nQZVRQL200::iInputExpression* tThermistorExpert::getNormalizedInputExpression(tStatus2& status) {
    double gain = 0.0;
    if (!gainOf(gain, status))
        return nullptr;
    const double lead = _excitation.leadOffset(status);
    int32_t ignored = 0;
    nQZVRQL200::iInputExpression* below = lowerInputExpression(ignored, status);
    if (status.isFatal())
        return nullptr;
    // Applies the same arithmetic as electricalToNormalized: with a gain of 0.0005 and a lead
    // offset of 5, an input of 1.0 gives 2000 - 5 = 1995.
    _normalizedExpression.setScalingValues(1.0 / gain, -lead);
    _normalizedExpression.setInputPtr(below);
    return &_normalizedExpression;
}

// ---- conversions ----

double tThermistorExpert::normalizedToElectrical(double value, tStatus2& status) {
    double gain = 0.0;
    if (!gainOf(gain, status))
        return value;
    const double lead = _excitation.leadOffset(status);
    // The inverse of electricalToNormalized: (1995 + 5) * 0.0005 gives 1.0 again. The lead offset
    // is added before the gain is applied, and a failure returns the input unchanged.
    return status.isFatal() ? value : (value + lead) * gain;
}

double tThermistorExpert::electricalToNormalized(double value, tStatus2& status) {
    double gain = 0.0;
    if (!gainOf(gain, status))
        return value;
    const double lead = _excitation.leadOffset(status);
    return status.isFatal() ? value : value / gain - lead;
}

bool tThermistorExpert::conversionBounds(int32_t, tConversionBounds& bounds, tStatus2& status) {
    if (!ensureSettingsInUse(status))
        return false;
    const int32_t type = scaleType(status);
    // Bounds are set for Steinhart-Hart only. For a table they are left untouched, as interpolate
    // works out the limits from the entries.
    if (type == kScaleTypeSteinhartHart) {
        bounds.electricalLow = _electricalLow;
        bounds.electricalHigh = _electricalHigh;
        bounds.physicalLow = kLowestTemperature;
        bounds.physicalHigh = kHighestTemperature;
        bounds.rules = kBoundsClampResult | kBoundsOwnConversionOnly;
    }
    return status.isNotFatal();
}

// Serves both directions: the caller chooses which table is searched and which one supplies the
// result.
bool tThermistorExpert::interpolate(double& value, const tList& from, const tList& to, int32_t coerce,
                                    tStatus2& status) {
    // Guarantees that both tables are filled and equally long, which the access to from[0] below
    // relies on.
    if (!checkTables(status))
        return false;
    double smallest = from[0];
    double largest = from[0];
    // The limits are found by a full scan, so the entries need not be in order here.
    for (double entry : from) {
        smallest = entry < smallest ? entry : smallest;
        largest = entry > largest ? entry : largest;
    }
    // With coerce at 0 a value beyond the table is an error that names the minimum or the maximum.
    // For entries from 1 to 5, a value of 7 names the maximum; with any other coerce it is treated
    // as 5.
    if (coerce == 0 && (value < smallest || value > largest)) {
        nQZTRAX100::tStatus2Description description;
        description.addReportItem(nQZHLX200::kReportKeyPropertyID,
                                  nQZTRAX100::tPropertyIDReportable(value < smallest ? kAttrMin : kAttrMax),
                                  status);
        if (status.isNotFatal())
            QZ_RAISE(status, kErrorRangeOutsideTable, &description);
        return false;
    }
    const double within = value < smallest ? smallest : (value > largest ? largest : value);
    value = tUnitsConversion::interpolateTable(within, from, to, status);
    return status.isNotFatal();
}

void tThermistorExpert::physicalFromElectrical(double& value, int32_t, int32_t coerce, tStatus2& status) {
    const int32_t type = scaleType(status);
    // Only the table path looks at coerce; the equation converts the value as it comes.
    if (type == kScaleTypeTable) {
        interpolate(value, _tableX.getCurrentValue(), _tableY.getCurrentValue(), coerce, status);
        return;
    }
    if (type != kScaleTypeSteinhartHart)
        return;
    tSteinhartHart p;
    // value changes only after the parameters were read; otherwise the caller gets its input back.
    if (readSteinhartHart(p, status))
        value = nQZFLAV100::thermistorVoltageToTemperature(value, p.wires, p.kind, _excitation.inUse(), p.r1,
                                                           p.lead, p.a, p.b, p.c, p.offset, status);
}

void tThermistorExpert::electricalFromPhysical(double& value, int32_t, int32_t coerce, tStatus2& status) {
    const int32_t type = scaleType(status);
    if (type == kScaleTypeTable) {
        // The tables change places compared with physicalFromElectrical, so the limits now come
        // from the Y entries.
        interpolate(value, _tableY.getCurrentValue(), _tableX.getCurrentValue(), coerce, status);
        return;
    }
    if (type != kScaleTypeSteinhartHart)
        return;
    // Held in a local first: voltageOf returns 0.0 on failure, and that must not overwrite the
    // caller's value.
    const double volts = voltageOf(value, status);
    if (status.isNotFatal())
        value = volts;
}

// ---- connection ----

void tThermistorExpert::updateConnectionInfo(tStatus2& status) {
    updateExcitedConnection(_excitation, kConnectionNames, status);
}

} // namespace nQZTOVK100
