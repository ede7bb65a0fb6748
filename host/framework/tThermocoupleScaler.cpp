// The thermocouple multi-range polynomial scaler: the reference functions (degrees Celsius to
// microvolts) or their inverse functions (microvolts to degrees Celsius) of one thermocouple type,
// with the polynomial sets and range rule of includes/qzflav/thermocoupleConvert.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "qzbriv/tReferenceCountingScaler.h"
#include "qzbriv/tScalerFactory.h"
#include "qzflav/thermocoupleConvert.h"
#include "qztrax/tStatus2.h"
#include "sampleAccess.h"

namespace nQZBRIV100 {

namespace {

using nQZFLAV100::tPolynomialRange;
using nQZFLAV100::tPolynomialSet;
using nQZTRAX100::tStatus2;

constexpr char kComponent[] = "qzcabfu";
constexpr char kSource[] = "host/framework/tThermocoupleScaler";

constexpr int32_t kErrorOutOfMemory = -50352;

// Samples converted together, as pairs of doubles in vector registers (SSE2, NEON).
constexpr size_t kLanes = 8;
using tPair = double __attribute__((vector_size(16)));

// No sample branches on its range: a sample's range is the count of bounds it lies above (a value
// on a bound stays below; NaN lies above every bound and takes the last range, as the routines'
// walk decides), and its value one Horner evaluation over that range's coefficients, from 0 and
// the highest power down as the routines do, so the results are theirs to the bit. Only a group
// chooses between two ways: when its smallest and largest samples share a range (most groups of a
// real signal) that range's coefficients serve every lane; a mixed group loads each lane's
// coefficients from its own row and runs the set's largest count of steps (rows are zero above
// their own count, and from 0 those steps leave 0). A NaN sample converts to NaN either way.
struct tThermocoupleKernel {
    tPolynomialSet set;
    uint32_t steps;   // the largest coefficient count of the set's ranges
    bool exponential; // type K, degrees to microvolts

    uint32_t rangeOf(double x) const {
        uint32_t range = 0;
        for (uint32_t b = 0; b < set.boundCount; ++b)
            range += static_cast<uint32_t>(!(x <= set.bounds[b]));
        return range;
    }

    __attribute__((always_inline)) void apply(double* v) const {
        // Four pairs spelled out, so each stays in a register and the four Horner chains overlap.
        const tPair x0 = {v[0], v[1]}, x1 = {v[2], v[3]}, x2 = {v[4], v[5]}, x3 = {v[6], v[7]};
        const tPair low01 = x0 < x1 ? x0 : x1, low23 = x2 < x3 ? x2 : x3, low = low01 < low23 ? low01 : low23;
        const tPair high01 = x0 > x1 ? x0 : x1, high23 = x2 > x3 ? x2 : x3,
                    high = high01 > high23 ? high01 : high23;
        const uint32_t lowRange = rangeOf(low[0] < low[1] ? low[0] : low[1]);
        const uint32_t highRange = rangeOf(high[0] > high[1] ? high[0] : high[1]);
        tPair r0 = {0.0, 0.0}, r1 = r0, r2 = r0, r3 = r0;
        if (lowRange == highRange) {
            const tPolynomialRange& range = set.ranges[lowRange];
            for (size_t k = range.coefficientCount; k-- > 0;) {
                const tPair c = {range.coefficients[k], range.coefficients[k]};
                r0 = r0 * x0 + c;
                r1 = r1 * x1 + c;
                r2 = r2 * x2 + c;
                r3 = r3 * x3 + c;
            }
        } else {
            const double* row[kLanes];
            for (size_t i = 0; i < kLanes; ++i)
                row[i] = set.ranges[rangeOf(v[i])].coefficients;
            for (size_t k = steps; k-- > 0;) {
                r0 = r0 * x0 + tPair{row[0][k], row[1][k]};
                r1 = r1 * x1 + tPair{row[2][k], row[3][k]};
                r2 = r2 * x2 + tPair{row[4][k], row[5][k]};
                r3 = r3 * x3 + tPair{row[6][k], row[7][k]};
            }
        }
        if (exponential) {
            // Above 0 degC only; the term is computed for every lane and dropped where it does not
            // apply, so no lane branches.
            for (size_t i = 0; i < kLanes; ++i) {
                const double term = nQZFLAV100::typeKExponentialTerm(v[i]);
                const double r = i < 2 ? r0[i] : i < 4 ? r1[i - 2] : i < 6 ? r2[i - 4] : r3[i - 6];
                v[i] = v[i] > 0.0 ? r + term : r;
            }
            return;
        }
        v[0] = r0[0], v[1] = r0[1], v[2] = r1[0], v[3] = r1[1];
        v[4] = r2[0], v[5] = r2[1], v[6] = r3[0], v[7] = r3[1];
    }
};

// In place over n samples, a group of kLanes at a time; the last group is padded with zeros.
template <class tAccess> void convert(const tAccess& samples, size_t n, const tThermocoupleKernel& kernel) {
    double v[kLanes];
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        for (size_t j = 0; j < kLanes; ++j)
            v[j] = samples.load(i + j);
        kernel.apply(v);
        for (size_t j = 0; j < kLanes; ++j)
            samples.store(i + j, v[j]);
    }
    if (i == n)
        return;
    const size_t rest = n - i;
    for (size_t j = 0; j < kLanes; ++j)
        v[j] = j < rest ? samples.load(i + j) : 0.0;
    kernel.apply(v);
    for (size_t j = 0; j < rest; ++j)
        samples.store(i + j, v[j]);
}

class tThermocoupleScaler final : public tReferenceCountingScaler {
public:
    tThermocoupleScaler(const tPolynomialSet& set, bool exponential, iScaler* input)
        : _kernel{set, largestCount(set), exponential}, _input(input) {}
    tThermocoupleScaler(const tThermocoupleScaler&) = delete;
    tThermocoupleScaler& operator=(const tThermocoupleScaler&) = delete;
    ~tThermocoupleScaler() override {
        if (_input)
            _input->removeReference();
    }

