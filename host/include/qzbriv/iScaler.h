#pragma once

#include "qzcaba/namedConstants.h"
#include <cstdint>

#include "qzbriv/iStreamDataMask.h"
#include "qzkob/interfaces.h"

namespace nQZTRAX100 {
class tStatus2;
}

namespace nQZBRIV100 {

// Sample formats of scaler buffers. Two codes name the 64-bit float: 2 for values handed to a
// chain, 8 for what a chain produces; the layout is the same.
enum tScalerDataType : int32_t {
    kScalerDataTypeNone = 0,
    kScalerDataTypeFloat64 = 2,
    kScalerDataTypeInt16 = 5,
    kScalerDataTypeInt32 = 6,
    kScalerDataTypeUInt16 = 7,
    kScalerDataTypeScaledFloat64 = 8,
    kScalerDataTypeFloat32 = 11,
};

// Bytes of one sample of the type; 0 for kScalerDataTypeNone and unknown codes.
inline uint32_t scalerDataTypeSize(int32_t code) {
    switch (code) {
    case kScalerDataTypeFloat64:
    case kScalerDataTypeScaledFloat64:
        return 8;
    case kScalerDataTypeInt16:
    case kScalerDataTypeUInt16:
        return 2;
    case kScalerDataTypeInt32:
    case kScalerDataTypeFloat32:
        return 4;
    default:
        return 0;
    }
}

inline bool isFloat64DataType(int32_t code) {
    return code == kScalerDataTypeFloat64 || code == kScalerDataTypeScaledFloat64;
}

// scaleSamples of a host scaler was asked for an output that is not 64-bit floats, for a stride
// smaller than a sample, or for samples without a buffer.
using nQZCABA100::kErrorScalerBufferNotSupported;

// A stage of a scaling chain: converts whole blocks of acquired (or, for output chains, written)
// samples. Reference-counted: see tReferenceCountingScaler.
class QZHOST_API iScaler : public virtual nQZKOB100::iExternalizable, public virtual iStreamDataMask {
public:
    // Whether the chain below this stage reads raw samples of the type.
    virtual bool supportsDataType(int32_t code) const = 0;
    // The tScalerDataType this stage produces.
    virtual int32_t getOutputDataType() const = 0;

    // Converts count samples in place in the output buffer.
    //  output, outputStrideBytes: the first sample and the distance in bytes between samples
    //      (0 means packed); host scalers produce outputDataType kScalerDataTypeFloat64 or
    //      kScalerDataTypeScaledFloat64 only.
    //  input, inputStrideBytes, inputDataType: the raw samples, read only by the device stage at
    //      the bottom of a chain; every other stage passes them on unchanged (input may be null).
    // The chain rule: an input stage first passes its arguments to its input scaler, which fills
    // the output buffer, then converts the buffer in place; a stage without input scaler converts
    // what the buffer holds. An output stage converts first and then hands the buffer to its
    // output scaler. Nothing happens with an error status or a count of 0; after an error the
    // buffer's content is unspecified.
    // One value is converted in place with
    //      scaleSamples(&value, 8, nullptr, 0, kScalerDataTypeNone, 1, kScalerDataTypeFloat64, status).
    virtual void scaleSamples(void* output, uint32_t outputStrideBytes, const void* input,
                              uint32_t inputStrideBytes, int32_t inputDataType, uint64_t count,
                              int32_t outputDataType, nQZTRAX100::tStatus2& status) = 0;

    virtual void addReference() = 0;
    // Gives up one reference; the last one destroys the scaler.
    virtual void removeReference() = 0;

    static const nQZKOB100::tClassID classID;
};

} // namespace nQZBRIV100
