// Allocation failures of the C-heap work memory: each routine fails the 1st, 2nd, ... allocation
// until it succeeds, and every failure returns -20001 with nothing left allocated.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "analysis/analysisMemory.h"
#include "analysis/matrixRoutines.h"
#include "analysis/polynomialFit.h"

namespace {

using namespace nQZTOVK100;

using tValues = std::vector<double>;

// Runs the scenario with the 1st, 2nd, ... allocation failing; returns how many allocations the
// scenario takes when none fails.
int64_t sweep(const std::function<int32_t()>& scenario) {
    // Compared with the count on entry, not with 0, so blocks that were live before the sweep are
    // not taken for leaks.
    const int64_t liveBefore = analysisLiveBlocks();
    // The loop has no bound of its own. With a scenario of three allocations, passes 1 to 3 each
    // fail one; in pass 4 only three calls are counted, 3 < 4 shows that nothing failed, and 3 is
    // returned.
    for (int64_t nth = 1;; ++nth) {
        analysisFailAllocationAt(nth);
        const int32_t code = scenario();
        // Read before the next line disarms the failure: the comparison with nth needs the calls
        // of this run alone.
        const int64_t calls = analysisAllocationCalls();
        analysisFailAllocationAt(0);
        EXPECT_EQ(analysisLiveBlocks(), liveBefore) << "allocation " << nth;
        if (calls < nth) {
            EXPECT_GE(code, 0) << "allocation " << nth;
            EXPECT_GT(nth, 1) << "the scenario allocates nothing: the sweep checks nothing";
            return nth - 1;
        }
        EXPECT_EQ(code, kAnalysisOutOfMemory) << "allocation " << nth;
        // A wrong code ends the sweep at once, so one fault is not reported again for each later
        // allocation. The test has already failed by then, and the value returned is no longer a
        // count.
        if (code != kAnalysisOutOfMemory)
            return nth;
    }
}

// Input shared by all the fits. The fixed powers 0 and 3 carry the constant and cubic coefficients
// that the data are made from.
struct tProblem {
    tValues x, y, weights;
    std::vector<int32_t> fixedPowers{0, 3};
    tValues fixedValues{1.0, 0.25};
};

tProblem problem() {
    tProblem p;
    for (int i = 0; i < 16; ++i) {
        // 16 points from -1 to 1: i = 15 gives -1 + 15 / 7.5 = 1.
        const double x = -1.0 + i / 7.5;
        p.x.push_back(x);
        // The ripple and the one outlier at i = 5 keep the residuals above zero, so the robust
        // methods have something to reweigh and do not stop at an exact fit.
        p.y.push_back(1 + x - 2 * x * x + 0.25 * x * x * x + (i == 5 ? 3.0 : 0.01 * std::sin(i)));
        // From 0.5 to 1.4375, so no weight is zero and no point drops out.
        p.weights.push_back(0.5 + i / 16.0);
    }
    return p;
}

TEST(AnalysisMemory, EveryFitFailsCleanlyAtEachAllocation) {
    const tProblem p = problem();
    const int n = int(p.x.size());
    // Algorithm picks the solver and method the robust loop: 0 is the plain fit, 1 least absolute
    // residual, 2 bisquare.
    struct {
        const char* name;
        int algorithm, method;
        bool weighted, fixed;
    } cases[] = {
        {"the module's road", 0, 0, false, false},
        {"SVD with tolerance, weighted", 6, 0, true, false},
        {"QR", 1, 0, true, false},
        {"LU of the normal equations", 4, 0, false, false},
        {"Cholesky of the normal equations", 5, 0, true, false},
        {"least absolute residual", 0, 1, true, false},
        {"bisquare", 0, 2, false, false},
        {"fixed coefficients", 0, 0, false, true},
        {"fixed coefficients, bisquare", 2, 2, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t allocations = sweep([&] {
            // Made anew for each run and filled with zeros, so the NaN check below proves that the
            // failing call itself wrote the coefficients.
            tValues coefficients(4), fitted(p.x.size());
            double meanSquaredError = 0.0;
            const int32_t code =
                generalPolynomialFit(p.x.data(), p.y.data(), c.weighted ? p.weights.data() : nullptr, n, 3,
                                     c.algorithm, c.fixed ? p.fixedPowers.data() : nullptr,
                                     c.fixed ? p.fixedValues.data() : nullptr, c.fixed ? 2 : 0, fitted.data(),
                                     coefficients.data(), &meanSquaredError, c.method, -1.0, -1.0, nullptr);
            if (code < 0) {
                for (double v : coefficients)
                    EXPECT_TRUE(std::isnan(v));
            }
            return code;
        });
        // A fit that gave up early or skipped its solver would allocate less and leave the sweep
        // with little to check.
        EXPECT_GT(allocations, 2);
    }
    // The front end, and the covariance of each algorithm.
    sweep([&] {
        tValues coefficients(4), fitted(p.x.size());
        double meanSquaredError = 0.0;
        return polynomialFit(p.x.data(), p.y.data(), n, 3, fitted.data(), coefficients.data(),
                             &meanSquaredError);
    });
    // Row by row, 16 x 4: each point gives 1, x, x^2, x^3.
    tValues design;
    for (double x : p.x)
        for (int j = 0; j < 4; ++j)
            design.push_back(std::pow(x, j));
    for (int algorithm = 0; algorithm <= 6; ++algorithm) {
        SCOPED_TRACE(algorithm);
        sweep([&] {
            // The covariance is 4 x 4, one row and column per coefficient. Fitted values and error
            // are passed as null, so this also covers the call without them.
            tValues coefficients(4), covariance(16);
            return polyFitByDecomposition(design.data(), n, 4, p.y.data(), p.weights.data(),
                                          coefficients.data(), nullptr, nullptr, covariance.data(),
                                          algorithm);
        });
    }
}

TEST(AnalysisMemory, EveryMatrixRoutineFailsCleanlyAtEachAllocation) {
    // The leading minors of that 3 x 3 part are 4, 16 and 67, all positive, so the same array
    // serves both the general and the positive definite solver.
    const tValues a = {4, 2, 1, 2, 5, 3, 1, 3, 6, 1, 0, 2}; // 4 x 3; its first 9 values are SPD
    const tValues b = {1, 2, 3, 4, 5, 6};
    std::vector<std::pair<const char*, std::function<int32_t()>>> routines = {
        {"decomposeSVD full",
         [&] {
             tValues u(16), s(3), v(9);
             return decomposeSVD(a.data(), 4, 3, u.data(), s.data(), v.data(), true);
         }},
        {"decomposeQR",
         [&] {
             // Copied inside the scenario: the sweep runs it several times, and each run must
             // start from the same matrix even if the one before has overwritten its input.
             tValues copy = a, q(16), r(12);
             return decomposeQR(copy.data(), 4, 3, false, q.data(), r.data());
         }},
        {"pseudoInverse",
         [&] {
             tValues out(12);
             return pseudoInverse(a.data(), 4, 3, -1.0, out.data());
         }},
        {"transposeMatrix in place",
         [&] {
             // A null output asks for the transpose in place. 4 x 3 is not square, so elements
             // cannot simply be swapped in pairs across the diagonal.
             tValues copy = a;
             return transposeMatrix(copy.data(), 4, 3, nullptr);
         }},
        {"solveLinearSystem",
         [&] {
             tValues x(3);
             return solveLinearSystem(a.data(), 3, b.data(), x.data());
         }},
        {"solvePositiveDefiniteMulti",
         [&] {
             tValues x(6);
             return solvePositiveDefiniteMulti(a.data(), 3, 0, b.data(), 2, x.data());
         }},
        {"computeMedian",
         [&] {
             double median = 0.0;
             return computeMedian(a.data(), 12, &median);
         }},
        {"svdSolve",
         [&] {
             // With u and v the identity the system is diag(2, 1) x = {1, 2}. Only the codes and
             // the block count matter here, not the solution.
             const tValues u = {1, 0, 0, 1}, s = {2, 1}, v = {1, 0, 0, 1};
             tValues x(2);
             return svdSolve(u.data(), s.data(), v.data(), 2, 2, b.data(), 0.0, x.data());
         }},
    };
    for (const auto& [name, routine] : routines) {
        SCOPED_TRACE(name);
        EXPECT_GE(sweep(routine), 1);
    }
}

TEST(AnalysisMemory, FailedReallocFreesTheOldBlock) {
    const int64_t live = analysisLiveBlocks();
    void* block = nullptr;
    ASSERT_EQ(analysisMalloc(&block, 16), 0);
    ASSERT_EQ(analysisRealloc(&block, 64), 0);
    // Counting starts here: the two allocations above are not included, so the 1st call is the
    // next realloc.
    analysisFailAllocationAt(1);
    EXPECT_EQ(analysisRealloc(&block, 128), kAnalysisOutOfMemory);
    // Unlike the C library's realloc, a failure frees the old block and nulls the pointer, so the
    // caller must neither use nor free it afterwards.
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(analysisLiveBlocks(), live);
    EXPECT_EQ(analysisMalloc(&block, 8), 0); // only the Nth call fails
    analysisFailAllocationAt(0);
    EXPECT_EQ(analysisFree(block), 0);
    EXPECT_EQ(analysisFree(nullptr), 0);
    EXPECT_EQ(analysisLiveBlocks(), live);
}

} // namespace
