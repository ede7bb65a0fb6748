#include "qzhlx/tRangeErrorDescription.h"

namespace nQZHLX200 {

// The base is not made by name: it has class IDs for casts and no registration.
template <>
const nQZKOB100::tClassID tRangeErrorDescription<double>::classID{
    "nQZHLX200::tRangeErrorDescription<double>"};
template <>
const nQZKOB100::tClassID tRangeErrorDescription<int32_t>::classID{"nQZHLX200::tRangeErrorDescription<long>"};

} // namespace nQZHLX200
