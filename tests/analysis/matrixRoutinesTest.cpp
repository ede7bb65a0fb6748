/*
 * Exercises the matrix and statistics routines through their codes, results and buffer modes.
 * Matrices are row-major vectors with their sizes passed beside them. The decompositions run over
 * a shared list of shapes and are judged by multiplying the factors back together and by how far
 * their columns are from orthonormal, so no stored factors are needed. The helpers that multiply
 * and transpose call routines under test themselves, so a change in those shows up in the
 * decomposition tests as well. The other tests use small inputs worked by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "analysis/matrixRoutines.h"

namespace {

using namespace nQZTOVK100;

using tMatrix = std::vector<double>;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Multiplies a (m x k) by b (k x n). The code is checked here, so callers can use the result
// directly in an expression.
tMatrix product(const tMatrix& a, const tMatrix& b, int m, int k, int n) {
    tMatrix c(size_t(m * n));
    EXPECT_EQ(multiplyMatrices(a.data(), b.data(), m, k, n, c.data()), 0);
    return c;
}

// The cast is needed because transposeMatrix takes a writable matrix for its in-place mode. With
// an output buffer given, as here, the input keeps its values.
tMatrix transposed(const tMatrix& a, int m, int n) {
    tMatrix t(size_t(m * n));
    EXPECT_EQ(transposeMatrix(const_cast<double*>(a.data()), m, n, t.data()), 0);
    return t;
}

// Frobenius norm, the square root of the sum of squares of the elements.
double norm(const tMatrix& a) {
    double sum = 0.0;
    for (double v : a)
        sum += v * v;
    return std::sqrt(sum);
}

// Both matrices must have the same number of elements, since the size of a alone drives the loop.
double distance(const tMatrix& a, const tMatrix& b) {
    tMatrix d(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        d[i] = a[i] - b[i];
    return norm(d);
}

// ||Q^T Q - I|| for Q with r rows and c orthonormal columns.
double orthonormality(const tMatrix& q, int r, int c) {
    // Q^T is c x r, so the product is the c x c matrix of the dot products between columns.
    // Orthonormal columns make it the identity, which is then taken off the diagonal.
    tMatrix gram = product(transposed(q, r, c), q, c, r, c);
    for (int i = 0; i < c; ++i)
        gram[size_t(i * c + i)] -= 1.0;
    return norm(gram);
}

struct tShape {
    const char* name;
    int m, n;
    tMatrix a;
};

// The list feeds both the SVD and the QR test, so a shape added here is checked by both in each of
// their modes.
std::vector<tShape> shapes() {
    std::vector<tShape> all;
    // The fixed seed repeats the same matrices from run to run. They are drawn one after another
    // from this generator, so a shape inserted in the middle changes the random ones after it.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spread(-3.0, 3.0);
    auto randomMatrix = [&](const char* name, int m, int n) {
        tShape s{name, m, n, tMatrix(size_t(m * n))};
        for (double& v : s.a)
            v = spread(random);
        all.push_back(s);
    };
    randomMatrix("tall 5 x 3", 5, 3);
    randomMatrix("wide 3 x 5", 3, 5);
    randomMatrix("square 4 x 4", 4, 4);
    randomMatrix("one row", 1, 4);
    randomMatrix("one column", 6, 1);
    randomMatrix("20 x 16", 20, 16);
    // A Vandermonde matrix of the size the refit builds, scaled as the fit scales it.
    tShape v{"Vandermonde 12 x 8", 12, 8, tMatrix(96)};
    // The sample points i / 11 run from 0 to 1. The first row is 1, 0, 0, ... because std::pow(0,
    // 0) is 1.
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 8; ++j)
            v.a[size_t(i * 8 + j)] = std::pow(i / 11.0, j);
    all.push_back(v);
    // Rank one.
    all.push_back({"rank one 3 x 2", 3, 2, {1, 2, 2, 4, 3, 6}});
    return all;
}

// Rebuilds each matrix from its SVD in economy and full mode. Comparing the product rather than
// the factors leaves the signs of the singular vectors free, which an SVD does not determine.
TEST(DecomposeSVD, FactorsReproduceTheMatrixAndAreOrthonormal) {
    for (const tShape& s : shapes()) {
        for (bool full : {false, true}) {
            SCOPED_TRACE(std::string(s.name) + (full ? ", full" : ", economy"));
            const int k = std::min(s.m, s.n);
            // For the 5 x 3 shape, economy gives a 5 x 3 U and full a 5 x 5 U, while V is 3 x 3 in
            // both. For the 3 x 5 shape it is V that grows.
            const int uColumns = full ? s.m : k, vColumns = full ? s.n : k;
            tMatrix u(size_t(s.m * uColumns)), sv(static_cast<size_t>(k)), v(size_t(s.n * vColumns));
            ASSERT_EQ(decomposeSVD(s.a.data(), s.m, s.n, u.data(), sv.data(), v.data(), full), 0);
            // Singular values must come in descending order. With k = 1 there is no pair to
            // compare.
            for (int j = 1; j < k; ++j)
                EXPECT_GE(sv[size_t(j - 1)], sv[size_t(j)]);
            // U diag(s) V^T with the first k columns of U and V.
            tMatrix us(size_t(s.m * k)), vk(size_t(s.n * k));
            // Source and target have different row lengths: u is stepped by uColumns and us by k,
            // which drops the extra columns of the full mode.
            for (int i = 0; i < s.m; ++i)
                for (int j = 0; j < k; ++j)
                    us[size_t(i * k + j)] = u[size_t(i * uColumns + j)] * sv[size_t(j)];
            for (int i = 0; i < s.n; ++i)
                for (int j = 0; j < k; ++j)
                    vk[size_t(i * k + j)] = v[size_t(i * vColumns + j)];
            EXPECT_LE(distance(product(us, transposed(vk, s.n, k), s.m, k, s.n), s.a), 1e-13 * norm(s.a));
            // Looks at the whole of U, so it also covers the extra columns of the full mode and,
            // for the rank one shape, the column that belongs to a zero singular value. The
            // product above says nothing about those.
            EXPECT_LE(orthonormality(u, s.m, uColumns), 1e-13);
            EXPECT_LE(orthonormality(v, s.n, vColumns), 1e-13);
        }
    }
}

// Checks Q, R and their product in both modes, then the mode that writes R over the input.
TEST(DecomposeQR, FactorsReproduceTheMatrixAndAreOrthonormal) {
    for (const tShape& s : shapes()) {
        for (bool economy : {true, false}) {
            SCOPED_TRACE(std::string(s.name) + (economy ? ", economy" : ", full"));
            const int k = std::min(s.m, s.n);
            const int qColumns = economy ? k : s.m;
            // The NaN filling exposes elements the routine leaves unwritten: NaN fails the
            // comparison with 0.0 below the diagonal and, carried through the product, the
            // distance test too. A itself is a copy because the routine may write to it.
            tMatrix a = s.a, q(size_t(s.m * qColumns), kNaN), r(size_t(qColumns * s.n), kNaN);
            ASSERT_EQ(decomposeQR(a.data(), s.m, s.n, economy, q.data(), r.data()), 0);
            // The zeros below the diagonal must be stored exactly, not left as rounding remains.
            // In full mode a 5 x 3 matrix has a 5 x 3 R whose last two rows are entirely zero,
            // hence the min with s.n.
            for (int i = 0; i < qColumns; ++i)
                for (int j = 0; j < std::min(i, s.n); ++j)
                    EXPECT_EQ(r[size_t(i * s.n + j)], 0.0);
            EXPECT_LE(distance(product(q, r, s.m, qColumns, s.n), s.a), 1e-13 * norm(s.a));
            EXPECT_LE(orthonormality(q, s.m, qColumns), 1e-13);
            // Without an R buffer, R goes over A.
            tMatrix over = s.a;
            ASSERT_EQ(decomposeQR(over.data(), s.m, s.n, economy, q.data(), nullptr), 0);
            // R fills the front of the buffer with rows of length n. For the economy mode of 5 x 3
            // that is the first 9 of 15 values, and they must equal the separate R exactly.
            EXPECT_EQ(tMatrix(over.begin(), over.begin() + long(r.size())), r);
        }
    }
}

TEST(Decompositions, RefuseNonFiniteInputWithoutCallingLapack) {
    const double largest = std::numeric_limits<double>::max();
    // The largest double and -1.7976931348623e308 are finite, yet they are refused like infinities
    // because the accepted range excludes its bounds.
    for (double bad : {kInf, -kInf, kNaN, largest, -1.7976931348623e308}) {
        SCOPED_TRACE(bad);
        tMatrix a = {1, 2, 3, bad}, u(4), s(2), v(4), q(4);
        EXPECT_EQ(decomposeSVD(a.data(), 2, 2, u.data(), s.data(), v.data(), false), kAnalysisNonFinite);
        EXPECT_EQ(decomposeQR(a.data(), 2, 2, true, q.data(), nullptr), kAnalysisNonFinite);
        EXPECT_EQ(solvePositiveDefinite(a.data(), 2, 0, s.data(), v.data()), kAnalysisNonFinite);
    }
    // The lower bound is -1.7976931348623e308, not the most negative double.
    const double justInside[] = {-1.797693134862e308, 1.7976931348623155e308};
    EXPECT_FALSE(containsNonFinite(justInside, 2));
    // No elements means nothing non-finite, and the null pointer is not read.
    EXPECT_FALSE(containsNonFinite(nullptr, 0));
}

// Zero is already too small for these routines, unlike multiplyMatrices, which accepts sizes of 0
// and refuses negative ones.
TEST(Decompositions, SizesBelowOneAreRefused) {
    double a[4] = {1, 2, 3, 4}, out[4];
    int32_t pivots[2];
    EXPECT_EQ(decomposeSVD(a, 0, 2, out, out, out, false), kAnalysisSizeTooSmall);
    EXPECT_EQ(decomposeQR(a, 2, 0, true, out, nullptr), kAnalysisSizeTooSmall);
    EXPECT_EQ(pseudoInverse(a, 0, 2, -1.0, out), kAnalysisSizeTooSmall);
    EXPECT_EQ(transposeMatrix(a, 0, 2, out), kAnalysisSizeTooSmall);
    EXPECT_EQ(decomposeLU(a, 0, pivots), kAnalysisSizeTooSmall);
    EXPECT_EQ(backSubstituteUpper(a, out, 0, nullptr), kAnalysisSizeTooSmall);
    EXPECT_EQ(packSymmetricMatrix(a, 0, 0, out), kAnalysisSizeTooSmall);
    EXPECT_EQ(dotProduct(a, a, 0, out), kAnalysisSizeTooSmall);
    EXPECT_EQ(computeMean(a, 0, out), kAnalysisSizeTooSmall);
    EXPECT_EQ(computeMedian(a, 0, out), kAnalysisSizeTooSmall);
    EXPECT_EQ(sortDoubles(a, 0, false, nullptr), kAnalysisSizeTooSmall);
    EXPECT_EQ(meanAbsoluteError(a, a, nullptr, 0, out), kAnalysisSizeTooSmall);
}

TEST(MultiplyMatrices, ProductAndDegenerateSizes) {
    // The first element is 1*7 + 2*9 + 3*11 = 58.
    EXPECT_EQ(product({1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, 2, 3, 2), (tMatrix{58, 64, 139, 154}));

    // k = 0: every element NaN; m = 0 or n = 0: C untouched.
    tMatrix c(4, 5.0);
    // The null inputs show that no element of A or B is read when a size is 0.
    EXPECT_EQ(multiplyMatrices(nullptr, nullptr, 2, 0, 2, c.data()), 0);
    for (double v : c)
        EXPECT_TRUE(std::isnan(v));
    c.assign(4, 5.0);
    EXPECT_EQ(multiplyMatrices(nullptr, nullptr, 0, 3, 2, c.data()), 0);
    EXPECT_EQ(multiplyMatrices(nullptr, nullptr, 2, 3, 0, c.data()), 0);
    EXPECT_EQ(c, tMatrix(4, 5.0));
    EXPECT_EQ(multiplyMatrices(nullptr, nullptr, 2, -1, 2, c.data()), kAnalysisSizeTooSmall);

    tMatrix y(3, 0.0);
    const tMatrix a = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, x = {1, 1, 1, 1, 2};
    EXPECT_EQ(multiplyMatrixVector(a.data(), 3, 5, x.data(), y.data()), 0);
    // The last element of x is 2, so the first row gives 1 + 2 + 3 + 4 + 2*5 = 20.
    EXPECT_EQ(y, (tMatrix{20, 50, 80}));
    EXPECT_EQ(multiplyMatrixVector(a.data(), 0, 5, x.data(), y.data()), 0);
    EXPECT_EQ(multiplyMatrixVector(a.data(), -1, 5, x.data(), y.data()), kAnalysisSizeTooSmall);
}

TEST(TransposeMatrix, OutOfPlaceInPlaceAndVectors) {
    tMatrix a = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(transposed(a, 2, 3), (tMatrix{1, 4, 2, 5, 3, 6}));
    // A null output selects the in-place mode, which for a matrix that is not square has to move
    // elements around within the one buffer. Afterwards a must be read as 3 x 2.
    EXPECT_EQ(transposeMatrix(a.data(), 2, 3, nullptr), 0);
    EXPECT_EQ(a, (tMatrix{1, 4, 2, 5, 3, 6}));
    // Transposing a row or a column changes just the shape, so the values keep their order in both
    // modes.
    tMatrix row = {1, 2, 3}, out(3);
    EXPECT_EQ(transposeMatrix(row.data(), 1, 3, out.data()), 0);
    EXPECT_EQ(out, row);
    EXPECT_EQ(transposeMatrix(row.data(), 3, 1, nullptr), 0);
    EXPECT_EQ(row, (tMatrix{1, 2, 3}));
}

TEST(PseudoInverse, RankDeficientAndFullRank) {
    // Rank one A = u v^T: A+ = A^T / ||A||^2 (the default tolerance drops the zero singular value).
    const tMatrix a = {1, 2, 2, 4, 3, 6};
    tMatrix plus(6);
    ASSERT_EQ(pseudoInverse(a.data(), 3, 2, -1.0, plus.data()), 0);
    const tMatrix expected = transposed(a, 3, 2);
    // 70 is the sum of the squares 1 + 4 + 4 + 16 + 9 + 36, so the first element must be 1/70.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(plus[i], expected[i] / 70.0, 1e-15);

    // Full rank, wide: A A+ = I.
    const tMatrix b = {2, 0, 1, 1, 3, -1};
    ASSERT_EQ(pseudoInverse(b.data(), 2, 3, -1.0, plus.data()), 0);
    // The product is taken in this order because the wide matrix has rank 2: A A+ is the 2 x 2
    // identity, while the 3 x 3 product A+ A could not be one.
    tMatrix identity = product(b, plus, 2, 3, 2);
    EXPECT_LE(distance(identity, {1, 0, 0, 1}), 1e-14);
}

TEST(BackSubstituteUpper, SolvesAndReportsZeroDiagonals) {
    const tMatrix r = {2, 1, -1, 0, 4, 2, 0, 0, 5};
    tMatrix b = {1, 10, 10}, x(3);
    ASSERT_EQ(backSubstituteUpper(r.data(), b.data(), 3, x.data()), 0);
    // Solved from the last row up: 10 / 5 = 2, then (10 - 2*2) / 4 = 1.5, then (1 - 1.5 + 2) / 2 =
    // 0.75. These steps are exact in binary, so equality can be asked for.
    EXPECT_EQ(x, (tMatrix{0.75, 1.5, 2.0}));
    EXPECT_EQ(b, (tMatrix{1, 10, 10}));
    // Without an x buffer the solution replaces b, so this call has to come after the check that b
    // was left alone.
    ASSERT_EQ(backSubstituteUpper(r.data(), b.data(), 3, nullptr), 0);
    EXPECT_EQ(b, x);

    // Index 8 is the last diagonal element, the first divisor used, and index 4 is the middle one,
    // reached after a step has already been done.
    for (size_t zero : {size_t(8), size_t(4)}) {
        tMatrix singular = r, c = {1, 1, 1};
        singular[zero] = 0.0;
        EXPECT_EQ(backSubstituteUpper(singular.data(), c.data(), 3, nullptr), kAnalysisSingular);
    }
    // NaN is not zero: it is divided by.
    tMatrix withNaN = r, c = {1, 1, 1};
    withNaN[4] = kNaN;
    EXPECT_EQ(backSubstituteUpper(withNaN.data(), c.data(), 3, nullptr), 0);
    EXPECT_TRUE(std::isnan(c[1]));
}

TEST(SolveLinearSystem, PivotsAndReportsSingularSystems) {
    // The first pivot is zero without row exchange.
    const tMatrix a = {0, 2, 1, 1, 1, 0, 2, 1, 3};
    const tMatrix b = {7, 3, 13};
    tMatrix x(3);
    // The solution (1, 2, 3) satisfies the rows: 2*2 + 3 = 7, 1 + 2 = 3 and 2 + 2 + 9 = 13.
    ASSERT_EQ(solveLinearSystem(a.data(), 3, b.data(), x.data()), 0);
    EXPECT_NEAR(x[0], 1.0, 1e-15);
    EXPECT_NEAR(x[1], 2.0, 1e-15);
    EXPECT_NEAR(x[2], 3.0, 1e-15);
    EXPECT_EQ(a[0], 0.0); // A itself stays

    const tMatrix singular = {1, 2, 2, 4};
    EXPECT_EQ(solveLinearSystem(singular.data(), 2, b.data(), x.data()), kAnalysisSingular);
    tMatrix lu = singular;
    int32_t pivots[2];
    // The same matrix gives a different code here than from solveLinearSystem, so a caller of both
    // has to know the two codes.
    EXPECT_EQ(decomposeLU(lu.data(), 2, pivots), kAnalysisSingularLU);
}

// Mode 1 is given the upper triangle, modes 0 and 2 the lower one. The solution is checked against
// the full symmetric matrix, which comes out right only if the rubbish was not used.
TEST(SolvePositiveDefinite, EachTriangleModeSeveralColumnsAndRefusals) {
    // The triangle a mode does not read holds rubbish.
    const tMatrix lower = {4, 99, 99, 2, 5, 99, 1, 3, 6};
    const tMatrix upper = {4, 2, 1, -99, 5, 3, -99, -99, 6};
    const tMatrix full = {4, 2, 1, 2, 5, 3, 1, 3, 6};
    // The right-hand sides lie row by row, so the columns are (1, 0, 3) and (2, 1, -1).
    const tMatrix b = {1, 2, 0, 1, 3, -1}; // two columns
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        tMatrix x(6);
        const tMatrix& a = mode == 1 ? upper : lower;
        ASSERT_EQ(solvePositiveDefiniteMulti(a.data(), 3, mode, b.data(), 2, x.data()), 0);
        EXPECT_LE(distance(product(full, x, 3, 3, 2), b), 1e-14);
    }
    tMatrix x(3);
    // Symmetric with a positive diagonal, yet its leading 2 x 2 determinant is 1 - 4 = -3.
    const tMatrix notDefinite = {1, 2, 0, 2, 1, 0, 0, 0, 1};
    EXPECT_EQ(solvePositiveDefinite(notDefinite.data(), 3, 0, b.data(), x.data()),
              kAnalysisNotPositiveDefinite);
    // The second pivot is 1 - 1*1 = 0: semidefinite is refused too, not just indefinite.
    const tMatrix semiDefinite = {1, 1, 1, 1};
    EXPECT_EQ(solvePositiveDefinite(semiDefinite.data(), 2, 0, b.data(), x.data()),
              kAnalysisNotPositiveDefinite);
    EXPECT_EQ(solvePositiveDefinite(full.data(), 3, 3, b.data(), x.data()), kAnalysisBadMode);
}

TEST(Statistics, MedianSortMeanAndErrors) {
    double result = 0.0;
    const double withNaN[] = {3, kNaN, 1};
    // A NaN among the values gives an error code and also a NaN result, so the old content of
    // result cannot be mistaken for a median.
    EXPECT_EQ(computeMedian(withNaN, 3, &result), kAnalysisMedianOfNaN);
    EXPECT_TRUE(std::isnan(result));
    const double even[] = {4, 1, 3, 2}, odd[] = {5, -1, 3};
    EXPECT_EQ(computeMedian(even, 4, &result), 0);
    // An even count takes the mean of the two middle values, (2 + 3) / 2.
    EXPECT_EQ(result, 2.5);
    EXPECT_EQ(computeMedian(odd, 3, &result), 0);
    EXPECT_EQ(result, 3.0);
    EXPECT_EQ(computeMean(even, 4, &result), 0);
    EXPECT_EQ(result, 2.5);

    tMatrix values = {kNaN, 2, kNaN, 1}, sorted(4);
    ASSERT_EQ(sortDoubles(values.data(), 4, false, sorted.data()), 0);
    // NaNs sort to the front in ascending order, and the descending case below puts them there as
    // well, so the direction flag does not move them.
    EXPECT_TRUE(std::isnan(sorted[0]) && std::isnan(sorted[1]));
    EXPECT_EQ(sorted[2], 1.0);
    EXPECT_EQ(sorted[3], 2.0);
    EXPECT_TRUE(std::isnan(values[0]) && values[1] == 2.0); // the input stays
    tMatrix inPlace = {1, kNaN, 3, 2};
    ASSERT_EQ(sortDoubles(inPlace.data(), 4, true, nullptr), 0);
    EXPECT_TRUE(std::isnan(inPlace[0]));
    EXPECT_EQ(tMatrix(inPlace.begin() + 1, inPlace.end()), (tMatrix{3, 2, 1}));

    const double y[] = {1, 2, 3}, fitted[] = {2, 2, 1}, weights[] = {1, 5, -2};
    EXPECT_EQ(meanAbsoluteError(y, fitted, nullptr, 3, &result), 0);
    // The absolute errors are 1, 0 and 2, with mean 1.
    EXPECT_EQ(result, 1.0);
    EXPECT_EQ(meanAbsoluteError(y, fitted, weights, 3, &result), 0);
    // Weights count by magnitude and the divisor stays the number of points, not the sum of
    // weights: (1*1 + 5*0 + 2*2) / 3 = 5/3.
    EXPECT_EQ(result, 5.0 / 3.0);
    EXPECT_EQ(dotProduct(y, fitted, 3, &result), 0);
    EXPECT_EQ(result, 9.0);
}

// Zero is success, positive codes are warnings and negative ones errors. The first code of a kind
// is kept, a later error replaces a warning, and a later success clears nothing.
TEST(Codes, CombiningKeepsTheFirstErrorAndLetsErrorsReplaceWarnings) {
    struct {
        int32_t current, next, combined;
    } cases[] = {{0, 0, 0},
                 {0, 20031, 20031},
                 {0, -20001, -20001},
                 {20031, 20004, 20031},
                 {20031, -20001, -20001},
                 {-20001, -20068, -20001},
                 {-20001, 20031, -20001},
                 {20031, 0, 20031}};
    for (const auto& c : cases)
        EXPECT_EQ(combineAnalysisCodes(c.current, c.next), c.combined) << c.current << " " << c.next;
}

} // namespace
