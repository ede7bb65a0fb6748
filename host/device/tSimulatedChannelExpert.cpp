#include "qzhost/tSimulatedChannelExpert.h"

#include <cstring>
#include <string>

#include "qzcaba/namedConstants.h"
#include "qzhlx/iRange.h"
#include "qztrax/tStatus2.h"

namespace nQZHOST {

namespace {

constexpr char kComponent[] = "qzhost";
constexpr char kSource[] = "host/device/tSimulatedChannelExpert";

using nQZHLX200::tAttributeBase;

const struct {
    tSimulatedChannelKind kind;
    const char* name;
} kKindNames[] = {
    {tSimulatedChannelKind::kVoltage, "voltage"},
    {tSimulatedChannelKind::kCurrent, "current"},
    {tSimulatedChannelKind::kAnalogOutput, "analogOutput"},
    {tSimulatedChannelKind::kCounterInput, "counterInput"},
};

// "aiN" pairs with "ai(N+8)" as on differential inputs; other names get "+" and "-".
void terminalsOf(const tText& physical, tText& positive, tText& negative) {
    const std::u16string name(physical.c_str(), physical.size());
    bool numbered =
        name.size() > 2 && (name[0] == u'a' || name[0] == u'A') && (name[1] == u'i' || name[1] == u'I');
    for (size_t i = 2; numbered && i < name.size(); ++i)
        numbered = name[i] >= u'0' && name[i] <= u'9';
    if (numbered && name.size() < 9) {
        const std::string digits(name.begin() + 2, name.end());
        const std::string pair = std::to_string(std::stoul(digits) + 8);
        positive = physical;
        negative.assign(name.substr(0, 2).c_str());
        for (char digit : pair)
            negative.push_back(static_cast<char16_t>(digit));
        return;
    }
    positive = physical;
    positive.push_back(u'+');
    negative = physical;
    negative.push_back(u'-');
}

} // namespace

const nQZKOB100::tClassID tSimulatedChannelExpert::classID{"nQZHOST::tSimulatedChannelExpert"};

const char* simulatedChannelKindName(tSimulatedChannelKind kind) {
    for (const auto& entry : kKindNames)
        if (entry.kind == kind)
            return entry.name;
    return "";
}

bool simulatedChannelKindFromName(const char* name, tSimulatedChannelKind& kind) {
    for (const auto& entry : kKindNames) {
        if (name && std::strcmp(entry.name, name) == 0) {
            kind = entry.kind;
            return true;
        }
    }
    return false;
}

tSimulatedChannelExpert::tSimulatedChannelExpert(const tKindTraits& traits,
                                                 nQZHLX200::iDeviceExpertAccessor* owner,
                                                 const tText& deviceName, const tText& channelName,
                                                 const tText& physicalChannelName, uint32_t rawIndex)
    : _kind(traits.kind), _owner(owner), _channelName(channelName), _physicalChannelName(physicalChannelName),
      _rawIndex(rawIndex), _maximum(nQZCABA100::kAttrMax), _minimum(nQZCABA100::kAttrMin),
      _usageType(nQZCABA100::kAttrUsageType),
      _extraRangeInitializerClass(nQZCABA100::kAttrExtraRangeInitializerClass),
      _deviceName(nQZCABA100::kAttrDeviceName), _positiveTerminal(nQZCABA100::kAttrPositiveInputTerminal),
      _negativeTerminal(nQZCABA100::kAttrNegativeInputTerminal),
      _rangeStrategy(_maximum, _minimum, traits.ranges, traits.rangeCount, traits.coercesRange),
      _inputExpression(rawIndex) {
    tText positive;
    tText negative;
    terminalsOf(physicalChannelName, positive, negative);
    _incomplete = _channelName.allocationFailed() || _physicalChannelName.allocationFailed() ||
                  positive.allocationFailed() || negative.allocationFailed();
    addAttribute(_maximum, traits.defaultMaximum);
    addAttribute(_minimum, traits.defaultMinimum);
    addAttribute(_usageType, traits.usageType);
    addAttribute(_extraRangeInitializerClass, tText());
    addAttribute(_deviceName, deviceName);
    addAttribute(_positiveTerminal, positive);
    addAttribute(_negativeTerminal, negative);
    _maximum.setCommittalStrategy(&_rangeStrategy);
    _minimum.setCommittalStrategy(&_rangeStrategy);
}

tSimulatedChannelExpert::~tSimulatedChannelExpert() = default;

void tSimulatedChannelExpert::addAttribute(tAttributeBase& attribute) {
    attribute.setOwner(_owner);
    _attributes.push_back(&attribute);
}

void tSimulatedChannelExpert::setValidRange(nQZHLX200::tAttribute<double>& attribute,
                                            const nQZHLX200::tContinuousRangeFlyweight<double>& range) {
    nQZTRAX100::tStatus2 status;
    nQZHLX200::iRange<double>* made = nQZHLX200::tRangeFactory::getRangeInstancePtr(range, status);
    if (!made || status.isFatal()) {
        _incomplete = true;
        return;
    }
    attribute.setRange(made, range);
}

void* tSimulatedChannelExpert::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tSimulatedChannelExpert, id);
    QZ_CAST_AS(nQZHLX200::iChannelExpert, id);
    QZ_CAST_AS(nQZHLX200::iChannelExpertScaler, id);
    if (isOutput())
        QZ_CAST_AS(nQZHLX200::iOutputProviderExpert, id);
    else
        QZ_CAST_AS(nQZHLX200::iInputProviderExpert, id);
    QZ_CAST_AS(nQZHLX200::iAttributeProvider, id);
    return nQZKOB100::tObject::___CPPVOXDynamicCast(id);
}

