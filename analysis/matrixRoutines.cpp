/*
 * Provides the dense linear algebra and simple statistics that a least-squares fit rests on, over
 * row-major arrays. The large decompositions go to LAPACK, which is handed a row-major copy as the
 * column-major transpose, and its factors are read back through the same switch. Square systems
 * are solved here directly, by LU with recorded row exchanges or by a packed Cholesky factor, each
 * followed by a forward and a back substitution. No state is kept between calls, and result codes
 * are passed up or merged.
 */
#include "analysis/matrixRoutines.h"

#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "analysis/lapack.h"
#include "analysis/workBlock.h"

namespace nQZTOVK100 {

namespace {

constexpr double kEpsilon = 2.220446049250313e-16;

// Both sizes are widened before the product: 50000 x 50000 is 2.5e9, which int32_t cannot hold.
// Neither may be negative.
size_t cells(int32_t rows, int32_t columns) {
    return size_t(rows) * size_t(columns);
}

void copyDoubles(double* to, const double* from, size_t count) {
    if (to != from && count != 0)
        std::memcpy(to, from, count * sizeof(double));
}

// The LAPACK workspace query: the length it reports, at least 1.
tLapackInt queriedLength(double reported) {
    return std::max<tLapackInt>(1, tLapackInt(reported));
}

// Forward substitution with the packed lower Cholesky factor, then back substitution with its
// transpose; x holds b on entry.
void solveWithCholesky(const double* factor, int32_t m, double* x) {
    // Row i of the packed factor starts at i(i + 1) / 2 and ends with its diagonal element. With
    // the factor 2, 1, 2 of the matrix (4 2; 2 5) and b = (6, 7), this pass gives 6 / 2 = 3 and (7
    // - 1 x 3) / 2 = 2.
    for (int32_t i = 0; i < m; ++i) {
        const double* row = factor + size_t(i) * (i + 1) / 2;
        double sum = x[i];
        for (int32_t j = 0; j < i; ++j)
            sum -= row[j] * x[j];
        x[i] = sum / row[i];
    }
    // L^T is read from the same storage by walking down column i, so the row offset changes with
    // each j. The example goes on with 2 / 2 = 1 and (3 - 1 x 1) / 2 = 1, so x = (1, 1).
    for (int32_t i = m - 1; i >= 0; --i) {
        double sum = x[i];
        for (int32_t j = i + 1; j < m; ++j)
            sum -= factor[size_t(j) * (j + 1) / 2 + i] * x[j];
        x[i] = sum / factor[size_t(i) * (i + 1) / 2 + i];
    }
}

} // namespace

int32_t combineAnalysisCodes(int32_t current, int32_t next) {
    // Of two warnings the first stays, and a later 0 does not clear a warning. 20003 followed by
    // -20041 gives -20041, and so does the reverse order.
    if (current == 0 || (next < 0 && current > 0))
        return next;
    return current;
}

int32_t multiplyMatrices(const double* a, const double* b, int32_t m, int32_t k, int32_t n, double* c) {
    if (m < 0 || k < 0 || n < 0)
        return kAnalysisSizeTooSmall;
    if (m == 0 || n == 0)
        return 0;
    if (k == 0) {
        std::fill(c, c + cells(m, n), std::numeric_limits<double>::quiet_NaN());
        return 0;
    }
    std::fill(c, c + cells(m, n), 0.0);
    cblas_dgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, m, n, k, 1.0, a, k, b, n, 0.0, c, n);
    return 0;
}

int32_t multiplyMatrixVector(const double* a, int32_t m, int32_t n, const double* x, double* y) {
    if (m < 0 || n < 0)
        return kAnalysisSizeTooSmall;
    if (m == 0 || n == 0)
        return 0;
    for (int32_t i = 0; i < m; ++i) {
        const double* row = a + cells(i, n);
        // Four partial sums, so that the additions do not wait on each other.
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        int32_t j = 0;
        for (; j + 4 <= n; j += 4) {
            s0 += row[j] * x[j];
            s1 += row[j + 1] * x[j + 1];
            s2 += row[j + 2] * x[j + 2];
            s3 += row[j + 3] * x[j + 3];
        }
        for (; j < n; ++j)
            s0 += row[j] * x[j];
        y[i] = (s0 + s1) + (s2 + s3);
    }
    return 0;
}

