/*
 * Creates the scalers that convert a buffer of doubles in place, and defines several of the stages
 * they are built from. A creator takes over the scaler references it is handed, checks its
 * parameters, copies tables into one array and returns a stage, or null when status is or becomes
 * fatal. Input stages fold the affine stages below them into their own kernel, and a sum is
 * reduced to a single pass where its addends permit. Output stages convert first and then pass the
 * same buffer to the next scaler. Each scaleSamples here begins with acceptRequest, which also
 * turns a zero stride into a usable one.
 */
#include "qzbriv/tScalerFactory.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "multipleInputScaler.h"
#include "qzbriv/tReferenceCountingScaler.h"
#include "qzcaba/namedConstants.h"
#include "qzplov/tGenericStatusDescriptionWithF64.h"
#include "qztrax/tStatus2.h"
#include "qztrax/tTextReportableTranslator.h"
#include "sampleAccess.h"
#include "scalerKernels.h"
#include "sensorScalers.h"
#include "vectorKernels.h"

namespace nQZBRIV100 {

namespace {

using nQZCABS100::tVector;
using nQZTRAX100::tStatus2;

constexpr char kComponent[] = "qzcabfu";
constexpr char kSource[] = "host/framework/tScalerFactory";

using nQZCABA100::kErrorOutOfMemory;
using nQZCABA100::kErrorTedsLinearModeUnknown;
using nQZCABA100::kErrorValueOutOfRange;

// Runs convert(values, n) over count doubles stride bytes apart: in place when they are packed and
// aligned, else a block at a time through a copy on the stack.
template <class tConvert>
void convertSamples(void* output, size_t stride, uint64_t count, const tConvert& convert) {
    if (isPacked(output, stride)) {
        convert(static_cast<double*>(output), static_cast<size_t>(count));
        return;
    }
    double local[kBlockSamples];
    for (uint64_t start = 0; start < count; start += kBlockSamples) {
        // The comparison is made in 64 bits, so the cast only narrows a remainder below
        // kBlockSamples. With count = 2 * kBlockSamples + 3 the last round has n = 3.
        const size_t n = count - start < kBlockSamples ? static_cast<size_t>(count - start) : kBlockSamples;
        const tStrided samples{static_cast<unsigned char*>(output) + start * stride, stride};
        for (size_t i = 0; i < n; ++i)
            local[i] = samples.load(i);
        convert(local, n);
        for (size_t i = 0; i < n; ++i)
            samples.store(i, local[i]);
    }
}

// ---- the kernels' parameters ----

struct tLinearConvert {
    tAffineMap map;
    void bind(const double*) {}
    void operator()(double* values, size_t n) const { linearKernel(values, n, map); }
};

// c stays null until bind() points it at the stage's own copy of the coefficients; count is set at
// creation and has to match that copy's length.
struct tPolynomialConvert {
    tAffineMap map;
    const double* c;
    size_t count;
    void bind(const double* data) { c = data; }
    void operator()(double* values, size_t n) const { polynomialKernel(values, n, map, c, count); }
    // Its presence is what tKernelInputStage tests for: a converter with this method gets the
    // addend handled inside its kernel, the others go through the base class.
    void adding(double* values, size_t n, const tAffineMap& addend) const {
        polynomialAddingKernel(values, n, map, c, count, addend);
    }
};

// Data: the running maximum (n), x (n), y (n).
struct tTableConvert {
    tTableParameters parameters;
    // The offsets must match the layout buildTable writes. With n = 3, reach is at 0 to 2, x at 3
    // to 5 and y at 6 to 8.
    void bind(const double* data) {
        parameters.reach = data;
        parameters.x = data + parameters.n;
        parameters.y = data + 2 * parameters.n;
    }
    void operator()(double* values, size_t n) const { tableKernel(values, n, parameters); }
};

// map carries the affine stages absorbed from below, while m and b belong to the mapping itself
// and are kept apart from it. Kind 0 does not get here, because the creator turns it into a plain
// linear stage; kinds 1 to 3 do.
struct tTedsLinearConvert {
    tAffineMap map;
    uint32_t kind;
    double m;
    double b;
    void bind(const double*) {}
    void operator()(double* values, size_t n) const { tedsLinearKernel(values, n, map, kind, m, b); }
};

// Gives makeStage one way to reach the map that absorbed stages are folded into. The table
// converter keeps its map inside its parameters, hence the overload below, which is preferred over
// the template for that type.
template <class tConvert> tAffineMap& mapOf(tConvert& convert) {
    return convert.map;
}
tAffineMap& mapOf(tTableConvert& convert) {
    return convert.parameters.map;
}

// ---- scalers ----

enum class tFlow { kInput, kOutput };

// An input stage that runs one kernel. The kernel's tables live in data, which never changes after
// construction.
template <class tConvert> class tKernelInputStage final : public tInputStage {
public:
    // Binding has to wait until data has been moved into _data, since the converter keeps raw
    // pointers into that array. The converter arrives with null table pointers.
    tKernelInputStage(tVector<double>&& data, const tConvert& convert, iScaler* input)
        : tInputStage(input), _data(std::move(data)), _convert(convert) {
        _convert.bind(_data.data());
    }

    // The choice is made at compile time for each converter, so no test runs per block.
    void convertBlockAdding(double* values, size_t n, const tAffineMap& addend) const override {
        if constexpr (requires { _convert.adding(values, n, addend); })
            _convert.adding(values, n, addend);
        else
            tInputStage::convertBlockAdding(values, n, addend);
    }

protected:
    void convertBlock(double* values, size_t n) const override { _convert(values, n); }

private:
    // Must not be resized or reassigned: _convert points into its storage.
    tVector<double> _data;
    tConvert _convert;
};

// An output stage: converts the written values, then hands them to its output scaler, whose
// reference it holds.
class tOutputStage : public tReferenceCountingScaler {
public:
    tOutputStage(const tOutputStage&) = delete;
    tOutputStage& operator=(const tOutputStage&) = delete;

