// Dense linear algebra and statistics under the polynomial fit. Plain functions over caller-owned
// arrays of doubles; matrices are row-major (element (i, j) of an r x c matrix at i * c + j).
// Each returns 0, a negative error or a positive warning; on an error the outputs are incomplete.
// Work memory comes from analysisMalloc and is freed before return.
#pragma once

#include <cstdint>

namespace nQZTOVK100 {

constexpr int32_t kAnalysisSizeTooSmall = -20003;
constexpr int32_t kAnalysisSingular = -20041;
constexpr int32_t kAnalysisBadMode = -20061;
constexpr int32_t kAnalysisNoConvergence = -20062;
constexpr int32_t kAnalysisNonFinite = -20068;
constexpr int32_t kAnalysisNotPositiveDefinite = -20071;
constexpr int32_t kAnalysisMedianOfNaN = -20104;
// Returned by decomposeLU to its caller only.
constexpr int32_t kAnalysisSingularLU = 20003;

// Combines a further result into current: it replaces 0, an error replaces a warning, and an error
// already present stays.
int32_t combineAnalysisCodes(int32_t current, int32_t next);

// C = A B with A m x k, B k x n. k = 0 fills C with NaN.
int32_t multiplyMatrices(const double* a, const double* b, int32_t m, int32_t k, int32_t n, double* c);
// y = A x with A m x n.
int32_t multiplyMatrixVector(const double* a, int32_t m, int32_t n, const double* x, double* y);
// out (n x m) = A^T; out null: A is transposed in place.
int32_t transposeMatrix(double* a, int32_t m, int32_t n, double* out);
// A = U diag(s) V^T. full: U m x m, V n x n; else U m x k, V n x k, k = min(m, n). s descending.
int32_t decomposeSVD(const double* a, int32_t m, int32_t n, double* u, double* s, double* v, bool full);
// A = Q R. economy: Q m x k, R k x n; else Q m x m, R m x n. r null: R is written over A.
int32_t decomposeQR(double* a, int32_t m, int32_t n, bool economy, double* q, double* r);
// out (n x m) = the Moore-Penrose pseudo-inverse of A. A negative tolerance means
// max(m, n) x s_0 x machine epsilon.
int32_t pseudoInverse(const double* a, int32_t m, int32_t n, double tolerance, double* out);
// Solves R x = b for upper triangular R (m x m); x null: in place over b.
int32_t backSubstituteUpper(const double* r, double* b, int32_t m, double* x);
// Solves A x = b (A m x m) by LU decomposition of a copy of A.
int32_t solveLinearSystem(const double* a, int32_t m, const double* b, double* x);
// In-place LU decomposition with partial pivoting; 20003 when a pivot is zero.
int32_t decomposeLU(double* a, int32_t m, int32_t* pivots);
// Solves with a factorisation from decomposeLU; x null: in place over b.
int32_t solveFromLU(const double* lu, const int32_t* pivots, double* b, int32_t m, double* x);
// x := b with the recorded row exchanges applied, then the unit-lower forward substitution. x may be b.
int32_t forwardSubstituteLU(const double* lu, const double* b, int32_t m, double* x, const int32_t* pivots);
// Solves A x = b for symmetric positive definite A from one triangle (see packSymmetricMatrix).
int32_t solvePositiveDefinite(const double* a, int32_t m, int32_t mode, const double* b, double* x);
// Solves A X = B for the r columns of B (m x r); X is m x r.
int32_t solvePositiveDefiniteMulti(const double* a, int32_t m, int32_t mode, const double* b, int32_t r,
                                   double* x);
// Packs one triangle of A: modes 0 and 2 read the lower triangle, mode 1 the upper; either way the
// packed form holds the lower triangle row by row ((m + 1) m / 2 doubles).
int32_t packSymmetricMatrix(const double* a, int32_t m, int32_t mode, double* packed);
// Cholesky factor L (A = L L^T) in place in the packed form; -20071 when a pivot is not positive.
int32_t factorCholeskyPacked(double* packed, int32_t m);
int32_t dotProduct(const double* x, const double* y, int32_t n, double* result);
// x[k * stride] *= factor for k < n.
void scaleStrided(int32_t n, double factor, double* x, int32_t stride);
// y[k * incy] += a * x[k * incx] for k < n.
void axpyStrided(int32_t n, double a, const double* x, int32_t incx, double* y, int32_t incy);
// True when a value is infinite, NaN, or at the largest finite magnitude (taken as an overflow).
bool containsNonFinite(const double* x, int64_t n);
int32_t computeMean(const double* x, int32_t n, double* result);
// -20104 with a NaN result when the data hold a NaN.
int32_t computeMedian(const double* x, int32_t n, double* result);
// Mean of |fitted_i - y_i|, each multiplied by w_i when weights are given.
int32_t meanAbsoluteError(const double* y, const double* fitted, const double* weights, int32_t n,
                          double* result);
// Sorts with every NaN first; out null: in place.
int32_t sortDoubles(double* x, int32_t n, bool descending, double* out);

} // namespace nQZTOVK100
