// Host scalers, the scaler factory and the host's scale expressions.
#include <gtest/gtest.h>
#include <hwy/tests/hwy_gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "qzbriv/tReferenceCountingScaler.h"
#include "qzbriv/tScalerFactory.h"
#include "qzcabs/tVector.h"
#include "qzflav/thermocoupleConvert.h"
#include "qzhost/tSimulatedDeviceScaler.h"
#include "qzkep/memory.h"
#include "qzkob/tClass.h"
#include "qzplov/tGenericStatusDescription.h"
#include "qztrax/tStatus2.h"
#include "qzvrql/tInputAddExpression.h"
#include "qzvrql/tInputLinearScaleExpression.h"
#include "qzvrql/tInputPolynomialScaleExpression.h"
#include "qzvrql/tInputTableScaleExpression.h"
#include "qzvrql/tOutputLimitVerifyingExpression.h"
#include "qzvrql/tOutputLinearScaleExpression.h"
#include "qzvrql/tOutputPolynomialScaleExpression.h"
#include "qzvrql/tOutputTableScaleExpression.h"
#include "support/allocationSweep.h"

using nQZBRIV100::iScaler;
using nQZBRIV100::tScalerFactory;
using nQZCABS100::tVector;
using nQZTRAX100::tStatus2;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

tVector<double> vec(std::initializer_list<double> values) {
    tVector<double> v;
    for (double value : values)
        v.push_back(value);
    return v;
}

// The bottom of a test chain: reads the raw input (16-bit samples) into the output like a device
// stage, or with no input leaves the buffer alone; records what it was asked.
class tProbeScaler : public nQZBRIV100::tReferenceCountingScaler {
public:
    // Counts the probes alive across the whole test program. A factory call that takes over a
    // probe must bring the count back to 0 once its scaler is released or its creation refused, so
    // a leaked reference in one test also upsets later checks.
    static int alive;
    tProbeScaler() { ++alive; }
    ~tProbeScaler() override { --alive; }

    // Accepts 16-bit input only. A stage above that answers true for Int16 and false for other
    // types must have passed the question down to the probe.
    bool supportsDataType(int32_t code) const override { return code == nQZBRIV100::kScalerDataTypeInt16; }
    int32_t getOutputDataType() const override { return nQZBRIV100::kScalerDataTypeScaledFloat64; }
    // One bit per stream: stream 3 gives 1 << 3 = 8. The chain tests compare a top scaler's mask
    // with this value.
    uint64_t getStreamDataMask(uint32_t stream, tStatus2&) override { return uint64_t{1} << stream; }
    void readExternal(nQZKOB100::iObjectReader&, tStatus2&) override {}
    void writeExternal(nQZKOB100::iObjectWriter&, tStatus2&) const override {}

    // Works in two modes chosen by `input`: raw samples are widened to double and stored, while
    // without input the buffer's own doubles are only recorded. A fatal status returns before
    // anything is counted, so `calls` stays 0 when a stage above refuses the block.
    void scaleSamples(void* output, uint32_t outputStrideBytes, const void* input, uint32_t inputStrideBytes,
                      int32_t inputDataType, uint64_t count, int32_t, tStatus2& status) override {
        if (status.isFatal())
            return;
        ++calls;
        lastCount = count;
        lastInputDataType = inputDataType;
        // Holds the samples of the latest call alone. Under a scaler that works block by block it
        // ends up with the last block, while `calls` keeps counting.
        received.clear();
        // An output stride of 0 stands for packed doubles. The input stride has no such default
        // and is used as given.
        if (!outputStrideBytes)
            outputStrideBytes = 8;
        unsigned char* out = static_cast<unsigned char*>(output);
        for (uint64_t i = 0; i < count; ++i) {
            double value;
            if (input) {
                int16_t raw;
                // Copies bytes rather than casting the pointer, because neither the raw samples
                // nor the output positions are known to be aligned for their type.
                std::memcpy(&raw, static_cast<const unsigned char*>(input) + i * inputStrideBytes,
                            sizeof raw);
                value = raw;
                std::memcpy(out + i * outputStrideBytes, &value, sizeof value);
            } else {
                // With no input the buffer already holds what the stage above handed on. Recording
                // it without a write lets a test compare `received` with the caller's buffer.
                std::memcpy(&value, out + i * outputStrideBytes, sizeof value);
            }
            received.push_back(value);
        }
    }

    int calls = 0;
    uint64_t lastCount = 0;
    // Starts at -1 so that a probe that was never called can be told from one that was called with
    // type 0.
    int32_t lastInputDataType = -1;
    std::vector<double> received;
};
int tProbeScaler::alive = 0;

// Holds the caller's reference on a scaler for the life of a scope.
struct tHeld {
    // Takes over the reference the factory returned and does not add one, so a scaler with a count
    // of 1 is destroyed when the scope ends. Null is accepted, which lets a test check for a
    // failed creation after the holder exists.
    explicit tHeld(iScaler* s = nullptr) : scaler(s) {}
    ~tHeld() {
        if (scaler)
            scaler->removeReference();
    }
    // A copy would release the same single reference a second time when it was destroyed.
    tHeld(const tHeld&) = delete;
    tHeld& operator=(const tHeld&) = delete;
    iScaler* operator->() const { return scaler; }
    iScaler* scaler;
};

// Reaches the count through the object's class cast, since the tests hold the plain interface. The
// cast result is used unchecked, so the scaler passed in must be built on
// tReferenceCountingScaler.
int32_t referencesOf(iScaler* scaler) {
    return nQZKOB100::kobCast<nQZBRIV100::tReferenceCountingScaler>(scaler->___KOBGetTObject())
        ->getReferenceCount();
}

// One value through a chain, as the module converts single values.
double scaleOne(iScaler* scaler, double value, tStatus2& status) {
    // The by-value parameter itself serves as a one-sample buffer: with no input pointer the chain
    // converts it in place and the caller's variable stays as it was. After an error the return
    // value is whatever the chain left there, so callers look at `status` too.
    scaler->scaleSamples(&value, 8, 0, 0, 0, 1, 2, status);
    return value;
}

// Overwrites `values` with the results. A caller that still needs the inputs afterwards, for an
// oracle or a message, has to keep its own copy.
void scaleAll(iScaler* scaler, std::vector<double>& values, tStatus2& status) {
    scaler->scaleSamples(values.data(), 8, nullptr, 0, nQZBRIV100::kScalerDataTypeNone, values.size(),
                         nQZBRIV100::kScalerDataTypeFloat64, status);
}

// The piecewise-linear look-up the module's single-value conversions use, as an oracle.
double interpolateTableReference(double x, const std::vector<double>& X, const std::vector<double>& Y) {
    const size_t n = X.size();
    // The two end points alone decide the direction, whatever the points between them do. Equal
    // ends count as descending. The function needs two or more points, as the walk below starts at
    // index 1.
    const bool ascending = n > 0 && X[n - 1] > X[0];
    if (ascending) {
        // Besides clamping, the end checks bound the walk below: a value that passes them is under
        // X[n - 1], so the loop stops at the last index at the latest. The descending branch
        // mirrors this.
        if (x <= X[0])
            return Y[0];
        if (x >= X[n - 1])
            return Y[n - 1];
    } else {
        if (x >= X[0])
            return Y[0];
        if (x <= X[n - 1])
            return Y[n - 1];
    }
    // Picks the first segment whose end x does not pass, not the nearest one. With X = {0, 2, 1,
    // 3} and x = 1.5 it stops at k = 1, although the next two segments cover 1.5 as well. NaN
    // fails each comparison, stays at k = 1 and comes out as NaN.
    size_t k = 1;
    if (ascending)
        while (x > X[k])
            ++k;
    else
        while (X[k] > x)
            ++k;
    // The fraction is formed first, then multiplied by the rise, then offset. Tests compare the
    // result bit for bit, so regrouping the terms could change the last bit. A repeated x never
    // divides by zero, because the walk stops only where x lies strictly past X[k - 1] and not
    // past X[k].
    if (ascending)
        return (Y[k] - Y[k - 1]) * ((x - X[k - 1]) / (X[k] - X[k - 1])) + Y[k - 1];
    // Both differences are turned round so that numerator and denominator are positive. For X =
    // {20, 10}, Y = {400, 100} and x = 15: -300 * (5 / 10) + 400 = 250.
    return (Y[k] - Y[k - 1]) * ((X[k - 1] - x) / (X[k - 1] - X[k])) + Y[k - 1];
}

