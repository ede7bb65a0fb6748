#include "qzbriv/tScalerFactory.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "qzbriv/tReferenceCountingScaler.h"
#include "qzcaba/namedConstants.h"
#include "qzplov/tGenericStatusDescriptionWithF64.h"
#include "qztrax/tStatus2.h"
#include "sampleAccess.h"

namespace nQZBRIV100 {

namespace {

using nQZCABS100::tVector;
using nQZTRAX100::tStatus2;

constexpr char kComponent[] = "qzcabfu";
constexpr char kSource[] = "host/framework/tScalerFactory";

constexpr int32_t kErrorOutOfMemory = -50352;
constexpr int32_t kErrorValueOutOfRange = -200077;
constexpr int32_t kErrorTedsLinearModeUnknown = -229710;

// Samples converted together: a fixed count lets the compiler emit vector code even at -O2 and
// gives the table search independent chains to overlap.
constexpr size_t kLanes = 8;

// Unrolled lane loops keep each lane's value in a register, where -O2 pairs them into vectors.
#define QZ_EACH_LANE _Pragma("GCC unroll 8")

// Runs the kernel in place over n samples: kLanes at a time, then the rest one by one. All loads
// of a group come before its stores, so the kernel's own tables never raise aliasing doubt.
template <class tAccess, class tKernel>
void runKernel(const tAccess& samples, size_t n, const tKernel& kernel) {
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        double v[kLanes];
        QZ_EACH_LANE
        for (size_t j = 0; j < kLanes; ++j)
            v[j] = samples.load(i + j);
        kernel.template apply<kLanes>(v);
        QZ_EACH_LANE
        for (size_t j = 0; j < kLanes; ++j)
            samples.store(i + j, v[j]);
    }
    for (; i < n; ++i) {
        double v[1] = {samples.load(i)};
        kernel.template apply<1>(v);
        samples.store(i, v[0]);
    }
}

template <class tKernel> void convertSamples(void* output, size_t stride, size_t n, const tKernel& kernel) {
    // A copy on the stack: stores into the buffer cannot change the parameters.
    const tKernel local = kernel;
    if (isPacked(output, stride))
        runKernel(tPacked{static_cast<double*>(output)}, n, local);
    else
        runKernel(tStrided{static_cast<unsigned char*>(output), stride}, n, local);
}

// ---- kernels ----
// Each converts N values in place; bind points it at the scaler's stored data.

struct tLinearKernel {
    double m;
    double b;
    void bind(const double*) {}
    template <size_t N> void apply(double* v) const {
        QZ_EACH_LANE
        for (size_t j = 0; j < N; ++j)
            v[j] = m * v[j] + b;
    }
};

// Two doubles in one vector register (SSE2, NEON; wider targets pair them up further).
using tPair = double __attribute__((vector_size(16)));

// Horner, coefficients in ascending powers; count >= 1. A group of eight goes in four explicit
// vector pairs: each step is four independent multiply-adds, so the chain's latency overlaps.
struct tPolynomialKernel {
    const double* c;
    size_t count;
    void bind(const double* data) { c = data; }
    template <size_t N> void apply(double* v) const {
        const double top = c[count - 1];
        if constexpr (N == 8) {
            const tPair x0 = {v[0], v[1]}, x1 = {v[2], v[3]}, x2 = {v[4], v[5]}, x3 = {v[6], v[7]};
            tPair r0 = {top, top}, r1 = r0, r2 = r0, r3 = r0;
            for (size_t k = count - 1; k-- > 0;) {
                const tPair ck = {c[k], c[k]};
                r0 = r0 * x0 + ck;
                r1 = r1 * x1 + ck;
                r2 = r2 * x2 + ck;
                r3 = r3 * x3 + ck;
            }
            v[0] = r0[0], v[1] = r0[1], v[2] = r1[0], v[3] = r1[1];
            v[4] = r2[0], v[5] = r2[1], v[6] = r3[0], v[7] = r3[1];
        } else {
            for (size_t j = 0; j < N; ++j) {
                double r = top;
                for (size_t k = count - 1; k-- > 0;)
                    r = r * v[j] + c[k];
                v[j] = r;
            }
        }
    }
};

static_assert(kLanes == 8, "the polynomial and table kernels spell out a group of eight");

// Piecewise linear over n >= 2 breakpoints in any order, as the module's single-value look-up
// does it: the end points give the direction, values at or beyond an end give that end's y, and a
// value inside takes the first segment k >= 1 whose end X[k] it does not pass. A descending table
// is stored with its breakpoints negated (sign -1), so one search serves both. The search runs
// over the running maximum of the breakpoints, which is sorted and first reaches a value at the
// same k, so a table that is not monotonic (type B's microvolts) is searched the same way.
// Data: the running maximum (n), x (n), y (n).
struct tTableKernel {
    const double* reach;
    const double* x;
    const double* y;
    size_t n;
    double sign;
    double xFirst;
    double xLast;
    double yFirst;
    double yLast;
    void bind(const double* data) {
        reach = data;
        x = data + n;
        y = data + 2 * n;
    }
    template <size_t N> void apply(double* v) const {
        double u[N];
        size_t at[N];
        QZ_EACH_LANE
        for (size_t j = 0; j < N; ++j) {
            u[j] = v[j] * sign;
            at[j] = 0;
        }
        // The last i in [0, n - 2] whose reach lies below u, without a branch per sample; inside
        // the table reach[0] = x[0] < u, and k = i + 1.
        if constexpr (N == 8) {
            // Eight searches spelled out, so each keeps its position in a register and the eight
            // dependent load chains overlap.
            const double *b0 = reach, *b1 = reach, *b2 = reach, *b3 = reach, *b4 = reach, *b5 = reach,
                         *b6 = reach, *b7 = reach;
            for (size_t len = n - 1; len > 1;) {
                const size_t half = len / 2;
                b0 = b0[half] < u[0] ? b0 + half : b0;
                b1 = b1[half] < u[1] ? b1 + half : b1;
                b2 = b2[half] < u[2] ? b2 + half : b2;
                b3 = b3[half] < u[3] ? b3 + half : b3;
                b4 = b4[half] < u[4] ? b4 + half : b4;
                b5 = b5[half] < u[5] ? b5 + half : b5;
                b6 = b6[half] < u[6] ? b6 + half : b6;
                b7 = b7[half] < u[7] ? b7 + half : b7;
                len -= half;
            }
            at[0] = b0 - reach, at[1] = b1 - reach, at[2] = b2 - reach, at[3] = b3 - reach;
            at[4] = b4 - reach, at[5] = b5 - reach, at[6] = b6 - reach, at[7] = b7 - reach;
        } else {
            for (size_t len = n - 1; len > 1;) {
                const size_t half = len / 2;
                for (size_t j = 0; j < N; ++j)
                    at[j] = reach[at[j] + half] < u[j] ? at[j] + half : at[j];
                len -= half;
            }
        }
        QZ_EACH_LANE
        for (size_t j = 0; j < N; ++j) {
            const size_t k = at[j] + 1;
            // The look-up's own expression, so the values agree to the bit (negating is exact).
            double r = (y[k] - y[k - 1]) * ((u[j] - x[k - 1]) / (x[k] - x[k - 1])) + y[k - 1];
            r = u[j] >= xLast ? yLast : r;
            // The first end wins when both ends are equal (every value lies at or beyond one).
            r = u[j] <= xFirst ? yFirst : r;
            v[j] = r;
        }
    }
};

// TEDS linear mappings 1 to 3 (0 is tLinearKernel).
template <uint32_t kKind> struct tTedsLinearKernel {
    double m;
    double b;
    void bind(const double*) {}
    template <size_t N> void apply(double* v) const {
        QZ_EACH_LANE
        for (size_t j = 0; j < N; ++j) {
            if constexpr (kKind == 1)
                v[j] = m / (v[j] + b);
            else if constexpr (kKind == 2)
                v[j] = m / v[j] + b;
            else
                v[j] = 1.0 / (m / v[j] + b);
        }
    }
};

// Holds values within [minimum, maximum].
struct tClampKernel {
    double minimum;
    double maximum;
    void bind(const double*) {}
    template <size_t N> void apply(double* v) const {
        QZ_EACH_LANE
        for (size_t j = 0; j < N; ++j) {
            const double low = v[j] < minimum ? minimum : v[j];
            v[j] = low > maximum ? maximum : low;
        }
    }
};

// Whether every value lies within [minimum, maximum] (NaN does not).
template <class tAccess> bool allWithin(const tAccess& samples, size_t n, double minimum, double maximum) {
    uint32_t outside[kLanes] = {};
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        QZ_EACH_LANE
        for (size_t j = 0; j < kLanes; ++j) {
            const double value = samples.load(i + j);
            outside[j] |= static_cast<uint32_t>(!((value >= minimum) & (value <= maximum)));
        }
    }
    uint32_t any = 0;
    for (; i < n; ++i) {
        const double value = samples.load(i);
        any |= static_cast<uint32_t>(!((value >= minimum) & (value <= maximum)));
    }
    QZ_EACH_LANE
    for (size_t j = 0; j < kLanes; ++j)
        any |= outside[j];
    return any == 0;
}

