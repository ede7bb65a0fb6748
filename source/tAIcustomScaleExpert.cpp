/*
 * Settles the units of an analog-input channel and carries its limits, cold-junction value and
 * compression settings down to the lower expert. determineUnits picks one units attribute from the
 * measurement type and leaves the result in shared members such as _unitsValue, _nativeUnits,
 * _fromScale and _preConversion, which the conversions then read. Values going up pass the units
 * conversion, the custom scale and then the system calibration; values going down take the reverse
 * path. The calibration expert is created on demand by getAttribute, and from then on it answers
 * attribute requests first and holds the user's range.
 */
#include "tAIcustomScaleExpert.h"

#include <new>
#include <utility>

#include "misc.h"
#include "qzhlx/tRangeFlyweight.h"
#include "qzkep/memory.h"
#include "qzplov/tGenericStatusDescriptionWithF64.h"
#include "qztrax/tPropertyIDReportable.h"
#include "qztrax/tStatus2Description.h"
#include "rangeConstants.h"
#include "tSystemCalExpert.h"
#include "tUnitsConversion.h"

namespace nQZTOVK100 {

namespace {

using nQZHLX200::kAttributeStateDefault;
using nQZHLX200::tAttribute;
using nQZHLX200::tAttributeBase;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tAIcustomScaleExpert";
constexpr char kRangeInitializer[] = "nQZTOVK100::tAIcustomScaleAttributeRangeInitializer";
constexpr char16_t kVoltageConnection[] = u"Voltage";
constexpr char16_t kFrequencyConnection[] = u"Frequency";

// The units attributes of the plain check, in the order they are checked: the measurement types
// each serves and the alternate value it may take.
struct tPlainUnits {
    int32_t attributeID;
    int32_t firstType;
    int32_t secondType;
    int32_t alternate;
};
// determineUnits dereferences the table lookup for these IDs directly, so an attribute listed here
// must also be in kAttributes. The same holds for kTypedUnits and kTypeUnits below.
constexpr tPlainUnits kPlainUnits[] = {
    {kAttrVoltageUnits, kValueVoltage, kUsageVoltageWithExcitation, kUnitsFromTeds},
    {kAttrVoltageUnitsSecond, kUsageVoltageSecond, 0, 0},
    {kAttrCurrentUnits, kValueCurrent, kUsageCurrentSecond, kUnitsFromTeds},
    {kAttrCurrentUnitsSecond, kUsageCurrentThird, 0, 0},
    {kAttrStrainUnits, kUsageStrainGage, 0, 0},
    {kAttrResistanceUnits, kUsageResistance, 0, kUnitsFromTeds},
    {kAttrFrequencyUnits, kUsageFrequency, 0, 0},
    {kAttrSoundPressureUnits, kUsageSoundPressure, 0, 0},
};

// The units attributes of the per-type check, in the order they are checked.
constexpr int32_t kAccelTypes[] = {kUsageAcceleration, kUsageAccelerationSecond};
constexpr int32_t kVelocityTypes[] = {kUsageVelocity};
constexpr int32_t kForceTypes[] = {kUsageForceIepe, kUsageForceBridge};
constexpr int32_t kBridgeTypes[] = {kUsageBridge};
constexpr int32_t kPressureTypes[] = {kUsagePressureBridge};
constexpr int32_t kTorqueTypes[] = {kUsageTorqueBridge};
// The plain voltage type is accepted here too, so temperature units set on a voltage channel pass
// the per-type check.
constexpr int32_t kTemperatureTypes[] = {kUsageTemperatureThermocouple, kUsageTemperatureThermistor,
                                         kUsageTemperatureOther, kUsageTemperatureRtd, kValueVoltage};
constexpr int32_t kLengthTypes[] = {kUsagePositionLvdt};
constexpr int32_t kAngleTypes[] = {kUsagePositionRvdt};
constexpr int32_t kEddyProbeTypes[] = {kUsagePositionEddyProbe};
struct tTypedUnits {
    int32_t attributeID;
    const int32_t* types;
    uint32_t count;
};
// N is deduced from the array, so the count cannot drift from the list. The entry keeps a pointer
// to the array, which therefore has to outlive it, as the namespace-scope arrays above do.
template <uint32_t N> constexpr tTypedUnits typed(int32_t attributeID, const int32_t (&types)[N]) {
    return {attributeID, types, N};
}
constexpr tTypedUnits kTypedUnits[] = {
    typed(kAttrAccelUnits, kAccelTypes),
    typed(kAttrVelocityUnits, kVelocityTypes),
    typed(kAttrForceUnits, kForceTypes),
    typed(kAttrBridgeUnits, kBridgeTypes),
    typed(kAttrPressureUnits, kPressureTypes),
    typed(kAttrTorqueUnits, kTorqueTypes),
    typed(kAttrTemperatureUnits, kTemperatureTypes),
    typed(kAttrLengthUnits, kLengthTypes),
    typed(kAttrAngleUnits, kAngleTypes),
    typed(kAttrEddyProbeLengthUnits, kEddyProbeTypes),
};

// The units attribute of each measurement type when no check chose one; whether its native units
// become the attribute's default.
struct tTypeUnits {
    int32_t type;
    int32_t attributeID;
    bool nativeFromDefault;
};
// Searched from the top, and the first row with the measurement type wins. A type without a row
// leaves _unitsAttributeID at zero.
constexpr tTypeUnits kTypeUnits[] = {
    {kValueVoltage, kAttrVoltageUnits, false},
    {kUsageVoltageWithExcitation, kAttrVoltageUnits, false},
    {kUsageVoltageSecond, kAttrVoltageUnitsSecond, false},
    {kUsageCurrentThird, kAttrCurrentUnitsSecond, false},
    {kValueCurrent, kAttrCurrentUnits, false},
    {kUsageCurrentSecond, kAttrCurrentUnits, false},
    {kUsageFrequency, kAttrFrequencyUnits, false},
    {kUsageResistance, kAttrResistanceUnits, false},
    {kUsageTemperatureRtd, kAttrTemperatureUnits, false},
    {kUsageTemperatureThermistor, kAttrTemperatureUnits, false},
    {kUsageTemperatureThermocouple, kAttrTemperatureUnits, false},
    {kUsageTemperatureOther, kAttrTemperatureUnits, false},
    {kUsagePositionLvdt, kAttrLengthUnits, false},
    {kUsagePositionRvdt, kAttrAngleUnits, false},
    {kUsageSoundPressure, kAttrSoundPressureUnits, false},
    {kUsageStrainGage, kAttrStrainUnits, false},
    {kUsageAcceleration, kAttrAccelUnits, false},
    {kUsageAccelerationSecond, kAttrAccelUnits, false},
    {kUsagePositionEddyProbe, kAttrEddyProbeLengthUnits, false},
    {kUsageBridge, kAttrBridgeUnits, false},
    {kUsageForceIepe, kAttrForceUnits, false},
    {kUsageForceBridge, kAttrForceUnits, true},
    {kUsagePressureBridge, kAttrPressureUnits, true},
    {kUsageTorqueBridge, kAttrTorqueUnits, true},
    {kUsageVelocity, kAttrVelocityUnits, false},
};

// Values an expert writes into the compression settings below.
constexpr uint32_t kCompressionOff = 0;
constexpr uint32_t kCompressionOn = 1;

// Decides which requests may bring a system calibration into being. The first test is a numeric
// interval, so it accepts whatever ID lies between its two ends; the two text attributes lie apart
// and are named singly.
bool isCalibrationAttribute(int32_t attributeID) {
    return (attributeID >= kAttrSysCalApplied && attributeID <= kAttrSysCalReverseCoeffs) ||
           attributeID == kAttrSysCalTextA || attributeID == kAttrSysCalTextB;
}

} // namespace

// In export order; reset and bound in the same order. 8987 is not exported.
constexpr tOwnAttribute tAIcustomScaleExpert::kAttributes[] = {
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _voltageUnits),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _voltageUnitsSecond),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _temperatureUnits),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _currentUnits),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _currentUnitsSecond),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _strainUnits),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _resistanceUnits),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _frequencyUnits),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _lengthUnits),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _angleUnits),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _eddyProbeLengthUnits),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _soundPressureUnits),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _accelUnits),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _velocityUnits),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _forceUnits),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _bridgeUnits),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _pressureUnits),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _torqueUnits),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _maximum),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _minimum),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _cjcValue),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _compressionType),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _compressionWidth),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _auxiliary).without(kRoleExport),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _tedsSensorPresent),
    QZ_OWN_ATTRIBUTE(tAIcustomScaleExpert, _voltageDbReference),
};

