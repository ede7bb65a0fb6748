/*
 * Carries a transducer's range between the user's physical units and the electrical units of the
 * expert below, guided by a declaration table of the expert's own attributes. createChannel builds
 * the stack and initializes the attributes. verifyConfiguration then converts the limits and
 * pushes them down, and buildScalingChain reads back what the lower expert holds and converts it
 * up again, so verification has to come first. The two phases share the pointers to the lower
 * limits, the range-changed mark, the valid marks and _rangeReversed, which the conversions also
 * use. Derived experts supply formulas, bounds and extra steps by overriding the hooks.
 */
#include "tTransducerExpert.h"

#include <utility>

#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "qzhlx/tContinuousRangeErrorDescription.h"
#include "qzmuv/stringUtilities.h"
#include "qzplov/tGenericStatusDescriptionWithF64.h"
#include "tInputTEDSLinearScaleExpression.h"

namespace nQZTOVK100 {

namespace {

using nQZHLX200::attributeCast;
using nQZHLX200::iChannelExpert;
using nQZHLX200::tAttribute;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tTransducerExpert";

using tText = tTransducerExpert::tText;

} // namespace

const nQZKOB100::tClassID tTransducerExpert::classID{"nQZTOVK100::tTransducerExpert"};

tTransducerExpert::tTransducerExpert(const tExpertDeclaration& declaration) : _declaration(declaration) {}

tTransducerExpert::~tTransducerExpert() = default;

void tTransducerExpert::setTransducerFlag(int32_t value, tStatus2& status) {
    if (status.isNotFatal())
        _transducerFlag = value;
}

tTedsLinearScale tTransducerExpert::getLinearScalingCoefficients(iTedsSensor& sensor, tStatus2& status) {
    if (status.isFatal())
        return tTedsLinearScale();
    return sensor.getLinearScale(status);
}

void tTransducerExpert::copyEndpointFrom(const tTransducerExpert& other, tStatus2& status) {
    if (status.isFatal())
        return;
    _componentGUID = other._componentGUID;
    if (copyText(_endpointDeviceIdentifier, other._endpointDeviceIdentifier, status))
        copyText(_physicalChannelName, other._physicalChannelName, status);
}

void* tTransducerExpert::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tTransducerExpert, id);
    return tTovkan::___CPPVOXDynamicCast(id);
}

void tTransducerExpert::applyRangeInitializer(const nQZCABS100::tNarrowString& className, tStatus2& status) {
    nQZTOVK100::applyRangeInitializer(className.c_str(), *static_cast<nQZHLX200::iAttributeProvider*>(this),
                                      status);
}

// The attribute table works on a pointer to the class that declared it, which may differ from
// this. The virtual cast finds that address once and _self keeps it. It must not run in a
// constructor, where the derived class's cast is not yet in force.
void* tTransducerExpert::declaredSelf() {
    if (!_self)
        _self = ___CPPVOXDynamicCast(_declaration.classID);
    return _self;
}

bool tTransducerExpert::isAnyOwnAttributeUnprocessed(uint32_t role) {
    return _declaration.attributes.isAnyUnprocessed(declaredSelf(), role);
}

void tTransducerExpert::checkLimitsWithin(double low, double high, tStatus2& status) {
    if (status.isFatal() || (_maximum.getValidMark() == 1 && _minimum.getValidMark() == 1))
        return;
    checkDeviceRange(low, high, _maximum, _channelName, _upperExpert, _accessor, status);
    checkDeviceRange(low, high, _minimum, _channelName, _upperExpert, _accessor, status);
}

void tTransducerExpert::bindAttributes(tStatus2&) {}

// Runs again when an expert is reused for a new channel. The first completed run sets up owners
// and initializers; later runs reset the declared attributes, and the limits and connection values
// too if the declaration asks for it.
void tTransducerExpert::initializeAttributes(tStatus2& status) {
    if (status.isFatal())
        return;
    if (_initialized == 1) {
        _declaration.attributes.reset(declaredSelf(), status);
        if ((_declaration.options & kOptionResetRangeOnReinitialization) != 0) {
            _minimum.resetAttributeToDefaultAndCommit(status);
            _maximum.resetAttributeToDefaultAndCommit(status);
            _connectionName.resetAttributeToDefaultAndCommit(status);
            _channelTerminalNames.resetAttributeToDefaultAndCommit(status);
            _deviceTerminalNames.resetAttributeToDefaultAndCommit(status);
        }
        return;
    }
    initializeFirstTime(status);
    // Set whatever the first run reported, for an expert that asks for it: a later call must
    // then never reset what the user set.
    if ((_declaration.options & kOptionInitializedWhateverHappened) != 0)
        _initialized = 1;
}