    // At the end of the chain, with no output scaler, every code is accepted; otherwise the answer
    // is that of the next scaler.
    bool supportsDataType(int32_t code) const override {
        return _next ? _next->supportsDataType(code) : true;
    }
    int32_t getOutputDataType() const override { return kScalerDataTypeScaledFloat64; }
    // Without an output scaler there is nobody to ask and the mask is 0, the same value that a
    // fatal status gives.
    uint64_t getStreamDataMask(uint32_t stream, tStatus2& status) override {
        if (status.isFatal() || !_next)
            return 0;
        return _next->getStreamDataMask(stream, status);
    }
    // Reading and writing do nothing, so neither a stage's parameters nor its output scaler take
    // part in serialization.
    void readExternal(nQZKOB100::iObjectReader&, tStatus2&) override {}
    void writeExternal(nQZKOB100::iObjectWriter&, tStatus2&) const override {}

protected:
    // Adds no reference of its own: the caller's reference passes to the stage and the destructor
    // gives it back. next may be null, which ends the chain here.
    explicit tOutputStage(iScaler* next) : _next(next) {}
    ~tOutputStage() override {
        if (_next)
            _next->removeReference();
    }

    // The next scaler gets the same output buffer, now holding converted values, together with the
    // untouched input arguments, which the stages of this family never read themselves. With no
    // next scaler the converted values simply stay in the buffer.
    void handOn(void* output, uint32_t outputStrideBytes, const void* input, uint32_t inputStrideBytes,
                int32_t inputDataType, uint64_t count, int32_t outputDataType, tStatus2& status) {
        if (_next)
            _next->scaleSamples(output, outputStrideBytes, input, inputStrideBytes, inputDataType, count,
                                outputDataType, status);
    }

private:
    iScaler* _next;
};

template <class tConvert> class tKernelOutputStage final : public tOutputStage {
public:
    tKernelOutputStage(tVector<double>&& data, const tConvert& convert, iScaler* output)
        : tOutputStage(output), _data(std::move(data)), _convert(convert) {
        _convert.bind(_data.data());
    }

    void scaleSamples(void* output, uint32_t outputStrideBytes, const void* input, uint32_t inputStrideBytes,
                      int32_t inputDataType, uint64_t count, int32_t outputDataType,
                      tStatus2& status) override {
        // May change outputStrideBytes from 0 to 8, so it has to run before the stride is used.
        // The corrected stride is also the one handed on.
        if (!acceptRequest(output, outputStrideBytes, count, outputDataType, status))
            return;
        convertSamples(output, outputStrideBytes, count, _convert);
        handOn(output, outputStrideBytes, input, inputStrideBytes, inputDataType, count, outputDataType,
               status);
    }

private:
    tVector<double> _data;
    tConvert _convert;
};

// Checks the whole request against the limits before it changes or forwards anything. One value
// outside refuses the complete request: the buffer keeps its values and the output scaler is not
// called.
class tLimitVerifyingScaler final : public tOutputStage {
public:
    tLimitVerifyingScaler(double minimum, double maximum, double coercedMinimum, double coercedMaximum,
                          iScaler* output)
        : tOutputStage(output), _minimum(minimum), _maximum(maximum), _coercedMinimum(coercedMinimum),
          _coercedMaximum(coercedMaximum),
          _clampNeeded(coercedMinimum > minimum || coercedMaximum < maximum) {}