namespace {
// Built from kAttributes at compile time, so it has to stand after that array's definition.
constexpr tCustomScaleDeclaration kDeclaration = declareCustomScaleExpert<tAIcustomScaleExpert>(
    kRangeInitializer, kAttrUsageType, tAIcustomScaleExpert::kAttributes);
constexpr const tOwnAttributeTable& kTable = kDeclaration.attributes;
} // namespace

QZ_DEFINE_CLASS(tAIcustomScaleExpert)

tAIcustomScaleExpert::tAIcustomScaleExpert() : tInputCustomScaleExpert(kDeclaration) {}

tAIcustomScaleExpert::~tAIcustomScaleExpert() {
    // The calibration is owned here. It is deleted in the destructor body, while _maximum and
    // _minimum, whose addresses embed() handed to it, still exist; without a calibration the
    // pointer is null and delete does nothing.
    delete _systemCal;
}

void tAIcustomScaleExpert::initializeAttributes(tStatus2& status) {
    if (status.isFatal())
        return;
    // The defaults below are written only when the preparation reports true; the connection and
    // range set-up after the block runs in either case.
    if (prepareOwnAttributes(status)) {
        _auxiliary.setDefaultValue(0u, status);
        _tedsSensorPresent.setDefaultValue(0u, status);
        _voltageDbReference.setDefaultValue(1.0, status);
        // Finite, as every double of the module.
        if (!_voltageDbReference.getRange()) {
            nQZHLX200::iRange<double>* range =
                nQZHLX200::tRangeFactory::getRangeInstancePtr(kRangeFinite, status);
            if (range)
                _voltageDbReference.setRange(range, kRangeFinite);
        }
    }
    initializeConnectionAndRanges(status);
}

