#pragma once

#include <cstdint>

#include "qzcabs/tCaseInsensitiveBasicString.h"
#include "qzkob/tObject.h"

namespace nQZTRAX100 {
class tStatus2;
}

namespace nQZDUNK100 {

// Texts the host shows for values. Table 3 holds the names of attribute values: the text for
// (3, attribute ID, value) names that value of that attribute ("Volts", "Deg C").
class QZHOST_API iStringResource : public virtual nQZKOB100::tObject {
public:
    virtual void getString(int32_t table, int32_t attributeID, int32_t value, nQZTRAX100::tStatus2& status,
                           nQZCABS100::tCaseInsensitiveBasicString& text) = 0;
    static const nQZKOB100::tClassID classID;
};

constexpr int32_t kStringTableAttributeValues = 3;

} // namespace nQZDUNK100
