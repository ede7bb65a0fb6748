#pragma once

// The dispatched kernels of the scaler factory's own scalers (scalerKernels.cpp). Each converts
// n packed doubles in place, the map first where it takes one.
#include <cstddef>
#include <cstdint>

#include "vectorKernels.h"

namespace nQZBRIV100 {

void linearKernel(double* values, size_t n, const tAffineMap& map);
// Horner in ascending powers; count >= 1.
void polynomialKernel(double* values, size_t n, const tAffineMap& map, const double* coefficients,
                      size_t count);
// The same, plus addend.m values[i] + addend.b of the values it was given, in one pass.
void polynomialAddingKernel(double* values, size_t n, const tAffineMap& map, const double* coefficients,
                            size_t count, const tAffineMap& addend);
// values[i] += addend[i].
void addKernel(double* values, const double* addend, size_t n);
// values[i] += addend.m original[i] + addend.b.
void addAffineKernel(double* values, const double* original, size_t n, const tAffineMap& addend);

// Piecewise linear over n >= 2 breakpoints, as the module's single-value look-up does it: the end
// points give the direction, values at or beyond an end give that end's y, and a value inside takes
// the first segment k >= 1 whose end x[k] it does not pass. A descending table is stored with its
// breakpoints negated (sign -1), so one search serves both. The search runs over the running
// maximum of the breakpoints (reach), which is sorted and first reaches a value at the same k, so a
// table that is not monotonic (type B's microvolts) is searched the same way.
struct tTableParameters {
    tAffineMap map;
    const double* reach;
    const double* x;
    const double* y;
    size_t n;
    double sign;
    double xFirst;
    double xLast;
    double yFirst;
    double yLast;
};
void tableKernel(double* values, size_t n, const tTableParameters& parameters);

// TEDS mappings 1 y = m / (x + b), 2 y = m / x + b, 3 y = 1 / (m / x + b), after the map.
void tedsLinearKernel(double* values, size_t n, const tAffineMap& map, uint32_t kind, double m, double b);

// Holds values within [minimum, maximum]; NaN stays NaN.
void clampKernel(double* values, size_t n, double minimum, double maximum);
// to = from held within [minimum, maximum]: the converter's saturation, as the device stage applies it.
void holdKernel(const double* from, double* to, size_t n, double minimum, double maximum);
// Whether every value lies within [minimum, maximum] (NaN does not).
bool allWithinKernel(const double* values, size_t n, double minimum, double maximum);

} // namespace nQZBRIV100