// ---- requests ----

// Whether a request asks for work this host stage can do; raises when it cannot. A stride of 0
// becomes packed.
bool acceptRequest(const void* output, uint32_t& stride, uint64_t count, int32_t outputDataType,
                   tStatus2& status) {
    if (status.isFatal() || count == 0)
        return false;
    if (stride == 0)
        stride = sizeof(double);
    if (!isFloat64DataType(outputDataType) || !output || (count > 1 && stride < sizeof(double))) {
        QZ_RAISE(status, kErrorScalerBufferNotSupported, nullptr);
        return false;
    }
    return true;
}

// ---- scalers ----

// A host stage with one neighbour: its input scaler (input chains) or output scaler (output
// chains), whose reference it holds.
class tHostScaler : public tReferenceCountingScaler {
public:
    tHostScaler(const tHostScaler&) = delete;
    tHostScaler& operator=(const tHostScaler&) = delete;

    bool supportsDataType(int32_t code) const override {
        return _next ? _next->supportsDataType(code) : true;
    }
    int32_t getOutputDataType() const override { return kScalerDataTypeScaledFloat64; }
    uint64_t getStreamDataMask(uint32_t stream, tStatus2& status) override {
        if (status.isFatal() || !_next)
            return 0;
        return _next->getStreamDataMask(stream, status);
    }
    void readExternal(nQZKOB100::iObjectReader&, tStatus2&) override {}
    void writeExternal(nQZKOB100::iObjectWriter&, tStatus2&) const override {}

protected:
    explicit tHostScaler(iScaler* next) : _next(next) {}
    ~tHostScaler() override {
        if (_next)
            _next->removeReference();
    }