// Allocation is checked before owners are bound, and owners are bound before the range
// initializers work on the attributes. _initialized is set last, so a failed run is repeated in
// full by the next call unless the declaration's option sets the mark anyway.
void tTransducerExpert::initializeFirstTime(tStatus2& status) {
    _declaration.attributes.checkAllocations(declaredSelf(), status);
    _connectionName.checkAttributeAllocation(status);
    _channelTerminalNames.checkAttributeAllocation(status);
    _deviceTerminalNames.checkAttributeAllocation(status);
    if (status.isFatal())
        return;
    _declaration.attributes.bindOwners(declaredSelf(), _accessor);
    bindAttributes(status);
    if (status.isFatal())
        return;
    _maximum.setOwner(_accessor);
    _minimum.setOwner(_accessor);
    _connectionName.setOwner(_accessor);
    _channelTerminalNames.setOwner(_accessor);
    _deviceTerminalNames.setOwner(_accessor);
    clearRangeChanged();

    if ((_declaration.options & kOptionNoRangeInitializer) == 0) {
        nQZCABS100::tNarrowString className;
        getAttributeRangeInitializerClassName(className);
        if (className.allocationFailed()) {
            QZ_RAISE(status, kErrorOutOfMemory, nullptr);
            return;
        }
        // While an initializer runs _initialized is still 0, which keeps getAttribute from
        // composing the connection name and lists too early.
        applyRangeInitializer(className, status);
    }
    if (status.isFatal())
        return;

    // The device may name a second initializer for the same attributes.
    applyLowerRangeInitializer(_lowerExpert, *static_cast<nQZHLX200::iAttributeProvider*>(this), status);
    if (status.isFatal())
        return;
    _initialized = 1;
}

void tTransducerExpert::getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) {
    if (_declaration.rangeInitializer)
        name.assign(_declaration.rangeInitializer);
}

// A false result makes both conversions leave the value as it is. An override fills in the limits,
// offset, error code and rules for the given role; here the bounds keep their starting values.
bool tTransducerExpert::conversionBounds(int32_t, tConversionBounds&, tStatus2& status) {
    return status.isNotFatal();
}

// It can be enough to override electricalToNormalized and normalizedToElectrical: this default and
// its counterpart build on them, and so does the data sheet mapping, which takes normalized
// values.
void tTransducerExpert::physicalFromElectrical(double& value, int32_t, int32_t, tStatus2& status) {
    value = electricalToNormalized(value, status);
}

void tTransducerExpert::electricalFromPhysical(double& value, int32_t, int32_t, tStatus2& status) {
    value = normalizedToElectrical(value, status);
}

// With limits 0 and 10, a value of 12 raises code and stays 12 when coerce is 0, and becomes 10
// with a true result otherwise. A coerced call therefore cannot fail.
bool tTransducerExpert::keepWithin(double& value, double low, double high, int32_t coerce, int32_t code,
                                   tStatus2& status) {
    if (coerce == 0 && (value < low || value > high)) {
        // Only the code: the range logic and the scale report what the value was for.
        QZ_RAISE(status, code, nullptr);
        return false;
    }
    value = value < low ? low : (value > high ? high : value);
    return true;
}