int32_t tAIcustomScaleExpert::getAlternateUnitsFlag(tStatus2& status) {
    // Reads the flag that getAttribute raises to 1 when the lower expert knows the TEDS usage
    // type.
    return status.isFatal() ? 0 : static_cast<int32_t>(_tedsSensorPresent.getDesiredValue());
}

// ---- units ----

void tAIcustomScaleExpert::determineUnits(tStatus2& status) {
    // Works in three passes: the plain attributes, the per-type attributes, and a fallback by
    // measurement type when neither pass has chosen an attribute.
    if (status.isFatal())
        return;
    if (!readMeasurementType(status))
        return;
    for (const tPlainUnits& plain : kPlainUnits) {
        auto& units = static_cast<tUnitsAttribute&>(*kTable.find(this, plain.attributeID));
        verifyUnitsAttribute(units, kUnitsFromCustomScale, _measurementType, plain.firstType, status,
                             plain.secondType, plain.alternate);
    }
    for (const tTypedUnits& entry : kTypedUnits) {
        auto& units = static_cast<tUnitsAttribute&>(*kTable.find(this, entry.attributeID));
        if (status.isFatal())
            return;
        // True for units that were set away from their default and have not been verified since.
        // The mark set at the end of the loop body keeps later calls from repeating the check.
        const bool pending = units.getState() != kAttributeStateDefault && units.getValidMark() == 0;
        // Kilogram-force is refused for the IEPE force type alone; with the bridge force type the
        // same value goes on to the ordinary check. Returning before the mark is set leaves the
        // attribute pending, so the next call reports the error again.
        if (pending && entry.attributeID == kAttrForceUnits && _measurementType == kUsageForceIepe &&
            units.getCurrentValue() == kUnitsKilogramForce) {
            reportUnitsNotSupported(kAttrForceUnits, kUnitsKilogramForce, status);
            return;
        }
        if (pending)
            verifyUnitsAttributeForTypes(units, entry.types, entry.count, status);
        if (status.isNotFatal())
            units.setValidMark(1);
    }
    // A nonzero ID means that a units attribute has already been chosen, and the fallback must not
    // replace it.
    if (status.isFatal() || _unitsAttributeID != 0)
        return;
    bool anyChosen = false;
    for (const tPlainUnits& plain : kPlainUnits)
        anyChosen = anyChosen || kTable.find(this, plain.attributeID)->getState() != kAttributeStateDefault;
    for (const tTypedUnits& entry : kTypedUnits)
        anyChosen = anyChosen || kTable.find(this, entry.attributeID)->getState() != kAttributeStateDefault;
    // With all units attributes at their defaults there is neither a custom scale nor a conversion
    // to apply, so flags left from an earlier configuration are cleared.
    if (!anyChosen) {
        _fromScale = 0;
        _preConversion = 0;
    }
    for (const tTypeUnits& entry : kTypeUnits) {
        if (entry.type != _measurementType)
            continue;
        auto& units = static_cast<tUnitsAttribute&>(*kTable.find(this, entry.attributeID));
        _unitsAttributeID = entry.attributeID;
        _unitsValue = units.getAttributeValueRef(status);
        // For bridge force, pressure and torque the attribute's default stands for the native
        // units. For the other types _nativeUnits is left as it is.
        if (entry.nativeFromDefault)
            _nativeUnits = units.getDefaultValue();
        break;
    }
}

