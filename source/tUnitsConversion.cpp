#include "tUnitsConversion.h"

#include "origin.h"
#include "qzcaba/namedConstants.h"
#include "qzhlx/reportKeys.h"
#include "qztrax/tEnumPropertyReportable.h"
#include "qztrax/tStatus2.h"
#include "qztrax/tStatus2Description.h"

namespace nQZTOVK100 {

namespace {

using nQZTRAX100::tStatus2;
using namespace nQZCABA100;

constexpr char kSource[] = "source/tUnitsConversion";

// Not in the host's list of named values.

// The constants are used as they are: several to-base and from-base pairs are not reciprocals of
// each other, and stored settings were made with these very factors.
struct tQuantityRow {
    int32_t units;
    // Multiplies a value in these units to give the base unit, for example 100 pounds x
    // 4.44822161526 = 444.822 newtons.
    double toBase;
    // Multiplies a value in the base unit to give these units. It is stored rather than computed
    // as 1 / toBase, so a new row needs both numbers.
    double fromBase;
};

// One physical quantity with its conversion rows. The base unit is not named in a field: it is the
// unit whose factors the rows are relative to, so a row added in another base would give wrong
// products.
struct tQuantity {
    const tQuantityRow* rows;
    uint32_t rowCount;
    // False when the rows have no usable toBase column. getUnitsConversion then takes 1 as the
    // first factor, which is right only if the first units are already the base.
    bool hasToBase;
    // In the order the error report lists them.
    const int32_t* allowedUnits;
    uint32_t allowedCount;
};

constexpr tQuantityRow kForceRows[] = {
    {kUnitsNewtons, 1.0, 1.0},
    {kUnitsPounds, 4.44822161526, 0.2248089430997358},
    {kUnitsKilogramForce, 9.80665, 0.10197162129779283},
};
constexpr int32_t kForceAllowed[] = {kUnitsNewtons, kUnitsPounds, kUnitsKilogramForce};

constexpr tQuantityRow kPressureRows[] = {
    {kUnitsPascals, 0.00014503773773020924, 6894.75729316836},
    {kUnitsPsi, 1.0, 1.0},
    {kUnitsBar, 14.503773773020924, 0.0689475729316836},
};
// Kept apart from the rows because the order differs: psi comes first here, pascals first in the
// table. A unit added to the rows must be added here too, or the error report leaves it out.
constexpr int32_t kPressureAllowed[] = {kUnitsPsi, kUnitsPascals, kUnitsBar};

constexpr tQuantityRow kTorqueRows[] = {
    {kUnitsNewtonMeters, 1.0, 1.0},
    {kUnitsInchOunces, 0.007061552, 141.61193227812538},
    {kUnitsInchPounds, 0.112984829, 8.85074579},
    {kUnitsFootPounds, 1.35581795, 0.737562149},
};
constexpr int32_t kTorqueAllowed[] = {kUnitsNewtonMeters, kUnitsFootPounds, kUnitsInchPounds,
                                      kUnitsInchOunces};

// Bridge ratios only ever convert out of V/V.
constexpr tQuantityRow kBridgeRows[] = {
    {kUnitsFromTeds, 0.0, 1.0},
    {kUnitsVoltsPerVolt, 0.0, 1.0},
    {kUnitsMilliVoltsPerVolt, 0.0, 1000.0},
};

// Takes the length from the array type, so the counts in the quantities below follow the tables
// when rows are added or removed.
template <class T, uint32_t N> constexpr uint32_t countOf(const T (&)[N]) {
    return N;
}

constexpr tQuantity kForce{kForceRows, countOf(kForceRows), true, kForceAllowed, countOf(kForceAllowed)};
constexpr tQuantity kPressure{kPressureRows, countOf(kPressureRows), true, kPressureAllowed,
                              countOf(kPressureAllowed)};
constexpr tQuantity kTorque{kTorqueRows, countOf(kTorqueRows), true, kTorqueAllowed, countOf(kTorqueAllowed)};
// Without a to-base column the 0.0 entries of its rows are never read; multiplying by them would
// turn each ratio into 0. The null list of allowed units is not read either, since convertFromBase
// reports with attribute 0.
constexpr tQuantity kBridge{kBridgeRows, countOf(kBridgeRows), false, nullptr, 0};

// First units that getUnitsConversion converts within their quantity: the first units' factor to
// the base (1 without a to-base column) times the second units' factor from it.
struct tQuantityCase {
    int32_t firstUnits;
    const tQuantity* quantity;
};

// Decides which first units take the two-step path through a base. A unit that has a row in a
// quantity but is absent here, such as kUnitsFromTeds, falls through to the fixed pairs and gets
// (1, 0).
constexpr tQuantityCase kQuantityCases[] = {
    {kUnitsNewtons, &kForce},       {kUnitsPounds, &kForce},        {kUnitsKilogramForce, &kForce},
    {kUnitsPsi, &kPressure},        {kUnitsPascals, &kPressure},    {kUnitsBar, &kPressure},
    {kUnitsNewtonMeters, &kTorque}, {kUnitsInchOunces, &kTorque},   {kUnitsInchPounds, &kTorque},
    {kUnitsFootPounds, &kTorque},   {kUnitsVoltsPerVolt, &kBridge},
};

// Angle, acceleration, length and velocity: only these pairs have a factor other than 1, and no
// other second units are an error.
struct tUnitsPair {
    int32_t firstUnits;
    int32_t secondUnits;
    double factor;
};

// The direction counts: a pair matches first units to second units as written, so 2 metres to
// millimetres gives factor 1000.
constexpr tUnitsPair kFixedPairs[] = {
    {kUnitsDegrees, kUnitsRadians, 0.017453292519444445}, // as stored, not pi/180
    {kUnitsG, kUnitsMetersPerSecondSquared, 9.80665},
    {kUnitsG, kUnitsInchesPerSecondSquared, 386.0878},
    {kUnitsMeters, kUnitsMillimeters, 1000.0},
    {kUnitsMeters, kUnitsInches, 39.37007874015748},
    {kUnitsMetersPerSecond, kUnitsInchesPerSecond, 39.37007874015748},
};

// Both directions are linear, factor first and offset after. To Fahrenheit, 25 degrees C gives 25
// x 1.8 + 32 = 77; back, 77 x 0.5555555555555556 - 17.77777777777778 = 25.
struct tTemperatureRow {
    int32_t units;
    double fromCelsiusFactor;
    double fromCelsiusOffset;
    double toCelsiusFactor;
    double toCelsiusOffset;
};

constexpr tTemperatureRow kTemperatureRows[] = {
    {kUnitsDegC, 1.0, 0.0, 1.0, 0.0},
    {kUnitsDegF, 1.8, 32.0, 0.5555555555555556, -17.77777777777778},
    {kUnitsDegR, 1.8, 491.67, 0.5555555555555556, -273.15},
    {kUnitsKelvin, 1.0, 273.15, 1.0, -273.15},
};

// Returns a pointer into the constant table, or null when the quantity has no such unit. Null is
// what the convert helpers treat as unsupported.
const tQuantityRow* findRow(const tQuantity& quantity, int32_t units) {
    for (uint32_t i = 0; i < quantity.rowCount; ++i)
        if (quantity.rows[i].units == units)
            return &quantity.rows[i];
    return nullptr;
}

const tTemperatureRow* findTemperatureRow(int32_t units) {
    for (const tTemperatureRow& row : kTemperatureRows)
        if (row.units == units)
            return &row;
    return nullptr;
}

// Swaps in the alternative only for the custom scale value; any other units pass unchanged. With 0
// as the alternative the custom scale value itself stays, and the tables have no row for it.
int32_t replaceFromCustomScale(int32_t units, int32_t alternativeUnits) {
    return units == kUnitsFromCustomScale && alternativeUnits != 0 ? alternativeUnits : units;
}

void reportUnitsNotSupported(const tQuantity& quantity, int32_t units, int32_t attributeID,
                             tStatus2& status) {
    // An earlier error is kept: without this return the unit error could be raised on top of the
    // one that came first.
    if (status.isFatal())
        return;
    nQZTRAX100::tStatus2Description description;
    // Attribute 0 means there is no attribute to name, so the error goes out with an empty
    // description and the allowed list is not touched.
    if (attributeID != 0) {
        description.addReportItem(nQZHLX200::kReportKeyValue,
                                  nQZTRAX100::tEnumPropertyReportable(attributeID, units), status);
        const nQZTRAX100::tEnumPropertyReportable allowed(attributeID, quantity.allowedUnits,
                                                          quantity.allowedCount, status);
        description.addReportItem(nQZHLX200::kReportKeyAllowedValues, allowed, status);
        // Without memory for the report the status holds -50352, which wins.
        if (status.isFatal())
            return;
    }
    QZ_RAISE(status, kErrorUnitsNotSupported, &description);
}

void convertFromBase(const tQuantity& quantity, tUnitsConversionResult& result, int32_t units,
                     tStatus2& status) {
    const tQuantityRow* row = findRow(quantity, units);
    // The result is written before the error is raised, so the caller holds (1, 0) even on
    // failure.
    result = {row ? row->fromBase : 1.0, 0.0};
    if (!row)
        reportUnitsNotSupported(quantity, units, 0, status);
}

// Mirror of convertFromBase, but it also passes the attribute on, so that the report can name the
// offending and the allowed units.
void convertToBase(const tQuantity& quantity, tUnitsConversionResult& result, int32_t units, tStatus2& status,
                   int32_t attributeID) {
    const tQuantityRow* row = findRow(quantity, units);
    result = {row ? row->toBase : 1.0, 0.0};
    if (!row)
        reportUnitsNotSupported(quantity, units, attributeID, status);
}

} // namespace

void tUnitsConversion::getUnitsConversion(tUnitsConversionResult& result, int32_t firstUnits,
                                          int32_t secondUnits, tStatus2& status, int32_t alternativeUnits) {
    // Done before any table is searched, so every branch below sees the replaced second units. The
    // first units are never replaced.
    secondUnits = replaceFromCustomScale(secondUnits, alternativeUnits);

    // Celsius is the one first unit that can yield an offset, so it leaves before the factor-only
    // paths.
    if (firstUnits == kUnitsDegC) {
        getTemperatureConversionFromCelsius(result, secondUnits, status);
        return;
    }
    for (const tQuantityCase& entry : kQuantityCases) {
        if (entry.firstUnits != firstUnits)
            continue;
        const tQuantity& quantity = *entry.quantity;
        double firstFactor = 1.0;
        // Pounds to kilogram-force: the first factor is 4.44822161526, the second
        // 0.10197162129779283, and their product is about 0.453592, so 10 pounds become 4.53592.
        if (quantity.hasToBase) {
            tUnitsConversionResult toBase;
            convertToBase(quantity, toBase, firstUnits, status, 0);
            firstFactor = toBase.first;
        }
        convertFromBase(quantity, result, secondUnits, status);
        // Must follow convertFromBase, which overwrites the whole result. With unsupported second
        // units the factor left there is 1, so the caller gets the first factor alone.
        result.first *= firstFactor;
        return;
    }
    // The default for all remaining units; a matching pair then replaces the factor and leaves the
    // offset at 0. The status is not touched on this path.
    result = {1.0, 0.0};
    for (const tUnitsPair& pair : kFixedPairs)
        if (pair.firstUnits == firstUnits && pair.secondUnits == secondUnits)
            result.first = pair.factor;
}

void tUnitsConversion::getTemperatureConversionFromCelsius(tUnitsConversionResult& result, int32_t units,
                                                           tStatus2&) {
    const tTemperatureRow* row = findTemperatureRow(units);
    result = row ? tUnitsConversionResult{row->fromCelsiusFactor, row->fromCelsiusOffset}
                 : tUnitsConversionResult{1.0, 0.0};
}

void tUnitsConversion::getTemperatureConversionToCelsius(tUnitsConversionResult& result, int32_t units,
                                                         tStatus2&, int32_t alternativeUnits) {
    // The replacement is made here because callers come in directly, whereas getUnitsConversion
    // has already made it before it calls the opposite direction.
    const tTemperatureRow* row = findTemperatureRow(replaceFromCustomScale(units, alternativeUnits));
    result = row ? tUnitsConversionResult{row->toCelsiusFactor, row->toCelsiusOffset}
                 : tUnitsConversionResult{1.0, 0.0};
}

void tUnitsConversion::getForceConversionFromNewtons(tUnitsConversionResult& result, int32_t units,
                                                     tStatus2& status) {
    convertFromBase(kForce, result, units, status);
}

void tUnitsConversion::getPressureConversionFromPsi(tUnitsConversionResult& result, int32_t units,
                                                    tStatus2& status) {
    convertFromBase(kPressure, result, units, status);
}

void tUnitsConversion::getTorqueConversionFromNewtonMeters(tUnitsConversionResult& result, int32_t units,
                                                           tStatus2& status) {
    convertFromBase(kTorque, result, units, status);
}

// Converts from V/V into whichever units are given: 0.002 V/V becomes 2 with millivolts per volt,
// and stays 0.002 with the other two rows.
void tUnitsConversion::getBridgeConversionToMillivoltsPerVolt(tUnitsConversionResult& result, int32_t units,
                                                              tStatus2& status) {
    convertFromBase(kBridge, result, units, status);
}

void tUnitsConversion::getForceConversionToNewtons(tUnitsConversionResult& result, int32_t units,
                                                   tStatus2& status, int32_t attributeID) {
    convertToBase(kForce, result, units, status, attributeID);
}

void tUnitsConversion::getPressureConversionToPsi(tUnitsConversionResult& result, int32_t units,
                                                  tStatus2& status, int32_t attributeID) {
    convertToBase(kPressure, result, units, status, attributeID);
}

void tUnitsConversion::getTorqueConversionToNewtonMeters(tUnitsConversionResult& result, int32_t units,
                                                         tStatus2& status, int32_t attributeID) {
    convertToBase(kTorque, result, units, status, attributeID);
}

double tUnitsConversion::evaluatePolynomial(double x, const nQZCABS100::tVector<double>& coefficients,
                                            tStatus2& status) {
    return evaluatePolynomial(x, coefficients.data(), coefficients.size(), status);
}

double tUnitsConversion::evaluatePolynomial(double x, const double* coefficients, size_t count,
                                            tStatus2& status) {
    if (status.isFatal() || !coefficients)
        return 0.0;
    double r = 0.0;
    // Runs from the highest coefficient down. For coefficients 1, 2, 3 and x = 2, r goes 3, 8, 17.
    // The test comes before the decrement, so a count of 0 skips the loop and gives 0 without
    // wrapping the unsigned index.
    for (size_t i = count; i-- > 0;)
        r = r * x + coefficients[i];
    return r;
}

double tUnitsConversion::interpolateTable(double x, const nQZCABS100::tVector<double>& xValues,
                                          const nQZCABS100::tVector<double>& yValues, tStatus2& status) {
    return interpolateTable(x, xValues.data(), xValues.size(), yValues.data(), yValues.size(), status);
}

double tUnitsConversion::interpolateTable(double x, const double* xValues, size_t xCount,
                                          const double* yValues, size_t yCount, tStatus2& status) {
    if (status.isFatal() || !yValues || yCount == 0)
        return 0.0;
    // A missing breakpoint list is treated as an empty one, so the reads below are skipped
    // whatever count was passed.
    if (!xValues)
        xCount = 0;
    const double first = xCount ? xValues[0] : 0.0;
    const double last = xCount ? xValues[xCount - 1] : 0.0;
    const bool ascending = xCount > 0 && last > first;

    // Outside the table: the end values, never an extrapolation.
    if (ascending ? x <= first : x >= first)
        return yValues[0];
    if (ascending ? x >= last : x <= last)
        return yValues[yCount - 1];
    // Only an unordered x (NaN) gets here without two breakpoints.
    if (xCount < 2)
        return yValues[0];

    // The direction comes from the ends alone, so the search stops at the last breakpoint at the
    // latest; the bound only matters for NaN.
    size_t k = 1;
    // Stops at the first breakpoint that x does not pass, so x lies strictly beyond breakpoint k -
    // 1. The divisor is therefore not 0 even when breakpoints repeat, and a repeated one yields
    // the first of its values.
    if (ascending)
        while (k < xCount - 1 && x > xValues[k])
            ++k;
    else
        while (k < xCount - 1 && xValues[k] > x)
            ++k;
    if (k >= yCount)
        return yValues[yCount - 1];

    // Breakpoints 0, 10, 20 with values 0, 100, 400 and x = 15 give k = 2 and 300 x 0.5 + 100 =
    // 250. The descending form swaps the differences so that the fraction again runs from 0 to 1.
    if (ascending)
        return (yValues[k] - yValues[k - 1]) * ((x - xValues[k - 1]) / (xValues[k] - xValues[k - 1])) +
               yValues[k - 1];
    return (yValues[k] - yValues[k - 1]) * ((xValues[k - 1] - x) / (xValues[k - 1] - xValues[k])) +
           yValues[k - 1];
}

} // namespace nQZTOVK100