int32_t transposeMatrix(double* a, int32_t m, int32_t n, double* out) {
    if (m < 1 || n < 1)
        return kAnalysisSizeTooSmall;
    // A single row or column has the same element order in both layouts, so at most a copy is
    // needed.
    if (m == 1 || n == 1) {
        if (out != nullptr)
            copyDoubles(out, a, cells(m, n));
        return 0;
    }
    tWorkBlock<double> work;
    // The loop below writes target while it still reads a, so in-place calls go through the work
    // block, and a caller who gives out must not pass a itself.
    double* target = out;
    if (target == nullptr) {
        if (int32_t code = work.allocate(cells(m, n)); code != 0)
            return code;
        target = work.get();
    }
    for (int32_t i = 0; i < m; ++i)
        for (int32_t j = 0; j < n; ++j)
            target[cells(j, m) + i] = a[cells(i, n) + j];
    if (out == nullptr)
        copyDoubles(a, target, cells(m, n));
    return 0;
}

int32_t decomposeSVD(const double* a, int32_t m, int32_t n, double* u, double* s, double* v, bool full) {
    if (m < 1 || n < 1)
        return kAnalysisSizeTooSmall;
    if (containsNonFinite(a, int64_t(cells(m, n))))
        return kAnalysisNonFinite;
    const int32_t k = std::min(m, n);
    const char job = full ? 'A' : 'S';
    // LAPACK sees the row-major copy as the column-major n x m matrix A^T = UL S VTL, so that
    // A = VTL^T S UL^T: VTL as stored, read row-major, is U, and V is UL.
    const tLapackInt rows = n, columns = m;
    // For a 2 x 3 matrix without full, k = 2: LAPACK gets 3 rows and 2 columns, left is 3 x 2 and
    // rightRows is 2, so the caller's u is filled as a 2 x 2 matrix.
    const tLapackInt leftColumns = full ? n : k;
    const tLapackInt rightRows = full ? m : k;
    tWorkBlock<double> copy, left, work;
    tWorkBlock<tLapackInt> iwork;
    int32_t code = copy.allocate(cells(m, n));
    if (code == 0)
        code = left.allocate(cells(n, leftColumns));
    if (code == 0)
        code = iwork.allocate(size_t(8) * size_t(k));
    if (code != 0)
        return code;
    copyDoubles(copy.get(), a, cells(m, n));

    tLapackInt info = 0;
    // A length of -1 makes the first call a query that only reports the work length. The second
    // call repeats the arguments with a block of that size.
    tLapackInt length = -1;
    double reported = 0.0;
    dgesdd_(&job, &rows, &columns, copy.get(), &rows, s, left.get(), &rows, u, &rightRows, &reported, &length,
            iwork.get(), &info, 1);
    if (info != 0)
        return kAnalysisNoConvergence;
    length = queriedLength(reported);
    if (code = work.allocate(size_t(length)); code != 0)
        return code;
    dgesdd_(&job, &rows, &columns, copy.get(), &rows, s, left.get(), &rows, u, &rightRows, work.get(),
            &length, iwork.get(), &info, 1);
    if (info != 0)
        return kAnalysisNoConvergence;
    // UL is column-major n x leftColumns with leading dimension n: V (n x leftColumns, row-major)
    // is its transpose as stored.
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < leftColumns; ++j)
            v[cells(i, leftColumns) + j] = left[cells(j, n) + i];
    return 0;
}

