/*
 * Links one expert into a stack of channel experts and passes channel creation, look-ups and
 * scaling along that stack. attachToDevice and setDeviceExpert must come before createChannel,
 * which has the device expert build the channel below, then names and initializes this one and
 * ties the two together; deleteChannel undoes this. Searches ask this expert first and then follow
 * _lowerExpert or _upperExpert, while scale recurses through the neighbours' scalers and converts
 * before or after that call, depending on the direction. The connection name and its terminal
 * lists are refreshed on request, guarded by the valid mark of _connectionName.
 */
#include "tTovkan.h"

#include <utility>

#include "misc.h"
#include "qzcaba/namedConstants.h"

namespace nQZTOVK100 {

namespace {

using nQZHLX200::iChannelExpert;
using nQZHLX200::iChannelExpertScaler;
using nQZKOB100::kobCast;
using nQZKOB100::tObject;
using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tTovkan";

using tText = tTovkan::tText;
using tTextList = tTovkan::tTextList;
using tTextAttribute = tTovkan::tTextAttribute;

// The wide-string attribute of that ID from the stack; -89000 when there is none.
tTextAttribute* findTextAttribute(tTovkan& expert, int32_t attributeID, tStatus2& status) {
    return checkNonNull(nQZHLX200::attributeCast<tTextAttribute>(expert.findAttribute(attributeID, status)),
                        status);
}

// The list becomes the attribute's default, desired and current value.
} // namespace

const nQZKOB100::tClassID tTovkan::classID{"nQZTOVK100::tTovkan"};

tTovkan::tTovkan() = default;

tTovkan::~tTovkan() = default;

void tTovkan::onAttach(tStatus2&) {}

// The result is a void pointer to the subobject of the class that id names, so a caller must turn
// it back into exactly that class. With several virtual bases the address can differ from one base
// to the next.
void* tTovkan::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tTovkan, id);
    // The bases in their order: iDeviceExpert (with its own bases), then the scaler and the two
    // provider interfaces.
    QZ_CAST_AS(nQZHLX200::iDeviceExpert, id);
    QZ_CAST_AS(nQZHLX200::iDeviceExpertAccessor, id);
    QZ_CAST_AS(tObject, id);
    QZ_CAST_AS(iChannelExpertScaler, id);
    QZ_CAST_AS(nQZHLX200::iInputProviderExpert, id);
    QZ_CAST_AS(nQZHLX200::iOutputProviderExpert, id);
    return nullptr;
}

int32_t tTovkan::refusesAttributeChanges(tStatus2&) {
    return 0;
}

tObject* tTovkan::getTaskObject(tStatus2&) {
    return nullptr;
}

tObject* tTovkan::getDeviceObject(tStatus2&) {
    return nullptr;
}

void tTovkan::attachToDevice(nQZHLX200::iDeviceExpertAccessor* accessor, nQZHLX200::tSessionReference session,
                             tStatus2& status) {
    // The reference passed in is released when session goes out of scope, on every path.
    if (status.isFatal())
        return;
    _accessor = accessor;
    _session = session;
    // Derived from the accessor here, so a new accessor needs a new call of this method. onAttach
    // comes after it because an override may already use the accessor, the session and this
    // pointer.
    _storageSessionAccessor = kobCast<nQZHLX200::iStorageSessionAccessor>(_accessor);
    onAttach(status);
}

void tTovkan::setDeviceExpert(nQZHLX200::iDeviceExpert* deviceExpert, tStatus2& status) {
    if (status.isNotFatal())
        _deviceExpert = deviceExpert;
}

void tTovkan::prepareChannelCreation(tStatus2&) {}

iChannelExpert* tTovkan::createChannel(const tText& channelName,
                                       nQZHLX200::tPhysicalChannelConfigurationItr& position,
                                       tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    // A name that is set stands for an existing channel; deleteChannel clears it and so frees the
    // expert for another one.
    if (!_channelName.empty()) {
        QZ_RAISE(status, kErrorOperationNotSupported, nullptr);
        return nullptr;
    }
    // Nothing can make the channel below.
    if (!_deviceExpert) {
        QZ_RAISE(status, kErrorRequiredObjectMissing, nullptr);
        return nullptr;
    }
    // The undo must name the channel even when nothing can be allocated any more.
    tText undoName;
    if (!copyText(undoName, channelName, status))
        return nullptr;
    nQZHLX200::tPhysicalChannelConfigurationItr parent = position.getParentPhysicalChannelConfigurationItr();
    _lowerExpert = _deviceExpert->createChannel(channelName, parent, status);
    if (status.isFatal()) {
        // Not kept: the name is not set yet, so nothing else refers to it.
        _lowerExpert = nullptr;
        return nullptr;
    }
    // These steps share one status that is tested once afterwards, so a failure in one of them
    // reaches the same undo. The lower expert is already stored, since initialization may look for
    // attributes and range initializers through it.
    setChannelName(channelName, status);
    initializeAttributes(status);
    if (_lowerExpert)
        _lowerExpert->setUpperExpert(static_cast<iChannelExpert*>(this), status);
    if (status.isNotFatal())
        return static_cast<iChannelExpert*>(this);
    // Undo; the caller keeps the first error.
    tStatus2 fresh;
    deleteChannel(std::move(undoName), fresh);
    return nullptr;
}

