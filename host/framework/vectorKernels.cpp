/*
 * Converts a call's samples in blocks of kBlockSamples, so that each block runs through the stage
 * below and then this stage's kernel before the next one starts. scaleSamples picks a path per
 * call: reading the device stage's column directly, converting the output buffer in place, or
 * going through a stack copy when the output is not packed. The packed paths with an input go
 * through convertPacked, which interleaves conversion with prefetches of the next block. Derived
 * stages supply convertBlock and may override the hooks that hold limits, add a map or report
 * samples beyond a curve. The affine helpers at the end merge linear stages into one map when a
 * chain is built, and they hand over the reference to the scaler below.
 */
#include "vectorKernels.h"

#include <cmath>
#include <cstring>

#include "qzhost/tSimulatedDeviceScaler.h"
#include "qztrax/tStatus2.h"
#include "sampleAccess.h"
#include "scalerKernels.h"

namespace nQZBRIV100 {

namespace {

constexpr char kComponent[] = "qzcabfu";
constexpr char kSource[] = "host/framework/vectorKernels";

constexpr size_t kCacheLine = 64;
// Counted in samples, not bytes: 128 doubles are 1024 bytes, so a full block of 1024 samples
// converts in 8 parts.
constexpr size_t kPrefetchPart = 128;

// Part part of parts of the bytes at from: reading (0) or writing (1).
template <int kWrite> void prefetchPart(const unsigned char* from, size_t bytes, size_t part, size_t parts) {
    // Rounds each share up to whole cache lines, so the parts together cover all bytes and a late
    // part may be short or empty. For 3616 bytes in 8 parts, 452 becomes 512, and part 7 covers
    // 3584 to 3616. Zero bytes give a zero share and no prefetch.
    const size_t share = (bytes / parts + kCacheLine - 1) & ~(kCacheLine - 1);
    const size_t end = (part + 1) * share < bytes ? (part + 1) * share : bytes;
    for (size_t at = part * share; at < end; at += kCacheLine)
        __builtin_prefetch(from + at, kWrite, 2);
}

} // namespace

void prefetchForWriting(void* from, size_t bytes, size_t part, size_t parts) {
    prefetchPart<1>(static_cast<const unsigned char*>(from), bytes, part, parts);
}

const nQZKOB100::tClassID tInputStage::classID{"nQZBRIV100::tInputStage"};
const nQZKOB100::tClassID tAffineInputStage::classID{"nQZBRIV100::tAffineInputStage"};

void* tInputStage::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tInputStage, id);
    return tReferenceCountingScaler::___CPPVOXDynamicCast(id);
}

// Fallback for stages without a one-pass kernel: the held samples land in to, which is then
// converted in place, so from is never written.
bool tInputStage::convertBlockFrom(const double* from, double* to, size_t n, const tLimits& limits) const {
    holdKernel(from, to, n, limits.lowest, limits.highest);
    return convertBlockBeyondCurve(to, n);
}

void tInputStage::convertBlockAdding(double* values, size_t n, const tAffineMap& addend) const {
    // convertBlock overwrites values, yet the addend applies to the samples as they were before
    // it. The fixed array is why n must not exceed kBlockSamples.
    double original[kBlockSamples];
    std::memcpy(original, values, n * sizeof(double));
    convertBlock(values, n);
    addAffineKernel(values, original, n, addend);
}

tInputStage::tInputStage(iScaler* input)
    : _input(input), _device(input ? nQZKOB100::kobCast<nQZHOST::tSimulatedDeviceScaler>(input) : nullptr) {
    // A device scaler of another direction is still called through _input, but its column is never
    // read directly.
    if (_device && _device->getDirection() != nQZHOST::tSimulatedDeviceScaler::tDirection::kInput)
        _device = nullptr;
}

tInputStage::~tInputStage() {
    // _device points to the same object as _input and holds no reference of its own, so one
    // release is enough.
    if (_input)
        _input->removeReference();
}