int32_t decomposeQR(double* a, int32_t m, int32_t n, bool economy, double* q, double* r) {
    if (m < 1 || n < 1)
        return kAnalysisSizeTooSmall;
    if (containsNonFinite(a, int64_t(cells(m, n))))
        return kAnalysisNonFinite;
    const int32_t k = std::min(m, n);
    const int32_t qColumns = economy ? k : m;
    const int32_t rRows = economy ? k : m;
    // Column-major A^T (n x m), with room for the qColumns x m factor of the LQ decomposition
    // A^T = L Q1, so that R = L^T and Q = Q1^T.
    const tLapackInt lda = std::max(n, qColumns);
    tWorkBlock<double> lq, tau, work;
    int32_t code = lq.allocate(cells(lda, m));
    if (code == 0)
        code = tau.allocate(size_t(k));
    if (code != 0)
        return code;
    for (int32_t i = 0; i < m; ++i)
        cblas_dcopy(n, a + cells(i, n), 1, lq.get() + cells(i, lda), 1);

    // reflectors is k even when the full m x m Q is wanted: the factorisation yields min(m, n)
    // reflectors, and dorglq builds the further rows from them.
    const tLapackInt rows = n, columns = m, reflectors = k, qRows = qColumns;
    tLapackInt info = 0;
    tLapackInt length = -1;
    double reported = 0.0;
    dgelqf_(&rows, &columns, lq.get(), &lda, tau.get(), &reported, &length, &info);
    double reportedQ = 0.0;
    dorglq_(&qRows, &columns, &reflectors, lq.get(), &lda, tau.get(), &reportedQ, &length, &info);
    length = std::max(queriedLength(reported), queriedLength(reportedQ));
    if (code = work.allocate(size_t(length)); code != 0)
        return code;
    dgelqf_(&rows, &columns, lq.get(), &lda, tau.get(), work.get(), &length, &info);

    // Row i of R is column i of L from the diagonal down; R's rows from k on are zero.
    double* rOut = r != nullptr ? r : a;
    // R has to be taken out before dorglq runs, because that call overwrites lq, which until then
    // holds L and the reflectors together. R may go over a since a was copied into lq above. For m
    // = 3, n = 2 and economy, R fills the first 2 x 2 cells.
    std::fill(rOut, rOut + cells(rRows, n), 0.0);
    for (int32_t i = 0; i < k; ++i)
        copyDoubles(rOut + cells(i, n) + i, lq.get() + cells(i, lda) + i, size_t(n - i));

    dorglq_(&qRows, &columns, &reflectors, lq.get(), &lda, tau.get(), work.get(), &length, &info);
    // Column i of Q1 (its first qColumns entries) is row i of Q.
    for (int32_t i = 0; i < m; ++i)
        cblas_dcopy(qColumns, lq.get() + cells(i, lda), 1, q + cells(i, qColumns), 1);
    return 0;
}

int32_t pseudoInverse(const double* a, int32_t m, int32_t n, double tolerance, double* out) {
    if (m < 1 || n < 1)
        return kAnalysisSizeTooSmall;
    const int32_t k = std::min(m, n);
    tWorkBlock<double> u, s, v;
    int32_t code = u.allocate(cells(m, k));
    if (code == 0)
        code = s.allocate(size_t(k));
    if (code == 0)
        code = v.allocate(cells(n, k));
    if (code == 0)
        code = decomposeSVD(a, m, n, u.get(), s.get(), v.get(), false);
    if (code < 0)
        return code;
    // Singular values up to the tolerance count as zero. The default follows the larger dimension
    // and s[0], the largest value: for a 3 x 2 matrix with s[0] = 10 it is about 6.7e-15.
    if (tolerance < 0.0)
        tolerance = double(std::max(m, n)) * s[0] * kEpsilon;
    // Column j of V starts at offset j and has stride k. Multiplying it by 1 / s[j], or by 0 for a
    // dropped value, folds the middle factor into V, so one product with U^T finishes the inverse.
    for (int32_t j = 0; j < k; ++j)
        scaleStrided(n, s[j] > tolerance ? 1.0 / s[j] : 0.0, v.get() + j, k);
    code = combineAnalysisCodes(code, transposeMatrix(u.get(), m, k, nullptr));
    if (code < 0)
        return code;
    return combineAnalysisCodes(code, multiplyMatrices(v.get(), u.get(), n, k, m, out));
}