    iScaler* _next;
};

enum class tFlow { kInput, kOutput };

// A stage that runs one kernel. The kernel's tables live in data, which never changes after
// construction.
template <class tKernel, tFlow kFlow> class tKernelScaler final : public tHostScaler {
public:
    tKernelScaler(tVector<double>&& data, const tKernel& kernel, iScaler* next)
        : tHostScaler(next), _data(std::move(data)), _kernel(kernel) {
        _kernel.bind(_data.data());
    }

    void scaleSamples(void* output, uint32_t outputStrideBytes, const void* input, uint32_t inputStrideBytes,
                      int32_t inputDataType, uint64_t count, int32_t outputDataType,
                      tStatus2& status) override {
        if (!acceptRequest(output, outputStrideBytes, count, outputDataType, status))
            return;
        if (kFlow == tFlow::kInput && _next) {
            _next->scaleSamples(output, outputStrideBytes, input, inputStrideBytes, inputDataType, count,
                                outputDataType, status);
            if (status.isFatal())
                return;
        }
        convertSamples(output, outputStrideBytes, count, _kernel);
        if (kFlow == tFlow::kOutput && _next)
            _next->scaleSamples(output, outputStrideBytes, input, inputStrideBytes, inputDataType, count,
                                outputDataType, status);
    }

private:
    tVector<double> _data;
    tKernel _kernel;
};

class tLimitVerifyingScaler final : public tHostScaler {
public:
    tLimitVerifyingScaler(double minimum, double maximum, double coercedMinimum, double coercedMaximum,
                          iScaler* output)
        : tHostScaler(output), _minimum(minimum), _maximum(maximum), _clamp{coercedMinimum, coercedMaximum},
          _clampNeeded(coercedMinimum > minimum || coercedMaximum < maximum) {}

    void scaleSamples(void* output, uint32_t outputStrideBytes, const void* input, uint32_t inputStrideBytes,
                      int32_t inputDataType, uint64_t count, int32_t outputDataType,
                      tStatus2& status) override {
        if (!acceptRequest(output, outputStrideBytes, count, outputDataType, status))
            return;
        const bool within = isPacked(output, outputStrideBytes)
                                ? allWithin(tPacked{static_cast<double*>(output)}, count, _minimum, _maximum)
                                : allWithin(tStrided{static_cast<unsigned char*>(output), outputStrideBytes},
                                            count, _minimum, _maximum);
        if (!within) {
            refuseBlock(status);
            return;
        }
        // Accepted values lie inside the coerced range unless the device narrowed it.
        if (_clampNeeded)
            convertSamples(output, outputStrideBytes, count, _clamp);
        if (_next)
            _next->scaleSamples(output, outputStrideBytes, input, inputStrideBytes, inputDataType, count,
                                outputDataType, status);
    }

private:
    // -200077 naming the limits. The description's own failures are not reported: the refusal is
    // the error that matters.
    void refuseBlock(tStatus2& status) const {
        nQZPLOV100::tGenericStatusDescriptionWithF64 description;
        tStatus2 scratch;
        description.setAttributeAndCorrespondingValue(nQZCABA100::kAttrMin, _minimum, scratch);
        description.setAttributeAndCorrespondingValue(nQZCABA100::kAttrMax, _maximum, scratch);
        QZ_RAISE(status, kErrorValueOutOfRange, &description);
    }