// Accepts the units if the current measurement type is in the list, then records the attribute,
// its value and the native units, and sets up the conversion between them. The caller sets the
// valid mark.
void tAIcustomScaleExpert::verifyUnitsAttributeForTypes(tUnitsAttribute& units, const int32_t* types,
                                                        uint32_t count, tStatus2& status) {
    // Comes before the checks, so the range counts as changed even when the units are refused.
    markRangeChanged();
    bool serves = false;
    for (uint32_t i = 0; i < count; ++i)
        serves = serves || types[i] == _measurementType;
    if (!serves) {
        reportUnitsNotSupported(units.getID(), units.getCurrentValue(), status);
        return;
    }
    _unitsAttributeID = units.getID();
    _unitsValue = units.getAttributeValueRef(status);
    _nativeUnits = units.getDefaultValue();
    if (status.isFatal())
        return;
    // Chosen units equal to the native ones need no conversion. Both flags are cleared because an
    // earlier choice may have set them.
    if (_unitsValue == _nativeUnits) {
        _fromScale = 0;
        _preConversion = 0;
        return;
    }
    if (_unitsValue == kUnitsFromCustomScale) {
        _fromScale = 1;
        verifyRawUnitsAttribute(units, status);
    } else {
        _preConversion = 1;
    }
    // Tested after both branches because a custom scale can need a conversion as well, from the
    // native units into its pre-scaled units.
    if (_preConversion == 1 && status.isNotFatal()) {
        double factor = 1.0;
        double offset = 0.0;
        unitsConversion(factor, offset, status);
        _scale.unitsConversion().setScalingValues(factor, offset);
    }
}

// Starts from the identity, factor 1 and offset 0. The chain's expression and both single-value
// conversions take their numbers from here, which keeps them in agreement.
void tAIcustomScaleExpert::unitsConversion(double& factor, double& offset, tStatus2& status) {
    tUnitsConversionResult result{1.0, 0.0};
    tUnitsConversion::getUnitsConversion(result, _nativeUnits, _unitsValue, status, _preScaledUnits);
    factor = result.first;
    offset = result.second;
}

// ---- verification ----

