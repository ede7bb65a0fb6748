// The host's thermocouple multi-range polynomial scaler against the single-value routines.
#include <gtest/gtest.h>
#include <hwy/tests/hwy_gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "qzbriv/tReferenceCountingScaler.h"
#include "qzbriv/tScalerFactory.h"
#include "qzflav/thermocoupleConvert.h"
#include "qzkep/memory.h"
#include "qztrax/tStatus2.h"
#include "support/scalerTesting.h"

using nQZBRIV100::iScaler;
using nQZBRIV100::tScalerFactory;
using nQZTRAX100::tStatus2;
using nQZVRQL200::kScalingDirectionForward;
using nQZVRQL200::kScalingDirectionReverse;
using nQZVRQL200::tScalingDirection;
using namespace nQZFLAV100;

namespace {

struct tType {
    const char* name;
    uint32_t type;
};

const tType kTypes[] = {
    {"B", kThermocoupleTypeB}, {"E", kThermocoupleTypeE}, {"J", kThermocoupleTypeJ},
    {"K", kThermocoupleTypeK}, {"N", kThermocoupleTypeN}, {"R", kThermocoupleTypeR},
    {"S", kThermocoupleTypeS}, {"T", kThermocoupleTypeT},
};

// Holds the caller's reference for a scope.
struct tHeld {
    explicit tHeld(iScaler* s) : scaler(s) {}
    ~tHeld() {
        if (scaler)
            scaler->removeReference();
    }
    tHeld(const tHeld&) = delete;
    tHeld& operator=(const tHeld&) = delete;
    iScaler* operator->() const { return scaler; }
    iScaler* scaler;
};

// Counts its instances; leaves the buffer as it is.
class tProbeScaler : public nQZBRIV100::tReferenceCountingScaler {
public:
    static int alive;
    tProbeScaler() { ++alive; }
    ~tProbeScaler() override { --alive; }
    bool supportsDataType(int32_t code) const override { return code == nQZBRIV100::kScalerDataTypeInt16; }
    int32_t getOutputDataType() const override { return nQZBRIV100::kScalerDataTypeScaledFloat64; }
    uint64_t getStreamDataMask(uint32_t stream, tStatus2&) override { return uint64_t{1} << stream; }
    void readExternal(nQZKOB100::iObjectReader&, tStatus2&) override {}
    void writeExternal(nQZKOB100::iObjectWriter&, tStatus2&) const override {}
    void scaleSamples(void*, uint32_t, const void*, uint32_t, int32_t, uint64_t, int32_t,
                      tStatus2&) override {
        ++calls;
    }
    int calls = 0;
};
int tProbeScaler::alive = 0;

// The routines' answer: reverse is degrees Celsius to microvolts.
double routine(uint32_t type, tScalingDirection direction, double value) {
    tStatus2 status;
    tcConvert(value, type, direction == kScalingDirectionReverse ? kThermocoupleForward : 0, status);
    EXPECT_EQ(status.getCode(), 0);
    return value;
}

// Inputs across the type's range and a little beyond, every bound with the doubles beside it, and
// the outer ranges' extrapolation: degrees for the reverse direction, microvolts for the forward
// one. First a ramp, whose neighbouring samples mostly share a range, then a scramble, whose
// neighbours mostly do not. Longer than any block the host works in, and not a multiple of a group.
std::vector<double> inputsFor(uint32_t type, tScalingDirection direction) {
    tStatus2 status;
    const double low = getThermocoupleMinTemperature(type, status) - 30.0;
    const double high = getThermocoupleMaxTemperature(type, status) + 30.0;
    const size_t n = 70001;
    std::vector<double> values;
    for (size_t i = 0; i < 2 * n; ++i) {
        const size_t step = i < n ? i : (i * 7919) % n;
        const double t = low + (high - low) * static_cast<double>(step) / (n - 1);
        values.push_back(direction == kScalingDirectionReverse ? t
                                                               : routine(type, kScalingDirectionReverse, t));
    }
    const tPolynomialSet* set = direction == kScalingDirectionReverse ? getForwardPolynomialTable(type)
                                                                      : getInversePolynomialTable(type);
    for (size_t b = 0; b < set->boundCount; ++b)
        for (double x :
             {set->bounds[b], std::nextafter(set->bounds[b], -1e300), std::nextafter(set->bounds[b], 1e300)})
            values.insert(values.begin() + 3 * b + 5, x);
    values.push_back(0.0);
    values.push_back(1e-9);
    values.push_back(direction == kScalingDirectionReverse ? 3000.0 : 100000.0);
    values.push_back(direction == kScalingDirectionReverse ? -400.0 : -20000.0);
    return values;
}

// The size of the routine's terms at x: Horner's rounding scales with it, and near a root of the
// polynomial it is much larger than the result.
double termSize(uint32_t type, tScalingDirection direction, double x) {
    const tPolynomialSet& set = *(direction == kScalingDirectionReverse ? getForwardPolynomialTable(type)
                                                                        : getInversePolynomialTable(type));
    const tPolynomialRange& range = set.ranges[selectPolynomialRange(set, x)];
    double size = 0.0;
    double power = 1.0;
    for (size_t k = 0; k < range.coefficientCount; ++k, power *= std::fabs(x))
        size += std::fabs(range.coefficients[k]) * power;
    if (direction == kScalingDirectionReverse && type == kThermocoupleTypeK && x > 0.0)
        size += typeKExponentialTerm(x);
    return size;
}

// Within 4 ulp of the size of the terms: the kernels fuse multiply-adds where the target has them,
// the routines never do. NaN agrees with NaN.
bool agrees(double got, double expected, double size) {
    if (std::isnan(expected))
        return std::isnan(got);
    return std::fabs(got - expected) <=
           4 * std::numeric_limits<double>::epsilon() * std::fmax(size, std::fabs(expected));
}

bool agrees(uint32_t type, tScalingDirection direction, double input, double got) {
    return agrees(got, routine(type, direction, input), termSize(type, direction, input));
}

// Tests that run once on each vector target the library was compiled for and this machine has.
class ThermocoupleKernel : public hwy::TestWithParamTarget {};
HWY_TARGET_INSTANTIATE_TEST_SUITE_P(ThermocoupleKernel);

} // namespace

