/*
 * Tests the polynomial fits, the solvers under them, the convergence tests and the mean squared
 * error on data whose answer is known beforehand. Most tests make x with range and y with
 * evaluate, fit through fit or generalFit, and judge the returned tFit by its code, its fitted
 * values or its polynomial evaluated with horner. Coefficients are held in ascending powers
 * throughout. A negative code is an error that leaves NaN coefficients, 0 is success, and a
 * positive one is a warning with a usable result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "analysis/analysisMemory.h"
#include "analysis/matrixRoutines.h"
#include "analysis/polynomialFit.h"

namespace {

using namespace nQZTOVK100;

// One reference data set, filled in by the include below, which needs this type declared first.
// The pointers only refer to the arrays; x and y hold points values each.
struct tPolyfitReference {
    const char* name;
    int order;
    int points;
    const double* x;
    const double* y;
    // The exact least-squares polynomial at kPolyfitReferenceGrid evenly spaced places from the
    // smallest x to the largest, so a test must build the same grid to compare.
    const double* exactOnGrid;
    double numpyError;
};
#include "polyfitReference.inc"

using tValues = std::vector<double>;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Runs from the highest power down: {1, -2, 0.5} at 2 goes 0.5, then 0.5 * 2 - 2 = -1, then -1 * 2
// + 1 = -1. The decrement inside the condition lets the unsigned index stop after 0, and an empty
// vector gives 0.
double horner(const tValues& c, double x) {
    double sum = 0.0;
    for (size_t k = c.size(); k-- > 0;)
        sum = sum * x + c[k];
    return sum;
}

struct tFit {
    int32_t code;
    tValues coefficients, fitted;
    double meanSquaredError;
};

tFit fit(const tValues& x, const tValues& y, int order) {
    // The error starts at -1.0, which no mean of squares can be, so an error that was never
    // written shows up. The order must not be below 0 here, as it sizes the coefficients.
    tFit f{0, tValues(size_t(order) + 1, 0.0), tValues(x.size()), -1.0};
    f.code = polynomialFit(x.data(), y.data(), int64_t(x.size()), order, f.fitted.data(),
                           f.coefficients.data(), &f.meanSquaredError);
    return f;
}

// Empty vectors are passed as null pointers. The number of fixed terms is taken from fixedPowers
// alone, so fixedValues must be at least as long.
tFit generalFit(const tValues& x, const tValues& y, int order, int algorithm, int method = 0,
                const double* weights = nullptr, const std::vector<int32_t>& fixedPowers = {},
                const tValues& fixedValues = {}, const int32_t* limit = nullptr) {
    tFit f{0, tValues(size_t(order) + 1, 0.0), tValues(x.size()), -1.0};
    f.code = generalPolynomialFit(x.data(), y.data(), weights, int32_t(x.size()), order, algorithm,
                                  fixedPowers.empty() ? nullptr : fixedPowers.data(),
                                  fixedValues.empty() ? nullptr : fixedValues.data(),
                                  int32_t(fixedPowers.size()), f.fitted.data(), f.coefficients.data(),
                                  &f.meanSquaredError, method, -1.0, -1.0, limit);
    return f;
}

// Both ends are included: range(0, 4, 5) gives 0, 1, 2, 3, 4. n must be at least 2, since n = 1
// divides 0 by 0 and gives NaN.
tValues range(double low, double high, int n) {
    tValues v;
    for (int i = 0; i < n; ++i)
        v.push_back(low + i * (high - low) / (n - 1));
    return v;
}

tValues evaluate(const tValues& c, const tValues& x) {
    tValues y;
    for (double v : x)
        y.push_back(horner(c, v));
    return y;
}

// The vector must not be empty, because both iterators are dereferenced.
double span(const tValues& v) {
    return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
}

TEST(PolynomialFit, Wampler1CoefficientsAreAllOne) {
    const tValues x = range(0.0, 20.0, 21);
    tValues y;
    for (double v : x)
        y.push_back(1 + v + v * v + v * v * v + v * v * v * v + v * v * v * v * v);
    const tFit f = fit(x, y, 5);
    ASSERT_EQ(f.code, 0);
    for (double c : f.coefficients)
        EXPECT_NEAR(c, 1.0, 1e-8);
    EXPECT_LT(f.meanSquaredError, 1e-12);
}

TEST(PolynomialFit, ReproducesPolynomialsOfAtMostItsOrder) {
    // The line has 2 points and the cubic at order 3 has 4, just enough to determine them. The
    // cubic at order 6 has three powers too many, which must come out as good as zero over the
    // range.
    struct {
        const char* name;
        tValues coefficients;
        double low, high;
        int order, points;
    } cases[] = {
        {"constant", {3.5}, -1, 1, 0, 5},
        {"line", {-2, 0.5}, 0, 10, 1, 2},
        {"cubic at order 3", {1, -2, 0.5, 0.25}, -1, 1, 3, 4},
        {"cubic at order 6", {1, -2, 0.5, 0.25}, -1, 1, 6, 12},
        {"quadratic over 0 to 1e5", {0.001, 1e-7, -3e-13}, 0, 1e5, 2, 8},
        {"quartic over -200 to 1200", {-5, 0.04, -2e-5, 3e-8, -1e-11}, -200, 1200, 4, 20},
        {"quintic over 0 to 0.01", {0, 100, -300, 1e4, 1e6, -1e8}, 0, 0.01, 5, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tValues x = range(c.low, c.high, c.points);
        const tValues y = evaluate(c.coefficients, x);
        const tFit f = fit(x, y, c.order);
        ASSERT_EQ(f.code, 0);
        // The constant has a span of 0, which would leave no tolerance at all; its value 3.5 steps
        // in and allows 3.5e-12.
        const double tolerance = 1e-12 * std::max(span(y), std::fabs(y[0]));
        // The polynomials are compared by value, also between the sample points, because the size
        // of a coefficient says little over a wide range: -1e-11 at power 4 still contributes
        // about -20.7 at x = 1200.
        for (const double v : range(c.low, c.high, 101))
            EXPECT_NEAR(horner(f.coefficients, v), horner(c.coefficients, v), tolerance) << v;
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_NEAR(f.fitted[i], y[i], tolerance);
    }
}

// Refits of TEDS curve segments and smooth data, against the exact least-squares polynomial of the
// same points: at most ten times numpy.polyfit's error, or under 1e-12 of the span.
TEST(PolynomialFit, AsAccurateAsNumpyPolyfit) {
    for (const tPolyfitReference& r : kPolyfitReferences) {
        SCOPED_TRACE(r.name);
        const tValues x(r.x, r.x + r.points), y(r.y, r.y + r.points);
        const tFit f = fit(x, y, r.order);
        ASSERT_GE(f.code, 0);
        // Above order 25 the fit reports its warning instead of 0, which is why the check before
        // this one accepts positive codes.
        EXPECT_EQ(f.code, r.order > 25 ? kFitHighPowersZeroed : 0);
        // The ends are searched for, so the points need not be sorted.
        const tValues grid = range(*std::min_element(x.begin(), x.end()),
                                   *std::max_element(x.begin(), x.end()), kPolyfitReferenceGrid);
        double error = 0.0;
        for (size_t i = 0; i < grid.size(); ++i)
            error = std::max(error, std::fabs(horner(f.coefficients, grid[i]) - r.exactOnGrid[i]));
        EXPECT_LE(error, std::max(10.0 * r.numpyError, 1e-12 * span(y))) << "numpy: " << r.numpyError;
    }
}

// Fitted without scaling the columns, these refits were wrong at the sample points by 0.76 % to
// 110 % of the electrical span and still reported success.
TEST(PolynomialFit, WideRangesRefitAtTheSamplePoints) {
    // Picked by position, so the wide-range sets must remain the first five in the reference
    // table.
    for (int index : {0, 1, 2, 3, 4}) {
        const tPolyfitReference& r = kPolyfitReferences[index];
        SCOPED_TRACE(r.name);
        const tValues x(r.x, r.x + r.points), y(r.y, r.y + r.points);
        const tFit f = fit(x, y, r.order);
        ASSERT_EQ(f.code, 0);
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_NEAR(f.fitted[i], y[i], 2e-15 * span(y));
    }
}

TEST(PolynomialFit, ZeroColumnContributesNothing) {
    // Every x is 0: the columns of the powers above 0 are zero and their singular values 0.
    const tValues x(6, 0.0), y = {1, 2, 3, 4, 5, 6};
    const tFit f = fit(x, y, 3);
    ASSERT_EQ(f.code, 0);
    // With only the constant left, the fit is the mean, 21 / 6 = 3.5. The squared deviations 6.25,
    // 2.25 and 0.25 occur twice each and add up to the 17.5 below.
    EXPECT_DOUBLE_EQ(f.coefficients[0], 3.5);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(f.coefficients[size_t(k)], 0.0);
    EXPECT_DOUBLE_EQ(f.meanSquaredError, 17.5 / 6.0);
}

// Points on fewer distinct x than the fit has columns: the least-squares optimum is unique in its
// fitted values (the mean of y at each x) though not in its coefficients. Singular values at
// rounding level must drop out, not divide the data.
TEST(PolynomialFit, RankDeficientDataReachesTheOptimum) {
    // Order 6 has seven columns, but equal x make them multiples of one another, leaving rank 1.
    // Two distinct x leave rank 2 of 4, three leave rank 3 of 6. Having as many points as columns,
    // or far more, does not change that.
    struct {
        const char* name;
        tValues x;
        int order;
    } cases[] = {
        {"7 equal x, order 6", tValues(7, 119.25), 6},
        {"8 equal x, order 6", tValues(8, 119.25), 6},
        {"120 equal x, order 6", tValues(120, 119.25), 6},
        {"two distinct x, order 3", {1, 1, 1, 1, 3, 3, 3, 3}, 3},
        {"three distinct x, order 5", {-2, -2, 0.5, 0.5, 0.5, 7, 7, 7}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tValues y;
        for (size_t i = 0; i < c.x.size(); ++i)
            y.push_back(std::sin(double(i) * 1.3) * 4.0 + c.x[i]);
        // The optimum: every fitted value is the mean of y over the points with the same x.
        tValues optimum(c.x.size());
        double optimumError = 0.0;
        for (size_t i = 0; i < c.x.size(); ++i) {
            double sum = 0.0;
            int count = 0;
            for (size_t k = 0; k < c.x.size(); ++k)
                if (c.x[k] == c.x[i]) {
                    sum += y[k];
                    ++count;
                }
            optimum[i] = sum / count;
            optimumError += (y[i] - optimum[i]) * (y[i] - optimum[i]) / double(c.x.size());
        }
        const tFit f = fit(c.x, y, c.order);
        ASSERT_EQ(f.code, 0);
        double fittedOff = 0.0, polynomialOff = 0.0;
        for (size_t i = 0; i < c.x.size(); ++i) {
            // Two separate checks: the fitted values may be right while the returned coefficients
            // are large, cancel badly and miss the optimum when they are evaluated.
            fittedOff = std::max(fittedOff, std::fabs(f.fitted[i] - optimum[i]));
            polynomialOff = std::max(polynomialOff, std::fabs(horner(f.coefficients, c.x[i]) - optimum[i]));
        }
        EXPECT_LT(fittedOff, 1e-9);
        EXPECT_LT(polynomialOff, 1e-9);
        // A relative tolerance works because y varies among points of equal x, so the optimum's
        // error is above 0 in each case.
        EXPECT_NEAR(f.meanSquaredError, optimumError, 1e-9 * optimumError);
    }
}

// Zero weights take points out of the fit: fewer weighted points than free terms leave the fit
// undetermined, which is too few points, not a fit of zeros.
TEST(PolynomialFit, TooFewWeightedPointsAreTooFewPoints) {
    const tValues x = range(0, 4, 5), y = evaluate({1, -2, 0.5}, x);
    // What counts is the number of nonzero weights against the free terms, three at order 2 less
    // the fixed ones. Two points are too few for three terms but enough once power 0 is fixed; one
    // point is not.
    struct {
        const char* name;
        tValues weights;
        std::vector<int32_t> fixedPowers;
        int32_t code;
    } cases[] = {
        {"all zero", {0, 0, 0, 0, 0}, {}, kFitTooFewPoints},
        {"two of three terms", {0, 1, 0, 2, 0}, {}, kFitTooFewPoints},
        {"three, negative weights count", {0, -1, 0, 2, 3}, {}, 0},
        {"two with power 0 fixed", {0, 1, 0, 2, 0}, {0}, 0},
        {"one with power 0 fixed", {0, 0, 0, 2, 0}, {0}, kFitTooFewPoints},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int method : {0, 1, 2}) {
            SCOPED_TRACE(method);
            // The fixed value 1.0 is the data's own constant, so the cases with and without a
            // fixed term expect the same coefficients.
            const tFit f = generalFit(x, y, 2, 0, method, c.weights.data(), c.fixedPowers,
                                      c.fixedPowers.empty() ? tValues{} : tValues{1.0});
            EXPECT_EQ(f.code, c.code);
            // The robust methods reweigh an exact interpolation by its rounding; only the plain
            // fit's coefficients are checked.
            for (size_t k = 0; k < f.coefficients.size(); ++k) {
                // A refused fit must leave NaN in all the coefficients, including a fixed one.
                if (c.code < 0) {
                    EXPECT_TRUE(std::isnan(f.coefficients[k])) << k;
                } else if (method == 0) {
                    EXPECT_NEAR(f.coefficients[k], (tValues{1, -2, 0.5})[k], 1e-9) << k;
                }
            }
        }
    }
}

// The 26 columns are the powers 0 to 25. An order of 30 still returns 31 coefficients, with the
// ones above 25 set to 0, so the caller's array is filled completely.
TEST(PolynomialFit, OrdersAboveTwentyFiveFitTwentySixColumns) {
    const tValues x = range(-1, 1, 40);
    const tValues y = evaluate({1, -1, 2}, x);
    const tFit f = fit(x, y, 30);
    ASSERT_EQ(f.code, kFitHighPowersZeroed);
    for (int k = 26; k <= 30; ++k)
        EXPECT_EQ(f.coefficients[size_t(k)], 0.0);
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(f.fitted[i], y[i], 1e-12);
}

TEST(PolynomialFit, ArgumentErrorsReachTheCallerWithoutUsableCoefficients) {
    const tValues x = range(0, 1, 5), y = evaluate({1, 2}, x);
    // The first row is the limit that must still work: five points for the five coefficients of
    // order 4. The rows with method 1 and 2 check that a bad algorithm is also reported through
    // the robust loops.
    struct {
        const char* name;
        int points, order, algorithm, method;
        int32_t code;
    } cases[] = {
        {"n = order + 1", 5, 4, 0, 0, 0},
        {"n = order", 5, 5, 0, 0, kFitTooFewPoints},
        {"negative order", 5, -1, 0, 0, kFitNegativeCount},
        {"negative algorithm", 5, 2, -1, 0, kFitBadAlgorithm},
        {"algorithm 7", 5, 2, 7, 0, kFitBadAlgorithm},
        {"negative algorithm, least absolute residual", 5, 2, -1, 1, kFitBadAlgorithm},
        {"negative algorithm, bisquare", 5, 2, -3, 2, kFitBadAlgorithm},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Six coefficients cover the highest order in the table, 5.
        tValues coefficients(6, 0.0), fitted(5);
        double meanSquaredError = 0.0;
        const int32_t code = generalPolynomialFit(x.data(), y.data(), nullptr, c.points, c.order, c.algorithm,
                                                  nullptr, nullptr, 0, fitted.data(), coefficients.data(),
                                                  &meanSquaredError, c.method, -1.0, -1.0, nullptr);
        EXPECT_EQ(code, c.code);
        // A negative order names no coefficients, so there is nothing to look at in that case.
        if (code < 0 && c.order >= 0) {
            for (int k = 0; k <= c.order; ++k)
                EXPECT_TRUE(std::isnan(coefficients[size_t(k)]));
        }
    }
    tValues coefficients(3);
    // Valid power and value pointers go with the count of -1, so the count alone is what gets
    // refused.
    const int32_t fixed = 1;
    EXPECT_EQ(generalPolynomialFit(x.data(), y.data(), nullptr, 5, 2, 0, &fixed, y.data(), -1, nullptr,
                                   coefficients.data(), nullptr, 0, -1.0, -1.0, nullptr),
              kFitNegativeCount);
    // Beyond the 32-bit range: refused before any point is read.
    EXPECT_EQ(polynomialFit(nullptr, nullptr, int64_t(1) << 31, 2, nullptr, coefficients.data(), nullptr),
              kFitTooManyPoints);
    EXPECT_TRUE(std::isnan(coefficients[0]));
    // Non-finite points are refused, not fitted into NaN coefficients.
    tValues bad = y;
    // One NaN in y, then one infinity in x: both inputs have to be checked.
    bad[2] = kNaN;
    EXPECT_EQ(fit(x, bad, 1).code, kAnalysisNonFinite);
    bad = x;
    bad[1] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(fit(bad, y, 1).code, kAnalysisNonFinite);
}

TEST(PolynomialFit, EveryAlgorithmSolvesTheSameProblem) {
    const tValues x = range(-1, 2, 15);
    tValues y = evaluate({0.5, -1, 2, 0.3}, x);
    // Offsets keep the residuals from vanishing. On an exact polynomial the weights would not
    // affect the solution, and an algorithm that ignored them would pass.
    for (size_t i = 0; i < y.size(); ++i)
        y[i] += (i % 3 == 0 ? 1e-3 : -5e-4); // not on the polynomial
    const tValues weights = range(0.5, 2, 15);
    // Once unweighted and once weighted. The cast gives both list elements the same type, which
    // the loop over a braced list needs.
    for (const double* w : {static_cast<const double*>(nullptr), weights.data()}) {
        tValues reference(4), referenceCovariance(16);
        // Zero columns are refused with a code of their own, before the reference solution is
        // computed into the same vector.
        ASSERT_EQ(polyFitByDecomposition(nullptr, 0, 0, y.data(), w, reference.data(), nullptr, nullptr,
                                         nullptr, 0),
                  kFitNoColumns);
        // The design matrix of order 3.
        tValues design;
        for (double v : x)
            for (int j = 0; j < 4; ++j)
                design.push_back(std::pow(v, j));
        ASSERT_EQ(polyFitByDecomposition(design.data(), 15, 4, y.data(), w, reference.data(), nullptr,
                                         nullptr, referenceCovariance.data(), 0),
                  0);
        // Algorithm 0 gave the reference, so 1 to 6 are measured against it.
        for (int algorithm = 1; algorithm <= 6; ++algorithm) {
            SCOPED_TRACE(algorithm);
            tValues c(4), fitted(15), covariance(16);
            double meanSquaredError = 0.0;
            ASSERT_EQ(polyFitByDecomposition(design.data(), 15, 4, y.data(), w, c.data(), fitted.data(),
                                             &meanSquaredError, covariance.data(), algorithm),
                      0);
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(c[size_t(k)], reference[size_t(k)], 1e-10);
            // One scale for all 16 elements, the first variance, since an off-diagonal element
            // near 0 would make a tolerance of its own meaningless.
            for (int k = 0; k < 16; ++k)
                EXPECT_NEAR(covariance[size_t(k)], referenceCovariance[size_t(k)],
                            1e-9 * std::fabs(referenceCovariance[0]));
            double expected = 0.0;
            ASSERT_EQ(fitMeanSquaredError(y.data(), fitted.data(), w, 15, &expected), 0);
            // Equal to the last bit: the reported error has to come from the returned fitted
            // values by the same arithmetic as fitMeanSquaredError.
            EXPECT_EQ(meanSquaredError, expected);
        }
    }
    // Two rows cannot determine three columns. The outputs are all null, so this also shows that
    // the size is refused without them.
    EXPECT_EQ(
        polyFitByDecomposition(x.data(), 2, 3, y.data(), nullptr, nullptr, nullptr, nullptr, nullptr, 0),
        kFitTooFewPoints);
}

TEST(PolynomialFit, FixedCoefficientsAreKeptAndTheRestFitted) {
    const tValues x = range(-2, 2, 12);
    const tValues y = evaluate({1, 2, 0.5, 3}, x);
    {
        // Power 0 named twice: the later value holds; power 9 is outside the order and ignored.
        const tFit f = generalFit(x, y, 3, 0, 0, nullptr, {0, 2, 0, 9}, {7, 0.5, 1, 100});
        ASSERT_EQ(f.code, 0);
        // Compared exactly, because fixed values are handed through and never pass the solver; the
        // fitted ones below get a tolerance.
        EXPECT_EQ(f.coefficients[0], 1.0);
        EXPECT_EQ(f.coefficients[2], 0.5);
        EXPECT_NEAR(f.coefficients[1], 2.0, 1e-12);
        EXPECT_NEAR(f.coefficients[3], 3.0, 1e-12);
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_NEAR(f.fitted[i], y[i], 1e-11);
        EXPECT_LT(f.meanSquaredError, 1e-20);
    }
    {
        // Everything fixed: no solve.
        const tFit f = generalFit(x, y, 1, 0, 0, nullptr, {0, 1}, {4, -1});
        ASSERT_EQ(f.code, 0);
        EXPECT_EQ(f.coefficients, (tValues{4, -1}));
        // The first x is -2, so 4 - 1 * -2 = 6. The data are a cubic and do not matter once both
        // terms are fixed.
        EXPECT_EQ(f.fitted[0], 4.0 + 2.0);
    }
    {
        // Order 30 with power 0 fixed: powers 1 to 25 fitted, 26 to 30 zero, warning 20031.
        const tValues many = range(-1, 1, 40);
        const tFit f = generalFit(many, evaluate({1, -1, 2}, many), 30, 0, 0, nullptr, {0}, {1});
        // Fixing a term must not shift the limit: the cut is by power, not by the number of
        // columns left to fit.
        ASSERT_EQ(f.code, kFitHighPowersZeroed);
        EXPECT_NEAR(f.coefficients[1], -1.0, 1e-9);
        for (int k = 26; k <= 30; ++k)
            EXPECT_EQ(f.coefficients[size_t(k)], 0.0);
    }
    // A failing solve reaches the caller.
    EXPECT_EQ(generalFit(x, y, 3, 9, 0, nullptr, {0}, {1}).code, kFitBadAlgorithm);
}

TEST(RobustFit, OutliersAreDiscountedExactDataEndsAtOnce) {
    const tValues x = range(0, 10, 21);
    tValues y = evaluate({2, 3}, x);
    // The point at x = 3.5 is lifted from 12.5 to 52.5. This moves the plain fit's intercept from
    // 2 to about 5.46 and its slope from 3 to about 2.69, well beyond the 0.5 asked for below.
    y[7] += 40.0;
    const tFit plain = generalFit(x, y, 1, 0, 0);
    EXPECT_GT(std::fabs(plain.coefficients[0] - 2.0), 0.5);
    for (int method : {1, 2}) {
        SCOPED_TRACE(method);
        const tFit f = generalFit(x, y, 1, 0, method);
        ASSERT_EQ(f.code, 0);
        EXPECT_NEAR(f.coefficients[0], 2.0, 1e-3);
        EXPECT_NEAR(f.coefficients[1], 3.0, 1e-3);
        // Fitted values and coefficients must belong to the same pass of the loop, not to two
        // successive ones.
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_NEAR(f.fitted[i], horner(f.coefficients, x[i]), 1e-12);
    }
    // Exact data: the bisquare scale is 0; the fit stops with the exact line instead of dividing by it.
    const tValues exact = evaluate({2, 3}, x);
    for (int method : {1, 2}) {
        SCOPED_TRACE(method);
        const tFit f = generalFit(x, exact, 1, 0, method);
        ASSERT_EQ(f.code, 0);
        EXPECT_NEAR(f.coefficients[0], 2.0, 1e-12);
        EXPECT_NEAR(f.coefficients[1], 3.0, 1e-12);
    }
}

TEST(RobustFit, LoopsEndWithoutALimitOfTheCallers) {
    // A tolerance nothing meets: without a limit the loops run to the default limit, the same
    // work as with that limit given, and no further.
    const tValues x = range(0, 1, 30);
    tValues y = evaluate({1, 1, 1}, x);
    for (size_t i = 0; i < y.size(); ++i)
        y[i] += std::sin(double(i) * 1.7) * 0.1;
    for (int method : {1, 2}) {
        SCOPED_TRACE(method);
        // Counts allocations as a measure of the passes made, since each pass solves again. The
        // call with 0 disarms any failure and starts the count anew.
        auto callsFor = [&](const int32_t* limit) {
            tValues c(3), fitted(30);
            analysisFailAllocationAt(0);
            // Running into the limit is no error: the code is still 0.
            EXPECT_EQ(generalPolynomialFit(x.data(), y.data(), nullptr, 30, 2, 0, nullptr, nullptr, 0,
                                           fitted.data(), c.data(), nullptr, method, 1e-300, -1.0, limit),
                      0);
            return analysisAllocationCalls();
        };
        const int32_t limit = kFitDefaultIterationLimit, one = 1;
        EXPECT_EQ(callsFor(nullptr), callsFor(&limit));
        // Shows that the count does grow with the passes; otherwise the equality above would hold
        // whatever the loops did.
        EXPECT_LT(callsFor(&one), callsFor(&limit));
    }
}

TEST(RobustFit, ConvergenceTests) {
    // The second coefficient changes by 1 in about 100, some 1 %. That passes the tolerance 0.02
    // and fails 1e-4, so the change is judged relative to the coefficient.
    const double now[] = {1.0, 100.0}, before[] = {1.0, 101.0};
    const int32_t limit = 3;
    // Every coefficient must have converged, not one of them.
    EXPECT_FALSE(coefficientsConverged(1, nullptr, now, before, 2, 1e-4));
    EXPECT_TRUE(coefficientsConverged(1, nullptr, now, before, 2, 0.02));
    // In pass 0 there is nothing earlier to compare with, so even equal values do not count as
    // converged.
    EXPECT_FALSE(coefficientsConverged(0, nullptr, now, now, 2, 0.02));
    // Reaching the limit ends the loop whatever the change: the same values and tolerance failed
    // in pass 1.
    EXPECT_TRUE(coefficientsConverged(3, &limit, now, before, 2, 1e-4));
    const double nan[] = {kNaN, 1.0};
    // Pass 2 is still below the limit of 3, and NaN must not look like an unchanged value. Such a
    // loop goes on until the limit ends it.
    EXPECT_FALSE(coefficientsConverged(2, &limit, nan, nan, 2, 0.02));

    EXPECT_FALSE(errorConverged(0, nullptr, 1.0, 1.0, 1e-4, -1.0));
    EXPECT_TRUE(errorConverged(1, nullptr, 1.0, 1.0, 1e-4, -1.0));
    // A change of 10 % is far above 1e-4. The next check differs only in its last argument, 0.95
    // instead of -1.0, and that alone ends the loop.
    EXPECT_FALSE(errorConverged(1, nullptr, 1.0, 0.9, 1e-4, -1.0));
    EXPECT_TRUE(errorConverged(1, nullptr, 1.0, 0.9, 1e-4, 0.95));
    EXPECT_TRUE(errorConverged(3, &limit, 1.0, 0.5, 1e-4, -1.0));
    EXPECT_FALSE(errorConverged(1, nullptr, kNaN, kNaN, 1e-4, -1.0));
}

TEST(MeanSquaredError, ShorterLengthAndWeights) {
    // Only the first three pairs are compared: the squares 1, 0 and 4 give 5 / 3. The code reports
    // the different lengths, but the result is still written.
    const double y[] = {1, 2, 3, 4, 5}, fitted[] = {2, 2, 5};
    double result = 0.0;
    EXPECT_EQ(meanSquaredErrorUnweighted(y, 5, fitted, 3, &result), kFitLengthsDiffer);
    EXPECT_EQ(result, 5.0 / 3.0);
    EXPECT_EQ(meanSquaredErrorUnweighted(y, 0, fitted, 3, &result), kAnalysisSizeTooSmall);
    // A weight counts by its magnitude, and the sum is divided by the number of points, not by the
    // weights: (2 * 1 + 7 * 0 + 1 * 4) / 3 = 2.
    const double weights[] = {2, 7, -1};
    EXPECT_EQ(fitMeanSquaredError(y, fitted, weights, 3, &result), 0);
    EXPECT_EQ(result, 2.0);
    EXPECT_EQ(fitMeanSquaredError(y, fitted, nullptr, 0, &result), kAnalysisSizeTooSmall);
}

} // namespace
