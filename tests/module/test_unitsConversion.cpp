// Units conversion, polynomials and table look-up, checked against published unit definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzcabs/tVector.h"
#include "qzkep/memory.h"
#include "qzkob/tObject.h"
#include "qztrax/tEnumPropertyReportable.h"
#include "qztrax/tStatus2.h"
#include "qztrax/tStatus2Description.h"
#include "support/allocationSweep.h"
#include "tUnitsConversion.h"

using namespace nQZTOVK100;
using namespace nQZCABA100;
using nQZCABS100::tVector;
using nQZKOB100::kobCast;
using nQZTRAX100::tEnumPropertyReportable;
using nQZTRAX100::tStatus2;
using nQZTRAX100::tStatus2Description;

namespace {

// Attribute ID handed to the to-base conversions. The report tests expect it back in both report
// items, and the first-error test passes it to a call whose report must not appear.
constexpr int32_t kAttrBridgePhysical = 12168;

// Published definitions: the inch, standard gravity and the pound-force are exact by definition;
// psi = lbf / in^2 rounded to 13 significant digits; the bar is 10^5 Pa.
constexpr double kInch = 0.0254;
// In m/s^2, so one kilogram-force is this many newtons and one g is this many m/s^2. The force and
// acceleration rows both use it.
constexpr double kStandardGravity = 9.80665;
constexpr double kPoundForce = 4.4482216152605;
// Written out as a literal, not computed from kPoundForce and kInch, so the pressure cases carry
// its rounding to 13 digits as well as that of the stored factors.
constexpr double kPsiInPascals = 6894.757293168;
constexpr double kBarInPascals = 100000.0;
constexpr double kPi = 3.14159265358979323846;

// Relative tolerances, from the worst relative error of the constants each case goes through
// (worked out in exact arithmetic against the definitions above):
//   pound-force 1.13e-13 both ways; pascal and bar against psi 5.22e-14 both ways; kgf exact
//     -> 1e-12 for force and pressure;
//   inch-ounce to N m 2.63e-8 -> 5e-8 wherever that factor is used;
//   N m to inch-ounce 2.71e-9, foot-pound 1.23e-9 and 3.76e-10, inch-pound 2.44e-10 and 1.50e-10;
//     products of two of these stay below 3e-9 -> 5e-9 for the other torque cases;
//   degrees to radians 2.86e-11 (the stored value is not pi/180) -> 1e-10;
//   g in inches per second squared: 386.0878 against 386.08858... is 2.03e-6 -> 3e-6;
//   1000, 9.80665 and 39.37007874015748 (8e-18) -> 1e-15.
constexpr double kTolForceAndPressure = 1e-12;
constexpr double kTolInchOunceToNewtonMeters = 5e-8;
constexpr double kTolTorque = 5e-9;
constexpr double kTolAngle = 1e-10;
constexpr double kTolGInInches = 3e-6;
// A few units in the last place of a double, near 2.2e-16 each. It leaves room for the rounding of
// the expected expression but not for a factor stored with fewer digits.
constexpr double kTolExact = 1e-15;

// Temperatures are compared absolutely: the stored 5/9 and 160/9 are off by about 1e-16
// relative, so values up to a few hundred degrees agree within 1e-12.
constexpr double kTolDegrees = 1e-12;

// Results are filled with NaN before a call. A comparison with NaN is false, so a conversion that
// returns without writing its result fails the check instead of passing on a leftover value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Relative error, so that one tolerance serves factors from 1e-5 (Pa to bar) to 1e5 (bar to Pa).
// The expected value must not be zero. A NaN in got gives NaN here, which fails EXPECT_LE.
double relativeError(double got, double expected) {
    return std::fabs(got - expected) / std::fabs(expected);
}

// Builds a tVector in one expression, so tables can be const or passed directly as an argument.
// The iterators of an initializer_list are plain pointers, the same form of range the other tests
// pass to assign.
tVector<double> vec(std::initializer_list<double> values) {
    tVector<double> v;
    v.assign(values.begin(), values.end());
    return v;
}

// The description viewed as a list of report items. The result may be null, as when the status
// carries no description, so check it before use. Use the pointer only while the status it came
// from is alive.
const tStatus2Description* itemsOf(const tStatus2& status) {
    return kobCast<tStatus2Description>(status.getDescription());
}

// The status holds -200212 raised here, with an empty report-item description.
void expectUnitsNotSupportedWithoutItems(const tStatus2& status) {
    EXPECT_EQ(status.getCode(), kErrorUnitsNotSupported);
    // Component and source are compared by their characters, not by pointer, so it does not matter
    // where the strings are stored.
    EXPECT_STREQ(status.getComponent(), "qztovku");
    EXPECT_STREQ(status.getSource(), "source/tUnitsConversion");
    const tStatus2Description* items = itemsOf(status);
    // In a helper, a failed ASSERT leaves just the helper, and the calling test goes on with its
    // next case. The callers that loop set a SCOPED_TRACE, so a failure here still names its case.
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->getItemCount(), 0u);
}

// One conversion from first to second units. The expected factor must be nonzero because the check
// divides by it. The text in what identifies the row when it fails.
struct tFactorCase {
    int32_t first;
    int32_t second;
    double expected;
    double tolerance;
    const char* what;
};

