#pragma once

// What the scalers over several input scalers share (the add and the rosette scalers): the
// references on the inputs and the questions every input must answer.
#include <cstddef>
#include <cstdint>

#include "qzbriv/tReferenceCountingScaler.h"
#include "qztrax/tStatus2.h"

namespace nQZBRIV100 {

template <size_t kInputs> class tMultipleInputScaler : public tReferenceCountingScaler {
public:
    tMultipleInputScaler(const tMultipleInputScaler&) = delete;
    tMultipleInputScaler& operator=(const tMultipleInputScaler&) = delete;

    bool supportsDataType(int32_t code) const override {
        for (const iScaler* input : _inputs)
            if (input && !input->supportsDataType(code))
                return false;
        return true;
    }
    int32_t getOutputDataType() const override { return kScalerDataTypeScaledFloat64; }
    uint64_t getStreamDataMask(uint32_t stream, nQZTRAX100::tStatus2& status) override {
        uint64_t mask = 0;
        for (iScaler* input : _inputs)
            if (status.isNotFatal() && input)
                mask |= input->getStreamDataMask(stream, status);
        return status.isFatal() ? 0 : mask;
    }
    void readExternal(nQZKOB100::iObjectReader&, nQZTRAX100::tStatus2&) override {}
    void writeExternal(nQZKOB100::iObjectWriter&, nQZTRAX100::tStatus2&) const override {}

protected:
    // Takes over the references on the inputs (null: that input passes the buffer as it is).
    explicit tMultipleInputScaler(iScaler* const (&inputs)[kInputs]) {
        for (size_t i = 0; i < kInputs; ++i)
            _inputs[i] = inputs[i];
    }
    ~tMultipleInputScaler() override {
        for (iScaler* input : _inputs)
            if (input)
                input->removeReference();
    }

    iScaler* _inputs[kInputs];
};

} // namespace nQZBRIV100
