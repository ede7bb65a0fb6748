#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "qzcabs/tVector.h"

namespace nQZTRAX100 {
class tStatus2;
}

namespace nQZTOVK100 {

// Factor then offset: a value v in the first units is v x first + second in the second units.
using tUnitsConversionResult = std::pair<double, double>;

// Numeric operations the experts share; no state, so any thread may call them.
//
// Every conversion writes both members of the result, also when it reports an error or the status
// already holds one. An unsupported unit reports -200212 (kErrorUnitsNotSupported), only on a
// status without an error, and leaves factor 1 (times the first units' own constant where one
// applies) and offset 0. Units are the host's enumeration values.
class tUnitsConversion {
public:
    tUnitsConversion() = delete;

    // From the first (native) units to the second (chosen) units. Second units 10065 (from custom
    // scale) are replaced by the alternative units when those are not 0. Force, pressure, torque
    // and V/V report an unknown second unit; any other pair without a known factor gives (1, 0)
    // silently.
    static void getUnitsConversion(tUnitsConversionResult& result, int32_t firstUnits, int32_t secondUnits,
                                   nQZTRAX100::tStatus2& status, int32_t alternativeUnits = 0);

    // Degrees Celsius to and from degrees F, degrees R, kelvins and Celsius itself; any other units
    // give (1, 0). Never report an error.
    static void getTemperatureConversionFromCelsius(tUnitsConversionResult& result, int32_t units,
                                                    nQZTRAX100::tStatus2& status);
    // Units 10065 are replaced by the alternative units when those are not 0.
    static void getTemperatureConversionToCelsius(tUnitsConversionResult& result, int32_t units,
                                                  nQZTRAX100::tStatus2& status, int32_t alternativeUnits = 0);

    // From the base unit of the quantity into the given units; an empty description with -200212.
    static void getForceConversionFromNewtons(tUnitsConversionResult& result, int32_t units,
                                              nQZTRAX100::tStatus2& status);
    static void getPressureConversionFromPsi(tUnitsConversionResult& result, int32_t units,
                                             nQZTRAX100::tStatus2& status);
    static void getTorqueConversionFromNewtonMeters(tUnitsConversionResult& result, int32_t units,
                                                    nQZTRAX100::tStatus2& status);
    // From V/V into the given units (12516, 15896 or 15897).
    static void getBridgeConversionToMillivoltsPerVolt(tUnitsConversionResult& result, int32_t units,
                                                       nQZTRAX100::tStatus2& status);

    // From the given units into the base unit of the quantity. attributeID names the attribute
    // whose value is converted (0 for none); with one, the -200212 description carries key 36
    // (attribute, offending units) and key 171 (attribute, allowed units), else it is empty. When
    // the description cannot be allocated the status gets -50352 instead.
    static void getForceConversionToNewtons(tUnitsConversionResult& result, int32_t units,
                                            nQZTRAX100::tStatus2& status, int32_t attributeID = 0);
    static void getPressureConversionToPsi(tUnitsConversionResult& result, int32_t units,
                                           nQZTRAX100::tStatus2& status, int32_t attributeID = 0);
    static void getTorqueConversionToNewtonMeters(tUnitsConversionResult& result, int32_t units,
                                                  nQZTRAX100::tStatus2& status, int32_t attributeID = 0);

    // c0 + c1 x + c2 x^2 + ... by Horner's rule; 0 on a failed status or without coefficients.
    static double evaluatePolynomial(double x, const nQZCABS100::tVector<double>& coefficients,
                                     nQZTRAX100::tStatus2& status);
    static double evaluatePolynomial(double x, const double* coefficients, size_t count,
                                     nQZTRAX100::tStatus2& status);

    // Piecewise-linear look-up of x over breakpoints xValues (ascending when the last exceeds the
    // first, descending otherwise) and values yValues; x outside the table gives the end value,
    // never an extrapolation; NaN gives NaN. 0 on a failed status. Callers give at least one point
    // and as many values as breakpoints; otherwise nothing is read outside the lists: no values
    // gives 0, no breakpoints gives the first value for x >= 0 and the last for x < 0 (as if the one
    // breakpoint were 0), and a segment past the end of the values gives the last value. With fewer
    // than two breakpoints every x gets an end value, NaN the first.
    static double interpolateTable(double x, const nQZCABS100::tVector<double>& xValues,
                                   const nQZCABS100::tVector<double>& yValues, nQZTRAX100::tStatus2& status);
    static double interpolateTable(double x, const double* xValues, size_t xCount, const double* yValues,
                                   size_t yCount, nQZTRAX100::tStatus2& status);
};

} // namespace nQZTOVK100
