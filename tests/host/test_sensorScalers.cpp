// The host's RTD, thermistor and strain scalers: every vector target this machine runs against the
// single-value routines, the published reference values, and the creators' refusals.
#include <gtest/gtest.h>

#include <hwy/tests/hwy_gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "qzbriv/tReferenceCountingScaler.h"
#include "qzbriv/tScalerFactory.h"
#include "qzcaba/namedConstants.h"
#include "qzflav/thermocoupleConvert.h"
#include "qzkep/memory.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "support/scalerTesting.h"

using nQZBRIV100::iScaler;
using nQZBRIV100::tScalerFactory;
using nQZTRAX100::tStatus2;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr uint32_t kVoltage = nQZCABA100::kValueVoltage;
constexpr uint32_t kCurrent = 10134; // any kind but voltage is current excitation

// Platinum RTD (alpha 0.00385) and a 10 kohm thermistor.
constexpr double kR0 = 100.0, kA = 3.9083e-3, kB = -5.775e-7, kC = -4.183e-12;
constexpr double kThermistorA = 1.129148e-3, kThermistorB = 2.34125e-4, kThermistorC = 8.76741e-8;

double cvdOhms(double t) {
    const double cold = t < 0.0 ? kC * (t - 100.0) * t * t * t : 0.0;
    return kR0 * (1.0 + kA * t + kB * t * t + cold);
}

using tCreate = std::function<iScaler*(iScaler* input, tStatus2& status)>;
using tSingle = std::function<double(double)>;