    void scaleSamples(void* output, uint32_t outputStrideBytes, const void* input, uint32_t inputStrideBytes,
                      int32_t inputDataType, uint64_t count, int32_t outputDataType,
                      tStatus2& status) override {
        if (!acceptRequest(output, outputStrideBytes, count, outputDataType, status))
            return;
        bool within = true;
        convertSamples(output, outputStrideBytes, count, [&](double* values, size_t n) {
            // Once a block has failed, the kernel is skipped for the blocks that follow. When the
            // samples are not packed they are still copied out and back, unchanged.
            within = within && allWithinKernel(values, n, _minimum, _maximum);
        });
        if (!within) {
            refuseBlock(status);
            return;
        }
        // Accepted values lie inside the coerced range unless the device narrowed it.
        if (_clampNeeded)
            convertSamples(output, outputStrideBytes, count, [this](double* values, size_t n) {
                clampKernel(values, n, _coercedMinimum, _coercedMaximum);
            });
        handOn(output, outputStrideBytes, input, inputStrideBytes, inputDataType, count, outputDataType,
               status);
    }

private:
    // -200077 naming the limits, which are an output channel's (an input channel has no limits to
    // verify). The description's own failures are not reported: the refusal is the error that matters.
    void refuseBlock(tStatus2& status) const {
        nQZPLOV100::tGenericStatusDescriptionWithF64 description;
        // A separate status keeps a failure while filling in the description from taking the place
        // of the refusal in status.
        tStatus2 scratch;
        description.setAttributeAndCorrespondingValue(nQZCABA100::kAttrAoMin, _minimum, scratch);
        description.setAttributeAndCorrespondingValue(nQZCABA100::kAttrAoMax, _maximum, scratch);
        QZ_RAISE(status, kErrorValueOutOfRange, &description);
    }

    double _minimum;
    double _maximum;
    double _coercedMinimum;
    double _coercedMaximum;
    // Computed once at construction, so that the second pass over the samples is skipped when the
    // coerced range covers the limits. With limits -10 to 10 and a coerced range of -10 to 5 it is
    // true: 7 passes the check and is then clamped to 5.
    bool _clampNeeded;
};

// A stage that converts the buffer as it is, plus a map of the same buffer: one call to the
// stage per block, whose kernel adds the map as it stores where it can.
class tAddMapStage final : public tInputStage {
public:
    // Takes over the reference on stage.
    tAddMapStage(tInputStage* stage, const tAffineMap& map)
        : tInputStage(nullptr), _stage(stage), _map(map) {}
    ~tAddMapStage() override { _stage->removeReference(); }

protected:
    void convertBlock(double* values, size_t n) const override {
        _stage->convertBlockAdding(values, n, _map);
    }

private:
    tInputStage* _stage;
    tAffineMap _map;
};

// left + right, a block at a time: the left addend fills the output block, the right one a
// scratch block that starts as a copy of the output block, so both see the same request.
class tAddScaler final : public tMultipleInputScaler<2> {
public:
    // The size of scratch becomes the block size. Each call to scaleSamples overwrites it, so
    // calls on the same scaler must not overlap.
    tAddScaler(tVector<double>&& scratch, iScaler* left, iScaler* right)
        : tMultipleInputScaler<2>({left, right}), _scratch(std::move(scratch)) {}