// Every type both ways, packed and at stride 16 (the doubles between the samples stay untouched),
// against the single-value routines.
TEST_P(ThermocoupleKernel, AgreesWithTheRoutinesOverEachTypesRange) {
    for (const tType& t : kTypes) {
        for (tScalingDirection direction : {kScalingDirectionForward, kScalingDirectionReverse}) {
            SCOPED_TRACE(std::string(t.name) +
                         (direction == kScalingDirectionReverse ? " degC to uV" : " uV to degC"));
            tStatus2 status;
            tHeld scaler(tScalerFactory::createInputThermocoupleMultiRangePolynomialScaler(t.type, direction,
                                                                                           nullptr, status));
            ASSERT_NE(scaler.scaler, nullptr);
            ASSERT_EQ(status.getCode(), 0);
            const std::vector<double> inputs = inputsFor(t.type, direction);
            const std::vector<double> packed = convertPackedAndSpread(scaler.scaler, inputs, status);
            ASSERT_EQ(status.getCode(), 0);
            int mismatches = 0;
            for (size_t i = 0; i < inputs.size() && mismatches < 10; ++i) {
                const double expected = routine(t.type, direction, inputs[i]);
                if (!agrees(t.type, direction, inputs[i], packed[i])) {
                    ++mismatches;
                    ADD_FAILURE() << "input " << inputs[i] << ": " << packed[i] << ", expected " << expected;
                }
            }
        }
    }
}

// A group of samples in one range but for one sample in another and one that is not a number, at
// every pair of places in a group: no lane may take another range's coefficients.
TEST_P(ThermocoupleKernel, OneSampleInAnotherRangeBesideANaNKeepsItsRange) {
    tStatus2 status;
    tHeld scaler(tScalerFactory::createInputThermocoupleMultiRangePolynomialScaler(
        kThermocoupleTypeK, kScalingDirectionForward, nullptr, status));
    ASSERT_NE(scaler.scaler, nullptr);
    constexpr size_t kGroup = 64; // the most samples a group holds on any target
    for (double special : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
        for (size_t odd = 0; odd < kGroup; ++odd) {
            for (size_t at = 0; at < kGroup; ++at) {
                if (at == odd)
                    continue;
                std::vector<double> inputs(kGroup, 4000.0); // microvolts, 0 to 500 degC
                inputs[odd] = -3000.0;                      // below 0 degC
                inputs[at] = special;
                std::vector<double> values = inputs;
                scaler->scaleSamples(values.data(), 8, nullptr, 0, 0, values.size(), 2, status);
                ASSERT_EQ(status.getCode(), 0);
                for (size_t i = 0; i < kGroup; ++i)
                    ASSERT_TRUE(agrees(kThermocoupleTypeK, kScalingDirectionForward, inputs[i], values[i]))
                        << "special " << special << " at " << at << ", odd at " << odd << ": sample " << i
                        << " gave " << values[i];
            }
        }
    }
}

