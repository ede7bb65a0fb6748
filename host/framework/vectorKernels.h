#pragma once

// The host's input scalers over vector kernels dispatched at run time.
//
// Every kernel is compiled once per vector target (SSE2 emulation, SSSE3, SSE4, AVX2, AVX-512 on
// x86-64; NEON on ARM) and chosen at load for the CPU, so the library stays built for the
// baseline. Adding a kernel (tThermocoupleScaler.cpp is the example to copy):
//  1. In the scaler's .cpp, before anything else:
//         #undef HWY_TARGET_INCLUDE
//         #define HWY_TARGET_INCLUDE "tMyScaler.cpp"
//         #include <hwy/foreach_target.h>
//         #include <hwy/highway.h>
//         #include "vectorKernels-inl.h"
//     The file is compiled once per target from here down: the kernel's parameter struct goes
//     under its own #ifndef guard, everything that is not the kernel under #if HWY_ONCE. Files
//     named t*Scaler.cpp or *Kernels.cpp in host/framework build with -O3; the host builds with
//     -ffp-contract=off, so a multiply-add is fused only where a kernel writes hn::MulAdd.
//  2. Between HWY_BEFORE_NAMESPACE() and HWY_AFTER_NAMESPACE(), in namespace
//     nQZBRIV100::HWY_NAMESPACE, an op with
//         template <size_t kCount> HWY_INLINE void apply(tD d, tV (&x)[kCount]) const
//     converting kCount vectors in place (the op's tAffineMap first: applyAffine), and a function
//     void myKernel(double* values, size_t n, const tMyParameters& p) that calls
//     convertInPlace(values, n, op). No lambdas around the vectors: GCC does not inline them and
//     the vectors go through memory.
//  3. Under #if HWY_ONCE: HWY_EXPORT(myKernel); and a scaler derived from tInputStage whose
//     convertBlock calls HWY_DYNAMIC_DISPATCH(myKernel)(values, n, parameters).
//  4. Its creator calls absorbAffineInput on the input it is given, so that linear stages below
//     it run inside its kernel, and passes the map to its kernel. Over the device stage the block
//     comes from the device's column through convertBlockFrom, which copies it within the
//     converter's limits and calls convertBlock; a kernel may instead read the column itself with
//     convertFrom(from, to, n, tHolding<tMyOp>{limits, op}) (tThermocoupleScaler.cpp does).
//  5. Its tests run on every compiled target the machine has: a fixture derived from
//     hwy::TestWithParamTarget, HWY_TARGET_INSTANTIATE_TEST_SUITE_P and TEST_P (see
//     tests/host/test_thermocoupleScaler.cpp), checking against the single-value routine.

#include <cstddef>
#include <cstdint>

#include "qzbriv/tReferenceCountingScaler.h"

namespace nQZHOST {
class tSimulatedDeviceScaler;
}

namespace nQZBRIV100 {

// Samples a chain converts through all its stages before the next block: 8 KiB of doubles, which
// stay in the first-level cache from the device copy to the last stage.
constexpr size_t kBlockSamples = 1024;

// y = m x + b.
struct tAffineMap {
    double m = 1.0;
    double b = 0.0;
    bool isIdentity() const { return m == 1.0 && b == 0.0; }
};

// A converter's limits: a sample below lowest reads as lowest, one above highest as highest (NaN
// stays NaN; infinite limits hold nothing).
struct tLimits {
    double lowest;
    double highest;
};

// An input stage: converts a call's samples a block at a time, first asking its input scaler to
// fill the block, then converting it in place with convertBlock (packed, aligned doubles; strided
// or unaligned buffers go through a copy on the stack).
class tInputStage : public tReferenceCountingScaler {
public:
    tInputStage(const tInputStage&) = delete;
    tInputStage& operator=(const tInputStage&) = delete;

    using nQZKOB100::tObject::___CPPVOXDynamicCast;
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;

    iScaler* getInput() const { return _input; }

