// Least-squares polynomial fit of y over x. Plain functions over caller-owned arrays that return
// 0, a negative error or a positive warning; on an error the outputs must not be used (those of
// polynomialFit and generalPolynomialFit are then NaN coefficients). Work memory comes from
// analysisMalloc and is freed before return.
#pragma once

#include <cstdint>

namespace nQZTOVK100 {

constexpr int32_t kFitNoColumns = -20021;
constexpr int32_t kFitTooFewPoints = -20037;
constexpr int32_t kFitTooManyPoints = -20046;
constexpr int32_t kFitBadAlgorithm = -20061;
constexpr int32_t kFitNegativeCount = -20103;
constexpr int32_t kFitHighPowersZeroed = 20031;
constexpr int32_t kFitLengthsDiffer = 20004;

// Powers above this are never fitted: at most 26 columns.
constexpr int32_t kFitHighestPower = 25;
// Iterations of the robust methods when the caller gives no limit.
constexpr int32_t kFitDefaultIterationLimit = 100;

// Plain least squares through the singular value decomposition. coefficients: order + 1 values,
// lowest power first; fitted: n values.
int32_t polynomialFit(const double* x, const double* y, int64_t n, int32_t order, double* fitted,
                      double* coefficients, double* meanSquaredError);

// algorithm: 0 and 6 SVD with a rank tolerance, 1 to 3 QR, 4 normal equations by LU, 5 normal
// equations by Cholesky. method: 1 least absolute residual, 2 bisquare, else plain least squares.
// fixedPowers and fixedValues: fixedCount powers whose coefficients are given, not fitted. Points
// of zero weight do not count towards the points the fit needs.
int32_t generalPolynomialFit(const double* x, const double* y, const double* weights, int32_t n,
                             int32_t order, int32_t algorithm, const int32_t* fixedPowers,
                             const double* fixedValues, int32_t fixedCount, double* fitted,
                             double* coefficients, double* meanSquaredError, int32_t method,
                             double relativeTolerance, double errorFloor, const int32_t* iterationLimit);

// Solves the least-squares problem A c = y (A n x m). covariance (m x m, or null) receives
// (A^T W A)^-1 from the decomposition's factors.
int32_t polyFitByDecomposition(const double* a, int32_t n, int32_t m, const double* y, const double* weights,
                               double* coefficients, double* fitted, double* meanSquaredError,
                               double* covariance, int32_t algorithm);

// The least-squares solution from A = U diag(s) V^T (U n x m, V m x m), with the singular values
// at or below the tolerance left out.
int32_t svdSolve(const double* u, const double* s, const double* v, int32_t n, int32_t m, const double* b,
                 double tolerance, double* solution);

int32_t leastAbsoluteResidualFit(const double* a, int32_t n, int32_t m, const double* y,
                                 const double* weights, double* coefficients, double* fitted,
                                 double* meanAbsoluteError, int32_t algorithm, double relativeTolerance,
                                 double errorFloor, const int32_t* iterationLimit);
int32_t bisquareFit(const double* a, int32_t n, int32_t m, const double* y, const double* weights,
                    double* coefficients, double* fitted, double* meanSquaredError, int32_t algorithm,
                    double relativeTolerance, const int32_t* iterationLimit);
bool errorConverged(int32_t iteration, const int32_t* iterationLimit, double previousError,
                    double currentError, double relativeTolerance, double errorFloor);
// True when every coefficient has converged.
bool coefficientsConverged(int32_t iteration, const int32_t* iterationLimit, const double* coefficients,
                           const double* previous, int32_t count, double relativeTolerance);

int32_t fitMeanSquaredError(const double* y, const double* fitted, const double* weights, int32_t n,
                            double* result);
// Over the shorter of the two lengths; 20004 when they differ.
int32_t meanSquaredErrorUnweighted(const double* y, int32_t yLength, const double* fitted,
                                   int32_t fittedLength, double* result);

} // namespace nQZTOVK100