// Works on a copy and writes value at the end, so a failed conversion leaves both value and
// inverted as the caller passed them. The order is offset, electrical bounds, formula, physical
// bounds.
void tTransducerExpert::convertToPhysical(double& value, int32_t limitRole, int32_t coerce, int32_t& inverted,
                                          tStatus2& status) {
    tConversionBounds bounds;
    if (status.isFatal() || !conversionBounds(limitRole, bounds, status) || status.isFatal())
        return;
    // With a data sheet mapping in place, bounds marked kBoundsOwnConversionOnly no longer apply,
    // as they belong to the formula that the mapping replaces.
    const bool bounded = !_tedsLinearExpression || (bounds.rules & kBoundsOwnConversionOnly) == 0;
    // The electrical bounds hold for the value without the offset: with an offset of 2, a reading
    // of 5 is tested and converted as 3.
    double converted = value - bounds.electricalOffset;
    if (bounded &&
        !keepWithin(converted, bounds.electricalLow, bounds.electricalHigh, coerce, bounds.code, status))
        return;
    if (_tedsLinearExpression)
        converted = _tedsLinearExpression->scaleForward(electricalToNormalized(converted, status), status);
    else
        physicalFromElectrical(converted, limitRole, coerce, status);
    if (status.isFatal())
        return;
    if (bounded && coerce != 0 && (bounds.rules & kBoundsClampResult) != 0)
        keepWithin(converted, bounds.physicalLow, bounds.physicalHigh, coerce, bounds.code, status);
    value = converted;
    // Toggled rather than set, so two reversing experts in one stack cancel out: 0 becomes 1 and
    // then 0 again.
    if (_rangeReversed == 1)
        inverted = inverted == 0 ? 1 : 0;
}

// Mirror of convertToPhysical with the order turned round: physical bounds first, offset last.
// With electrical bounds up to 10 and an offset of 2, a coerced result of 11 is cut to 10 where
// the rules ask for it and returned as 12.
void tTransducerExpert::convertToElectrical(double& value, int32_t limitRole, int32_t coerce,
                                            int32_t& inverted, tStatus2& status) {
    tConversionBounds bounds;
    if (status.isFatal() || !conversionBounds(limitRole, bounds, status) || status.isFatal())
        return;
    const bool bounded = !_tedsLinearExpression || (bounds.rules & kBoundsOwnConversionOnly) == 0;
    double converted = value;
    if (bounded &&
        !keepWithin(converted, bounds.physicalLow, bounds.physicalHigh, coerce, bounds.code, status))
        return;
    if (_tedsLinearExpression)
        converted = normalizedToElectrical(reverseThroughTedsMapping(converted, limitRole, status), status);
    else
        electricalFromPhysical(converted, limitRole, coerce, status);
    if (status.isFatal())
        return;
    if (bounded && coerce != 0 && (bounds.rules & kBoundsClampResult) != 0)
        keepWithin(converted, bounds.electricalLow, bounds.electricalHigh, coerce, bounds.code, status);
    value = converted + bounds.electricalOffset;
    if (_rangeReversed == 1)
        inverted = inverted == 0 ? 1 : 0;
}

// changed is raised here but not lowered, so a caller collecting changes from several experts must
// start it at 0. A data sheet mapping stands in for the expert's own expression and gets its input
// in readBackRange.
nQZVRQL200::iInputExpression* tTransducerExpert::handUpExpression(nQZVRQL200::iInputExpression& own,
                                                                  int32_t& changed, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    if (isRangeChanged())
        changed = 1;
    if (_tedsLinearExpression)
        return _tedsLinearExpression;
    return &own;
}

nQZVRQL200::iInputExpression* tTransducerExpert::lowerInputExpression(int32_t& changed, tStatus2& status) {
    nQZHLX200::iInputProviderExpert* provider = requireLowerInputProvider(_lowerExpert, status);
    return provider ? provider->getInputExpression(changed, status) : nullptr;
}

nQZVRQL200::iInputExpression* tTransducerExpert::getNormalizedInputExpression(tStatus2& status) {
    int32_t ignored = 0;
    return lowerInputExpression(ignored, status);
}

double tTransducerExpert::normalizedToElectrical(double value, tStatus2&) {
    return value;
}

double tTransducerExpert::electricalToNormalized(double value, tStatus2&) {
    return value;
}

// The name is set before tTovkan's update, which builds its lists from it. With internal
// excitation the lists are then composed once more by the excitation.
void tTransducerExpert::updateExcitedConnection(tExcitationAndWiring& excitation,
                                                const tConnectionNames& names, tStatus2& status) {
    if (status.isFatal())
        return;
    const bool internal = excitation.isInternal(status);
    const char16_t* name = excitation.connectionName(names, status);
    if (status.isFatal())
        return;
    if (name)
        _connectionName.assignValueIfDifferent(name, status);
    tTovkan::updateConnectionInfo(status);
    if (!internal)
        return;
    const tText& connection = _connectionName.getAttributeValueRef(status);
    excitation.composeTerminalLists(*this, connection, _deviceName, _positiveInputTerminal,
                                    _negativeInputTerminal, _channelTerminalNames, _deviceTerminalNames,
                                    status);
}