    void scaleSamples(void* output, uint32_t outputStrideBytes, const void* input, uint32_t inputStrideBytes,
                      int32_t inputDataType, uint64_t count, int32_t outputDataType,
                      tStatus2& status) override {
        if (!acceptRequest(output, outputStrideBytes, count, outputDataType, status))
            return;
        const size_t block = _scratch.size();
        // A zero input stride stands for packed samples, so stepping to the next block needs the
        // size of the data type. The addends still receive the stride as it came in.
        const size_t inputStep = inputStrideBytes ? inputStrideBytes : scalerDataTypeSize(inputDataType);
        double* scratch = _scratch.data();
        for (uint64_t start = 0; start < count; start += block) {
            const size_t n = count - start < block ? static_cast<size_t>(count - start) : block;
            unsigned char* out = static_cast<unsigned char*>(output) + start * outputStrideBytes;
            const void* in = input ? static_cast<const unsigned char*>(input) + start * inputStep : nullptr;
            const bool packed = isPacked(out, outputStrideBytes);
            // The copy is the block's first touch: ask for the next block before working on this one.
            if (packed && start + n < count) {
                // The next block may be the short last one. With count = 2500 and block = 1000,
                // the round at start = 1000 has rest = 500 and asks for 500 samples only.
                const uint64_t rest = count - start - n;
                prefetchForWriting(out + n * outputStrideBytes,
                                   (rest < block ? rest : block) * sizeof(double), 0, 1);
            }
            // The copy must come before the left addend runs, because that one overwrites the
            // output block in place and the right addend needs the original values.
            if (packed)
                std::memcpy(scratch, out, n * sizeof(double));
            else
                copyOut(tStrided{out, outputStrideBytes}, scratch, n);
            // A missing addend leaves its block as it was and so contributes the buffer's own
            // values. With no left scaler and a right one that turns 3 into 9, the sum stored is
            // 12.
            if (iScaler* left = _inputs[0])
                left->scaleSamples(out, outputStrideBytes, in, inputStrideBytes, inputDataType, n,
                                   outputDataType, status);
            if (iScaler* right = _inputs[1])
                right->scaleSamples(scratch, sizeof(double), in, inputStrideBytes, inputDataType, n,
                                    outputDataType, status);
            // Stops before the failed block is added up. Blocks already finished keep their sums,
            // so after an error the buffer can be partly converted.
            if (status.isFatal())
                return;
            if (packed)
                addKernel(reinterpret_cast<double*>(out), scratch, n);
            else
                addIn(tStrided{out, outputStrideBytes}, scratch, n);
        }
    }

private:
    static void copyOut(const tStrided& samples, double* __restrict scratch, size_t n) {
        for (size_t i = 0; i < n; ++i)
            scratch[i] = samples.load(i);
    }
    static void addIn(const tStrided& samples, const double* __restrict scratch, size_t n) {
        for (size_t i = 0; i < n; ++i)
            samples.store(i, samples.load(i) + scratch[i]);
    }

