// The host's TEDS piecewise-polynomial scaler against a scalar sum of the terms, on every vector
// target the machine runs, and its refusals.
#include <gtest/gtest.h>
#include <hwy/tests/hwy_gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "qzbriv/tReferenceCountingScaler.h"
#include "qzbriv/tScalerFactory.h"
#include "qzcabs/tVector.h"
#include "qzkep/memory.h"
#include "qztrax/tStatus2.h"
#include "support/scalerTesting.h"

using nQZBRIV100::iScaler;
using nQZBRIV100::tScalerFactory;
using nQZBRIV100::tScalerPair;
using nQZCABS100::tVector;
using nQZTRAX100::tStatus2;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

using tSegment = std::vector<tScalerPair>;

struct tCurve {
    std::vector<tSegment> segments;
    std::vector<double> breakpoints;
};

tVector<tVector<tScalerPair>> segmentsOf(const tCurve& curve) {
    tVector<tVector<tScalerPair>> segments;
    for (const tSegment& s : curve.segments) {
        tVector<tScalerPair> segment;
        for (const tScalerPair& term : s)
            segment.push_back(term);
        segments.push_back(segment);
    }
    return segments;
}

tVector<double> breakpointsOf(const tCurve& curve) {
    tVector<double> breakpoints;
    for (double b : curve.breakpoints)
        breakpoints.push_back(b);
    return breakpoints;
}

iScaler* create(const tCurve& curve, iScaler* input, tStatus2& status) {
    return tScalerFactory::createInputTEDSPieceWisePolynomialScaler(segmentsOf(curve), breakpointsOf(curve),
                                                                    input, status);
}

// The segment a value takes, written from the rule rather than from the scaler's search.
size_t segmentFor(const tCurve& curve, double x) {
    const std::vector<double>& b = curve.breakpoints;
    const bool descending = b[1] < b[0];
    size_t s = 0;
    for (size_t i = 1; i + 1 < b.size(); ++i)
        if (descending ? x <= b[i] : x >= b[i])
            s = i;
    return s;
}

// The expected value and the size of its terms, which Horner's rounding scales with.
struct tExpected {
    double value;
    double size;
};

tExpected sumOfTerms(const tCurve& curve, double x) {
    if (std::isnan(x))
        return {kNaN, 0.0};
    double sum = 0.0, size = 0.0;
    for (const tScalerPair& term : curve.segments[segmentFor(curve, x)]) {
        sum += term.first * std::pow(x, term.second);
        size += std::fabs(term.first * std::pow(x, term.second));
    }
    return {sum, size};
}

// Within 4 ulp of the size of the terms (the kernels fuse multiply-adds where the target has
// them); NaN agrees with NaN, an infinity (a negative power at 0) with itself.
bool agrees(double got, const tExpected& expected) {
    if (std::isnan(expected.value))
        return std::isnan(got);
    if (std::isinf(expected.value))
        return got == expected.value;
    return std::fabs(got - expected.value) <=
           4 * std::numeric_limits<double>::epsilon() * std::fmax(expected.size, std::fabs(expected.value));
}

// Segments of random coefficients whose terms are of like size over [-span, span]; counts cycle
// through 1, 26 (the most the Horner path takes), the unrolled 16 and the loop's 17, and a few
// more. As the refit hands them over: {c_k, k} for every k up to the order, zero above power 25.
tCurve randomCurve(unsigned seed, size_t segments, double span, bool descending, size_t order = 0) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const size_t counts[] = {1, 26, 16, 17, 8, 3, 12};
    tCurve curve;
    for (size_t s = 0; s < segments; ++s) {
        tSegment segment;
        const size_t count = order ? order + 1 : counts[s % 7];
        for (size_t k = 0; k < count; ++k)
            segment.push_back({k > 25 ? 0.0 : unit(random) / std::pow(span, static_cast<double>(k)),
                               static_cast<double>(k)});
        curve.segments.push_back(segment);
    }
    for (size_t i = 0; i <= segments; ++i) {
        const double b = -span + 2.0 * span * static_cast<double>(i) / static_cast<double>(segments);
        curve.breakpoints.push_back(descending ? -b : b);
    }
    return curve;
}

