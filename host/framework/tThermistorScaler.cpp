// The thermistor scaler: volts to kelvins by Steinhart-Hart with the channel's coefficients, less
// the temperature offset, as includes/qzflav's thermistorVoltageToTemperature converts one value
// before it subtracts 273.15 (the thermistor expert does that in a linear stage above). Its kernel
// is compiled once per vector target (see vectorKernels.h).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "tThermistorScaler.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

#include <hwy/contrib/math/math-inl.h>

#include <cstddef>
#include <cstdint>
#include <limits>

#include "vectorKernels-inl.h"
#include "vectorKernels.h"

#ifndef QZ_THERMISTOR_KERNEL_PARAMETERS
#define QZ_THERMISTOR_KERNEL_PARAMETERS
namespace nQZBRIV100 {
// Current excitation: R = scale x + offset (the stages below, 1 / I and the lead loss in one
// map). Voltage excitation: V = scale x + offset (the stages below), R = V R1 / (E - V) - lead.
struct tThermistorParameters {
    bool voltageExcitation;
    double scale;
    double offset;
    double excitation;
    double r1;
    double leadLoss;
    double a;
    double b;
    double c;
    double temperatureOffset;
};
} // namespace nQZBRIV100
#endif

HWY_BEFORE_NAMESPACE();
namespace nQZBRIV100 {
namespace HWY_NAMESPACE {

// The resistance at least 0 ohms (NaN stays NaN), L = ln R, 1 / (A + B L + C L^3) - p. The
// vector logarithm covers (0, max]: 0 ohms gives L = -infinity, infinity and NaN themselves, as
// the routine's logarithm does. Without a cubic term (C = 0) an endless L leaves no 0 x infinity.
struct tThermistorOp {
    const tThermistorParameters* p;
    template <size_t kCount> HWY_INLINE void apply(tD d, tV (&x)[kCount]) const {
        const tV scale = hn::Set(d, p->scale), offset = hn::Set(d, p->offset);
        const tV excitation = hn::Set(d, p->excitation), r1 = hn::Set(d, p->r1),
                 leadLoss = hn::Set(d, p->leadLoss);
        const tV a = hn::Set(d, p->a), b = hn::Set(d, p->b), c = hn::Set(d, p->c);
        const tV temperatureOffset = hn::Set(d, p->temperatureOffset);
        const auto noCubic = hn::Eq(c, hn::Zero(d));
        const tV zero = hn::Zero(d), one = hn::Set(d, 1.0);
        const tV largest = hn::Set(d, std::numeric_limits<double>::max());
        const tV minusInfinity = hn::Set(d, -std::numeric_limits<double>::infinity());
        QZ_EACH_VECTOR
        for (size_t j = 0; j < kCount; ++j) {
            tV r;
            if (p->voltageExcitation) {
                const tV v = hn::MulAdd(x[j], scale, offset);
                r = hn::Sub(hn::Div(hn::Mul(v, r1), hn::Sub(excitation, v)), leadLoss);
            } else {
                r = hn::MulAdd(x[j], scale, offset);
            }
            r = hn::IfThenElse(hn::Lt(r, zero), zero, r);
            const auto inside = hn::And(hn::Gt(r, zero), hn::Le(r, largest));
            const tV outside = hn::IfThenElse(hn::Eq(r, zero), minusInfinity, r);
            const tV l = hn::IfThenElse(inside, hn::Log(d, hn::IfThenElse(inside, r, one)), outside);
            const tV inner = hn::IfThenElse(noCubic, b, hn::MulAdd(hn::Mul(c, l), l, b));
            x[j] = hn::Sub(hn::Div(one, hn::MulAdd(inner, l, a)), temperatureOffset);
        }
    }
};

void thermistorKernel(double* values, size_t n, const tThermistorParameters& parameters) {
    convertInPlace(values, n, tThermistorOp{&parameters});
}

} // namespace HWY_NAMESPACE
} // namespace nQZBRIV100
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "qzbriv/tScalerFactory.h"
#include "qzcaba/namedConstants.h"
#include "sensorScalers.h"

namespace nQZBRIV100 {

HWY_EXPORT(thermistorKernel);

namespace {

class tThermistorScaler final : public tInputStage {
public:
    tThermistorScaler(const tThermistorParameters& parameters, iScaler* input)
        : tInputStage(input), _parameters(parameters) {}

protected:
    void convertBlock(double* values, size_t n) const override {
        HWY_DYNAMIC_DISPATCH(thermistorKernel)(values, n, _parameters);
    }

private:
    tThermistorParameters _parameters;
};

} // namespace

// Volts to kelvins. The excitation divides (current) or sets the divider (voltage, with R1).
// Linear stages below run in this kernel.
iScaler* tScalerFactory::createInputThermistorScaler(int32_t resistanceConfiguration, uint32_t excitationKind,
                                                     double excitationValue, double r1,
                                                     double leadWireResistance, double a, double b, double c,
                                                     double extraParameter, iScaler* input,
                                                     nQZTRAX100::tStatus2& status) {
    const bool voltage = excitationKind == nQZCABA100::kValueVoltage;
    const std::initializer_list<tScalerParameter> parameters = {
        {u"excitation value", excitationValue,
         excitationValue > 0.0 && allFinite({excitationValue, 1.0 / excitationValue})},
        {u"R1", r1, std::isfinite(r1) && (!voltage || r1 > 0.0)},
        {u"lead resistance", leadWireResistance, std::isfinite(leadWireResistance)},
        {u"A", a, std::isfinite(a)},
        {u"B", b, std::isfinite(b)},
        {u"C", c, std::isfinite(c)},
        {u"temperature offset", extraParameter, std::isfinite(extraParameter)},
    };
    return finishSensorScaler(u"thermistor", parameters, input, status, [&]() -> iScaler* {
        const tAffineMap map = absorbAffineInput(input);
        tThermistorParameters p{voltage, map.m, map.b, excitationValue, r1, 0.0, a, b, c, extraParameter};
        if (voltage) {
            // The divider's lead counts once with 3 wires only.
            p.leadLoss = resistanceConfiguration == 3 ? leadWireResistance : 0.0;
        } else {
            p.scale = map.m / excitationValue;
            p.offset = map.b / excitationValue - leadWireResistance * leadsCounted(resistanceConfiguration);
        }
        return new tThermistorScaler(p, input);
    });
}

} // namespace nQZBRIV100
#endif
