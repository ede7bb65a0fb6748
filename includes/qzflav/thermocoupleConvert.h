#pragma once

// Sensor conversions. Between temperature (degrees Celsius) and thermoelectric voltage for the
// eight standard thermocouple types, after the ITS-90 reference functions and their inverse
// functions; and single-value conversions of RTDs, thermistors and strain-gage bridges.
// Compiled into the module, for single values and range conversion, and into the host, whose
// thermocouple scaler converts acquired data with the same polynomial sets.

#include <cstddef>
#include <cstdint>

#include "qzcabs/tVector.h"

namespace nQZTRAX100 {
class tStatus2;
}

namespace nQZFLAV100 {

// Thermocouple types, used by number (the host's tThermocoupleType).
constexpr uint32_t kThermocoupleTypeB = 10047;
constexpr uint32_t kThermocoupleTypeE = 10055;
constexpr uint32_t kThermocoupleTypeJ = 10072;
constexpr uint32_t kThermocoupleTypeK = 10073;
constexpr uint32_t kThermocoupleTypeN = 10077;
constexpr uint32_t kThermocoupleTypeR = 10082;
constexpr uint32_t kThermocoupleTypeS = 10085;
constexpr uint32_t kThermocoupleTypeT = 10086;

// tcConvert's direction for degrees Celsius to microvolts; any other value is the inverse.
constexpr int32_t kThermocoupleForward = 1;

constexpr size_t kMaxPolynomialBounds = 3;
constexpr size_t kMaxPolynomialCoefficients = 15;

// One range's polynomial: coefficientCount coefficients c0 .. c(m-1) in ascending powers.
struct tPolynomialRange {
    uint8_t coefficientCount;
    double coefficients[kMaxPolynomialCoefficients];
};

// A piecewise polynomial over degrees Celsius (forward set: to microvolts) or microvolts (inverse
// set: to degrees Celsius). boundCount ascending bounds split the axis into boundCount + 1 ranges;
// a value on a bound belongs to the range below it, and the outer ranges reach without limit.
struct tPolynomialSet {
    uint8_t boundCount;
    double bounds[kMaxPolynomialBounds];
    tPolynomialRange ranges[kMaxPolynomialBounds + 1];
};

// The type's sets; null for a value that is not one of the eight types.
const tPolynomialSet* getForwardPolynomialTable(uint32_t type);
const tPolynomialSet* getInversePolynomialTable(uint32_t type);

// Horner evaluation of one range, starting at 0 from the highest power down.
double evaluatePolynomialRange(const tPolynomialRange& range, double x);
// The index of the range x falls in: the first bound at or above x, else boundCount.
uint32_t selectPolynomialRange(const tPolynomialSet& set, double x);
// The range's polynomial at x.
double evaluatePolynomialSet(const tPolynomialSet& set, double x);
// Type K's forward term a0 exp(a1 (t - a2)^2) in microvolts, which the forward function adds above
// 0 degC only (the caller decides).
double typeKExponentialTerm(double temperature);

// Converts value in place: direction kThermocoupleForward degrees Celsius to microvolts, any other
// value microvolts to degrees Celsius. Nothing happens with an error status; another type gives
// -50256 and leaves the value alone. Values outside a type's range are extrapolated.
void tcConvert(double& value, uint32_t type, int32_t direction, nQZTRAX100::tStatus2& status);
// The forward function in volts. With an error status (on entry or from an unknown type) the
// result means nothing.
double temperatureToThermocoupleVoltage(double temperature, uint32_t type, nQZTRAX100::tStatus2& status);
// The inverse function of volts, in degrees Celsius; the result means nothing after an error.
double voltageToThermocoupleTemperature(double volts, uint32_t type, nQZTRAX100::tStatus2& status);

// The type's limits in degrees Celsius; 0 and -50256 for another value, 0 and nothing reported with
// an error status.
double getThermocoupleMinTemperature(uint32_t type, nQZTRAX100::tStatus2& status);
double getThermocoupleMaxTemperature(uint32_t type, nQZTRAX100::tStatus2& status);

// Fills the type's lookup table: a sentinel row (-1000000 microvolts, -10000000 degC), then for each
// whole degree from the type's minimum to its maximum the row (forward function rounded to the
// nearest microvolt, degree), kept only when its microvolts differ from the row kept before, then a
// sentinel row (1000000, 10000000). Both vectors are emptied first (and their allocation-failure
// marks cleared); another type leaves them empty. When memory runs out both are left empty and the
// vector that failed carries the allocation-failure mark.
void getThermocoupleTable(uint32_t type, nQZCABS100::tVector<double>& microvolts,
                          nQZCABS100::tVector<double>& degrees);

// ---- RTD, thermistor and strain-gage bridge ----
// Temperatures in degrees Celsius, resistances in ohms, voltages in volts, currents in amperes.

// Measured voltage to temperature, in place, by inverting Callendar-Van Dusen
// R0 (1 + A T + B T^2 + C (T - 100) T^3) (the C term below 0 degC only). The resistance is the
// voltage over the current less the leads (3 wires once, 2 wires twice, 4 nothing), at least 0.
// At or above R0 the quadratic's stable root; below it a fixed-point iteration from -100 degC that
// stops at a change of 0.1 degC or less (so it errs by up to about 0.01 degC) or after 500 steps.
// Beyond the parabola's vertex (an open sensor) the root is NaN. The root assumes A > 0: with
// A <= 0 the result is meaningless, and nothing is reported, so callers refuse such coefficients.
void rtdVoltageToTemperature(double& value, double excitationCurrent, double r0, double a, double b, double c,
                             double leadResistance, int32_t wireCount);

// Temperature to the voltage across a thermistor, with the built-in Steinhart-Hart coefficients
// (not the channel's) and no lead resistance; the wire count is not used. offset is the temperature
// offset p in kelvins. Voltage excitation (kValueVoltage): the divider's voltage over R1; any other
// kind: R times the current.
double thermistorTemperatureToVoltage(double temperature, int32_t wireCount, uint32_t excitationKind,
                                      double excitation, double r1, double offset);
// Voltage to temperature with the channel's Steinhart-Hart coefficients, less the offset p and
// 273.15. Voltage excitation: R = V R1 / (E - V), less the lead once with 3 wires; current
// excitation: R = V / I, less the lead twice with 2 wires, once with 3. R is at least 0. With an
// error status nothing is computed and 0 is returned.
double thermistorVoltageToTemperature(double voltage, int32_t wireCount, uint32_t excitationKind,
                                      double excitation, double r1, double leadResistance, double a, double b,
                                      double c, double offset, nQZTRAX100::tStatus2& status);
// The Steinhart-Hart temperature in kelvins of a resistance, less the offset p: what
// thermistorVoltageToTemperature gives before it subtracts 273.15.
double thermistorResistanceToKelvins(double resistance, double a, double b, double c, double offset);
// The resistance whose Steinhart-Hart temperature with these coefficients and offset is the
// temperature: the exact inverse of thermistorResistanceToKelvins (NaN where none has it).
double thermistorTemperatureToResistance(double temperature, double a, double b, double c, double offset);
// Temperature to the voltage the device measures, with the channel's coefficients and the leads the
// wiring leaves in: the exact inverse of thermistorVoltageToTemperature, so that a range pushed down
// reads back as the same temperatures.
double thermistorTemperatureToMeasuredVoltage(double temperature, int32_t wireCount, uint32_t excitationKind,
                                              double excitation, double r1, double leadResistance, double a,
                                              double b, double c, double offset);

// Bridge output voltage to strain, in place, for the seven strain-gage bridge configurations
// (kStrainFullBridgeI ... kStrainQuarterBridgeII); any other configuration leaves the value.
void bridgeValueToStrain(double& value, uint32_t configuration, double poissonRatio, double gageResistance,
                         double leadResistance, double initialBridgeVoltage, double gageFactor,
                         double gainAdjustment, double excitation);
// The algebraic inverse; zero strain gives the initial bridge voltage in every configuration, and
// another configuration gives it too.
double strainToBridgeValue(double strain, uint32_t configuration, double poissonRatio, double gageResistance,
                           double leadResistance, double initialBridgeVoltage, double gageFactor,
                           double gainAdjustment, double excitation);

// The real cube root by a bracketing search on the magnitude, to a cube within 1e-6 of x (or as
// close as doubles get, for large x). NaN and infinities come back as they are.
double cubeRoot(double x);

} // namespace nQZFLAV100