// Converts values through a new scaler, packed when stride is 8, else spread stride bytes apart.
// The call's code goes to code when given; without, it must be 0.
std::vector<double> throughScaler(const tCreate& create, const std::vector<double>& values,
                                  uint32_t stride = 8, int32_t* code = nullptr) {
    tStatus2 status;
    iScaler* scaler = create(nullptr, status);
    EXPECT_NE(scaler, nullptr);
    if (!scaler)
        return {};
    std::vector<unsigned char> buffer(values.size() * stride + 8);
    for (size_t i = 0; i < values.size(); ++i)
        std::memcpy(buffer.data() + i * stride, &values[i], sizeof(double));
    // An odd offset for spread values: the strided path must not assume alignment.
    unsigned char* base = stride == 8 ? buffer.data() : buffer.data() + 3;
    if (stride != 8)
        std::memmove(base, buffer.data(), values.size() * stride);
    scaler->scaleSamples(base, stride, nullptr, 0, nQZBRIV100::kScalerDataTypeNone, values.size(),
                         nQZBRIV100::kScalerDataTypeFloat64, status);
    if (code)
        *code = status.getCode();
    else
        EXPECT_EQ(status.getCode(), 0);
    scaler->removeReference();
    std::vector<double> out(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        std::memcpy(&out[i], base + i * stride, sizeof(double));
    return out;
}

struct tSensorCase {
    std::string name;
    tCreate create;
    tSingle single; // the single-value routine the scaler follows
    std::vector<double> volts;
    double tolerance;                   // relative to max(1, |expected|)
    std::function<bool(double)> looser; // where the routine itself is only this close
    double looserTolerance;
};

tCreate rtd(double current, double lead, int32_t wires) {
    return [=](iScaler* input, tStatus2& status) {
        return tScalerFactory::createInputRTDScaler(current, kR0, kA, kB, kC, lead, wires, input, status);
    };
}

tSingle rtdSingle(double current, double lead, int32_t wires) {
    return [=](double v) {
        nQZFLAV100::rtdVoltageToTemperature(v, current, kR0, kA, kB, kC, lead, wires);
        return v;
    };
}

tCreate thermistor(uint32_t kind, double excitation, double r1, double lead, int32_t wires, double offset,
                   double c = kThermistorC) {
    return [=](iScaler* input, tStatus2& status) {
        return tScalerFactory::createInputThermistorScaler(wires, kind, excitation, r1, lead, kThermistorA,
                                                           kThermistorB, c, offset, input, status);
    };
}

// The scaler gives kelvins: the routine's result before its final 273.15.
tSingle thermistorSingle(uint32_t kind, double excitation, double r1, double lead, int32_t wires,
                         double offset, double c = kThermistorC) {
    return [=](double v) {
        tStatus2 status;
        return nQZFLAV100::thermistorVoltageToTemperature(v, wires, kind, excitation, r1, lead, kThermistorA,
                                                          kThermistorB, c, offset, status) +
               273.15;
    };
}

struct tStrainSetting {
    double nu, rg, lead, initial, gf, gain, excitation;
};
constexpr tStrainSetting kStrain = {0.3, 350.0, 0.75, 1.5e-4, 2.05, 1.01, 2.5};

tCreate strain(uint32_t configuration, const tStrainSetting& s = kStrain) {
    return [=](iScaler* input, tStatus2& status) {
        return tScalerFactory::createInputStrainScaler(configuration, s.nu, s.rg, s.lead, s.initial, s.gf,
                                                       s.gain, s.excitation, input, status);
    };
}

tSingle strainSingle(uint32_t configuration, const tStrainSetting& s = kStrain) {
    return [=](double v) {
        nQZFLAV100::bridgeValueToStrain(v, configuration, s.nu, s.rg, s.lead, s.initial, s.gf, s.gain,
                                        s.excitation);
        return v;
    };
}

std::vector<double> spread(double from, double to, size_t n) {
    std::vector<double> v;
    for (size_t i = 0; i < n; ++i)
        v.push_back(from + (to - from) * static_cast<double>(i) / static_cast<double>(n - 1));
    return v;
}

std::vector<tSensorCase> sensorCases() {
    std::vector<tSensorCase> cases;
    // RTD volts at 1 mA: 0 to 800 ohms with a lead of 0.5 ohm on each wiring, and the edges: R0,
    // negative resistance (0 ohms), beyond the vertex (NaN), NaN.
    for (int32_t wires : {2, 3, 4}) {
        std::vector<double> volts = spread(-0.001, 0.8, 301);
        for (double v : {0.1 + (wires == 3 ? 0.0005 : wires == 2 ? 0.001 : 0.0), -1.0, 0.9, kNaN})
            volts.push_back(v);
        // Below 0 degC the routine stops at a change of 0.1 degC; the scaler converges.
        cases.push_back({"RTD, " + std::to_string(wires) + " wires", rtd(1e-3, 0.5, wires),
                         rtdSingle(1e-3, 0.5, wires), volts, 1e-12, [](double t) { return t < 0.0; }, 0.01});
    }
    // Thermistor from 100 ohms to 1 Mohm and the edges: 0 ohms, the divider's top (infinite).
    for (int32_t wires : {2, 3, 4}) {
        std::vector<double> divider, current;
        for (double r = 100.0; r < 1.1e6; r *= 1.2) {
            divider.push_back(2.5 * r / (10000.0 + r));
            current.push_back(r * 1e-4);
        }
        for (double v : {0.0, 2.5, -0.5, kNaN})
            divider.push_back(v);
        for (double v : {0.0, -0.5, kNaN})
            current.push_back(v);
        cases.push_back({"thermistor, voltage, " + std::to_string(wires) + " wires",
                         thermistor(kVoltage, 2.5, 10000.0, 2.0, wires, 0.25),
                         thermistorSingle(kVoltage, 2.5, 10000.0, 2.0, wires, 0.25), divider, 1e-12, nullptr,
                         0.0});
        cases.push_back({"thermistor, current, " + std::to_string(wires) + " wires",
                         thermistor(kCurrent, 1e-4, 10000.0, 2.0, wires, 0.25),
                         thermistorSingle(kCurrent, 1e-4, 10000.0, 2.0, wires, 0.25), current, 1e-12, nullptr,
                         0.0});
        // Without the cubic term (C = 0) the edges stay numbers as well.
        cases.push_back({"thermistor, voltage, C = 0, " + std::to_string(wires) + " wires",
                         thermistor(kVoltage, 2.5, 10000.0, 2.0, wires, 0.25, 0.0),
                         thermistorSingle(kVoltage, 2.5, 10000.0, 2.0, wires, 0.25, 0.0), divider, 1e-12,
                         nullptr, 0.0});
    }
    for (uint32_t configuration : {10183u, 10184u, 10185u, 10188u, 10189u, 10271u, 10272u, 10187u}) {
        std::vector<double> volts = spread(-0.02, 0.02, 257);
        volts.push_back(kStrain.initial);
        cases.push_back({"strain " + std::to_string(configuration), strain(configuration),
                         strainSingle(configuration), volts, 1e-13, nullptr, 0.0});
    }
    return cases;
}

void expectClose(double actual, double expected, double tolerance, size_t at) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << "at " << at << ": " << actual;
        return;
    }
    if (std::isinf(expected)) {
        EXPECT_EQ(actual, expected) << "at " << at;
        return;
    }
    const double scale = std::fabs(expected) > 1.0 ? std::fabs(expected) : 1.0;
    EXPECT_NEAR(actual, expected, tolerance * scale) << "at " << at;
}