int32_t backSubstituteUpper(const double* r, double* b, int32_t m, double* x) {
    if (m < 1)
        return kAnalysisSizeTooSmall;
    // Rows are solved from the last upwards, and an exact zero on the diagonal stops the work
    // there, so on kAnalysisSingular the solution may be partly written.
    if (x == nullptr)
        x = b;
    else
        copyDoubles(x, b, size_t(m));
    const double last = r[cells(m - 1, m) + (m - 1)];
    if (last == 0.0)
        return kAnalysisSingular;
    x[m - 1] /= last;
    for (int32_t i = m - 2; i >= 0; --i) {
        const double* row = r + cells(i, m);
        if (row[i] == 0.0)
            return kAnalysisSingular;
        double sum = 0.0;
        dotProduct(row + i + 1, x + i + 1, m - 1 - i, &sum);
        x[i] = (x[i] - sum) / row[i];
    }
    return 0;
}

int32_t solveLinearSystem(const double* a, int32_t m, const double* b, double* x) {
    if (m < 1)
        return kAnalysisSizeTooSmall;
    tWorkBlock<double> lu;
    tWorkBlock<int32_t> pivots;
    int32_t code = lu.allocate(cells(m, m));
    if (code == 0)
        code = pivots.allocate(size_t(m));
    if (code != 0)
        return code;
    copyDoubles(lu.get(), a, cells(m, m));
    code = decomposeLU(lu.get(), m, pivots.get());
    // The LU code for a zero pivot is positive and would pass for a warning, so it is exchanged
    // for a negative one before any substitution.
    if (code == kAnalysisSingularLU)
        return kAnalysisSingular;
    if (code < 0)
        return code;
    copyDoubles(x, b, size_t(m));
    return solveFromLU(lu.get(), pivots.get(), x, m, nullptr);
}

int32_t decomposeLU(double* a, int32_t m, int32_t* pivots) {
    if (m < 1)
        return kAnalysisSizeTooSmall;
    int32_t code = 0;
    // Multipliers end up below the diagonal, U on and above it. For (2 1; 4 6) the pivot of column
    // 0 is row 1; after the exchange the factor is 2 / 4 = 0.5 and the last element becomes 1 -
    // 0.5 x 6 = -2, leaving (4 6; 0.5 -2) with pivots 1, 1.
    for (int32_t col = 0; col < m; ++col) {
        int32_t pivot = col;
        double largest = std::fabs(a[cells(col, m) + col]);
        for (int32_t i = col + 1; i < m; ++i) {
            const double magnitude = std::fabs(a[cells(i, m) + col]);
            if (magnitude > largest) {
                largest = magnitude;
                pivot = i;
            }
        }
        pivots[col] = pivot;
        if (largest == 0.0) {
            // Nothing to eliminate in this column; the matrix is singular.
            code = kAnalysisSingularLU;
            continue;
        }
        // Whole rows change places, the multipliers of earlier columns included, so L ends up in
        // the final row order and forwardSubstituteLU can apply the exchanges before it starts.
        if (pivot != col)
            std::swap_ranges(a + cells(col, m), a + cells(col, m) + m, a + cells(pivot, m));
        const double* pivotRow = a + cells(col, m);
        for (int32_t i = col + 1; i < m; ++i) {
            double* row = a + cells(i, m);
            const double factor = row[col] / pivotRow[col];
            row[col] = factor;
            for (int32_t j = col + 1; j < m; ++j)
                row[j] -= factor * pivotRow[j];
        }
    }
    return code;
}

