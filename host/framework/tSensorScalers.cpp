// The RTD, thermistor and strain scalers: one conversion per sensor model over whole blocks, with
// the arithmetic of includes/qzflav's single-value routines and parameters checked and folded
// once at creation.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "qzbriv/tReferenceCountingScaler.h"
#include "qzbriv/tScalerFactory.h"
#include "qzcaba/namedConstants.h"
#include "qztrax/tStatus2.h"
#include "sampleAccess.h"
#include "sensorKernels.h"

namespace nQZBRIV100 {

namespace {

using nQZTRAX100::tStatus2;

constexpr char kComponent[] = "qzcabfu";
constexpr char kSource[] = "host/framework/tScalerFactory";

constexpr int32_t kErrorOutOfMemory = -50352;

// Strided buffers are converted through a packed block of this many samples on the stack.
constexpr size_t kStridedBlock = 256;

template <class tParameters, void (*kConvert)(const tParameters&, double*, size_t)>
class tSensorScaler final : public tReferenceCountingScaler {
public:
    tSensorScaler(const tParameters& parameters, iScaler* input) : _parameters(parameters), _input(input) {}
    tSensorScaler(const tSensorScaler&) = delete;
    tSensorScaler& operator=(const tSensorScaler&) = delete;
    ~tSensorScaler() override {
        if (_input)
            _input->removeReference();
    }

    bool supportsDataType(int32_t code) const override {
        return _input ? _input->supportsDataType(code) : true;
    }
    int32_t getOutputDataType() const override { return kScalerDataTypeScaledFloat64; }
    uint64_t getStreamDataMask(uint32_t stream, tStatus2& status) override {
        if (status.isFatal() || !_input)
            return 0;
        return _input->getStreamDataMask(stream, status);
    }
    void readExternal(nQZKOB100::iObjectReader&, tStatus2&) override {}
    void writeExternal(nQZKOB100::iObjectWriter&, tStatus2&) const override {}

