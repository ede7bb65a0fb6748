// The polynomial fit at the sizes a TEDS calibration-curve refit produces (N = terms + 10 points,
// order = terms + 5, for 2 to 30 terms), beside the same least-squares problem solved by a plain
// normal-equations fit.
//
// With --data the program prints, instead of timing, each size's points and the fit's
// coefficients as JSON, for bench/compare_polyfit_numpy.py.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "analysis/polynomialFit.h"

namespace {

using nQZTOVK100::polynomialFit;

constexpr int kFewestTerms = 2;
constexpr int kMostTerms = 30;

struct tProblem {
    std::vector<double> x, y;
    int order = 0;
};

// A reverse refit as the calibration curve makes it: a TEDS polynomial in percent (electrical to
// physical, slightly bent, monotonic) over one segment, sampled at equal electrical steps; the fit
// maps the physical values (-200 to 1200) back to volts (0 to 10 mV).
tProblem tedsProblem(int terms) {
    tProblem problem;
    const int n = terms + 10;
    problem.order = terms + 5;
    for (int i = 0; i < n; ++i) {
        const double p = i * 100.0 / (n - 1);
        double q = 0.0, power = 1.0;
        for (int k = 0; k < terms; ++k, power *= p) {
            const double c = k == 0   ? 0.0
                             : k == 1 ? 1.0
                                      : 0.05 * (k % 2 == 0 ? 1 : -1) / (k * std::pow(100.0, k - 1));
            q += c * power;
        }
        problem.x.push_back(-200.0 + q * 1400.0 / 100.0);
        problem.y.push_back(0.0 + p * 0.01 / 100.0);
    }
    return problem;
}

const tProblem& problemFor(int terms) {
    static std::vector<tProblem> problems = [] {
        std::vector<tProblem> all;
        for (int t = 0; t <= kMostTerms; ++t)
            all.push_back(tedsProblem(std::max(t, kFewestTerms)));
        return all;
    }();
    return problems[size_t(terms)];
}

void BM_polynomialFit(benchmark::State& state) {
    const tProblem& problem = problemFor(int(state.range(0)));
    const int64_t n = int64_t(problem.x.size());
    std::vector<double> fitted(problem.x.size()), coefficients(size_t(problem.order) + 1);
    double meanSquaredError = 0.0;
    for (auto _ : state) {
        const int32_t code = polynomialFit(problem.x.data(), problem.y.data(), n, problem.order,
                                           fitted.data(), coefficients.data(), &meanSquaredError);
        benchmark::DoNotOptimize(code);
        benchmark::DoNotOptimize(coefficients.data());
    }
}

// The normal equations V^T V c = V^T y built from power sums and solved by Cholesky: the least
// work the problem allows, and the least accurate way to do it.
void BM_normalEquationsFit(benchmark::State& state) {
    const tProblem& problem = problemFor(int(state.range(0)));
    const int m = std::min(problem.order, 25) + 1;
    const size_t columns = static_cast<size_t>(m);
    std::vector<double> moments(2 * columns - 1), rhs(columns), matrix(columns * columns),
        coefficients(columns);
    for (auto _ : state) {
        std::fill(moments.begin(), moments.end(), 0.0);
        std::fill(rhs.begin(), rhs.end(), 0.0);
        for (size_t i = 0; i < problem.x.size(); ++i) {
            double power = 1.0;
            for (int p = 0; p < 2 * m - 1; ++p, power *= problem.x[i]) {
                moments[size_t(p)] += power;
                if (p < m)
                    rhs[size_t(p)] += power * problem.y[i];
            }
        }
        for (int j = 0; j < m; ++j)
            for (int k = 0; k < m; ++k)
                matrix[size_t(j * m + k)] = moments[size_t(j + k)];
        // Cholesky in place (lower triangle), then the two triangular solves.
        for (int j = 0; j < m; ++j) {
            for (int k = 0; k <= j; ++k) {
                double sum = matrix[size_t(j * m + k)];
                for (int l = 0; l < k; ++l)
                    sum -= matrix[size_t(j * m + l)] * matrix[size_t(k * m + l)];
                matrix[size_t(j * m + k)] =
                    j == k ? std::sqrt(std::fabs(sum)) : sum / matrix[size_t(k * m + k)];
            }
        }
        for (int j = 0; j < m; ++j) {
            double sum = rhs[size_t(j)];
            for (int l = 0; l < j; ++l)
                sum -= matrix[size_t(j * m + l)] * coefficients[size_t(l)];
            coefficients[size_t(j)] = sum / matrix[size_t(j * m + j)];
        }
        for (int j = m - 1; j >= 0; --j) {
            double sum = coefficients[size_t(j)];
            for (int l = j + 1; l < m; ++l)
                sum -= matrix[size_t(l * m + j)] * coefficients[size_t(l)];
            coefficients[size_t(j)] = sum / matrix[size_t(j * m + j)];
        }
        benchmark::DoNotOptimize(coefficients.data());
    }
}

BENCHMARK(BM_polynomialFit)->DenseRange(kFewestTerms, kMostTerms)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_normalEquationsFit)->DenseRange(kFewestTerms, kMostTerms)->Unit(benchmark::kMicrosecond);

void printList(const std::vector<double>& values) {
    std::printf("[");
    for (size_t i = 0; i < values.size(); ++i)
        std::printf("%s%.17g", i == 0 ? "" : ", ", values[i]);
    std::printf("]");
}

int printData() {
    std::printf("[\n");
    for (int terms = kFewestTerms; terms <= kMostTerms; ++terms) {
        const tProblem& problem = problemFor(terms);
        std::vector<double> fitted(problem.x.size()), coefficients(size_t(problem.order) + 1);
        double meanSquaredError = 0.0;
        const int32_t code =
            polynomialFit(problem.x.data(), problem.y.data(), int64_t(problem.x.size()), problem.order,
                          fitted.data(), coefficients.data(), &meanSquaredError);
        std::printf("{\"terms\": %d, \"order\": %d, \"code\": %d, \"x\": ", terms, problem.order, int(code));
        printList(problem.x);
        std::printf(", \"y\": ");
        printList(problem.y);
        std::printf(", \"coefficients\": ");
        printList(coefficients);
        std::printf("}%s\n", terms == kMostTerms ? "" : ",");
    }
    std::printf("]\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--data") == 0)
        return printData();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
