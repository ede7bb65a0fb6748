#pragma once

// How the scalers reach the doubles of a buffer they convert in place.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace nQZTRAX100 {
class tStatus2;
}

namespace nQZBRIV100 {

// Packed, aligned doubles.
struct tPacked {
    double* data;
    double load(size_t i) const { return data[i]; }
    void store(size_t i, double value) const { data[i] = value; }
};

// Doubles any number of bytes apart, aligned or not.
struct tStrided {
    unsigned char* base;
    size_t stride;
    double load(size_t i) const {
        double value;
        std::memcpy(&value, base + i * stride, sizeof value);
        return value;
    }
    void store(size_t i, double value) const { std::memcpy(base + i * stride, &value, sizeof value); }
};

inline bool isPacked(const void* output, size_t stride) {
    return stride == sizeof(double) && reinterpret_cast<uintptr_t>(output) % alignof(double) == 0;
}

// Whether a request asks for work a host stage can do; raises when it cannot. A stride of 0
// becomes packed.
bool acceptRequest(const void* output, uint32_t& stride, uint64_t count, int32_t outputDataType,
                   nQZTRAX100::tStatus2& status);

} // namespace nQZBRIV100
