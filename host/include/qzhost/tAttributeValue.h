#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "qzkep/export.h"
#include "qzkep/tZRTimeAbsolute.h"

namespace nQZTRAX100 {
class tStatus2;
}
namespace nQZHLX200 {
class tAttributeBase;
}

namespace nQZHOST {

// A value of any attribute, as a user or a task file gives it: integers (also enumeration
// values), doubles, texts, lists of texts, lists of doubles, times.
using tAttributeValue = std::variant<int64_t, double, std::u16string, std::vector<std::u16string>,
                                     std::vector<double>, tZRTimeAbsolute>;

// What an attribute holds, found by casting it to the host's attribute classes.
enum class tAttributeKind : int32_t {
    kUnknown,
    kInt32, // also every enumerated attribute
    kUInt32,
    kDouble,
    kText,
    kTextList,
    kDoubleList,
    kTime,
};

QZHOST_API tAttributeKind attributeKindOf(const nQZHLX200::tAttributeBase* attribute);
// "integer", "unsigned integer", "double", "string", "list of strings", "list of doubles", "time".
QZHOST_API const char* attributeKindName(tAttributeKind kind);

// Conversions between what is given and what the attribute holds: an integral double or an
// integer within the type's range for integers, an integer or a double for doubles, the name of
// a value constant (kThermocoupleTypeK) for integers, seconds since 1904 for times. Anything
// else raises kErrorStreamTypeMismatch with a description naming the attribute.

// A user's write: setAttributeValueAndCommit in the given state, through the observable classes
// where the attribute is one, so that its observer hears of it.
QZHOST_API void writeAttributeValue(nQZHLX200::tAttributeBase& attribute, const tAttributeValue& value,
                                    int32_t state, nQZTRAX100::tStatus2& status);
// A device setting: default, desired and current value, state 0, no strategy and nobody told.
QZHOST_API void setAttributeDefault(nQZHLX200::tAttributeBase& attribute, const tAttributeValue& value,
                                    nQZTRAX100::tStatus2& status);
// The name of an enumeration value an integer attribute holds, or null: the attribute's allowed
// values are a set of named values (or it has no range at all) and the value has a name.
QZHOST_API const char* enumerationValueName(const nQZHLX200::tAttributeBase* attribute, int64_t value);

// The current value after the retrieval strategy.
QZHOST_API tAttributeValue readAttributeValue(nQZHLX200::tAttributeBase& attribute,
                                              nQZTRAX100::tStatus2& status);

} // namespace nQZHOST
