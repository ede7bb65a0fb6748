/*
 * Puts a linear sensor on top of a device expert: the user sees degrees, the expert below works in
 * volts. The accessor and the device expert must be set before createChannel, which makes the
 * lower channel and links the two. verifyConfiguration then pushes the wanted range down as volts,
 * and buildScalingChain reads the device's range back as degrees and connects the scaling
 * expression to its input. Look-ups try this expert first where it has an answer and otherwise go
 * on to the lower one.
 */
#include "support/sensorTestExpert.h"

#include "qzcaba/namedConstants.h"
#include "qzhlx/tPhysicalChannelConfiguration.h"
#include "qzkob/tClass.h"

using namespace nQZHLX200;
using nQZKOB100::tObject;
using nQZTRAX100::tStatus2;

namespace nQZTEST {

const nQZKOB100::tClassID tSensorTestExpert::classID{"nQZTEST::tSensorTestExpert"};

tSensorTestExpert::tSensorTestExpert()
    : maximum(nQZCABA100::kAttrMax), minimum(nQZCABA100::kAttrMin), units(nQZCABA100::kAttrTemperatureUnits),
      scaleName(nQZCABA100::kAttrAiCustomScaleName), capable(nQZCABA100::kAttrCjcCapable) {
    tStatus2 status;
    maximum.setDefaultValue(100.0, status);
    minimum.setDefaultValue(0.0, status);
    units.setDefaultValue(nQZCABA100::kUnitsDegC, status);
    scaleName.setDefaultValue(tText(), status);
    capable.setDefaultValue(1u, status);
}

tSensorTestExpert::~tSensorTestExpert() = default;

// An interface added to the class needs its own line here for a cast by class ID to reach it; the
// base class gets the IDs left over.
void* tSensorTestExpert::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tSensorTestExpert, id);
    QZ_CAST_AS(iDeviceExpertAccessor, id);
    QZ_CAST_AS(iDeviceExpert, id);
    QZ_CAST_AS(iChannelExpert, id);
    QZ_CAST_AS(iChannelExpertScaler, id);
    QZ_CAST_AS(iInputProviderExpert, id);
    QZ_CAST_AS(iAttributeProvider, id);
    return tObject::___CPPVOXDynamicCast(id);
}

void tSensorTestExpert::attachToDevice(iDeviceExpertAccessor* accessor, tSessionReference session,
                                       tStatus2& status) {
    if (status.isFatal())
        return;
    _accessor = accessor;
    _session = session;
}

void tSensorTestExpert::setDeviceExpert(iDeviceExpert* deviceExpert, tStatus2& status) {
    if (status.isNotFatal())
        _device = deviceExpert;
}

iChannelExpert* tSensorTestExpert::createChannel(const tText& channelName,
                                                 tPhysicalChannelConfigurationItr& position,
                                                 tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    // Refuses before the device is asked, so no lower channel is made and the stored name and
    // lower pointer stay as they were.
    if (refuseWith) {
        nQZTRAX100::raiseStatus(status, refuseWith, "test", "tests/support/sensorTestExpert", __LINE__);
        return nullptr;
    }
    // The lower channel is created at the parent of this sensor's position, not at the position
    // itself.
    tPhysicalChannelConfigurationItr parent = position.getParentPhysicalChannelConfigurationItr();
    _lower = _device ? _device->createChannel(channelName, parent, status) : nullptr;
    if (status.isFatal() || !_lower)
        return nullptr;
    _channelName = channelName;
    // The attributes get the accessor stored by attachToDevice, so attaching has to come first.
    for (tAttributeBase* attribute :
         {static_cast<tAttributeBase*>(&maximum), static_cast<tAttributeBase*>(&minimum),
          static_cast<tAttributeBase*>(&units), static_cast<tAttributeBase*>(&scaleName),
          static_cast<tAttributeBase*>(&capable)})
        attribute->setOwner(_accessor);
    _lower->setUpperExpert(this, status);
    return status.isFatal() ? nullptr : this;
}

void tSensorTestExpert::deleteChannel(tText channelName, tStatus2& status) {
    // An empty name turns verifyConfiguration and buildScalingChain into no-ops. The argument is a
    // copy, so clearing the member cannot change the name passed to the device.
    _channelName = tText();
    _lower = nullptr;
    if (_device)
        _device->deleteChannel(channelName, status);
}

namespace {
tAttribute<double>* doubleBelow(iChannelExpert* lower, int32_t attributeID, tStatus2& status) {
    return lower ? attributeCast<tAttribute<double>>(lower->findAttribute(attributeID, status)) : nullptr;
}
} // namespace

void tSensorTestExpert::verifyConfiguration(tStatus2& status) {
    if (status.isFatal() || _channelName.empty())
        return;
    // Inverse of the scaling: with slope 100 and offset 0, a range of 0 to 100 degC becomes 0 to 1
    // V.
    double high = (maximum.getDesiredValue() - offset) / slope;
    double low = (minimum.getDesiredValue() - offset) / slope;
    // A negative slope turns the range round: with slope -100, 0 to 100 degC gives high -1 and low
    // 0, swapped to -1 to 0 V.
    if (low > high)
        std::swap(low, high);
    if (auto* below = doubleBelow(_lower, nQZCABA100::kAttrMax, status))
        below->setAttributeValueAndCommit(kAttributeStateExpert, high, status);
    if (auto* below = doubleBelow(_lower, nQZCABA100::kAttrMin, status))
        below->setAttributeValueAndCommit(kAttributeStateExpert, low, status);
}