nQZKOB100::tObject* tSimulatedChannelExpert::___KOBGetTObject() {
    return this;
}

void tSimulatedChannelExpert::setUpperExpert(nQZHLX200::iChannelExpert* upperExpert,
                                             nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return;
    _upperExpert = upperExpert;
}

tAttributeBase* tSimulatedChannelExpert::findDeviceAttribute(int32_t attributeID, uint64_t,
                                                             nQZTRAX100::tStatus2& status) {
    return getAttribute(attributeID, status);
}

tAttributeBase* tSimulatedChannelExpert::findAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) {
    return getAttribute(attributeID, status);
}

bool tSimulatedChannelExpert::_answers(const nQZKOB100::tClass& interfaceClass) const {
    int32_t bare = 0;
    if (interfaceClass == nQZHLX200::iChannelExpertScaler::staticGetClass(bare))
        return true;
    if (isOutput())
        return interfaceClass == nQZHLX200::iOutputProviderExpert::staticGetClass(bare);
    return interfaceClass == nQZHLX200::iInputProviderExpert::staticGetClass(bare);
}

nQZKOB100::tObject* tSimulatedChannelExpert::findInterfaceBelow(const nQZKOB100::tClass& interfaceClass,
                                                                nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    return _answers(interfaceClass) ? static_cast<nQZKOB100::tObject*>(this) : nullptr;
}

nQZKOB100::tObject* tSimulatedChannelExpert::findInterfaceAbove(const nQZKOB100::tClass& interfaceClass,
                                                                nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    if (_answers(interfaceClass))
        return static_cast<nQZKOB100::tObject*>(this);
    // As every expert searches above: one expert up, and from there down again.
    return _upperExpert ? _upperExpert->findInterfaceBelow(interfaceClass, status) : nullptr;
}

void tSimulatedChannelExpert::exportUserDesiredValues(nQZKOB100::iObjectWriter& writer,
                                                      nQZTRAX100::tStatus2& status) {
    for (tAttributeBase* attribute : _attributes)
        attribute->exportUserDesiredValue(writer, status);
}

double tSimulatedChannelExpert::scale(double value, int32_t, int32_t, int32_t, int32_t&,
                                      nQZTRAX100::tStatus2&) {
    // The bottom of every stack: the device's units are the electrical units.
    return value;
}

nQZVRQL200::iInputExpression* tSimulatedChannelExpert::getInputExpression(int32_t&,
                                                                          nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    if (isOutput()) {
        QZ_RAISE(status, nQZCABA100::kErrorOperationNotSupported, nullptr);
        return nullptr;
    }
    return &_inputExpression;
}

nQZVRQL200::iOutputExpression* tSimulatedChannelExpert::getOutputExpression(int32_t&,
                                                                            nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    if (!isOutput()) {
        QZ_RAISE(status, nQZCABA100::kErrorOperationNotSupported, nullptr);
        return nullptr;
    }
    return &_outputExpression;
}

nQZKOB100::tObject* tSimulatedChannelExpert::getProviderExtension(nQZTRAX100::tStatus2&) {
    return nullptr;
}

tAttributeBase* tSimulatedChannelExpert::getAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    for (tAttributeBase* attribute : _attributes)
        if (attribute->getID() == attributeID)
            return attribute;
    return nullptr;
}

} // namespace nQZHOST