    void scaleSamples(void* output, uint32_t outputStrideBytes, const void* input, uint32_t inputStrideBytes,
                      int32_t inputDataType, uint64_t count, int32_t outputDataType,
                      tStatus2& status) override {
        if (status.isFatal() || count == 0)
            return;
        if (outputStrideBytes == 0)
            outputStrideBytes = sizeof(double);
        if (!isFloat64DataType(outputDataType) || !output ||
            (count > 1 && outputStrideBytes < sizeof(double))) {
            QZ_RAISE(status, kErrorScalerBufferNotSupported, nullptr);
            return;
        }
        if (_input) {
            _input->scaleSamples(output, outputStrideBytes, input, inputStrideBytes, inputDataType, count,
                                 outputDataType, status);
            if (status.isFatal())
                return;
        }
        const size_t n = static_cast<size_t>(count);
        if (isPacked(output, outputStrideBytes)) {
            kConvert(_parameters, static_cast<double*>(output), n);
            return;
        }
        const tStrided samples{static_cast<unsigned char*>(output), outputStrideBytes};
        double block[kStridedBlock];
        for (size_t start = 0; start < n; start += kStridedBlock) {
            const size_t m = n - start < kStridedBlock ? n - start : kStridedBlock;
            for (size_t i = 0; i < m; ++i)
                block[i] = samples.load(start + i);
            kConvert(_parameters, block, m);
            for (size_t i = 0; i < m; ++i)
                samples.store(start + i, block[i]);
        }
    }

private:
    const tParameters _parameters;
    iScaler* _input;
};

bool allFinite(std::initializer_list<double> values) {
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

// The scaler over the input, or null with the status raised; the caller's reference on the input
// passes to the scaler or is given up.
template <class tParameters, void (*kConvert)(const tParameters&, double*, size_t)>
iScaler* makeSensorScaler(bool valid, const tParameters& parameters, iScaler* input, tStatus2& status) {
    iScaler* scaler = nullptr;
    if (status.isNotFatal()) {
        if (!valid) {
            QZ_RAISE(status, kErrorScalerParameterInvalid, nullptr);
        } else {
            scaler = new tSensorScaler<tParameters, kConvert>(parameters, input);
            if (!scaler)
                QZ_RAISE(status, kErrorOutOfMemory, nullptr);
        }
    }
    if (!scaler && input)
        input->removeReference();
    return scaler;
}

// Newton's method on the Callendar-Van Dusen polynomial f leaves an error of at most K s^2 after a
// step of s, with K the largest f'' / (2 f') on the way: the step below which the error is within
// 1e-9 degC. K is taken over -350 to 0 degC (every resistance from 0 to R0 of a real sensor), twice
// the largest sampled value for what lies between the samples. A slope that vanishes there gives
// 0: the steps go on until they stop moving.
double rtdSettledStep(double r0, double a, double b, double c) {
    constexpr double kTolerance = 1e-9;
    double k = 0.0;
    for (double t = -350.0; t <= 0.0; t += 0.5) {
        const double slope = r0 * (a + 2.0 * b * t + c * (4.0 * t - 300.0) * t * t);
        const double curvature = r0 * (2.0 * b + c * (12.0 * t - 600.0) * t);
        if (!(slope > 0.0))
            return 0.0;
        const double ratio = std::fabs(curvature) / (2.0 * slope);
        k = ratio > k ? ratio : k;
    }
    return k > 0.0 ? std::sqrt(kTolerance / (2.0 * k)) : std::numeric_limits<double>::infinity();
}

// The lead resistance that each wiring leaves in the measured resistance.
double leadsCounted(int32_t wireCount, bool twoWiresCountTwice) {
    if (wireCount == 3)
        return 1.0;
    return wireCount == 2 && twoWiresCountTwice ? 2.0 : 0.0;
}

} // namespace

// Volts to degrees Celsius. Beyond the vertex of the Callendar-Van Dusen parabola (above about
// 761.2 ohms for a Pt100, an open sensor) no temperature has the resistance: NaN.
iScaler* tScalerFactory::createInputRTDScaler(double excitationCurrent, double r0, double a, double b,
                                              double c, double leadWireResistance,
                                              int32_t resistanceConfiguration, iScaler* input,
                                              tStatus2& status) {
    // The stable root divides by R0 A and assumes A > 0.
    const tRtdKernelParameters p{1.0 / excitationCurrent,
                                 leadWireResistance * leadsCounted(resistanceConfiguration, true),
                                 r0,
                                 r0 * a,
                                 (r0 * a) * (r0 * a),
                                 4.0 * r0 * b,
                                 r0 * b,
                                 r0 * c,
                                 rtdSettledStep(r0, a, b, c)};
    const bool valid =
        allFinite({excitationCurrent, r0, a, b, c, leadWireResistance}) && excitationCurrent > 0.0 &&
        r0 > 0.0 && a > 0.0 &&
        allFinite({p.inverseCurrent, p.leadLoss, p.r0aSquared, p.fourR0b, p.r0c, 300.0 * p.r0c});
    return makeSensorScaler<tRtdKernelParameters, convertRtd>(valid, p, input, status);
}

// Volts to kelvins: the thermistor expert subtracts 273.15 in a linear stage above.
iScaler* tScalerFactory::createInputThermistorScaler(int32_t resistanceConfiguration, uint32_t excitationKind,
                                                     double excitationValue, double r1,
                                                     double leadWireResistance, double a, double b, double c,
                                                     double extraParameter, iScaler* input,
                                                     tStatus2& status) {
    const bool voltage = excitationKind == nQZCABA100::kValueVoltage;
    // Voltage excitation counts the lead once with 3 wires only; current excitation as an RTD does.
    const double leads =
        voltage ? (resistanceConfiguration == 3 ? 1.0 : 0.0) : leadsCounted(resistanceConfiguration, true);
    const tThermistorKernelParameters p{
        voltage, excitationValue, 1.0 / excitationValue, r1, leadWireResistance * leads, a, b,
        c,       extraParameter};
    const bool valid = allFinite({excitationValue, r1, leadWireResistance, a, b, c, extraParameter}) &&
                       excitationValue > 0.0 && (!voltage || r1 > 0.0) &&
                       allFinite({p.inverseExcitation, p.leadLoss});
    return makeSensorScaler<tThermistorKernelParameters, convertThermistor>(valid, p, input, status);
}

// Volts to strain for the seven bridge configurations; another configuration passes the volts on,
// as the single-value routine leaves them.
iScaler* tScalerFactory::createInputStrainScaler(uint32_t strainGageConfiguration, double poissonRatio,
                                                 double nominalGageResistance, double leadWireResistance,
                                                 double initialBridgeVoltage, double gageFactor,
                                                 double gainAdjustment, double excitationValue,
                                                 iScaler* input, tStatus2& status) {
    const double nu = poissonRatio;
    const double gf = gageFactor;
    const double g = gainAdjustment;
    const double k = 1.0 + leadWireResistance / nominalGageResistance;
    tStrainKernelParameters p{
        tStrainForm::kLinear, initialBridgeVoltage, 1.0 / excitationValue, 0.0, 0.0, 0.0};
    switch (strainGageConfiguration) {
    case nQZCABA100::kStrainFullBridgeI:
        p.scale = -g / gf;
        break;
    case nQZCABA100::kStrainFullBridgeII:
        p.scale = -2.0 * g / ((nu + 1.0) * gf);
        break;
    case nQZCABA100::kStrainHalfBridgeII:
        p.scale = -2.0 * k * g / gf;
        break;
    case nQZCABA100::kStrainFullBridgeIII:
        p = {tStrainForm::kRational, initialBridgeVoltage, 1.0 / excitationValue, -2.0 * g,
             (nu + 1.0) * gf,        -(nu - 1.0) * gf};
        break;
    case nQZCABA100::kStrainHalfBridgeI:
        p = {tStrainForm::kRational, initialBridgeVoltage, 1.0 / excitationValue,
             -4.0 * k * g,           (nu + 1.0) * gf,      -2.0 * (nu - 1.0) * gf};
        break;
    case nQZCABA100::kStrainQuarterBridgeI:
    case nQZCABA100::kStrainQuarterBridgeII:
        p = {tStrainForm::kRational, initialBridgeVoltage, 1.0 / excitationValue, -4.0 * k * g, gf, 2.0 * gf};
        break;
    default:
        p.form = tStrainForm::kNone;
        break;
    }
    // Full bridge II also divides by 1 + nu: a Poisson ratio of -1 is refused by the finite scale.
    const bool valid = allFinite({poissonRatio, nominalGageResistance, leadWireResistance,
                                  initialBridgeVoltage, gageFactor, gainAdjustment, excitationValue}) &&
                       excitationValue != 0.0 && gageFactor != 0.0 && nominalGageResistance > 0.0 &&
                       gainAdjustment != 0.0 &&
                       allFinite({p.inverseExcitation, p.scale, p.denominator0, p.denominator1, k});
    return makeSensorScaler<tStrainKernelParameters, convertStrain>(valid, p, input, status);
}

} // namespace nQZBRIV100