// The name comes by value, so clearing _channelName leaves it intact even when a caller passes
// that member, and the device expert still learns which channel to delete.
void tTovkan::deleteChannel(tText channelName, tStatus2& status) {
    _channelName.clear();
    // Every link into the stack goes with it; an expert reused for a new channel starts alone.
    _lowerExpert = nullptr;
    _upperExpert = nullptr;
    // They lived in the stack that goes away with the channel.
    _positiveInputTerminal = nullptr;
    _negativeInputTerminal = nullptr;
    _deviceName = nullptr;
    if (_deviceExpert)
        _deviceExpert->deleteChannel(std::move(channelName), status);
}

void tTovkan::prepareVerification(tStatus2&) {}

void tTovkan::prepareScalingChain(tStatus2&) {}

void tTovkan::setUpperExpert(iChannelExpert* upperExpert, tStatus2& status) {
    if (status.isNotFatal())
        _upperExpert = upperExpert;
}

nQZHLX200::tAttributeBase* tTovkan::findDeviceAttribute(int32_t attributeID, uint64_t selector,
                                                        tStatus2& status) {
    if (status.isFatal() || !_lowerExpert)
        return nullptr;
    return _lowerExpert->findDeviceAttribute(attributeID, selector, status);
}

tObject* tTovkan::findOwnInterface(const nQZKOB100::tClass& interfaceClass, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    // Class IDs are compared by address, not by text, so a class needs one single ID object that
    // its users share.
    const nQZKOB100::tClassID* id = interfaceClass.getClassID();
    const bool own = id == &iChannelExpertScaler::classID ||
                     (id == &nQZHLX200::iInputProviderExpert::classID && isInputProvider()) ||
                     (id == &nQZHLX200::iOutputProviderExpert::classID && isOutputProvider());
    return own ? static_cast<tObject*>(this) : nullptr;
}

// The nearest expert that offers the interface wins, this one included. A caller that cannot do
// without the interface must raise its own error for null, as scale does.
tObject* tTovkan::findInterfaceBelow(const nQZKOB100::tClass& interfaceClass, tStatus2& status) {
    tObject* found = findOwnInterface(interfaceClass, status);
    if (found || status.isFatal() || !_lowerExpert)
        return found;
    return _lowerExpert->findInterfaceBelow(interfaceClass, status);
}

tObject* tTovkan::findInterfaceAbove(const nQZKOB100::tClass& interfaceClass, tStatus2& status) {
    tObject* found = findOwnInterface(interfaceClass, status);
    if (found || status.isFatal() || !_upperExpert)
        return found;
    // An upper expert of this class without the interface searches its own lower expert next, so
    // the walk may come back through this one and go on below it.
    return _upperExpert->findInterfaceBelow(interfaceClass, status);
}

void tTovkan::exportUserDesiredValues(nQZKOB100::iObjectWriter&, tStatus2&) {}

// Converts one value through the stack by recursion. Say this expert adds 1 to get physical units
// and the lower one doubles: from bottom to here, 3 becomes 6 below and then 7; down from here, 7
// becomes 6 and then 3 below.
double tTovkan::scale(double value, int32_t limitRole, int32_t direction, int32_t coerce, int32_t& inverted,
                      tStatus2& status) {
    if (status.isFatal())
        return value;
    // An unknown direction gives the value back without an error. Past this test the default
    // branch of the switch below can only mean kScaleFromTopToHere.
    if (direction < kScaleUpFromHere || direction > kScaleFromTopToHere)
        return value;

    int32_t bare = 0;
    const nQZKOB100::tClass scalerClass = iChannelExpertScaler::staticGetClass(bare);
    const bool downwards = direction == kScaleDownFromHere || direction == kScaleFromBottomToHere;
    // Downwards a neighbour is required (none without a lower expert); upwards only an upper
    // expert has one to give.
    iChannelExpertScaler* neighbour = nullptr;
    if (downwards) {
        if (_lowerExpert)
            neighbour = kobCast<iChannelExpertScaler>(_lowerExpert->findInterfaceBelow(scalerClass, status));
        if (!neighbour) {
            raiseBareCode(status, kErrorRequiredObjectMissing);
            return value;
        }
    } else if (_upperExpert) {
        // Having no upper expert is normal, since this one is then the top and the value ends
        // here. An upper expert that yields no scaler is an error.
        neighbour = kobCast<iChannelExpertScaler>(_upperExpert->findInterfaceAbove(scalerClass, status));
        if (!neighbour)
            raiseBareCode(status, kErrorRequiredObjectMissing);
    }
    if (status.isFatal())
        return value;

    double result = value;
    switch (direction) {
    // Away from this expert its own conversion comes first; toward it the neighbour's result is
    // converted last. Swapping the two would feed a conversion with values in the wrong units.
    case kScaleUpFromHere:
        convertToPhysical(result, limitRole, coerce, inverted, status);
        if (neighbour)
            result = neighbour->scale(result, limitRole, kScaleUpFromHere, coerce, inverted, status);
        break;
    case kScaleDownFromHere:
        convertToElectrical(result, limitRole, coerce, inverted, status);
        // The downward cases need no null test, since a missing neighbour has already returned
        // above.
        result = neighbour->scale(result, limitRole, kScaleDownFromHere, coerce, inverted, status);
        break;
    case kScaleFromBottomToHere:
        result = neighbour->scale(result, limitRole, kScaleFromBottomToHere, coerce, inverted, status);
        convertToPhysical(result, limitRole, coerce, inverted, status);
        break;
    default:
        if (neighbour)
            result = neighbour->scale(result, limitRole, kScaleFromTopToHere, coerce, inverted, status);
        convertToElectrical(result, limitRole, coerce, inverted, status);
        break;
    }
    return result;
}