// Tries the names in order: the lower expert's own connection name if it is not empty, otherwise
// one made from the bridge wiring and, for external excitation, the external terminals. The lists
// come after the name because they contain it.
void tTransducerExpert::updateBridgeConnection(tExcitationAndWiring& excitation,
                                               tAttribute<int32_t>& configuration, tStatus2& status,
                                               tBridgeNaming naming) {
    if (status.isFatal())
        return;
    const int32_t value = configuration.getAttributeValueRef(status);
    const bool internal = excitation.isInternal(status);
    if (status.isFatal())
        return;
    const tExcitationAndWiring::tBridgeWiring bridge = naming == tBridgeNaming::kStrainGauge
                                                           ? tExcitationAndWiring::strainWiring(value)
                                                           : tExcitationAndWiring::tBridgeWiring{value, 0};
    tExcitationAndWiring::tExternalTerminals external;
    // Optional look-ups: a device without them is no error.
    tStatus2 scratch;
    auto* deviceConnection = attributeCast<tTextAttribute>(findBelow(kAttrConnectionName, scratch));
    const tText* named = deviceConnection ? &deviceConnection->getAttributeValueRef(scratch) : nullptr;
    if (named && scratch.isNotFatal() && !named->empty()) {
        _connectionName.assignValueIfDifferent(*named, status);
    } else {
        if (!internal) {
            // The look-up above may have left an error in scratch that would stop the next ones.
            clearStatus(scratch);
            external.positive =
                attributeCast<tTextAttribute>(findBelow(kAttrExternalExcitationPosTerminal, scratch));
            external.negative =
                attributeCast<tTextAttribute>(findBelow(kAttrExternalExcitationNegTerminal, scratch));
        }
        const char16_t* name = excitation.bridgeConnectionName(bridge, external, status);
        if (name)
            _connectionName.assignValueIfDifferent(name, status);
        if (!internal && !external.found()) {
            tTovkan::updateConnectionInfo(status);
            return;
        }
    }
    tTovkan::updateConnectionInfo(status);
    // tTovkan's update found one of its terminals missing: the lists keep what they hold.
    if (status.isFatal() || !_deviceName || !_positiveInputTerminal || !_negativeInputTerminal)
        return;
    const tText& connection = _connectionName.getAttributeValueRef(status);
    excitation.composeBridgeTerminalLists(*this, connection, bridge, external, *_deviceName,
                                          *_positiveInputTerminal, *_negativeInputTerminal,
                                          _channelTerminalNames, _deviceTerminalNames, status);
}

nQZHLX200::tAttributeBase* tTransducerExpert::findBelow(int32_t attributeID, tStatus2& status) {
    return findAttributeIn(_lowerExpert, attributeID, status);
}

iChannelExpert* tTransducerExpert::createChannel(const tText& channelName,
                                                 nQZHLX200::tPhysicalChannelConfigurationItr& position,
                                                 tStatus2& status) {
    // The undo must name the channel even when nothing can be allocated any more.
    tText undoName;
    if (!copyText(undoName, channelName, status))
        return nullptr;
    iChannelExpert* result = tTovkan::createChannel(channelName, position, status);
    if (status.isFatal())
        return nullptr;

    // The endpoint is at or above this expert's position; a tree without one leaves the endpoint
    // fields empty.
    nQZHLX200::tPhysicalChannelConfigurationItr at = position;
    while (at.isValid() && !at.getPhysicalChannelConfigurationRef().isEndpoint())
        at = at.getParentPhysicalChannelConfigurationItr();
    const nQZHLX200::tPhysicalChannelConfiguration& endpoint = at.getPhysicalChannelConfigurationRef();
    const nQZHLX200::tWideStringList& names = endpoint.getPhysicalChannelNameVtrRef();
    // The first name is copied from where it stands: a temporary copy could fail unseen.
    bool copied = copyText(_endpointDeviceIdentifier, endpoint.getEndpointDeviceIdentifierRef(), status);
    // An endpoint without names clears the field, so a reused expert does not show the name of its
    // former channel.
    if (copied && !names.empty())
        copied = copyText(_physicalChannelName, names[0], status);
    else if (copied)
        _physicalChannelName.clear();
    _componentGUID = endpoint.getComponentGUIDRef();
    if (copied)
        return result;
    tStatus2 fresh;
    deleteChannel(std::move(undoName), fresh);
    return nullptr;
}