int32_t forwardSubstituteLU(const double* lu, const double* b, int32_t m, double* x, const int32_t* pivots) {
    if (m < 1)
        return kAnalysisSizeTooSmall;
    copyDoubles(x, b, size_t(m));
    // The exchanges must run in the order they were recorded, as a later one can move a row that
    // an earlier one placed. For pivots 1, 1 the vector (3, 10) becomes (10, 3).
    for (int32_t i = 0; i < m; ++i)
        if (pivots[i] != i)
            std::swap(x[i], x[pivots[i]]);
    // L's diagonal is 1 and not stored, so x[0] is already final. With a multiplier of 0.5, x[1] =
    // 3 - 0.5 x 10 = -2.
    for (int32_t i = 1; i < m; ++i) {
        double sum = 0.0;
        dotProduct(lu + cells(i, m), x, i, &sum);
        x[i] -= sum;
    }
    return 0;
}

int32_t solveFromLU(const double* lu, const int32_t* pivots, double* b, int32_t m, double* x) {
    if (m < 1)
        return kAnalysisSizeTooSmall;
    if (x == nullptr)
        x = b;
    // The result needs no test: a size below 1 is its only error, and that has been excluded. Back
    // substitution then reads only the diagonal and above.
    forwardSubstituteLU(lu, b, m, x, pivots);
    return backSubstituteUpper(lu, x, m, nullptr);
}

int32_t solvePositiveDefinite(const double* a, int32_t m, int32_t mode, const double* b, double* x) {
    return solvePositiveDefiniteMulti(a, m, mode, b, 1, x);
}

int32_t solvePositiveDefiniteMulti(const double* a, int32_t m, int32_t mode, const double* b, int32_t r,
                                   double* x) {
    if (m < 1 || r < 1)
        return kAnalysisSizeTooSmall;
    // a is checked in full, so a non-finite value in the triangle that packing does not read is
    // refused as well.
    if (containsNonFinite(a, int64_t(cells(m, m))) || containsNonFinite(b, int64_t(cells(m, r))))
        return kAnalysisNonFinite;
    tWorkBlock<double> packed, column;
    int32_t code = packed.allocate(size_t(m + 1) * size_t(m) / 2);
    if (code == 0)
        code = column.allocate(size_t(m));
    if (code != 0)
        return code;
    if (code = packSymmetricMatrix(a, m, mode, packed.get()); code != 0)
        return code;
    if (code = factorCholeskyPacked(packed.get(), m); code != 0)
        return code;
    // One factor serves all right-hand sides. A column is gathered from b and written back only
    // when solved, so x may be the same array as b.
    for (int32_t c = 0; c < r; ++c) {
        for (int32_t i = 0; i < m; ++i)
            column[size_t(i)] = b[cells(i, r) + c];
        solveWithCholesky(packed.get(), m, column.get());
        for (int32_t i = 0; i < m; ++i)
            x[cells(i, r) + c] = column[size_t(i)];
    }
    return 0;
}

int32_t packSymmetricMatrix(const double* a, int32_t m, int32_t mode, double* packed) {
    if (m < 1)
        return kAnalysisSizeTooSmall;
    if (mode < 0 || mode > 2)
        return kAnalysisBadMode;
    const bool upper = mode == 1;
    // The target index is i(i + 1) / 2 + j for i >= j; for m = 3, element (2, 1) goes to 3 + 1 =
    // 4. The upper case reads the mirrored element (j, i).
    for (int32_t j = 0; j < m; ++j)
        for (int32_t i = j; i < m; ++i)
            packed[size_t(i) * (i + 1) / 2 + j] = upper ? a[cells(j, m) + i] : a[cells(i, m) + j];
    return 0;
}

