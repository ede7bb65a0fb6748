#pragma once

#include <cstdint>

#include "qzbriv/tReferenceCountingScaler.h"
#include "qzcabs/tVector.h"

namespace nQZTOVK100 {

// Replays a stored list of samples as a channel's data: every call writes the samples
// cyclically from the first one; the input data and the input scaler play no part.
class tInputDummyScaler : public nQZBRIV100::tReferenceCountingScaler {
public:
    tInputDummyScaler() = default;
    tInputDummyScaler(const tInputDummyScaler&) = delete;
    // Copies the samples only: the input scaler stays this scaler's own. A copy that cannot be
    // allocated leaves the samples as they were, with their allocation-failure mark set.
    tInputDummyScaler& operator=(const tInputDummyScaler& other);
    // Deletes the input scaler through its class record.
    ~tInputDummyScaler() override;

    using nQZKOB100::tObject::___CPPVOXDynamicCast;
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;
    nQZKOB100::tClass getClass(int32_t& status) const override;
    nQZKOB100::tObject* ___KOBGetTObject() override;

    void readExternal(nQZKOB100::iObjectReader& reader, nQZTRAX100::tStatus2& status) override;
    void writeExternal(nQZKOB100::iObjectWriter& writer, nQZTRAX100::tStatus2& status) const override;

    // 2, 5, 6, 7 and 11.
    bool supportsDataType(int32_t code) const override;
    // 8.
    int32_t getOutputDataType() const override;
    // Writes count samples at the stride (0 means packed). Without stored samples it writes
    // 0.0, so the host still gets count values.
    void scaleSamples(void* output, uint32_t outputStrideBytes, const void* input, uint32_t inputStrideBytes,
                      int32_t inputDataType, uint64_t count, int32_t outputDataType,
                      nQZTRAX100::tStatus2& status) override;

    // Takes ownership; a different scaler held before is deleted through its class record.
    virtual void setInputScaler(nQZBRIV100::iScaler* input, nQZTRAX100::tStatus2& status);
    virtual nQZBRIV100::iScaler* getInputScaler() const;

    // The input scaler's answer, or 0 without one.
    uint64_t getStreamDataMask(uint32_t stream, nQZTRAX100::tStatus2& status) override;

    // A copy that cannot be made gives -50352 and keeps the old samples.
    void setSamples(const nQZCABS100::tVector<double>& samples, nQZTRAX100::tStatus2& status);
    const nQZCABS100::tVector<double>& getSamples() const { return _samples; }

    static const nQZKOB100::tClassID classID;

private:
    nQZCABS100::tVector<double> _samples;
    nQZBRIV100::iScaler* _input = nullptr;
};

} // namespace nQZTOVK100