// The limit pointers refer to attributes of the stack below, so they are dropped before that stack
// goes away; readBackRange would otherwise read through them.
void tTransducerExpert::deleteChannel(tText channelName, tStatus2& status) {
    _lowerMaximum = nullptr;
    _lowerMinimum = nullptr;
    tTovkan::deleteChannel(std::move(channelName), status);
}

// The lower attribute is returned even when nothing was written, since readBackRange later reads
// the accepted value from it. Null without an error means that no such limit was found below.
tAttribute<double>* tTransducerExpert::pushLimitToLowerExpert(int32_t attributeID, double value,
                                                              tStatus2& status) {
    if (status.isFatal() || !_lowerExpert)
        return nullptr;
    auto* limit = attributeCast<tAttribute<double>>(_lowerExpert->findAttribute(attributeID, status));
    if (!limit || status.isFatal())
        return limit;
    // An expert's own earlier push with nothing to commit needs no repeat.
    const bool unchanged = limit->getState() == nQZHLX200::kAttributeStateExpert &&
                           limit->getDesiredValue() == value && !limit->hasCommittalStrategy();
    // An equal value in another state is still written, so that the limit counts as set by an
    // expert.
    if (!unchanged)
        limit->setAttributeValueAndCommit(nQZHLX200::kAttributeStateExpert, value, status);
    return limit;
}

void tTransducerExpert::verifySteps(tStatus2&) {}

void tTransducerExpert::buildSteps(tStatus2&) {}

void tTransducerExpert::verifyConfiguration(tStatus2& status) {
    if (status.isFatal())
        return;
    clearRangeChanged();
    if (!_channelName.empty()) {
        verifySteps(status);
        pushRange(status);
    }
    nameChannelInFailure(_channelName, status);
}

void tTransducerExpert::pushRange(tStatus2& status) {
    if (status.isFatal())
        return;
    // Nothing changed since the last push: neither the limits, nor a value the conversion uses,
    // nor the device's range read back since.
    if (_maximum.getValidMark() == 1 && _minimum.getValidMark() == 1 && !isRangeChanged() &&
        !isAnyOwnAttributeUnprocessed(kRoleEntersConversion))
        return;
    // Equal limits are refused as well as swapped ones, so a reversed order found after the
    // conversion is due to the conversion alone.
    if (_minimum.getDesiredValue() >= _maximum.getDesiredValue()) {
        reportConflictingAttributeValues(_minimum, _maximum, _channelName, QZ_ORIGIN, status);
        return;
    }

    double maximum = _maximum.getDesiredValue();
    double minimum = _minimum.getDesiredValue();
    const int32_t unconverted = convertLimitsDown(maximum, minimum, status);
    // The result is the role of the limit that failed, 0 for the minimum and 2 for the maximum; -1
    // means that there is none to explain here.
    if (unconverted >= 0)
        explainUnconvertedLimit(unconverted == kLimitRoleMaximum ? _maximum : _minimum, unconverted, status);
    // A range that cannot be converted is not pushed.
    if (status.isFatal())
        return;
    // If the conversion flips the sign, user limits 10 and 20 arrive as minimum -10 and maximum
    // -20. They are swapped to push -20 to -10, and _rangeReversed becomes 1. A refused lower
    // maximum of -10 then comes from the user's minimum of 10, which is why the explanations below
    // switch limits.
    if (minimum <= maximum) {
        _rangeReversed = 0;
    } else {
        std::swap(minimum, maximum);
        _rangeReversed = 1;
    }
    // A rejected maximum keeps the minimum from being pushed (the status has failed). A reversed
    // range sends each user limit to the other end.
    _lowerMaximum = pushLimitToLowerExpert(kAttrMax, maximum, status);
    if (status.isFatal()) {
        explainRefusedLimit(_rangeReversed == 1 ? _minimum : _maximum, status);
        _lowerMinimum = nullptr;
    } else {
        _lowerMinimum = pushLimitToLowerExpert(kAttrMin, minimum, status);
        if (status.isFatal())
            explainRefusedLimit(_rangeReversed == 1 ? _maximum : _minimum, status);
    }
    // readBackRange needs this mark to take the pushed range up again, and handUpExpression passes
    // it on to its caller as a change.
    markRangeChanged();
}

