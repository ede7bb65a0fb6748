// Compiled once per flavour; QZ_LOOPS_SUFFIX names it (Native, Baseline).
#include "fusedLoops.h"

#include <cmath>

#define QZ_PASTE2(a, b) a##b
// The extra level lets QZ_LOOPS_SUFFIX expand before ## joins it: QZ_LOOP(linear) becomes
// linearNative. Pasting directly would give linearQZ_LOOPS_SUFFIX. The suffix must be one the
// header declares.
#define QZ_PASTE(a, b) QZ_PASTE2(a, b)
#define QZ_LOOP(name) QZ_PASTE(name, QZ_LOOPS_SUFFIX)

namespace nQZBENCH {

// One pass: the range chosen per sample without a branch, its coefficients by selects.
void QZ_LOOP(typeKInverse)(const tTypeKInverse& k, const double* __restrict in, double* __restrict out,
                           size_t n) {
    // The local copy shows the compiler that writes to out cannot change the coefficients, so they
    // need not be reloaded for each sample.
    const tTypeKInverse local = k;
    for (size_t i = 0; i < n; ++i) {
        const double x = local.scale * in[i] + local.offset;
        // A value equal to a bound stays in the lower range, unlike in piecewise4x10. The bounds
        // ascend, so above1 implies above0 and is tested first.
        const bool above0 = x > local.bounds[0];
        const bool above1 = x > local.bounds[1];
        double r = 0.0;
        // Horner's scheme from the highest power down. All ranges run ten steps, so a shorter
        // polynomial needs zeros in its unused high coefficients.
        for (int j = 9; j >= 0; --j) {
            const double c = above1 ? local.c[2][j] : above0 ? local.c[1][j] : local.c[0][j];
            r = r * x + c;
        }
        out[i] = r;
    }
}

void QZ_LOOP(linear)(double* __restrict v, size_t n, double m, double b) {
    for (size_t i = 0; i < n; ++i)
        v[i] = m * v[i] + b;
}

void QZ_LOOP(polynomial10)(double* __restrict v, size_t n, const double* __restrict c) {
    // Copied out of c so that the coefficients stay fixed locals throughout the loop over v.
    double k[10];
    for (int j = 0; j < 10; ++j)
        k[j] = c[j];
    for (size_t i = 0; i < n; ++i) {
        double r = k[9];
        for (int j = 8; j >= 0; --j)
            r = r * v[i] + k[j];
        v[i] = r;
    }
}

// Needs at least two points, since y[k - 1] and y[k] are read for every sample, even those the end
// values replace.
void QZ_LOOP(table)(double* __restrict v, size_t n, const tTableLoop& t) {
    const double* __restrict reach = t.reach;
    const double* __restrict x = t.x;
    const double* __restrict y = t.y;
    for (size_t i = 0; i < n; ++i) {
        const double u = v[i];
        size_t at = 0;
        // Halves the candidates a number of times that depends on t.n alone. With reach 0, 1, 2,
        // 3, 4 and u = 2.5, at goes to 2 and stays there, so k is 3 and the segment runs from x[2]
        // to x[3].
        for (size_t len = t.n - 1; len > 1;) {
            const size_t half = len / 2;
            at = reach[at + half] < u ? at + half : at;
            len -= half;
        }
        const size_t k = at + 1;
        // Between the end points, the search on the running maximum leaves x[k - 1] < u <= x[k],
        // so the divisor is positive even where x repeats or falls back.
        double r = (y[k] - y[k - 1]) * ((u - x[k - 1]) / (x[k] - x[k - 1])) + y[k - 1];
        // The end values replace whatever the line gives outside the table, so it is never
        // extrapolated.
        r = u >= t.xLast ? t.yLast : r;
        v[i] = u <= t.xFirst ? t.yFirst : r;
    }
}

// What an add scaler over the buffer and a linear stage computes.
void QZ_LOOP(addLinear)(double* __restrict v, size_t n, double m, double b) {
    for (size_t i = 0; i < n; ++i)
        v[i] = v[i] + (m * v[i] + b);
}

// A linear stage, then the polynomial.
void QZ_LOOP(linearPolynomial10)(double* __restrict v, size_t n, double m, double b,
                                 const double* __restrict c) {
    double k[10];
    for (int j = 0; j < 10; ++j)
        k[j] = c[j];
    for (size_t i = 0; i < n; ++i) {
        const double x = m * v[i] + b;
        double r = k[9];
        for (int j = 8; j >= 0; --j)
            r = r * x + k[j];
        v[i] = r;
    }
}

// What an add scaler over a polynomial and a linear stage computes.
void QZ_LOOP(polynomial10PlusLinear)(double* __restrict v, size_t n, const double* __restrict c, double m,
                                     double b) {
    double k[10];
    for (int j = 0; j < 10; ++j)
        k[j] = c[j];
    for (size_t i = 0; i < n; ++i) {
        double r = k[9];
        // The result builds up in r because v[i] must keep the input for the linear term added
        // afterwards.
        for (int j = 8; j >= 0; --j)
            r = r * v[i] + k[j];
        v[i] = r + (m * v[i] + b);
    }
}

// The segment chosen per sample without a branch (a breakpoint starts its segment), its
// coefficients by selects.
void QZ_LOOP(piecewise4x10)(double* __restrict v, size_t n, const tPiecewiseLoop& p) {
    const tPiecewiseLoop local = p;
    for (size_t i = 0; i < n; ++i) {
        const double x = v[i];
        const bool at1 = x >= local.bounds[0];
        const bool at2 = x >= local.bounds[1];
        const bool at3 = x >= local.bounds[2];
        // Tested from the highest segment down, since a value past the third breakpoint is past
        // the others too. With breakpoints 0, 10 and 20, x = 10 sets at1 and at2 and takes c[2].
        // NaN fails every test and goes through segment 0, staying NaN.
        double r = at3 ? local.c[3][9] : at2 ? local.c[2][9] : at1 ? local.c[1][9] : local.c[0][9];
        for (int j = 8; j >= 0; --j) {
            const double c = at3 ? local.c[3][j] : at2 ? local.c[2][j] : at1 ? local.c[1][j] : local.c[0][j];
            r = r * x + c;
        }
        v[i] = r;
    }
}

// A rosette's quantity from its three gages, in place of gage a.
inline double combine(const double (&k)[4], double a, double b, double c) {
    // The last element is the constant term; it multiplies no gage.
    return k[0] * a + k[1] * b + k[2] * c + k[3];
}

void QZ_LOOP(rosetteLinear)(double* __restrict a, const double* __restrict b, const double* __restrict c,
                            size_t n, const tRosetteLoop& r) {
    const tRosetteLoop k = r;
    for (size_t i = 0; i < n; ++i)
        a[i] = combine(k.u, a[i], b[i], c[i]);
}

void QZ_LOOP(rosetteRoot)(double* __restrict a, const double* __restrict b, const double* __restrict c,
                          size_t n, const tRosetteLoop& r) {
    const tRosetteLoop k = r;
    for (size_t i = 0; i < n; ++i) {
        // Both are taken before a[i] is overwritten, as all three combinations need the original
        // gage a.
        const double v = combine(k.v, a[i], b[i], c[i]), w = combine(k.w, a[i], b[i], c[i]);
        // sign chooses the side of the root: u = 100, v = 30 and w = 40 give 150 with +1 and 50
        // with -1.
        a[i] = combine(k.u, a[i], b[i], c[i]) + k.sign * std::sqrt(v * v + w * w);
    }
}

void QZ_LOOP(rosetteAngle)(double* __restrict a, const double* __restrict b, const double* __restrict c,
                           size_t n, const tRosetteLoop& r) {
    // atan2 takes the quadrant from the signs of v and w and needs no special case for w = 0,
    // where a quotient would divide by zero.
    const tRosetteLoop k = r;
    for (size_t i = 0; i < n; ++i)
        a[i] = k.angleScale * std::atan2(combine(k.v, a[i], b[i], c[i]), combine(k.w, a[i], b[i], c[i]));
}

} // namespace nQZBENCH
