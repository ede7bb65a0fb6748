/*
 * Replays the user's stored samples in place of the measured data while staying an ordinary link
 * in the scaling chain. A build copies changed samples into the replay expression, gives it the
 * lower provider's expression as input and marks the attributes valid; getInputExpression then
 * hands that replay expression upwards. Verification clears the range-changed flag and the build
 * raises it again where needed, so verification has to come before the build. Attribute look-ups
 * try the one own attribute first and then the lower expert.
 */
#include "tDummyVoltageDataExpert.h"

#include "misc.h"

namespace nQZTOVK100 {

namespace {
using nQZHLX200::tAttributeBase;
using nQZTRAX100::tStatus2;
} // namespace

// Not exported: the samples are the user's data, not a setting of the channel.
constexpr tOwnAttribute tDummyVoltageDataExpert::kAttributes[] = {
    QZ_OWN_ATTRIBUTE(tDummyVoltageDataExpert, _samples).without(kRoleExport),
};

namespace {
constexpr tOwnAttributeTable kTable(tDummyVoltageDataExpert::kAttributes);
}

QZ_DEFINE_CLASS(tDummyVoltageDataExpert)

tDummyVoltageDataExpert::tDummyVoltageDataExpert() = default;

tDummyVoltageDataExpert::~tDummyVoltageDataExpert() = default;

void tDummyVoltageDataExpert::getAttributeRangeInitializerClassName(nQZCABS100::tNarrowString& name) {
    name.clear();
}

void tDummyVoltageDataExpert::initializeAttributes(tStatus2& status) {
    if (status.isFatal())
        return;
    // A repeated initialisation only resets the attribute values. Allocation checks, owner binding
    // and the default belong to the first one.
    if (_initialized == 1) {
        kTable.reset(this, status);
        _initialized = 1;
        return;
    }
    kTable.checkAllocations(this, status);
    if (status.isNotFatal())
        kTable.bindOwners(this, _accessor);
    // The default is an empty list, so a channel has no samples of its own until the user stores
    // some.
    _samples.setDefaultValue(tDoubleList(), status);
    _initialized = 1;
}

void tDummyVoltageDataExpert::verifyConfiguration(tStatus2& status) {
    if (status.isNotFatal())
        clearRangeChanged();
}

void tDummyVoltageDataExpert::buildScalingChain(tStatus2& status) {
    if (status.isFatal() || _channelName.empty())
        return;
    // A mark of 0 means the samples changed since markValid last ran below; unchanged samples are
    // not copied again.
    if (_samples.getValidMark() == 0) {
        _replay.setSamples(_samples.getAttributeValueRef(status), status);
        markRangeChanged();
    }
    nQZHLX200::iInputProviderExpert* provider = requireLowerInputProvider(_lowerExpert, status);
    if (provider) {
        int32_t changed = 0;
        nQZVRQL200::iInputExpression* lower = provider->getInputExpression(changed, status);
        if (status.isNotFatal())
            _replay.setInputPtr(lower);
        markRangeChanged(changed != 0);
    }
    // Marked only after success: a build that failed leaves the mark at 0, and the next one copies
    // the samples again.
    if (status.isNotFatal())
        kTable.markValid(this);
    nameChannelInFailure(_channelName, status);
}

nQZVRQL200::iInputExpression* tDummyVoltageDataExpert::getInputExpression(int32_t& changed,
                                                                          tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    // The flag is only ever raised here, so the caller sets it to 0 first, as buildScalingChain
    // does with its own.
    if (isRangeChanged())
        changed = 1;
    return &_replay;
}

tAttributeBase* tDummyVoltageDataExpert::getAttribute(int32_t attributeID, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    if (tAttributeBase* own = kTable.find(this, attributeID))
        return own;
    return _lowerExpert ? _lowerExpert->findAttribute(attributeID, status) : nullptr;
}

tAttributeBase* tDummyVoltageDataExpert::findAttribute(int32_t attributeID, tStatus2& status) {
    return getAttribute(attributeID, status);
}

tAttributeBase* tDummyVoltageDataExpert::findDeviceAttribute(int32_t attributeID, uint64_t,
                                                             tStatus2& status) {
    return getAttribute(attributeID, status);
}

} // namespace nQZTOVK100
