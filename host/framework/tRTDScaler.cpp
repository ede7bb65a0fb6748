// The RTD scaler: volts to degrees Celsius by inverting Callendar-Van Dusen,
// R0 (1 + A T + B T^2 + C (T - 100) T^3) with the C term below 0 degC only, as
// includes/qzflav's rtdVoltageToTemperature does for one value, but to convergence. Its kernel is
// compiled once per vector target (see vectorKernels.h).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "tRTDScaler.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "vectorKernels-inl.h"
#include "vectorKernels.h"

#ifndef QZ_RTD_KERNEL_PARAMETERS
#define QZ_RTD_KERNEL_PARAMETERS
namespace nQZBRIV100 {
// R = scale x + offset: the stages below, 1 / I and the lead loss in one map.
struct tRtdParameters {
    double scale;
    double offset;
    double r0;
    double r0a;        // R0 A
    double r0aSquared; // (R0 A)^2
    double fourR0b;    // 4 R0 B
    double r0b;        // R0 B
    double r0c;        // R0 C
    // Newton's error after a step of s is at most K s^2 with K bounding f'' / (2 f') below
    // 0 degC: the step below which the error is within 1e-9 degC.
    double settledStep;
};
} // namespace nQZBRIV100
#endif

HWY_BEFORE_NAMESPACE();
namespace nQZBRIV100 {
namespace HWY_NAMESPACE {

// Newton steps before the first test, and the bound that stops coefficients that never settle.
constexpr int kRtdNewtonSteps = 2;
constexpr int kRtdMaxNewtonSteps = 50;

// At or above R0 the routine's stable root of the quadratic (NaN beyond the parabola's vertex: an
// open sensor). Below R0, from that root and a first step with its slope, Newton's method on f(T)
// = R0 (1 + A T + B T^2 + C (T - 100) T^3) - R until no step exceeds the settled step: the test
// needs no division and no further evaluation, and since a platinum RTD settles in kRtdNewtonSteps
// down to -250 degC it goes the same way for every group. A group runs no Newton step when none of
// its resistances lies below R0.
struct tRtdOp {
    const tRtdParameters* p;
    bool* beyondCurve; // set when a resistance lies beyond the vertex
    template <size_t kCount> HWY_INLINE void apply(tD d, tV (&x)[kCount]) const {
        const tV scale = hn::Set(d, p->scale), offset = hn::Set(d, p->offset), zero = hn::Zero(d);
        const tV r0 = hn::Set(d, p->r0), r0a = hn::Set(d, p->r0a), r0aSquared = hn::Set(d, p->r0aSquared);
        const tV fourR0b = hn::Set(d, p->fourR0b), one = hn::Set(d, 1.0), minusTwo = hn::Set(d, -2.0);
        const tV r0b = hn::Set(d, p->r0b), twoR0b = hn::Set(d, 2.0 * p->r0b);
        const tV r0c = hn::Set(d, p->r0c), minus100R0c = hn::Set(d, -100.0 * p->r0c);
        const tV fourR0c = hn::Set(d, 4.0 * p->r0c), minus300R0c = hn::Set(d, -300.0 * p->r0c);
        const tV settledStep = hn::Set(d, p->settledStep);
        tV below[kCount]; // R0 - R
        tV inverse[kCount];
        hn::Mask<tD> cold[kCount];
        auto beyond = hn::Gt(zero, zero);
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kCount; ++j) {
            const tV r = hn::MulAdd(x[j], scale, offset);
            below[j] = hn::Sub(r0, hn::IfThenElse(hn::Lt(r, zero), zero, r)); // NaN stays NaN
            // Negative past the vertex; a NaN from below is not compared in.
            const tV discriminant = hn::NegMulAdd(fourR0b, below[j], r0aSquared);
            beyond = hn::Or(beyond, hn::Lt(discriminant, zero));
            inverse[j] = hn::Div(one, hn::Add(r0a, hn::Sqrt(discriminant)));
            x[j] = hn::Mul(minusTwo, hn::Mul(below[j], inverse[j]));
            cold[j] = hn::Gt(below[j], zero);
        }
        if (!hn::AllFalse(d, beyond))
            *beyondCurve = true;
        auto anyCold = cold[0];
        QZ_EACH_VECTOR
        for (size_t j = 1; j < kCount; ++j)
            anyCold = hn::Or(anyCold, cold[j]);
        if (hn::AllFalse(d, anyCold))
            return;
        const auto f = [&](tV t, tV b) HWY_ATTR {
            return hn::MulAdd(hn::MulAdd(hn::MulAdd(hn::MulAdd(r0c, t, minus100R0c), t, r0b), t, r0a), t, b);
        };
        // The root leaves out the C term; 1 / inverse is about twice the root's slope.
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kCount; ++j) {
            const tV f0 = f(x[j], below[j]);
            x[j] = hn::NegMulAdd(hn::IfThenElseZero(cold[j], hn::Add(f0, f0)), inverse[j], x[j]);
        }
        for (int step = 1;; ++step) {
            auto moving = hn::Gt(zero, zero);
            QZ_EACH_VECTOR
            for (size_t j = 0; j < kCount; ++j) {
                const tV slope =
                    hn::MulAdd(hn::MulAdd(hn::MulAdd(fourR0c, x[j], minus300R0c), x[j], twoR0b), x[j], r0a);
                const tV change = hn::IfThenElseZero(cold[j], hn::Div(f(x[j], below[j]), slope));
                x[j] = hn::Sub(x[j], change);
                moving = hn::Or(moving, hn::Gt(hn::Abs(change), settledStep));
            }
            if (step >= kRtdNewtonSteps && (step == kRtdMaxNewtonSteps || hn::AllFalse(d, moving)))
                return;
        }
    }
};