// The expected values come from the definitions above and not from the stored factors, so a
// mistyped stored factor shows up here. A new row needs the tolerance of the least precise stored
// factor on its path: ounce-inch to pound-foot passes through the ounce-inch factor and so takes
// 5e-8, although 1/192 itself is nearly exact.
const tFactorCase kPublicFactors[] = {
    {kUnitsNewtons, kUnitsNewtons, 1.0, kTolExact, "N -> N"},
    {kUnitsNewtons, kUnitsPounds, 1.0 / kPoundForce, kTolForceAndPressure, "N -> lbf"},
    {kUnitsPounds, kUnitsNewtons, kPoundForce, kTolForceAndPressure, "lbf -> N"},
    {kUnitsKilogramForce, kUnitsNewtons, kStandardGravity, kTolExact, "kgf -> N"},
    {kUnitsNewtons, kUnitsKilogramForce, 1.0 / kStandardGravity, kTolForceAndPressure, "N -> kgf"},
    {kUnitsPounds, kUnitsKilogramForce, kPoundForce / kStandardGravity, kTolForceAndPressure, "lbf -> kgf"},
    {kUnitsKilogramForce, kUnitsPounds, kStandardGravity / kPoundForce, kTolForceAndPressure, "kgf -> lbf"},
    {kUnitsPsi, kUnitsPascals, kPsiInPascals, kTolForceAndPressure, "psi -> Pa"},
    {kUnitsPascals, kUnitsPsi, 1.0 / kPsiInPascals, kTolForceAndPressure, "Pa -> psi"},
    {kUnitsBar, kUnitsPsi, kBarInPascals / kPsiInPascals, kTolForceAndPressure, "bar -> psi"},
    {kUnitsPsi, kUnitsBar, kPsiInPascals / kBarInPascals, kTolForceAndPressure, "psi -> bar"},
    {kUnitsBar, kUnitsPascals, kBarInPascals, kTolForceAndPressure, "bar -> Pa"},
    {kUnitsPascals, kUnitsBar, 1.0 / kBarInPascals, kTolForceAndPressure, "Pa -> bar"},
    {kUnitsInchOunces, kUnitsNewtonMeters, kPoundForce* kInch / 16.0, kTolInchOunceToNewtonMeters,
     "ozf in -> N m"},
    {kUnitsNewtonMeters, kUnitsInchOunces, 16.0 / (kPoundForce * kInch), kTolTorque, "N m -> ozf in"},
    {kUnitsInchPounds, kUnitsNewtonMeters, kPoundForce* kInch, kTolTorque, "lbf in -> N m"},
    {kUnitsNewtonMeters, kUnitsInchPounds, 1.0 / (kPoundForce * kInch), kTolTorque, "N m -> lbf in"},
    {kUnitsFootPounds, kUnitsNewtonMeters, kPoundForce * 12.0 * kInch, kTolTorque, "lbf ft -> N m"},
    {kUnitsNewtonMeters, kUnitsFootPounds, 1.0 / (kPoundForce * 12.0 * kInch), kTolTorque, "N m -> lbf ft"},
    {kUnitsFootPounds, kUnitsInchPounds, 12.0, kTolTorque, "lbf ft -> lbf in"},
    {kUnitsInchPounds, kUnitsInchOunces, 16.0, kTolTorque, "lbf in -> ozf in"},
    {kUnitsInchOunces, kUnitsFootPounds, 1.0 / 192.0, kTolInchOunceToNewtonMeters, "ozf in -> lbf ft"},
    {kUnitsG, kUnitsMetersPerSecondSquared, kStandardGravity, kTolExact, "g -> m/s^2"},
    {kUnitsG, kUnitsInchesPerSecondSquared, kStandardGravity / kInch, kTolGInInches, "g -> in/s^2"},
    {kUnitsMeters, kUnitsMillimeters, 1000.0, kTolExact, "m -> mm"},
    {kUnitsMeters, kUnitsInches, 1.0 / kInch, kTolExact, "m -> in"},
    {kUnitsMetersPerSecond, kUnitsInchesPerSecond, 1.0 / kInch, kTolExact, "m/s -> in/s"},
    {kUnitsDegrees, kUnitsRadians, kPi / 180.0, kTolAngle, "degrees -> radians"},
    {kUnitsVoltsPerVolt, kUnitsMilliVoltsPerVolt, 1000.0, kTolExact, "V/V -> mV/V"},
    {kUnitsVoltsPerVolt, kUnitsFromTeds, 1.0, kTolExact, "V/V -> from TEDS"},
};

} // namespace

TEST(UnitsConversion, FactorsAgreeWithPublishedDefinitions) {
    for (const tFactorCase& c : kPublicFactors) {
        // A fresh status for each row. An error left from one row would stay in a shared status
        // and make the later rows fail too.
        tStatus2 status;
        tUnitsConversionResult result{kNaN, kNaN};
        tUnitsConversion::getUnitsConversion(result, c.first, c.second, status);
        EXPECT_LE(relativeError(result.first, c.expected), c.tolerance)
            << c.what << ": " << result.first << " against " << c.expected;
        // The offset must be exactly zero, since these quantities share a zero point and differ by
        // a factor alone. Temperatures, which need an offset, have their own tests.
        EXPECT_EQ(result.second, 0.0) << c.what;
        EXPECT_EQ(status.getCode(), 0) << c.what;
    }
}