tVector<double> toVector(const std::vector<double>& values) {
    tVector<double> v;
    for (double value : values)
        v.push_back(value);
    return v;
}

// A table shaped like a thermocouple table: sentinel rows around one row per whole degree from
// -270 to 1372, 1645 rows in all; x in degrees, y a smooth rising curve in whole microvolts.
void thermocoupleLikeTable(std::vector<double>& degrees, std::vector<double>& microvolts) {
    // The outer rows are far away on purpose: 1500 is not clamped to the value at 1372 but
    // interpolated along the long segment that ends at 10000000. Clamping starts only beyond the
    // sentinels.
    degrees = {-10000000.0};
    microvolts = {-1000000.0};
    for (int t = -270; t <= 1372; ++t) {
        degrees.push_back(t);
        // Rounding to whole numbers keeps the differences between rows exact, which the exact
        // comparison at the breakpoints relies on. Row t = 100 holds 3945 + 200 = 4145.
        microvolts.push_back(std::round(39.45 * t + 0.02 * t * t));
    }
    degrees.push_back(10000000.0);
    microvolts.push_back(1000000.0);
}

// One scaler kind with its sample points. `create` returns a scaler whose reference the caller
// must release, built without an input so that it converts the buffer in place. `points` must not
// be empty, because the tests cycle through it by index modulo its size.
struct tKernelCase {
    const char* name;
    std::function<iScaler*(tStatus2&)> create;
    std::vector<std::pair<double, double>> points; // input, expected
};

std::vector<tKernelCase> kernelCases() {
    // Some TEDS rows drive a divisor to zero: kind 3 at -4 gives 2 / -4 + 0.5 = 0 and so 1 / 0.
    // The expected result is infinity in the buffer with the status still 0.
    return {
        {"linear 2x+1",
         [](tStatus2& s) { return tScalerFactory::createInputLinearScaler(2, 1, nullptr, s); },
         {{3, 7}, {-0.5, 0}, {0, 1}, {1e6, 2000001}}},
        {"polynomial 1+2x+3x^2",
         [](tStatus2& s) {
             // Coefficients run from the constant term upwards: at 2 this is 1 + 2 * 2 + 3 * 4 =
             // 17.
             return tScalerFactory::createInputPolynomialScaler(vec({1, 2, 3}), nullptr, s);
         },
         {{2, 17}, {0, 1}, {-1, 2}, {0.5, 2.75}}},
        {"polynomial constant",
         [](tStatus2& s) { return tScalerFactory::createInputPolynomialScaler(vec({4}), nullptr, s); },
         {{2, 4}, {-100, 4}}},
        {"table ascending",
         [](tStatus2& s) {
             // The points cover the inside of both segments, each breakpoint and both sides beyond
             // the ends. At 15 the result is 300 * 0.5 + 100 = 250, and -5 and 25 take the end
             // values 0 and 400.
             return tScalerFactory::createInputTableScaler(vec({0, 10, 20}), vec({0, 100, 400}), nullptr, s);
         },
         {{15, 250}, {-5, 0}, {25, 400}, {10, 100}, {0, 0}, {20, 400}, {5, 50}}},
        {"table descending x",
         [](tStatus2& s) {
             // The same mapping as the ascending table with its rows reversed, so the shared
             // inputs must give the same results.
             return tScalerFactory::createInputTableScaler(vec({20, 10, 0}), vec({400, 100, 0}), nullptr, s);
         },
         {{15, 250}, {25, 400}, {-5, 0}, {5, 50}, {10, 100}}},
        {"table falling y",
         [](tStatus2& s) {
             // x rises while y falls, so a direction taken from the y column would go wrong. At
             // 0.5: -20 * (1.5 / 2) + 10 = -5.
             return tScalerFactory::createInputTableScaler(vec({-1, 1}), vec({10, -10}), nullptr, s);
         },
         {{0, 0}, {0.5, -5}, {-3, 10}, {3, -10}}},
        // A stage over the buffer plus a map of the buffer: one stage, the map added in its kernel
        // (the polynomial) or from a copy of the block (the table).
        {"add of a polynomial and a linear stage",
         [](tStatus2& s) {
             // Neither addend has an input, so both must see the original buffer value and not
             // each other's result: at 2 the sum is 17 + 5 = 22.
             return tScalerFactory::createInputAddScaler(
                 tScalerFactory::createInputPolynomialScaler(vec({1, 2, 3}), nullptr, s),
                 tScalerFactory::createInputLinearScaler(2, 1, nullptr, s), s);
         },
         {{2, 22}, {0, 2}, {-1, 1}, {0.5, 4.75}}},
        {"add of a linear stage and a table",
         [](tStatus2& s) {
             // Beyond the table's end only the table is clamped and the linear part goes on: at 25
             // the sum is 51 + 400 = 451.
             return tScalerFactory::createInputAddScaler(
                 tScalerFactory::createInputLinearScaler(2, 1, nullptr, s),
                 tScalerFactory::createInputTableScaler(vec({0, 10, 20}), vec({0, 100, 400}), nullptr, s), s);
         },
         {{15, 281}, {-5, -9}, {25, 451}, {5, 61}}},
        {"add of the buffer and a polynomial",
         [](tStatus2& s) {
             // A null addend stands for the buffer's own value, so the case computes x + x * x: 3
             // + 9 = 12.
             return tScalerFactory::createInputAddScaler(
                 nullptr, tScalerFactory::createInputPolynomialScaler(vec({0, 0, 1}), nullptr, s), s);
         },
         {{3, 12}, {-2, 2}, {0.5, 0.75}}},
        {"TEDS 0: m x + b",
         [](tStatus2& s) { return tScalerFactory::createInputTEDSLinearScaler(0, 2, 1, nullptr, s); },
         {{3, 7}, {0, 1}}},
        {"TEDS 1: m / (x + b)",
         [](tStatus2& s) { return tScalerFactory::createInputTEDSLinearScaler(1, 2, 1, nullptr, s); },
         {{1, 1}, {3, 0.5}, {-1, kInfinity}}},
        {"TEDS 2: m / x + b",
         [](tStatus2& s) { return tScalerFactory::createInputTEDSLinearScaler(2, 2, 1, nullptr, s); },
         {{2, 2}, {4, 1.5}, {0, kInfinity}}},
        {"TEDS 3: 1 / (m / x + b)",
         [](tStatus2& s) { return tScalerFactory::createInputTEDSLinearScaler(3, 2, 0.5, nullptr, s); },
         {{4, 1}, {-4, kInfinity}}},
        {"output linear",
         [](tStatus2& s) { return tScalerFactory::createOutputLinearScaler(0.5, -1, nullptr, s); },
         {{4, 1}, {-2, -2}}},
        {"output polynomial",
         [](tStatus2& s) {
             return tScalerFactory::createOutputPolynomialScaler(vec({0, 0, 1}), nullptr, s);
         },
         {{3, 9}, {-2, 4}}},
        {"output table",
         [](tStatus2& s) {
             // The output table clamps at its ends like the input one: 20 gives 5 and -1 gives -5.
             return tScalerFactory::createOutputTableScaler(vec({0, 10}), vec({-5, 5}), nullptr, s);
         },
         {{5, 0}, {20, 5}, {-1, -5}}},
    };
}

