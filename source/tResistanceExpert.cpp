/*
 * Converts between volts and ohms using the measuring current and the resistance of the leads left
 * in the reading. Verification pushes the excitation and the wiring down, then stores the current
 * and the lead offset. The build step takes the device's excitation back and turns both numbers
 * into a linear scale over the lower provider's expression. The single-value conversions read the
 * same two numbers through excitationAndLead, so they agree with the scale once _inUseComputed is
 * 1.
 */
#include "tResistanceExpert.h"

#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "tInputTEDSLinearScaleExpression.h"

namespace nQZTOVK100 {

namespace {

using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

// With external excitation the connection keeps the first name.
const tConnectionNames kConnectionNames = {
    u"Current Ext Res", nullptr, {u"Resistive 2-Wire", u"Resistive 3-Wire", u"Resistive 4-Wire"}, {}};

} // namespace

// In export order; the wiring is bound and reset before the lead resistance. The excitation and
// the wiring enter the conversion: a change pushes the range again.
constexpr tOwnAttribute tResistanceExpert::kAttributes[] = {
    QZ_COMPONENT_ATTRIBUTE(tResistanceExpert, _excitation, source).with(kRoleNamesConnection),
    QZ_COMPONENT_ATTRIBUTE(tResistanceExpert, _excitation, kind),
    QZ_COMPONENT_ATTRIBUTE(tResistanceExpert, _excitation, value).with(kRoleEntersConversion),
    QZ_COMPONENT_ATTRIBUTE(tResistanceExpert, _excitation, actual).with(kRoleEntersConversion),
    QZ_COMPONENT_ATTRIBUTE(tResistanceExpert, _excitation, leadResistance)
        .with(kRoleEntersConversion | kRoleEntersScale)
        .ranked(5),
    QZ_COMPONENT_ATTRIBUTE(tResistanceExpert, _excitation, wiring)
        .with(kRoleEntersConversion | kRoleNamesConnection | kRoleEntersScale)
        .ranked(4),
};

namespace {
constexpr tExpertDeclaration kDeclaration =
    declareExpert<tResistanceExpert>("nQZTOVK100::tResistanceAttributeRangeInitializer",
                                     tResistanceExpert::kAttributes, kOptionInitializedWhateverHappened);
} // namespace

QZ_DEFINE_CLASS(tResistanceExpert)

tResistanceExpert::tResistanceExpert()
    : tTransducerExpert(kDeclaration),
      _excitation(kRuleValueRequired | kRuleRefusedInternalUnavailable | kRuleTerminalsDropEmptyInputs) {}

tResistanceExpert::~tResistanceExpert() = default;

// False means a fatal status or a refused current; both callers then return their value
// unconverted.
bool tResistanceExpert::excitationAndLead(double& current, double& lead, tStatus2& status) {
    if (status.isFatal())
        return false;
    // The current and the lead offset come from the same source, stored or configured, so a
    // conversion does not mix the two.
    if (_inUseComputed == 1) {
        current = _excitation.inUse();
        lead = _leadOffset;
    } else {
        current = _excitation.configured(status);
        lead = _excitation.leadOffset(status);
    }
    // Checked for both branches, because electricalToNormalized divides by this current.
    return _excitation.checkUsable(current, *this, status);
}

void tResistanceExpert::updateConnectionInfo(tStatus2& status) {
    updateExcitedConnection(_excitation, kConnectionNames, status);
}

nQZVRQL200::iInputExpression* tResistanceExpert::getNormalizedInputExpression(tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    // This is the member that buildSteps fills; the expert keeps ownership, so the pointer is good
    // only while the expert lives.
    return &_inputScale;
}

double tResistanceExpert::normalizedToElectrical(double value, tStatus2& status) {
    double current = 0.0;
    double lead = 0.0;
    // With 0.001 A and 2 ohms of leads, 100 ohms becomes (100 + 2) * 0.001 = 0.102 V.
    return excitationAndLead(current, lead, status) ? (value + lead) * current : value;
}

double tResistanceExpert::electricalToNormalized(double value, tStatus2& status) {
    double current = 0.0;
    double lead = 0.0;
    // The inverse of the example above: 0.102 / 0.001 - 2 = 100 ohms.
    return excitationAndLead(current, lead, status) ? value / current - lead : value;
}

void tResistanceExpert::verifySteps(tStatus2& status) {
    _excitation.pushSource(*this, status);
    if (status.isFatal())
        return;
    // An external source is not driven by the device, so its value and kind are not pushed.
    if (_excitation.isInternal(status)) {
        _excitation.pushValue(*this, status);
        if (_excitation.pushKind(*this, status))
            markRangeChanged();
    }
    if (status.isFatal())
        return;

    // Follows the pushes, so that the current taken is the one that results from them.
    if (_excitation.takeAtVerification(*this, status))
        markRangeChanged();
    // The lead offset enters the pushed range: a change of the lead resistance alone counts too.
    if (isAnyOwnAttributeUnprocessed(kRoleEntersScale) || _inUseComputed == 0) {
        // The first verification comes here even with no attribute pending, since no offset has
        // been stored yet.
        _excitation.pushWiring(*this, status);
        _leadOffset = _excitation.leadOffset(status);
        markRangeChanged();
    }
    // Set only on success: if the first verification fails, the conversions keep reading the
    // configured values.
    if (status.isNotFatal())
        _inUseComputed = 1;
}

void tResistanceExpert::buildSteps(tStatus2& status) {
    if (_excitation.takeAtBuild(*this, status))
        markRangeChanged();
    if (status.isFatal())
        return;
    if (isRangeChanged() || isAnyOwnAttributeUnprocessed(kRoleEntersScale)) {
        // Read again before the scale is set, so that slope and offset belong to the same
        // settings.
        _leadOffset = _excitation.leadOffset(status);
        // Must come before the division by the current below.
        if (!_excitation.checkUsable(_excitation.inUse(), *this, status))
            return;
        // Slope 1 / I, then minus the leads: at 0.001 A and 2 ohms, 0.102 V gives 1000 * 0.102 - 2
        // = 100 ohms.
        _inputScale.setScalingValues(1.0 / _excitation.inUse(), -_leadOffset);
        markRangeChanged();
    }
    // Also done when the scale kept its settings, so the chain is joined to the lower provider on
    // each build that gets this far.
    takeLowerInput(_inputScale, tLowerInputChange::kAsReported, status);
}

nQZVRQL200::iInputExpression* tResistanceExpert::getInputExpression(int32_t& changed, tStatus2& status) {
    return handUpExpression(_inputScale, changed, status);
}

} // namespace nQZTOVK100