// Checks the single steps that a conversion between two units is made of: into the base unit of a
// quantity and out of it. The bases are newtons, psi, newton metres and volts per volt.
TEST(UnitsConversion, QuantityOperationsAgreeWithPublishedDefinitions) {
    enum tOperation {
        kToNewtons,
        kFromNewtons,
        kToPsi,
        kFromPsi,
        kToNewtonMeters,
        kFromNewtonMeters,
        kFromVV
    };
    struct tCase {
        // Selects the call. For the "to" operations units is the source, and for the "from"
        // operations it is the target.
        tOperation operation;
        int32_t units;
        double expected;
        double tolerance;
    };
    const tCase cases[] = {
        {kToNewtons, kUnitsPounds, kPoundForce, kTolForceAndPressure},
        {kToNewtons, kUnitsKilogramForce, kStandardGravity, kTolExact},
        {kFromNewtons, kUnitsPounds, 1.0 / kPoundForce, kTolForceAndPressure},
        {kFromNewtons, kUnitsKilogramForce, 1.0 / kStandardGravity, kTolForceAndPressure},
        {kToPsi, kUnitsPascals, 1.0 / kPsiInPascals, kTolForceAndPressure},
        {kToPsi, kUnitsBar, kBarInPascals / kPsiInPascals, kTolForceAndPressure},
        {kFromPsi, kUnitsPascals, kPsiInPascals, kTolForceAndPressure},
        {kFromPsi, kUnitsBar, kPsiInPascals / kBarInPascals, kTolForceAndPressure},
        {kToNewtonMeters, kUnitsInchOunces, kPoundForce * kInch / 16.0, kTolInchOunceToNewtonMeters},
        {kToNewtonMeters, kUnitsInchPounds, kPoundForce * kInch, kTolTorque},
        {kToNewtonMeters, kUnitsFootPounds, kPoundForce * 12.0 * kInch, kTolTorque},
        {kFromNewtonMeters, kUnitsInchOunces, 16.0 / (kPoundForce * kInch), kTolTorque},
        {kFromNewtonMeters, kUnitsInchPounds, 1.0 / (kPoundForce * kInch), kTolTorque},
        {kFromNewtonMeters, kUnitsFootPounds, 1.0 / (kPoundForce * 12.0 * kInch), kTolTorque},
        {kFromVV, kUnitsVoltsPerVolt, 1.0, kTolExact},
        {kFromVV, kUnitsFromTeds, 1.0, kTolExact},
        {kFromVV, kUnitsMilliVoltsPerVolt, 1000.0, kTolExact},
    };
    for (const tCase& c : cases) {
        tStatus2 status;
        tUnitsConversionResult result{kNaN, kNaN};
        // There is no default branch. An operation added to the enum but not handled here leaves
        // the result at NaN, and the check after the switch fails.
        switch (c.operation) {
        case kToNewtons:
            // The last argument is an attribute ID. It appears in the report for unsupported
            // units, which a later test covers; the units in this table are expected to convert
            // with code 0.
            tUnitsConversion::getForceConversionToNewtons(result, c.units, status, 4);
            break;
        case kFromNewtons:
            tUnitsConversion::getForceConversionFromNewtons(result, c.units, status);
            break;
        case kToPsi:
            tUnitsConversion::getPressureConversionToPsi(result, c.units, status, 4);
            break;
        case kFromPsi:
            tUnitsConversion::getPressureConversionFromPsi(result, c.units, status);
            break;
        case kToNewtonMeters:
            tUnitsConversion::getTorqueConversionToNewtonMeters(result, c.units, status);
            break;
        case kFromNewtonMeters:
            tUnitsConversion::getTorqueConversionFromNewtonMeters(result, c.units, status);
            break;
        case kFromVV:
            // Here units is the target and volts per volt the source, whatever the method's name
            // suggests: kUnitsVoltsPerVolt gives 1 and kUnitsMilliVoltsPerVolt gives 1000.
            tUnitsConversion::getBridgeConversionToMillivoltsPerVolt(result, c.units, status);
            break;
        }
        EXPECT_LE(relativeError(result.first, c.expected), c.tolerance) << c.operation << " " << c.units;
        EXPECT_EQ(result.second, 0.0);
        EXPECT_EQ(status.getCode(), 0) << c.operation << " " << c.units;
    }
}

// Stored settings depend on these exact products, so they are compared bit for bit.
TEST(UnitsConversion, SameUnitsGiveTheProductOfTheStoredPair) {
    // One status serves the whole test. An error from any of the calls would stay in it, so the
    // single check at the end covers them all.
    tStatus2 status;
    tUnitsConversionResult result;
    tUnitsConversion::getUnitsConversion(result, kUnitsPounds, kUnitsPounds, status);
    // Equal units are not a special case: pounds go to newtons and back. For this pair the product
    // of the two stored factors happens to round to exactly 1.
    EXPECT_EQ(result.first, 1.0);
    EXPECT_EQ(result.first, 0.2248089430997358 * 4.44822161526);

    tUnitsConversion::getUnitsConversion(result, kUnitsInchOunces, kUnitsInchOunces, status);
    // The two ounce-inch factors are rounded independently, so their product is about 2.4e-8 above
    // 1. Returning 1 early for equal units, or replacing one factor by the reciprocal of the
    // other, would change this result.
    EXPECT_EQ(result.first, 0.007061552 * 141.61193227812538);
    EXPECT_DOUBLE_EQ(result.first, 1.0000000236024609);
    EXPECT_NE(result.first, 1.0);
    // The other torque pairs are not reciprocals either, and must not become them.
    tUnitsConversion::getUnitsConversion(result, kUnitsInchPounds, kUnitsInchPounds, status);
    // This product lies about 3.9e-10 below 1, and the foot-pound product after it about 8.5e-10
    // above 1. Both are too close to 1 for the tolerance-based tests to tell apart from it, so the
    // exact comparison matters.
    EXPECT_EQ(result.first, 0.112984829 * 8.85074579);
    tUnitsConversion::getUnitsConversion(result, kUnitsFootPounds, kUnitsFootPounds, status);
    EXPECT_EQ(result.first, 1.35581795 * 0.737562149);

    tUnitsConversion::getUnitsConversion(result, kUnitsG, kUnitsInchesPerSecondSquared, status);
    // These two are single stored factors with no base unit in between, so the stored literal
    // itself must come back.
    EXPECT_EQ(result.first, 386.0878);
    tUnitsConversion::getUnitsConversion(result, kUnitsDegrees, kUnitsRadians, status);
    EXPECT_EQ(result.first, 0.017453292519444445);
    EXPECT_EQ(status.getCode(), 0);
}