    tVector<double> _scratch;
};

// ---- creation ----

// The references handed to a creator: given up at the end unless a new scaler took them.
class tHandedScalers {
public:
    explicit tHandedScalers(iScaler* a, iScaler* b = nullptr) : _scalers{a, b} {}
    tHandedScalers(const tHandedScalers&) = delete;
    tHandedScalers& operator=(const tHandedScalers&) = delete;
    ~tHandedScalers() {
        for (iScaler* scaler : _scalers)
            if (scaler)
                scaler->removeReference();
    }
    // Clears both slots, so a creator holding two scalers must hand on or release both of them
    // from here on.
    void takenOver() { _scalers[0] = _scalers[1] = nullptr; }
    // The one scaler handed is now this one (an absorbed stage's input).
    void replace(iScaler* scaler) { _scalers[0] = scaler; }

private:
    iScaler* _scalers[2];
};

// Ownership moves only once the new scaler exists. If it could not be allocated, handed still
// lists the references and its destructor gives them back.
template <class tScaler, class... tArgs>
iScaler* make(tHandedScalers& handed, tStatus2& status, tArgs&&... args) {
    tScaler* scaler = new tScaler(std::forward<tArgs>(args)...);
    if (!scaler) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return nullptr;
    }
    handed.takenOver();
    return scaler;
}

using nQZBRIV100::allFinite;

// The using declaration above keeps the outer allFinite visible next to this overload, which would
// otherwise hide it; the creators call that one with {m, b}. An empty vector counts as finite, so
// callers check for emptiness themselves.
bool allFinite(const tVector<double>& values) {
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

// Returns false so that the bool helpers can report and leave in a single statement.
bool refuse(tStatus2& status, int32_t code) {
    QZ_RAISE(status, code, nullptr);
    return false;
}

bool copyCoefficients(const tVector<double>& coefficients, tVector<double>& data, tStatus2& status) {
    if (coefficients.empty() || !allFinite(coefficients))
        return refuse(status, kErrorScalerParameterInvalid);
    if (!data.assign(coefficients.begin(), coefficients.end()))
        return refuse(status, kErrorOutOfMemory);
    return true;
}

// Copies the table into one array in the order tTableConvert::bind expects. The pointers in
// parameters stay null here, because data is still to be moved into the stage. At least two points
// of equal count are required.
bool buildTable(const tVector<double>& xValues, const tVector<double>& yValues, tVector<double>& data,
                tTableParameters& parameters, tStatus2& status) {
    const size_t n = xValues.size();
    if (n != yValues.size() || n < 2)
        return refuse(status, kErrorScalerTableInvalid);
    if (!allFinite(xValues) || !allFinite(yValues))
        return refuse(status, kErrorScalerParameterInvalid);
    // The end points alone give the direction; equal ends count as descending.
    const double sign = xValues[n - 1] > xValues[0] ? 1.0 : -1.0;
    if (!data.resize(3 * n))
        return refuse(status, kErrorOutOfMemory);
    double* reach = data.data();
    double* x = reach + n;
    double* y = x + n;
    // A descending table is mirrored so that it runs upwards: x values 10, 5, 0 have sign -1 and
    // are stored as -10, -5, 0. reach holds the largest x so far and therefore never decreases,
    // even where x does: 0, 3, 2, 5 gives 0, 3, 3, 5.
    for (size_t i = 0; i < n; ++i) {
        x[i] = sign * xValues[i];
        y[i] = yValues[i];
        reach[i] = i == 0 || x[i] > reach[i - 1] ? x[i] : reach[i - 1];
    }
    parameters =
        tTableParameters{tAffineMap(), nullptr, nullptr, nullptr, n, sign, x[0], x[n - 1], y[0], y[n - 1]};
    return true;
}

// An input stage over the converter, or an output stage handing on to next. An input stage takes
// the affine stages below it into its kernel.
template <tFlow kFlow, class tConvert>
iScaler* makeStage(tHandedScalers& handed, tStatus2& status, tVector<double>&& data, tConvert convert,
                   iScaler* next) {
    if constexpr (kFlow == tFlow::kInput) {
        // Changes next to whatever remains below the absorbed stages, so the lines after it must
        // use next as it is now and not the scaler originally handed in.
        mapOf(convert) = absorbAffineInput(next, mapOf(convert));
        // The stage now holds what the creator was handed, directly or through the absorbed stage.
        handed.replace(next);
        return make<tKernelInputStage<tConvert>>(handed, status, std::move(data), convert, next);
    } else {
        return make<tKernelOutputStage<tConvert>>(handed, status, std::move(data), convert, next);
    }
}

// On the input side the result is a tAffineInputStage, the type that isAffineOfBuffer recognizes,
// so a later sum can fold it in. Absorbing composes the maps: with 2x + 1 below m = 3 and b = 4,
// the result is 3(2x + 1) + 4 = 6x + 7.
template <tFlow kFlow> iScaler* createLinear(double m, double b, iScaler* next, tStatus2& status) {
    tHandedScalers handed(next);
    if (status.isFatal())
        return nullptr;
    if (!allFinite({m, b})) {
        refuse(status, kErrorScalerParameterInvalid);
        return nullptr;
    }
    if constexpr (kFlow == tFlow::kInput) {
        const tAffineMap map = absorbAffineInput(next, tAffineMap{m, b});
        handed.replace(next);
        return make<tAffineInputStage>(handed, status, map, next);
    } else {
        // The data array is empty because a linear converter has no tables; its bind ignores the
        // pointer.
        return makeStage<kFlow>(handed, status, tVector<double>(), tLinearConvert{tAffineMap{m, b}}, next);
    }
}

template <tFlow kFlow>
iScaler* createPolynomial(const tVector<double>& coefficients, iScaler* next, tStatus2& status) {
    tHandedScalers handed(next);
    if (status.isFatal())
        return nullptr;
    tVector<double> data;
    if (!copyCoefficients(coefficients, data, status))
        return nullptr;
    return makeStage<kFlow>(handed, status, std::move(data),
                            tPolynomialConvert{tAffineMap(), nullptr, coefficients.size()}, next);
}

template <tFlow kFlow>
iScaler* createTable(const tVector<double>& xValues, const tVector<double>& yValues, iScaler* next,
                     tStatus2& status) {
    tHandedScalers handed(next);
    if (status.isFatal())
        return nullptr;
    tVector<double> data;
    // Value-initialized, so the map and pointers have defined values before buildTable fills in
    // the rest.
    tTableConvert convert{};
    if (!buildTable(xValues, yValues, data, convert.parameters, status))
        return nullptr;
    return makeStage<kFlow>(handed, status, std::move(data), convert, next);
}

// Whether scaler converts the buffer's values by a map of them alone: no scaler (they pass) or an
// affine stage without input.
bool isAffineOfBuffer(iScaler* scaler, tAffineMap& map) {
    if (!scaler) {
        map = tAffineMap();
        return true;
    }
    auto* stage = nQZKOB100::kobCast<tAffineInputStage>(scaler);
    if (!stage || stage->getInput())
        return false;
    map = stage->getMap();
    return true;
}

// other + constant as one affine stage over other; the constant's stage is given up.
iScaler* addConstant(tHandedScalers& handed, iScaler* other, iScaler* constantStage, double constant,
                     tStatus2& status) {
    handed.takenOver();
    tHandedScalers dropped(constantStage);
    tHandedScalers kept(other);
    const tAffineMap map = absorbAffineInput(other, tAffineMap{1.0, constant});
    kept.replace(other);
    return make<tAffineInputStage>(kept, status, map, other);
}

} // namespace

iScaler* tScalerFactory::createInputLinearScaler(double m, double b, iScaler* input, tStatus2& status) {
    return createLinear<tFlow::kInput>(m, b, input, status);
}

iScaler* tScalerFactory::createInputPolynomialScaler(const tVector<double>& coefficients, iScaler* input,
                                                     tStatus2& status) {
    return createPolynomial<tFlow::kInput>(coefficients, input, status);
}

iScaler* tScalerFactory::createInputTableScaler(const tVector<double>& xValues,
                                                const tVector<double>& yValues, iScaler* input,
                                                tStatus2& status) {
    return createTable<tFlow::kInput>(xValues, yValues, input, status);
}

iScaler* tScalerFactory::createInputAddScaler(iScaler* left, iScaler* right, tStatus2& status) {
    return createInputAddScaler(0, left, right, status);
}

iScaler* tScalerFactory::createInputAddScaler(uint32_t blockSize, iScaler* left, iScaler* right,
                                              tStatus2& status) {
    tHandedScalers handed(left, right);
    if (status.isFatal())
        return nullptr;
    // 0 selects the default, and other sizes are forced into the permitted range without an error.
    // The size matters only if a tAddScaler is built at the end; the shorter forms have no scratch
    // block.
    if (blockSize == 0)
        blockSize = kAddScalerDefaultBlockSize;
    if (blockSize < kAddScalerMinimumBlockSize)
        blockSize = kAddScalerMinimumBlockSize;
    if (blockSize > kAddScalerMaximumBlockSize)
        blockSize = kAddScalerMaximumBlockSize;
    // Addends that are maps of the buffer's own values add up to one map; a constant addend is a
    // map of the other addend.
    tAffineMap leftMap, rightMap;
    const bool leftOfBuffer = isAffineOfBuffer(left, leftMap);
    const bool rightOfBuffer = isAffineOfBuffer(right, rightMap);
    if (leftOfBuffer && rightOfBuffer) {
        // For 2x + 1 and 3x + 4 the sum is 5x + 5, and two missing addends give 2x. Slopes of
        // 1e308 each would overflow to infinity, so that pair falls through to tAddScaler, which
        // adds the results instead of the maps.
        const tAffineMap sum{leftMap.m + rightMap.m, leftMap.b + rightMap.b};
        if (std::isfinite(sum.m) && std::isfinite(sum.b)) {
            // The new stage needs neither addend. Passing an empty holder leaves both references
            // in handed, which releases them on return.
            tHandedScalers none(nullptr);
            return make<tAffineInputStage>(none, status, sum, nullptr);
        }
    } else if (rightOfBuffer && rightMap.m == 0.0) {
        return addConstant(handed, left, right, rightMap.b, status);
    } else if (leftOfBuffer && leftMap.m == 0.0) {
        return addConstant(handed, right, left, leftMap.b, status);
    }
    // A stage over the buffer's own values plus a map of them: one pass.
    if (leftOfBuffer != rightOfBuffer) {
        // Exactly one addend is a map here. Its values have been copied into leftMap or rightMap,
        // so its scaler can be released while the other one is kept for the new stage.
        iScaler* other = leftOfBuffer ? right : left;
        auto* stage = nQZKOB100::kobCast<tInputStage>(other);
        // A stage with an input of its own does not start from the buffer's values alone, so it is
        // left to the general tAddScaler.
        if (stage && !stage->getInput()) {
            tHandedScalers dropped(leftOfBuffer ? left : right);
            tHandedScalers kept(other);
            handed.takenOver();
            return make<tAddMapStage>(kept, status, stage, leftOfBuffer ? leftMap : rightMap);
        }
    }
    tVector<double> scratch;
    if (!scratch.resize(blockSize)) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return nullptr;
    }
    return make<tAddScaler>(handed, status, std::move(scratch), left, right);
}