    double _minimum;
    double _maximum;
    tClampKernel _clamp;
    bool _clampNeeded;
};

// left + right, a block at a time: the left addend fills the output block, the right one a
// scratch block that starts as a copy of the output block, so both see the same request.
class tAddScaler final : public tReferenceCountingScaler {
public:
    tAddScaler(tVector<double>&& scratch, iScaler* left, iScaler* right)
        : _scratch(std::move(scratch)), _left(left), _right(right) {}
    tAddScaler(const tAddScaler&) = delete;
    tAddScaler& operator=(const tAddScaler&) = delete;
    ~tAddScaler() override {
        if (_left)
            _left->removeReference();
        if (_right)
            _right->removeReference();
    }

    bool supportsDataType(int32_t code) const override {
        return (!_left || _left->supportsDataType(code)) && (!_right || _right->supportsDataType(code));
    }
    int32_t getOutputDataType() const override { return kScalerDataTypeScaledFloat64; }
    uint64_t getStreamDataMask(uint32_t stream, tStatus2& status) override {
        uint64_t mask = 0;
        if (status.isNotFatal() && _left)
            mask |= _left->getStreamDataMask(stream, status);
        if (status.isNotFatal() && _right)
            mask |= _right->getStreamDataMask(stream, status);
        return status.isFatal() ? 0 : mask;
    }
    void readExternal(nQZKOB100::iObjectReader&, tStatus2&) override {}
    void writeExternal(nQZKOB100::iObjectWriter&, tStatus2&) const override {}

    void scaleSamples(void* output, uint32_t outputStrideBytes, const void* input, uint32_t inputStrideBytes,
                      int32_t inputDataType, uint64_t count, int32_t outputDataType,
                      tStatus2& status) override {
        if (!acceptRequest(output, outputStrideBytes, count, outputDataType, status))
            return;
        const size_t block = _scratch.size();
        const size_t inputStep = inputStrideBytes ? inputStrideBytes : scalerDataTypeSize(inputDataType);
        double* scratch = _scratch.data();
        for (uint64_t start = 0; start < count; start += block) {
            const size_t n = count - start < block ? static_cast<size_t>(count - start) : block;
            unsigned char* out = static_cast<unsigned char*>(output) + start * outputStrideBytes;
            const void* in = input ? static_cast<const unsigned char*>(input) + start * inputStep : nullptr;
            if (isPacked(out, outputStrideBytes))
                copyOut(tPacked{reinterpret_cast<double*>(out)}, scratch, n);
            else
                copyOut(tStrided{out, outputStrideBytes}, scratch, n);
            if (_left)
                _left->scaleSamples(out, outputStrideBytes, in, inputStrideBytes, inputDataType, n,
                                    outputDataType, status);
            if (_right)
                _right->scaleSamples(scratch, sizeof(double), in, inputStrideBytes, inputDataType, n,
                                     outputDataType, status);
            if (status.isFatal())
                return;
            if (isPacked(out, outputStrideBytes))
                addIn(tPacked{reinterpret_cast<double*>(out)}, scratch, n);
            else
                addIn(tStrided{out, outputStrideBytes}, scratch, n);
        }
    }

private:
    template <class tAccess>
    static void copyOut(const tAccess& samples, double* __restrict scratch, size_t n) {
        for (size_t i = 0; i < n; ++i)
            scratch[i] = samples.load(i);
    }
    template <class tAccess>
    static void addIn(const tAccess& samples, const double* __restrict scratch, size_t n) {
        size_t i = 0;
        for (; i + kLanes <= n; i += kLanes) {
            double v[kLanes];
            QZ_EACH_LANE
            for (size_t j = 0; j < kLanes; ++j)
                v[j] = samples.load(i + j) + scratch[i + j];
            QZ_EACH_LANE
            for (size_t j = 0; j < kLanes; ++j)
                samples.store(i + j, v[j]);
        }
        for (; i < n; ++i)
            samples.store(i, samples.load(i) + scratch[i]);
    }

