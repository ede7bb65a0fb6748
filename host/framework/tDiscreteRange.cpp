/*
 * Checks values against a list of allowed ones and either replaces an outsider by its nearest
 * neighbour or reports it with the whole list. The list is searched from front to back and need
 * not be sorted. Signed and unsigned ranges share the search, but their error paths differ because
 * the description holds int32_t.
 */
#include "tDiscreteRange.h"

#include <type_traits>

#include "qzcaba/namedConstants.h"
#include "qzcabs/tVector.h"
#include "qzhlx/tDiscreteRangeErrorDescription.h"
#include "qztrax/tStatus2.h"

namespace nQZHLX200 {

namespace {

// The factory's ranges report as the factory.
constexpr char kComponent[] = "qzcabfu";
constexpr char kSource[] = "host/framework/tRangeFactory";

// Distance between two 32-bit values, exact for either signedness.
template <class T> uint64_t distance(T a, T b) {
    // Widening first avoids overflow: from -2147483648 to 2147483647 the distance is 4294967295,
    // which no int32_t can hold.
    const int64_t difference = static_cast<int64_t>(a) - static_cast<int64_t>(b);
    return static_cast<uint64_t>(difference < 0 ? -difference : difference);
}

} // namespace

template <class T> bool tDiscreteRange<T>::contains(T value) const {
    for (uint32_t i = 0; i < _description.count; ++i)
        if (_description.values[i] == value)
            return true;
    return false;
}

template <class T>
void tDiscreteRange<T>::coerce(T& value, int32_t attributeID, nQZTRAX100::tStatus2& status) const {
    if (status.isFatal() || contains(value))
        return;
    const T* values = _description.values;
    const uint32_t count = _description.count;
    // The count test protects the read of values[0]; an empty list goes on to the error.
    if (count != 0 && (_description.reserved & kRangeClampsOutsideValues) != 0) {
        uint32_t nearest = 0;
        uint64_t nearestDistance = distance(values[0], value);
        for (uint32_t i = 1; i < count; ++i) {
            const uint64_t d = distance(values[i], value);
            // Strictly less keeps the earlier entry on a tie: for 15 with 10 and 20 listed, both
            // distances are 5 and 10 stays.
            if (d < nearestDistance) {
                nearest = i;
                nearestDistance = d;
            }
        }
        value = values[nearest];
        return;
    }
    if constexpr (std::is_same_v<T, int32_t>) {
        tDiscreteRangeErrorDescription<int32_t> description(value, attributeID, values, count, status);
        QZ_RAISE(status, nQZCABA100::kErrorValueOutOfRange, &description);
    } else {
        // The description holds signed values: unsigned ones are carried over bit for bit.
        nQZCABS100::tVector<int32_t> allowed;
        // When there is no room for the list, the out of memory error is raised in place of the
        // range error.
        if (!allowed.reserve(count)) {
            QZ_RAISE(status, nQZCABA100::kErrorOutOfMemory, nullptr);
            return;
        }
        // An allowed 4294967295 appears in the description as -1, as does a rejected value of that
        // size.
        for (uint32_t i = 0; i < count; ++i)
            allowed.push_back(static_cast<int32_t>(values[i]));
        tDiscreteRangeErrorDescription<int32_t> description(static_cast<int32_t>(value), attributeID, allowed,
                                                            status);
        QZ_RAISE(status, nQZCABA100::kErrorValueOutOfRange, &description);
    }
}

template class tDiscreteRange<int32_t>;
template class tDiscreteRange<uint32_t>;

} // namespace nQZHLX200