// Longer than a block and not a multiple of a group.
constexpr size_t kRamp = 9001;

// A ramp across the breakpoints and beyond (neighbours mostly share a segment), then the same values
// scrambled (they mostly do not), then every breakpoint with the doubles beside it, 0 and NaN.
std::vector<double> inputsFor(const tCurve& curve, double span) {
    const size_t n = kRamp;
    std::vector<double> values;
    for (size_t i = 0; i < 2 * n; ++i) {
        const size_t step = i < n ? i : (i * 7919) % n;
        values.push_back(-1.25 * span + 2.5 * span * static_cast<double>(step) / (n - 1));
    }
    for (double b : curve.breakpoints)
        for (double x : {b, std::nextafter(b, -kInfinity), std::nextafter(b, kInfinity)})
            values.push_back(x);
    values.push_back(0.0);
    // Runs beyond either end with NaN among them, so that every group of vectors in a run takes
    // one segment but for its NaN (the first segment is a constant).
    for (double x : {-1.2 * span, 1.2 * span})
        for (size_t i = 0; i < 130; ++i)
            values.push_back(i == 40 || i == 100 ? kNaN : x);
    return values;
}

struct tCurveCase {
    std::string name;
    tCurve curve;
    double span;
};

std::vector<tCurveCase> curveCases() {
    std::vector<tCurveCase> cases;
    // Segment counts for each way a lane finds its segment and its coefficients: counted with a
    // permute (up to the vector's lanes), counted with a gather, searched with a gather.
    for (size_t segments : {1, 2, 3, 4, 7, 8, 9, 40})
        for (bool descending : {false, true})
            cases.push_back({std::to_string(segments) + (descending ? " descending" : " ascending"),
                             randomCurve(static_cast<unsigned>(segments), segments, 2.0, descending), 2.0});
    cases.push_back({"the refit's order 35", randomCurve(5, 3, 1.5, false, 35), 1.5});
    cases.push_back({"electrical units", randomCurve(6, 5, 0.01, true), 0.01});
    // Fractional and negative powers, as a data sheet may give them (positive values only).
    tCurve general;
    general.segments = {{{0.5, 0.5}, {-2.0, 1.0}, {0.25, -1.5}}, {{1.0, 2.5}, {3.0, 0.0}}, {{-1.0, -2.0}}};
    general.breakpoints = {0.5, 1.0, 2.0, 4.0};
    cases.push_back({"fractional powers", general, 4.0});
    return cases;
}

// Tests that run once on each vector target the library was compiled for and this machine has.
class PiecewiseKernel : public hwy::TestWithParamTarget {};
HWY_TARGET_INSTANTIATE_TEST_SUITE_P(PiecewiseKernel);

} // namespace

// Packed and at stride 16: within 4 ulp of the sum of the
// terms; a finite sample gets the same bits whatever its neighbours, so its segment's rounding does
// not depend on the block it came in.
TEST_P(PiecewiseKernel, AgreesWithTheSumOfTheTerms) {
    for (const tCurveCase& c : curveCases()) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        iScaler* scaler = create(c.curve, nullptr, status);
        ASSERT_NE(scaler, nullptr);
        ASSERT_EQ(status.getCode(), 0);
        const std::vector<double> inputs = inputsFor(c.curve, c.span);
        const std::vector<double> packed = convertPackedAndSpread(scaler, inputs, status);
        scaler->removeReference();
        ASSERT_EQ(status.getCode(), 0);
        const size_t n = kRamp;
        int mismatches = 0;
        for (size_t i = 0; i < inputs.size() && mismatches < 10; ++i) {
            const tExpected expected = sumOfTerms(c.curve, inputs[i]);
            const bool sameAsRamp =
                i < n || i >= 2 * n || std::memcmp(&packed[i], &packed[(i * 7919) % n], 8) == 0;
            if (!agrees(packed[i], expected) || !sameAsRamp) {
                ++mismatches;
                ADD_FAILURE() << "input " << inputs[i] << ": " << packed[i] << ", expected " << expected.value
                              << " (terms of " << expected.size << ")"
                              << (sameAsRamp ? "" : ", not the bits it got in the ramp");
            }
        }
    }
}