// Suites that run once on each vector target the library was compiled for and this machine has.
class SensorKernels : public hwy::TestWithParamTarget {};
HWY_TARGET_INSTANTIATE_TEST_SUITE_P(SensorKernels);

} // namespace

// Every target converts as the single-value routine does, in packed blocks of every length around
// a vector's and in spread, unaligned buffers.
TEST_P(SensorKernels, FollowTheSingleValueRoutines) {
    const std::vector<tSensorCase> cases = sensorCases();
    {
        for (const tSensorCase& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<double> expected;
            for (double v : c.volts)
                expected.push_back(c.single(v));
            // The RTD warns of the values its curve never reaches (a NaN given stays a NaN).
            bool beyondCurve = false;
            for (size_t i = 0; i < c.volts.size(); ++i)
                beyondCurve |=
                    c.name.rfind("RTD", 0) == 0 && !std::isnan(c.volts[i]) && std::isnan(expected[i]);
            for (uint32_t stride : {8u, 24u}) {
                SCOPED_TRACE(stride);
                int32_t code = 0;
                const std::vector<double> out = throughScaler(c.create, c.volts, stride, &code);
                EXPECT_EQ(code, beyondCurve ? nQZCABA100::kWarningSensorOpenOrBeyondCurve : 0);
                ASSERT_EQ(out.size(), c.volts.size());
                for (size_t i = 0; i < out.size(); ++i) {
                    const bool looser = c.looser && c.looser(expected[i]);
                    expectClose(out[i], expected[i], looser ? c.looserTolerance : c.tolerance, i);
                }
            }
            // Short blocks, ending with the edge values: the partial vector at the end.
            const size_t start = c.volts.size() - 17;
            for (size_t n = 1; n <= 17; ++n) {
                const std::vector<double> part(c.volts.begin() + start, c.volts.begin() + start + n);
                int32_t code = 0;
                const std::vector<double> out = throughScaler(c.create, part, 8, &code);
                for (size_t i = 0; i < n; ++i) {
                    const bool looser = c.looser && c.looser(expected[start + i]);
                    expectClose(out[i], expected[start + i], looser ? c.looserTolerance : c.tolerance,
                                start + i);
                }
            }
        }
    }
}

// Below 0 degC the scaler inverts Callendar-Van Dusen to 1e-9 degC, not to the routine's 0.1 degC
// stopping rule: the temperature it gives has the resistance it was given.
TEST_P(SensorKernels, RtdConvergesToTheResistance) {
    std::vector<double> volts;
    for (double t = -240.0; t <= 850.0; t += 2.5)
        volts.push_back(cvdOhms(t) * 1e-3);
    {
        const std::vector<double> out = throughScaler(rtd(1e-3, 0.0, 4), volts);
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = out[i];
            const double slope = kR0 * (kA + 2.0 * kB * t + (t < 0.0 ? kC * (4.0 * t - 300.0) * t * t : 0.0));
            // 1e-9 degC of the slope, and the rounding of a hundred ohms.
            EXPECT_NEAR(cvdOhms(t), volts[i] * 1e3, 1e-9 * slope + 1e-13) << t;
        }
    }
}