// Conversion comes before output. With 2x + 1 in front of a limit verifier for 0 to 10, a written
// 4 is checked as 9 and accepted, while 5 becomes 11 and is refused.
iScaler* tScalerFactory::createOutputLinearScaler(double m, double b, iScaler* output, tStatus2& status) {
    return createLinear<tFlow::kOutput>(m, b, output, status);
}

iScaler* tScalerFactory::createOutputPolynomialScaler(const tVector<double>& coefficients, iScaler* output,
                                                      tStatus2& status) {
    return createPolynomial<tFlow::kOutput>(coefficients, output, status);
}

iScaler* tScalerFactory::createOutputTableScaler(const tVector<double>& xValues,
                                                 const tVector<double>& yValues, iScaler* output,
                                                 tStatus2& status) {
    return createTable<tFlow::kOutput>(xValues, yValues, output, status);
}

iScaler* tScalerFactory::createOutputLimitVerifyingScaler(double minimum, double maximum,
                                                          double coercedMinimum, double coercedMaximum,
                                                          iScaler* output, tStatus2& status) {
    tHandedScalers handed(output);
    if (status.isFatal())
        return nullptr;
    // Infinite limits mean no limit; NaN or a reversed pair is a mistake.
    if (!(minimum <= maximum) || !(coercedMinimum <= coercedMaximum)) {
        refuse(status, kErrorScalerParameterInvalid);
        return nullptr;
    }
    return make<tLimitVerifyingScaler>(handed, status, minimum, maximum, coercedMinimum, coercedMaximum,
                                       output);
}

