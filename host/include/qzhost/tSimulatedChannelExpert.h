#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzcabs/tCaseInsensitiveBasicString.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tAttribute.h"
#include "qzhost/tSimulatedInputExpression.h"
#include "qzhost/tSimulatedOutputExpression.h"
#include "qzhost/tSimulatedRangeStrategy.h"

namespace nQZHOST {

using tText = nQZCABS100::tCaseInsensitiveBasicString;

// What a physical channel of a simulated device measures or generates.
enum class tSimulatedChannelKind : int32_t {
    kVoltage,      // analog input, volts
    kCurrent,      // analog input, amperes
    kAnalogOutput, // analog output, volts
    kCounterInput, // counter input, hertz
    kColdJunction, // analog input, volts: a device's built-in cold-junction sensor ("cjtemp")
};

// Task-file names of the kinds: "voltage", "current", "analogOutput", "counterInput",
// "coldJunction".
QZHOST_API const char* simulatedChannelKindName(tSimulatedChannelKind kind);
QZHOST_API bool simulatedChannelKindFromName(const char* name, tSimulatedChannelKind& kind);

// The type of a device attribute's value.
enum class tSimulatedValueType : int32_t { kInt32, kUInt32, kDouble, kText, kDoubleList };

// Where a device attribute's default comes from when not from its row.
enum class tSimulatedDefaultSource : int32_t {
    kRow,         // number or text of the row
    kKindMaximum, // the kind's default range
    kKindMinimum,
    kKindUsage,       // what the kind measures
    kDeviceName,      // the device's name
    kPhysicalChannel, // derived from the physical channel's name by the row's function
};

// What a device attribute does with a written value: kept as written (inside its valid range),
// or coerced by the strategy the row table is added with.
enum class tSimulatedStrategy : int32_t { kKeeping, kCoercing };

// One attribute a channel kind offers, declared once: the channel expert makes, owns, finds and
// exports it from this row. What a row accepts holds for a user's or an expert's write and for a
// device setting alike: a double within its valid range, an enumeration one of its values (else
// -200077 naming the attribute and listing them), a list of doubles finite values only.
struct tSimulatedAttributeRow {
    int32_t id;
    tSimulatedValueType type;
    double number = 0.0;                                                      // default of a number
    const char16_t* text = u"";                                               // default of a text
    std::span<const double> list = {};                                        // default of a list
    const nQZHLX200::tContinuousRangeFlyweight<double>* validRange = nullptr; // of a double; null: any
    const nQZHLX200::tDiscreteRangeFlyweight<int32_t>* values = nullptr;      // of an int32; null: any
    tSimulatedStrategy strategy = tSimulatedStrategy::kKeeping;
    bool overridable = true; // a task file may set it per physical channel
    tSimulatedDefaultSource from = tSimulatedDefaultSource::kRow;
    void (*derive)(const tText& physical, tText& value) = nullptr; // kPhysicalChannel
};

// The value set of an enumeration row, over a constant array.
template <size_t N>
constexpr nQZHLX200::tDiscreteRangeFlyweight<int32_t> simulatedValueSet(const int32_t (&values)[N]) {
    return {values, static_cast<uint32_t>(N), 0};
}

// The device's channel expert at the bottom of a channel's stack. Its attributes are the
// device's settings for the channel, made from its kind's row tables and owned by the accessor
// the device was attached with:
//   6109 kAttrMax, 6110 kAttrMin  double, the range (an analog output's is 4486/4487, a counter's
//                                 6300/6301: the kind's pair); a committal strategy coerces the pair
//                                 to the smallest range of the kind that covers it (tSimulatedRangeStrategy)
//   1685 kAttrUsageType           int32, what the channel measures (each kind its own)
//   6436 kAttrExtraRangeInitializerClass  string, "" (no second range initializer)
//   8650 kAttrDeviceName          string, the device's name ("Dev1")
//   8654 kAttrPositiveInputTerminal, 8655 kAttrNegativeInputTerminal  strings: for "aiN" the
//                                 differential pair "aiN" and "ai(N+8)", for any other name
//                                 "name+" and "name-"
// Derived classes add the attributes of their kind. The expert answers findInterfaceBelow for
// iChannelExpertScaler and its provider interface with itself, converts single values unchanged,
// and finds only its own attributes.
class QZHOST_API tSimulatedChannelExpert : public virtual nQZKOB100::tObject,
                                           public virtual nQZHLX200::iChannelExpert,
                                           public virtual nQZHLX200::iChannelExpertScaler,
                                           public virtual nQZHLX200::iInputProviderExpert,
                                           public virtual nQZHLX200::iOutputProviderExpert,
                                           public virtual nQZHLX200::iAttributeProvider {
public:
    tSimulatedChannelExpert(const tSimulatedChannelExpert&) = delete;
    tSimulatedChannelExpert& operator=(const tSimulatedChannelExpert&) = delete;
    ~tSimulatedChannelExpert() override;

    // False when a copy made at construction failed: such an expert must not be used.
    bool isComplete() const { return !_incomplete; }
    tSimulatedChannelKind getKind() const { return _kind; }
    bool isOutput() const { return _kind == tSimulatedChannelKind::kAnalogOutput; }
    const tText& getChannelName() const { return _channelName; }
    const tText& getPhysicalChannelName() const { return _physicalChannelName; }
    // The raw column this channel's samples occupy in the task's scans.
    uint32_t getRawIndex() const { return _rawIndex; }
    nQZHLX200::iChannelExpert* getUpperExpert() const { return _upperExpert; }
    nQZHLX200::tAttribute<double>& getMaximumAttribute() { return *_maximum; }
    nQZHLX200::tAttribute<double>& getMinimumAttribute() { return *_minimum; }
    tSimulatedRangeStrategy& getRangeStrategy() { return *_rangeStrategy; }
    // Every attribute of the channel, in the order getAttribute searches them.
    const std::vector<nQZHLX200::tAttributeBase*>& getAttributes() const { return _attributes; }
    // Whether a task file may set the attribute per physical channel; false for one not offered.
    bool isOverridable(int32_t attributeID) const;
    // "ai" and digits, any case: a numbered analog input.
    static bool isNumberedInput(const std::u16string& name);

    // tObject
    using nQZKOB100::tObject::___CPPVOXDynamicCast;
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;
    nQZKOB100::tObject* ___KOBGetTObject() override;

    // iChannelExpert
    void setUpperExpert(nQZHLX200::iChannelExpert* upperExpert, nQZTRAX100::tStatus2& status) override;
    nQZHLX200::tAttributeBase* findDeviceAttribute(int32_t attributeID, uint64_t selector,
                                                   nQZTRAX100::tStatus2& status) override;
    nQZHLX200::tAttributeBase* findAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;
    nQZKOB100::tObject* findInterfaceBelow(const nQZKOB100::tClass& interfaceClass,
                                           nQZTRAX100::tStatus2& status) override;
    nQZKOB100::tObject* findInterfaceAbove(const nQZKOB100::tClass& interfaceClass,
                                           nQZTRAX100::tStatus2& status) override;
    void exportUserDesiredValues(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) override;

    // iChannelExpertScaler
    double scale(double value, int32_t limitRole, int32_t direction, int32_t coerce, int32_t& inverted,
                 nQZTRAX100::tStatus2& status) override;

    // iInputProviderExpert (input kinds) and iOutputProviderExpert (output kind); the other one
    // reports kErrorOperationNotSupported.
    nQZVRQL200::iInputExpression* getInputExpression(int32_t& changed, nQZTRAX100::tStatus2& status) override;
    nQZVRQL200::iOutputExpression* getOutputExpression(int32_t& changed,
                                                       nQZTRAX100::tStatus2& status) override;

    // iAttributeProvider
    nQZKOB100::tObject* getProviderExtension(nQZTRAX100::tStatus2& status) override;
    nQZHLX200::tAttributeBase* getAttribute(int32_t attributeID, nQZTRAX100::tStatus2& status) override;

    static const nQZKOB100::tClassID classID;

protected:
    // What distinguishes the kinds at construction.
    struct tKindTraits {
        tSimulatedChannelKind kind;
        int32_t usageType;
        const tSimulatedRange* ranges; // smallest first
        size_t rangeCount;
        double defaultMinimum;
        double defaultMaximum;
        bool coercesRange = true; // false: the range pair is kept as written inside the ranges
        // The IDs of the range pair.
        int32_t maximumID = nQZCABA100::kAttrMax;
        int32_t minimumID = nQZCABA100::kAttrMin;
    };
    // Attributes get the owner, state 0 and their defaults; the range pair gets its strategy.
    tSimulatedChannelExpert(const tKindTraits& traits, nQZHLX200::iDeviceExpertAccessor* owner,
                            const tText& deviceName, const tText& channelName,
                            const tText& physicalChannelName, uint32_t rawIndex);

    // A derived class's attributes, in the table's order, after those already made. Rows marked
    // coercing get the strategy.
    template <size_t N>
    void addRows(const tSimulatedAttributeRow (&rows)[N], nQZHLX200::iAttributeCommittalStrategy* strategy) {
        addRows(rows, N, strategy);
    }
    void addRows(const tSimulatedAttributeRow* rows, size_t count,
                 nQZHLX200::iAttributeCommittalStrategy* strategy);
    // The attribute a row made, or null.
    template <class T> nQZHLX200::tAttribute<T>* findOwn(int32_t attributeID) const {
        for (nQZHLX200::tAttributeBase* attribute : _attributes)
            if (attribute->getID() == attributeID)
                return nQZHLX200::attributeCast<nQZHLX200::tAttribute<T>>(attribute);
        return nullptr;
    }
    nQZHLX200::iDeviceExpertAccessor* getOwner() const { return _owner; }
    // Acquired samples beyond the range pair's current values are reported at its limits.
    void saturateAtRange() { _inputExpression.saturateAt(_maximum, _minimum); }

private:
    bool _answers(const nQZKOB100::tClass& interfaceClass) const;

    tSimulatedChannelKind _kind;
    nQZHLX200::iDeviceExpertAccessor* _owner;
    tText _channelName;
    tText _physicalChannelName;
    uint32_t _rawIndex;
    nQZHLX200::iChannelExpert* _upperExpert = nullptr;
    struct tMade {
        const tSimulatedAttributeRow* row;
        std::unique_ptr<nQZHLX200::tAttributeBase> attribute;
    };
    template <class T>
    void _make(const tSimulatedAttributeRow& row, int32_t id, const T& defaultValue,
               nQZHLX200::iAttributeCommittalStrategy* strategy);
    void _makeText(const tSimulatedAttributeRow& row, nQZHLX200::iAttributeCommittalStrategy* strategy);

    std::vector<tMade> _made;
    std::vector<nQZHLX200::tAttributeBase*> _attributes;
    bool _incomplete = false;
    // What the base rows' defaults come from while the expert is made.
    const tKindTraits* _traits = nullptr;
    const tText* _deviceNameDefault = nullptr;

    nQZHLX200::tAttribute<double>* _maximum = nullptr;
    nQZHLX200::tAttribute<double>* _minimum = nullptr;
    std::unique_ptr<tSimulatedRangeStrategy> _rangeStrategy;
    tSimulatedInputExpression _inputExpression;
    tSimulatedOutputExpression _outputExpression;
};

} // namespace nQZHOST