    bool supportsDataType(int32_t code) const override {
        return _input ? _input->supportsDataType(code) : true;
    }
    int32_t getOutputDataType() const override { return kScalerDataTypeScaledFloat64; }
    uint64_t getStreamDataMask(uint32_t stream, tStatus2& status) override {
        if (status.isFatal() || !_input)
            return 0;
        return _input->getStreamDataMask(stream, status);
    }
    void readExternal(nQZKOB100::iObjectReader&, tStatus2&) override {}
    void writeExternal(nQZKOB100::iObjectWriter&, tStatus2&) const override {}

    void scaleSamples(void* output, uint32_t outputStrideBytes, const void* input, uint32_t inputStrideBytes,
                      int32_t inputDataType, uint64_t count, int32_t outputDataType,
                      tStatus2& status) override {
        if (status.isFatal() || count == 0)
            return;
        if (outputStrideBytes == 0)
            outputStrideBytes = sizeof(double);
        if (!isFloat64DataType(outputDataType) || !output ||
            (count > 1 && outputStrideBytes < sizeof(double))) {
            QZ_RAISE(status, kErrorScalerBufferNotSupported, nullptr);
            return;
        }
        if (_input) {
            _input->scaleSamples(output, outputStrideBytes, input, inputStrideBytes, inputDataType, count,
                                 outputDataType, status);
            if (status.isFatal())
                return;
        }
        // A copy on the stack: stores into the buffer cannot change the coefficients.
        const tThermocoupleKernel kernel = _kernel;
        const size_t n = static_cast<size_t>(count);
        if (isPacked(output, outputStrideBytes))
            convert(tPacked{static_cast<double*>(output)}, n, kernel);
        else
            convert(tStrided{static_cast<unsigned char*>(output), outputStrideBytes}, n, kernel);
    }

private:
    static uint32_t largestCount(const tPolynomialSet& set) {
        uint32_t most = 0;
        for (uint32_t i = 0; i <= set.boundCount; ++i)
            most = set.ranges[i].coefficientCount > most ? set.ranges[i].coefficientCount : most;
        return most;
    }

    tThermocoupleKernel _kernel;
    iScaler* _input;
};

} // namespace

// Direction kScalingDirectionForward converts the measured microvolts to degrees Celsius (the
// inverse functions); kScalingDirectionReverse degrees Celsius to microvolts (the reference
// functions, with type K's exponential term).
iScaler* tScalerFactory::createInputThermocoupleMultiRangePolynomialScaler(
    uint32_t thermocoupleType, nQZVRQL200::tScalingDirection direction, iScaler* input, tStatus2& status) {
    const tPolynomialSet* set = nullptr;
    if (status.isNotFatal()) {
        if (direction == nQZVRQL200::kScalingDirectionForward)
            set = nQZFLAV100::getInversePolynomialTable(thermocoupleType);
        else if (direction == nQZVRQL200::kScalingDirectionReverse)
            set = nQZFLAV100::getForwardPolynomialTable(thermocoupleType);
        if (!set)
            QZ_RAISE(status, kErrorScalerParameterInvalid, nullptr);
    }
    iScaler* scaler = nullptr;
    if (set) {
        const bool exponential = direction == nQZVRQL200::kScalingDirectionReverse &&
                                 thermocoupleType == nQZFLAV100::kThermocoupleTypeK;
        scaler = new tThermocoupleScaler(*set, exponential, input);
        if (!scaler)
            QZ_RAISE(status, kErrorOutOfMemory, nullptr);
    }
    // The caller's reference on the input passes to the new scaler, or is given up.
    if (!scaler && input)
        input->removeReference();
    return scaler;
}

} // namespace nQZBRIV100
