/*
 * Turns the voltage of the expert below into ohms and back by means of the excitation current and
 * the share of the leads in the measurement. Verification pushes changed settings down and stores
 * the current and lead offset in use; the build then takes the final current and loads both into
 * the linear scale that is handed up. The two conversion functions read the same stored pair, so
 * converted limits and scaled samples follow one formula. _rangeChanged carries the news of a
 * change from these steps to the experts above.
 */
#include "tResistanceExpert.h"

#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "resistiveExcitation.h"
#include "tInputTEDSLinearScaleExpression.h"

namespace nQZTOVK100 {

namespace {

using nQZHLX200::attributeCast;
using nQZHLX200::tAttribute;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kComponent[] = "qztovku";
constexpr char kSource[] = "source/tResistanceExpert";

// With external excitation the connection keeps this name.
constexpr char16_t kExternalExcitationConnection[] = u"Current Ext Res";

// Gives null for a wire count other than 2, 3 or 4; the caller then leaves the connection name as
// it is.
const char16_t* connectionNameOf(int32_t wires) {
    switch (wires) {
    case 2:
        return u"Resistive 2-Wire";
    case 3:
        return u"Resistive 3-Wire";
    case 4:
        return u"Resistive 4-Wire";
    default:
        return nullptr;
    }
}

// With leads of 0.5 ohm this gives 1.0 for two wires, 0.5 for three and 0.0 for four. A count that
// is none of these is treated like four wires.
double leadOffsetOf(int32_t wires, double leadResistance) {
    if (wires == 2)
        return 2.0 * leadResistance;
    if (wires == 3)
        return leadResistance;
    return 0.0;
}

} // namespace

// In export order, with the rank of each in the order of binding and reset. The excitation and
// the wiring enter the conversion: a change pushes the range again.
const tOwnAttribute tResistanceExpert::kAttributes[] = {
    QZ_OWN_ATTRIBUTE(tResistanceExpert, _excitationSource,
                     kRoleReset | kRoleExport | kRoleMarkValid | kRoleNamesConnection, 0),
    QZ_OWN_ATTRIBUTE(tResistanceExpert, _excitationKind, kRoleReset | kRoleExport | kRoleMarkValid, 1),
    QZ_OWN_ATTRIBUTE(tResistanceExpert, _excitationValue,
                     kRoleReset | kRoleExport | kRoleMarkValid | kRoleEntersConversion, 2),
    QZ_OWN_ATTRIBUTE(tResistanceExpert, _actualExcitationValue,
                     kRoleReset | kRoleExport | kRoleMarkValid | kRoleEntersConversion, 3),
    QZ_OWN_ATTRIBUTE(tResistanceExpert, _leadResistance,
                     kRoleReset | kRoleExport | kRoleMarkValid | kRoleEntersConversion, 5),
    QZ_OWN_ATTRIBUTE(tResistanceExpert, _wiring,
                     kRoleReset | kRoleExport | kRoleMarkValid | kRoleEntersConversion | kRoleNamesConnection,
                     4),
};

namespace {
const tExpertDeclaration kDeclaration =
    declareExpert<tResistanceExpert>("nQZTOVK100::tResistanceAttributeRangeInitializer",
                                     tResistanceExpert::kAttributes, kOptionInitializedWhateverHappened);
} // namespace

QZ_DEFINE_CLASS(tResistanceExpert)

tResistanceExpert::tResistanceExpert()
    : tTransducerExpert(kDeclaration), _excitationSource(kAttrExcitationSource),
      _excitationKind(kAttrExcitationKind), _excitationValue(kAttrExcitationValue),
      _actualExcitationValue(kAttrActualExcitationValue), _leadResistance(kAttrLeadWireResistance),
      _wiring(kAttrResistanceConfiguration) {}

tResistanceExpert::~tResistanceExpert() = default;

// Also false when the source cannot be read, so callers that must tell external excitation from a
// failure check the status afterwards.
bool tResistanceExpert::isInternal(tStatus2& status) {
    const int32_t source = _excitationSource.getAttributeValueRef(status);
    return status.isNotFatal() && source == kValueInternal;
}

// The result means something only while the status is not fatal, because both reads go ahead
// without a check between them.
double tResistanceExpert::configuredLeadOffset(tStatus2& status) {
    const int32_t wires = _wiring.getAttributeValueRef(status);
    const double lead = _leadResistance.getAttributeValueRef(status);
    return leadOffsetOf(wires, lead);
}

// The state decides, not the number: an actual value that was set wins even if it equals its
// default.
double tResistanceExpert::configuredExcitation(tStatus2& status) {
    if (_actualExcitationValue.getState() != nQZHLX200::kAttributeStateDefault)
        return _actualExcitationValue.getAttributeValueRef(status);
    return _excitationValue.getAttributeValueRef(status);
}

// Both conversions get their operands here. The outputs may already be written when false is
// returned, so callers use them only on true.
bool tResistanceExpert::excitationAndLead(double& current, double& lead, tStatus2& status) {
    if (status.isFatal())
        return false;
    // Before the first verification the stored current is still 0.0, which the check below would
    // refuse; the configured values stand in until then.
    if (_inUseComputed == 1) {
        current = _excitationInUse;
        lead = _leadOffset;
    } else {
        current = configuredExcitation(status);
        lead = configuredLeadOffset(status);
    }
    if (status.isFatal())
        return false;
    // Applies to the stored pair as well as to the configured one, so neither conversion works
    // with a zero or infinite current.
    if (!isUsableExcitation(current)) {
        reportUnusableExcitation(current, kAttrExcitationValue, _channelName, kComponent, kSource, __LINE__,
                                 status);
        return false;
    }
    return true;
}

// Looks up the attribute with the same ID below and hands it this expert's current value. If none
// of type A is found nothing is pushed, and a caller for whom that is an error has to check for it
// itself.
template <class A> void tResistanceExpert::pushToLowerExpert(A& own, tStatus2& status) {
    auto* lower = attributeCast<A>(findBelow(own.getID(), status));
    if (lower && status.isNotFatal())
        pushExpertValue(*lower, own.getCurrentValue(), status);
}

void tResistanceExpert::updateConnectionInfo(tStatus2& status) {
    if (status.isFatal())
        return;
    const bool internal = isInternal(status);
    const int32_t wires = _wiring.getAttributeValueRef(status);
    if (status.isFatal())
        return;
    // With external excitation the name does not depend on the wiring, and no excitation terminals
    // are listed.
    if (!internal) {
        _connectionName.assignValueIfDifferent(kExternalExcitationConnection, status);
        tTovkan::updateConnectionInfo(status);
        return;
    }
    if (const char16_t* name = connectionNameOf(wires))
        _connectionName.assignValueIfDifferent(name, status);
    // The base runs before the terminal lists are composed, and the name is read again after it,
    // so the lists are made from the name as it then stands.
    tTovkan::updateConnectionInfo(status);
    const tText& connection = _connectionName.getAttributeValueRef(status);
    composeResistiveTerminalLists(_lowerExpert, connection, wires,
                                  {_deviceName, _positiveInputTerminal, _negativeInputTerminal}, false,
                                  _channelTerminalNames, _deviceTerminalNames, status);
}

nQZVRQL200::iInputExpression* tResistanceExpert::getNormalizedInputExpression(tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    // Points at a member, so it stays valid only as long as this expert lives.
    return &_inputScale;
}

// With 100 ohm, a lead offset of 1 ohm and 0.001 A this gives (100 + 1) * 0.001 = 0.101 V. On
// failure the value comes back unchanged and the status tells.
double tResistanceExpert::normalizedToElectrical(double value, tStatus2& status) {
    double current = 0.0;
    double lead = 0.0;
    return excitationAndLead(current, lead, status) ? (value + lead) * current : value;
}

// The reverse of the above: 0.101 / 0.001 - 1 = 100 ohm.
double tResistanceExpert::electricalToNormalized(double value, tStatus2& status) {
    double current = 0.0;
    double lead = 0.0;
    return excitationAndLead(current, lead, status) ? value / current - lead : value;
}

// A valid mark of 0 means the attribute has changed since it was last accepted. The source goes
// down first, since whether the excitation value and kind are pushed at all depends on it.
void tResistanceExpert::verifySteps(tStatus2& status) {
    if (_excitationSource.getValidMark() == 0) {
        pushToLowerExpert(_excitationSource, status);
        // A device that refuses internal excitation cannot supply the current.
        tStatus2 scratch;
        const int32_t source = _excitationSource.getAttributeValueRef(scratch);
        if (source == kValueInternal && status.getCode() == kErrorValueOutOfRange) {
            // The device's range error is replaced by the one that says internal excitation is
            // unavailable, which is what the user can act on.
            clearStatus(status);
            reportExcitationUnavailable(_channelName, _componentGUID, kComponent, kSource, __LINE__, status);
            return;
        }
    }
    if (isInternal(status)) {
        if (_excitationValue.getValidMark() == 0) {
            // Forgotten before the lookup, so that an early return cannot leave the build with a
            // pointer from an earlier verification.
            _deviceExcitationValue = nullptr;
            auto* device = attributeCast<tAttribute<double>>(findBelow(kAttrExcitationValue, status));
            if (status.isFatal())
                return;
            if (!device) {
                // Internal excitation needs a device attribute to receive the current; its absence
                // is an error here, while pushToLowerExpert would pass over it.
                reportExcitationUnavailable(_channelName, _componentGUID, kComponent, kSource, __LINE__,
                                            status);
                return;
            }
            _deviceExcitationValue = device;
            pushToLowerExpert(_excitationValue, status);
        }
        if (_excitationKind.getValidMark() == 0) {
            pushToLowerExpert(_excitationKind, status);
            _rangeChanged = 1;
        }
    }
    if (status.isFatal())
        return;

    if (takeExcitationAtVerification(_actualExcitationValue, _excitationValue, _excitationInUse, status))
        _rangeChanged = 1;
    // The lead offset enters the pushed range: a change of the lead resistance alone counts too.
    if (_wiring.getValidMark() == 0 || _leadResistance.getValidMark() == 0 || _inUseComputed == 0) {
        // Pushed whatever the excitation source is, provided the lower expert has the attribute.
        if (_wiring.getValidMark() == 0)
            pushToLowerExpert(_wiring, status);
        _leadOffset = configuredLeadOffset(status);
        _rangeChanged = 1;
    }
    // Set only on success: after a failed first pass the conversions go on using the configured
    // values, and the next verification computes the pair again.
    if (status.isNotFatal())
        _inUseComputed = 1;
}

void tResistanceExpert::buildSteps(tStatus2& status) {
    // The current the device really applies with internal excitation.
    nQZHLX200::tAttribute<double>* device = isInternal(status) ? _deviceExcitationValue : nullptr;
    // May replace the current stored at verification, which is why the scale is loaded after this
    // call and not before it.
    if (takeExcitationAtBuild(_actualExcitationValue, _excitationValue, device, _excitationInUse,
                              _channelName, kComponent, kSource, __LINE__, status))
        _rangeChanged = 1;
    if (status.isFatal())
        return;
    if (_rangeChanged == 1 || _leadResistance.getValidMark() == 0 || _wiring.getValidMark() == 0) {
        _leadOffset = configuredLeadOffset(status);
        if (status.isFatal())
            return;
        // Checked before the division below, so the scale is not loaded with an infinite slope.
        if (!isUsableExcitation(_excitationInUse)) {
            reportUnusableExcitation(_excitationInUse, kAttrExcitationValue, _channelName, kComponent,
                                     kSource, __LINE__, status);
            return;
        }
        // The scale is slope times volts plus offset. With 0.001 A and two leads of 0.5 ohm it
        // gets 1000 and -1, so 0.101 V becomes 101 - 1 = 100 ohm.
        _inputScale.setScalingValues(1.0 / _excitationInUse, -_leadOffset);
        // A change of wiring or leads alone must reach the experts above as well, since it alters
        // the scale they read through.
        _rangeChanged = 1;
    }
    takeLowerInput(_inputScale, 0, status);
}

nQZVRQL200::iInputExpression* tResistanceExpert::getInputExpression(int32_t& changed, tStatus2& status) {
    return handUpExpression(_inputScale, changed, status);
}

} // namespace nQZTOVK100