// Below a stage that converts volts to microvolts: the input fills the buffer, then the
// thermocouple stage converts it; one value the way the module converts single values.
TEST(ThermocoupleScaler, ConvertsWhatItsInputProduced) {
    tStatus2 status;
    iScaler* microvolts = tScalerFactory::createInputLinearScaler(1000000.0, 0.0, nullptr, status);
    tHeld scaler(tScalerFactory::createInputThermocoupleMultiRangePolynomialScaler(
        kThermocoupleTypeK, kScalingDirectionForward, microvolts, status));
    ASSERT_NE(scaler.scaler, nullptr);
    EXPECT_EQ(scaler->getOutputDataType(), nQZBRIV100::kScalerDataTypeScaledFloat64);
    std::vector<double> volts = {0.004096, 0.0, -0.003554, 0.041276, 0.054886};
    const std::vector<double> degrees = {100.0, 0.0, -100.0, 1000.0, 1372.0};
    scaler->scaleSamples(volts.data(), 0, nullptr, 0, 0, volts.size(), 8, status);
    ASSERT_EQ(status.getCode(), 0);
    for (size_t i = 0; i < volts.size(); ++i)
        EXPECT_NEAR(volts[i], degrees[i], 0.06) << i;

    tHeld cjc(tScalerFactory::createInputThermocoupleMultiRangePolynomialScaler(
        kThermocoupleTypeK, kScalingDirectionReverse, nullptr, status));
    double value = 25.0;
    cjc->scaleSamples(&value, 8, nullptr, 0, nQZBRIV100::kScalerDataTypeNone, 1,
                      nQZBRIV100::kScalerDataTypeFloat64, status);
    EXPECT_TRUE(agrees(kThermocoupleTypeK, kScalingDirectionReverse, 25.0, value)) << value;
    EXPECT_EQ(status.getCode(), 0);
}

