// The RTD, thermistor and strain kernels, compiled once for each vector target Highway knows and
// chosen at run time (foreach_target.h includes this file again per target).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "framework/sensorKernels.cpp"
#include "hwy/foreach_target.h" // IWYU pragma: keep

#include "hwy/contrib/math/math-inl.h"
#include "hwy/highway.h"

#include <limits>

#include "sensorKernels.h"

HWY_BEFORE_NAMESPACE();
namespace nQZBRIV100 {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;
using tD = hn::ScalableTag<double>;
using tV = hn::Vec<tD>;

// Newton steps taken before the first test, and the bound that stops coefficients that never
// settle.
constexpr int kRtdNewtonSteps = 2;
constexpr int kRtdMaxNewtonSteps = 50;

// Converts n values in place a vector at a time; the rest goes in one vector padded with the last
// value (padding with it keeps the RTD's step count that of the real samples).
template <class tConvert>
HWY_INLINE void eachVector(double* HWY_RESTRICT values, size_t n, const tConvert& convert) {
    const tD d;
    const size_t lanes = hn::Lanes(d);
    size_t i = 0;
    for (; i + lanes <= n; i += lanes)
        hn::StoreU(convert(hn::LoadU(d, values + i)), d, values + i);
    if (i == n)
        return;
    HWY_ALIGN_MAX double tail[HWY_MAX_BYTES / sizeof(double)];
    for (size_t j = 0; j < lanes; ++j)
        tail[j] = values[i + j < n ? i + j : n - 1];
    hn::StoreU(convert(hn::LoadU(d, tail)), d, tail);
    for (size_t j = 0; i + j < n; ++j)
        values[i + j] = tail[j];
}

// A negative resistance is taken as 0 ohms; NaN stays NaN.
HWY_INLINE tV atLeastZero(tV r) {
    const tD d;
    return hn::IfThenElse(hn::Lt(r, hn::Zero(d)), hn::Zero(d), r);
}

} // namespace

void RtdToCelsius(const tRtdKernelParameters& p, double* HWY_RESTRICT values, size_t n) {
    const tD d;
    const tV inverseCurrent = hn::Set(d, p.inverseCurrent), leadLoss = hn::Set(d, p.leadLoss);
    const tV r0 = hn::Set(d, p.r0), r0a = hn::Set(d, p.r0a), r0aSquared = hn::Set(d, p.r0aSquared);
    const tV fourR0b = hn::Set(d, p.fourR0b), one = hn::Set(d, 1.0), minusTwo = hn::Set(d, -2.0);
    const tV zero = hn::Zero(d);
    // f(T) = R0 (1 + A T + B T^2 + C (T - 100) T^3) - R and f'(T), in Horner form.
    const tV r0b = hn::Set(d, p.r0b), twoR0b = hn::Set(d, 2.0 * p.r0b);
    const tV r0c = hn::Set(d, p.r0c), minus100R0c = hn::Set(d, -100.0 * p.r0c);
    const tV fourR0c = hn::Set(d, 4.0 * p.r0c), minus300R0c = hn::Set(d, -300.0 * p.r0c);
    const tV settledStep = hn::Set(d, p.settledStep);
    eachVector(values, n, [&](tV v) HWY_ATTR {
        const tV below = hn::Sub(r0, atLeastZero(hn::MulSub(v, inverseCurrent, leadLoss))); // R0 - R
        // The routine's stable root, exact at or above R0; a negative discriminant gives NaN.
        const tV inverse = hn::Div(one, hn::Add(r0a, hn::Sqrt(hn::NegMulAdd(fourR0b, below, r0aSquared))));
        tV t = hn::Mul(minusTwo, hn::Mul(below, inverse));
        const auto cold = hn::Gt(below, zero);
        if (hn::AllFalse(d, cold))
            return t;
        // The root leaves out the C term. A first step with the quadratic's slope at the root
        // (1 / inverse is about twice it) puts in most of it without a division.
        const tV f0 =
            hn::MulAdd(hn::MulAdd(hn::MulAdd(hn::MulAdd(r0c, t, minus100R0c), t, r0b), t, r0a), t, below);
        t = hn::NegMulAdd(hn::IfThenElseZero(cold, hn::Add(f0, f0)), inverse, t);
        // Newton's error after a step of s is at most K s^2 (K bounding f'' / (2 f') below 0 degC),
        // so the test needs no division and no further evaluation. A platinum RTD settles in
        // kRtdNewtonSteps down to -250 degC, so the test goes the same way every time.
        for (int step = 1;; ++step) {
            const tV f =
                hn::MulAdd(hn::MulAdd(hn::MulAdd(hn::MulAdd(r0c, t, minus100R0c), t, r0b), t, r0a), t, below);
            const tV slope = hn::MulAdd(hn::MulAdd(hn::MulAdd(fourR0c, t, minus300R0c), t, twoR0b), t, r0a);
            const tV change = hn::IfThenElseZero(cold, hn::Div(f, slope));
            t = hn::Sub(t, change);
            if (step >= kRtdNewtonSteps &&
                (step == kRtdMaxNewtonSteps || hn::AllFalse(d, hn::Gt(hn::Abs(change), settledStep))))
                return t;
        }
    });
}

