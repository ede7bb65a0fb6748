#include "qzhost/tSimulatedChannelExpert.h"

#include <cstring>
#include <string>
#include <type_traits>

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
    {tSimulatedChannelKind::kColdJunction, "coldJunction"},
};

// "aiN" pairs with "ai(N+8)" as on differential inputs; other names get "+" and "-".
void terminalOf(const tText& physical, bool positive, tText& terminal) {
    const std::u16string name(physical.c_str(), physical.size());
    // Fewer than nine characters means at most six digits, which keeps std::stoul below from
    // overflowing and throwing. Longer numbered names take the suffix form at the end.
    if (tSimulatedChannelExpert::isNumberedInput(name) && name.size() < 9) {
        if (positive) {
            terminal = physical;
            return;
        }
        // Narrowing to char loses nothing, because isNumberedInput has let only the digits 0 to 9
        // through.
        const std::string digits(name.begin() + 2, name.end());
        // "ai3" gives 3 + 8 = 11 and so "ai11". The first two letters are copied from the name, so
        // "AI3" gives "AI11", while leading zeros are dropped: "ai03" also gives "ai11".
        const std::string pair = std::to_string(std::stoul(digits) + 8);
        terminal.assign(name.substr(0, 2).c_str());
        for (char digit : pair)
            terminal.push_back(static_cast<char16_t>(digit));
        return;
    }
    // A name such as "ctr0" becomes "ctr0+" or "ctr0-".
    terminal = physical;
    terminal.push_back(positive ? u'+' : u'-');
}

void positiveTerminalOf(const tText& physical, tText& value) {
    terminalOf(physical, true, value);
}

void negativeTerminalOf(const tText& physical, tText& value) {
    terminalOf(physical, false, value);
}

using enum tSimulatedValueType;
using enum tSimulatedDefaultSource;

// Gives the attribute the range object of a row's valid range or value set; false when it failed.
template <class T, class tDescription>
bool limitTo(nQZHLX200::tAttribute<T>& attribute, const tDescription& range) {
    nQZTRAX100::tStatus2 status;
    nQZHLX200::iRange<T>* made = nQZHLX200::tRangeFactory::getRangeInstancePtr(range, status);
    if (!made || status.isFatal())
        return false;
    attribute.setRange(made, range);
    return true;
}

// What every channel kind offers, in the order the expert finds and exports them.
const tSimulatedAttributeRow kChannelRows[] = {
    {.id = nQZCABA100::kAttrMax,
     .type = kDouble,
     .strategy = tSimulatedStrategy::kCoercing,
     .from = kKindMaximum},
    {.id = nQZCABA100::kAttrMin,
     .type = kDouble,
     .strategy = tSimulatedStrategy::kCoercing,
     .from = kKindMinimum},
    {.id = nQZCABA100::kAttrUsageType, .type = kInt32, .from = kKindUsage},
    {.id = nQZCABA100::kAttrExtraRangeInitializerClass, .type = kText},
    {.id = nQZCABA100::kAttrDeviceName, .type = kText, .from = kDeviceName},
    {.id = nQZCABA100::kAttrPositiveInputTerminal,
     .type = kText,
     .from = kPhysicalChannel,
     .derive = positiveTerminalOf},
    {.id = nQZCABA100::kAttrNegativeInputTerminal,
     .type = kText,
     .from = kPhysicalChannel,
     .derive = negativeTerminalOf},
};

} // namespace

const nQZKOB100::tClassID tSimulatedChannelExpert::classID{"nQZHOST::tSimulatedChannelExpert"};

const char* simulatedChannelKindName(tSimulatedChannelKind kind) {
    for (const auto& entry : kKindNames)
        if (entry.kind == kind)
            return entry.name;
    return "";
}

// The match is case-sensitive. A null or unknown name returns false and leaves kind as it was.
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
      _rawIndex(rawIndex), _inputExpression(rawIndex) {
    _incomplete = _channelName.allocationFailed() || _physicalChannelName.allocationFailed();
    _traits = &traits;
    _deviceNameDefault = &deviceName;
    addRows(kChannelRows, nullptr);
    _traits = nullptr;
    _deviceNameDefault = nullptr;
    _maximum = findOwn<double>(traits.maximumID);
    _minimum = findOwn<double>(traits.minimumID);
    if (!_maximum || !_minimum) {
        _incomplete = true;
        return;
    }
    _rangeStrategy = std::make_unique<tSimulatedRangeStrategy>(*_maximum, *_minimum, traits.ranges,
                                                               traits.rangeCount, traits.coercesRange);
    for (const tMade& made : _made)
        if (made.row->strategy == tSimulatedStrategy::kCoercing)
            made.attribute->setCommittalStrategy(_rangeStrategy.get());
}

tSimulatedChannelExpert::~tSimulatedChannelExpert() = default;

// Accepts the two letters in either case followed by at least one digit and nothing else: "ai0"
// and "AI12" pass, "ai" and "ai1x" do not.
bool tSimulatedChannelExpert::isNumberedInput(const std::u16string& name) {
    bool numbered =
        name.size() > 2 && (name[0] == u'a' || name[0] == u'A') && (name[1] == u'i' || name[1] == u'I');
    for (size_t i = 2; numbered && i < name.size(); ++i)
        numbered = name[i] >= u'0' && name[i] <= u'9';
    return numbered;
}