// Converts between each ordered pair of units within a quantity, both ways, and expects the two
// factors to cancel. This catches a swapped or mistyped factor without relying on the published
// constants.
TEST(UnitsConversion, RoundTripsWithinAQuantityComeBackToOne) {
    struct tGroup {
        std::vector<int32_t> units;
        double tolerance;
    };
    // The torque group takes the loosest torque tolerance as a whole, because some of its pairs
    // pass through the ounce-inch factor.
    const tGroup groups[] = {
        {{kUnitsNewtons, kUnitsPounds, kUnitsKilogramForce}, kTolForceAndPressure},
        {{kUnitsPsi, kUnitsPascals, kUnitsBar}, kTolForceAndPressure},
        {{kUnitsNewtonMeters, kUnitsInchOunces, kUnitsInchPounds, kUnitsFootPounds},
         kTolInchOunceToNewtonMeters},
    };
    for (const tGroup& group : groups)
        for (int32_t a : group.units)
            for (int32_t b : group.units) {
                tStatus2 status;
                tUnitsConversionResult there, back;
                tUnitsConversion::getUnitsConversion(there, a, b, status);
                // The same units in the opposite order. When a equals b, both calls give the same
                // product, which must then be close to 1 on its own.
                tUnitsConversion::getUnitsConversion(back, b, a, status);
                // Twice the tolerance, because small relative errors add when factors are
                // multiplied: (1 + e1)(1 + e2) is about 1 + e1 + e2.
                EXPECT_LE(relativeError(there.first * back.first, 1.0), 2 * group.tolerance) << a << " " << b;
                EXPECT_EQ(status.getCode(), 0) << a << " " << b;
            }

    // Celsius into each scale and back.
    for (int32_t units : {kUnitsDegC, kUnitsDegF, kUnitsDegR, kUnitsKelvin})
        for (double celsius : {-273.15, -40.0, 0.0, 20.0, 1000.0}) {
            tStatus2 status;
            tUnitsConversionResult from, to;
            tUnitsConversion::getTemperatureConversionFromCelsius(from, units, status);
            tUnitsConversion::getTemperatureConversionToCelsius(to, units, status);
            // A result is applied as value * first + second, factor before offset. For -40 C to
            // Fahrenheit that is -40 * 1.8 + 32 = -40.
            const double value = celsius * from.first + from.second;
            // Ten times the usual allowance, because the values are larger here: 1000 C is 2291.67
            // R, where neighbouring doubles are already about 4.5e-13 apart and the way back adds
            // further rounding.
            EXPECT_NEAR(value * to.first + to.second, celsius, kTolDegrees * 10) << units << " " << celsius;
        }
}

// Compares fixed points of the scales in both directions. Unlike a round trip, this also catches
// an error that cancels itself, such as the same wrong offset in both stored pairs.
TEST(UnitsConversion, TemperaturesAgreeWithTheirScales) {
    struct tCase {
        int32_t units;
        double celsius;
        double value;
    };
    // F = 1.8 C + 32, R = 1.8 (C + 273.15), K = C + 273.15.
    const tCase cases[] = {
        {kUnitsDegF, 20.0, 68.0},     {kUnitsDegF, 100.0, 212.0},  {kUnitsDegF, -40.0, -40.0},
        {kUnitsDegF, 0.0, 32.0},      {kUnitsDegR, 0.0, 491.67},   {kUnitsDegR, 100.0, 671.67},
        {kUnitsDegR, -273.15, 0.0},   {kUnitsKelvin, 0.0, 273.15}, {kUnitsKelvin, -273.15, 0.0},
        {kUnitsKelvin, 25.0, 298.15}, {kUnitsDegC, 37.5, 37.5},
    };
    for (const tCase& c : cases) {
        tStatus2 status;
        tUnitsConversionResult from{kNaN, kNaN}, to{kNaN, kNaN}, viaUnits{kNaN, kNaN};
        tUnitsConversion::getTemperatureConversionFromCelsius(from, c.units, status);
        tUnitsConversion::getTemperatureConversionToCelsius(to, c.units, status);
        // The general entry point must give the same pair as the temperature operation when the
        // first units are Celsius. The comparison below is exact, so the two paths cannot use
        // constants that differ even in the last digit.
        tUnitsConversion::getUnitsConversion(viaUnits, kUnitsDegC, c.units, status);
        EXPECT_NEAR(c.celsius * from.first + from.second, c.value, kTolDegrees)
            << c.units << " " << c.celsius;
        // The inverse starts from the table's value and not from the one just computed, so an
        // error in one direction cannot hide an error in the other.
        EXPECT_NEAR(c.value * to.first + to.second, c.celsius, kTolDegrees) << c.units << " " << c.value;
        EXPECT_EQ(viaUnits, from) << c.units;
        EXPECT_EQ(status.getCode(), 0);
    }

    // The worked example: 20 C is 68 F, and 68 F goes back through the stored pair.
    tStatus2 status;
    tUnitsConversionResult result;
    tUnitsConversion::getTemperatureConversionFromCelsius(result, kUnitsDegF, status);
    EXPECT_EQ(result, (tUnitsConversionResult{1.8, 32.0}));
    EXPECT_EQ(20.0 * result.first + result.second, 68.0);
    tUnitsConversion::getTemperatureConversionToCelsius(result, kUnitsDegF, status);
    // Compared with the same expression and not with 20. The stored 5/9 and 160/9 are rounded, so
    // the result need not be exactly 20, and this line also fixes which two constants are stored.
    EXPECT_EQ(68.0 * result.first + result.second, 0.5555555555555556 * 68.0 - 17.77777777777778);
}

// When the second units are kUnitsFromCustomScale, the optional last argument takes their place
// before the conversion is looked up. Celsius with Fahrenheit as the alternative thus gives {1.8,
// 32}, the same as asking for Fahrenheit directly.
TEST(UnitsConversion, UnitsFromCustomScaleTakeTheAlternativeUnits) {
    struct tCase {
        int32_t first;
        int32_t second;
        int32_t alternative;
        tUnitsConversionResult expected;
    };
    // An alternative of 0 means none is given. For Celsius the custom-scale units then count as an
    // unknown target and give {1, 0} without an error; for newtons the same call reports an error,
    // as a later test shows.
    const tCase cases[] = {
        {kUnitsDegC, kUnitsFromCustomScale, kUnitsDegF, {1.8, 32.0}},
        {kUnitsDegC, kUnitsFromCustomScale, 0, {1.0, 0.0}},
        {kUnitsNewtons, kUnitsFromCustomScale, kUnitsPounds, {0.2248089430997358, 0.0}},
        {kUnitsDegrees, kUnitsFromCustomScale, kUnitsRadians, {0.017453292519444445, 0.0}},
        {kUnitsMeters, kUnitsFromCustomScale, kUnitsMillimeters, {1000.0, 0.0}},
        // Only 10065 is replaced.
        {kUnitsDegC, kUnitsKelvin, kUnitsDegF, {1.0, 273.15}},
    };
    for (const tCase& c : cases) {
        tStatus2 status;
        tUnitsConversionResult result{kNaN, kNaN};
        tUnitsConversion::getUnitsConversion(result, c.first, c.second, status, c.alternative);
        EXPECT_EQ(result, c.expected) << c.first << " " << c.alternative;
        EXPECT_EQ(status.getCode(), 0) << c.first << " " << c.alternative;
    }

    tStatus2 status;
    tUnitsConversionResult result;
    // The replacement works towards Celsius too, where the custom-scale units are the source:
    // kelvin gives {1, -273.15}. Without an alternative, the values pass through unchanged.
    tUnitsConversion::getTemperatureConversionToCelsius(result, kUnitsFromCustomScale, status, kUnitsKelvin);
    EXPECT_EQ(result, (tUnitsConversionResult{1.0, -273.15}));
    tUnitsConversion::getTemperatureConversionToCelsius(result, kUnitsFromCustomScale, status, 0);
    EXPECT_EQ(result, (tUnitsConversionResult{1.0, 0.0}));
    EXPECT_EQ(status.getCode(), 0);
}