// Over a linear stage, which runs inside the kernel: 2 v + 0.5 rounds once either way. With a half
// power the pow terms see the same x.
TEST_P(PiecewiseKernel, ConvertsWhatALinearStageBelowProduced) {
    for (size_t segments : {1, 3, 4}) {
        tCurve curve = randomCurve(9, segments == 4 ? 3 : segments, 2.0, false);
        if (segments == 4)
            curve.segments[2].push_back({0.5, 0.5});
        tStatus2 status;
        iScaler* scaler =
            create(curve, tScalerFactory::createInputLinearScaler(2.0, 0.5, nullptr, status), status);
        ASSERT_NE(scaler, nullptr);
        std::vector<double> values;
        for (int i = 0; i < 999; ++i)
            values.push_back(-1.5 + 3.0 * ((i * 389) % 999) / 999.0);
        const std::vector<double> volts = values;
        scaler->scaleSamples(values.data(), 8, nullptr, 0, 0, values.size(), 8, status);
        scaler->removeReference();
        ASSERT_EQ(status.getCode(), 0);
        for (size_t i = 0; i < volts.size(); ++i)
            ASSERT_TRUE(agrees(values[i], sumOfTerms(curve, 2.0 * volts[i] + 0.5))) << volts[i];
    }
}

// Worked by hand: 10, then x, then -x^2 over 0, 1, 2, 3; a breakpoint starts its segment, values
// beyond the ends take the end segments. Descending, the same segments lie over 3, 2, 1, 0. Both
// paths.
TEST(PiecewisePolynomialScaler, ChoosesTheSegmentByBreakpoint) {
    const std::vector<tSegment> segments = {{{10.0, 0.0}}, {{1.0, 1.0}, {0.0, 7.0}}, {{-1.0, 2.0}}};
    const struct {
        std::vector<double> breakpoints;
        std::vector<double> x;
        std::vector<double> y;
    } cases[] = {
        {{0, 1, 2, 3}, {-1, 0, 0.5, 1, 1.5, 2, 3, 5, kNaN}, {10, 10, 10, 1, 1.5, -4, -9, -25, kNaN}},
        {{3, 2, 1, 0}, {10, 3, 2.5, 2, 1.5, 1, 0, -1, kNaN}, {10, 10, 10, 2, 1.5, -1, 0, -1, kNaN}},
        // One constant segment: the breakpoints choose nothing, NaN still gives NaN.
        {{5, 6}, {-1, 5.5, 100, kNaN}, {10, 10, 10, kNaN}},
    };
    for (const auto& c : cases) {
        for (bool general : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.breakpoints[0] << (general ? " general" : " Horner"));
            tCurve curve{{segments.begin(), segments.begin() + static_cast<long>(c.breakpoints.size() - 1)},
                         c.breakpoints};
            // A power above 25 sends the scaler down the general path; this one adds nothing here.
            if (general)
                curve.segments.back().push_back({1e-300, 26.0});
            tStatus2 status;
            iScaler* scaler = create(curve, nullptr, status);
            ASSERT_NE(scaler, nullptr);
            std::vector<double> values = c.x;
            scaler->scaleSamples(values.data(), 8, nullptr, 0, 0, values.size(), 8, status);
            scaler->removeReference();
            EXPECT_EQ(status.getCode(), 0);
            for (size_t i = 0; i < values.size(); ++i) {
                if (std::isnan(c.y[i]))
                    EXPECT_TRUE(std::isnan(values[i])) << c.x[i];
                else
                    EXPECT_NEAR(values[i], c.y[i], 1e-15) << c.x[i];
            }
        }
    }
}