// A Pt100 at 0.1 mA read on a range of 0.1 V: past the top of its curve (about 761 ohms, where an
// open sensor drives the input) the sample is NaN, and the call says so with a warning that a
// stage above passes on. A NaN from below is no such sample.
TEST(SensorScalers, RtdSamplesBeyondTheCurveAreNaNWithAWarning) {
    struct tCase {
        const char* what;
        std::vector<double> volts;
        int32_t code;
    };
    const tCase cases[] = {
        {"within the curve", {0.0, 0.01385055, 0.0761}, 0},
        {"a NaN from below", {0.01, kNaN}, 0},
        {"just past the vertex", {0.01, 0.0762}, nQZCABA100::kWarningSensorOpenOrBeyondCurve},
        {"the top of the range", {0.1}, nQZCABA100::kWarningSensorOpenOrBeyondCurve},
        {"infinite", {kInfinity}, nQZCABA100::kWarningSensorOpenOrBeyondCurve},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t stride : {8u, 24u}) {
            int32_t code = -1;
            const std::vector<double> out = throughScaler(rtd(1e-4, 0.0, 4), c.volts, stride, &code);
            EXPECT_EQ(code, c.code) << stride;
            for (size_t i = 0; i < out.size(); ++i)
                EXPECT_EQ(std::isnan(out[i]), std::isnan(c.volts[i]) || c.volts[i] >= 0.0762) << i;
        }
        // Through a linear stage above, in a block of its own past the first.
        tStatus2 status;
        iScaler* scaler =
            tScalerFactory::createInputLinearScaler(1.0, 0.0, rtd(1e-4, 0.0, 4)(nullptr, status), status);
        ASSERT_NE(scaler, nullptr);
        std::vector<double> values(2000, 0.01);
        values.insert(values.end(), c.volts.begin(), c.volts.end());
        scaler->scaleSamples(values.data(), 8, nullptr, 0, 0, values.size(),
                             nQZBRIV100::kScalerDataTypeFloat64, status);
        EXPECT_EQ(status.getCode(), c.code);
        scaler->removeReference();
    }
}

// The published values: the Pt100 table, a 10 kohm thermistor at its own 24.99967 degC, and the
// Wheatstone bridges at gage factor 2 and 0.001 strain.
TEST(SensorScalers, ReferenceValues) {
    struct tRow {
        double degrees, ohms;
    };
    const tRow pt100[] = {
        {-200.0, 18.520}, {-100.0, 60.256}, {100.0, 138.5055}, {200.0, 175.856}, {600.0, 313.708}};
    std::vector<double> volts;
    for (const tRow& row : pt100)
        volts.push_back(row.ohms * 1e-3);
    // The table is rounded to half a milliohm, about 0.0013 degC.
    const std::vector<double> degrees = throughScaler(rtd(1e-3, 0.0, 4), volts);
    for (size_t i = 0; i < volts.size(); ++i)
        EXPECT_NEAR(degrees[i], pt100[i].degrees, 0.0015) << pt100[i].degrees;

    const double kelvins[] = {
        throughScaler(thermistor(kVoltage, 2.5, 10000.0, 0.0, 4, 0.0), {1.25})[0],
        throughScaler(thermistor(kCurrent, 1e-4, 10000.0, 0.0, 4, 0.0), {1.0})[0],
    };
    for (double k : kelvins)
        EXPECT_NEAR(k - 273.15, 24.99967, 5e-4);

    struct tBridge {
        uint32_t configuration;
        double voltsPerVolt;
    };
    const tBridge bridges[] = {{10183, -0.002},        {10184, -0.0013}, {10185, -0.00129909064},
                               {10188, -6.4954532e-4}, {10189, -0.001},  {10271, -4.9950050e-4},
                               {10272, -4.9950050e-4}};
    for (const tBridge& b : bridges) {
        const tStrainSetting plain = {0.3, 350.0, 0.0, 0.0, 2.0, 1.0, 1.0};
        EXPECT_NEAR(throughScaler(strain(b.configuration, plain), {b.voltsPerVolt})[0], 0.001, 1e-11)
            << b.configuration;
    }
}