// Suites that run once on each vector target the library was compiled for and this machine has.
class ScalerKernels : public hwy::TestWithParamTarget {};
HWY_TARGET_INSTANTIATE_TEST_SUITE_P(ScalerKernels);
class TableScaler : public hwy::TestWithParamTarget {};
HWY_TARGET_INSTANTIATE_TEST_SUITE_P(TableScaler);

} // namespace

// Every kind against hand-computed values, in one block long enough for the grouped kernels and
// their tail (19 samples: two groups of 8 and 3 left over).
TEST_P(ScalerKernels, ConvertBlocksToHandComputedValues) {
    for (const tKernelCase& c : kernelCases()) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tHeld scaler(c.create(status));
        ASSERT_NE(scaler.scaler, nullptr);
        ASSERT_EQ(status.getCode(), 0);
        EXPECT_EQ(scaler->getOutputDataType(), nQZBRIV100::kScalerDataTypeScaledFloat64);
        std::vector<double> values, expected;
        // Repeats the points until 19 samples are filled. With four points the three left-over
        // samples, 16 to 18, are points 0 to 2, so the tail is checked against known values as
        // well.
        for (size_t i = 0; i < 19; ++i) {
            values.push_back(c.points[i % c.points.size()].first);
            expected.push_back(c.points[i % c.points.size()].second);
        }
        // The conversion overwrites `values`, which is why the failure message below takes the
        // input from `c.points` again.
        scaleAll(scaler.scaler, values, status);
        EXPECT_EQ(status.getCode(), 0);
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_DOUBLE_EQ(values[i], expected[i])
                << "sample " << i << " from " << c.points[i % c.points.size()].first;
        // The single-value form the module uses.
        EXPECT_DOUBLE_EQ(scaleOne(scaler.scaler, c.points[0].first, status), c.points[0].second);
    }
}

// A stage over the device stage reads the device's column where it lies when the raw scans hold
// one channel, and holds each sample within the converter's limits as the device would: the same
// bits as the device's own copy (two channels a scan), and as the stage alone over the samples
// the converter reports. Across blocks, with samples beyond both limits, infinite and NaN.
TEST_P(ScalerKernels, StagesOverTheDeviceReadItsColumnSaturated) {
    using nQZHOST::tSimulatedDeviceScaler;
    const double low = -0.006, high = 0.05; // volts
    // Each builder passes the device it is given into the chain, which then holds its reference.
    // Called with null, the same builder yields the stage alone, which serves as the reference
    // result.
    const std::function<iScaler*(iScaler*, tStatus2&)> stages[] = {
        [](iScaler* device, tStatus2& s) {
            // Two stages lie over the device here: the linear one turns volts into microvolts plus
            // 1000, so 0.05 V reaches the polynomial as 51000.
            return tScalerFactory::createInputThermocoupleMultiRangePolynomialScaler(
                nQZFLAV100::kThermocoupleTypeK, nQZVRQL200::kScalingDirectionForward,
                tScalerFactory::createInputLinearScaler(1e6, 1000.0, device, s), s);
        },
        [](iScaler* device, tStatus2& s) {
            return tScalerFactory::createInputPolynomialScaler(vec({1, 200, -3000}), device, s);
        },
        [](iScaler* device, tStatus2& s) {
            return tScalerFactory::createInputLinearScaler(1e3, -2, device, s);
        },
    };
    std::vector<double> raw;
    std::mt19937 random(5);
    // Draws from -0.012 to 0.1, twice each limit. Of that width of 0.112 only 0.056 lies between
    // the limits, so about half of the samples need saturating.
    std::uniform_real_distribution<double> spread(2 * low, 2 * high);
    for (size_t i = 0; i < 3001; ++i)
        raw.push_back(spread(random));
    // Even positions get minus infinity and odd ones plus infinity. 1023 and 1024 are neighbours
    // across the edge of a 1024-sample block, and 0 is the very first sample.
    for (size_t i : {0u, 7u, 1023u, 1024u, 2500u})
        raw[i] = i % 2 ? kInfinity : -kInfinity;
    for (size_t i : {3u, 1500u, 3000u})
        raw[i] = kNaN;
    // Applies the converter's limits up front with the device's own `saturate`, so the reference
    // stage sees what the device would report, including its treatment of infinities and NaN.
    std::vector<double> reported = raw; // what the converter reports, the stage alone converts
    for (double& v : reported)
        v = tSimulatedDeviceScaler::saturate(v, low, high);
    // The second channel is filled with 123.0, far beyond the upper limit, so results computed
    // from the wrong column would not match the expected ones.
    std::vector<double> twoChannels(2 * raw.size(), 123.0);
    for (size_t i = 0; i < raw.size(); ++i)
        twoChannels[2 * i] = raw[i];
    for (size_t k = 0; k < std::size(stages); ++k) {
        SCOPED_TRACE(k);
        tStatus2 status;
        // The new device is handed straight to the builder and has no holder of its own. Releasing
        // the top of the chain has to release it as well.
        tHeld chain(stages[k](
            new tSimulatedDeviceScaler(tSimulatedDeviceScaler::tDirection::kInput, 0, low, high), status));
        tHeld alone(stages[k](nullptr, status));
        ASSERT_EQ(status.getCode(), 0);
        std::vector<double> fromColumn(raw.size()), fromCopy(raw.size()), expected = reported;
        // An input stride of 8 means the raw doubles lie packed, one channel a scan. The call
        // below converts the same samples at a stride of 16, and both must end in the same bits.
        chain->scaleSamples(fromColumn.data(), 8, raw.data(), 8, nQZBRIV100::kScalerDataTypeFloat64,
                            raw.size(), 8, status);
        chain->scaleSamples(fromCopy.data(), 8, twoChannels.data(), 16, nQZBRIV100::kScalerDataTypeFloat64,
                            raw.size(), 8, status);
        scaleAll(alone.scaler, expected, status);
        ASSERT_EQ(status.getCode(), 0);
        for (size_t i = 0; i < raw.size(); ++i) {
            // Compares bytes because NaN is unequal to itself under ==, and because == would take
            // -0.0 and 0.0 for the same result.
            ASSERT_EQ(std::memcmp(&fromColumn[i], &expected[i], 8), 0)
                << "raw " << raw[i] << ": " << fromColumn[i] << " vs " << expected[i];
            ASSERT_EQ(std::memcmp(&fromCopy[i], &expected[i], 8), 0)
                << "raw " << raw[i] << ": " << fromCopy[i] << " vs " << expected[i];
        }
    }
}

TEST_P(ScalerKernels, StridedAndUnalignedBuffersMatchPacked) {
    for (const tKernelCase& c : kernelCases()) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tHeld scaler(c.create(status));
        ASSERT_NE(scaler.scaler, nullptr);
        const size_t n = 21;
        std::vector<double> packed(n);
        // Adds 0, 0.25 or 0.5 by position to reach inputs between the listed points. No
        // hand-computed value is needed, since the packed result is the reference for the other
        // two layouts.
        for (size_t i = 0; i < n; ++i)
            packed[i] = c.points[i % c.points.size()].first + 0.25 * (i % 3);
        // Stride 16: the doubles between the samples must stay untouched.
        std::vector<double> wide(2 * n);
        // The filler between samples shows whether a vector store wrote over the gaps.
        for (size_t i = 0; i < n; ++i) {
            wide[2 * i] = packed[i];
            wide[2 * i + 1] = -12345.0;
        }
        // Stride 12 from an odd address: the path that may not assume alignment.
        std::vector<unsigned char> odd(1 + 12 * n);
        // Samples start at bytes 1, 13, 25 and so on, all odd offsets. They are moved with memcpy
        // both ways, because reading a double through a misaligned pointer is undefined.
        for (size_t i = 0; i < n; ++i)
            std::memcpy(odd.data() + 1 + 12 * i, &packed[i], 8);

        // Has to come after the wide and odd buffers are filled, because it replaces the inputs in
        // `packed` with the results.
        scaleAll(scaler.scaler, packed, status);
        scaler->scaleSamples(wide.data(), 16, nullptr, 0, 0, n, 2, status);
        scaler->scaleSamples(odd.data() + 1, 12, nullptr, 0, 0, n, 2, status);
        ASSERT_EQ(status.getCode(), 0);
        for (size_t i = 0; i < n; ++i) {
            double fromOdd;
            std::memcpy(&fromOdd, odd.data() + 1 + 12 * i, 8);
            EXPECT_EQ(std::memcmp(&wide[2 * i], &packed[i], 8), 0) << i;
            EXPECT_EQ(std::memcmp(&fromOdd, &packed[i], 8), 0) << i;
            EXPECT_EQ(wide[2 * i + 1], -12345.0) << i;
        }
    }
}