void ThermistorToKelvins(const tThermistorKernelParameters& p, double* HWY_RESTRICT values, size_t n) {
    const tD d;
    const tV excitation = hn::Set(d, p.excitation), inverseExcitation = hn::Set(d, p.inverseExcitation);
    const tV r1 = hn::Set(d, p.r1), leadLoss = hn::Set(d, p.leadLoss);
    const tV a = hn::Set(d, p.a), b = hn::Set(d, p.b), c = hn::Set(d, p.c), offset = hn::Set(d, p.offset);
    const tV zero = hn::Zero(d), one = hn::Set(d, 1.0);
    const tV largest = hn::Set(d, std::numeric_limits<double>::max());
    const tV minusInfinity = hn::Set(d, -std::numeric_limits<double>::infinity());
    const auto kelvins = [&](tV r) HWY_ATTR {
        r = atLeastZero(r);
        // The vector logarithm covers (0, max]; 0 gives -infinity, infinity and NaN themselves.
        const auto inside = hn::And(hn::Gt(r, zero), hn::Le(r, largest));
        const tV outside = hn::IfThenElse(hn::Eq(r, zero), minusInfinity, r);
        const tV l = hn::IfThenElse(inside, hn::Log(d, hn::IfThenElse(inside, r, one)), outside);
        return hn::Sub(hn::Div(one, hn::MulAdd(hn::MulAdd(hn::Mul(c, l), l, b), l, a)), offset);
    };
    if (p.voltageExcitation)
        eachVector(values, n, [&](tV v) HWY_ATTR {
            return kelvins(hn::Sub(hn::Div(hn::Mul(v, r1), hn::Sub(excitation, v)), leadLoss));
        });
    else
        eachVector(values, n,
                   [&](tV v) HWY_ATTR { return kelvins(hn::MulSub(v, inverseExcitation, leadLoss)); });
}

void BridgeToStrain(const tStrainKernelParameters& p, double* HWY_RESTRICT values, size_t n) {
    const tD d;
    const tV initial = hn::Set(d, p.initialBridgeVoltage),
             inverseExcitation = hn::Set(d, p.inverseExcitation);
    const tV scale = hn::Set(d, p.scale), d0 = hn::Set(d, p.denominator0), d1 = hn::Set(d, p.denominator1);
    if (p.form == tStrainForm::kLinear)
        eachVector(values, n, [&](tV v) HWY_ATTR {
            return hn::Mul(hn::Sub(v, initial), hn::Mul(inverseExcitation, scale));
        });
    else if (p.form == tStrainForm::kRational)
        eachVector(values, n, [&](tV v) HWY_ATTR {
            const tV ratio = hn::Mul(hn::Sub(v, initial), inverseExcitation);
            return hn::Div(hn::Mul(scale, ratio), hn::MulAdd(d1, ratio, d0));
        });
}

} // namespace HWY_NAMESPACE
} // namespace nQZBRIV100
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace nQZBRIV100 {

HWY_EXPORT(RtdToCelsius);
HWY_EXPORT(ThermistorToKelvins);
HWY_EXPORT(BridgeToStrain);

void convertRtd(const tRtdKernelParameters& parameters, double* values, size_t n) {
    HWY_DYNAMIC_DISPATCH(RtdToCelsius)(parameters, values, n);
}

void convertThermistor(const tThermistorKernelParameters& parameters, double* values, size_t n) {
    HWY_DYNAMIC_DISPATCH(ThermistorToKelvins)(parameters, values, n);
}

void convertStrain(const tStrainKernelParameters& parameters, double* values, size_t n) {
    HWY_DYNAMIC_DISPATCH(BridgeToStrain)(parameters, values, n);
}

} // namespace nQZBRIV100
#endif