nQZVRQL200::iInputExpression* tTovkan::getInputExpression(int32_t&, tStatus2& status) {
    if (status.isNotFatal())
        QZ_RAISE(status, kErrorOperationNotSupported, nullptr);
    return nullptr;
}

nQZVRQL200::iOutputExpression* tTovkan::getOutputExpression(int32_t&, tStatus2& status) {
    if (status.isNotFatal())
        QZ_RAISE(status, kErrorOperationNotSupported, nullptr);
    return nullptr;
}

tObject* tTovkan::getProviderExtension(tStatus2&) {
    return nullptr;
}

nQZHLX200::tAttributeBase* tTovkan::getAttribute(int32_t attributeID, tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    nQZHLX200::tAttributeBase* attribute = nullptr;
    switch (attributeID) {
    case kAttrConnectionName:
        attribute = &_connectionName;
        break;
    case kAttrChannelTerminalNames:
        attribute = &_channelTerminalNames;
        break;
    case kAttrDeviceTerminalNames:
        attribute = &_deviceTerminalNames;
        break;
    // Other IDs leave before the refresh, so the terminal look-ups that updateConnectionInfo makes
    // through findAttribute do not start it again.
    default:
        return nullptr;
    }
    // The lists follow 8649: recomputed only after it was written or reset.
    if (_initialized == 1 && _connectionName.getValidMark() == 0) {
        updateConnectionInfo(status);
        // A stack without terminals keeps the lists it has.
        if (status.getCode() == kErrorRequiredObjectMissing)
            clearStatus(status);
        if (status.isNotFatal()) {
            // One update yields all three values, so they are marked together although the test
            // looks at the name alone. After a failure the mark stays 0 and the next request tries
            // again.
            _connectionName.setValidMark(1);
            _channelTerminalNames.setValidMark(1);
            _deviceTerminalNames.setValidMark(1);
        }
    }
    return attribute;
}

// With connection c, device d and terminals p and n, the channel list becomes c/CH+ and c/CH-, the
// device list d/p and d/n. An empty channel name means there is no stack to ask, and the lists
// stay as they are.
void tTovkan::updateConnectionInfo(tStatus2& status) {
    if (status.isFatal() || _channelName.empty())
        return;
    _positiveInputTerminal = findTextAttribute(*this, kAttrPositiveInputTerminal, status);
    _negativeInputTerminal = findTextAttribute(*this, kAttrNegativeInputTerminal, status);
    _deviceName = findTextAttribute(*this, kAttrDeviceName, status);
    if (status.getCode() == kErrorRequiredObjectMissing) {
        clearStatus(status);
        return;
    }
    if (status.isFatal())
        return;

    // Read from the member, because getAttribute would find the mark still 0 and call this method
    // again.
    const tText& connection = _connectionName.getAttributeValueRef(status);
    const tText& device = _deviceName->getAttributeValueRef(status);
    const tText& positive = _positiveInputTerminal->getAttributeValueRef(status);
    const tText& negative = _negativeInputTerminal->getAttributeValueRef(status);

    tTextList channelTerminals;
    appendJoined(channelTerminals, connection, u"/CH+", tText(), status);
    appendJoined(channelTerminals, connection, u"/CH-", tText(), status);
    tTextList deviceTerminals;
    appendJoined(deviceTerminals, device, u"/", positive, status);
    appendJoined(deviceTerminals, device, u"/", negative, status);
    storeTerminalLists(_channelTerminalNames, _deviceTerminalNames, channelTerminals, deviceTerminals,
                       status);
}

void tTovkan::setChannelName(const tText& channelName, tStatus2& status) {
    copyText(_channelName, channelName, status);
}

} // namespace nQZTOVK100