TEST_P(TableScaler, AgreesWithThePiecewiseLinearLookUp) {
    std::vector<double> degrees, microvolts;
    thermocoupleLikeTable(degrees, microvolts);
    ASSERT_EQ(degrees.size(), 1645u);
    std::mt19937 random(7);
    // The range runs past -270 and 1372, so random values also land in the two very wide segments
    // leading to the sentinel rows.
    std::uniform_real_distribution<double> spread(-400.0, 1500.0);
    // Hand-picked inputs: both sentinels, values beyond them, exact breakpoints such as 0 and
    // 1372, and values just inside a row such as 1371.999.
    std::vector<double> xs = {-10000000.0, -1e9,     -270.0, -269.5, 0.0,       0.4,
                              100.0,       1371.999, 1372.0, 1e9,    10000000.0};
    for (int i = 0; i < 2000; ++i)
        xs.push_back(spread(random));

    struct {
        const char* name;
        bool reversed;
    } directions[] = {{"ascending", false}, {"descending", true}};
    for (const auto& d : directions) {
        SCOPED_TRACE(d.name);
        std::vector<double> X = degrees, Y = microvolts;
        // Both columns are reversed together, so the mapping stays the same while the descending
        // branch of the look-up does the work.
        if (d.reversed) {
            X.assign(degrees.rbegin(), degrees.rend());
            Y.assign(microvolts.rbegin(), microvolts.rend());
        }
        tStatus2 status;
        tHeld scaler(tScalerFactory::createInputTableScaler(toVector(X), toVector(Y), nullptr, status));
        ASSERT_NE(scaler.scaler, nullptr);
        // Converts a copy, since the oracle below still needs the original inputs.
        std::vector<double> values = xs;
        scaleAll(scaler.scaler, values, status);
        ASSERT_EQ(status.getCode(), 0);
        for (size_t i = 0; i < xs.size(); ++i)
            EXPECT_EQ(values[i], interpolateTableReference(xs[i], X, Y)) << "x " << xs[i];
    }
}

// Breakpoints in any order follow the look-up's linear walk: the end points give the direction and
// a value takes the first segment whose end it does not pass. The thermocouple expert feeds type
// B's microvolt column as x values, which falls from 0 to -3 and rises again; repeated x values and
// equal ends are tables too.
TEST_P(TableScaler, BreakpointsInAnyOrderFollowTheLinearWalk) {
    std::vector<double> bMicrovolts, bDegrees;
    {
        tVector<double> microvolts, degrees;
        nQZFLAV100::getThermocoupleTable(nQZFLAV100::kThermocoupleTypeB, microvolts, degrees);
        bMicrovolts.assign(microvolts.begin(), microvolts.end());
        bDegrees.assign(degrees.begin(), degrees.end());
    }
    // Pins the row that makes this table worth testing. If the fold-back were not there, the type
    // B cases would no longer exercise an x column that turns round.
    ASSERT_EQ(bMicrovolts[4], -3.0); // the bottom of the fold-back, at 18 degC
    std::vector<double> bReversedMicrovolts(bMicrovolts.rbegin(), bMicrovolts.rend());
    std::vector<double> bReversedDegrees(bDegrees.rbegin(), bDegrees.rend());

    // The expected values follow from the walk and not from sorting. With {3, 2, 2, 1}, x = 2
    // stops at the first 2 and gives 1, while 1.9 walks on to the last segment and gives about
    // 2.1. With equal ends {1, 2, 1} every number hits an end check, so the middle y is never
    // returned.
    const struct {
        const char* name;
        std::vector<double> x;
        std::vector<double> y;
    } tables[] = {
        {"type B microvolts to degrees", bMicrovolts, bDegrees},
        {"type B reversed (descending, falls back)", bReversedMicrovolts, bReversedDegrees},
        {"ascending with a dip", {0, 2, 1, 3}, {0, 1, 2, 3}},
        {"descending with a repeated x", {3, 2, 2, 1}, {0, 1, 2, 3}},
        {"equal ends", {1, 2, 1}, {0, 1, 2}},
        {"zigzag", {-5, 4, -2, 7, 1, 9, 0, 10}, {1, -1, 2, -2, 3, -3, 4, -4}},
    };
    std::mt19937 random(11);
    for (const auto& t : tables) {
        SCOPED_TRACE(t.name);
        std::vector<double> xs = {kNaN, -kInfinity, kInfinity};
        // Takes at most the first 60 breakpoints, so a long table adds no more than 180 inputs
        // here. The random values further down cover the rest of its range.
        for (size_t i = 0; i < t.x.size() && i < 60; ++i) {
            xs.push_back(t.x[i]);
            // The nearest doubles on either side of a breakpoint show up a segment choice that
            // uses < where <= is needed.
            xs.push_back(std::nextafter(t.x[i], -1e300));
            xs.push_back(std::nextafter(t.x[i], 1e300));
        }
        // Steps of 0.125 are exact in binary, so the 129 grid values land exactly on the
        // whole-number breakpoints between -4 and 12.
        for (double x = -4.0; x <= 12.0; x += 0.125)
            xs.push_back(x);
        // The distribution requires its lower bound first, so the ends are swapped for descending
        // tables. With equal ends it yields just that one value.
        std::uniform_real_distribution<double> spread(t.x.front() < t.x.back() ? t.x.front() : t.x.back(),
                                                      t.x.front() < t.x.back() ? t.x.back() : t.x.front());
        for (int i = 0; i < 3000; ++i)
            xs.push_back(spread(random));

        tStatus2 status;
        // Input and output tables are built from the same columns and must agree bit for bit, so a
        // change to one kind's look-up that misses the other shows up here.
        tHeld input(tScalerFactory::createInputTableScaler(toVector(t.x), toVector(t.y), nullptr, status));
        tHeld output(tScalerFactory::createOutputTableScaler(toVector(t.x), toVector(t.y), nullptr, status));
        ASSERT_NE(input.scaler, nullptr);
        ASSERT_NE(output.scaler, nullptr);
        std::vector<double> viaInput = xs, viaOutput = xs;
        scaleAll(input.scaler, viaInput, status);
        scaleAll(output.scaler, viaOutput, status);
        ASSERT_EQ(status.getCode(), 0);
        for (size_t i = 0; i < xs.size(); ++i) {
            const double expected = interpolateTableReference(xs[i], t.x, t.y);
            // Bit for bit; NaN stays NaN.
            EXPECT_TRUE(std::memcmp(&viaInput[i], &expected, 8) == 0 ||
                        (std::isnan(viaInput[i]) && std::isnan(expected)))
                << "x " << xs[i] << ": " << viaInput[i] << " expected " << expected;
            EXPECT_EQ(std::memcmp(&viaOutput[i], &viaInput[i], 8), 0) << "x " << xs[i];
        }
    }
}

