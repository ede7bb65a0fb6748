#pragma once

#include <cstdint>

#include "qzbriv/tReferenceCountingScaler.h"

namespace nQZTOVK100 {

// The end of a standalone chain that an expert builds to convert a single value: accepts every
// data type and leaves the buffer as it is.
class tNullScaler : public nQZBRIV100::tReferenceCountingScaler {
public:
    tNullScaler() = default;
    tNullScaler(const tNullScaler&) = delete;
    tNullScaler& operator=(const tNullScaler&) = delete;
    ~tNullScaler() override;

    using nQZKOB100::tObject::___CPPVOXDynamicCast;
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;
    nQZKOB100::tClass getClass(int32_t& status) const override;
    nQZKOB100::tObject* ___KOBGetTObject() override;

    void readExternal(nQZKOB100::iObjectReader& reader, nQZTRAX100::tStatus2& status) override;
    void writeExternal(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) const override;

    bool supportsDataType(int32_t code) const override;
    // 0.
    int32_t getOutputDataType() const override;
    void scaleSamples(void* output, uint32_t outputStrideBytes, const void* input, uint32_t inputStrideBytes,
                      int32_t inputDataType, uint64_t count, int32_t outputDataType,
                      nQZTRAX100::tStatus2& status) override;
    // 0: the chain reaches no device.
    uint64_t getStreamDataMask(uint32_t stream, nQZTRAX100::tStatus2& status) override;

    static const nQZKOB100::tClassID classID;
};

} // namespace nQZTOVK100