// A linear stage below (a gain and an offset on the volts) runs inside the sensor's kernel: the
// values are the routine's of the stage's output.
TEST_P(SensorKernels, ConvertWhatALinearStageBelowGives) {
    struct tCase {
        const char* name;
        tCreate create;
        tSingle single;
        std::vector<double> raw;
    };
    const double m = 2.0, b = 0.01;
    const tCase cases[] = {
        {"RTD", rtd(1e-3, 0.5, 3), rtdSingle(1e-3, 0.5, 3), {0.01, 0.02, 0.045, 0.05, 0.1, 0.3}},
        {"thermistor, voltage",
         thermistor(kVoltage, 2.5, 10000.0, 2.0, 3, 0.25),
         thermistorSingle(kVoltage, 2.5, 10000.0, 2.0, 3, 0.25),
         {0.1, 0.3, 0.6, 1.0}},
        {"thermistor, current",
         thermistor(kCurrent, 1e-4, 10000.0, 2.0, 2, 0.25),
         thermistorSingle(kCurrent, 1e-4, 10000.0, 2.0, 2, 0.25),
         {0.1, 0.3, 0.6, 1.0}},
        {"strain, half bridge I", strain(10188), strainSingle(10188), {-0.01, -0.005, 0.0, 0.004}},
        {"strain, full bridge I (an affine stage)", strain(10183), strainSingle(10183), {-0.01, 0.0, 0.004}},
        {"strain, another configuration", strain(10187), strainSingle(10187), {-0.01, 0.004}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        iScaler* scaler = c.create(tScalerFactory::createInputLinearScaler(m, b, nullptr, status), status);
        ASSERT_NE(scaler, nullptr);
        std::vector<double> values = c.raw;
        scaler->scaleSamples(values.data(), 8, nullptr, 0, 0, values.size(),
                             nQZBRIV100::kScalerDataTypeFloat64, status);
        EXPECT_EQ(status.getCode(), 0);
        for (size_t i = 0; i < values.size(); ++i) {
            const double expected = c.single(m * c.raw[i] + b);
            // The RTD's scaler converges where the routine stops at a change of 0.1 degC.
            expectClose(values[i], expected, expected < 0.0 && c.name[0] == 'R' ? 0.01 : 1e-12, i);
        }
        scaler->removeReference();
    }
}

// Parameters that divide by zero, break the RTD root's A > 0 or are not finite make no scaler,
// and the input's reference is given up either way.
TEST(SensorScalers, CreatorsRefuseParametersThatCannotConvert) {
    using nQZBRIV100::tScalerFactory;
    const auto rtdWith = [](double current, double r0, double a, double b, double c, double lead) -> tCreate {
        return [=](iScaler* input, tStatus2& status) {
            return tScalerFactory::createInputRTDScaler(current, r0, a, b, c, lead, 4, input, status);
        };
    };
    const auto thermistorWith = [](uint32_t kind, double excitation, double r1, double a,
                                   double offset) -> tCreate {
        return [=](iScaler* input, tStatus2& status) {
            return tScalerFactory::createInputThermistorScaler(4, kind, excitation, r1, 0.0, a, kThermistorB,
                                                               kThermistorC, offset, input, status);
        };
    };
    const auto strainWith = [](uint32_t configuration, double nu, double rg, double gf, double gain,
                               double excitation) -> tCreate {
        return strain(configuration, {nu, rg, 0.0, 0.0, gf, gain, excitation});
    };
    struct tCase {
        const char* what;
        tCreate create;
        const char* told; // the scaler and the parameter, as the refusal names them
    };
    const tCase refused[] = {
        {"RTD current 0", rtdWith(0.0, kR0, kA, kB, kC, 0.0), "the RTD scaler's excitation current (0)"},
        {"RTD current negative", rtdWith(-1e-3, kR0, kA, kB, kC, 0.0), "excitation current (-0.001)"},
        {"RTD R0 0", rtdWith(1e-3, 0.0, kA, kB, kC, 0.0), "the RTD scaler's R0 (0) is not valid"},
        {"RTD A 0", rtdWith(1e-3, kR0, 0.0, kB, kC, 0.0), "the RTD scaler's A (0)"},
        {"RTD A negative", rtdWith(1e-3, kR0, -kA, kB, kC, 0.0), "the RTD scaler's A (-0.0039083)"},
        {"RTD B NaN", rtdWith(1e-3, kR0, kA, kNaN, kC, 0.0), "the RTD scaler's B (nan)"},
        {"RTD lead infinite", rtdWith(1e-3, kR0, kA, kB, kC, kInfinity), "lead resistance (inf)"},
        {"RTD current denormal", rtdWith(1e-320, kR0, kA, kB, kC, 0.0), "excitation current (1e-320)"},
        {"RTD C huge", rtdWith(1e-3, kR0, kA, kB, 1e307, 0.0), "the RTD scaler's C (1e+307)"},
        {"thermistor excitation 0", thermistorWith(kCurrent, 0.0, 10000.0, kThermistorA, 0.0),
         "the thermistor scaler's excitation value (0)"},
        {"thermistor voltage excitation negative", thermistorWith(kVoltage, -2.5, 10000.0, kThermistorA, 0.0),
         "excitation value (-2.5)"},
        {"thermistor R1 0 with voltage", thermistorWith(kVoltage, 2.5, 0.0, kThermistorA, 0.0),
         "the thermistor scaler's R1 (0)"},
        {"thermistor A NaN", thermistorWith(kCurrent, 1e-4, 10000.0, kNaN, 0.0), "the thermistor scaler's A"},
        {"thermistor offset infinite", thermistorWith(kCurrent, 1e-4, 10000.0, kThermistorA, kInfinity),
         "temperature offset (inf)"},
        {"strain excitation 0", strainWith(10183, 0.3, 350.0, 2.0, 1.0, 0.0),
         "the strain scaler's excitation value (0)"},
        {"strain gage factor 0", strainWith(10271, 0.3, 350.0, 0.0, 1.0, 1.0), "gage factor (0)"},
        {"strain gage resistance 0", strainWith(10271, 0.3, 0.0, 2.0, 1.0, 1.0), "gage resistance (0)"},
        {"strain gage resistance negative", strainWith(10188, 0.3, -350.0, 2.0, 1.0, 1.0),
         "gage resistance (-350)"},
        {"strain gain 0", strainWith(10183, 0.3, 350.0, 2.0, 0.0, 1.0), "gain adjustment (0)"},
        {"strain full bridge II, Poisson -1", strainWith(10184, -1.0, 350.0, 2.0, 1.0, 1.0),
         "the strain scaler's Poisson ratio (-1)"},
        {"strain Poisson NaN", strainWith(10183, kNaN, 350.0, 2.0, 1.0, 1.0), "Poisson ratio (nan)"},
    };
    for (const tCase& c : refused) {
        SCOPED_TRACE(c.what);
        const int64_t liveBefore = kepLiveAllocationCount();
        {
            tStatus2 status;
            EXPECT_EQ(c.create(new tCountedScaler(), status), nullptr);
            EXPECT_EQ(status.getCode(), nQZCABA100::kErrorScalerParameterInvalid);
            const std::string text = nQZTRAX100::renderStatus(status);
            EXPECT_NE(text.find(c.told), std::string::npos) << text;
        }
        EXPECT_EQ(tCountedScaler::alive, 0);
        EXPECT_EQ(kepLiveAllocationCount(), liveBefore);
    }
    // Allowed: R1 0 with current excitation (unused), a negative lead, a negative gain.
    for (const tCreate& create :
         {thermistorWith(kCurrent, 1e-4, 0.0, kThermistorA, 0.0), rtdWith(1e-3, kR0, kA, kB, kC, -0.1),
          strainWith(10185, 0.3, 350.0, 2.0, -1.0, 1.0)}) {
        tStatus2 status;
        iScaler* scaler = create(new tCountedScaler(), status);
        EXPECT_NE(scaler, nullptr);
        EXPECT_EQ(status.getCode(), 0);
        if (scaler)
            scaler->removeReference();
        EXPECT_EQ(tCountedScaler::alive, 0);
    }
    // An error on entry creates nothing, reports nothing more and gives up the input.
    for (const tCreate& create :
         {rtd(1e-3, 0.0, 4), thermistor(kVoltage, 2.5, 10000.0, 0.0, 4, 0.0), strain(10183)}) {
        tStatus2 status;
        status.setCode(-1);
        EXPECT_EQ(create(new tCountedScaler(), status), nullptr);
        EXPECT_EQ(status.getCode(), -1);
        EXPECT_EQ(tCountedScaler::alive, 0);
    }
}

TEST(SensorScalers, AllocationFailureGivesUpTheInput) {
    for (const tCreate& create :
         {rtd(1e-3, 0.0, 4), thermistor(kVoltage, 2.5, 10000.0, 0.0, 4, 0.0), strain(10183)}) {
        tStatus2 status;
        iScaler* input = new tCountedScaler();
        {
            tKEPAllocationFault fault(1);
            EXPECT_EQ(create(input, status), nullptr);
        }
        EXPECT_EQ(status.getCode(), nQZCABA100::kErrorOutOfMemory);
        EXPECT_EQ(tCountedScaler::alive, 0);
    }
}