iScaler* tScalerFactory::createInputTEDSLinearScaler(uint32_t mappingKind, double m, double b, iScaler* input,
                                                     tStatus2& status) {
    tHandedScalers handed(input);
    if (status.isFatal())
        return nullptr;
    if (mappingKind > 3) {
        QZ_RAISE(status, kErrorTedsLinearModeUnknown, nullptr);
        return nullptr;
    }
    if (!allFinite({m, b})) {
        refuse(status, kErrorScalerParameterInvalid);
        return nullptr;
    }
    if (mappingKind == 0) {
        // createLinear puts the same reference in a holder of its own, so this one has to let go
        // first or input would be released twice.
        handed.takenOver();
        return createLinear<tFlow::kInput>(m, b, input, status);
    }
    return makeStage<tFlow::kInput>(handed, status, tVector<double>(),
                                    tTedsLinearConvert{tAffineMap(), mappingKind, m, b}, input);
}

// Decides whether a scaler has anything to do. A fatal status or a count of 0 returns false
// without raising an error, and with a count of 0 even a null output is no mistake. The stride is
// passed by reference so that the caller continues with the corrected value.
bool acceptRequest(const void* output, uint32_t& stride, uint64_t count, int32_t outputDataType,
                   tStatus2& status) {
    if (status.isFatal() || count == 0)
        return false;
    if (stride == 0)
        stride = sizeof(double);
    // The stride matters only between samples: a stride of 4 is accepted for one sample but
    // refused for two, which would overlap.
    if (!isFloat64DataType(outputDataType) || !output || (count > 1 && stride < sizeof(double))) {
        QZ_RAISE(status, kErrorScalerBufferNotSupported, nullptr);
        return false;
    }
    return true;
}