int32_t factorCholeskyPacked(double* packed, int32_t m) {
    if (m < 1)
        return kAnalysisSizeTooSmall;
    // Each element subtracts the products of the two rows' earlier elements, which already are
    // factor values. Packed 4, 2, 5 becomes sqrt(4) = 2, then 2 / 2 = 1, then sqrt(5 - 1 x 1) = 2.
    for (int32_t i = 0; i < m; ++i) {
        double* row = packed + size_t(i) * (i + 1) / 2;
        for (int32_t j = 0; j <= i; ++j) {
            const double* other = packed + size_t(j) * (j + 1) / 2;
            double sum = row[j];
            for (int32_t k = 0; k < j; ++k)
                sum -= row[k] * other[k];
            if (i == j) {
                // A pivot lost to rounding against its own diagonal element counts as zero.
                if (!(sum > double(m) * kEpsilon * std::fabs(row[j])))
                    return kAnalysisNotPositiveDefinite;
                row[j] = std::sqrt(sum);
            } else {
                row[j] = sum / other[j];
            }
        }
    }
    return 0;
}

int32_t dotProduct(const double* x, const double* y, int32_t n, double* result) {
    if (n < 1)
        return kAnalysisSizeTooSmall;
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i)
        sum += x[i] * y[i];
    *result = sum;
    return 0;
}

void scaleStrided(int32_t n, double factor, double* x, int32_t stride) {
    for (int32_t k = 0; k < n; ++k)
        x[int64_t(k) * stride] *= factor;
}

void axpyStrided(int32_t n, double a, const double* x, int32_t incx, double* y, int32_t incy) {
    for (int32_t k = 0; k < n; ++k)
        y[int64_t(k) * incy] += a * x[int64_t(k) * incx];
}

bool containsNonFinite(const double* x, int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
        const double value = x[i];
        // The positive test is an exact match with the largest double, while the negative one is a
        // range that starts at -1.7976931348623e308.
        if (!std::isfinite(value) || value == 1.7976931348623157e308 || value <= -1.7976931348623e308)
            return true;
    }
    return false;
}

int32_t computeMean(const double* x, int32_t n, double* result) {
    if (n < 1)
        return kAnalysisSizeTooSmall;
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i)
        sum += x[i];
    *result = sum / n;
    return 0;
}

int32_t computeMedian(const double* x, int32_t n, double* result) {
    if (n < 1)
        return kAnalysisSizeTooSmall;
    tWorkBlock<double> sorted;
    if (int32_t code = sorted.allocate(size_t(n)); code != 0)
        return code;
    // The cast only fits the signature: with an output given, sortDoubles copies x and leaves it
    // unchanged. NaNs come first in the result, so its first element tells whether there are any.
    sortDoubles(const_cast<double*>(x), n, false, sorted.get());
    if (std::isnan(sorted[0])) {
        *result = std::numeric_limits<double>::quiet_NaN();
        return kAnalysisMedianOfNaN;
    }
    // For n = 5 the middle is index 2; for n = 4 it is also 2, and indices 1 and 2 are averaged.
    const size_t middle = size_t(n) / 2;
    *result = n % 2 != 0 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
    return 0;
}

int32_t meanAbsoluteError(const double* y, const double* fitted, const double* weights, int32_t n,
                          double* result) {
    if (n < 1)
        return kAnalysisSizeTooSmall;
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i)
        sum += std::fabs(weights != nullptr ? (fitted[i] - y[i]) * weights[i] : fitted[i] - y[i]);
    *result = sum / n;
    return 0;
}

int32_t sortDoubles(double* x, int32_t n, bool descending, double* out) {
    if (n < 1)
        return kAnalysisSizeTooSmall;
    double* values = x;
    if (out != nullptr) {
        copyDoubles(out, x, size_t(n));
        values = out;
    }
    if (n == 1)
        return 0;
    // NaN breaks the strict ordering that std::sort needs, so NaNs are swapped to the front and
    // only the rest is sorted, in either direction.
    int32_t front = 0;
    for (int32_t i = 0; i < n; ++i)
        if (std::isnan(values[i]))
            std::swap(values[i], values[front++]);
    if (descending)
        std::sort(values + front, values + n, [](double p, double q) { return p > q; });
    else
        std::sort(values + front, values + n);
    return 0;
}

} // namespace nQZTOVK100