bool tInputStage::supportsDataType(int32_t code) const {
    return _input ? _input->supportsDataType(code) : true;
}

int32_t tInputStage::getOutputDataType() const {
    return kScalerDataTypeScaledFloat64;
}

uint64_t tInputStage::getStreamDataMask(uint32_t stream, nQZTRAX100::tStatus2& status) {
    if (status.isFatal() || !_input)
        return 0;
    return _input->getStreamDataMask(stream, status);
}

void tInputStage::scaleSamples(void* output, uint32_t outputStrideBytes, const void* input,
                               uint32_t inputStrideBytes, int32_t inputDataType, uint64_t count,
                               int32_t outputDataType, nQZTRAX100::tStatus2& status) {
    if (status.isFatal() || count == 0)
        return;
    if (outputStrideBytes == 0)
        outputStrideBytes = sizeof(double);
    // With a single sample the stride is never used to reach a second one, so a short stride is
    // refused only when count exceeds 1.
    if (!isFloat64DataType(outputDataType) || !output || (count > 1 && outputStrideBytes < sizeof(double))) {
        QZ_RAISE(status, kErrorScalerBufferNotSupported, nullptr);
        return;
    }
    const uint32_t typeSize = scalerDataTypeSize(inputDataType);
    // Used only to advance the raw pointer between blocks and to size prefetches; the scaler below
    // still receives the caller's stride unchanged, zero included.
    const size_t inputStep = inputStrideBytes ? inputStrideBytes : typeSize ? typeSize : sizeof(double);
    const bool packed = isPacked(output, outputStrideBytes);
    bool beyondCurve = false;
    // The device stage's column read where it lies: no copy into the block.
    const double* column = packed ? rawColumn(input, inputStrideBytes, inputDataType) : nullptr;
    // A count of 2500 runs as blocks of 1024, 1024 and 452.
    for (uint64_t start = 0; start < count; start += kBlockSamples) {
        const size_t n = count - start < kBlockSamples ? static_cast<size_t>(count - start) : kBlockSamples;
        unsigned char* out = static_cast<unsigned char*>(output) + start * outputStrideBytes;
        if (column) {
            // Null on the last block, where no raw samples remain to prefetch.
            const double* next = start + n < count ? column + start + n : nullptr;
            beyondCurve |= convertPacked(column + start, reinterpret_cast<double*>(out), n,
                                         reinterpret_cast<const unsigned char*>(next), sizeof(double),
                                         out + n * outputStrideBytes, static_cast<size_t>(count - start - n));
            continue;
        }
        if (_input) {
            const void* in = input ? static_cast<const unsigned char*>(input) + start * inputStep : nullptr;
            _input->scaleSamples(out, outputStrideBytes, in, inputStrideBytes, inputDataType, n,
                                 outputDataType, status);
            // Blocks finished before the failure stay converted in the output, and the
            // beyond-curve warning is not raised.
            if (status.isFatal())
                return;
        }
        if (packed && !_input) {
            // Nothing below to fill the next block: one stream the hardware prefetches by itself.
            beyondCurve |= convertBlockBeyondCurve(reinterpret_cast<double*>(out), n);
            continue;
        }
        if (packed) {
            // Raw samples far apart (a column of many) are left to the hardware's stride prefetcher.
            const unsigned char* nextInput =
                input && start + n < count && inputStep <= 2 * sizeof(double)
                    ? static_cast<const unsigned char*>(input) + (start + n) * inputStep
                    : nullptr;
            beyondCurve |= convertPacked(nullptr, reinterpret_cast<double*>(out), n, nextInput, inputStep,
                                         out + n * outputStrideBytes, static_cast<size_t>(count - start - n));
            continue;
        }
        // Kernels need adjacent doubles, so samples are gathered here and scattered back at the
        // caller's stride, leaving the bytes between them untouched.
        double local[kBlockSamples];
        const tStrided samples{out, outputStrideBytes};
        for (size_t i = 0; i < n; ++i)
            local[i] = samples.load(i);
        beyondCurve |= convertBlockBeyondCurve(local, n);
        for (size_t i = 0; i < n; ++i)
            samples.store(i, local[i]);
    }
    // The NaN samples stay the marker they are; the warning tells the caller they are there.
    if (beyondCurve)
        QZ_RAISE(status, nQZCABA100::kWarningSensorOpenOrBeyondCurve, nullptr);
}

