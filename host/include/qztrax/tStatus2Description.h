#pragma once

#include <cstdint>

#include "qzcabs/tVector.h"
#include "qztrax/iStatus2Description.h"

namespace nQZTRAX100 {

class iVariantReportable;

// A report-item description: items filed under 32-bit keys, each owning a copy of a reportable,
// and line breaks between groups of items.
class QZHOST_API tStatus2Description : public iStatus2Description {
public:
    // One item; a line break has no reportable (and key 0).
    struct tReportItem {
        int32_t key;
        iVariantReportable* reportable;
        bool isNewline() const { return reportable == nullptr; }
    };

    tStatus2Description() = default;
    // Items own their reportables: copies go through clone.
    tStatus2Description(const tStatus2Description&) = delete;
    tStatus2Description& operator=(const tStatus2Description&) = delete;
    ~tStatus2Description() override;

    // Files a copy of the reportable under the key; -50352 when the copy or the item cannot be
    // allocated, and nothing is filed.
    void addReportItem(int32_t key, const iVariantReportable& reportable, tStatus2& status);
    // Whether a report item (not a line break) is filed under the key.
    bool findMatchingUsageType(int32_t key) const;
    // Starts a new group of items; -50352 when the item cannot be allocated.
    void addNewline(tStatus2& status);

    uint32_t getItemCount() const { return static_cast<uint32_t>(_items.size()); }
    // index < getItemCount().
    const tReportItem& getItem(uint32_t index) const { return _items[index]; }

    // Whether other is a report-item description with equal items in the same order.
    bool equals(const iStatus2Description& other, tStatus2& status) const;

    // "key: value" for each item, ", " between items and "; " at a line break, all on one line.
    void toString(nQZCABS100::tWideString& text, tStatus2& status) const override;
    // Releases every item and the storage.
    void clear() override;
    // Releases every item and keeps the storage for new ones.
    void _makeEmpty() override;

    nQZKOB100::tObject* clone(tStatus2& status) const override;
    // Layout: item count, then per item the key and the class name of its reportable ("" for a
    // line break) followed by the reportable's own layout. Host reportables are made by name;
    // others through the broker's class record of that name.
    void readExternal(nQZKOB100::iObjectReader& reader, tStatus2& status) override;
    void writeExternal(nQZKOB100::iObjectWriter& writer, tStatus2& status) const override;

    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;
    static const nQZKOB100::tClassID classID;

private:
    // Takes ownership of reportable (null for a line break); deletes it when the item cannot be filed.
    void addItem(int32_t key, iVariantReportable* reportable, tStatus2& status);
    void releaseItems();

    nQZCABS100::tVector<tReportItem> _items;
};

} // namespace nQZTRAX100
