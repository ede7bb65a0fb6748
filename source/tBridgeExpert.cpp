/*
 * Turns a bridge's voltage into its ratio to the excitation and, when a scale type is set, on into
 * force, pressure or torque. verifySteps pushes the settings to the device; buildSteps then loads
 * _linearInput with gain, offset and excitation, and lays the chosen scale and the physical units
 * factor over it. _active points to the scale in use, and null means that the linear input goes up
 * alone. The single-value conversions repeat the same arithmetic from the attributes instead of
 * the expressions, so a change to one path has to be made in the other.
 */
#include "tBridgeExpert.h"

#include "bridgeExcitation.h"
#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "qzhlx/reportKeys.h"
#include "qzhlx/tBoundedRangeReportable.h"
#include "qzhlx/tIntrinsicTypeReportable.h"
#include "qztrax/tEnumPropertyReportable.h"
#include "qztrax/tPropertyIDReportable.h"
#include "qztrax/tStatus2Description.h"
#include "tUnitsConversion.h"

namespace nQZTOVK100 {

namespace {

using nQZHLX200::attributeCast;
using nQZHLX200::tAttribute;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tBridgeExpert";

// Goes by the state and not the value, so a setting can count as set even when its value equals
// the default.
bool isSet(const nQZHLX200::tAttributeBase& attribute) {
    return attribute.getState() != nQZHLX200::kAttributeStateDefault;
}

// The code with a property-ID report of the attribute and, under key 36, its enumeration value.
void raiseNamingValue(tStatus2& status, int32_t code, int32_t attributeID, int32_t value, int32_t line) {
    // An earlier failure is kept, and no report is built for a second one.
    if (status.isFatal())
        return;
    nQZTRAX100::tStatus2Description description;
    addPropertyIDReport(description, attributeID, status);
    description.addReportItem(nQZHLX200::kReportKeyValue,
                              nQZTRAX100::tEnumPropertyReportable(attributeID, value), status);
    // The line number comes from the caller, so the report points to the check that failed and not
    // to this helper.
    nQZTRAX100::raiseStatus(status, code, kComponent, kSource, line, &description);
}

// A setting of the physical scale: it enters the conversion and is never marked valid, so that every
// build loads the expressions again.
constexpr tOwnAttribute scaleSetting(tOwnAttribute row, uint32_t rank) {
    // The scale settings take ranks 11 to 21, after ranks 7 to 10 of the resistance, the gain and
    // the two calibration classes.
    return row.with(kRoleEntersConversion).without(kRoleMarkValid).ranked(rank);
}

} // namespace

// In export order. Reset in another order (the ranks); the calibration class names are neither
// exported nor marked valid, and neither are the nominal resistance, the offsets and the scale, so
// that every verification pushes the range and every build loads the expressions again.
constexpr tOwnAttribute tBridgeExpert::kAttributes[] = {
    QZ_COMPONENT_ATTRIBUTE(tBridgeExpert, _excitation, source).with(kRoleNamesConnection),
    QZ_COMPONENT_ATTRIBUTE(tBridgeExpert, _excitation, kind),
    QZ_COMPONENT_ATTRIBUTE(tBridgeExpert, _excitation, value).with(kRoleEntersConversion),
    QZ_COMPONENT_ATTRIBUTE(tBridgeExpert, _excitation, actual).with(kRoleEntersConversion),
    QZ_OWN_ATTRIBUTE(tBridgeExpert, _configuration).with(kRoleNamesConnection),
    QZ_OWN_ATTRIBUTE(tBridgeExpert, _initialVoltage).with(kRoleEntersConversion).without(kRoleMarkValid),
    QZ_OWN_ATTRIBUTE(tBridgeExpert, _initialRatio).with(kRoleEntersConversion).without(kRoleMarkValid),
    QZ_OWN_ATTRIBUTE(tBridgeExpert, _gain).with(kRoleEntersConversion).ranked(8),
    QZ_OWN_ATTRIBUTE(tBridgeExpert, _nominalResistance).without(kRoleMarkValid).ranked(7),
    scaleSetting(QZ_OWN_ATTRIBUTE(tBridgeExpert, _scaleType), 11),
    scaleSetting(QZ_OWN_ATTRIBUTE(tBridgeExpert, _electricalUnits), 12),
    scaleSetting(QZ_OWN_ATTRIBUTE(tBridgeExpert, _physicalUnitsID), 13),
    scaleSetting(QZ_OWN_ATTRIBUTE(tBridgeExpert, _firstElectrical), 14),
    scaleSetting(QZ_OWN_ATTRIBUTE(tBridgeExpert, _firstPhysical), 15),
    scaleSetting(QZ_OWN_ATTRIBUTE(tBridgeExpert, _secondElectrical), 16),
    scaleSetting(QZ_OWN_ATTRIBUTE(tBridgeExpert, _secondPhysical), 17),
    scaleSetting(QZ_OWN_ATTRIBUTE(tBridgeExpert, _tableElectrical), 18),
    scaleSetting(QZ_OWN_ATTRIBUTE(tBridgeExpert, _tablePhysical), 19),
    scaleSetting(QZ_OWN_ATTRIBUTE(tBridgeExpert, _forward), 20),
    scaleSetting(QZ_OWN_ATTRIBUTE(tBridgeExpert, _reverse), 21),
    QZ_OWN_ATTRIBUTE(tBridgeExpert, _nullingClass).without(kRoleExport | kRoleMarkValid).ranked(9),
    QZ_OWN_ATTRIBUTE(tBridgeExpert, _shuntClass).without(kRoleExport | kRoleMarkValid).ranked(10),
};

namespace {
constexpr tExpertDeclaration kDeclaration =
    declareExpert<tBridgeExpert>("nQZTOVK100::tBridgeAttributeRangeInitializer", tBridgeExpert::kAttributes);
} // namespace

QZ_DEFINE_CLASS(tBridgeExpert)

tBridgeExpert::tBridgeExpert()
    : tTransducerExpert(kDeclaration),
      _excitation(kBridgeExcitationRules | kRulePushDesired | kRuleActualRequired) {}

tBridgeExpert::~tBridgeExpert() = default;

void tBridgeExpert::bindAttributes(tStatus2& status) {
    // With an empty default, a list the user has not set reads as one of size 0, which checkTable
    // and checkCoefficients refuse.
    const tList empty;
    for (tAttribute<tList>* list : {&_tableElectrical, &_tablePhysical, &_forward, &_reverse})
        list->setDefaultValue(empty, status);
}

// ---- settings ----

double tBridgeExpert::getInitialBridgeOffset(tStatus2& status) {
    // The namespace in front is needed: without it, lookup would find this member first and not
    // the free function that takes the settings.
    return nQZTOVK100::getInitialBridgeOffset(_initialVoltage, _initialRatio, _excitation, *this, status);
}

int32_t tBridgeExpert::scaleType(tStatus2& status) {
    // A failed read comes back as kValueNone, the same answer as having no scale, so a caller has
    // to test the status to tell the two apart.
    const int32_t type = _scaleType.getAttributeValueRef(status);
    return status.isNotFatal() ? type : kValueNone;
}

int32_t tBridgeExpert::measurementType(tStatus2& status) {
    // The usage type belongs to an expert further down. If it can't be found the status turns
    // fatal and the result is 0, which callers must not take for a usage.
    auto* usage = checkNonNull(attributeCast<tAttribute<int32_t>>(findBelow(kAttrUsageType, status)), status);
    return status.isNotFatal() ? usage->getDesiredValue() : 0;
}

template <class A> void tBridgeExpert::pushDesiredBelow(A& own, tStatus2& status) {
    auto* below = attributeCast<A>(findBelow(own.getID(), status));
    // When the cast yields no attribute, nothing is pushed and no error is raised here.
    if (below)
        pushExpertValue(*below, own.getDesiredValue(), status);
}

double tBridgeExpert::getElectricalUnitsFactor(tStatus2& status) {
    // Without units or a scale type the factor is 1, so multiplying or dividing by it changes
    // nothing and callers need no special case.
    if (status.isFatal() || !isSet(_electricalUnits) || scaleType(status) == kValueNone)
        return 1.0;
    tUnitsConversionResult factor;
    tUnitsConversion::getBridgeConversionToMillivoltsPerVolt(
        factor, _electricalUnits.getAttributeValueRef(status), status);
    return factor.first;
}

double tBridgeExpert::convertPhysicalUnits(tStatus2& status) {
    if (status.isFatal() || !isSet(_physicalUnitsID) || scaleType(status) == kValueNone)
        return 1.0;
    const int32_t usage = measurementType(status);
    const int32_t units = _physicalUnitsID.getAttributeValueRef(status);
    if (status.isFatal())
        return 1.0;
    // The factor takes the scale's physical units to newtons, psi or newton meters, depending on
    // the usage. Another usage has no physical units to convert and gets 1.
    tUnitsConversionResult factor{1.0, 0.0};
    if (usage == kUsageForceBridge)
        tUnitsConversion::getForceConversionToNewtons(factor, units, status, kAttrBridgePhysicalUnits);
    else if (usage == kUsagePressureBridge)
        tUnitsConversion::getPressureConversionToPsi(factor, units, status, kAttrBridgePhysicalUnits);
    else if (usage == kUsageTorqueBridge)
        tUnitsConversion::getTorqueConversionToNewtonMeters(factor, units, status, kAttrBridgePhysicalUnits);
    else
        return 1.0;
    // This getter has a side effect: the range is marked changed even when a single-value
    // conversion asks for the factor.
    markRangeChanged();
    return factor.first;
}

void tBridgeExpert::computeTwoPointLinear(double& slope, double& offset, tStatus2& status) {
    const double e1 = _firstElectrical.getAttributeValueRef(status);
    const double p1 = _firstPhysical.getAttributeValueRef(status);
    const double e2 = _secondElectrical.getAttributeValueRef(status);
    const double p2 = _secondPhysical.getAttributeValueRef(status);
    if (status.isFatal())
        return;
    // Equal electrical values would make the slope divide by zero. The test is for exact equality,
    // so values that differ slightly pass.
    if (e2 == e1) {
        raiseNamingAttributes(status, kErrorTwoPointValuesEqual,
                              {kAttrBridgeFirstElectricalValue, kAttrBridgeSecondElectricalValue}, QZ_ORIGIN);
        return;
    }
    // Equal physical values would give a slope of 0, and electricalFromPhysical could not go back
    // through it.
    if (p1 == p2) {
        raiseNamingAttributes(status, kErrorTwoPointValuesEqual,
                              {kAttrBridgeFirstPhysicalValue, kAttrBridgeSecondPhysicalValue}, QZ_ORIGIN);
        return;
    }
    // The points (1, 10) and (3, 50) give slope 40 / 2 = 20 and offset 50 - 20 x 3 = -10. On a
    // failure above, both outputs keep what the caller put in them.
    slope = (p2 - p1) / (e2 - e1);
    offset = p2 - slope * e2;
}

void tBridgeExpert::requireScalingAttribute(int32_t attributeID, tStatus2& status) {
    if (status.isFatal())
        return;
    raiseNamingAttributes(status, kErrorScalingAttributeMissing, {attributeID}, QZ_ORIGIN);
    // With no active scale, getInputExpression hands up the linear input and not a chain built
    // from older settings.
    _active = nullptr;
}

bool tBridgeExpert::checkTable(tStatus2& status) {
    // At most one error is raised, in the order electrical list, physical list, sizes, so a
    // missing electrical list hides a missing physical one.
    const tList& electrical = _tableElectrical.getAttributeValueRef(status);
    const tList& physical = _tablePhysical.getAttributeValueRef(status);
    if (status.isFatal())
        return false;
    // Unset or empty lists have no point to interpolate between; lists of two lengths would pair
    // a value with nothing.
    if (!isSet(_tableElectrical) || electrical.empty())
        raiseNamingAttributes(status, kErrorScalingAttributeMissing, {kAttrBridgeTableElectricalValues},
                              QZ_ORIGIN);
    else if (!isSet(_tablePhysical) || physical.empty())
        raiseNamingAttributes(status, kErrorScalingAttributeMissing, {kAttrBridgeTablePhysicalValues},
                              QZ_ORIGIN);
    else if (electrical.size() != physical.size())
        raiseNamingAttributes(status, kErrorBridgeTableSizesDiffer,
                              {kAttrBridgeTableElectricalValues, kAttrBridgeTablePhysicalValues}, QZ_ORIGIN);
    return status.isNotFatal();
}

bool tBridgeExpert::checkCoefficients(tAttribute<tList>& coefficients, tStatus2& status) {
    const tList& list = coefficients.getAttributeValueRef(status);
    if (status.isFatal())
        return false;
    // No coefficients is no polynomial: it would give 0 whatever the input.
    if (!isSet(coefficients) || list.empty())
        raiseNamingAttributes(status, kErrorScalingAttributeMissing, {coefficients.getID()}, QZ_ORIGIN);
    return status.isNotFatal();
}

void tBridgeExpert::setupBridgeScaleExpressions(tStatus2& status) {
    if (status.isFatal())
        return;
    // What happens to _active on failure depends on the case: a missing setting clears it, while
    // table lists of different lengths or two equal points leave the previous scale in place.
    switch (scaleType(status)) {
    case kValueNone:
        _active = nullptr;
        return;
    case kScaleTypePolynomial:
        // Both directions are required although the chain uses the forward list alone:
        // electricalFromPhysical evaluates the reverse one, and a scale without it would work one
        // way.
        if (!checkCoefficients(_forward, status) || !checkCoefficients(_reverse, status)) {
            _active = nullptr;
            return;
        }
        _polynomial.setCoefficients(_forward.getCurrentValue(), status);
        if (status.isNotFatal())
            _active = &_polynomial;
        return;
    case kScaleTypeTable:
        if (!checkTable(status)) {
            // Missing lists leave no scale; lists of two lengths leave the one there was.
            if (status.getCode() == kErrorScalingAttributeMissing)
                _active = nullptr;
            return;
        }
        _table.setScalingValues(_tableElectrical.getCurrentValue(), _tablePhysical.getCurrentValue(), status);
        if (status.isNotFatal())
            _active = &_table;
        return;
    case kScaleTypeTwoPointLinear: {
        // Stops at the first point value that isn't set and names it; a default value does not
        // count as a point.
        for (const tAttribute<double>* point :
             {&_firstElectrical, &_firstPhysical, &_secondElectrical, &_secondPhysical})
            if (!isSet(*point)) {
                requireScalingAttribute(point->getID(), status);
                return;
            }
        double slope = 0.0;
        double offset = 0.0;
        computeTwoPointLinear(slope, offset, status);
        if (status.isFatal())
            return;
        _twoPoint.setScalingValues(slope, offset);
        _active = &_twoPoint;
        return;
    }
    default:
        // The current value is read without a status, since scaleType has already fetched it.
        raiseNamingValue(status, kErrorValueOutOfRange, kAttrBridgeScaleType, _scaleType.getCurrentValue(),
                         __LINE__);
        _active = nullptr;
        return;
    }
}

// ---- verification and chain ----

void tBridgeExpert::verifySteps(tStatus2& status) {
    // A configuration the device already has, shown by its valid mark, is not pushed again.
    if (_configuration.getValidMark() == 0)
        pushDesiredBelow(_configuration, status);
    // Gain and offset shift the electrical range that matches the user's physical one, so a new
    // value means that the range has to go down again.
    markRangeChanged(_gain.getValidMark() == 0 || _initialVoltage.getValidMark() == 0 ||
                     _initialRatio.getValidMark() == 0);
    _excitation.pushSource(*this, status);
    // The resistance goes down when the user has set one; otherwise the expert below keeps its own
    // value.
    if (_nominalResistance.getValidMark() == 0 && isSet(_nominalResistance))
        pushDesiredBelow(_nominalResistance, status);
    // Internal excitation needs the device's excitation value: -200161, and no range goes down.
    _excitation.pushValue(*this, status);
    if (_excitation.isInternal(status))
        _excitation.pushKind(*this, status);
    // The excitation divides every ratio, so a different value moves the range as well.
    if (_excitation.takeAtVerification(*this, status))
        markRangeChanged();
    // The user's actual excitation value goes down too; a device without one: -50150.
    _excitation.pushActual(*this, status);
}

void tBridgeExpert::buildSteps(tStatus2& status) {
    const int32_t usage = measurementType(status);
    const int32_t type = scaleType(status);
    if (status.isFatal())
        return;
    // No scale type is fine for a plain bridge, which reads a ratio, and for a channel whose scale
    // comes from a TEDS expression. Any other usage needs a scale to reach its physical units.
    if (type == kValueNone) {
        if (usage != kUsageBridge && !_tedsLinearExpression) {
            requireScalingAttribute(kAttrBridgeScaleType, status);
            return;
        }
    } else if (usage == kUsageBridge) {
        raiseNamingValue(status, kErrorBridgeScaleTypeConflict, kAttrUsageType, usage, __LINE__);
        // The reverse also fails: a plain bridge has no physical quantity to scale to, and a TEDS
        // expression together with a user's scale would leave two scales for one channel.
        return;
    } else if (_tedsLinearExpression) {
        QZ_RAISE(status, kErrorBridgeScaleTypeConflict, nullptr);
        return;
    }

    // The excitation is taken before the changed test below, so a new value alone is enough to
    // rebuild the chain.
    if (_excitation.takeAtBuild(*this, status))
        markRangeChanged();
    if (status.isFatal() || !isRangeChanged())
        return;
    takeLowerInput(_linearInput, tLowerInputChange::kAsReported, status);
    const double gain = _gain.getAttributeValueRef(status);
    // Has to come before the divisions by inUse() that follow.
    if (!_excitation.ensureUsable(*this, status))
        return;
    // These are the terms of (volts - offset) x gain / excitation, multiplied out. With gain 1,
    // excitation 2.5 and offset 0.001, a is 0.4 and b is -0.0004, so 0.006 V gives 0.002.
    const double a = gain / _excitation.inUse();
    const double offset = getInitialBridgeOffset(status);
    const double b = (offset * -1.0 * gain) / _excitation.inUse();
    const double k = getElectricalUnitsFactor(status);
    if (status.isFatal())
        return;
    // The electrical units factor multiplies both terms, so the scale above receives values in its
    // own electrical units: with k = 1000 the 0.002 arrives as 2.
    _linearInput.setScalingValues(k * a, k * b);
    setupBridgeScaleExpressions(status);
    markRangeChanged();
    // Without an active scale the linear input is the whole chain, and there is nothing more to
    // link.
    if (status.isFatal() || !_active)
        return;
    // All three scales read the linear input, but the units stage takes its input from the active
    // one alone.
    _twoPoint.setInputPtr(&_linearInput);
    _table.setInputPtr(&_linearInput);
    _polynomial.setInputPtr(&_linearInput);
    _physicalUnits.setInputPtr(_active);
    const double units = convertPhysicalUnits(status);
    if (status.isNotFatal())
        _physicalUnits.setScalingValues(units, 0.0);
}

nQZVRQL200::iInputExpression* tBridgeExpert::getInputExpression(int32_t& changed, tStatus2& status) {
    // The choice follows the last build: with a scale, the top of the chain is the units stage and
    // not the scale itself.
    if (_active)
        return handUpExpression(_physicalUnits, changed, status);
    return handUpExpression(_linearInput, changed, status);
}

nQZVRQL200::iInputExpression* tBridgeExpert::getNormalizedInputExpression(tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    // This is the stage below the physical scale; with a scale type and electrical units set, its
    // values already include the units factor.
    return &_linearInput;
}

// ---- conversions ----

double tBridgeExpert::normalizedToElectrical(double value, tStatus2& status) {
    const double gain = _gain.getAttributeValueRef(status);
    const double offset = getInitialBridgeOffset(status);
    // Inverts electricalToNormalized: 0.001 + 0.002 x 2.5 / 1 = 0.006 V. Neither of the two
    // applies the electrical units factor; their callers do that between this step and the scale.
    return status.isFatal() ? value : offset + value * _excitation.inUse() / gain;
}

double tBridgeExpert::electricalToNormalized(double value, tStatus2& status) {
    const double gain = _gain.getAttributeValueRef(status);
    const double offset = getInitialBridgeOffset(status);
    return status.isFatal() ? value : (value - offset) * gain / _excitation.inUse();
}

bool tBridgeExpert::conversionBounds(int32_t, tConversionBounds&, tStatus2& status) {
    // Fills in no bounds. It makes sure that there is an excitation value to divide by.
    return _excitation.ensureUsable(*this, status);
}

bool tBridgeExpert::throughTable(double& value, const tList& from, const tList& to, int32_t coerce,
                                 int32_t unitsID, int32_t tableID, tStatus2& status) {
    // Both callers run checkTable first, which is what makes from[0] valid. The span is searched
    // for because the list need not be in order.
    double low = from[0];
    double high = from[0];
    for (double point : from) {
        low = point < low ? point : low;
        high = point > high ? point : high;
    }
    // With coerce 0 a value outside the table is an error. Otherwise it is clamped below, so in a
    // table from 0 to 10 a 12 is looked up as 10.
    if (coerce == 0 && (value < low || value > high)) {
        // The report is built on a status of its own, so trouble in putting it together can't take
        // the place of the range error.
        tStatus2 scratch;
        nQZTRAX100::tStatus2Description description;
        addPropertyIDReport(description, value < low ? kAttrMin : kAttrMax, scratch);
        description.addReportItem(nQZHLX200::kReportKeyValue,
                                  nQZTRAX100::tIntrinsicTypeReportable<double>(value, scratch), scratch);
        description.addReportItem(nQZHLX200::kReportKeyValidRange,
                                  nQZTRAX100::tBoundedRangeReportable<double>(low, high, scratch), scratch);
        // The report shows units for the side being looked up: electrical units on the way to
        // physical values, physical units on the way back.
        tAttribute<int32_t>& units =
            unitsID == kAttrBridgeElectricalUnits ? _electricalUnits : _physicalUnitsID;
        description.addReportItem(nQZHLX200::kReportKeyRelatedPropertyValue,
                                  nQZTRAX100::tEnumPropertyReportable(unitsID, units.getCurrentValue()),
                                  scratch);
        description.addNewline(scratch);
        description.addReportItem(nQZHLX200::kReportKeyBoundingPropertyID,
                                  nQZTRAX100::tPropertyIDReportable(tableID), scratch);
        QZ_RAISE(status, kErrorRangeOutsideTable, &description);
        return false;
    }
    value = value < low ? low : (value > high ? high : value);
    value = tUnitsConversion::interpolateTable(value, from, to, status);
    return status.isNotFatal();
}

void tBridgeExpert::physicalFromElectrical(double& value, int32_t, int32_t coerce, tStatus2& status) {
    // The work is done on a copy, so the caller's value is unchanged on failure. The steps are
    // ratio, electrical units factor, scale, physical units factor; without a scale type the ratio
    // itself is the result.
    double converted = electricalToNormalized(value, status);
    const int32_t type = scaleType(status);
    if (status.isFatal())
        return;
    if (type == kScaleTypeTwoPointLinear) {
        double slope = 0.0;
        double offset = 0.0;
        computeTwoPointLinear(slope, offset, status);
        // With slope 20, offset -10 and a units factor of 1000, a ratio of 0.002 becomes 2 and
        // then 30, before the physical units factor.
        converted = getElectricalUnitsFactor(status) * converted * slope + offset;
        converted *= convertPhysicalUnits(status);
    } else if (type == kScaleTypeTable) {
        if (!checkTable(status))
            return;
        // The factor comes before the lookup because the table's electrical values, and the bounds
        // in an error, are in the scale's own units.
        converted *= getElectricalUnitsFactor(status);
        if (status.isFatal() ||
            !throughTable(converted, _tableElectrical.getCurrentValue(), _tablePhysical.getCurrentValue(),
                          coerce, kAttrBridgeElectricalUnits, kAttrBridgeTableElectricalValues, status))
            return;
        converted *= convertPhysicalUnits(status);
    } else if (type == kScaleTypePolynomial) {
        if (!checkCoefficients(_forward, status))
            return;
        converted = tUnitsConversion::evaluatePolynomial(converted * getElectricalUnitsFactor(status),
                                                         _forward.getCurrentValue(), status);
        converted *= convertPhysicalUnits(status);
    }
    if (status.isNotFatal())
        value = converted;
}

void tBridgeExpert::electricalFromPhysical(double& value, int32_t, int32_t coerce, tStatus2& status) {
    // Takes the steps of physicalFromElectrical in reverse order: physical units, scale,
    // electrical units, and last the ratio back to volts.
    double converted = value;
    const int32_t type = scaleType(status);
    if (status.isFatal())
        return;
    if (type == kScaleTypeTwoPointLinear) {
        double slope = 0.0;
        double offset = 0.0;
        computeTwoPointLinear(slope, offset, status);
        converted = converted / convertPhysicalUnits(status) - offset;
        // The slope is still 0 when computeTwoPointLinear has failed. The test avoids dividing by
        // it, and the status check further down discards the result.
        if (slope != 0.0)
            converted /= slope;
        converted /= getElectricalUnitsFactor(status);
    } else if (type == kScaleTypeTable) {
        if (!checkTable(status))
            return;
        // The physical units factor has to come off first, since the list holds values in the
        // units the user gave it in.
        converted /= convertPhysicalUnits(status);
        if (status.isFatal() ||
            !throughTable(converted, _tablePhysical.getCurrentValue(), _tableElectrical.getCurrentValue(),
                          coerce, kAttrBridgePhysicalUnits, kAttrBridgeTablePhysicalValues, status))
            return;
        converted /= getElectricalUnitsFactor(status);
    } else if (type == kScaleTypePolynomial) {
        if (!checkCoefficients(_reverse, status))
            return;
        // The reverse coefficients are the user's own list and not derived from the forward ones,
        // so a round trip is as exact as the two lists agree.
        converted = tUnitsConversion::evaluatePolynomial(converted / convertPhysicalUnits(status),
                                                         _reverse.getCurrentValue(), status);
        converted /= getElectricalUnitsFactor(status);
    }
    if (status.isFatal())
        return;
    // By here the value is a ratio again in every case, so gain, excitation and offset are undone
    // once for all scale types.
    converted = normalizedToElectrical(converted, status);
    if (status.isNotFatal())
        value = converted;
}

// ---- connection ----

void tBridgeExpert::updateConnectionInfo(tStatus2& status) {
    updateBridgeConnection(_excitation, _configuration, status);
}

} // namespace nQZTOVK100
