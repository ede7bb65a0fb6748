/*
 * Fits a polynomial to points (x, y) by weighted least squares, or by one of two robust methods
 * that repeat such a fit with new weights. polynomialFit hands over to generalPolynomialFit, which
 * checks the counts and has a matrix of powers of x built, leaving out powers whose coefficients
 * are fixed. solveWithMethod then picks the plain fit or a robust loop, and their solves run
 * through polyFitByDecomposition, which picks SVD, QR or the normal equations by algorithm number.
 * Negative codes are errors and end the work at once; a failed fit leaves NaN in the coefficients.
 */
#include "analysis/polynomialFit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "analysis/matrixRoutines.h"
#include "analysis/workBlock.h"

namespace nQZTOVK100 {

namespace {

// Spacing of doubles at 1.0 (2^-52), the unit for deciding which singular values are mere
// rounding.
constexpr double kEpsilon = 2.220446049250313e-16;
constexpr double kDefaultRelativeTolerance = 0.0001;
// Cut-off of the bisquare weight, in standard deviations: a residual beyond 4.685 sigma gets
// weight zero.
constexpr double kBisquareTuning = 4.685;
// For normally distributed errors the median absolute deviation is about 0.6745 sigma, so dividing
// by this turns the one into an estimate of the other.
constexpr double kMadToSigma = 0.6745;

// Serves both as an element count and as the offset of a row's start. The factors are widened
// before the product: 50000 x 50000 is 2.5e9, which no int32_t holds.
size_t cells(int32_t rows, int32_t columns) {
    return size_t(rows) * size_t(columns);
}

// Null weights mean weight 1 for each point, and a negative weight counts by its magnitude, so the
// square roots taken of the result stay real.
double weightOf(const double* weights, int32_t i) {
    return weights != nullptr ? std::fabs(weights[i]) : 1.0;
}

// The least-squares solution in the sense of the SVD road: the columns are divided by their largest
// magnitude first. An unscaled Vandermonde matrix of x up to 1e3 or more spans so many orders of
// magnitude that the small singular values, and with them the solution, lose every digit.
int32_t solveBySVD(double* work, int32_t n, int32_t m, const double* b, double* coefficients,
                   double* covariance) {
    // The buffer sizes rely on n >= m, which polyFitByDecomposition checks before coming here: the
    // reduced U is then n x m, with m singular values and an m x m V. The work matrix is the
    // caller's copy and is overwritten.
    tWorkBlock<double> scale, u, s, v;
    int32_t code = scale.allocate(size_t(m));
    if (code == 0)
        code = u.allocate(cells(n, m));
    if (code == 0)
        code = s.allocate(size_t(m));
    if (code == 0)
        code = v.allocate(cells(m, m));
    if (code != 0)
        return code;
    for (int32_t j = 0; j < m; ++j) {
        double largest = 0.0;
        for (int32_t i = 0; i < n; ++i)
            largest = std::max(largest, std::fabs(work[cells(i, m) + j]));
        // A zero column stays as it is: its singular value is 0 and it contributes nothing.
        scale[size_t(j)] = largest > 0.0 ? largest : 1.0;
        // Dividing column j by its largest magnitude puts its entries in -1 to 1. It also changes
        // the unknown: the solver now finds coefficient times scale, which has to be undone after
        // the solve.
        if (largest > 0.0)
            for (int32_t i = 0; i < n; ++i)
                work[cells(i, m) + j] /= largest;
    }
    if (code = decomposeSVD(work, n, m, u.get(), s.get(), v.get(), false); code < 0)
        return code;
    // Singular values at rounding level carry no information about the data; dividing by them
    // turns rank-deficient input (repeated x) into coefficients of 1e39 and garbage fitted values.
    const double tolerance = double(n) * s[0] * kEpsilon;
    // The tolerance is absolute, taken from the largest singular value s[0]. With 100 points and
    // s[0] = 10 it is about 2.2e-13. For an all-zero matrix it is 0, and the strict comparison in
    // svdSolve still drops each zero singular value instead of dividing by it.
    if (code =
            combineAnalysisCodes(code, svdSolve(u.get(), s.get(), v.get(), n, m, b, tolerance, coefficients));
        code < 0)
        return code;
    // Back to the caller's units: if a column was divided by 1000 and the scaled solution is 5,
    // the coefficient is 0.005.
    for (int32_t j = 0; j < m; ++j)
        coefficients[j] /= scale[size_t(j)];
    if (covariance != nullptr) {
        // V diag(1 / s^2) V^T of the scaled problem, scaled back.
        for (int32_t i = 0; i < m; ++i)
            for (int32_t k = 0; k < m; ++k) {
                // The sum leaves out the same singular values as svdSolve, so a dropped direction
                // adds nothing rather than an enormous variance. No residual variance is
                // multiplied in; with full rank the result is the inverse of A^T W A.
                double sum = 0.0;
                for (int32_t j = 0; j < m; ++j)
                    if (s[size_t(j)] > tolerance)
                        sum += v[cells(i, m) + j] * v[cells(k, m) + j] / (s[size_t(j)] * s[size_t(j)]);
                covariance[cells(i, m) + k] = sum / (scale[size_t(i)] * scale[size_t(k)]);
            }
    }
    return code;
}

int32_t solveByQR(double* work, int32_t n, int32_t m, const double* b, double* coefficients,
                  double* covariance) {
    // Q needs only n x m because the economy form is asked for. This road has no cut-off for small
    // pivots and does not scale the columns, unlike solveBySVD.
    tWorkBlock<double> q, c;
    int32_t code = q.allocate(cells(n, m));
    if (code == 0)
        code = c.allocate(size_t(m));
    if (code != 0)
        return code;
    // R (m x m) is written over the first m rows of the work matrix.
    if (code = decomposeQR(work, n, m, true, q.get(), nullptr); code < 0)
        return code;
    // b is passed as a 1 x n row, so b^T Q gives the m values of Q^T b without transposing Q. R x
    // = Q^T b is then solved from the last coefficient upwards.
    if (code = combineAnalysisCodes(code, multiplyMatrices(b, q.get(), 1, n, m, c.get())); code < 0)
        return code;
    if (code = combineAnalysisCodes(code, backSubstituteUpper(work, c.get(), m, coefficients)); code < 0)
        return code;
    if (covariance != nullptr) {
        // (R^T R)^-1 = R^-1 R^-T, R^-1 a column at a time (kept in its rows, as its transpose).
        tWorkBlock<double> inverseT;
        if (int32_t failed = inverseT.allocate(cells(m, m)); failed != 0)
            return failed;
        // Row j starts as the unit vector e_j and is solved in place, so it ends as column j of
        // R^-1. The work matrix must still hold R here, which is why nothing may reuse it after
        // the decomposition.
        for (int32_t j = 0; j < m; ++j) {
            double* column = inverseT.get() + cells(j, m);
            std::fill(column, column + m, 0.0);
            column[j] = 1.0;
            if (code = combineAnalysisCodes(code, backSubstituteUpper(work, column, m, nullptr)); code < 0)
                return code;
        }
        for (int32_t i = 0; i < m; ++i)
            for (int32_t k = 0; k < m; ++k) {
                // Element (i, k) of R^-1 R^-T is the product of rows i and k of R^-1. As inverseT
                // holds the transpose, the sum runs down its columns i and k.
                double sum = 0.0;
                for (int32_t j = 0; j < m; ++j)
                    sum += inverseT[cells(j, m) + i] * inverseT[cells(j, m) + k];
                covariance[cells(i, m) + k] = sum;
            }
    }
    return code;
}

// N = A^T W A and b = A^T W y, four rows at a time.
void buildNormalEquations(const double* a, int32_t n, int32_t m, const double* y, const double* weights,
                          double* normal, double* b) {
    std::fill(normal, normal + cells(m, m), 0.0);
    std::fill(b, b + m, 0.0);
    int32_t i = 0;
    // Only full blocks of four rows run here; the loop after it takes the rest. With n = 10 the
    // blocks start at rows 0 and 4, and rows 8 and 9 are added singly.
    for (; i + 4 <= n; i += 4) {
        const double* r0 = a + cells(i, m);
        const double* r1 = r0 + m;
        const double* r2 = r1 + m;
        const double* r3 = r2 + m;
        // Fetches the first row of the next block ahead of its use, and only when that whole block
        // exists, so the address stays inside the matrix.
        if (i + 8 <= n)
            __builtin_prefetch(r0 + cells(4, m));
        const double w0 = weightOf(weights, i), w1 = weightOf(weights, i + 1);
        const double w2 = weightOf(weights, i + 2), w3 = weightOf(weights, i + 3);
        for (int32_t j = 0; j < m; ++j) {
            const double p0 = w0 * r0[j], p1 = w1 * r1[j], p2 = w2 * r2[j], p3 = w3 * r3[j];
            // N is symmetric, so k starts at j and only the upper triangle is summed, about half
            // the work.
            for (int32_t k = j; k < m; ++k)
                normal[cells(j, m) + k] += p0 * r0[k] + p1 * r1[k] + p2 * r2[k] + p3 * r3[k];
            b[j] += p0 * y[i] + p1 * y[i + 1] + p2 * y[i + 2] + p3 * y[i + 3];
        }
    }
    for (; i < n; ++i) {
        const double* row = a + cells(i, m);
        const double w = weightOf(weights, i);
        for (int32_t j = 0; j < m; ++j) {
            const double p = w * row[j];
            for (int32_t k = j; k < m; ++k)
                normal[cells(j, m) + k] += p * row[k];
            b[j] += p * y[i];
        }
    }
    // Copies the upper triangle into the lower. Both solvers need it: solveLinearSystem takes the
    // full matrix, and solvePositiveDefinite is called with mode 0, which reads the lower
    // triangle.
    for (int32_t j = 0; j < m; ++j)
        for (int32_t k = 0; k < j; ++k)
            normal[cells(j, m) + k] = normal[cells(k, m) + j];
}

int32_t solveNormalEquations(const double* a, int32_t n, int32_t m, const double* y, const double* weights,
                             int32_t algorithm, double* coefficients, double* covariance) {
    // Needs just m x m and m doubles, however many points there are. The price is precision:
    // forming A^T W A squares the condition number of the weighted matrix, so this road loses
    // digits sooner than QR or SVD on badly scaled powers.
    tWorkBlock<double> normal, b;
    int32_t code = normal.allocate(cells(m, m));
    if (code == 0)
        code = b.allocate(size_t(m));
    if (code != 0)
        return code;
    buildNormalEquations(a, n, m, y, weights, normal.get(), b.get());
    code = algorithm == 4 ? solveLinearSystem(normal.get(), m, b.get(), coefficients)
                          : solvePositiveDefinite(normal.get(), m, 0, b.get(), coefficients);
    if (code < 0 || covariance == nullptr)
        return code;
    // The covariance is N^-1, found by solving N X = I. The Cholesky road passes all m columns of
    // the identity in one call.
    if (algorithm == 5) {
        tWorkBlock<double> identity;
        if (int32_t failed = identity.allocate(cells(m, m)); failed != 0)
            return failed;
        std::fill(identity.get(), identity.get() + cells(m, m), 0.0);
        for (int32_t j = 0; j < m; ++j)
            identity[cells(j, m) + j] = 1.0;
        return combineAnalysisCodes(
            code, solvePositiveDefiniteMulti(normal.get(), m, 0, identity.get(), m, covariance));
    }
    tWorkBlock<double> unit, column;
    int32_t failed = unit.allocate(size_t(m));
    if (failed == 0)
        failed = column.allocate(size_t(m));
    if (failed != 0)
        return failed;
    // The LU road solves for one column of the inverse at a time. This can reuse N because
    // solveLinearSystem decomposes a copy of it. The loop stops after the first error, leaving the
    // later columns unset.
    for (int32_t j = 0; j < m && code >= 0; ++j) {
        std::fill(unit.get(), unit.get() + m, 0.0);
        unit[size_t(j)] = 1.0;
        code = combineAnalysisCodes(code, solveLinearSystem(normal.get(), m, unit.get(), column.get()));
        for (int32_t i = 0; i < m; ++i)
            covariance[cells(i, m) + j] = column[size_t(i)];
    }
    return code;
}

// The caller's fitted-value buffer, or a scratch one when the caller gives none.
int32_t fittedValuesBuffer(double* fitted, int32_t n, tWorkBlock<double>& scratch, double** values) {
    *values = fitted;
    // The returned pointer may point into scratch, so the caller has to keep scratch alive for as
    // long as it uses the values.
    if (fitted != nullptr)
        return 0;
    const int32_t code = scratch.allocate(size_t(n));
    *values = scratch.get();
    return code;
}

// Fitted values by Horner's rule over coefficients 0 to order.
void evaluateAll(const double* x, int32_t n, const double* coefficients, int32_t order, double* fitted) {
    // Starts at the highest power and needs one multiplication for each lower one. With
    // coefficients 1, 2, 3 and x = 2 the sum goes 3, then 3 * 2 + 2 = 8, then 8 * 2 + 1 = 17.
    for (int32_t i = 0; i < n; ++i) {
        double sum = coefficients[order];
        for (int32_t k = order - 1; k >= 0; --k)
            sum = sum * x[i] + coefficients[k];
        fitted[i] = sum;
    }
}

// What the robust methods' loops stop by: a relative tolerance <= 0 means 0.0001, and without a
// limit of the caller's they end after kFitDefaultIterationLimit iterations (NaN never converges).
struct tRobustLoop {
    // A NaN tolerance fails the > 0 test as well and so falls back to the default.
    tRobustLoop(double relativeTolerance, const int32_t* iterationLimit)
        : tolerance(relativeTolerance > 0.0 ? relativeTolerance : kDefaultRelativeTolerance),
          limit(iterationLimit != nullptr ? iterationLimit : &defaultLimit) {}
    // Not copyable, because limit may point to the object's own defaultLimit; a copy would keep
    // pointing into the object it was copied from.
    tRobustLoop(const tRobustLoop&) = delete;
    tRobustLoop& operator=(const tRobustLoop&) = delete;

