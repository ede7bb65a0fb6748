#pragma once

// Block kernels of the RTD, thermistor and strain scalers. Each converts n packed doubles in place
// (aligned to a double, any count), dispatched at run time to the widest vector unit the CPU has.
// The creators fill the parameters once, so no kernel divides by a parameter per sample.
#include <cstddef>
#include <cstdint>

namespace nQZBRIV100 {

// Volts to degrees Celsius. R = V / I - lead loss, at least 0; at or above R0 the quadratic's stable
// root (NaN beyond the parabola's vertex: an open sensor); below it, from that root and a first
// step with its slope, Newton's method on the full Callendar-Van Dusen polynomial until the error
// is within 1e-9 degC: until no step exceeds settledStep, the step whose square times the bound of
// f'' / (2 f') is 1e-9.
struct tRtdKernelParameters {
    double inverseCurrent;
    double leadLoss; // the lead resistance times the leads the wiring counts
    double r0;
    double r0a;        // R0 A
    double r0aSquared; // (R0 A)^2
    double fourR0b;    // 4 R0 B
    double r0b;        // R0 B
    double r0c;        // R0 C
    double settledStep;
};

// Volts to kelvins by Steinhart-Hart, less the temperature offset. The resistance: voltage
// excitation V R1 / (E - V), current excitation V / I; less the lead loss; at least 0.
struct tThermistorKernelParameters {
    bool voltageExcitation;
    double excitation;
    double inverseExcitation;
    double r1;
    double leadLoss;
    double a;
    double b;
    double c;
    double offset;
};

// Volts to strain through the ratio Vr = (V - Vinit) / Vexc: linear bridges give Vr scale,
// the others numerator Vr / (denominator0 + denominator1 Vr); kNone leaves the values.
enum class tStrainForm : uint32_t { kNone, kLinear, kRational };
struct tStrainKernelParameters {
    tStrainForm form;
    double initialBridgeVoltage;
    double inverseExcitation;
    double scale; // linear: strain per unit ratio; rational: the numerator's factor
    double denominator0;
    double denominator1;
};

void convertRtd(const tRtdKernelParameters& parameters, double* values, size_t n);
void convertThermistor(const tThermistorKernelParameters& parameters, double* values, size_t n);
void convertStrain(const tStrainKernelParameters& parameters, double* values, size_t n);

} // namespace nQZBRIV100