TEST_P(TableScaler, BreakpointsAndEndsGiveTheTableValuesExactly) {
    std::vector<double> degrees, microvolts;
    thermocoupleLikeTable(degrees, microvolts);
    tStatus2 status;
    tHeld scaler(
        tScalerFactory::createInputTableScaler(toVector(degrees), toVector(microvolts), nullptr, status));
    ASSERT_NE(scaler.scaler, nullptr);
    // Goes through the single-value form row by row. At a breakpoint the fraction is exactly 1,
    // and the whole-number columns make (Y[k] - Y[k - 1]) + Y[k - 1] exact, so strict equality
    // holds.
    for (size_t i = 0; i < degrees.size(); ++i)
        EXPECT_EQ(scaleOne(scaler.scaler, degrees[i], status), microvolts[i]);
    // Beyond the sentinel rows the end values are returned without extrapolation, for infinity
    // too, while NaN passes through and raises no error.
    EXPECT_EQ(scaleOne(scaler.scaler, -1e300, status), -1000000.0);
    EXPECT_EQ(scaleOne(scaler.scaler, kInfinity, status), 1000000.0);
    EXPECT_TRUE(std::isnan(scaleOne(scaler.scaler, kNaN, status)));
    EXPECT_EQ(status.getCode(), 0);
}