// Pairs without a factor of their own: no error, factor 1 and offset 0.
TEST(UnitsConversion, UnknownPairsOutsideTheCheckedQuantitiesGiveOneSilently) {
    // Direction matters in these pairs. Metres to inches has a factor, but inches to metres gives
    // {1, 0}. Likewise Fahrenheit to Celsius has no entry in getUnitsConversion;
    // getTemperatureConversionToCelsius handles that direction.
    const struct {
        int32_t first;
        int32_t second;
    } cases[] = {
        {kUnitsDegrees, kUnitsDegrees},
        {kUnitsDegrees, kUnitsNewtons},
        {kUnitsG, kUnitsMeters},
        {kUnitsG, kUnitsG},
        {kUnitsMeters, kUnitsMeters},
        {kUnitsMeters, kUnitsCounterNative},
        {kUnitsMeters, kUnitsInchesPerSecond},
        {kUnitsMetersPerSecond, kUnitsMetersPerSecond},
        {kUnitsMetersPerSecond, kUnitsInches},
        {kUnitsDegC, kUnitsVolts},
        // Unknown first units, also where the second would have a factor from the first's base.
        {kUnitsDegF, kUnitsDegC},
        {kUnitsKelvin, kUnitsDegC},
        {kUnitsMilliVoltsPerVolt, kUnitsVoltsPerVolt},
        {kUnitsFromTeds, kUnitsMilliVoltsPerVolt},
        {kUnitsVolts, kUnitsNewtons},
        {kUnitsRadians, kUnitsDegrees},
        {kUnitsInches, kUnitsMeters},
        {0, 0},
    };
    for (const auto& c : cases) {
        tStatus2 status;
        tUnitsConversionResult result{kNaN, kNaN};
        tUnitsConversion::getUnitsConversion(result, c.first, c.second, status);
        EXPECT_EQ(result, (tUnitsConversionResult{1.0, 0.0})) << c.first << " " << c.second;
        EXPECT_EQ(status.getCode(), 0) << c.first << " " << c.second;
        // Code 0 alone would not rule out a report attached without an error, so the description
        // is checked as well.
        EXPECT_EQ(status.getDescription(), nullptr);
    }
}

// When the first units belong to force, pressure, torque or volts per volt, a second unit outside
// that quantity is an error. The result is still written: the step into the base unit has been
// done and the failed second step counts as 1. Pounds to pascals thus gives 4.44822161526, the
// pounds-to-newtons factor.
TEST(UnitsConversion, UnknownSecondUnitsOfACheckedQuantityReportAndKeepTheFirstConstant) {
    struct tCase {
        int32_t first;
        int32_t second;
        int32_t alternative;
        double factor;
    };
    // In the custom-scale row with kUnitsBar, the alternative is put in first and then rejected,
    // because bar is not a torque unit. Supplying an alternative does not by itself avoid the
    // error.
    const tCase cases[] = {
        {kUnitsNewtons, kUnitsPsi, 0, 1.0},
        {kUnitsNewtons, kUnitsFromCustomScale, 0, 1.0}, // 10065 kept without an alternative
        {kUnitsPounds, kUnitsPascals, 0, 4.44822161526},
        {kUnitsKilogramForce, kUnitsNewtonMeters, 0, 9.80665},
        {kUnitsPsi, kUnitsNewtons, 0, 1.0},
        {kUnitsPascals, kUnitsNewtons, 0, 0.00014503773773020924},
        {kUnitsBar, kUnitsFootPounds, 0, 14.503773773020924},
        {kUnitsNewtonMeters, kUnitsPounds, 0, 1.0},
        {kUnitsInchOunces, kUnitsPsi, 0, 0.007061552},
        {kUnitsInchPounds, kUnitsNewtons, 0, 0.112984829},
        {kUnitsFootPounds, kUnitsFromCustomScale, kUnitsBar, 1.35581795},
        {kUnitsVoltsPerVolt, kUnitsVolts, 0, 1.0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " -> " << c.second);
        tStatus2 status;
        tUnitsConversionResult result{kNaN, kNaN};
        tUnitsConversion::getUnitsConversion(result, c.first, c.second, status, c.alternative);
        // Exact comparison: the first factor must come back untouched, not multiplied by anything
        // that would alter its last digits.
        EXPECT_EQ(result, (tUnitsConversionResult{c.factor, 0.0}));
        expectUnitsNotSupportedWithoutItems(status);
    }
}