void tAIcustomScaleExpert::verifyConfiguration(tStatus2& status) {
    // A channel without a name is skipped altogether, without an error.
    if (status.isFatal() || _channelName.empty())
        return;
    // The calibration goes first because this expert's limits are the result of its conversion,
    // and verifyRange further down passes them on to the lower expert.
    if (_systemCal)
        _systemCal->verifyConfiguration(status);
    tCustomScaleExpert::verifyConfiguration(status);
    verifyColdJunctionValue(status);
    // A pending change below can alter what the lower expert accepts, so the range is marked as
    // changed before verifyRange runs.
    if (status.isNotFatal() && isAnyAttributeUnverified(_lowerExpert, status))
        markRangeChanged();
    verifyRange(status);
    // Concerns a reference that was set on a channel of the plain voltage type; the default of 1.0
    // is not tested, nor are other measurement types.
    if (status.isNotFatal() && _measurementType == kValueVoltage &&
        _voltageDbReference.getState() != kAttributeStateDefault &&
        _voltageDbReference.getDesiredValue() < 0.0) {
        // The description is filled under its own status, so trouble while composing it does not
        // mix with the error being raised.
        tStatus2 scratch;
        nQZPLOV100::tGenericStatusDescriptionWithF64 description;
        description.setAttributeAndCorrespondingValue(static_cast<int32_t>(kAttrVoltageDbReference),
                                                      _voltageDbReference.getCurrentValue(), scratch);
        description.set(nQZPLOV100::kUsageChannelName, _channelName, scratch);
        QZ_RAISE(status, kErrorNegativeDbReference, &description);
    }
    verifyCompression(status);
    // Stands last so that a failure from any step above gets the channel's name.
    nameChannelInFailure(_channelName, status);
}

void tAIcustomScaleExpert::verifyColdJunctionValue(tStatus2& status) {
    // Nothing is pushed for a value left at its default or already verified.
    if (status.isFatal() || _cjcValue.getState() == kAttributeStateDefault || _cjcValue.getValidMark() == 1)
        return;
    tUnitsConversionResult toCelsius{1.0, 0.0};
    const int32_t temperatureUnits = _temperatureUnits.getAttributeValueRef(status);
    tUnitsConversion::getTemperatureConversionToCelsius(toCelsius, temperatureUnits, status, _preScaledUnits);
    // The factor is applied before the offset. For 77 degrees Fahrenheit, factor 5/9 and offset
    // -160/9 give 42.78 - 17.78 = 25 degrees Celsius.
    _celsiusCjcValue = _cjcValue.getCurrentValue() * toCelsius.first + toCelsius.second;
    // The lower expert may have no cold-junction attribute; the cast then yields null and the push
    // is left out.
    if (auto* below = attributeCast<tAttribute<double>>(findAttributeIn(_lowerExpert, kAttrCjcValue, status)))
        pushExpertValue(*below, _celsiusCjcValue, status);
    // Marked only after success, so a failed push is tried again on the next call.
    if (status.isNotFatal())
        _cjcValue.setValidMark(1);
    markRangeChanged();
}

void tAIcustomScaleExpert::verifyRange(tStatus2& status) {
    // Both limits must be verified for the work to be skipped: a change to one of them sends the
    // pair down again, since they form one range.
    if (status.isFatal() || (_maximum.getValidMark() == 1 && _minimum.getValidMark() == 1))
        return;
    _lowerMaximum = attributeCast<tAttribute<double>>(findAttributeIn(_lowerExpert, kAttrMax, status));
    _lowerMinimum = attributeCast<tAttribute<double>>(findAttributeIn(_lowerExpert, kAttrMin, status));
    // The limits are converted through the units and scale on their way down, so determineUnits
    // must have settled those first. The table's scaled values are passed along as limit points.
    if (pushUserRange(*this, _maximum, _minimum, limitPoints(_scale.table().getYValues()), _lowerMaximum,
                      _lowerMinimum, _rangeReversed, QZ_ORIGIN, status))
        markRangeChanged();
    else {
        nameCalibrationBehindRefusedRange(status);
        nameScaleInRefusedRange(status);
    }
}

