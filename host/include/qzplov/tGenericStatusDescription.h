#pragma once

#include <cstdint>

#include "qzcabs/tCaseInsensitiveBasicString.h"
#include "qzcabs/tVector.h"
#include "qzkob/tGUID.h"
#include "qztrax/iStatus2Description.h"

namespace nQZPLOV100 {

// What an entry's value is.
enum tGenericDataType : int32_t {
    kDataTypeWideString = 0,
    kDataTypeGUID = 1,
    kDataTypeInt32 = 2,
    kDataTypeUInt32 = 3,
    kDataTypeAttributeID = 4,
    kDataTypeEnumValue = 5,
    kDataTypeEnumAttrValue = 6, // an attribute ID and one of its enumeration values
    kDataTypeDouble = 7,        // only the double-valued variant files these
};

// Usages with a fixed meaning; the code raising an error chooses the others.
constexpr int32_t kUsageChannelName = 0;
constexpr int32_t kUsageComponentGUID = 1;
// The two entries that setAttributeAndCorrespondingValue files: the attribute, then its value.
constexpr int32_t kUsageAttribute = 2;
constexpr int32_t kUsageAttributeValue = 3;
// The attribute an error is about (a property ID).
constexpr int32_t kUsagePropertyID = 43;
constexpr int32_t kUsageScaleName = 145;
// Usages of the stand-in host's own errors.
constexpr int32_t kUsageClassName = 1001;
constexpr int32_t kUsagePhysicalChannel = 1002;
constexpr int32_t kUsageBrokerStatus = 1003;
constexpr int32_t kUsageProblem = 1004;
// A channel that the channel an error is about uses.
constexpr int32_t kUsageUsedChannel = 1005;

struct tUsageAndDataType {
    int32_t usage;
    tGenericDataType dataType;
    bool operator==(const tUsageAndDataType& o) const { return usage == o.usage && dataType == o.dataType; }
};

// The value of one entry; the data type says which fields hold it.
struct tGenericStatusValue {
    int32_t attributeID = 0; // kDataTypeEnumAttrValue
    int32_t signedValue =
        0; // kDataTypeInt32, kDataTypeAttributeID, kDataTypeEnumValue, kDataTypeEnumAttrValue
    uint32_t unsignedValue = 0;                   // kDataTypeUInt32
    double doubleValue = 0.0;                     // kDataTypeDouble
    nQZKOB100::tGUID guid;                        // kDataTypeGUID
    nQZCABS100::tCaseInsensitiveBasicString text; // kDataTypeWideString
};

// A description filled by usage: a list of entries {usage, data type, value} in the order set.
// Every set appends (a usage may appear more than once); an entry that cannot be allocated
// reports -50352 and nothing is appended. An error status changes nothing.
class QZHOST_API tGenericStatusDescription : public nQZTRAX100::iStatus2Description {
public:
    tGenericStatusDescription() = default;
    // Copies that cannot be allocated leave the copy empty with allocationFailed() set.
    tGenericStatusDescription(const tGenericStatusDescription& other);
    tGenericStatusDescription& operator=(const tGenericStatusDescription& other);
    ~tGenericStatusDescription() override;

    void set(int32_t usage, const char16_t* text, nQZTRAX100::tStatus2& status);
    void set(int32_t usage, const nQZCABS100::tCaseInsensitiveBasicString& text,
             nQZTRAX100::tStatus2& status);
    void set(int32_t usage, const nQZKOB100::tGUID& guid, nQZTRAX100::tStatus2& status);
    void set(int32_t usage, int32_t value, nQZTRAX100::tStatus2& status);
    void set(int32_t usage, uint32_t value, nQZTRAX100::tStatus2& status);
    void setWithAttributeID(int32_t usage, int32_t attributeID, nQZTRAX100::tStatus2& status);
    // One entry: the attribute and one of its enumeration values.
    void setWithEnumAttrValue(int32_t usage, int32_t attributeID, int32_t value,
                              nQZTRAX100::tStatus2& status);
    // Two entries: the attribute ID (usage kUsageAttribute) and its value (kUsageAttributeValue);
    // both or none.
    void setAttributeAndCorrespondingValue(int32_t attributeID, int32_t value, nQZTRAX100::tStatus2& status);
    void setAttributeAndCorrespondingValue(int32_t attributeID, uint32_t value, nQZTRAX100::tStatus2& status);
    void setAttributeAndCorrespondingValue(int32_t attributeID, const char16_t* text,
                                           nQZTRAX100::tStatus2& status);
    void setAttributeAndCorrespondingValue(int32_t attributeID,
                                           const nQZCABS100::tCaseInsensitiveBasicString& text,
                                           nQZTRAX100::tStatus2& status);

    // (usage, data type) of every entry, in order.
    const nQZCABS100::tVector<tUsageAndDataType>& getUsageAndDataTypeVector() const {
        return _usageAndDataTypes;
    }
    uint32_t getEntryCount() const { return static_cast<uint32_t>(_values.size()); }
    // index < getEntryCount().
    const tGenericStatusValue& getEntryValue(uint32_t index) const { return _values[index]; }

    // Replaces the entries by copies of other's; -50352 and nothing changed when they cannot be allocated.
    void assign(const tGenericStatusDescription& other, nQZTRAX100::tStatus2& status);
    // Whether the last copy construction or assignment failed to allocate.
    bool allocationFailed() const { return _allocationFailed; }

    // Whether other is of the same class with the same entries (strings code unit by code unit,
    // doubles by ==, so a NaN never equals).
    virtual bool equals(const nQZTRAX100::iStatus2Description& other, nQZTRAX100::tStatus2& status) const;

    // Entries joined by "; ": `channel "ai0"`, `component GUID 0011...`, `usage 122 kAttrX (4148)`,
    // and the pair `attribute kAttrMax (6109) = 1000`.
    void toString(nQZCABS100::tWideString& text, nQZTRAX100::tStatus2& status) const override;
    // Releases every entry and the storage.
    void clear() override;
    // Removes every entry, keeping the storage.
    void _makeEmpty() override;

    nQZKOB100::tObject* clone(nQZTRAX100::tStatus2& status) const override;
    // Layout: entry count, then per entry usage, data type and the value's fields.
    void readExternal(nQZKOB100::iObjectReader& reader, nQZTRAX100::tStatus2& status) override;
    void writeExternal(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) const override;

    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;
    static const nQZKOB100::tClassID classID;

protected:
    // Appends one entry (count 1) or the attribute-and-value pair (count 2) whole or not at all.
    void _appendEntries(const tUsageAndDataType* keys, tGenericStatusValue* values, uint32_t count,
                        nQZTRAX100::tStatus2& status);
    void _appendEntry(int32_t usage, tGenericDataType dataType, tGenericStatusValue&& value,
                      nQZTRAX100::tStatus2& status);
    void _appendPair(int32_t attributeID, tGenericDataType valueType, tGenericStatusValue&& value,
                     nQZTRAX100::tStatus2& status);
    // The class whose objects alone compare equal to this one; each host class answers its own.
    virtual const nQZKOB100::tClassID* _exactClassID() const { return &classID; }
    bool _sameEntries(const tGenericStatusDescription& other) const;
    // Appends the entries' text, joined by "; ", after what text holds.
    void _entriesToString(nQZCABS100::tWideString& text, nQZTRAX100::tStatus2& status) const;

private:
    nQZCABS100::tVector<tUsageAndDataType> _usageAndDataTypes;
    nQZCABS100::tVector<tGenericStatusValue> _values;
    bool _allocationFailed = false;
};

} // namespace nQZPLOV100