// Each operation rejects units from other quantities with {1, 0} and an error. With a nonzero
// attribute ID, the report names the offending value and the allowed ones; with 0, the description
// is present but empty.
TEST(UnitsConversion, QuantityOperationsReportUnitsOutsideTheirTable) {
    enum tOperation {
        kToNewtons,
        kFromNewtons,
        kToPsi,
        kFromPsi,
        kToNewtonMeters,
        kFromNewtonMeters,
        kFromVV
    };
    struct tCase {
        tOperation operation;
        int32_t units;
        // The from-base operations and the bridge operation are called without an attribute ID, so
        // their rows hold 0 here and an empty allowed list.
        int32_t attributeID;
        std::vector<int32_t> allowed; // empty: the description has no items
    };
    const tCase cases[] = {
        {kToPsi, kUnitsNewtons, kAttrBridgePhysical, {kUnitsPsi, kUnitsPascals, kUnitsBar}},
        {kToNewtons, kUnitsPsi, kAttrBridgePhysical, {kUnitsNewtons, kUnitsPounds, kUnitsKilogramForce}},
        {kToNewtonMeters,
         kUnitsFromCustomScale,
         kAttrBridgePhysical,
         {kUnitsNewtonMeters, kUnitsFootPounds, kUnitsInchPounds, kUnitsInchOunces}},
        {kToNewtons, kUnitsBar, kAttrForceUnits, {kUnitsNewtons, kUnitsPounds, kUnitsKilogramForce}},
        {kToNewtons, kUnitsNewtonMeters, 0, {}},
        {kToPsi, kUnitsMilliVoltsPerVolt, 0, {}},
        {kToNewtonMeters, kUnitsPounds, 0, {}},
        {kFromNewtons, kUnitsPascals, 0, {}},
        {kFromPsi, kUnitsNewtons, 0, {}},
        {kFromNewtonMeters, kUnitsPsi, 0, {}},
        {kFromVV, kUnitsVolts, 0, {}},
        {kFromVV, kUnitsNewtons, 0, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "operation " << c.operation << ", units " << c.units);
        tStatus2 status;
        tUnitsConversionResult result{kNaN, kNaN};
        // The attribute ID goes to the three to-base operations alone. As above, an operation
        // without a branch would leave NaN in the result and fail the first check.
        switch (c.operation) {
        case kToNewtons:
            tUnitsConversion::getForceConversionToNewtons(result, c.units, status, c.attributeID);
            break;
        case kFromNewtons:
            tUnitsConversion::getForceConversionFromNewtons(result, c.units, status);
            break;
        case kToPsi:
            tUnitsConversion::getPressureConversionToPsi(result, c.units, status, c.attributeID);
            break;
        case kFromPsi:
            tUnitsConversion::getPressureConversionFromPsi(result, c.units, status);
            break;
        case kToNewtonMeters:
            tUnitsConversion::getTorqueConversionToNewtonMeters(result, c.units, status, c.attributeID);
            break;
        case kFromNewtonMeters:
            tUnitsConversion::getTorqueConversionFromNewtonMeters(result, c.units, status);
            break;
        case kFromVV:
            tUnitsConversion::getBridgeConversionToMillivoltsPerVolt(result, c.units, status);
            break;
        }
        EXPECT_EQ(result, (tUnitsConversionResult{1.0, 0.0}));
        if (c.allowed.empty()) {
            expectUnitsNotSupportedWithoutItems(status);
            // There are no items to look at in this case, so the checks below, which index into
            // the list, are skipped.
            continue;
        }
        EXPECT_EQ(status.getCode(), kErrorUnitsNotSupported);
        EXPECT_STREQ(status.getComponent(), "qztovku");
        EXPECT_STREQ(status.getSource(), "source/tUnitsConversion");
        const tStatus2Description* items = itemsOf(status);
        ASSERT_NE(items, nullptr);
        // Must stop the test on failure, because getItem is called with 0 and 1 next. In the test
        // body a failed ASSERT also ends the loop, so the remaining rows are not run.
        ASSERT_EQ(items->getItemCount(), 2u);

        EXPECT_EQ(items->getItem(0).key, 36);
        const auto* value = kobCast<tEnumPropertyReportable>(items->getItem(0).reportable);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->getAttributeID(), c.attributeID);
        // The first item carries the rejected units as a single value. The second has the same
        // type but carries the list of accepted units, and hasAllowedValues tells the two forms
        // apart.
        EXPECT_FALSE(value->hasAllowedValues());
        EXPECT_EQ(value->getValue(), c.units);

        EXPECT_EQ(items->getItem(1).key, 171);
        const auto* allowed = kobCast<tEnumPropertyReportable>(items->getItem(1).reportable);
        ASSERT_NE(allowed, nullptr);
        EXPECT_EQ(allowed->getAttributeID(), c.attributeID);
        EXPECT_TRUE(allowed->hasAllowedValues());
        const auto& list = allowed->getAllowedValues();
        // Order counts in this comparison. For torque, the report must list newton metres,
        // foot-pounds, inch-pounds and then inch-ounces, as in the table above.
        EXPECT_EQ(std::vector<int32_t>(list.begin(), list.end()), c.allowed);
    }
}

// A status that already holds an error does not stop a conversion: the factors are still looked up
// and written. What it prevents is a later error replacing the earlier one.
TEST(UnitsConversion, FirstErrorWinsAndTheResultIsStillWritten) {
    tStatus2 failed;
    nQZTRAX100::raiseStatus(failed, -1234, "other", "elsewhere", 7);
    tUnitsConversionResult result{kNaN, kNaN};

    tUnitsConversion::getPressureConversionToPsi(result, kUnitsNewtons, failed, kAttrBridgePhysical);
    EXPECT_EQ(result, (tUnitsConversionResult{1.0, 0.0}));
    tUnitsConversion::getUnitsConversion(result, kUnitsPounds, kUnitsKilogramForce, failed);
    // Pounds to newtons to kilogram-force, about 0.4536. The complete product shows that both
    // steps ran despite the error already in the status.
    EXPECT_EQ(result, (tUnitsConversionResult{4.44822161526 * 0.10197162129779283, 0.0}));
    tUnitsConversion::getUnitsConversion(result, kUnitsPounds, kUnitsVolts, failed);
    EXPECT_EQ(result, (tUnitsConversionResult{4.44822161526, 0.0}));
    tUnitsConversion::getTemperatureConversionToCelsius(result, kUnitsKelvin, failed);
    EXPECT_EQ(result, (tUnitsConversionResult{1.0, -273.15}));
    // The two calls with unsupported units would each have raised their own error. Code, component
    // and the missing description must all be those of the first error, so no part of a later
    // report gets mixed in.
    EXPECT_EQ(failed.getCode(), -1234);
    EXPECT_STREQ(failed.getComponent(), "other");
    EXPECT_EQ(failed.getDescription(), nullptr);

    // An error replaces a warning.
    tStatus2 warned;
    // A positive code is a warning. It gives way to the units error, which brings its own
    // component, source and description with it.
    nQZTRAX100::raiseStatus(warned, 200043, "other", "elsewhere", 7);
    tUnitsConversion::getForceConversionFromNewtons(result, kUnitsPsi, warned);
    expectUnitsNotSupportedWithoutItems(warned);
}