// While a calibration is embedded, this expert's limits are the user's as the calibration converted
// them: the values refused are not what the user wrote, so the error says which setting took them
// there.
void tAIcustomScaleExpert::nameCalibrationBehindRefusedRange(tStatus2& status) {
    // The cast removes const because the text is added to the description the status already
    // carries, not to a copy. It yields null for a description of another kind, which is then left
    // unchanged.
    auto* description = nQZKOB100::kobCast<nQZPLOV100::tGenericStatusDescription>(
        const_cast<nQZTRAX100::iStatus2Description*>(status.getDescription()));
    if (_systemCal && status.isFatal() && description)
        _systemCal->describeLimitConversion(*description);
}

void tAIcustomScaleExpert::verifyCompression(tStatus2& status) {
    if (status.isFatal())
        return;
    // One stale mark is enough to treat both settings as changed, and both are then marked
    // together.
    if (_compressionType.getValidMark() == 0 || _compressionWidth.getValidMark() == 0) {
        markRangeChanged();
        _compressionType.setValidMark(1);
        _compressionWidth.setValidMark(1);
    }
    auto* enable =
        attributeCast<tAttribute<uint32_t>>(findAttributeIn(_lowerExpert, kAttrCompressionEnable, status));
    // Switched off on each pass before the mode is looked at, so a mode that was selected earlier
    // and then withdrawn does not leave compression running below.
    if (enable)
        pushExpertValue(*enable, kCompressionOff, status);
    // Any mode other than kCompressionModeA, or none at all, ends here with compression off.
    if (_compressionType.getState() == kAttributeStateDefault ||
        _compressionType.getDesiredValue() != kCompressionModeA)
        return;
    if (auto* type = attributeCast<tAttribute<int32_t>>(
            findAttributeIn(_lowerExpert, kAttrRawDataCompressionType, status)))
        pushExpertValue(*type, static_cast<int32_t>(kCompressionModeA), status);
    // Switched on last, once the lower expert has been given the compression type.
    if (enable)
        pushExpertValue(*enable, kCompressionOn, status);
}

// ---- chain building and expressions ----

void tAIcustomScaleExpert::buildScalingChain(tStatus2& status) {
    if (status.isFatal() || _channelName.empty())
        return;
    // The order is the reverse of verifyConfiguration: this expert's chain and scaled range come
    // first, and the calibration that sits on top of them is built last.
    tCustomScaleExpert::buildScalingChain(status);
    takeScaledRange(_maximum, _minimum, status);
    if (_systemCal)
        _systemCal->buildScalingChain(status);
    nameChannelInFailure(_channelName, status);
}

// Returns the topmost expression of the chain. With a calibration that is the calibration's, fed
// by this expert's own; without one it is this expert's. If this expert yields no expression the
// result is null, even when the calibration has one.
nQZVRQL200::iInputExpression* tAIcustomScaleExpert::getInputExpression(int32_t& changed, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    nQZVRQL200::iInputExpression* calibration = nullptr;
    if (_systemCal) {
        calibration = _systemCal->getInputExpression(changed, status);
        if (status.isFatal())
            return nullptr;
    }
    nQZVRQL200::iInputExpression* result = tInputCustomScaleExpert::getInputExpression(changed, status);
    if (!calibration || !result)
        return result;
    // Joins the two parts: the calibration takes the scaled result as its input. Without this call
    // the returned expression would not be connected to the chain below.
    _systemCal->setScaleExpressionInputs(result);
    return calibration;
}

// ---- single values ----

void tAIcustomScaleExpert::convertToPhysical(double& value, int32_t, int32_t coerce, int32_t& inverted,
                                             tStatus2& status) {
    if (status.isFatal())
        return;
    // Units conversion comes before the scale, as in the chain. With factor 2 and offset 10, a
    // value of 5 becomes 2 * 5 + 10 = 20.
    if (_preConversion == 1) {
        double factor = 1.0;
        double offset = 0.0;
        unitsConversion(factor, offset, status);
        value = status.isFatal() ? 0.0 : factor * value + offset;
    }
    // The direction flag is touched only if the scale step succeeded.
    if (scaleUp(value, coerce, status))
        toggleWhenReversed(inverted);
}