    // values = this stage's conversion of values + (addend.m values + addend.b), n <= kBlockSamples:
    // an add of this stage (without input) and a map of the same buffer in one call. Stages whose
    // kernel can add the map as it stores do it in one pass; the others keep a copy on the stack.
    virtual void convertBlockAdding(double* values, size_t n, const tAffineMap& addend) const;

    // to = this stage's conversion of from, each sample first held within limits: the raw column
    // a device stage below hands over instead of copying it into the block, n <= kBlockSamples.
    // Stages whose kernel holds and converts as it loads do it in one pass; the others copy first.
    // Whether a sample lay beyond the sensor's curve, as convertBlockBeyondCurve.
    virtual bool convertBlockFrom(const double* from, double* to, size_t n, const tLimits& limits) const;

    static const nQZKOB100::tClassID classID;

    bool supportsDataType(int32_t code) const override;
    int32_t getOutputDataType() const override;
    uint64_t getStreamDataMask(uint32_t stream, nQZTRAX100::tStatus2& status) override;
    void readExternal(nQZKOB100::iObjectReader&, nQZTRAX100::tStatus2&) override {}
    void writeExternal(nQZKOB100::iObjectWriter&, nQZTRAX100::tStatus2&) const override {}
    void scaleSamples(void* output, uint32_t outputStrideBytes, const void* input, uint32_t inputStrideBytes,
                      int32_t inputDataType, uint64_t count, int32_t outputDataType,
                      nQZTRAX100::tStatus2& status) override;

protected:
    // Takes over the reference on input (null: the stage converts the buffer as it is).
    explicit tInputStage(iScaler* input);
    ~tInputStage() override;

    // Converts n <= kBlockSamples packed doubles in place; no allocation, no locks.
    virtual void convertBlock(double* values, size_t n) const = 0;
    // The same, and whether the block holds a sample beyond the sensor's curve (made NaN): the
    // call then ends with the warning kWarningSensorOpenOrBeyondCurve.
    virtual bool convertBlockBeyondCurve(double* values, size_t n) const {
        convertBlock(values, n);
        return false;
    }

private:
    // The packed, aligned column of the device stage below for a call's raw input, or null.
    const double* rawColumn(const void* input, uint32_t inputStrideBytes, int32_t inputDataType) const;
    bool convertPacked(const double* from, double* values, size_t n, const unsigned char* nextInput,
                       size_t inputStep, unsigned char* nextOutput, size_t rest) const;

    iScaler* _input;
    const nQZHOST::tSimulatedDeviceScaler* _device; // _input, when it is the device stage
};

// An input stage that is y = m x + b over its input. A stage created over it takes its input and
// its map instead (absorbAffineInput), so that the map runs inside that stage's kernel.
class tAffineInputStage : public tInputStage {
public:
    tAffineInputStage(const tAffineMap& map, iScaler* input) : tInputStage(input), _map(map) {}

    using nQZKOB100::tObject::___CPPVOXDynamicCast;
    void* ___CPPVOXDynamicCast(const nQZKOB100::tClassID* id) override;

    const tAffineMap& getMap() const { return _map; }

    static const nQZKOB100::tClassID classID;

protected:
    void convertBlock(double* values, size_t n) const override;

private:
    tAffineMap _map;
};

// When input is an affine stage, replaces it by that stage's input (the caller's reference moves
// there) and returns that stage's map followed by then; otherwise, or when the composed map would
// not be finite, leaves input alone and returns then.
tAffineMap absorbAffineInput(iScaler*& input, const tAffineMap& then = tAffineMap());

// Asks the memory system for part part of parts of the bytes at from, to be written soon.
void prefetchForWriting(void* from, size_t bytes, size_t part, size_t parts);

// The map of first, then second; false when it is not finite (then keep both stages).
bool composeAffine(const tAffineMap& first, const tAffineMap& second, tAffineMap& composed);

} // namespace nQZBRIV100
