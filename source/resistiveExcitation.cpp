/*
 * Lists the terminal connections of a resistive sensor and settles which excitation current is in
 * use. The composer reads the terminals from the lower expert and the inputs, builds two lists in
 * step and stores them in the attributes. For the current, one function serves verification and
 * another the build; both prefer the actual value once it has left its default state. The build
 * can also take over the current the device applies, after isUsableExcitation has accepted it, and
 * otherwise reports it.
 */
#include "resistiveExcitation.h"

#include <cmath>
#include <limits>
#include <utility>

#include "misc.h"
#include "qzcaba/namedConstants.h"
#include "qzhlx/tContinuousRangeErrorDescription.h"
#include "qzplov/tGenericStatusDescription.h"

namespace nQZTOVK100 {

namespace {

using nQZHLX200::tAttribute;
using nQZTRAX100::tStatus2;
using tTextList = nQZCABS100::tVector<tResistiveText>;
using namespace nQZCABA100;

constexpr char kComponent[] = "qztovku";
constexpr char kSource[] = "source/resistiveExcitation";

// The smallest current the experts' ranges allow.
constexpr double kSmallestExcitation = 1e-07;

// The new list becomes the default value; composeResistiveTerminalLists updates the current value
// separately.
void store(tResistiveTextListAttribute& attribute, const tTextList& list, tStatus2& status) {
    attribute.setDefaultValue(list, status);
    attribute.checkAttributeAllocation(status);
}

} // namespace

// Entry i of the channel list is wired to entry i of the device list, so both must grow together.
// With connection "R1", device "Dev1", excitation terminals "e0" and "e1", inputs "a0" and "a1"
// and four wires, the pairs are R1/EX+ with Dev1/e0, R1/EX- with Dev1/e1, R1/CH+ with Dev1/a0, and
// R1/CH- with Dev1/a1. An empty input name drops its pair from both lists.
void composeResistiveTerminalLists(nQZHLX200::iChannelExpert* lower, const tResistiveText& connection,
                                   int32_t wires, const tResistiveInputs& inputs, bool skipNeverSet,
                                   tResistiveTextListAttribute& channelList,
                                   tResistiveTextListAttribute& deviceList, tStatus2& status) {
    if (status.isFatal())
        return;
    tAttribute<tResistiveText>* exPlusAttribute = nullptr;
    tAttribute<tResistiveText>* exMinusAttribute = nullptr;
    if (lower) {
        exPlusAttribute = nQZHLX200::attributeCast<tAttribute<tResistiveText>>(
            lower->findAttribute(kAttrResistiveExcitationPosTerminal, status));
        exMinusAttribute = nQZHLX200::attributeCast<tAttribute<tResistiveText>>(
            lower->findAttribute(kAttrResistiveExcitationNegTerminal, status));
    }
    if (status.isFatal())
        return;
    if (!exPlusAttribute || !exMinusAttribute || !inputs.deviceName || !inputs.positive || !inputs.negative) {
        reportRequiredObjectMissing(status);
        return;
    }
    // Returns without an error and leaves both list attributes as they were.
    if (skipNeverSet && (exPlusAttribute->getState() == nQZHLX200::kAttributeStateNeverSet ||
                         exMinusAttribute->getState() == nQZHLX200::kAttributeStateNeverSet))
        return;
    // Read after their retrieval strategies.
    auto valueOf = [&status](const tAttribute<tResistiveText>* attribute) -> const tResistiveText& {
        return const_cast<tAttribute<tResistiveText>*>(attribute)->getAttributeValueRef(status);
    };
    const tResistiveText& device = valueOf(inputs.deviceName);
    const tResistiveText& exPlus = valueOf(exPlusAttribute);
    const tResistiveText& exMinus = valueOf(exMinusAttribute);
    const tResistiveText& positive = valueOf(inputs.positive);
    const tResistiveText& negative = valueOf(inputs.negative);
    // One check covers all five reads, and none of the references is used before it.
    if (status.isFatal())
        return;

    tTextList sensorSide;
    tTextList deviceSide;
    appendJoined(sensorSide, connection, u"/EX+", tResistiveText(), status);
    appendJoined(deviceSide, device, u"/", exPlus, status);
    appendJoined(sensorSide, connection, u"/EX-", tResistiveText(), status);
    appendJoined(deviceSide, device, u"/", exMinus, status);
    if (!positive.empty()) {
        // With fewer than four wires the device's excitation terminal is jumpered to its input.
        if (wires == 4)
            appendJoined(sensorSide, connection, u"/CH+", tResistiveText(), status);
        else
            appendJoined(sensorSide, device, u"/", exPlus, status);
        appendJoined(deviceSide, device, u"/", positive, status);
    }
    if (!negative.empty()) {
        // Three wires give the negative input a lead of its own while the positive one is
        // jumpered. With two wires both are jumpered, so the example above pairs Dev1/e1 with
        // Dev1/a1.
        if (wires == 4 || wires == 3)
            appendJoined(sensorSide, connection, u"/CH-", tResistiveText(), status);
        else
            appendJoined(sensorSide, device, u"/", exMinus, status);
        appendJoined(deviceSide, device, u"/", negative, status);
    }
    // appendJoined does not check the growth of the lists, so this must happen before they are
    // stored.
    nQZHLX200::checkStringListAllocation(sensorSide, status);
    nQZHLX200::checkStringListAllocation(deviceSide, status);
    store(channelList, sensorSide, status);
    store(deviceList, deviceSide, status);
    if (status.isFatal())
        return;
    for (tResistiveTextListAttribute* attribute : {&channelList, &deviceList}) {
        const tTextList& fresh = attribute == &channelList ? sensorSide : deviceSide;
        // Compared after the default was set, so a current value that already equals the fresh
        // list is not assigned again.
        if (!(attribute->getCurrentValue() == fresh)) {
            attribute->assignValueIfDifferent(fresh, status);
            attribute->checkAttributeAllocation(status);
        }
    }
}

void reportExcitationUnavailable(const tResistiveText& channelName, const nQZKOB100::tGUID& componentGUID,
                                 const char* component, const char* source, int32_t line, tStatus2& status) {
    if (status.isFatal())
        return;
    nQZPLOV100::tGenericStatusDescription description;
    description.set(nQZPLOV100::kUsageChannelName, channelName, status);
    description.set(nQZPLOV100::kUsageComponentGUID, componentGUID, status);
    if (status.isNotFatal())
        nQZTRAX100::raiseStatus(status, kErrorExcitationValueUnavailable, component, source, line,
                                &description);
}

bool takeExcitationAtVerification(tAttribute<double>& actual, tAttribute<double>& value, double& inUse,
                                  tStatus2& status) {
    // A processed attribute (mark other than 0) gives false and leaves inUse alone. True means a
    // value was read, but the read itself may have failed, so the caller must still check the
    // status.
    tAttribute<double>& taken = actual.getState() != nQZHLX200::kAttributeStateDefault ? actual : value;
    if (status.isFatal() || taken.getValidMark() != 0)
        return false;
    inUse = taken.getAttributeValueRef(status);
    return true;
}

bool takeExcitationAtBuild(tAttribute<double>& actual, tAttribute<double>& value, tAttribute<double>* device,
                           double& inUse, const tResistiveText& channelName, const char* component,
                           const char* source, int32_t line, tStatus2& status) {
    if (status.isFatal())
        return false;
    // An actual value outside its default state decides alone: the device is not read and the
    // value attribute is not changed.
    if (actual.getState() != nQZHLX200::kAttributeStateDefault) {
        if (actual.getValidMark() != 0)
            return false;
        inUse = actual.getAttributeValueRef(status);
        return true;
    }
    if (value.getValidMark() != 0)
        return false;
    if (device) {
        const double applied = device->getAttributeValueRef(status);
        if (status.isFatal())
            return false;
        // Checked before the assignment, so an unusable current from the device does not reach
        // either attribute.
        if (!isUsableExcitation(applied)) {
            reportUnusableExcitation(applied, kAttrExcitationValue, channelName, component, source, line,
                                     status);
            return false;
        }
        value.assignValueIfDifferent(applied, status);
    }
    // Read from the value attribute, so the same line serves with and without a device. The result
    // is then copied to the actual attribute, which keeps the two in agreement.
    inUse = value.getAttributeValueRef(status);
    if (status.isNotFatal())
        actual.assignValueIfDifferent(inUse, status);
    return true;
}

bool isUsableExcitation(double current) {
    // A current of 0.001 passes; zero, negative values, NaN and infinity do not. NaN already fails
    // the first comparison.
    return current > 0.0 && std::isfinite(current);
}

void reportUnusableExcitation(double value, int32_t attributeID, const tResistiveText& channelName,
                              const char* component, const char* source, int32_t line, tStatus2& status) {
    if (status.isFatal())
        return;
    // The range shown has no upper end, so infinity stands as its maximum.
    nQZHLX200::tContinuousRangeErrorDescription<double> description(
        value, attributeID, kSmallestExcitation, std::numeric_limits<double>::infinity(), status);
    description.set(nQZPLOV100::kUsageChannelName, channelName, status);
    if (status.isNotFatal())
        nQZTRAX100::raiseStatus(status, kErrorValueOutOfRange, component, source, line, &description);
}

} // namespace nQZTOVK100