void tAIcustomScaleExpert::convertToElectrical(double& value, int32_t, int32_t coerce, int32_t& inverted,
                                               tStatus2& status) {
    if (status.isFatal())
        return;
    // Undoes the steps of convertToPhysical in reverse order, so the custom scale is inverted
    // before the units are.
    if (!scaleDown(value, coerce, status))
        return;
    if (_preConversion == 1) {
        double factor = 1.0;
        double offset = 0.0;
        unitsConversion(factor, offset, status);
        // The inverse of factor * value + offset. With factor 2 and offset 10, a value of 20 gives
        // 20 * 0.5 - 10 / 2 = 5, the number convertToPhysical started from. The factor must not be
        // zero.
        value = status.isFatal() ? 0.0 : value * (1.0 / factor) - offset / factor;
    }
    toggleWhenReversed(inverted);
}

// Adds the calibration to the base class's walk through the stack. The value and the inverted flag
// are handed from one stage to the next, so the order of the calls decides the result.
double tAIcustomScaleExpert::scale(double value, int32_t limitRole, int32_t direction, int32_t coerce,
                                   int32_t& inverted, tStatus2& status) {
    if (status.isFatal())
        return value;
    // Going down, the value starts in calibrated units, so the calibration is undone before the
    // stages below see it.
    if (direction == kScaleDownFromHere && _systemCal) {
        _systemCal->convertToElectrical(value, limitRole, coerce, inverted, status);
        return tTovkan::scale(value, limitRole, direction, coerce, inverted, status);
    }
    // Going up, the calibration needs the finished scaled value and therefore comes after the base
    // class's walk.
    if (direction == kScaleFromBottomToHere) {
        value = tTovkan::scale(value, limitRole, direction, coerce, inverted, status);
        if (_systemCal)
            _systemCal->convertToPhysical(value, limitRole, coerce, inverted, status);
        return value;
    }
    // Other directions, and a downward walk without a calibration, do not involve the calibration.
    return tTovkan::scale(value, limitRole, direction, coerce, inverted, status);
}

// ---- attributes ----

void tAIcustomScaleExpert::updateConnectionInfo(tStatus2& status) {
    if (status.isFatal())
        return;
    _connectionName.assignValueIfDifferent(
        _measurementType == kUsageFrequency ? kFrequencyConnection : kVoltageConnection, status);
    tTovkan::updateConnectionInfo(status);
}

void tAIcustomScaleExpert::exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, tStatus2& status) {
    if (status.isFatal())
        return;
    // The calibration writes its values first. Once it is embedded, a range set by the user is
    // held there, while this expert's own limits were reset when the range moved up.
    if (_systemCal)
        _systemCal->exportUserDesiredValues(writer, status);
    tCustomScaleExpert::exportUserDesiredValues(writer, status);
}

// The order of the lookups matters: calibration, the two attributes handled by name, the own
// table, creation of a calibration, and finally the connection attributes.
tAttributeBase* tAIcustomScaleExpert::getAttribute(int32_t attributeID, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    // Asked first so that a request for the maximum or minimum reaches the calibrated limits and
    // not the converted ones kept here.
    if (_systemCal) {
        tAttributeBase* calibration = _systemCal->getAttribute(attributeID, status);
        if (calibration || status.isFatal())
            return calibration;
    }
    // Neither this attribute nor the units text is listed in kAttributes, so both are answered
    // before the table lookup.
    if (attributeID == kAttrAiCustomScaleName)
        return &_scaleName;
    if (attributeID == kAttrScaleUnitsText)
        return &_unitsText;
    if (attributeID == kAttrTedsSensorPresent && _tedsSensorPresent.getDesiredValue() == 0 && _lowerExpert) {
        // A lower expert that reads a TEDS lets the channel take its units from it.
        tStatus2 separate;
        // The lookup has its own status, so a lower expert that does not know the attribute does
        // not fail the request. Once the flag is 1 the outer condition is false and the question
        // is not asked again.
        if (_lowerExpert->findAttribute(kAttrTedsUsageType, separate) && separate.isNotFatal())
            pushUserValue(_tedsSensorPresent, 1u, status);
    }
    if (tAttributeBase* own = kTable.find(this, attributeID))
        return own;
    // Reached while no calibration exists, or when the existing one did not know the ID. If
    // creation fails, the caller gets null and the reason in status.
    if (isCalibrationAttribute(attributeID)) {
        if (!_systemCal)
            createSystemCalExpert(attributeID, status);
        return _systemCal ? _systemCal->getAttribute(attributeID, status) : nullptr;
    }
    return getConnectionAttribute(attributeID, status);
}

