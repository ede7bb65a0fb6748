#pragma once

#include "qzplov/tGenericStatusDescriptionWithF64.h"

namespace nQZPLOV100 {

// Two attributes whose values cannot go together, optionally with those values; the generic
// entries (for example the channel name, usage 0) go along as usual.
class QZHOST_API tConflictingAttributesStatusDescription : public tGenericStatusDescriptionWithF64 {
public:
    // The generic set overloads stay reachable, except set(int32_t, int32_t, status), which here
    // names the two attributes.
    using tGenericStatusDescriptionWithF64::set;

    tConflictingAttributesStatusDescription() = default;
    tConflictingAttributesStatusDescription(const tConflictingAttributesStatusDescription& other);
    tConflictingAttributesStatusDescription& operator=(const tConflictingAttributesStatusDescription& other);
    ~tConflictingAttributesStatusDescription() override;

    // Each replaces the pair set before. They allocate nothing, so they cannot fail.
    void set(int32_t firstID, int32_t secondID, nQZTRAX100::tStatus2& status);
    void set(int32_t firstID, double firstValue, int32_t secondID, double secondValue,
             nQZTRAX100::tStatus2& status);

    bool hasAttributes() const { return _hasAttributes; }
    bool hasValues() const { return _hasValues; }
    int32_t getFirstAttributeID() const { return _firstID; }
    int32_t getSecondAttributeID() const { return _secondID; }
    double getFirstValue() const { return _firstValue; }
    double getSecondValue() const { return _secondValue; }

    // The pair and the generic entries; -50352 and nothing changed when they cannot be allocated.
    void assign(const tConflictingAttributesStatusDescription& other, nQZTRAX100::tStatus2& status);

    bool equals(const nQZTRAX100::iStatus2Description& other, nQZTRAX100::tStatus2& status) const override;
    // The generic entries, then "attribute kAttrA (1) = 2 conflicts with attribute kAttrB (3) = 4".
    void toString(nQZCABS100::tWideString& text, nQZTRAX100::tStatus2& status) const override;
    void clear() override;
    void _makeEmpty() override;

    nQZKOB100::tObject* clone(nQZTRAX100::tStatus2& status) const override;
    // Layout: the generic layout, then a word with 1 for attributes and 2 for values, the two IDs
    // and the two values.
    void readExternal(nQZKOB100::iObjectReader& reader, nQZTRAX100::tStatus2& status) override;
    void writeExternal(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) const override;

    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;
    static const nQZKOB100::tClassID classID;

protected:
    const nQZKOB100::tClassID* _exactClassID() const override { return &classID; }

private:
    void resetPair();

    bool _hasAttributes = false;
    bool _hasValues = false;
    int32_t _firstID = 0;
    int32_t _secondID = 0;
    double _firstValue = 0.0;
    double _secondValue = 0.0;
};

} // namespace nQZPLOV100
