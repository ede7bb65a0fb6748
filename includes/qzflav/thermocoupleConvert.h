#pragma once

// Conversions between temperature (degrees Celsius) and thermoelectric voltage for the eight
// standard thermocouple types, after the ITS-90 reference functions and their inverse functions.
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

} // namespace nQZFLAV100