// Every allocation the report needs may fail: the status then holds -50352 instead of -200212,
// and nothing leaks.
TEST(UnitsConversion, ReportThatCannotBeAllocatedGivesOutOfMemory) {
    // Set if a run ends in out of memory. Without it, the sweep could pass with no failure ever
    // reaching the allocations of the report, since the units error is accepted as well.
    bool sawOutOfMemory = false;
    nQZTEST::tSweepOptions options;
    options.modes = {nQZTEST::tFaultMode::kSingle};
    // The call under test is meant to fail, so a run without an allocation failure ends with the
    // units error and not with 0.
    options.successCode = kErrorUnitsNotSupported;
    // The fault hit the status's own record; the code stands without its description.
    options.alsoAccepted = {kErrorUnitsNotSupported};
    nQZTEST::sweepAllocationFailures(
        [&](const nQZTEST::tSweepRun& run) {
            tStatus2 status;
            tUnitsConversionResult result{kNaN, kNaN};
            // Counted before the fault is armed, so that comparing again afterwards tells whether
            // this run had a failed allocation.
            const uint64_t failedBefore = kepFailedAllocationCount();
            {
                // The inner block limits the lifetime of the fault to the conversion call. The
                // checks below, which may allocate when they print a message, run after it has
                // ended.
                const auto fault = run.arm();
                tUnitsConversion::getTorqueConversionToNewtonMeters(result, kUnitsPsi, status,
                                                                    kAttrTorqueUnits);
            }
            // The factor does not depend on the report, so it must be written even when the report
            // cannot be built.
            EXPECT_EQ(result, (tUnitsConversionResult{1.0, 0.0})) << run.nth();
            // With no failed allocation, the report must be complete: the rejected value and the
            // allowed list.
            if (kepFailedAllocationCount() == failedBefore) {
                EXPECT_NE(itemsOf(status), nullptr);
                // A plain if and not an ASSERT, because the lambda returns a code and a failed
                // ASSERT would return without a value, which does not compile.
                if (itemsOf(status)) {
                    EXPECT_EQ(itemsOf(status)->getItemCount(), 2u);
                }
            }
            sawOutOfMemory = sawOutOfMemory || status.getCode() == kErrorOutOfMemory;
            // The sweep judges each run by this code, against the success code and the accepted
            // codes set above.
            return status.getCode();
        },
        options);
    EXPECT_TRUE(sawOutOfMemory);
}

TEST(UnitsConversionPolynomial, EvaluatesAscendingCoefficients) {
    struct tCase {
        std::vector<double> coefficients;
        double x;
        double expected;
    };
    // The coefficient at index i belongs to x to the power i: {1, 2, 3} at 2 is 1 + 2*2 + 3*4 =
    // 17, where the reverse order would give 11. An empty list is the empty sum, 0.
    const tCase cases[] = {
        {{1.0, 2.0, 3.0}, 2.0, 17.0},
        {{}, 2.0, 0.0},
        {{5.0}, 1e6, 5.0},
        {{0.0, 0.0, 1.0}, -3.0, 9.0},
        {{1.0, -1.0}, 1.0, 0.0},
        {{-2.5, 0.5, 0.0, 0.25}, 2.0, -2.5 + 1.0 + 2.0},
        {{1.0, 2.0, 3.0}, 0.0, 1.0},
    };
    for (const tCase& c : cases) {
        tStatus2 status;
        tVector<double> coefficients;
        coefficients.assign(c.coefficients.data(), c.coefficients.data() + c.coefficients.size());
        // Exact equality is possible because the chosen coefficients and points are sums of small
        // powers of two, so no step rounds. Values such as 0.1 would need a tolerance.
        EXPECT_EQ(tUnitsConversion::evaluatePolynomial(c.x, coefficients, status), c.expected)
            << c.coefficients.size() << " terms at " << c.x;
        EXPECT_EQ(status.getCode(), 0);
    }
    tStatus2 status;
    // The pointer form with a null pointer returns 0 even though the count says 3, so the count is
    // not relied on when there is no array.
    EXPECT_EQ(tUnitsConversion::evaluatePolynomial(2.0, nullptr, 3, status), 0.0);
}

TEST(UnitsConversionPolynomial, OnlyAnErrorStatusStopsIt) {
    const tVector<double> coefficients = vec({1.0, 2.0, 3.0});
    tStatus2 failed;
    failed.setCode(-1);
    // The coefficients would give 17, so a 0 here shows that the evaluation was skipped and not
    // that the sum came out as zero.
    EXPECT_EQ(tUnitsConversion::evaluatePolynomial(2.0, coefficients, failed), 0.0);
    EXPECT_EQ(failed.getCode(), -1);

    tStatus2 warned;
    warned.setCode(1);
    // A positive code does not stop the evaluation and is still there afterwards.
    EXPECT_EQ(tUnitsConversion::evaluatePolynomial(2.0, coefficients, warned), 17.0);
    EXPECT_EQ(warned.getCode(), 1);
}

