#pragma once

// What the host's scaler tests share.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qzbriv/tReferenceCountingScaler.h"
#include "qztrax/tStatus2.h"

// A scaler that counts the live ones, to see that a creator gives its input up; it leaves the
// buffer as it is.
class tCountedScaler : public nQZBRIV100::tReferenceCountingScaler {
public:
    static inline int alive = 0;
    tCountedScaler() { ++alive; }
    ~tCountedScaler() override { --alive; }
    bool supportsDataType(int32_t) const override { return true; }
    int32_t getOutputDataType() const override { return nQZBRIV100::kScalerDataTypeScaledFloat64; }
    uint64_t getStreamDataMask(uint32_t, nQZTRAX100::tStatus2&) override { return 0; }
    void readExternal(nQZKOB100::iObjectReader&, nQZTRAX100::tStatus2&) override {}
    void writeExternal(nQZKOB100::iObjectWriter&, nQZTRAX100::tStatus2&) const override {}
    void scaleSamples(void*, uint32_t, const void*, uint32_t, int32_t, uint64_t, int32_t,
                      nQZTRAX100::tStatus2&) override {}
};

// The inputs converted packed, which the caller checks; the same converted at stride 16 must give
// the same bits and leave the doubles between untouched.
inline std::vector<double> convertPackedAndSpread(nQZBRIV100::iScaler* scaler,
                                                  const std::vector<double>& inputs,
                                                  nQZTRAX100::tStatus2& status) {
    std::vector<double> packed = inputs;
    std::vector<double> wide(2 * inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        wide[2 * i] = inputs[i];
        wide[2 * i + 1] = -12345.0;
    }
    scaler->scaleSamples(packed.data(), 8, nullptr, 0, 0, packed.size(), 2, status);
    scaler->scaleSamples(wide.data(), 16, nullptr, 0, 0, inputs.size(), 2, status);
    for (size_t i = 0; i < inputs.size(); ++i)
        if (std::memcmp(&wide[2 * i], &packed[i], 8) != 0 || wide[2 * i + 1] != -12345.0) {
            ADD_FAILURE() << "input " << inputs[i] << ": packed " << packed[i] << ", stride 16 "
                          << wide[2 * i] << " next to " << wide[2 * i + 1];
            break;
        }
    return packed;
}
