#pragma once

// The scalers' arithmetic as loops written by hand, each compiled twice in its own object: with
// -O3 -march=native (the best plain code gets on this machine) and with -O3 for baseline x86-64.
#include <cstddef>

namespace nQZBENCH {

// Type K's inverse functions after volts to microvolts and a constant cold junction:
// x = scale v + offset, then the range's polynomial (ten coefficients, zero above its own count).
struct tTypeKInverse {
    double scale;
    double offset;
    double bounds[2];
    double c[3][10];
};

// Piecewise linear as the table scaler searches it: reach is the running maximum of x.
struct tTableLoop {
    const double* reach;
    const double* x;
    const double* y;
    size_t n;
    double xFirst;
    double xLast;
    double yFirst;
    double yLast;
};

// Four segments of ten coefficients (ascending powers) between three inner breakpoints (ascending).
struct tPiecewiseLoop {
    double bounds[3];
    double c[4][10];
};

// A rosette's quantity as three combinations of its gages a, b, c: each the factors of a, b, c and
// a constant (the rosette scaler's parameters).
struct tRosetteLoop {
    double u[4];
    double v[4];
    double w[4];
    double sign;
    double angleScale;
};

#define QZ_DECLARE_FUSED_LOOPS(suffix)                                                                       \
    void typeKInverse##suffix(const tTypeKInverse& k, const double* in, double* out, size_t n);              \
    void linear##suffix(double* v, size_t n, double m, double b);                                            \
    void polynomial10##suffix(double* v, size_t n, const double* c);                                         \
    void table##suffix(double* v, size_t n, const tTableLoop& t);                                            \
    void addLinear##suffix(double* v, size_t n, double m, double b);                                         \
    void linearPolynomial10##suffix(double* v, size_t n, double m, double b, const double* c);               \
    void polynomial10PlusLinear##suffix(double* v, size_t n, const double* c, double m, double b);           \
    void piecewise4x10##suffix(double* v, size_t n, const tPiecewiseLoop& p);                                \
    void rosetteLinear##suffix(double* a, const double* b, const double* c, size_t n,                        \
                               const tRosetteLoop& r);                                                       \
    void rosetteRoot##suffix(double* a, const double* b, const double* c, size_t n, const tRosetteLoop& r);  \
    void rosetteAngle##suffix(double* a, const double* b, const double* c, size_t n, const tRosetteLoop& r);

QZ_DECLARE_FUSED_LOOPS(Native)
QZ_DECLARE_FUSED_LOOPS(Baseline)

} // namespace nQZBENCH