void tAIcustomScaleExpert::createSystemCalExpert(int32_t requestedID, tStatus2& status) {
    if (status.isFatal())
        return;
    void* memory = _memNewUsingCRT(sizeof(tSystemCalExpert), 0, &status);
    if (!memory || status.isFatal())
        return;
    auto* calibration = new (memory) tSystemCalExpert();
    // Kept for the failure path, which has to restore the link after it was redirected.
    nQZHLX200::iChannelExpert* previousUpper = _upperExpert;
    calibration->attachToDevice(_accessor, _session, status);
    // The new expert is placed between this one and its former upper neighbour, and knows its
    // device, neighbours and channel name before its attributes are initialized.
    calibration->setDeviceExpert(this, status);
    calibration->setLowerExpert(this);
    calibration->setChannelName(_channelName, status);
    calibration->setUpperExpert(_upperExpert, status);
    calibration->initializeAttributes(status);
    // This expert points up to the calibration only after the initialization succeeded.
    if (status.isNotFatal())
        _upperExpert = calibration;
    // Both limits must have been set; a single one stays where it is. A range of -5 to 5 set here
    // becomes the calibration's own -5 to 5.
    if (status.isNotFatal() && _maximum.getState() != kAttributeStateDefault &&
        _minimum.getState() != kAttributeStateDefault) {
        // The user's range moves up: the calibration owns it from now on, in calibrated units.
        auto* maximum = attributeCast<tAttribute<double>>(calibration->getAttribute(kAttrMax, status));
        auto* minimum = attributeCast<tAttribute<double>>(calibration->getAttribute(kAttrMin, status));
        if (minimum)
            pushUserValue(*minimum, _minimum.getDesiredValue(), status);
        if (maximum)
            pushUserValue(*maximum, _maximum.getDesiredValue(), status);
        // The own limits are cleared only after both pushes succeeded, so a refused value is not
        // lost.
        if (status.isNotFatal()) {
            _minimum.resetAttributeToDefault(status);
            _maximum.resetAttributeToDefault(status);
        }
    }
    if (status.isFatal()) {
        // Nothing of it stays linked in: the stack is as it was, and a later request tries again.
        _upperExpert = previousUpper;
        delete calibration;
        // A read-only refusal would name an attribute the caller may not have asked for. The
        // status is cleared so that an error carrying the requested ID takes its place.
        if (status.getCode() == kErrorAttributeReadOnly) {
            status.clear();
            tStatus2 scratch;
            nQZTRAX100::tStatus2Description description;
            description.addReportItem(nQZPLOV100::kUsagePropertyID,
                                      nQZTRAX100::tPropertyIDReportable(requestedID), scratch);
            QZ_RAISE(status, kErrorSystemCalAttributeRefused, &description);
        }
        return;
    }
    // From here on the calibration works on this expert's limits through their addresses.
    calibration->embed(&_maximum, &_minimum);
    // Records that a calibration is embedded; the default set at initialization is 0.
    _auxiliary.assignValueIfDifferent(1u, status);
    // Assigned last: while it is null, getAttribute does not route requests to a half-built
    // calibration.
    _systemCal = calibration;
}

} // namespace nQZTOVK100