TEST(ThermocoupleScaler, RefusalsReleaseTheInput) {
    const struct {
        const char* name;
        uint32_t type;
        int32_t direction;
        int32_t entryCode;
        int32_t code;
    } cases[] = {
        {"not a thermocouple type", 10143, kScalingDirectionForward, 0,
         nQZBRIV100::kErrorScalerParameterInvalid},
        {"unknown direction", kThermocoupleTypeJ, 2, 0, nQZBRIV100::kErrorScalerParameterInvalid},
        {"error on entry", kThermocoupleTypeJ, kScalingDirectionForward, -7, -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        if (c.entryCode)
            status.setCode(c.entryCode);
        EXPECT_EQ(tScalerFactory::createInputThermocoupleMultiRangePolynomialScaler(
                      c.type, static_cast<tScalingDirection>(c.direction), new tProbeScaler(), status),
                  nullptr);
        EXPECT_EQ(status.getCode(), c.code);
        EXPECT_EQ(tProbeScaler::alive, 0);
    }

    // Out of memory for the scaler itself.
    const int64_t live = kepLiveAllocationCount();
    tProbeScaler* probe = new tProbeScaler();
    {
        tStatus2 status;
        tKEPAllocationFault fault(1);
        EXPECT_EQ(tScalerFactory::createInputThermocoupleMultiRangePolynomialScaler(
                      kThermocoupleTypeK, kScalingDirectionForward, probe, status),
                  nullptr);
        EXPECT_EQ(status.getCode(), -50352);
    }
    EXPECT_EQ(tProbeScaler::alive, 0);
    EXPECT_EQ(kepLiveAllocationCount(), live);

    // The same over a linear stage, which the new scaler would have taken into its kernel.
    {
        tStatus2 status;
        iScaler* microvolts = tScalerFactory::createInputLinearScaler(1e6, 0.0, new tProbeScaler(), status);
        tKEPAllocationFault fault(1);
        EXPECT_EQ(tScalerFactory::createInputThermocoupleMultiRangePolynomialScaler(
                      kThermocoupleTypeK, kScalingDirectionForward, microvolts, status),
                  nullptr);
        EXPECT_EQ(status.getCode(), -50352);
    }
    EXPECT_EQ(tProbeScaler::alive, 0);
    EXPECT_EQ(kepLiveAllocationCount(), live);
}

TEST(ThermocoupleScaler, PassesRequestsAndQuestionsDown) {
    tStatus2 status;
    tProbeScaler* probe = new tProbeScaler();
    tHeld scaler(tScalerFactory::createInputThermocoupleMultiRangePolynomialScaler(
        kThermocoupleTypeT, kScalingDirectionForward, probe, status));
    ASSERT_NE(scaler.scaler, nullptr);
    EXPECT_TRUE(scaler->supportsDataType(nQZBRIV100::kScalerDataTypeInt16));
    EXPECT_FALSE(scaler->supportsDataType(nQZBRIV100::kScalerDataTypeFloat32));
    EXPECT_EQ(scaler->getStreamDataMask(3, status), 8u);
    // One call down per block of 1024 samples (what the first-level cache holds), however long.
    std::vector<double> block(100000, 1000.0);
    scaler->scaleSamples(block.data(), 8, nullptr, 0, 0, block.size(), 2, status);
    EXPECT_EQ(probe->calls, 98);
    EXPECT_TRUE(agrees(kThermocoupleTypeT, kScalingDirectionForward, 1000.0, block.back())) << block.back();
    // Requests a host stage cannot serve.
    double value = 1.0;
    scaler->scaleSamples(&value, 8, nullptr, 0, 0, 1, nQZBRIV100::kScalerDataTypeFloat32, status);
    EXPECT_EQ(status.getCode(), nQZBRIV100::kErrorScalerBufferNotSupported);
    EXPECT_EQ(value, 1.0);
}

// The chains the thermocouple expert builds: volts to microvolts, a constant cold junction added,
// the inverse functions; and a cold junction from another channel's degrees through an add. The
// linear stages run inside the next kernel, also when someone else still holds one of them.
TEST_P(ThermocoupleKernel, ChainsWithColdJunctionsAgreeWithTheRoutines) {
    const double junction = 1000.0; // microvolts
    std::vector<double> volts;
    for (int i = 0; i < 3000; ++i)
        volts.push_back(-0.006 + 0.06 * ((i * 7919) % 3000) / 3000.0);
    auto expected = [&](double v, double junctionMicrovolts) {
        // The chain may round the microvolts once where this rounds twice, an error of an ulp of
        // the operands that the slope (below 0.1 degC per microvolt) carries through.
        const double microvolts = 1000000.0 * v + junctionMicrovolts;
        const double inputRounding = 0.1 * 2 * (std::fabs(1000000.0 * v) + std::fabs(junctionMicrovolts));
        return std::pair<double, double>{routine(kThermocoupleTypeK, kScalingDirectionForward, microvolts),
                                         termSize(kThermocoupleTypeK, kScalingDirectionForward, microvolts) +
                                             inputRounding};
    };
    {
        tStatus2 status;
        iScaler* microvolts = tScalerFactory::createInputLinearScaler(1000000.0, 0.0, nullptr, status);
        microvolts->addReference(); // held elsewhere too
        tHeld shared(microvolts);
        iScaler* withJunction = tScalerFactory::createInputLinearScaler(1.0, junction, microvolts, status);
        tHeld chain(tScalerFactory::createInputThermocoupleMultiRangePolynomialScaler(
            kThermocoupleTypeK, kScalingDirectionForward, withJunction, status));
        ASSERT_NE(chain.scaler, nullptr);
        std::vector<double> values = volts;
        chain->scaleSamples(values.data(), 8, nullptr, 0, 0, values.size(), 8, status);
        ASSERT_EQ(status.getCode(), 0);
        for (size_t i = 0; i < volts.size(); ++i) {
            const auto [degrees, size] = expected(volts[i], junction);
            ASSERT_TRUE(agrees(values[i], degrees, size))
                << volts[i] << ": " << values[i] << " vs " << degrees;
        }
        // The shared stage still converts on its own.
        double value = 0.5;
        shared->scaleSamples(&value, 8, nullptr, 0, 0, 1, 8, status);
        EXPECT_EQ(value, 500000.0);
    }
    {
        // The junction's degrees come in the buffer's own values here: the right addend converts
        // 25 degC to microvolts whatever the left one does.
        tStatus2 status;
        tHeld chain(tScalerFactory::createInputThermocoupleMultiRangePolynomialScaler(
            kThermocoupleTypeK, kScalingDirectionForward,
            tScalerFactory::createInputAddScaler(
                tScalerFactory::createInputLinearScaler(1000000.0, -1000000.0 * 25.0, nullptr, status),
                tScalerFactory::createInputThermocoupleMultiRangePolynomialScaler(
                    kThermocoupleTypeK, kScalingDirectionReverse,
                    tScalerFactory::createInputLinearScaler(0.0, 25.0, nullptr, status), status),
                status),
            status));
        ASSERT_NE(chain.scaler, nullptr);
        std::vector<double> values;
        for (double v : volts)
            values.push_back(v + 25.0);
        chain->scaleSamples(values.data(), 8, nullptr, 0, 0, values.size(), 8, status);
        ASSERT_EQ(status.getCode(), 0);
        const double junction25 = routine(kThermocoupleTypeK, kScalingDirectionReverse, 25.0);
        for (size_t i = 0; i < volts.size(); ++i) {
            const auto [degrees, size] = expected(volts[i], junction25);
            // The volts passed through v + 25 - 25, which rounds at 25's scale.
            EXPECT_NEAR(values[i], degrees, 1e-6 + 1e-12 * size) << volts[i];
        }
    }
}
