// The strain scaler: bridge volts to strain for the seven strain-gage bridge configurations, as
// includes/qzflav's bridgeValueToStrain converts one value. Its kernel is compiled once per vector
// target (see vectorKernels.h).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "tStrainScaler.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "vectorKernels-inl.h"
#include "vectorKernels.h"

#ifndef QZ_STRAIN_KERNEL_PARAMETERS
#define QZ_STRAIN_KERNEL_PARAMETERS
namespace nQZBRIV100 {
// The ratio Vr = (V - Vinit) / Vexc is scale x + offset (with the stages below in the map); the
// strain factor Vr / (denominator0 + denominator1 Vr).
struct tStrainParameters {
    double scale;
    double offset;
    double factor;
    double denominator0;
    double denominator1;
};
} // namespace nQZBRIV100
#endif

HWY_BEFORE_NAMESPACE();
namespace nQZBRIV100 {
namespace HWY_NAMESPACE {

struct tStrainOp {
    const tStrainParameters* p;
    template <size_t kCount> HWY_INLINE void apply(tD d, tV (&x)[kCount]) const {
        const tV scale = hn::Set(d, p->scale), offset = hn::Set(d, p->offset), factor = hn::Set(d, p->factor);
        const tV d0 = hn::Set(d, p->denominator0), d1 = hn::Set(d, p->denominator1);
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kCount; ++j) {
            const tV ratio = hn::MulAdd(x[j], scale, offset);
            x[j] = hn::Div(hn::Mul(factor, ratio), hn::MulAdd(d1, ratio, d0));
        }
    }
};

void strainKernel(double* values, size_t n, const tStrainParameters& parameters) {
    convertInPlace(values, n, tStrainOp{&parameters});
}

} // namespace HWY_NAMESPACE
} // namespace nQZBRIV100
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "qzbriv/tScalerFactory.h"
#include "qzcaba/namedConstants.h"
#include "sensorScalers.h"

namespace nQZBRIV100 {

HWY_EXPORT(strainKernel);

namespace {

class tStrainScaler final : public tInputStage {
public:
    tStrainScaler(const tStrainParameters& parameters, iScaler* input)
        : tInputStage(input), _parameters(parameters) {}

protected:
    void convertBlock(double* values, size_t n) const override {
        HWY_DYNAMIC_DISPATCH(strainKernel)(values, n, _parameters);
    }

private:
    tStrainParameters _parameters;
};

} // namespace

// Volts to strain. Full bridges I and II and half bridge II are linear in the volts: their stage is
// an affine one, which folds into the stages next to it. Another configuration than the seven
// leaves the volts as they are, as the single-value routine does. Linear stages below run in this
// stage.
iScaler* tScalerFactory::createInputStrainScaler(uint32_t strainGageConfiguration, double poissonRatio,
                                                 double nominalGageResistance, double leadWireResistance,
                                                 double initialBridgeVoltage, double gageFactor,
                                                 double gainAdjustment, double excitationValue,
                                                 iScaler* input, nQZTRAX100::tStatus2& status) {
    const double nu = poissonRatio;
    const double gf = gageFactor;
    const double g = gainAdjustment;
    const double k = 1.0 + leadWireResistance / nominalGageResistance;
    // strain = factor Vr (linear), or p.factor Vr / (p.denominator0 + p.denominator1 Vr).
    bool known = true;
    bool linear = true;
    double factor = 0.0;
    tStrainParameters p{0.0, 0.0, 0.0, 0.0, 0.0};
    switch (strainGageConfiguration) {
    case nQZCABA100::kStrainFullBridgeI:
        factor = -g / gf;
        break;
    case nQZCABA100::kStrainFullBridgeII:
        factor = -2.0 * g / ((nu + 1.0) * gf);
        break;
    case nQZCABA100::kStrainHalfBridgeII:
        factor = -2.0 * k * g / gf;
        break;
    case nQZCABA100::kStrainFullBridgeIII:
        p = {0.0, 0.0, -2.0 * g, (nu + 1.0) * gf, -(nu - 1.0) * gf};
        linear = false;
        break;
    case nQZCABA100::kStrainHalfBridgeI:
        p = {0.0, 0.0, -4.0 * k * g, (nu + 1.0) * gf, -2.0 * (nu - 1.0) * gf};
        linear = false;
        break;
    case nQZCABA100::kStrainQuarterBridgeI:
    case nQZCABA100::kStrainQuarterBridgeII:
        p = {0.0, 0.0, -4.0 * k * g, gf, 2.0 * gf};
        linear = false;
        break;
    default:
        known = false;
        break;
    }
    // Full bridge II also divides by 1 + nu: a Poisson ratio of -1 gives no finite factor. What the
    // bridge's factors overflow on is told as the Poisson ratio once every parameter alone is good.
    const std::initializer_list<tScalerParameter> parameters = {
        {u"Poisson ratio", poissonRatio, std::isfinite(poissonRatio)},
        {u"gage resistance", nominalGageResistance,
         nominalGageResistance > 0.0 && std::isfinite(nominalGageResistance)},
        {u"lead resistance", leadWireResistance, allFinite({leadWireResistance, k})},
        {u"initial bridge voltage", initialBridgeVoltage, std::isfinite(initialBridgeVoltage)},
        {u"gage factor", gageFactor, gageFactor != 0.0 && std::isfinite(gageFactor)},
        {u"gain adjustment", gainAdjustment, gainAdjustment != 0.0 && std::isfinite(gainAdjustment)},
        {u"excitation value", excitationValue,
         excitationValue != 0.0 && allFinite({excitationValue, 1.0 / excitationValue})},
        {u"Poisson ratio", poissonRatio,
         allFinite({factor / excitationValue, p.factor, p.denominator0, p.denominator1})},
    };
    return finishSensorScaler(u"strain", parameters, input, status, [&]() -> iScaler* {
        // The map first: it may replace the input.
        if (!known) {
            const tAffineMap map = absorbAffineInput(input);
            return new tAffineInputStage(map, input);
        }
        if (linear) {
            const double perVolt = factor / excitationValue;
            const tAffineMap map = absorbAffineInput(input, {perVolt, -initialBridgeVoltage * perVolt});
            return new tAffineInputStage(map, input);
        }
        const tAffineMap map = absorbAffineInput(input);
        p.scale = map.m / excitationValue;
        p.offset = (map.b - initialBridgeVoltage) / excitationValue;
        return new tStrainScaler(p, input);
    });
}

} // namespace nQZBRIV100
#endif