// Whether some value lay beyond the top of the curve.
bool rtdKernel(double* values, size_t n, const tRtdParameters& parameters) {
    bool beyondCurve = false;
    convertInPlace(values, n, tRtdOp{&parameters, &beyondCurve});
    return beyondCurve;
}

} // namespace HWY_NAMESPACE
} // namespace nQZBRIV100
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <cmath>
#include <limits>

#include "qzbriv/tScalerFactory.h"
#include "sensorScalers.h"

namespace nQZBRIV100 {

HWY_EXPORT(rtdKernel);

namespace {

class tRTDScaler final : public tInputStage {
public:
    tRTDScaler(const tRtdParameters& parameters, iScaler* input)
        : tInputStage(input), _parameters(parameters) {}

protected:
    void convertBlock(double* values, size_t n) const override { convertBlockBeyondCurve(values, n); }
    bool convertBlockBeyondCurve(double* values, size_t n) const override {
        return HWY_DYNAMIC_DISPATCH(rtdKernel)(values, n, _parameters);
    }

private:
    tRtdParameters _parameters;
};

// K is taken over -350 to 0 degC (every resistance from 0 to R0 of a real sensor), twice the largest
// sampled value for what lies between the samples. A slope that vanishes there gives 0: the steps
// then go on until they stop moving or reach their bound.
double settledStep(double r0, double a, double b, double c) {
    constexpr double kTolerance = 1e-9;
    double k = 0.0;
    for (int32_t step = 0; step <= 700; ++step) {
        const double t = -350.0 + 0.5 * step;
        const double slope = r0 * (a + 2.0 * b * t + c * (4.0 * t - 300.0) * t * t);
        const double curvature = r0 * (2.0 * b + c * (12.0 * t - 600.0) * t);
        if (!(slope > 0.0))
            return 0.0;
        const double ratio = std::fabs(curvature) / (2.0 * slope);
        k = ratio > k ? ratio : k;
    }
    return k > 0.0 ? std::sqrt(kTolerance / (2.0 * k)) : std::numeric_limits<double>::infinity();
}

} // namespace

// Volts to degrees Celsius. The stable root divides by R0 A and assumes A > 0, hence the refusal
// of A <= 0 with the current and R0 that divide. Linear stages below run in this kernel.
iScaler* tScalerFactory::createInputRTDScaler(double excitationCurrent, double r0, double a, double b,
                                              double c, double leadWireResistance,
                                              int32_t resistanceConfiguration, iScaler* input,
                                              nQZTRAX100::tStatus2& status) {
    const std::initializer_list<tScalerParameter> parameters = {
        {u"excitation current", excitationCurrent,
         excitationCurrent > 0.0 && allFinite({excitationCurrent, 1.0 / excitationCurrent})},
        {u"R0", r0, r0 > 0.0 && std::isfinite(r0)},
        {u"A", a, a > 0.0 && allFinite({a, r0 * a * r0 * a})},
        {u"B", b, std::isfinite(b)},
        {u"C", c, allFinite({c, 300.0 * r0 * c})},
        {u"lead resistance", leadWireResistance, std::isfinite(leadWireResistance)},
    };
    return finishSensorScaler(u"RTD", parameters, input, status, [&]() -> iScaler* {
        const tAffineMap map = absorbAffineInput(input);
        const double leadLoss = leadWireResistance * leadsCounted(resistanceConfiguration);
        const tRtdParameters p{map.m / excitationCurrent,
                               map.b / excitationCurrent - leadLoss,
                               r0,
                               r0 * a,
                               (r0 * a) * (r0 * a),
                               4.0 * r0 * b,
                               r0 * b,
                               r0 * c,
                               settledStep(r0, a, b, c)};
        return new tRTDScaler(p, input);
    });
}

} // namespace nQZBRIV100
#endif
