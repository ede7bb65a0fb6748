#include "tCIcustomScaleExpert.h"

#include "misc.h"
#include "tUnitsConversion.h"

namespace nQZTOVK100 {

namespace {

using nQZHLX200::kAttributeStateDefault;
using nQZHLX200::tAttribute;
using nQZHLX200::tAttributeBase;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tCIcustomScaleExpert";
constexpr char kRangeInitializer[] = "nQZTOVK100::tCIcustomScaleAttributeRangeInitializer";

// Into the counter's units and back: the radians factor is the reciprocal of the stored degree.
constexpr double kDegreesPerRadian = 57.29577951471995;
constexpr double kRadiansPerDegree = 0.017453292519444445;
constexpr double kMetresPerMillimetre = 0.001;
constexpr double kMillimetresPerMetre = 1000.0;
constexpr double kMetresPerInch = 0.0254;
constexpr double kInchesPerMetre = 39.37007874015748;

// The place of a value's lower attribute: A, B, C, D.
size_t lowerIndex(int32_t attributeID) {
    return attributeID == kAttrCiValueA   ? 0
           : attributeID == kAttrCiValueB ? 1
           : attributeID == kAttrCiValueC ? 2
                                          : 3;
}

} // namespace

// In export order after 6302 and 6447; reset and bound in the same order.
constexpr tOwnAttribute tCIcustomScaleExpert::kAttributes[] = {
    QZ_OWN_ATTRIBUTE(tCIcustomScaleExpert, _frequencyUnits),
    QZ_OWN_ATTRIBUTE(tCIcustomScaleExpert, _timeUnits),
    QZ_OWN_ATTRIBUTE(tCIcustomScaleExpert, _angleUnits),
    QZ_OWN_ATTRIBUTE(tCIcustomScaleExpert, _lengthUnits),
    QZ_OWN_ATTRIBUTE(tCIcustomScaleExpert, _timeUnitsSecond),
    QZ_OWN_ATTRIBUTE(tCIcustomScaleExpert, _timeUnitsThird),
    QZ_OWN_ATTRIBUTE(tCIcustomScaleExpert, _timeUnitsFourth),
    QZ_OWN_ATTRIBUTE(tCIcustomScaleExpert, _timeUnitsFifth),
    QZ_OWN_ATTRIBUTE(tCIcustomScaleExpert, _maximum),
    QZ_OWN_ATTRIBUTE(tCIcustomScaleExpert, _minimum),
    QZ_OWN_ATTRIBUTE(tCIcustomScaleExpert, _valueA),
    QZ_OWN_ATTRIBUTE(tCIcustomScaleExpert, _valueB),
    QZ_OWN_ATTRIBUTE(tCIcustomScaleExpert, _valueC),
    QZ_OWN_ATTRIBUTE(tCIcustomScaleExpert, _valueD),
};

namespace {
constexpr tCustomScaleDeclaration kDeclaration = declareCustomScaleExpert<tCIcustomScaleExpert>(
    kRangeInitializer, kAttrCiUsageType, tCIcustomScaleExpert::kAttributes);
}

QZ_DEFINE_CLASS(tCIcustomScaleExpert)

tCIcustomScaleExpert::tCIcustomScaleExpert() : tInputCustomScaleExpert(kDeclaration) {}

tCIcustomScaleExpert::~tCIcustomScaleExpert() = default;

// ---- units ----

void tCIcustomScaleExpert::determineUnits(tStatus2& status) {
    if (status.isFatal())
        return;
    if (!readMeasurementType(status))
        return;
    const struct {
        tUnitsAttribute& units;
        int32_t serves;
        bool position;
    } checks[] = {
        {_frequencyUnits, kCiUsageFrequency, false},
        {_timeUnits, kCiUsageTime, false},
        {_timeUnitsSecond, kCiUsageTimeSecond, false},
        {_timeUnitsThird, kCiUsageTimeThird, false},
        {_timeUnitsFourth, kCiUsageTimeFourth, false},
        {_timeUnitsFifth, kCiUsageTimeFifth, false},
        {_angleUnits, kCiUsageAngle, true},
        {_lengthUnits, kCiUsageLength, true},
    };
    for (const auto& check : checks) {
        if (check.position)
            verifyCounterPositionUnits(check.units, check.serves, status);
        else
            verifyCounterTimeUnits(check.units, check.serves, status);
    }
    if (_unitsAttributeID != 0)
        return;
    bool anySet = false;
    for (const auto& check : checks)
        anySet = anySet || check.units.getState() != kAttributeStateDefault;
    if (status.isFatal() || !anySet) {
        _fromScale = 0;
        _preConversion = 0;
    }
    for (const auto& check : checks) {
        if (check.serves == _measurementType) {
            _unitsAttributeID = check.units.getID();
            _unitsValue = check.units.getAttributeValueRef(status);
        }
    }
}

bool tCIcustomScaleExpert::beginUnitsCheck(tUnitsAttribute& units, int32_t servingType, tStatus2& status) {
    if (status.isFatal() || units.getValidMark() == 1)
        return false;
    markRangeChanged();
    units.setValidMark(1);
    if (units.getState() == kAttributeStateDefault)
        return false;
    if (_measurementType != servingType && _measurementType != 0) {
        reportUnitsNotSupported(units.getID(), units.getCurrentValue(), status);
        return false;
    }
    _unitsAttributeID = units.getID();
    _unitsValue = units.getAttributeValueRef(status);
    return status.isNotFatal();
}

void tCIcustomScaleExpert::handDown(int32_t attributeID, int32_t value, tStatus2& status) {
    if (auto* below = attributeCast<tAttribute<int32_t>>(findAttributeIn(_lowerExpert, attributeID, status)))
        pushExpertValue(*below, value, status);
}

void tCIcustomScaleExpert::verifyCounterTimeUnits(tUnitsAttribute& units, int32_t servingType,
                                                  tStatus2& status) {
    if (!beginUnitsCheck(units, servingType, status))
        return;
    const int32_t native = units.getDefaultValue();
    if (_preScaledUnits != 0 && _preScaledUnits != native)
        reportUnitsOutOfRange(kAttrScalePreScaledUnits, _preScaledUnits, &native, 1, status);
    // The counter measures in what it is handed: the units conversion never runs here.
    _preConversion = 0;
    _fromScale = _unitsValue == kUnitsFromCustomScale ? 1 : 0;
    const bool passesDown = _unitsValue == native || _unitsValue == kUnitsCounterNative;
    handDown(units.getID(), passesDown ? _unitsValue : native, status);
}

void tCIcustomScaleExpert::verifyCounterPositionUnits(tUnitsAttribute& units, int32_t servingType,
                                                      tStatus2& status) {
    if (!beginUnitsCheck(units, servingType, status))
        return;
    const int32_t native = units.getDefaultValue();
    const bool passesDown = _unitsValue == native || _unitsValue == kUnitsCounterNative;
    _fromScale = _unitsValue == kUnitsFromCustomScale ? 1 : 0;
    _preConversion = passesDown || _fromScale == 1 ? 0 : 1;
    if (_fromScale == 1)
        verifyRawUnitsAttribute(units, status);
    if (_preConversion == 1 && status.isNotFatal()) {
        tUnitsConversionResult result{1.0, 0.0};
        tUnitsConversion::getUnitsConversion(result, native, _unitsValue, status, _preScaledUnits);
        _scale.unitsConversion().setScalingValues(result.first, result.second);
    }
    handDown(units.getID(), passesDown ? _unitsValue : native, status);
}

// ---- verification and chain building ----

double tCIcustomScaleExpert::valueFactor(int32_t attributeID, bool toCounter) const {
    const bool lengthSet = _lengthUnits.getState() != kAttributeStateDefault;
    const bool angleSet = _angleUnits.getState() != kAttributeStateDefault;
    const bool byLength = attributeID != kAttrCiValueB && lengthSet;
    const bool byAngle =
        (attributeID == kAttrCiValueB || (attributeID == kAttrCiValueA && !lengthSet)) && angleSet;
    if (!byLength && !byAngle)
        return 1.0;
    int32_t units = byLength ? _lengthUnits.getCurrentValue() : _angleUnits.getCurrentValue();
    if (units == kUnitsFromCustomScale && _preScaledUnits != 0)
        units = _preScaledUnits;
    if (byLength && units == kUnitsMillimeters)
        return toCounter ? kMetresPerMillimetre : kMillimetresPerMetre;
    if (byLength && units == kUnitsInches)
        return toCounter ? kMetresPerInch : kInchesPerMetre;
    if (byAngle && units == kUnitsRadians)
        return toCounter ? kDegreesPerRadian : kRadiansPerDegree;
    return 1.0;
}

void tCIcustomScaleExpert::verifyValues(tStatus2& status) {
    tAttribute<double>* values[] = {&_valueA, &_valueC, &_valueD, &_valueB};
    for (tAttribute<double>* value : values) {
        if (status.isFatal())
            return;
        if (value->getState() == kAttributeStateDefault || value->getValidMark() == 1)
            continue;
        const double inCounterUnits = value->getCurrentValue() * valueFactor(value->getID(), true);
        auto* below =
            attributeCast<tAttribute<double>>(findAttributeIn(_lowerExpert, value->getID(), status));
        _lowerValues[lowerIndex(value->getID())] = below;
        if (below)
            pushExpertValue(*below, inCounterUnits, status);
        markRangeChanged();
    }
}

void tCIcustomScaleExpert::verifyConfiguration(tStatus2& status) {
    if (status.isFatal() || _channelName.empty())
        return;
    tCustomScaleExpert::verifyConfiguration(status);
    if (status.isNotFatal()) {
        tStatus2 own;
        if (tAttributeBase* refresh = findAttributeIn(_lowerExpert, kAttrCiRefresh, own))
            markRangeChanged(refresh->getValidMark() == 0);
        verifyValues(status);
    }
    if (status.isNotFatal() && (_maximum.getValidMark() == 0 || _minimum.getValidMark() == 0)) {
        // A table's limits are its scaled values, the y of the input table.
        pushRangeWhenBothSet(_maximum, _minimum, limitPoints(_scale.table().getYValues()), QZ_ORIGIN, status);
        markRangeChanged();
    }
    nameChannelInFailure(_channelName, status);
}

void tCIcustomScaleExpert::readValuesBack(tStatus2& status) {
    tAttribute<double>* values[] = {&_valueA, &_valueC, &_valueD, &_valueB};
    for (tAttribute<double>* value : values) {
        tAttribute<double>* below = _lowerValues[lowerIndex(value->getID())];
        if (status.isFatal())
            return;
        if (value->getState() == kAttributeStateDefault || !below || value->getValidMark() == 1)
            continue;
        const double fromCounter = below->getAttributeValueRef(status) * valueFactor(value->getID(), false);
        if (status.isNotFatal())
            value->assignValueIfDifferent(fromCounter, status);
    }
}

void tCIcustomScaleExpert::buildScalingChain(tStatus2& status) {
    if (status.isFatal() || _channelName.empty())
        return;
    if (_maximum.getState() != kAttributeStateDefault && _minimum.getState() != kAttributeStateDefault) {
        tCustomScaleExpert::buildScalingChain(status);
        takeScaledRange(_maximum, _minimum, status);
    }
    readValuesBack(status);
    if (status.isNotFatal()) {
        for (tAttribute<double>* value : {&_valueC, &_valueA, &_valueB, &_valueD, &_minimum, &_maximum})
            value->setValidMark(1);
    }
    nameChannelInFailure(_channelName, status);
}

// ---- single values: through the units conversion and the scale, as the chain ----

void tCIcustomScaleExpert::convertToPhysical(double& value, int32_t, int32_t coerce, int32_t& inverted,
                                             tStatus2& status) {
    if (status.isFatal())
        return;
    const nQZVRQL200::tInputLinearScaleExpression& units = _scale.unitsConversion();
    if (_preConversion == 1)
        value = units.getM() * value + units.getB();
    if (scaleUp(value, coerce, status))
        toggleWhenReversed(inverted);
}

void tCIcustomScaleExpert::convertToElectrical(double& value, int32_t, int32_t coerce, int32_t& inverted,
                                               tStatus2& status) {
    if (status.isFatal())
        return;
    if (!scaleDown(value, coerce, status))
        return;
    const nQZVRQL200::tInputLinearScaleExpression& units = _scale.unitsConversion();
    if (_preConversion == 1)
        value = (value - units.getB()) / units.getM();
    toggleWhenReversed(inverted);
}

} // namespace nQZTOVK100