void tSimulatedChannelExpert::addRows(const tSimulatedAttributeRow* rows, size_t count,
                                      nQZHLX200::iAttributeCommittalStrategy* strategy) {
    for (size_t i = 0; i < count; ++i) {
        const tSimulatedAttributeRow& row = rows[i];
        // The kind's defaults are known only while the base rows are made.
        const double number = !_traits                   ? row.number
                              : row.from == kKindMaximum ? _traits->defaultMaximum
                              : row.from == kKindMinimum ? _traits->defaultMinimum
                              : row.from == kKindUsage   ? _traits->usageType
                                                         : row.number;
        // The range pair takes the kind's IDs.
        const int32_t id = !_traits                   ? row.id
                           : row.from == kKindMaximum ? _traits->maximumID
                           : row.from == kKindMinimum ? _traits->minimumID
                                                      : row.id;
        switch (row.type) {
        case kInt32:
            _make(row, id, static_cast<int32_t>(number), strategy);
            break;
        case kUInt32:
            _make(row, id, static_cast<uint32_t>(number), strategy);
            break;
        case kDouble:
            _make(row, id, number, strategy);
            break;
        case kText:
            _makeText(row, strategy);
            break;
        case kDoubleList: {
            nQZCABS100::tVector<double> list;
            for (double element : row.list)
                if (!list.push_back(element))
                    _incomplete = true;
            _make(row, id, list, strategy);
            break;
        }
        }
    }
}

void tSimulatedChannelExpert::_makeText(const tSimulatedAttributeRow& row,
                                        nQZHLX200::iAttributeCommittalStrategy* strategy) {
    if (row.from == kDeviceName && _deviceNameDefault) {
        _make(row, row.id, *_deviceNameDefault, strategy);
        return;
    }
    tText value;
    if (row.from == kPhysicalChannel && row.derive)
        row.derive(_physicalChannelName, value);
    else
        value.assign(row.text);
    _make(row, row.id, value, strategy);
}

template <class T>
void tSimulatedChannelExpert::_make(const tSimulatedAttributeRow& row, int32_t id, const T& defaultValue,
                                    nQZHLX200::iAttributeCommittalStrategy* strategy) {
    // Attributes allocate through the module's allocator, which gives null when it fails.
    std::unique_ptr<nQZHLX200::tAttribute<T>> attribute(new nQZHLX200::tAttribute<T>(id));
    if (!attribute) {
        _incomplete = true;
        return;
    }
    nQZTRAX100::tStatus2 scratch;
    attribute->setDefaultValue(defaultValue, scratch);
    if constexpr (requires { defaultValue.allocationFailed(); })
        if (defaultValue.allocationFailed())
            _incomplete = true;
    if (scratch.isFatal())
        _incomplete = true;
    if constexpr (std::is_same_v<T, double>)
        if (row.validRange && !limitTo(*attribute, *row.validRange))
            _incomplete = true;
    if constexpr (std::is_same_v<T, int32_t>)
        if (row.values && !limitTo(*attribute, *row.values))
            _incomplete = true;
    if (row.strategy == tSimulatedStrategy::kCoercing && strategy)
        attribute->setCommittalStrategy(strategy);
    attribute->setOwner(_owner);
    _attributes.push_back(attribute.get());
    _made.push_back({&row, std::move(attribute)});
}

bool tSimulatedChannelExpert::isOverridable(int32_t attributeID) const {
    for (const tMade& made : _made)
        if (made.attribute->getID() == attributeID)
            return made.row->overridable;
    return false;
}

// Offers the output provider interface or the input one according to the channel's direction,
// never both. _answers makes the same split for interface searches, so the two should be changed
// together.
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

// The pointer is kept for findInterfaceAbove and must stay valid while searches can run. Null is
// allowed and ends the upward search here; a status that is already fatal leaves the earlier link
// in place.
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

// Decides for both searches whether this expert is the answer: for the scaler in either direction,
// and for a provider only when it matches the channel's direction.
bool tSimulatedChannelExpert::_answers(const nQZKOB100::tClass& interfaceClass) const {
    int32_t bare = 0;
    if (interfaceClass == nQZHLX200::iChannelExpertScaler::staticGetClass(bare))
        return true;
    if (isOutput())
        return interfaceClass == nQZHLX200::iOutputProviderExpert::staticGetClass(bare);
    return interfaceClass == nQZHLX200::iInputProviderExpert::staticGetClass(bare);
}

// Nothing lies below this expert, so the search ends here. An interface it does not answer for
// gives null without raising an error.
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

// Walks the common attributes first, then those added by a derived class. The loop does not stop
// on a fatal status; each attribute is handed the status as it stands.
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

// Points into this object, so the expression lives only as long as the channel and must not be
// deleted by the caller. Asking an output channel for it raises an error as well as returning
// null; getOutputExpression mirrors this for inputs.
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

// Null with the status untouched means there is no extension, not that something failed.
nQZKOB100::tObject* tSimulatedChannelExpert::getProviderExtension(nQZTRAX100::tStatus2&) {
    return nullptr;
}

// An unknown ID returns null without raising an error, so callers have to test the pointer as well
// as the status. Should two rows share an ID, the one made first is found.
tAttributeBase* tSimulatedChannelExpert::getAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return nullptr;
    for (tAttributeBase* attribute : _attributes)
        if (attribute->getID() == attributeID)
            return attribute;
    return nullptr;
}

} // namespace nQZHOST