TEST(UnitsConversionTable, InterpolatesAndClampsToTheEnds) {
    struct tCase {
        std::vector<double> x;
        std::vector<double> y;
        double at;
        double expected;
        const char* what;
    };
    // The same curve listed in both directions, so each descending case must give the value its
    // ascending counterpart would give at the same point.
    const std::vector<double> up{0.0, 10.0, 20.0}, upY{0.0, 100.0, 400.0};
    const std::vector<double> down{20.0, 10.0, 0.0}, downY{400.0, 100.0, 0.0};
    // Between 10 and 20 the values go from 100 to 400, so 15 gives 100 + 5/10 * 300 = 250. Outside
    // the table the end value is returned with no extrapolation, which also gives the infinities a
    // finite answer. In the out-of-order case every point lies on y = 10 x, so any segment chosen
    // gives 250, while reading the table as descending would give the first value, 0.
    const tCase cases[] = {
        {up, upY, 15.0, 250.0, "inside"},
        {up, upY, 5.0, 50.0, "first segment"},
        {up, upY, 10.0, 100.0, "on a breakpoint"},
        {up, upY, -5.0, 0.0, "below"},
        {up, upY, 0.0, 0.0, "on the first"},
        {up, upY, 25.0, 400.0, "above"},
        {up, upY, 20.0, 400.0, "on the last"},
        {up, upY, -kInfinity, 0.0, "minus infinity"},
        {up, upY, kInfinity, 400.0, "infinity"},
        {down, downY, 15.0, 250.0, "descending inside"},
        {down, downY, 5.0, 50.0, "descending first segment"},
        {down, downY, 25.0, 400.0, "descending above the first"},
        {down, downY, -5.0, 0.0, "descending below the last"},
        {down, downY, 10.0, 100.0, "descending on a breakpoint"},
        // The direction comes from the ends: an interior breakpoint out of order does not turn it.
        {{0.0, 30.0, 20.0, 40.0}, {0.0, 300.0, 200.0, 400.0}, 25.0, 250.0, "interior out of order"},
        // Equal ends count as descending: everything at or above the first gives the first value.
        {{0.0, 10.0, 0.0}, {1.0, 2.0, 3.0}, 5.0, 1.0, "equal ends"},
        {{0.0, 10.0, 0.0}, {1.0, 2.0, 3.0}, -5.0, 3.0, "equal ends, below"},
        {{2.0, 4.0}, {10.0, -10.0}, 3.5, -5.0, "falling values"},
    };
    for (const tCase& c : cases) {
        tStatus2 status;
        tVector<double> x, y;
        x.assign(c.x.data(), c.x.data() + c.x.size());
        y.assign(c.y.data(), c.y.data() + c.y.size());
        // Within four units in the last place, since the interpolation divides and may round.
        EXPECT_DOUBLE_EQ(tUnitsConversion::interpolateTable(c.at, x, y, status), c.expected) << c.what;
        EXPECT_EQ(status.getCode(), 0) << c.what;
    }
}

TEST(UnitsConversionTable, DegenerateTablesReadNothingOutsideTheLists) {
    tStatus2 status;
    const tVector<double> empty;

    // One point: its value everywhere.
    const tVector<double> one = vec({3.0}), oneY = vec({7.0});
    // With one point there is no segment to interpolate in, so even NaN gives the single value,
    // unlike the longer table at the end of this test.
    for (double at : {-1e9, 2.9, 3.0, 3.1, 1e9, kInfinity, -kInfinity, kNaN})
        EXPECT_EQ(tUnitsConversion::interpolateTable(at, one, oneY, status), 7.0) << at;

    // No breakpoints: as if the only breakpoint were 0.
    const tVector<double> twoY = vec({1.0, 2.0});
    // With a single assumed breakpoint at 0 both ends are equal, which counts as descending: 1 and
    // 0 are at or above it and give the first value, while -1 is below it and gives the last. NaN
    // gives the first value too.
    EXPECT_EQ(tUnitsConversion::interpolateTable(1.0, empty, twoY, status), 1.0);
    EXPECT_EQ(tUnitsConversion::interpolateTable(0.0, empty, twoY, status), 1.0);
    EXPECT_EQ(tUnitsConversion::interpolateTable(-1.0, empty, twoY, status), 2.0);
    EXPECT_EQ(tUnitsConversion::interpolateTable(kNaN, empty, twoY, status), 1.0);
    // A null list of breakpoints counts as empty even with a count of 5, and gives the same result
    // as the empty vector above.
    EXPECT_EQ(tUnitsConversion::interpolateTable(1.0, nullptr, 5, twoY.data(), 2, status), 1.0);

    // No values: 0.
    const tVector<double> x = vec({0.0, 10.0, 20.0});
    EXPECT_EQ(tUnitsConversion::interpolateTable(5.0, x, empty, status), 0.0);
    EXPECT_EQ(tUnitsConversion::interpolateTable(5.0, empty, empty, status), 0.0);

    // Fewer values than breakpoints: segments past them give the last value.
    const tVector<double> shortY = vec({0.0, 100.0});
    // The first segment has both its values and interpolates: half of 100 is 50. The second would
    // need a third value, so 15 gives the last one present, 100, as does a point beyond the table.
    EXPECT_EQ(tUnitsConversion::interpolateTable(5.0, x, shortY, status), 50.0);
    EXPECT_EQ(tUnitsConversion::interpolateTable(15.0, x, shortY, status), 100.0);
    EXPECT_EQ(tUnitsConversion::interpolateTable(25.0, x, shortY, status), 100.0);
    const tVector<double> oneValue = vec({9.0});
    // Even the first segment lacks its second value here, so the only value is returned.
    EXPECT_EQ(tUnitsConversion::interpolateTable(5.0, x, oneValue, status), 9.0);

    // More values than breakpoints: the last value stands for the upper end.
    EXPECT_EQ(tUnitsConversion::interpolateTable(25.0, x, vec({0.0, 100.0, 400.0, 900.0}), status), 900.0);

    // NaN with a real table: no value to give.
    EXPECT_TRUE(std::isnan(tUnitsConversion::interpolateTable(kNaN, x, vec({0.0, 100.0, 400.0}), status)));
    // None of these malformed tables counts as an error. The status was shared by all the calls,
    // so this one check covers them.
    EXPECT_EQ(status.getCode(), 0);
}

TEST(UnitsConversionTable, OnlyAnErrorStatusStopsIt) {
    const tVector<double> x = vec({0.0, 10.0, 20.0}), y = vec({0.0, 100.0, 400.0});
    tStatus2 failed;
    failed.setCode(-1);
    // The first call would interpolate to 250 and the second would clamp to 400. Both give 0, so
    // the status is respected on either path, not just where interpolation is needed.
    EXPECT_EQ(tUnitsConversion::interpolateTable(15.0, x, y, failed), 0.0);
    EXPECT_EQ(tUnitsConversion::interpolateTable(25.0, x, y, failed), 0.0);
    EXPECT_EQ(failed.getCode(), -1);

    tStatus2 warned;
    warned.setCode(1);
    // A warning leaves the result as it would be with a clean status, and its code is kept.
    EXPECT_EQ(tUnitsConversion::interpolateTable(15.0, x, y, warned), 250.0);
    EXPECT_EQ(warned.getCode(), 1);
}
