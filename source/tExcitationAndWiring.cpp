/*
 * Keeps a transducer's excitation and wiring settings in step with the device and works out the
 * excitation its conversions divide by. Verification pushes changed settings to the lower expert,
 * the source first, because a pushed source makes the kind, value and actual value go down again.
 * The value push also remembers the device's attribute, from which the take methods read back what
 * the device applies with internal excitation. The result is held in _inUse, valid once _hasInUse
 * is set. The remaining methods name the connection and build the two terminal lists, whose
 * entries correspond by position. The rules given at construction select the variations between
 * experts.
 */
#include "tExcitationAndWiring.h"

#include <cmath>
#include <limits>

#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "qzhlx/tContinuousRangeErrorDescription.h"
#include "qzplov/tGenericStatusDescription.h"
#include "qzplov/tGenericStatusDescriptionWithF64.h"
#include "tTransducerExpert.h"

namespace nQZTOVK100 {

namespace {

using nQZHLX200::attributeCast;
using nQZHLX200::tAttribute;
using nQZTRAX100::tStatus2;
using tText = tExcitationAndWiring::tText;
using tTextList = nQZCABS100::tVector<tText>;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tExcitationAndWiring";

// The smallest excitation the experts' ranges allow.
constexpr double kSmallestExcitation = 1e-07;

// The sensor side of the third and fourth terminal pairs, by excitation kind and wiring (sensor
// side -> device side; C the connection name, D the device, E+ and E- its excitation terminals of
// the kind, P and N its inputs):
//   pair 1: C/EX+ -> D/E+        pair 2: C/EX- -> D/E-
//   pair 3: C/CH+ or D/E+ -> D/P  pair 4: C/CH- or D/E- -> D/N
// A device terminal on the sensor side is a jumper on the device. Wiring 0 stands for any other.
struct tTerminalRow {
    int32_t kind;
    int32_t wires;
    bool positiveFromSensor;
    bool negativeFromSensor;
};

// Each kind has a row for four wires, three wires and anything else. With three wires the kinds
// differ: current jumpers the positive input, voltage the negative one. terminalRowOf falls back
// on index 2, so the order of the first three rows matters.
constexpr tTerminalRow kTerminalRows[] = {
    {kValueCurrent, 4, true, true}, {kValueCurrent, 3, false, true}, {kValueCurrent, 0, false, false},
    {kValueVoltage, 4, true, true}, {kValueVoltage, 3, true, false}, {kValueVoltage, 0, false, false},
};

// The bridge configurations: their connection with internal excitation, and whether both inputs
// meet the sensor (a full bridge) or only the positive one, when the device has it (half and
// quarter bridges, whose other side is the completion). Sensor side -> device side:
//   C/CH+ -> D/P, C/CH- -> D/N (full only), C/EX+ -> D/E+, C/EX- -> D/E-; a quarter bridge on a
//   device with a completion terminal Q: C/QTR -> D/Q in place of the last pair; external
//   excitation terminals X+ and X- of the device: C/EXT EX+ -> D/X+, C/EXT EX- -> D/X-.
struct tBridgeRow {
    int32_t configuration;
    const char16_t* connection;
    int32_t inputs;
};

// An input count of 2 writes both input pairs; 1 writes the positive pair only, and only if the
// device names that terminal.
constexpr tBridgeRow kBridgeRows[] = {
    {kBridgeFull, u"Full Bridge", 2},
    {kBridgeHalf, u"Half Bridge", 1},
    {kBridgeQuarter, u"Quarter Bridge", 1},
};

// The strain-gauge configurations: their bridge and their connection with internal excitation.
// On a device with a completion's alternate terminal (8676) a half or quarter bridge also joins the
// device's negative input to it: D/N -> D/A.
struct tStrainRow {
    int32_t strainConfiguration;
    int32_t configuration;
    const char16_t* connection;
};

// The bridge is looked up here and not derived from the name: the second quarter-bridge
// configuration is wired as a half bridge, and so gets no quarter-bridge completion pair.
constexpr tStrainRow kStrainRows[] = {
    {kStrainFullBridgeI, kBridgeFull, u"Strain Gage Full Bridge 1"},
    {kStrainFullBridgeII, kBridgeFull, u"Strain Gage Full Bridge 2"},
    {kStrainFullBridgeIII, kBridgeFull, u"Strain Gage Full Bridge 3"},
    {kStrainQuarterBridgeI, kBridgeQuarter, u"Strain Gage Quarter Bridge 1"},
    {kStrainQuarterBridgeII, kBridgeHalf, u"Strain Gage Quarter Bridge 2"},
    {kStrainHalfBridgeI, kBridgeHalf, u"Strain Gage Half Bridge 1"},
    {kStrainHalfBridgeII, kBridgeHalf, u"Strain Gage Half Bridge 2"},
};

const tStrainRow* strainRowOf(int32_t strainConfiguration) {
    for (const tStrainRow& row : kStrainRows)
        if (row.strainConfiguration == strainConfiguration)
            return &row;
    return nullptr;
}

// Finds a row for any input: a kind other than voltage counts as current, and a wire count other
// than 3 or 4 becomes 0. Voltage with 2 wires, for example, gives the row (voltage, 0), where both
// inputs are jumpered to the excitation terminals.
const tTerminalRow& terminalRowOf(int32_t kind, int32_t wires) {
    const int32_t excitation = kind == kValueVoltage ? kValueVoltage : kValueCurrent;
    const int32_t key = wires == 3 || wires == 4 ? wires : 0;
    for (const tTerminalRow& row : kTerminalRows)
        if (row.kind == excitation && row.wires == key)
            return row;
    return kTerminalRows[2];
}

} // namespace

tExcitationAndWiring::tExcitationAndWiring(uint32_t rules) : _rules(rules) {}

// A failed read also answers false, so a caller that treats false as "not internal" has to look at
// the status as well.
bool tExcitationAndWiring::isInternal(tStatus2& status) {
    const int32_t current = source.getAttributeValueRef(status);
    return status.isNotFatal() && current == kValueInternal;
}

bool tExcitationAndWiring::isVoltageKind(tStatus2& status) {
    const int32_t current = kind.getAttributeValueRef(status);
    return status.isNotFatal() && current == kValueVoltage;
}

// The actual value counts once it has left its default state. Under kRuleActualOnlyWithInternal it
// also needs an internal source, so changing the source alone can switch the excitation between
// the two attributes.
bool tExcitationAndWiring::usesActual(tStatus2& status) {
    if (actual.getState() == nQZHLX200::kAttributeStateDefault)
        return false;
    return (_rules & kRuleActualOnlyWithInternal) == 0 || isInternal(status);
}

double tExcitationAndWiring::configured(tStatus2& status) {
    if (usesActual(status))
        return actual.getAttributeValueRef(status);
    return value.getAttributeValueRef(status);
}

// A failed read leaves the previous excitation in use untouched.
void tExcitationAndWiring::useConfigured(tStatus2& status) {
    const double configuredValue = configured(status);
    if (status.isNotFatal()) {
        _inUse = configuredValue;
        _hasInUse = true;
    }
}

// Calls come in pairs: true saves the excitation in use and switches to the configured one, false
// restores what was saved. There is one saved copy, so a second true before the false would
// overwrite it.
void tExcitationAndWiring::useConfiguredSettings(bool configured, tStatus2& status) {
    // The restore does not look at the status, so it also happens after the trial itself has
    // failed.
    if (!configured) {
        _inUse = _takenInUse;
        _hasInUse = _takenHasInUse;
        return;
    }
    _takenInUse = _inUse;
    _takenHasInUse = _hasInUse;
    useConfigured(status);
}

// Before the first take there is no excitation in use, so the configured one is adopted here and
// kept. Later calls check the stored value without reading the attributes again.
bool tExcitationAndWiring::ensureUsable(const tTransducerExpert& expert, tStatus2& status) {
    if (status.isFatal())
        return false;
    if (!_hasInUse)
        useConfigured(status);
    return checkUsable(_inUse, expert, status);
}

// The lead resistance that stays in a resistance reading: with 0.5 per lead, two wires give 1.0,
// three wires give 0.5, and any other count gives 0.
double tExcitationAndWiring::leadOffset(tStatus2& status) {
    const int32_t wires = wiring.getAttributeValueRef(status);
    const double lead = leadResistance.getAttributeValueRef(status);
    if (wires == 2)
        return 2.0 * lead;
    if (wires == 3)
        return lead;
    return 0.0;
}

// Hands one setting to the attribute with the same ID below and returns that attribute. Null means
// a failed status on entry, no lower expert, or no matching attribute there; a push that fails
// still returns the attribute, with the failure in the status.
template <class A>
A* tExcitationAndWiring::pushBelow(const tTransducerExpert& expert, A& own, tStatus2& status) {
    nQZHLX200::iChannelExpert* lower = expert.getLowerExpert();
    if (status.isFatal() || !lower)
        return nullptr;
    auto* below = attributeCast<A>(lower->findAttribute(own.getID(), status));
    if (below && status.isNotFatal())
        pushExpertValue(
            *below, (_rules & kRulePushDesired) != 0 ? own.getDesiredValue() : own.getCurrentValue(), status);
    return below;
}

// Has to run before the other pushes and the take methods, which read _sourcePushed to decide
// whether an otherwise unchanged setting needs handling again.
bool tExcitationAndWiring::pushSource(const tTransducerExpert& expert, tStatus2& status) {
    // Cleared before the early return, so a push from an earlier verification cannot make this one
    // repeat the dependent settings.
    _sourcePushed = false;
    if (status.isFatal() || source.getValidMark() != 0)
        return false;
    pushBelow(expert, source, status);
    // Set whether or not the push succeeded or found an attribute below.
    _sourcePushed = true;
    if ((_rules & kRuleRefusedInternalUnavailable) != 0) {
        // A device that refuses internal excitation cannot supply it.
        tStatus2 scratch;
        // Read with a separate status, since the one passed in may already carry the refusal that
        // is examined next.
        const int32_t current = source.getAttributeValueRef(scratch);
        // Only an out-of-range refusal of the internal source is replaced by the "unavailable"
        // error; any other failure keeps its code. The old failure is cleared first because
        // reportRefused does nothing on a failed status.
        if (current == kValueInternal && status.getCode() == kErrorValueOutOfRange) {
            clearStatus(status);
            reportRefused(expert, kErrorExcitationValueUnavailable, status);
        }
    }
    return true;
}

// Goes down when the kind itself changed or the source has just been pushed. A device without the
// attribute is an error only under kRuleKindRequired; otherwise the setting is skipped and the
// call still succeeds.
bool tExcitationAndWiring::pushKind(const tTransducerExpert& expert, tStatus2& status) {
    if (status.isFatal() || (kind.getValidMark() != 0 && !_sourcePushed))
        return false;
    if (!pushBelow(expert, kind, status) && (_rules & kRuleKindRequired) != 0) {
        reportRefused(expert, kErrorExcitationValueUnavailable, status);
        return false;
    }
    return status.isNotFatal();
}

bool tExcitationAndWiring::pushValue(const tTransducerExpert& expert, tStatus2& status) {
    if (status.isFatal() || (value.getValidMark() != 0 && !_sourcePushed))
        return false;
    // Remembered for takeDeviceValue and appliedValue, which is why this push comes before the
    // take methods. When the guard above returns early, the pointer from the previous push stays
    // in use.
    _device = pushBelow(expert, value, status);
    // With an external source the device supplies nothing, so a missing attribute matters only for
    // an internal one.
    if (!_device && (_rules & kRuleValueRequired) != 0 && isInternal(status)) {
        reportRefused(expert, kErrorExcitationValueUnavailable, status);
        return false;
    }
    return status.isNotFatal();
}

// Depends on its own valid mark alone; a pushed source does not send the wiring down again.
bool tExcitationAndWiring::pushWiring(const tTransducerExpert& expert, tStatus2& status) {
    if (status.isFatal() || wiring.getValidMark() != 0)
        return false;
    pushBelow(expert, wiring, status);
    return status.isNotFatal();
}

// Skipped while the actual value is not the one to use, so a default one is not forced on the
// device.
bool tExcitationAndWiring::pushActual(const tTransducerExpert& expert, tStatus2& status) {
    if (status.isFatal() || !usesActual(status) || (actual.getValidMark() != 0 && !_sourcePushed))
        return false;
    if (!pushBelow(expert, actual, status) && (_rules & kRuleActualRequired) != 0) {
        raiseBareCode(status, kErrorRequiredServiceMissing);
        return false;
    }
    return status.isNotFatal();
}

// Gives two answers: the return value says that the user's actual value governs, so the caller
// must not go on to the excitation value; taken says whether _inUse was refreshed this time. An
// unchanged actual value returns true with taken false.
bool tExcitationAndWiring::takeUsersActual(bool& taken, tStatus2& status) {
    if (!usesActual(status))
        return false;
    // A source that went down again may have made 6275 the value to use.
    taken = actual.getValidMark() == 0 || _sourcePushed || !_hasInUse;
    if (taken) {
        _inUse = actual.getAttributeValueRef(status);
        _hasInUse = true;
    }
    return true;
}

// Returns whether the excitation in use was taken again. The user's actual value ends the matter
// first; otherwise the excitation value is taken if it changed or the source was pushed.
bool tExcitationAndWiring::takeAtVerification(const tTransducerExpert& expert, tStatus2& status) {
    bool taken = false;
    if (status.isFatal() || takeUsersActual(taken, status))
        return taken;
    if (value.getValidMark() != 0 && !_sourcePushed)
        return false;
    // Comes before the read below, because takeDeviceValue may replace the excitation value with
    // what the device applies. If 2.5 is requested and the device applies 2.4, the scaling uses
    // 2.4.
    if (isInternal(status))
        takeDeviceValue(expert, status);
    const double current = value.getAttributeValueRef(status);
    if (status.isFatal())
        return false;
    _inUse = current;
    _hasInUse = true;
    if ((_rules & kRuleScalingExcitationPositive) != 0)
        checkTaken(_inUse, expert, status);
    return true;
}

// Copies the device's excitation into the own attribute. It applies only with internal excitation,
// a remembered device attribute and no user's actual value; in other cases it returns false
// without an error.
bool tExcitationAndWiring::takeDeviceValue(const tTransducerExpert& expert, tStatus2& status) {
    if (status.isFatal() || !_device || usesActual(status) || !isInternal(status))
        return false;
    const double applied = _device->getAttributeValueRef(status);
    if (status.isFatal())
        return false;
    // Checked before the assignment, so an excitation that cannot scale does not overwrite the
    // configured one.
    if (!checkTaken(applied, expert, status))
        return false;
    value.assignValueIfDifferent(applied, status);
    return status.isNotFatal();
}

// Reads the device's value directly, without checking it or storing it in the own attribute or in
// _inUse.
double tExcitationAndWiring::appliedValue(tStatus2& status) {
    if (_device && isInternal(status))
        return _device->getAttributeValueRef(status);
    return value.getAttributeValueRef(status);
}

// Repeats the take at build time, when the device may have settled on another excitation. Unlike
// verification it looks only at the value's own mark, not at a pushed source, unless the user's
// actual value governs.
bool tExcitationAndWiring::takeAtBuild(const tTransducerExpert& expert, tStatus2& status) {
    bool taken = false;
    if (status.isFatal() || takeUsersActual(taken, status))
        return taken;
    if (value.getValidMark() != 0)
        return false;
    takeDeviceValue(expert, status);
    if (status.isFatal())
        return false;
    _inUse = value.getAttributeValueRef(status);
    _hasInUse = true;
    // Still true on a refused value, because _inUse has already been replaced; the caller learns
    // of the refusal from the status.
    if ((_rules & kRuleScalingExcitationPositive) != 0 && !checkTaken(_inUse, expert, status))
        return true;
    // The actual value then shows the excitation the scaling uses.
    if (status.isNotFatal())
        actual.assignValueIfDifferent(_inUse, status);
    return true;
}

// NaN fails the comparison and positive infinity fails isfinite, so both are refused along with
// zero and negative values.
bool tExcitationAndWiring::isUsable(double excitation) {
    return excitation > 0.0 && std::isfinite(excitation);
}

// Reports the refusal as a range error on the excitation value, from the smallest allowed
// excitation up to infinity. The test itself is only positive and finite, so 1e-08 passes although
// it lies below the reported minimum.
bool tExcitationAndWiring::checkUsable(double excitation, const tTransducerExpert& expert, tStatus2& status) {
    if (status.isFatal())
        return false;
    if (isUsable(excitation))
        return true;
    reportValueOutsideRange(excitation, kAttrExcitationValue, kSmallestExcitation,
                            std::numeric_limits<double>::infinity(), expert.getChannelName(), QZ_ORIGIN,
                            status);
    return false;
}

// The same test as checkUsable, but under kRuleScalingExcitationPositive a refusal is reported as
// an excitation that cannot scale, with the value and the channel name, instead of as a range
// error.
bool tExcitationAndWiring::checkTaken(double excitation, const tTransducerExpert& expert, tStatus2& status) {
    if ((_rules & kRuleScalingExcitationPositive) == 0)
        return checkUsable(excitation, expert, status);
    if (status.isFatal())
        return false;
    if (isUsable(excitation))
        return true;
    nQZPLOV100::tGenericStatusDescriptionWithF64 description;
    description.setAttributeAndCorrespondingValue(kAttrExcitationValue, excitation, status);
    description.set(nQZPLOV100::kUsageChannelName, expert.getChannelName(), status);
    if (status.isNotFatal())
        QZ_RAISE(status, kErrorZeroExcitationForScaling, &description);
    return false;
}

// Does nothing on a failed status, so the first failure is the one that is kept.
void tExcitationAndWiring::reportRefused(const tTransducerExpert& expert, int32_t code, tStatus2& status) {
    if (status.isFatal())
        return;
    nQZPLOV100::tGenericStatusDescription description;
    description.set(nQZPLOV100::kUsageChannelName, expert.getChannelName(), status);
    description.set(nQZPLOV100::kUsageComponentGUID, expert.getComponentGUID(), status);
    if (status.isNotFatal())
        QZ_RAISE(status, code, &description);
}

// Picks the name from the source, then the kind, then the wire count. Null means that the status
// failed or that the table has no name for the combination.
const char16_t* tExcitationAndWiring::connectionName(const tConnectionNames& names, tStatus2& status) {
    const bool internal = isInternal(status);
    const bool voltage = isVoltageKind(status);
    const int32_t wires = wiring.getAttributeValueRef(status);
    if (status.isFatal())
        return nullptr;
    if (!internal)
        return voltage && names.externalVoltage ? names.externalVoltage : names.external;
    // Bounds the index: two, three and four wires select entries 0, 1 and 2.
    if (wires < 2 || wires > 4)
        return nullptr;
    // A voltage name is optional; where it is missing, the name for the same wire count in the
    // general table is used.
    const char16_t* own = voltage ? names.voltageWires[wires - 2] : nullptr;
    return own ? own : names.wires[wires - 2];
}

// Builds both lists locally and stores them at the end, so an early return leaves the attributes
// as they were. The excitation pairs come first, followed by the input pairs, and every step
// appends to both sides.
void tExcitationAndWiring::composeTerminalLists(const tTransducerExpert& expert, const tText& connection,
                                                const tAttribute<tText>* deviceName,
                                                const tAttribute<tText>* positive,
                                                const tAttribute<tText>* negative,
                                                tTextListAttribute& channelList,
                                                tTextListAttribute& deviceList, tStatus2& status) {
    if (status.isFatal())
        return;
    const bool voltage = isVoltageKind(status);
    const int32_t wires = wiring.getAttributeValueRef(status);
    nQZHLX200::iChannelExpert* lower = expert.getLowerExpert();
    tAttribute<tText>* exPlusAttribute = nullptr;
    tAttribute<tText>* exMinusAttribute = nullptr;
    if (lower && status.isNotFatal()) {
        // The kind decides which terminals to ask for: voltage excitation has its own pair, and
        // any other kind uses the resistive excitation pair.
        exPlusAttribute = attributeCast<tAttribute<tText>>(lower->findAttribute(
            voltage ? kAttrExcitationPosTerminal : kAttrResistiveExcitationPosTerminal, status));
        exMinusAttribute = attributeCast<tAttribute<tText>>(lower->findAttribute(
            voltage ? kAttrExcitationNegTerminal : kAttrResistiveExcitationNegTerminal, status));
    }
    if (status.isFatal())
        return;
    if (!exPlusAttribute || !exMinusAttribute || !deviceName || !positive || !negative) {
        reportRequiredObjectMissing(status);
        return;
    }
    // Under this rule, excitation terminals that were never set are no error: the method returns
    // quietly and the existing lists stay.
    if ((_rules & kRuleTerminalsOnlyWhenSet) != 0 &&
        (exPlusAttribute->getState() == nQZHLX200::kAttributeStateNeverSet ||
         exMinusAttribute->getState() == nQZHLX200::kAttributeStateNeverSet))
        return;
    // Read after their retrieval strategies.
    auto valueOf = [&status](const tAttribute<tText>* attribute) -> const tText& {
        return const_cast<tAttribute<tText>*>(attribute)->getAttributeValueRef(status);
    };
    const tText& device = valueOf(deviceName);
    const tText& exPlus = valueOf(exPlusAttribute);
    const tText& exMinus = valueOf(exMinusAttribute);
    const tText& plus = valueOf(positive);
    const tText& minus = valueOf(negative);
    if (status.isFatal())
        return;

    const tTerminalRow& row = terminalRowOf(voltage ? kValueVoltage : kValueCurrent, wires);
    const bool dropEmpty = (_rules & kRuleTerminalsDropEmptyInputs) != 0;
    tTextList sensorSide;
    tTextList deviceSide;
    appendJoined(sensorSide, connection, u"/EX+", tText(), status);
    appendJoined(deviceSide, device, u"/", exPlus, status);
    appendJoined(sensorSide, connection, u"/EX-", tText(), status);
    appendJoined(deviceSide, device, u"/", exMinus, status);
    // The input pairs: the sensor's own wire, or a jumper from the device's excitation terminal.
    const struct {
        const tText& input;
        bool fromSensor;
        const char16_t* wire;
        const tText& excitation;
    } inputs[] = {{plus, row.positiveFromSensor, u"/CH+", exPlus},
                  {minus, row.negativeFromSensor, u"/CH-", exMinus}};
    // For three-wire current, the positive input pairs the device's own E+ with its P, a jumper,
    // while the negative input pairs the sensor's CH- with N.
    for (const auto& pair : inputs) {
        // Skips the whole pair, not just the empty side, so the entries after it still line up.
        if (dropEmpty && pair.input.empty())
            continue;
        if (pair.fromSensor)
            appendJoined(sensorSide, connection, pair.wire, tText(), status);
        else
            appendJoined(sensorSide, device, u"/", pair.excitation, status);
        appendJoined(deviceSide, device, u"/", pair.input, status);
    }
    storeTerminalLists(channelList, deviceList, sensorSide, deviceSide, status);
}

// A strain configuration outside the table gives kBridgeNone, for which composeBridgeTerminalLists
// writes no bridge pairs.
int32_t tExcitationAndWiring::bridgeOfStrainConfiguration(int32_t strainConfiguration) {
    const tStrainRow* row = strainRowOf(strainConfiguration);
    return row ? row->configuration : kBridgeNone;
}

const char16_t* tExcitationAndWiring::bridgeConnectionName(const tBridgeWiring& wiring,
                                                           const tExternalTerminals& external,
                                                           tStatus2& status) {
    const bool internal = isInternal(status);
    if (status.isFatal())
        return nullptr;
    // A strain configuration of 0 means a plain bridge, named after the bridge configuration
    // instead.
    const bool strain = wiring.strainConfiguration != 0;
    if (!internal) {
        // With external excitation the name depends on whether the device has external excitation
        // terminals. Without them only strain or plain bridge matters; with them only whether it
        // is a quarter bridge.
        if (!external.found())
            return strain ? u"Strain Gage Ext Excit" : u"Full Bridge Ext Excit";
        return wiring.configuration == kBridgeQuarter ? u"Strain Gage Quarter Bridge Ext Excit"
                                                      : u"Strain Gage Ext Excit In";
    }
    if (strain) {
        const tStrainRow* row = strainRowOf(wiring.strainConfiguration);
        return row ? row->connection : nullptr;
    }
    for (const tBridgeRow& row : kBridgeRows)
        if (row.configuration == wiring.configuration)
            return row.connection;
    return nullptr;
}

// Writes the bridge's pairs, then any external excitation pairs, and stores both lists once at the
// end. A configuration without a row gets no bridge pairs, but external terminals are still
// listed.
void tExcitationAndWiring::composeBridgeTerminalLists(
    const tTransducerExpert& expert, const tText& connection, const tBridgeWiring& wiring,
    const tExternalTerminals& external, const tAttribute<tText>& deviceName,
    const tAttribute<tText>& positive, const tAttribute<tText>& negative, tTextListAttribute& channelList,
    tTextListAttribute& deviceList, tStatus2& status) {
    nQZHLX200::iChannelExpert* lower = expert.getLowerExpert();
    if (status.isFatal() || !lower)
        return;
    auto findText = [&](int32_t id, tStatus2& lookUp) {
        return attributeCast<tAttribute<tText>>(lower->findAttribute(id, lookUp));
    };
    tAttribute<tText>* exPlus = checkNonNull(findText(kAttrExcitationPosTerminal, status), status);
    tAttribute<tText>* exMinus = checkNonNull(findText(kAttrExcitationNegTerminal, status), status);
    if (status.isFatal())
        return;
    const int32_t configuration = wiring.configuration;
    // The completion terminals are optional, so their look-ups use a separate status: a device
    // without them must not fail the call. The excitation terminals above are required and use the
    // real one.
    tStatus2 scratch;
    tAttribute<tText>* quarter = findText(kAttrQuarterBridgeTerminal, scratch);
    tAttribute<tText>* alternate =
        wiring.strainConfiguration != 0 ? findText(kAttrQuarterBridgeAltTerminal, scratch) : nullptr;

    // Read after their retrieval strategies.
    auto valueOf = [&status](const tAttribute<tText>* attribute) -> const tText& {
        return const_cast<tAttribute<tText>*>(attribute)->getAttributeValueRef(status);
    };
    const tText& device = valueOf(&deviceName);
    const tText& plus = valueOf(&positive);
    if (status.isFatal())
        return;
    tTextList sensorSide;
    tTextList deviceSide;
    // Adds one entry to each side, which keeps the lists equal in length.
    auto pair = [&](const char16_t* wire, const tAttribute<tText>* terminal) {
        appendJoined(sensorSide, connection, wire, tText(), status);
        appendJoined(deviceSide, device, u"/", valueOf(terminal), status);
    };
    const tBridgeRow* row = nullptr;
    for (const tBridgeRow& candidate : kBridgeRows)
        if (candidate.configuration == configuration)
            row = &candidate;
    if (row) {
        if (row->inputs == 2 || !plus.empty())
            pair(u"/CH+", &positive);
        if (row->inputs == 2)
            pair(u"/CH-", &negative);
        pair(u"/EX+", exPlus);
        pair(u"/EX-", exMinus);
        // The quarter-bridge completion takes the place of the last pair.
        if (configuration == kBridgeQuarter && quarter && status.isNotFatal() && !sensorSide.empty()) {
            // Takes the excitation-minus pair just added off both sides before the completion goes
            // in. A quarter bridge with a positive input thus ends up with CH+, EX+ and QTR.
            // Popping one side only would shift every later pair.
            sensorSide.pop_back();
            deviceSide.pop_back();
            pair(u"/QTR", quarter);
        }
        // A strain gauge's half or quarter bridge: a jumper between two device terminals.
        if (row->inputs == 1 && alternate) {
            // Both entries name device terminals, since this wire does not touch the sensor.
            appendJoined(sensorSide, device, u"/", valueOf(&negative), status);
            appendJoined(deviceSide, device, u"/", valueOf(alternate), status);
        }
    }
    if (external.found()) {
        pair(u"/EXT EX+", external.positive);
        pair(u"/EXT EX-", external.negative);
    }
    storeTerminalLists(channelList, deviceList, sensorSide, deviceSide, status);
}

// Extends lists that already exist, so it has to run after they were made; a second run on its own
// result would add the same pairs again.
void tExcitationAndWiring::appendVoltageExcitationTerminals(
    const tTransducerExpert& expert, const tText& connection, const tAttribute<tText>& deviceName,
    bool withGround, tTextListAttribute& channelList, tTextListAttribute& deviceList, tStatus2& status) {
    nQZHLX200::iChannelExpert* lower = expert.getLowerExpert();
    if (status.isFatal() || !lower)
        return;
    auto findText = [&](int32_t id) {
        return checkNonNull(attributeCast<tAttribute<tText>>(lower->findAttribute(id, status)), status);
    };
    tAttribute<tText>* exPlus = findText(kAttrExcitationPosTerminal);
    tAttribute<tText>* exMinus = findText(kAttrExcitationNegTerminal);
    // Looked up only when wanted, so a device without a ground terminal fails only where the
    // ground pair is asked for.
    tAttribute<tText>* ground = withGround && status.isNotFatal() ? findText(kAttrGroundTerminal) : nullptr;
    if (status.isFatal())
        return;
    // The lists tTovkan made, extended.
    tTextList sensorSide;
    tTextList deviceSide;
    const tTextList& channels = channelList.getCurrentValue();
    const tTextList& devices = deviceList.getCurrentValue();
    // The lists are copied and not edited in place: the attributes keep their old contents if the
    // copy runs out of memory here.
    if (!sensorSide.assign(channels.begin(), channels.end()) ||
        !deviceSide.assign(devices.begin(), devices.end())) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    // Read after their retrieval strategies.
    const tText& device = const_cast<tAttribute<tText>&>(deviceName).getAttributeValueRef(status);
    auto pair = [&](const char16_t* wire, tAttribute<tText>* terminal) {
        // Read before either side is extended; the name stays a reference to the attribute's own
        // text.
        const tText& name = terminal->getAttributeValueRef(status);
        appendJoined(sensorSide, connection, wire, tText(), status);
        appendJoined(deviceSide, device, u"/", name, status);
    };
    pair(u"/EX+", exPlus);
    pair(u"/EX-", exMinus);
    if (ground)
        pair(u"/GND", ground);
    // Old and new pairs are stored together, the existing entries first and in their former order.
    storeTerminalLists(channelList, deviceList, sensorSide, deviceSide, status);
}

} // namespace nQZTOVK100