// A failure in the data sheet mapping also returns -1, because reverseThroughTedsMapping describes
// an out-of-range value on the spot. On the other path coerce is 0, so a limit out of bounds fails
// instead of moving silently. inverted is thrown away: pushRange finds a reversal by comparing the
// results.
int32_t tTransducerExpert::convertLimitsDown(double& maximum, double& minimum, tStatus2& status) {
    if (status.isFatal())
        return -1;
    if (_tedsLinearExpression) {
        maximum =
            normalizedToElectrical(reverseThroughTedsMapping(maximum, kLimitRoleMaximum, status), status);
        minimum =
            normalizedToElectrical(reverseThroughTedsMapping(minimum, kLimitRoleMinimum, status), status);
        return -1;
    }
    int32_t inverted = 0;
    convertToElectrical(maximum, kLimitRoleMaximum, 0, inverted, status);
    if (status.isFatal())
        return kLimitRoleMaximum;
    convertToElectrical(minimum, kLimitRoleMinimum, 0, inverted, status);
    return status.isFatal() ? kLimitRoleMinimum : -1;
}

// Adds to the refusal the setting that caused it, if one can be found. That needs the device's
// range, which the continuous range description carries. Problems in the search stay in scratch
// and leave the reported error code alone.
void tTransducerExpert::explainRefusedLimit(const tAttribute<double>& userLimit, tStatus2& status) {
    nQZPLOV100::tGenericStatusDescriptionWithF64* description = explainLimitRefusedBelow(userLimit, status);
    if (!description)
        return;
    tStatus2 scratch;
    if (const auto* range = nQZKOB100::kobCast<nQZHLX200::tContinuousRangeErrorDescription<double>>(
            static_cast<nQZKOB100::tObject*>(description)))
        nameSettingBehindRefusedLimit(range->getMinimum(), range->getMaximum(), *description, scratch);
}

// Called with true while limitsFitWithDefault tries a default and with false before the old values
// return. An override that changes state for true must change it back for false.
void tTransducerExpert::useConfiguredSettings(bool, tStatus2&) {}

bool tTransducerExpert::derivesLimits() {
    return false;
}

void tTransducerExpert::trialLimits(double& minimum, double& maximum, tStatus2&) {
    minimum = _minimum.getDesiredValue();
    maximum = _maximum.getDesiredValue();
}

// Goes through the limit settings in table order and tests those that are off their default. The
// first whose default alone would bring the range into the device's span is named and ends the
// search.
void tTransducerExpert::nameSettingBehindRefusedLimit(
    double deviceLow, double deviceHigh, nQZPLOV100::tGenericStatusDescriptionWithF64& description,
    tStatus2& status) {
    const tOwnAttributeTable& table = _declaration.attributes;
    const tAttribute<double>* onlyMoved = nullptr;
    uint32_t moved = 0;
    for (uint32_t i = 0; i < table.size(); ++i) {
        const tOwnAttribute& row = table.row(i);
        if (!tOwnAttributeTable::isLimitSetting(row))
            continue;
        const auto& setting = static_cast<const tAttribute<double>&>(row.attribute(declaredSelf()));
        // One at its default took the limit nowhere.
        if (setting.getCurrentValue() == setting.getDefaultValue())
            continue;
        if (setting.getState() == nQZHLX200::kAttributeStateUser) {
            onlyMoved = &setting;
            ++moved;
        }
        if (limitsFitWithDefault(row, deviceLow, deviceHigh)) {
            description.setAttributeAndCorrespondingValue(setting.getID(), setting.getCurrentValue(), status);
            return;
        }
    }
    // Where the defaults do not fit the device either (an IC sensor's slope of 1 degree per volt),
    // the one setting the user moved from its default is the one the range rests on, unless the
    // limits themselves were set, by the user or an expert above, and may be to blame.
    const bool limitsSet = _maximum.getState() != nQZHLX200::kAttributeStateDefault ||
                           _minimum.getState() != nQZHLX200::kAttributeStateDefault;
    if (moved == 1 && (!limitsSet || derivesLimits()))
        description.setAttributeAndCorrespondingValue(onlyMoved->getID(), onlyMoved->getCurrentValue(),
                                                      status);
}