namespace {

// -88340 with the problem as its description: "the " scaler "'s " what tail.
void refuseScaler(const char16_t* scaler, const char16_t* what, const char16_t* tail, tStatus2& status) {
    nQZCABS100::tCaseInsensitiveBasicString problem(u"the ");
    problem.append(scaler);
    problem.append(u" scaler's ");
    problem.append(what);
    problem.append(tail);
    nQZPLOV100::tGenericStatusDescription description;
    tStatus2 scratch;
    if (!problem.allocationFailed())
        description.set(nQZPLOV100::kUsageProblem, problem, scratch);
    // Without memory for the words the code still tells what happened.
    QZ_RAISE(status, kErrorScalerParameterInvalid, scratch.isNotFatal() ? &description : nullptr);
}

} // namespace

// Leaves a status that is already fatal as it is.
void refuseScalerParameter(const char16_t* scaler, const tScalerParameter& parameter, tStatus2& status) {
    if (status.isFatal())
        return;
    char number[32];
    nQZTRAX100::tTextReportableTranslator::formatDouble(parameter.value, number, sizeof number);
    // "the RTD scaler's A (0) is not valid"
    char16_t tail[48] = u" (";
    size_t at = 2;
    // The bound keeps the text within tail: digits end before index 32, the 14 characters of the
    // closing words reach at most index 45, and the terminating zero lands at 46 of 48 places. A
    // longer number is cut off.
    for (const char* c = number; *c && at < 32; ++c)
        tail[at++] = static_cast<char16_t>(*c);
    for (const char16_t* c = u") is not valid"; *c; ++c)
        tail[at++] = *c;
    tail[at] = 0;
    refuseScaler(scaler, parameter.name, tail, status);
}

void refuseMissingScalerInput(const char16_t* scaler, const char16_t* input, tStatus2& status) {
    if (status.isNotFatal())
        refuseScaler(scaler, input, u" is missing", status);
}

} // namespace nQZBRIV100
