#pragma once

#include <cstdint>

namespace nQZHLX200 {

// Constant range descriptions. They live as long as whoever made them, since an attribute keeps
// a reference to the description its range was made from.
template <class T> struct tContinuousRangeFlyweight {
    T minimum;
    T maximum;
    uint32_t reserved;
};

template <class T> struct tDiscreteRangeFlyweight {
    const T* values;
    uint32_t count;
    uint32_t reserved;
};

} // namespace nQZHLX200