// Plays the conversion through with one setting at its default. The trial writes to the real
// attributes, so the restoring part at the end has to run whatever the trial reports, and there
// must be no return in between.
bool tTransducerExpert::limitsFitWithDefault(const tOwnAttribute& row, double low, double high) {
    void* self = declaredSelf();
    const tOwnAttributeTable& table = _declaration.attributes;
    const auto settingOf = [&](const tOwnAttribute& of) -> tAttribute<double>& {
        return static_cast<tAttribute<double>&>(of.attribute(self));
    };
    // A conversion may keep one setting in step with another (the initial bridge voltage and
    // ratio): every limit setting's value is kept, not only the one tried.
    double kept[kMaxLimitSettings];
    // A table may hold at most kMaxLimitSettings limit settings. Their values are kept in table
    // order, which the restoring loop relies on.
    uint32_t count = 0;
    for (uint32_t i = 0; i < table.size(); ++i)
        if (tOwnAttributeTable::isLimitSetting(table.row(i)))
            kept[count++] = settingOf(table.row(i)).getCurrentValue();

    tStatus2 trial;
    tAttribute<double>& tried = settingOf(row);
    tried.assignValueIfDifferent(tried.getDefaultValue(), trial);
    if (row.useConfiguredSettings)
        row.useConfiguredSettings(self, true, trial);
    useConfiguredSettings(true, trial);
    double minimum = 0.0;
    double maximum = 0.0;
    trialLimits(minimum, maximum, trial);
    convertLimitsDown(maximum, minimum, trial);
    // Both ends are tested against both bounds, since a reversing conversion may leave minimum
    // above maximum: 5 and -5 still fit a device span of -10 to 10.
    const bool fits =
        trial.isNotFatal() && minimum >= low && minimum <= high && maximum >= low && maximum <= high;

    // A status of its own, because the trial may have failed and the restoring must still take
    // effect. The switches are undone in the opposite order, before the values are written back.
    tStatus2 restore;
    useConfiguredSettings(false, restore);
    if (row.useConfiguredSettings)
        row.useConfiguredSettings(self, false, restore);
    count = 0;
    for (uint32_t i = 0; i < table.size(); ++i)
        if (tOwnAttributeTable::isLimitSetting(table.row(i)))
            settingOf(table.row(i)).assignValueIfDifferent(kept[count++], restore);
    return fits;
}

// keepWithin raises a bare code, and this adds the limit, its value and the bounds it broke.
// Errors with another code or with a description of their own are left as they are.
void tTransducerExpert::explainUnconvertedLimit(const tAttribute<double>& limit, int32_t limitRole,
                                                tStatus2& status) {
    tConversionBounds bounds;
    tStatus2 scratch;
    if (status.getCode() != kErrorValueOutOfRange || status.getDescription() ||
        !conversionBounds(limitRole, bounds, scratch))
        return;
    nQZHLX200::tContinuousRangeErrorDescription<double> description(
        limit.getDesiredValue(), limit.getID(), bounds.physicalLow, bounds.physicalHigh, scratch);
    description.set(nQZPLOV100::kUsageChannelName, _channelName, scratch);
    if (scratch.isNotFatal())
        status.setDescription(&description);
}

double tTransducerExpert::reverseThroughTedsMapping(double value, int32_t limitRole, tStatus2& status) {
    if (status.isFatal())
        return value;
    const double mapped = _tedsLinearExpression->scaleReverse(value, status);
    if (status.getCode() != kErrorValueOutOfRange)
        return mapped;
    // The mapping's report holds the value alone.
    tStatus2 scratch;
    nQZPLOV100::tGenericStatusDescriptionWithF64 description;
    description.set(nQZPLOV100::kUsageProblem, u"the data sheet's scale has no electrical value for it",
                    scratch);
    // Roles 0 and 2 stand for the limits and give the attribute's ID. With another role the value
    // belongs to no limit attribute, so it is reported by itself.
    if (limitRole == kLimitRoleMaximum || limitRole == kLimitRoleMinimum)
        description.setAttributeAndCorrespondingValue(
            (limitRole == kLimitRoleMaximum ? _maximum : _minimum).getID(), value, scratch);
    else
        description.set(nQZPLOV100::kUsageAttributeValue, value, scratch);
    description.set(nQZPLOV100::kUsageChannelName, _channelName, scratch);
    if (scratch.isNotFatal())
        status.setDescription(&description);
    return mapped;
}