// The chain rule: each stage lets its input fill the buffer, then converts it; the raw input
// buffer reaches the bottom unchanged.
TEST(ScalerChain, StagesConvertWhatTheirInputProduced) {
    // The plain pointer stays usable for the checks because `top` keeps the probe alive until the
    // end of the test.
    tProbeScaler* device = new tProbeScaler();
    tStatus2 status;
    // The inner stage adds 0.5 and the outer one multiplies by 10, so raw 7 becomes 75. The stages
    // in the opposite order would give 70.5.
    tHeld top(tScalerFactory::createInputLinearScaler(
        10, 0, tScalerFactory::createInputLinearScaler(1, 0.5, device, status), status));
    ASSERT_NE(top.scaler, nullptr);
    const int16_t raw[12] = {0, 1, -1, 2, 100, -100, 7, 8, 9, 10, 11, 32767};
    double out[12] = {};
    top->scaleSamples(out, 8, raw, 2, nQZBRIV100::kScalerDataTypeInt16, 12, 8, status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(device->calls, 1);
    EXPECT_EQ(device->lastCount, 12u);
    EXPECT_EQ(device->lastInputDataType, nQZBRIV100::kScalerDataTypeInt16);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(out[i], (raw[i] + 0.5) * 10) << i;
    // Neither linear stage knows about raw types or streams. These answers are the probe's own,
    // passed up through both stages.
    EXPECT_TRUE(top->supportsDataType(nQZBRIV100::kScalerDataTypeInt16));
    EXPECT_FALSE(top->supportsDataType(nQZBRIV100::kScalerDataTypeInt32));
    EXPECT_EQ(top->getStreamDataMask(3, status), 8u);
}

// Linear, then add, then polynomial, wired through expressions as an expert wires them, over
// more samples than the add scaler's block and with a stride.
TEST(ScaleExpression, LinearAddPolynomialChainConvertsInPlace) {
    // Expressions are linked by pointer and only describe the chain; `createScaler` on the last
    // one builds the scalers. They are local objects here and stay in scope for both builds.
    nQZVRQL200::tInputLinearScaleExpression volts;
    volts.setScalingValues(2, 1);
    nQZVRQL200::tInputLinearScaleExpression offset; // no input: the constant 3
    offset.setScalingValues(0, 3);
    nQZVRQL200::tInputAddExpression sum;
    sum.setLeftAddendPtr(&volts);
    sum.setRightAddendPtr(&offset);
    nQZVRQL200::tInputPolynomialScaleExpression square;
    tStatus2 status;
    square.setCoefficients(vec({1, 0, 0.5}), status);
    square.setInputPtr(&sum);

    nQZVRQL200::tScalerContext context;
    // 101 samples make six blocks of 16 with 5 left over, so the run also ends on a partial block.
    context.blockSizeHint = 16;
    tHeld chain(square.createScaler(context, status));
    ASSERT_NE(chain.scaler, nullptr);
    ASSERT_EQ(status.getCode(), 0);

    const size_t n = 101;
    for (uint32_t stride : {8u, 24u}) {
        SCOPED_TRACE(stride);
        // Everything is set to -7 first and only the sample positions get inputs, so at stride 24
        // the doubles in between must still read -7 afterwards.
        std::vector<double> buffer(n * stride / 8, -7.0);
        for (size_t i = 0; i < n; ++i)
            buffer[i * stride / 8] = static_cast<double>(i) - 50.0;
        chain->scaleSamples(buffer.data(), stride, nullptr, 0, 0, n, 2, status);
        ASSERT_EQ(status.getCode(), 0);
        for (size_t i = 0; i < n; ++i) {
            const double x = static_cast<double>(i) - 50.0;
            // The worked form of the chain: for x = 3 the sum is 7 + 3 = 10, and the polynomial
            // gives 1 + 0.5 * 100 = 51.
            const double s = 2 * x + 1 + 3;
            EXPECT_DOUBLE_EQ(buffer[i * stride / 8], 1 + 0.5 * s * s) << i;
            if (stride == 24) {
                EXPECT_EQ(buffer[i * 3 + 1], -7.0);
            }
        }
    }
    // Each call builds a new chain.
    tHeld again(square.createScaler(context, status));
    EXPECT_NE(again.scaler, chain.scaler);
}

// Both addends see the same slice of the raw input, block by block.
TEST(ScalerChain, AddScalerFeedsBothAddendsTheSameBlocks) {
    tProbeScaler* left = new tProbeScaler();
    tProbeScaler* right = new tProbeScaler();
    tStatus2 status;
    // The leading 16 is the block size. Both probes now belong to the sum, and the plain pointers
    // are only for looking at what they recorded.
    tHeld sum(tScalerFactory::createInputAddScaler(16, left, right, status));
    ASSERT_NE(sum.scaler, nullptr);
    std::vector<int16_t> raw(100);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<int16_t>(3 * i - 40);
    std::vector<double> out(raw.size());
    sum->scaleSamples(out.data(), 8, raw.data(), 2, nQZBRIV100::kScalerDataTypeInt16, raw.size(), 8, status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(left->calls, 7); // 6 blocks of 16 and one of 4
    EXPECT_EQ(right->lastCount, 4u);
    // Each addend yields the raw value, so the sum is twice it. If one addend were given a shifted
    // slice, the total would differ from the second block on.
    for (size_t i = 0; i < raw.size(); ++i)
        EXPECT_EQ(out[i], 2.0 * raw[i]) << i;
    // Both addends answer 4 for stream 2. The masks are united, so the result is still 4, where
    // adding them would give 8.
    EXPECT_EQ(sum->getStreamDataMask(2, status), 4u);
    EXPECT_TRUE(sum->supportsDataType(nQZBRIV100::kScalerDataTypeInt16));
    EXPECT_FALSE(sum->supportsDataType(nQZBRIV100::kScalerDataTypeFloat32));

    // Missing addends pass the buffer's value: v + v.
    tHeld doubled(tScalerFactory::createInputAddScaler(nullptr, nullptr, status));
    EXPECT_EQ(scaleOne(doubled.scaler, 21, status), 42);
}

// An add of a constant (a linear stage with m 0 and no input) is one affine stage over the other
// addend: the raw samples are read once, and what the output buffer held before (here NaN) does
// not reach the sum.
TEST(ScalerChain, AddOfAConstantIsOneStage) {
    tProbeScaler* device = new tProbeScaler();
    tStatus2 status;
    tHeld sum(tScalerFactory::createInputAddScaler(
        tScalerFactory::createInputLinearScaler(0.5, 1, device, status),
        tScalerFactory::createInputLinearScaler(0, 10, nullptr, status), status));
    ASSERT_NE(sum.scaler, nullptr);
    std::vector<int16_t> raw(3000);
    // Runs from -9000 to 11993, which fits 16 bits, so the cast loses nothing.
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<int16_t>(7 * i - 9000);
    // NaN exposes any use of the old contents, since even 0 * NaN is NaN. A constant worked out as
    // 0 * buffer + 10 would spoil the sum.
    std::vector<double> out(raw.size(), kNaN);
    sum->scaleSamples(out.data(), 8, raw.data(), 2, nQZBRIV100::kScalerDataTypeInt16, raw.size(), 8, status);
    ASSERT_EQ(status.getCode(), 0);
    // 3000 samples are blocks of 1024, 1024 and 952. Reading the input once for each addend would
    // have doubled the count.
    EXPECT_EQ(device->calls, 3); // one per block of 1024
    for (size_t i = 0; i < raw.size(); ++i)
        ASSERT_EQ(out[i], 0.5 * raw[i] + 11) << i;
    EXPECT_EQ(sum->getStreamDataMask(0, status), 1u);
    // A constant on the left, another stage on the right.
    tHeld constantFirst(tScalerFactory::createInputAddScaler(
        tScalerFactory::createInputLinearScaler(0, -2, nullptr, status),
        tScalerFactory::createInputPolynomialScaler(vec({0, 0, 1}), nullptr, status), status));
    // Here the constant comes first and the other addend works on the buffer: 3 * 3 - 2 = 7.
    EXPECT_EQ(scaleOne(constantFirst.scaler, 3, status), 7);
    EXPECT_EQ(status.getCode(), 0);
}

// Written values go through the stage first and then on to its output scaler.
TEST(ScalerChain, OutputStagesConvertThenHandOn) {
    tProbeScaler* device = new tProbeScaler();
    tStatus2 status;
    tHeld chain(tScalerFactory::createOutputLinearScaler(
        2, 0, tScalerFactory::createOutputTableScaler(vec({0, 100}), vec({0, 10}), device, status), status));
    ASSERT_NE(chain.scaler, nullptr);
    // Doubled to 10, 50 and 100, then mapped by the table to 1, 5 and 10.
    std::vector<double> values = {5, 25, 50};
    scaleAll(chain.scaler, values, status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(device->received, (std::vector<double>{1, 5, 10}));
    // Output stages convert in place, so the caller's own buffer holds the device values after a
    // write.
    EXPECT_EQ(values, (std::vector<double>{1, 5, 10}));
}

TEST(ScalerLimits, VerifyThenCoerceThenHandOn) {
    // Limits are inclusive, so -10 and 10 pass. A value inside them but outside the narrower
    // coerced range is moved to its edge: -9.8 becomes -9.5. `handedOn` is not read for the
    // refused rows.
    struct {
        double value;
        int32_t code;
        double handedOn;
    } cases[] = {{5, 0, 5},          {-10, 0, -9.5},    {-9.8, 0, -9.5},    {10, 0, 10},
                 {10.5, -200077, 0}, {-11, -200077, 0}, {kNaN, -200077, 0}, {kInfinity, -200077, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        tProbeScaler* device = new tProbeScaler();
        tStatus2 status;
        tHeld limits(tScalerFactory::createOutputLimitVerifyingScaler(-10, 10, -9.5, 10, device, status));
        ASSERT_NE(limits.scaler, nullptr);
        // The value sits among good ones: one bad sample refuses the whole block.
        std::vector<double> values(11, 1.0);
        values[9] = c.value;
        scaleAll(limits.scaler, values, status);
        EXPECT_EQ(status.getCode(), c.code);
        if (c.code == 0) {
            ASSERT_EQ(device->calls, 1);
            EXPECT_EQ(device->received[9], c.handedOn);
            continue;
        }
        // The whole block is verified before anything is handed on, so the device does not receive
        // even the good samples that precede the bad one.
        EXPECT_EQ(device->calls, 0);
        const auto* description =
            nQZKOB100::kobCast<nQZPLOV100::tGenericStatusDescription>(status.getDescription());
        ASSERT_NE(description, nullptr);
        // The entries form two pairs, each an attribute id followed by the limit's value, with the
        // lower limit first.
        ASSERT_EQ(description->getEntryCount(), 4u);
        // The output channel's limits, kAttrAoMin and kAttrAoMax.
        EXPECT_EQ(description->getEntryValue(0).signedValue, 4487);
        EXPECT_EQ(description->getEntryValue(1).doubleValue, -10);
        EXPECT_EQ(description->getEntryValue(2).signedValue, 4486);
        EXPECT_EQ(description->getEntryValue(3).doubleValue, 10);
    }
}

TEST(ScaleExpression, LimitVerifyingExpressionStartsUnlimited) {
    nQZVRQL200::tOutputLimitVerifyingExpression limits;
    nQZVRQL200::tOutputLinearScaleExpression toDevice;
    toDevice.setScalingValues(0.5, 0);
    limits.setOutputPtr(&toDevice);
    tStatus2 status;
    {
        // With no limits set, even 1e300 passes and is only halved by the output stage.
        tHeld chain(limits.createScaler({}, status));
        ASSERT_NE(chain.scaler, nullptr);
        EXPECT_EQ(scaleOne(chain.scaler, 1e300, status), 0.5e300);
    }
    // The chain is built again after the setters. 4.5 passes the limit of 5, is coerced to 4 and
    // halved to 2, while 6 is refused.
    limits.setScaledLimits(0, 5);
    limits.setCoercedScaledLimits(0, 4);
    EXPECT_EQ(limits.getCoercedScaledMaximum(), 4);
    tHeld chain(limits.createScaler({}, status));
    EXPECT_EQ(scaleOne(chain.scaler, 4.5, status), 2);
    scaleOne(chain.scaler, 6, status);
    EXPECT_EQ(status.getCode(), -200077);
}

TEST(ScaleExpression, DefaultsSettersAndPassThrough) {
    tStatus2 status;
    nQZVRQL200::tInputLinearScaleExpression linear;
    EXPECT_EQ(linear.getM(), 1);
    EXPECT_EQ(linear.getB(), 0);
    {
        // A slope of 1 and an offset of 0 make the untouched expression pass values through.
        tHeld identity(linear.createScaler({}, status));
        EXPECT_EQ(scaleOne(identity.scaler, 12.5, status), 12.5);
    }
    linear.setScalingValues(0.5, 1);
    EXPECT_EQ(linear.getM(), 0.5);
    EXPECT_EQ(linear.getB(), 1);

    nQZVRQL200::tInputTableScaleExpression table;
    table.setScalingValues(vec({1, 2}), vec({10, 20}), status);
    EXPECT_EQ(table.getXValues(), vec({1, 2}));
    EXPECT_EQ(table.getYValues(), vec({10, 20}));
    table.setInputPtr(&linear);
    {
        tHeld chain(table.createScaler({}, status));
        EXPECT_EQ(scaleOne(chain.scaler, 1, status), 15); // 0.5 * 1 + 1, then the table
    }

    nQZVRQL200::tOutputPolynomialScaleExpression outputPolynomial;
    outputPolynomial.setScalingValues(vec({1, 1}), status);
    EXPECT_EQ(outputPolynomial.getCoefficients(), vec({1, 1}));
    nQZVRQL200::tOutputTableScaleExpression outputTable;
    outputTable.setScalingValues(vec({0, 1}), vec({0, 2}), status);
    EXPECT_EQ(outputTable.getXCoordinates(), vec({0, 1}));
    EXPECT_EQ(outputTable.getYCoordinates(), vec({0, 2}));
    // Output expressions link towards the device, the opposite of `setInputPtr`: the polynomial
    // runs first and the table receives its result.
    outputPolynomial.setOutputPtr(&outputTable);
    tHeld chain(outputPolynomial.createScaler({}, status));
    EXPECT_EQ(scaleOne(chain.scaler, -0.5, status), 1); // 1 + x = 0.5, then the table doubles it
    EXPECT_EQ(status.getCode(), 0);

    // With an error status nothing is built and nothing is asked of the inputs.
    tStatus2 failed;
    // The code set beforehand must survive unchanged, so the first error in a sequence of calls is
    // the one reported.
    failed.setCode(-1);
    EXPECT_EQ(table.createScaler({}, failed), nullptr);
    EXPECT_EQ(failed.getCode(), -1);
}

TEST(ScalerValidation, BadParametersCreateNothingAndReleaseTheInput) {
    // Each creator gets one bad parameter and an input to take over. A row passes only if nothing
    // is returned, its exact code is reported and the input is released.
    struct tCase {
        const char* name;
        std::function<iScaler*(iScaler*, tStatus2&)> create;
        int32_t code;
    };
    const tCase cases[] = {
        {"table sizes differ",
         [](iScaler* in, tStatus2& s) {
             // Size problems report the table error, while NaN or infinite entries in a table of
             // valid shape report the parameter error.
             return tScalerFactory::createInputTableScaler(vec({0, 1, 2}), vec({0, 1}), in, s);
         },
         nQZBRIV100::kErrorScalerTableInvalid},
        {"table of one point",
         [](iScaler* in, tStatus2& s) {
             return tScalerFactory::createInputTableScaler(vec({1}), vec({1}), in, s);
         },
         nQZBRIV100::kErrorScalerTableInvalid},
        {"table empty",
         [](iScaler* in, tStatus2& s) {
             return tScalerFactory::createInputTableScaler(vec({}), vec({}), in, s);
         },
         nQZBRIV100::kErrorScalerTableInvalid},
        {"table with NaN x",
         [](iScaler* in, tStatus2& s) {
             return tScalerFactory::createOutputTableScaler(vec({0, kNaN, 1}), vec({0, 1, 2}), in, s);
         },
         nQZBRIV100::kErrorScalerParameterInvalid},
        {"table with NaN y",
         [](iScaler* in, tStatus2& s) {
             return tScalerFactory::createInputTableScaler(vec({1, 2}), vec({0, kNaN}), in, s);
         },
         nQZBRIV100::kErrorScalerParameterInvalid},
        {"table with infinite x",
         [](iScaler* in, tStatus2& s) {
             return tScalerFactory::createInputTableScaler(vec({1, kInfinity}), vec({0, 1}), in, s);
         },
         nQZBRIV100::kErrorScalerParameterInvalid},
        {"polynomial without coefficients",
         [](iScaler* in, tStatus2& s) { return tScalerFactory::createInputPolynomialScaler(vec({}), in, s); },
         nQZBRIV100::kErrorScalerParameterInvalid},
        {"polynomial with NaN",
         [](iScaler* in, tStatus2& s) {
             return tScalerFactory::createOutputPolynomialScaler(vec({1, kNaN}), in, s);
         },
         nQZBRIV100::kErrorScalerParameterInvalid},
        {"linear NaN slope",
         [](iScaler* in, tStatus2& s) { return tScalerFactory::createInputLinearScaler(kNaN, 0, in, s); },
         nQZBRIV100::kErrorScalerParameterInvalid},
        {"linear infinite offset",
         [](iScaler* in, tStatus2& s) {
             return tScalerFactory::createOutputLinearScaler(1, -kInfinity, in, s);
         },
         nQZBRIV100::kErrorScalerParameterInvalid},
        {"TEDS unknown kind",
         [](iScaler* in, tStatus2& s) { return tScalerFactory::createInputTEDSLinearScaler(4, 1, 0, in, s); },
         -229710},
        {"TEDS infinite m",
         [](iScaler* in, tStatus2& s) {
             return tScalerFactory::createInputTEDSLinearScaler(2, kInfinity, 0, in, s);
         },
         nQZBRIV100::kErrorScalerParameterInvalid},
        {"limits reversed",
         [](iScaler* in, tStatus2& s) {
             // The arguments are lower and upper limit, then lower and upper coerced limit. Here
             // only the first pair is reversed, and in the next case only the second.
             return tScalerFactory::createOutputLimitVerifyingScaler(1, 0, 0, 1, in, s);
         },
         nQZBRIV100::kErrorScalerParameterInvalid},
        {"coerced limits reversed",
         [](iScaler* in, tStatus2& s) {
             return tScalerFactory::createOutputLimitVerifyingScaler(0, 1, 1, 0, in, s);
         },
         nQZBRIV100::kErrorScalerParameterInvalid},
        {"limit NaN",
         [](iScaler* in, tStatus2& s) {
             return tScalerFactory::createOutputLimitVerifyingScaler(kNaN, 1, 0, 1, in, s);
         },
         nQZBRIV100::kErrorScalerParameterInvalid},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        // The new probe's only reference goes to the creator, so no holder is needed. The creator
        // has to release it even when it returns null, which `alive` confirms.
        EXPECT_EQ(c.create(new tProbeScaler(), status), nullptr);
        EXPECT_EQ(status.getCode(), c.code);
        EXPECT_EQ(tProbeScaler::alive, 0);

        // An error on entry: nothing created, nothing reported, the input still released.
        tStatus2 failed;
        failed.setCode(-7);
        EXPECT_EQ(c.create(new tProbeScaler(), failed), nullptr);
        EXPECT_EQ(failed.getCode(), -7);
        EXPECT_EQ(tProbeScaler::alive, 0);
    }
    tStatus2 failed;
    failed.setCode(-7);
    // With two inputs to take over, both must be released when the status already carries an
    // error.
    EXPECT_EQ(tScalerFactory::createInputAddScaler(new tProbeScaler(), new tProbeScaler(), failed), nullptr);
    EXPECT_EQ(tProbeScaler::alive, 0);
}

TEST(ScalerValidation, RequestsAHostStageCannotServe) {
    tStatus2 status;
    tHeld scaler(tScalerFactory::createInputLinearScaler(2, 0, nullptr, status));
    double values[2] = {1, 2};
    struct {
        const char* name;
        void* output;
        uint32_t stride;
        // Each row spoils one argument of a request that is otherwise served. A stride of 4 is
        // refused because consecutive 8-byte results would overlap.
        int32_t outputType;
    } cases[] = {{"16-bit output", values, 8, nQZBRIV100::kScalerDataTypeInt16},
                 {"no output type", values, 8, nQZBRIV100::kScalerDataTypeNone},
                 {"overlapping samples", values, 4, nQZBRIV100::kScalerDataTypeFloat64},
                 {"no buffer", nullptr, 8, nQZBRIV100::kScalerDataTypeFloat64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 s;
        scaler->scaleSamples(c.output, c.stride, nullptr, 0, 0, 2, c.outputType, s);
        EXPECT_EQ(s.getCode(), nQZBRIV100::kErrorScalerBufferNotSupported);
        // Still 1, so the request was refused before the first sample was written.
        EXPECT_EQ(values[0], 1);
    }
    // An error status, or nothing to do, leaves the buffer alone without a report.
    tStatus2 failed;
    failed.setCode(-3);
    scaler->scaleSamples(values, 8, nullptr, 0, 0, 2, 2, failed);
    // A count of 0 is settled before the other arguments are looked at: the null buffer and the
    // type 5 go unreported.
    scaler->scaleSamples(nullptr, 0, nullptr, 0, 0, 0, 5, status);
    EXPECT_EQ(failed.getCode(), -3);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(values[0], 1);
    // Stride 0 means packed.
    scaler->scaleSamples(values, 0, nullptr, 0, 0, 2, 8, status);
    EXPECT_EQ(values[1], 4);
}

// Every allocation of every creator, failed in turn: -50352, no scaler, the input released and
// nothing left behind.
TEST(ScalerAllocation, EachFailureReportsOutOfMemoryAndLeaksNothing) {
    std::vector<double> degrees, microvolts;
    thermocoupleLikeTable(degrees, microvolts);
    // Built before any allocation is made to fail and captured by reference, so the failures hit
    // the creator and not the preparation of its arguments.
    const tVector<double> x = toVector(degrees), y = toVector(microvolts), c = vec({1, 2, 3, 4});
    struct tCase {
        const char* name;
        std::function<iScaler*(iScaler*, tStatus2&)> create;
    };
    const tCase cases[] = {
        {"input linear",
         [](iScaler* in, tStatus2& s) { return tScalerFactory::createInputLinearScaler(1, 2, in, s); }},
        {"input polynomial",
         [&](iScaler* in, tStatus2& s) { return tScalerFactory::createInputPolynomialScaler(c, in, s); }},
        {"input table",
         [&](iScaler* in, tStatus2& s) { return tScalerFactory::createInputTableScaler(x, y, in, s); }},
        {"input add",
         [](iScaler* in, tStatus2& s) {
             return tScalerFactory::createInputAddScaler(in, new tProbeScaler(), s);
         }},
        {"output linear",
         [](iScaler* in, tStatus2& s) { return tScalerFactory::createOutputLinearScaler(1, 2, in, s); }},
        {"output polynomial",
         [&](iScaler* in, tStatus2& s) { return tScalerFactory::createOutputPolynomialScaler(c, in, s); }},
        {"output table",
         [&](iScaler* in, tStatus2& s) { return tScalerFactory::createOutputTableScaler(x, y, in, s); }},
        {"limit verifying",
         [](iScaler* in, tStatus2& s) {
             return tScalerFactory::createOutputLimitVerifyingScaler(0, 1, 0, 1, in, s);
         }},
        {"TEDS linear",
         [](iScaler* in, tStatus2& s) {
             return tScalerFactory::createInputTEDSLinearScaler(3, 1, 2, in, s);
         }},
    };
    for (const tCase& k : cases) {
        SCOPED_TRACE(k.name);
        nQZTEST::tSweepOptions singleFaults;
        singleFaults.modes = {nQZTEST::tFaultMode::kSingle};
        // The second probe of the add case is allocated under the fault too: a failure there only
        // changes what the add scaler is given.
        singleFaults.refusedMaySucceed = true;
        nQZTEST::sweepAllocationFailures(
            [&](const nQZTEST::tSweepRun& run) {
                tStatus2 status;
                // Allocated before the fault is armed, so the input always exists and its release
                // can be checked on every pass.
                iScaler* input = new tProbeScaler();
                iScaler* scaler;
                {
                    // The fault ends with this inner scope. The release and the checks after it
                    // run with normal allocation.
                    const auto fault = run.arm();
                    scaler = k.create(input, status);
                }
                // A scaler must come with status 0 and a null with an error. Any other combination
                // returns 1, which is neither success nor the out-of-memory code.
                const bool consistent = (scaler != nullptr) == (status.getCode() == 0);
                if (scaler)
                    scaler->removeReference();
                // Holds on both paths: after success the release above takes the input along, and
                // after a failure the creator has already let go of it.
                EXPECT_EQ(tProbeScaler::alive, 0) << "allocation " << run.nth();
                return consistent ? status.getCode() : 1;
            },
            singleFaults);
    }
}

TEST(ScalerAllocation, ExpressionsReportOutOfMemoryAndKeepTheirLists) {
    // Taken before the expressions exist and compared after they are destroyed, so a list copy
    // leaked by a failed setter would show up as a difference.
    const int64_t before = kepLiveAllocationCount();
    {
        nQZVRQL200::tInputPolynomialScaleExpression polynomial;
        nQZVRQL200::tInputTableScaleExpression table;
        nQZVRQL200::tInputAddExpression sum;
        tStatus2 status;
        polynomial.setCoefficients(vec({1, 2}), status);
        table.setScalingValues(vec({0, 1}), vec({0, 1}), status);
        sum.setLeftAddendPtr(&polynomial);
        sum.setRightAddendPtr(&table);
        ASSERT_EQ(status.getCode(), 0);
        const tVector<double> longer = vec({5, 6, 7});
        {
            tStatus2 s;
            {
                // Fails the first allocation inside the scope. `longer` is ready beforehand, so
                // the setter's own copy is what fails.
                tKEPAllocationFault fault(1);
                polynomial.setCoefficients(longer, s);
            }
            EXPECT_EQ(s.getCode(), -50352);
        }
        // Either list's copy failing keeps both old lists.
        for (uint64_t nth = 1; nth <= 2; ++nth) {
            tStatus2 s;
            {
                tKEPAllocationFault fault(nth);
                // If x were replaced before the copy of y had succeeded, the second pass would
                // leave columns of lengths 3 and 2. The checks below would catch that.
                table.setScalingValues(longer, longer, s);
            }
            EXPECT_EQ(s.getCode(), -50352);
        }
        EXPECT_EQ(polynomial.getCoefficients(), vec({1, 2}));
        EXPECT_EQ(table.getXValues(), vec({0, 1}));
        EXPECT_EQ(table.getYValues(), vec({0, 1}));

        // The whole chain under every single failure in turn.
        nQZTEST::tSweepOptions singleFaults;
        singleFaults.modes = {nQZTEST::tFaultMode::kSingle};
        nQZTEST::sweepAllocationFailures(
            [&](const nQZTEST::tSweepRun& run) {
                tStatus2 s;
                iScaler* chain;
                {
                    const auto fault = run.arm();
                    chain = sum.createScaler({}, s);
                }
                // A null chain without an error code is turned into 1, so that a failure nobody
                // reported is not taken for success.
                if (!chain)
                    return s.getCode() == 0 ? 1 : s.getCode();
                // Runs after the fault is lifted and proves that a chain reported as built also
                // works: the polynomial gives 1 + 2 * 0.5 = 2, the table gives 0.5, and together
                // 2.5.
                const double value = scaleOne(chain, 0.5, s);
                chain->removeReference();
                return value == 2 + 0.5 ? s.getCode() : 1;
            },
            singleFaults);
    }
    EXPECT_EQ(kepLiveAllocationCount(), before);
}

TEST(ScalerReferences, TopHoldsItsInputsAndTheLastReleaseDestroysThem) {
    tStatus2 status;
    tProbeScaler* device = new tProbeScaler();
    // The factory takes over the device's reference instead of adding one, which is why the counts
    // below are 1 all the way down.
    iScaler* middle = tScalerFactory::createInputLinearScaler(2, 0, device, status);
    iScaler* top = tScalerFactory::createInputAddScaler(middle, nullptr, status);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(referencesOf(top), 1);
    EXPECT_EQ(referencesOf(middle), 1);
    EXPECT_EQ(device->getReferenceCount(), 1);

    // An extra pair of add and remove must leave the chain intact: the count returns to 1 and the
    // probe is still alive.
    top->addReference();
    EXPECT_EQ(referencesOf(top), 2);
    top->removeReference();
    EXPECT_EQ(tProbeScaler::alive, 1);
    // Deleting through the class record gives up the caller's reference, as removeReference does.
    nQZKOB100::tObject* object = top->___KOBGetTObject();
    EXPECT_EQ(nQZKOB100::kobCast<iScaler>(object), top);
    int32_t bare = 0;
    nQZKOB100::tClass record = object->getClass(bare);
    ASSERT_TRUE(record.isBound());
    EXPECT_STREQ(record.getName(), "nQZBRIV100::tReferenceCountingScaler");
    // Gives up the last reference, so the top, the middle stage and the device are all destroyed
    // here. `top` and `object` must not be used afterwards, and for that reason no holder guards
    // them in this test.
    record.deleteInstance(object, bare);
    EXPECT_EQ(bare, 0);
    EXPECT_EQ(tProbeScaler::alive, 0);

    // The host's scalers are made by the factory only.
    EXPECT_EQ(record.newInstance(bare), nullptr);
    EXPECT_EQ(bare, -88306);
}
