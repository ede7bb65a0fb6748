/*
 * Fills output blocks from a stored list of samples instead of converting input. scaleSamples
 * keeps no position between calls, so each block starts again at the first sample. The input
 * scaler is only owned and asked for the stream mask; it is released when another replaces it and
 * on destruction.
 */
#include "tInputDummyScaler.h"
#include "origin.h"
#include "qzcaba/namedConstants.h"

#include <cstring>

#include "qzkob/tClass.h"
#include "qztrax/tStatus2.h"
#include "registeredObject.h"

namespace nQZTOVK100 {

namespace {

constexpr char kSource[] = "source/tInputDummyScaler";

using nQZCABA100::kErrorOutOfMemory;

// Through the scaler's own class: the module's delete for module scalers, one reference less for
// the host's.
void deleteThroughClass(nQZBRIV100::iScaler* scaler) {
    if (!scaler)
        return;
    // The destructor has no status to pass on, so the class calls get a local one.
    int32_t status = 0;
    // The object itself names its class, so the record fits its real type and not just the iScaler
    // interface.
    const nQZKOB100::tClass record = scaler->getClass(status);
    record.deleteInstance(scaler->___KOBGetTObject(), status);
}

void storeSample(unsigned char* at, double value) {
    // A stride need not be a multiple of the alignment of double, so the bytes are copied rather
    // than stored through a double pointer.
    std::memcpy(at, &value, sizeof value);
}

} // namespace

QZ_DEFINE_CLASS(tInputDummyScaler)

tInputDummyScaler& tInputDummyScaler::operator=(const tInputDummyScaler& other) {
    if (this != &other) {
        nQZBRIV100::tReferenceCountingScaler::operator=(other);
        // _input is left out on purpose: two scalers holding the same pointer would both release
        // it in their destructors.
        _samples = other._samples;
    }
    return *this;
}

tInputDummyScaler::~tInputDummyScaler() {
    deleteThroughClass(_input);
    _input = nullptr;
}

void* tInputDummyScaler::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tInputDummyScaler, id);
    return nQZBRIV100::tReferenceCountingScaler::___CPPVOXDynamicCast(id);
}

nQZKOB100::tObject* tInputDummyScaler::___KOBGetTObject() {
    return this;
}

// Neither direction touches the stream; samples arrive only through setSamples or assignment.
void tInputDummyScaler::readExternal(nQZKOB100::iObjectReader&, nQZTRAX100::tStatus2&) {}

void tInputDummyScaler::writeExternal(nQZKOB100::iObjectWriter&, nQZTRAX100::tStatus2&) const {}

bool tInputDummyScaler::supportsDataType(int32_t code) const {
    return code == nQZBRIV100::kScalerDataTypeFloat64 || code == nQZBRIV100::kScalerDataTypeInt16 ||
           code == nQZBRIV100::kScalerDataTypeInt32 || code == nQZBRIV100::kScalerDataTypeUInt16 ||
           code == nQZBRIV100::kScalerDataTypeFloat32;
}

int32_t tInputDummyScaler::getOutputDataType() const {
    return nQZBRIV100::kScalerDataTypeScaledFloat64;
}

void tInputDummyScaler::scaleSamples(void* output, uint32_t outputStrideBytes, const void*, uint32_t, int32_t,
                                     uint64_t count, int32_t, nQZTRAX100::tStatus2& status) {
    // A null buffer has nowhere to take the samples.
    if (status.isFatal() || count == 0 || !output)
        return;
    // A nonzero stride must be at least sizeof(double), or each value would overwrite part of the
    // one before. With 24, values land at bytes 0, 24 and 48, and the bytes between them stay
    // untouched.
    const size_t stride = outputStrideBytes ? outputStrideBytes : sizeof(double);
    unsigned char* out = static_cast<unsigned char*>(output);
    const size_t n = _samples.size();
    if (n == 0) {
        // Nothing to replay: zeros keep the block defined.
        if (stride == sizeof(double)) {
            std::memset(out, 0, static_cast<size_t>(count) * sizeof(double));
            return;
        }
        for (uint64_t i = 0; i < count; ++i)
            storeSample(out + i * stride, 0.0);
        return;
    }
    const double* samples = _samples.data();
    if (stride == sizeof(double)) {
        // Packed: whole rounds of the list, then the part of a round that is left.
        const size_t total = static_cast<size_t>(count);
        size_t done = 0;
        // Subtracting keeps the test free of overflow, as done never passes total. With 3 samples
        // and a count of 8, rounds are written at 0 and 3 and the loop ends with done at 6.
        for (; total - done >= n; done += n)
            std::memcpy(out + done * sizeof(double), samples, n * sizeof(double));
        // In that example the first 2 samples complete the block; when count is a multiple of n,
        // the length is zero.
        std::memcpy(out + done * sizeof(double), samples, (total - done) * sizeof(double));
        return;
    }
    size_t k = 0;
    for (uint64_t i = 0; i < count; ++i) {
        storeSample(out + i * stride, samples[k]);
        // Wraps before k can reach n, so 3 samples give the indexes 0, 1, 2, 0.
        k = k + 1 == n ? 0 : k + 1;
    }
}

void tInputDummyScaler::setInputScaler(nQZBRIV100::iScaler* input, nQZTRAX100::tStatus2& status) {
    // With an error status the input is not taken over and stays with the caller.
    if (status.isFatal())
        return;
    // Setting the scaler already held must not delete it, or _input would dangle.
    if (_input != input)
        deleteThroughClass(_input);
    _input = input;
}

nQZBRIV100::iScaler* tInputDummyScaler::getInputScaler() const {
    return _input;
}

uint64_t tInputDummyScaler::getStreamDataMask(uint32_t stream, nQZTRAX100::tStatus2& status) {
    return _input ? _input->getStreamDataMask(stream, status) : 0;
}

void tInputDummyScaler::setSamples(const nQZCABS100::tVector<double>& samples, nQZTRAX100::tStatus2& status) {
    if (status.isFatal())
        return;
    nQZCABS100::tVector<double> copy;
    if (!copy.assign(samples.begin(), samples.end())) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return;
    }
    _samples.swap(copy);
}

} // namespace nQZTOVK100