void tTransducerExpert::buildScalingChain(tStatus2& status) {
    if (status.isFatal())
        return;
    if (!_channelName.empty()) {
        buildSteps(status);
        readBackRange(status);
        if (status.isNotFatal())
            _declaration.attributes.markValid(declaredSelf());
    }
    nameChannelInFailure(_channelName, status);
}

void tTransducerExpert::readBackRange(tStatus2& status) {
    if (status.isFatal())
        return;
    // One of the pointers is null when no push has succeeded or when the stack below lacks a
    // limit; the user's limits then stay as they were.
    if (isRangeChanged() && _lowerMaximum && _lowerMinimum) {
        double lowerMaximum = _lowerMaximum->getAttributeValueRef(status);
        double lowerMinimum = _lowerMinimum->getAttributeValueRef(status);
        int32_t inverted = 0;
        // Coerced, because the range the lower expert settled on may reach past the bounds of the
        // conversion; it then ends at the bound instead of failing.
        convertToPhysical(lowerMaximum, kLimitRoleMaximum, 1, inverted, status);
        convertToPhysical(lowerMinimum, kLimitRoleMinimum, 1, inverted, status);
        // Continuing the example of pushRange: if the lower range was widened to -25 to -5, the
        // limits come back as 5 and 25 with the roles exchanged, so the larger one becomes the
        // maximum.
        const double maximum = lowerMaximum > lowerMinimum ? lowerMaximum : lowerMinimum;
        const double minimum = lowerMaximum > lowerMinimum ? lowerMinimum : lowerMaximum;
        if (status.isNotFatal()) {
            _maximum.assignValueIfDifferent(maximum, status);
            _minimum.assignValueIfDifferent(minimum, status);
            _maximum.setValidMark(1);
            _minimum.setValidMark(1);
        }
    }
    // Independent of the mark above, so the mapping gets its input even when the range was not
    // pushed again.
    if (_tedsLinearExpression) {
        nQZVRQL200::iInputExpression* input = getNormalizedInputExpression(status);
        if (status.isNotFatal())
            _tedsLinearExpression->setInputPtr(input);
    }
}

// This expert's attributes hide those with the same ID below. kAttrMax found here is the limit in
// physical units; pushLimitToLowerExpert starts at _lowerExpert to reach the one beneath.
nQZHLX200::tAttributeBase* tTransducerExpert::findAttribute(int32_t attributeID, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    nQZHLX200::tAttributeBase* attribute = getAttribute(attributeID, status);
    if (!attribute && _lowerExpert)
        attribute = _lowerExpert->findAttribute(attributeID, status);
    return attribute;
}

void tTransducerExpert::exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, tStatus2& status) {
    if (status.isFatal())
        return;
    _declaration.attributes.exportDesired(declaredSelf(), writer, status);
    _maximum.exportUserDesiredValue(writer, status);
    _minimum.exportUserDesiredValue(writer, status);
    if (_lowerExpert)
        _lowerExpert->exportUserDesiredValues(writer, status);
}

nQZHLX200::tAttributeBase* tTransducerExpert::getAttribute(int32_t attributeID, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    if (nQZHLX200::tAttributeBase* own = _declaration.attributes.find(declaredSelf(), attributeID))
        return own;
    if (attributeID == kAttrMax)
        return &_maximum;
    if (attributeID == kAttrMin)
        return &_minimum;
    // The connection is named after some of the expert's values: a change composes it again.
    const bool connection = attributeID == kAttrConnectionName || attributeID == kAttrChannelTerminalNames ||
                            attributeID == kAttrDeviceTerminalNames;
    // Resetting the mark makes tTovkan::getAttribute call updateConnectionInfo before it answers.
    // Until initialization is complete the check is skipped, as tTovkan would not compose anything
    // then either.
    if (connection && _initialized == 1 &&
        _declaration.attributes.namedForOtherValues(declaredSelf(), _connectionKeys))
        _connectionName.setValidMark(0);
    return tTovkan::getAttribute(attributeID, status);
}

} // namespace nQZTOVK100