TEST(PiecewisePolynomialScaler, RefusalsReleaseTheInput) {
    const tSegment line = {{1.0, 1.0}};
    const struct {
        const char* name;
        tCurve curve;
        int32_t entryCode;
        int32_t code;
    } cases[] = {
        {"no segment", {{}, {0.0}}, 0, nQZBRIV100::kErrorScalerTableInvalid},
        {"no segment, no breakpoint", {{}, {}}, 0, nQZBRIV100::kErrorScalerTableInvalid},
        {"a breakpoint short", {{line, line}, {0.0, 1.0}}, 0, nQZBRIV100::kErrorScalerTableInvalid},
        {"a breakpoint over", {{line}, {0.0, 1.0, 2.0}}, 0, nQZBRIV100::kErrorScalerTableInvalid},
        {"two equal breakpoints", {{line, line}, {0.0, 1.0, 1.0}}, 0, nQZBRIV100::kErrorScalerTableInvalid},
        {"breakpoints turning back",
         {{line, line}, {0.0, 2.0, 1.0}},
         0,
         nQZBRIV100::kErrorScalerTableInvalid},
        {"one breakpoint twice", {{line}, {1.0, 1.0}}, 0, nQZBRIV100::kErrorScalerTableInvalid},
        {"an empty segment", {{line, {}}, {0.0, 1.0, 2.0}}, 0, nQZBRIV100::kErrorScalerParameterInvalid},
        {"a NaN coefficient", {{{{kNaN, 1.0}}}, {0.0, 1.0}}, 0, nQZBRIV100::kErrorScalerParameterInvalid},
        {"an infinite power",
         {{{{1.0, kInfinity}}}, {0.0, 1.0}},
         0,
         nQZBRIV100::kErrorScalerParameterInvalid},
        {"a NaN breakpoint", {{line, line}, {0.0, kNaN, 2.0}}, 0, nQZBRIV100::kErrorScalerParameterInvalid},
        {"an infinite end", {{line}, {0.0, kInfinity}}, 0, nQZBRIV100::kErrorScalerParameterInvalid},
        {"error on entry", {{line}, {0.0, 1.0}}, -7, -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        if (c.entryCode)
            status.setCode(c.entryCode);
        EXPECT_EQ(create(c.curve, new tCountedScaler(), status), nullptr);
        EXPECT_EQ(status.getCode(), c.code);
        EXPECT_EQ(tCountedScaler::alive, 0);
    }
}

// Every allocation of the creation failing in turn, on each path: -50352, the input given up (also
// through a linear stage the scaler would have taken in), nothing left behind.
TEST(PiecewisePolynomialScaler, OutOfMemoryReleasesEverything) {
    tCurve general = randomCurve(3, 3, 2.0, false);
    general.segments[1].push_back({1.0, 0.5});
    const tCurve curves[] = {randomCurve(1, 1, 2.0, false), randomCurve(3, 3, 2.0, false),
                             randomCurve(40, 40, 2.0, true), general};
    for (const tCurve& curve : curves) {
        SCOPED_TRACE(curve.segments.size());
        const tVector<tVector<tScalerPair>> segments = segmentsOf(curve);
        const tVector<double> breakpoints = breakpointsOf(curve);
        const int64_t live = kepLiveAllocationCount();
        bool made = false;
        for (uint64_t n = 1; !made && n < 100; ++n) {
            SCOPED_TRACE(n);
            {
                tStatus2 status;
                iScaler* input =
                    tScalerFactory::createInputLinearScaler(2.0, 1.0, new tCountedScaler(), status);
                iScaler* scaler = nullptr;
                {
                    tKEPAllocationFault fault(n);
                    scaler = tScalerFactory::createInputTEDSPieceWisePolynomialScaler(segments, breakpoints,
                                                                                      input, status);
                }
                made = scaler != nullptr;
                EXPECT_EQ(status.getCode(), made ? 0 : -50352);
                if (scaler)
                    scaler->removeReference();
            }
            EXPECT_EQ(tCountedScaler::alive, 0);
            EXPECT_EQ(kepLiveAllocationCount(), live);
        }
        EXPECT_TRUE(made);
    }
}