    // Declared before limit, which may take its address; the value is in place by the time the
    // loops read it through the pointer.
    const int32_t defaultLimit = kFitDefaultIterationLimit;
    const double tolerance;
    const int32_t* const limit;
};

// One solve of the robust methods: coefficients and fitted values.
int32_t solveWeighted(const double* a, int32_t n, int32_t m, const double* y, const double* weights,
                      double* coefficients, double* fitted, int32_t algorithm) {
    return polyFitByDecomposition(a, n, m, y, weights, coefficients, fitted, nullptr, nullptr, algorithm);
}

// Solves with the method asked for.
int32_t solveWithMethod(const double* a, int32_t n, int32_t m, const double* y, const double* weights,
                        double* coefficients, double* fitted, double* meanSquaredError, int32_t algorithm,
                        int32_t method, double relativeTolerance, double errorFloor,
                        const int32_t* iterationLimit) {
    // Method 1 writes a mean absolute error into the meanSquaredError slot, the other methods a
    // mean squared one. A method other than 1 or 2 gives the plain fit, and errorFloor has an
    // effect for method 1 only.
    if (method == 1)
        return leastAbsoluteResidualFit(a, n, m, y, weights, coefficients, fitted, meanSquaredError,
                                        algorithm, relativeTolerance, errorFloor, iterationLimit);
    if (method == 2)
        return bisquareFit(a, n, m, y, weights, coefficients, fitted, meanSquaredError, algorithm,
                           relativeTolerance, iterationLimit);
    return polyFitByDecomposition(a, n, m, y, weights, coefficients, fitted, meanSquaredError, nullptr,
                                  algorithm);
}

int32_t fitWithFixedCoefficients(const double* x, const double* y, const double* weights, int32_t n,
                                 int32_t order, int32_t algorithm, const int32_t* fixedPowers,
                                 const double* fixedValues, int32_t fixedCount, double* fitted,
                                 double* coefficients, double* meanSquaredError, int32_t method,
                                 double relativeTolerance, double errorFloor, const int32_t* iterationLimit) {
    // For each power: -1 free, else the index of its fixed value (a later one wins).
    tWorkBlock<int32_t> fixedAt;
    // One entry for each power 0 to order; the sum is formed in size_t so that order + 1 cannot
    // overflow.
    if (int32_t code = fixedAt.allocate(size_t(order) + 1); code != 0)
        return code;
    std::fill(fixedAt.get(), fixedAt.get() + order + 1, -1);
    for (int32_t f = 0; f < fixedCount; ++f)
        if (fixedPowers[f] >= 0 && fixedPowers[f] <= order)
            fixedAt[size_t(fixedPowers[f])] = f;

    int32_t code = 0;
    int32_t highest = order;
    if (order > kFitHighestPower) {
        code = kFitHighPowersZeroed;
        // Looks for the second free power, so that up to two free powers are still solved for even
        // when they lie above kFitHighestPower, as when the lower ones are all fixed. Free powers
        // beyond highest get coefficient 0. With fewer than two free powers highest stays at
        // order.
        int32_t freeSeen = 0;
        for (int32_t p = 0; p <= order; ++p)
            if (fixedAt[size_t(p)] < 0 && ++freeSeen == 2) {
                highest = std::max(p, kFitHighestPower);
                break;
            }
    }
    // Counted from the table, not as order + 1 - fixedCount, since a fixed power may be repeated
    // or out of range. If nothing is free the solve is skipped and the coefficients are just the
    // fixed values.
    int32_t freeCount = 0;
    for (int32_t p = 0; p <= highest; ++p)
        freeCount += fixedAt[size_t(p)] < 0 ? 1 : 0;

    tWorkBlock<double> solved;
    if (freeCount > 0) {
        tWorkBlock<double> design, adjusted;
        int32_t failed = design.allocate(cells(n, freeCount));
        if (failed == 0)
            failed = adjusted.allocate(size_t(n));
        if (failed == 0)
            failed = solved.allocate(size_t(freeCount));
        if (failed != 0)
            return failed;
        for (int32_t i = 0; i < n; ++i) {
            double* row = design.get() + cells(i, freeCount);
            // Fixed terms move to the right-hand side, and only free powers get a column. With
            // order 2, power 1 fixed at 2, x = 3 and y = 20, the row becomes 1, 9 and the adjusted
            // y is 20 - 2 * 3 = 14. The loop runs to order, past highest, so that fixed terms up
            // there are subtracted too.
            double power = 1.0, rest = y[i];
            int32_t column = 0;
            for (int32_t p = 0; p <= order; ++p, power *= x[i]) {
                if (fixedAt[size_t(p)] >= 0)
                    rest -= fixedValues[fixedAt[size_t(p)]] * power;
                else if (p <= highest)
                    row[column++] = power;
            }
            adjusted[size_t(i)] = rest;
        }
        // Fitted values and error are not asked for here: they would belong to the adjusted y,
        // without the fixed terms. They are worked out below from the full set of coefficients.
        const int32_t solve =
            solveWithMethod(design.get(), n, freeCount, adjusted.get(), weights, solved.get(), nullptr,
                            nullptr, algorithm, method, relativeTolerance, errorFloor, iterationLimit);
        if (solve < 0)
            return solve;
        // A warning from the solve takes precedence over the one about zeroed powers.
        code = solve != 0 ? solve : code;
    }
    // The column counter advances only for free powers up to highest, the order in which the
    // design rows were filled. The two loops have to keep the same conditions, or coefficients
    // would land on the wrong powers.
    for (int32_t p = 0, column = 0; p <= order; ++p) {
        if (fixedAt[size_t(p)] >= 0)
            coefficients[p] = fixedValues[fixedAt[size_t(p)]];
        else
            coefficients[p] = p <= highest ? solved[size_t(column++)] : 0.0;
    }
    if (fitted == nullptr && meanSquaredError == nullptr)
        return code;
    tWorkBlock<double> scratch;
    double* values = nullptr;
    if (int32_t failed = fittedValuesBuffer(fitted, n, scratch, &values); failed != 0)
        return failed;
    // The values include the fixed terms, so they compare with the caller's original y. The error
    // taken from them is the mean squared one, whichever method did the solve.
    evaluateAll(x, n, coefficients, order, values);
    if (meanSquaredError != nullptr)
        code = combineAnalysisCodes(code, fitMeanSquaredError(y, values, weights, n, meanSquaredError));
    return code;
}

int32_t fitWithoutFixedCoefficients(const double* x, const double* y, const double* weights, int32_t n,
                                    int32_t order, int32_t algorithm, double* fitted, double* coefficients,
                                    double* meanSquaredError, int32_t method, double relativeTolerance,
                                    double errorFloor, const int32_t* iterationLimit) {
    // Powers above kFitHighestPower get no column at all, so the matrix stays narrow however large
    // order is.
    const int32_t columns = std::min(order, kFitHighestPower) + 1;
    tWorkBlock<double> design;
    if (int32_t code = design.allocate(cells(n, columns)); code != 0)
        return code;
    for (int32_t i = 0; i < n; ++i) {
        double* row = design.get() + cells(i, columns);
        double power = 1.0;
        for (int32_t j = 0; j < columns; ++j, power *= x[i])
            row[j] = power;
    }
    int32_t code =
        solveWithMethod(design.get(), n, columns, y, weights, coefficients, fitted, meanSquaredError,
                        algorithm, method, relativeTolerance, errorFloor, iterationLimit);
    // The caller's array has order + 1 entries, and the solve filled only the first ones. Setting
    // the rest to zero leaves the fitted values and the error as they are, since those powers took
    // no part. A warning from the solve is kept in preference to this one.
    if (code >= 0 && order > kFitHighestPower) {
        std::fill(coefficients + columns, coefficients + order + 1, 0.0);
        if (code == 0)
            code = kFitHighPowersZeroed;
    }
    return code;
}

} // namespace

int32_t polynomialFit(const double* x, const double* y, int64_t n, int32_t order, double* fitted,
                      double* coefficients, double* meanSquaredError) {
    // The count has to fit in int32_t before it is narrowed below; otherwise a huge n would wrap
    // round to some smaller count. The coefficients are set to NaN here because this path never
    // reaches generalPolynomialFit, which does so for its own failures.
    if (n > std::numeric_limits<int32_t>::max() || n < std::numeric_limits<int32_t>::min()) {
        if (order >= 0)
            std::fill(coefficients, coefficients + size_t(order) + 1,
                      std::numeric_limits<double>::quiet_NaN());
        return kFitTooManyPoints;
    }
    // Plain unweighted fit by SVD: algorithm 0, method 0, no fixed coefficients. The tolerance,
    // floor and limit at the end matter only to the robust methods.
    return generalPolynomialFit(x, y, nullptr, int32_t(n), order, 0, nullptr, nullptr, 0, fitted,
                                coefficients, meanSquaredError, 0, -1.0, -1.0, nullptr);
}

int32_t generalPolynomialFit(const double* x, const double* y, const double* weights, int32_t n,
                             int32_t order, int32_t algorithm, const int32_t* fixedPowers,
                             const double* fixedValues, int32_t fixedCount, double* fitted,
                             double* coefficients, double* meanSquaredError, int32_t method,
                             double relativeTolerance, double errorFloor, const int32_t* iterationLimit) {
    // Returns without touching the coefficients, as a negative order gives the array no usable
    // length.
    if (fixedCount < 0 || order < 0)
        return kFitNegativeCount;
    // Points the caller weighs by zero take no part in the fit.
    int32_t weighted = n;
    if (weights != nullptr)
        weighted =
            int32_t(std::count_if(weights, weights + std::max(n, 0), [](double w) { return w != 0.0; }));
    int32_t code = 0;
    // There must be at least as many weighted points as free coefficients. Order 3 with one fixed
    // value leaves 3 unknowns: 3 points pass (3 <= 2 is false), 2 points fail. Repeated or
    // out-of-range fixed powers make this test too lenient, but the solvers compare n with the
    // real column count again.
    if (int64_t(weighted) <= int64_t(order) - fixedCount)
        code = kFitTooFewPoints;
    else if (fixedCount > 0 && fixedPowers != nullptr && fixedValues != nullptr)
        code = fitWithFixedCoefficients(x, y, weights, n, order, algorithm, fixedPowers, fixedValues,
                                        fixedCount, fitted, coefficients, meanSquaredError, method,
                                        relativeTolerance, errorFloor, iterationLimit);
    else
        code = fitWithoutFixedCoefficients(x, y, weights, n, order, algorithm, fitted, coefficients,
                                           meanSquaredError, method, relativeTolerance, errorFloor,
                                           iterationLimit);
    // A failed fit leaves no coefficients that could pass for a result.
    if (code < 0)
        std::fill(coefficients, coefficients + size_t(order) + 1, std::numeric_limits<double>::quiet_NaN());
    return code;
}

int32_t polyFitByDecomposition(const double* a, int32_t n, int32_t m, const double* y, const double* weights,
                               double* coefficients, double* fitted, double* meanSquaredError,
                               double* covariance, int32_t algorithm) {
    // These checks come before any allocation, and together they guarantee n >= m >= 1 to the
    // solvers below.
    if (m < 1)
        return kFitNoColumns;
    if (n < m)
        return kFitTooFewPoints;
    if (algorithm < 0 || algorithm > 6)
        return kFitBadAlgorithm;
    // Every road refuses non-finite data, the normal equations' and the right-hand side's too.
    if (containsNonFinite(a, int64_t(cells(n, m))) || containsNonFinite(y, n) ||
        (weights != nullptr && containsNonFinite(weights, n)))
        return kAnalysisNonFinite;
    int32_t code = 0;
    if (algorithm == 4 || algorithm == 5) {
        code = solveNormalEquations(a, n, m, y, weights, algorithm, coefficients, covariance);
    } else {
        // The decompositions work in place, so they get copies; the original matrix is still
        // needed for the fitted values.
        tWorkBlock<double> work, b;
        code = work.allocate(cells(n, m));
        if (code == 0)
            code = b.allocate(size_t(n));
        if (code != 0)
            return code;
        std::memcpy(work.get(), a, cells(n, m) * sizeof(double));
        std::memcpy(b.get(), y, size_t(n) * sizeof(double));
        if (weights != nullptr)
            for (int32_t i = 0; i < n; ++i) {
                // Least squares squares the residual, so the row and its y are multiplied by the
                // root of the weight. Weight 4 doubles both and makes the squared residual count
                // four times. The normal equations apply the weight itself instead.
                const double root = std::sqrt(std::fabs(weights[i]));
                scaleStrided(m, root, work.get() + cells(i, m), 1);
                b[size_t(i)] *= root;
            }
        // Algorithms 0 and 6 take the SVD road; 1, 2 and 3 take QR.
        code = algorithm == 0 || algorithm == 6
                   ? solveBySVD(work.get(), n, m, b.get(), coefficients, covariance)
                   : solveByQR(work.get(), n, m, b.get(), coefficients, covariance);
    }
    if (code < 0 || (fitted == nullptr && meanSquaredError == nullptr))
        return code;
    tWorkBlock<double> scratch;
    double* values = nullptr;
    if (int32_t failed = fittedValuesBuffer(fitted, n, scratch, &values); failed != 0)
        return failed;
    // Uses the unweighted matrix, so the fitted values are on the scale of y whatever the weights
    // are.
    code = combineAnalysisCodes(code, multiplyMatrixVector(a, n, m, coefficients, values));
    if (meanSquaredError != nullptr)
        code = combineAnalysisCodes(code, fitMeanSquaredError(y, values, weights, n, meanSquaredError));
    return code;
}

int32_t svdSolve(const double* u, const double* s, const double* v, int32_t n, int32_t m, const double* b,
                 double tolerance, double* solution) {
    tWorkBlock<double> projected;
    if (int32_t code = projected.allocate(size_t(m)); code != 0)
        return code;
    // Gives b^T U as a row, which holds the m values of U^T b.
    if (int32_t code = multiplyMatrices(b, u, 1, n, m, projected.get()); code < 0)
        return code;
    std::fill(solution, solution + m, 0.0);
    // The solution is the sum of the columns of V, each times its projected value over s[j]; v + j
    // with stride m walks down column j. Leaving out small singular values gives the shortest of
    // the equally good solutions when the matrix lacks full rank.
    for (int32_t j = 0; j < m; ++j)
        if (s[j] > tolerance)
            axpyStrided(m, projected[size_t(j)] / s[j], v + j, m, solution, 1);
    return 0;
}

bool errorConverged(int32_t iteration, const int32_t* iterationLimit, double previousError,
                    double currentError, double relativeTolerance, double errorFloor) {
    // Before the first pass both errors are the same starting value and would look converged. One
    // pass therefore always runs, even with a limit of 0.
    if (iteration == 0)
        return false;
    if (iterationLimit != nullptr && iteration >= *iterationLimit)
        return true;
    // Stops on a small relative change or on an error at or below the floor. With errors 1.0 and
    // 0.99995 and tolerance 0.0001, the change 0.00005 is within 0.0001 and the loop ends. NaN
    // errors fail these comparisons, so then the iteration limit has to end it.
    return previousError * relativeTolerance >= std::fabs(previousError - currentError) ||
           errorFloor >= previousError || errorFloor >= currentError;
}

bool coefficientsConverged(int32_t iteration, const int32_t* iterationLimit, const double* coefficients,
                           const double* previous, int32_t count, double relativeTolerance) {
    // On the first test previous holds no earlier solution, so it must not be read yet.
    if (iteration == 0)
        return false;
    if (iterationLimit != nullptr && iteration >= *iterationLimit)
        return true;
    // Each coefficient is judged against its own size, so a tiny one is not hidden by a large one;
    // one that is exactly 0 must have been 0 before. The negated >= makes NaN count as not
    // converged.
    for (int32_t k = 0; k < count; ++k)
        if (!(std::fabs(coefficients[k]) * relativeTolerance >= std::fabs(coefficients[k] - previous[k])))
            return false;
    return true;
}

int32_t leastAbsoluteResidualFit(const double* a, int32_t n, int32_t m, const double* y,
                                 const double* weights, double* coefficients, double* fitted,
                                 double* meanAbsoluteErrorOut, int32_t algorithm, double relativeTolerance,
                                 double errorFloor, const int32_t* iterationLimit) {
    if (n < m)
        return kFitTooFewPoints;
    // Least absolute residuals by repeated weighted least squares: weighting each squared residual
    // by 1 / |residual| makes it count as |residual|. The weights come from the previous solve, so
    // the loop repeats until the error settles.
    const tRobustLoop loop(relativeTolerance, iterationLimit);

    tWorkBlock<double> scratch, residuals, previousWeights, lastWeights;
    double* values = nullptr;
    int32_t code = residuals.allocate(size_t(n));
    if (code == 0)
        code = previousWeights.allocate(size_t(n));
    if (code == 0)
        code = lastWeights.allocate(size_t(n));
    if (code == 0)
        code = fittedValuesBuffer(fitted, n, scratch, &values);
    if (code != 0)
        return code;
    double* previous = previousWeights.get();
    double* last = lastWeights.get();

    if (code = solveWeighted(a, n, m, y, weights, coefficients, values, algorithm); code < 0)
        return code;
    double startError = 0.0;
    meanAbsoluteError(y, values, weights, n, &startError);
    double previousError = startError, currentError = startError;
    // Infinity marks a weight set that has not been computed yet, so that the choice after the
    // loop cannot pick it.
    double previousSetError = std::numeric_limits<double>::infinity();
    double lastSetError = std::numeric_limits<double>::infinity();
    int32_t iteration = 0;
    while (!errorConverged(iteration, loop.limit, previousError, currentError, loop.tolerance, errorFloor)) {
        for (int32_t i = 0; i < n; ++i)
            residuals[size_t(i)] = std::fabs(y[i] - values[i]);
        double median = 0.0;
        if (int32_t failed = computeMedian(residuals.get(), n, &median); failed < 0)
            return failed;
        // Keeps near-zero residuals from getting unbounded weights. With a median of 0.5 the floor
        // is 0.005: a residual of 2 gets weight 0.5, and one of 0.001 gets 200 instead of 1000. A
        // zero median would give no floor, hence the fixed 1e-7.
        double floor = 0.01 * median;
        if (floor == 0.0)
            floor = 1e-7;
        // The newest weights become the previous ones, and the older buffer is about to be
        // overwritten. The set errors move along with them, so each error stays paired with its
        // weights.
        std::swap(previous, last);
        previousSetError = lastSetError;
        for (int32_t i = 0; i < n; ++i)
            last[i] =
                std::fabs((weights != nullptr ? weights[i] : 1.0) / std::max(residuals[size_t(i)], floor));
        if (int32_t solve = solveWeighted(a, n, m, y, last, coefficients, values, algorithm); solve < 0)
            return solve;
        // The error is measured with the caller's weights, not with the ones just used, so that
        // errors of different passes can be compared.
        previousError = currentError;
        meanAbsoluteError(y, values, weights, n, &currentError);
        lastSetError = currentError;
        ++iteration;
    }
    // The best of the start, the previous and the last weights gives the result.
    const double* best = weights;
    double bestError = startError;
    if (previousSetError < bestError) {
        best = previous;
        bestError = previousSetError;
    }
    if (lastSetError < bestError)
        best = last;
    // Solved once more because the coefficients and values hold the last pass, which need not be
    // the best. When the start wins, best is the caller's weights, possibly null, and the result
    // is the plain fit.
    if (code = solveWeighted(a, n, m, y, best, coefficients, values, algorithm); code < 0)
        return code;
    if (meanAbsoluteErrorOut != nullptr)
        meanAbsoluteError(y, values, weights, n, meanAbsoluteErrorOut);
    return code;
}

int32_t bisquareFit(const double* a, int32_t n, int32_t m, const double* y, const double* weights,
                    double* coefficients, double* fitted, double* meanSquaredError, int32_t algorithm,
                    double relativeTolerance, const int32_t* iterationLimit) {
    if (n < m)
        return kFitTooFewPoints;
    const tRobustLoop loop(relativeTolerance, iterationLimit);

    tWorkBlock<double> scratch, previous, adjust, residuals, deviations, robustWeights, work, q;
    int32_t code = previous.allocate(size_t(m));
    for (auto* block : {&adjust, &residuals, &deviations, &robustWeights})
        if (code == 0)
            code = block->allocate(size_t(n));
    if (code == 0)
        code = work.allocate(cells(n, m));
    if (code == 0)
        code = q.allocate(cells(n, m));
    double* values = nullptr;
    if (code == 0)
        code = fittedValuesBuffer(fitted, n, scratch, &values);
    if (code != 0)
        return code;

    // The ordinary weighted fit gives the first residuals, and it stands as the result if the loop
    // ends before reweighting.
    if (code = solveWeighted(a, n, m, y, weights, coefficients, values, algorithm); code < 0)
        return code;
    // Leverages: the squared row norms of Q of the weighted design matrix.
    for (int32_t i = 0; i < n; ++i) {
        const double root = std::sqrt(weightOf(weights, i));
        for (int32_t j = 0; j < m; ++j)
            work[cells(i, m) + j] = a[cells(i, m) + j] * root;
    }
    if (int32_t failed = decomposeQR(work.get(), n, m, true, q.get(), nullptr); failed < 0)
        return failed;
    for (int32_t i = 0; i < n; ++i) {
        double leverage = 0.0;
        for (int32_t j = 0; j < m; ++j)
            leverage += q[cells(i, m) + j] * q[cells(i, m) + j];
        // A point with leverage near 1 pulls the curve through itself, so 1 - leverage goes to 0,
        // or slightly below it by rounding. The fixed value, about 1 - 0.9999, bounds the division
        // and keeps the root real.
        const double rest = leverage > 0.9999 ? 9.999999999998899e-5 : 1.0 - leverage;
        // Makes up for residuals that high leverage shrinks. With weight 1 and leverage 0.75 the
        // factor is sqrt(1 / 0.25) = 2. It depends on the matrix and the caller's weights alone,
        // so it is computed once, before the loop.
        adjust[size_t(i)] = std::sqrt(weightOf(weights, i) / rest);
    }

    for (int32_t iteration = 0;
         !coefficientsConverged(iteration, loop.limit, coefficients, previous.get(), m, loop.tolerance);
         ++iteration) {
        for (int32_t i = 0; i < n; ++i)
            residuals[size_t(i)] = (y[i] - values[i]) * adjust[size_t(i)];
        double median = 0.0, deviation = 0.0;
        if (int32_t failed = computeMedian(residuals.get(), n, &median); failed < 0)
            return failed;
        for (int32_t i = 0; i < n; ++i)
            deviations[size_t(i)] = std::fabs(residuals[size_t(i)] - median);
        if (int32_t failed = computeMedian(deviations.get(), n, &deviation); failed < 0)
            return failed;
        // Data the fit meets exactly leave no scale to weigh the residuals by.
        const double scale = deviation / kMadToSigma;
        // The deviation is 0 when at least half the adjusted residuals equal their median.
        // Dividing by it would give NaN or infinity, so the latest solution is kept.
        if (!(scale > 0.0))
            break;
        for (int32_t i = 0; i < n; ++i) {
            // With scale 1 a residual of 2.3425 gives u = 0.5 and weight 0.75^2 = 0.5625, while
            // one of 5 gives |u| > 1 and weight 0. The weights start afresh from the caller's in
            // each pass, so a point once dropped can come back.
            const double u = residuals[size_t(i)] / (kBisquareTuning * scale);
            const double bisquare = std::fabs(u) < 1.0 ? (1.0 - u * u) * (1.0 - u * u) : 0.0;
            robustWeights[size_t(i)] = bisquare * weightOf(weights, i);
        }
        // Must come before the solve, which overwrites the coefficients that the next convergence
        // test compares with.
        std::memcpy(previous.get(), coefficients, size_t(m) * sizeof(double));
        if (int32_t solve = solveWeighted(a, n, m, y, robustWeights.get(), coefficients, values, algorithm);
            solve < 0)
            return solve;
    }
    // Uses the caller's weights, not the robust ones, so points the loop had weighted down count
    // in full here.
    if (meanSquaredError != nullptr)
        code = combineAnalysisCodes(code, fitMeanSquaredError(y, values, weights, n, meanSquaredError));
    return code;
}

int32_t fitMeanSquaredError(const double* y, const double* fitted, const double* weights, int32_t n,
                            double* result) {
    if (n < 1)
        return kAnalysisSizeTooSmall;
    if (weights == nullptr)
        return meanSquaredErrorUnweighted(y, n, fitted, n, result);
    // Divides by the number of points, not by the sum of the weights. Residuals 1 and 2 with
    // weights 1 and 0.5 give (1 + 2) / 2 = 1.5, and points of weight 0 still count in n.
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i)
        sum += std::fabs(weights[i]) * (fitted[i] - y[i]) * (fitted[i] - y[i]);
    *result = sum / n;
    return 0;
}

int32_t meanSquaredErrorUnweighted(const double* y, int32_t yLength, const double* fitted,
                                   int32_t fittedLength, double* result) {
    if (yLength < 1 || fittedLength < 1)
        return kAnalysisSizeTooSmall;
    // Only the leading values that both arrays have are compared; kFitLengthsDiffer tells the
    // caller so, with the result still set.
    const int32_t k = std::min(yLength, fittedLength);
    double sum = 0.0;
    for (int32_t i = 0; i < k; ++i)
        sum += (fitted[i] - y[i]) * (fitted[i] - y[i]);
    *result = sum / k;
    return yLength != fittedLength ? kFitLengthsDiffer : 0;
}

} // namespace nQZTOVK100