void tSensorTestExpert::buildScalingChain(tStatus2& status) {
    if (status.isFatal() || _channelName.empty())
        return;
    int32_t bare = 0;
    auto* below = nQZKOB100::kobCast<iInputProviderExpert>(
        _lower->findInterfaceBelow(iInputProviderExpert::staticGetClass(bare), status));
    int32_t changed = 0;
    // Slope and offset are public and may change between builds, so they are loaded afresh each
    // time.
    _scale.setScalingValues(slope, offset);
    _scale.setInputPtr(below ? below->getInputExpression(changed, status) : nullptr);
    // The device's coerced range, read back in degrees.
    auto* high = doubleBelow(_lower, nQZCABA100::kAttrMax, status);
    auto* low = doubleBelow(_lower, nQZCABA100::kAttrMin, status);
    if (!high || !low || status.isFatal())
        return;
    // If the device widened 1 V to 1.25 V, the default slope and offset report a maximum of 125
    // degC.
    double top = slope * high->getAttributeValueRef(status) + offset;
    double bottom = slope * low->getAttributeValueRef(status) + offset;
    if (bottom > top)
        std::swap(bottom, top);
    maximum.assignValueIfDifferent(top, status);
    minimum.assignValueIfDifferent(bottom, status);
}

void tSensorTestExpert::setUpperExpert(iChannelExpert* upperExpert, tStatus2& status) {
    if (status.isNotFatal())
        _upper = upperExpert;
}

// Goes straight to the lower expert; this sensor's own attributes are not considered, unlike in
// findAttribute.
tAttributeBase* tSensorTestExpert::findDeviceAttribute(int32_t attributeID, uint64_t selector,
                                                       tStatus2& status) {
    return _lower && status.isNotFatal() ? _lower->findDeviceAttribute(attributeID, selector, status)
                                         : nullptr;
}

// Own attributes hide those below with the same ID: asking here for the maximum gives degrees,
// while doubleBelow asks the lower expert to get volts.
tAttributeBase* tSensorTestExpert::findAttribute(int32_t attributeID, tStatus2& status) {
    if (tAttributeBase* own = getAttribute(attributeID, status))
        return own;
    return _lower && status.isNotFatal() ? _lower->findAttribute(attributeID, status) : nullptr;
}

tObject* tSensorTestExpert::findInterfaceBelow(const nQZKOB100::tClass& interfaceClass, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    int32_t bare = 0;
    // These two are answered here so that a caller gets values in degrees; passing them down would
    // bypass the sensor's scaling.
    if (interfaceClass == iInputProviderExpert::staticGetClass(bare) ||
        interfaceClass == iChannelExpertScaler::staticGetClass(bare))
        return static_cast<tObject*>(this);
    return _lower ? _lower->findInterfaceBelow(interfaceClass, status) : nullptr;
}

tObject* tSensorTestExpert::findInterfaceAbove(const nQZKOB100::tClass& interfaceClass, tStatus2& status) {
    return findInterfaceBelow(interfaceClass, status);
}

// The order is fixed, own maximum, own minimum, then the lower expert's values, and a
// value-by-value comparison depends on it.
void tSensorTestExpert::exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, tStatus2& status) {
    maximum.exportUserDesiredValue(writer, status);
    minimum.exportUserDesiredValue(writer, status);
    if (_lower)
        _lower->exportUserDesiredValues(writer, status);
}

double tSensorTestExpert::scale(double value, int32_t, int32_t direction, int32_t, int32_t& inverted,
                                tStatus2& status) {
    if (status.isFatal())
        return value;
    // Toggled rather than set, so two inverting scalers in a row cancel out.
    if (slope < 0)
        inverted = !inverted;
    // With the defaults, direction 0 turns 0.25 V into 25 degC and direction 1 turns 25 degC back
    // into 0.25 V.
    return direction == 0 || direction == 2 ? slope * value + offset : (value - offset) / slope;
}

// Every look-up says the expression changed, as a sensor that rebuilds it each time would.
nQZVRQL200::iInputExpression* tSensorTestExpert::getInputExpression(int32_t& changed, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    changed = 1;
    // The expression is a member, so the pointer is valid only as long as this expert lives.
    return &_scale;
}

// An unknown ID gives null without raising an error, which lets findAttribute go on to the lower
// expert.
tAttributeBase* tSensorTestExpert::getAttribute(int32_t attributeID, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    switch (attributeID) {
    case nQZCABA100::kAttrMax:
        return &maximum;
    case nQZCABA100::kAttrMin:
        return &minimum;
    case nQZCABA100::kAttrTemperatureUnits:
        return &units;
    case nQZCABA100::kAttrAiCustomScaleName:
        return &scaleName;
    case nQZCABA100::kAttrCjcCapable:
        return &capable;
    default:
        return nullptr;
    }
}

tAttributeBase* tExcitationValueOnlyTestExpert::findAttribute(int32_t attributeID, tStatus2& status) {
    if (attributeID == nQZCABA100::kAttrExcitationValue)
        return &excitationValue;
    // Stops here instead of falling through, so an actual excitation value held further down stays
    // hidden too.
    if (attributeID == nQZCABA100::kAttrActualExcitationValue)
        return nullptr;
    return tSensorTestExpert::findAttribute(attributeID, status);
}

} // namespace nQZTEST