const double* tInputStage::rawColumn(const void* input, uint32_t inputStrideBytes,
                                     int32_t inputDataType) const {
    // Any mismatch returns null, and the caller falls back to asking the input scaler to fill each
    // block. The stride must be zero or one double because the kernels load neighbouring values.
    if (!_device || !input || inputDataType != kScalerDataTypeFloat64 ||
        (inputStrideBytes != 0 && inputStrideBytes != sizeof(double)))
        return nullptr;
    const auto* column = static_cast<const double*>(input) + _device->getRawIndex();
    return isPacked(column, sizeof(double)) ? column : nullptr;
}

// Converts the block a part at a time (from the device stage's column when from is not null,
// held within its limits); before each part it asks the memory system for the same share of the
// next block's raw samples and output, so that they arrive while this block converts (the stage
// below then finds them in the cache).
bool tInputStage::convertPacked(const double* from, double* values, size_t n, const unsigned char* nextInput,
                                size_t inputStep, unsigned char* nextOutput, size_t rest) const {
    // Zero on the last block, so nextOutput, by then one past the end of the buffer, is never
    // prefetched.
    const size_t next = rest < kBlockSamples ? rest : kBlockSamples;
    const size_t parts = (n + kPrefetchPart - 1) / kPrefetchPart;
    bool beyondCurve = false;
    for (size_t at = 0, part = 0; at < n; at += kPrefetchPart, ++part) {
        if (nextInput)
            prefetchPart<0>(nextInput, next * inputStep, part, parts);
        prefetchPart<1>(nextOutput, next * sizeof(double), part, parts);
        const size_t length = n - at < kPrefetchPart ? n - at : kPrefetchPart;
        // from is non-null only when rawColumn accepted _device, so reading its limits here needs
        // no null check. This path bypasses the device stage's scaleSamples, hence the limits are
        // applied with the conversion.
        beyondCurve |= from ? convertBlockFrom(from + at, values + at, length,
                                               tLimits{_device->getMinimum(), _device->getMaximum()})
                            : convertBlockBeyondCurve(values + at, length);
    }
    return beyondCurve;
}

void* tAffineInputStage::___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) {
    QZ_CAST_AS(tAffineInputStage, id);
    return tInputStage::___CPPVOXDynamicCast(id);
}

void tAffineInputStage::convertBlock(double* values, size_t n) const {
    linearKernel(values, n, _map);
}

bool composeAffine(const tAffineMap& first, const tAffineMap& second, tAffineMap& composed) {
    // Computed into a local, so composed may alias either argument and stays unchanged on failure.
    // For 2x + 1 followed by 3x + 4, m is 3 * 2 = 6 and b is 3 * 1 + 4 = 7.
    const tAffineMap result{second.m * first.m, second.m * first.b + second.b};
    if (!std::isfinite(result.m) || !std::isfinite(result.b))
        return false;
    composed = result;
    return true;
}

// Absorbs one affine stage per call, not a whole run of them.
tAffineMap absorbAffineInput(iScaler*& input, const tAffineMap& then) {
    auto* stage = input ? nQZKOB100::kobCast<tAffineInputStage>(input) : nullptr;
    tAffineMap composed;
    if (!stage || !composeAffine(stage->getMap(), then, composed))
        return then;
    iScaler* below = stage->getInput();
    // The reference on below must be taken before the stage is released: if that was the stage's
    // last reference, its destructor drops its own reference on below. When the stage had no
    // input, the caller's pointer becomes null.
    if (below)
        below->addReference();
    input->removeReference();
    input = below;
    return composed;
}

} // namespace nQZBRIV100