    tVector<double> _scratch;
    iScaler* _left;
    iScaler* _right;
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
    void takenOver() { _scalers[0] = _scalers[1] = nullptr; }

private:
    iScaler* _scalers[2];
};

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

bool allFinite(std::initializer_list<double> values) {
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

bool allFinite(const tVector<double>& values) {
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

bool refuse(tStatus2& status, int32_t code) {
    QZ_RAISE(status, code, nullptr);
    return false;
}

bool copyCoefficients(const tVector<double>& coefficients, tVector<double>& data, tPolynomialKernel& kernel,
                      tStatus2& status) {
    if (coefficients.empty() || !allFinite(coefficients))
        return refuse(status, kErrorScalerParameterInvalid);
    if (!data.assign(coefficients.begin(), coefficients.end()))
        return refuse(status, kErrorOutOfMemory);
    kernel = tPolynomialKernel{nullptr, coefficients.size()};
    return true;
}

bool buildTable(const tVector<double>& xValues, const tVector<double>& yValues, tVector<double>& data,
                tTableKernel& kernel, tStatus2& status) {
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
    for (size_t i = 0; i < n; ++i) {
        x[i] = sign * xValues[i];
        y[i] = yValues[i];
        reach[i] = i == 0 || x[i] > reach[i - 1] ? x[i] : reach[i - 1];
    }
    kernel = tTableKernel{nullptr, nullptr, nullptr, n, sign, x[0], x[n - 1], y[0], y[n - 1]};
    return true;
}

template <tFlow kFlow> iScaler* createLinear(double m, double b, iScaler* next, tStatus2& status) {
    tHandedScalers handed(next);
    if (status.isFatal())
        return nullptr;
    if (!allFinite({m, b})) {
        refuse(status, kErrorScalerParameterInvalid);
        return nullptr;
    }
    return make<tKernelScaler<tLinearKernel, kFlow>>(handed, status, tVector<double>(), tLinearKernel{m, b},
                                                     next);
}

template <tFlow kFlow>
iScaler* createPolynomial(const tVector<double>& coefficients, iScaler* next, tStatus2& status) {
    tHandedScalers handed(next);
    if (status.isFatal())
        return nullptr;
    tVector<double> data;
    tPolynomialKernel kernel{};
    if (!copyCoefficients(coefficients, data, kernel, status))
        return nullptr;
    return make<tKernelScaler<tPolynomialKernel, kFlow>>(handed, status, std::move(data), kernel, next);
}

template <tFlow kFlow>
iScaler* createTable(const tVector<double>& xValues, const tVector<double>& yValues, iScaler* next,
                     tStatus2& status) {
    tHandedScalers handed(next);
    if (status.isFatal())
        return nullptr;
    tVector<double> data;
    tTableKernel kernel{};
    if (!buildTable(xValues, yValues, data, kernel, status))
        return nullptr;
    return make<tKernelScaler<tTableKernel, kFlow>>(handed, status, std::move(data), kernel, next);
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
    if (blockSize == 0)
        blockSize = kAddScalerDefaultBlockSize;
    if (blockSize < kAddScalerMinimumBlockSize)
        blockSize = kAddScalerMinimumBlockSize;
    if (blockSize > kAddScalerMaximumBlockSize)
        blockSize = kAddScalerMaximumBlockSize;
    tVector<double> scratch;
    if (!scratch.resize(blockSize)) {
        QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        return nullptr;
    }
    return make<tAddScaler>(handed, status, std::move(scratch), left, right);
}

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
    switch (mappingKind) {
    case 0:
        return make<tKernelScaler<tLinearKernel, tFlow::kInput>>(handed, status, tVector<double>(),
                                                                 tLinearKernel{m, b}, input);
    case 1:
        return make<tKernelScaler<tTedsLinearKernel<1>, tFlow::kInput>>(handed, status, tVector<double>(),
                                                                        tTedsLinearKernel<1>{m, b}, input);
    case 2:
        return make<tKernelScaler<tTedsLinearKernel<2>, tFlow::kInput>>(handed, status, tVector<double>(),
                                                                        tTedsLinearKernel<2>{m, b}, input);
    default:
        return make<tKernelScaler<tTedsLinearKernel<3>, tFlow::kInput>>(handed, status, tVector<double>(),
                                                                        tTedsLinearKernel<3>{m, b}, input);
    }
}

} // namespace nQZBRIV100
