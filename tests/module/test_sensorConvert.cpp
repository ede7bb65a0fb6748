// RTD, thermistor and strain-bridge conversions of single values, against the standard Pt100
// table, a 10 kohm thermistor's own coefficients and the textbook Wheatstone bridge equations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "qzcaba/namedConstants.h"
#include "qzflav/thermocoupleConvert.h"
#include "qztrax/tStatus2.h"

using namespace nQZFLAV100;
using nQZTRAX100::tStatus2;

namespace {

// Callendar-Van Dusen coefficients of the standard platinum RTD (alpha 0.00385).
constexpr double kR0 = 100.0;
constexpr double kA = 3.9083e-3;
constexpr double kB = -5.775e-7;
constexpr double kC = -4.183e-12;
constexpr double kCurrent = 1e-3;

double rtdFromOhms(double ohms, double lead = 0.0, int32_t wires = 4) {
    double value = ohms * kCurrent;
    rtdVoltageToTemperature(value, kCurrent, kR0, kA, kB, kC, lead, wires);
    return value;
}

// The published Pt100 table (IEC 60751), resistance in ohms at whole degrees.
struct tPt100Row {
    double degrees;
    double ohms;
};
constexpr tPt100Row kPt100[] = {
    {-200.0, 18.520}, {-100.0, 60.256}, {0.0, 100.0}, {100.0, 138.5055}, {200.0, 175.856}, {600.0, 313.708},
};

} // namespace

// Above 0 degC the quadratic root is exact; below it the iteration's 0.1 degC stopping rule
// leaves up to 0.01 degC. The table's own rounding (half a milliohm) adds about 0.001 degC.
TEST(RtdVoltageToTemperature, ReproducesThePt100Table) {
    for (const tPt100Row& row : kPt100) {
        SCOPED_TRACE(row.degrees);
        EXPECT_NEAR(rtdFromOhms(row.ohms), row.degrees, row.degrees < 0.0 ? 0.0115 : 0.0015);
    }
    EXPECT_EQ(rtdFromOhms(kR0), 0.0);
}

TEST(RtdVoltageToTemperature, LeadWiresNegativeResistanceAndOpenSensor) {
    // 3 wires take the lead off once, 2 wires twice, 4 wires not at all.
    EXPECT_DOUBLE_EQ(rtdFromOhms(140.0, 1.0, 2), rtdFromOhms(138.0));
    EXPECT_DOUBLE_EQ(rtdFromOhms(140.0, 1.0, 3), rtdFromOhms(139.0));
    EXPECT_DOUBLE_EQ(rtdFromOhms(140.0, 1.0, 4), rtdFromOhms(140.0));
    EXPECT_DOUBLE_EQ(rtdFromOhms(50.0, 1.0, 2), rtdFromOhms(48.0));
    // A voltage too low for any resistance reads as 0 ohms.
    EXPECT_EQ(rtdFromOhms(-5.0), rtdFromOhms(0.0));
    EXPECT_EQ(rtdFromOhms(1.0, 1.0, 2), rtdFromOhms(0.0));
    EXPECT_NEAR(rtdFromOhms(0.0), -242.0, 1.0);
    // Beyond the parabola's vertex (about 761.2 ohms) no temperature has the resistance.
    EXPECT_FALSE(std::isnan(rtdFromOhms(761.0)));
    EXPECT_TRUE(std::isnan(rtdFromOhms(762.0)));
}

namespace {

// A 10 kohm thermistor's Steinhart-Hart coefficients; 10 kohm is 24.99967 degC by them.
constexpr double kThermistorA = 1.129148e-3;
constexpr double kThermistorB = 2.34125e-4;
constexpr double kThermistorC = 8.76741e-8;
constexpr double kTenKilohmDegrees = 24.99967;

double thermistor(double volts, int32_t wires, uint32_t kind, double excitation, double r1, double lead,
                  tStatus2& status) {
    return thermistorVoltageToTemperature(volts, wires, kind, excitation, r1, lead, kThermistorA,
                                          kThermistorB, kThermistorC, 0.0, status);
}

} // namespace

// Every wiring and excitation whose lead rule leaves the thermistor itself at 10 kohm.
TEST(ThermistorVoltageToTemperature, TenKilohmsWithEachExcitationAndWiring) {
    constexpr uint32_t kVoltage = nQZCABA100::kValueVoltage;
    constexpr uint32_t kCurrentKind = 10134; // any kind but voltage is current
    constexpr double kLead = 5.0;
    constexpr double kR1 = 10000.0;
    constexpr double kVolts = 2.5;
    constexpr double kAmperes = 1e-4;
    struct tCase {
        uint32_t kind;
        int32_t wires;
        double measuredOhms; // what the voltage says before the leads come off
    };
    const tCase cases[] = {
        {kVoltage, 2, 10000.0},
        {kVoltage, 3, 10000.0 + kLead},
        {kVoltage, 4, 10000.0},
        {kCurrentKind, 2, 10000.0 + 2 * kLead},
        {kCurrentKind, 3, 10000.0 + kLead},
        {kCurrentKind, 4, 10000.0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.wires << " wires");
        const bool voltage = c.kind == kVoltage;
        const double volts =
            voltage ? kVolts * c.measuredOhms / (kR1 + c.measuredOhms) : c.measuredOhms * kAmperes;
        tStatus2 status;
        EXPECT_NEAR(thermistor(volts, c.wires, c.kind, voltage ? kVolts : kAmperes, kR1, kLead, status),
                    kTenKilohmDegrees, 5e-4);
        EXPECT_EQ(status.getCode(), 0);
    }
    // The resistance stops at 0 ohms, where the temperature is the offset's alone.
    tStatus2 status;
    EXPECT_EQ(thermistor(1e-5, 2, kCurrentKind, kAmperes, kR1, 1000.0, status), -273.15);
    // An error status computes nothing.
    tStatus2 failed;
    failed.setCode(-1);
    EXPECT_EQ(thermistor(0.5, 4, kCurrentKind, kAmperes, kR1, 0.0, failed), 0.0);
    EXPECT_EQ(failed.getCode(), -1);
}

// With the built-in coefficients on both sides the two directions agree; the offset moves both.
TEST(ThermistorTemperatureToVoltage, RoundTripsWithTheBuiltInCoefficients) {
    constexpr double kA0 = 0.001295361, kB0 = 0.0002343159, kC0 = 1.018703e-07;
    struct tCase {
        uint32_t kind;
        double excitation;
        double offset;
    };
    for (const tCase& c : {tCase{nQZCABA100::kValueVoltage, 2.5, 0.0}, tCase{10134, 1e-4, 0.0},
                           tCase{nQZCABA100::kValueVoltage, 2.5, 1.5}}) {
        for (double degrees : {-50.0, 0.0, 25.0, 150.0, 300.0}) {
            SCOPED_TRACE(testing::Message()
                         << "kind " << c.kind << " offset " << c.offset << " at " << degrees);
            const double volts =
                thermistorTemperatureToVoltage(degrees, 4, c.kind, c.excitation, 5000.0, c.offset);
            tStatus2 status;
            EXPECT_NEAR(thermistorVoltageToTemperature(volts, 4, c.kind, c.excitation, 5000.0, 0.0, kA0, kB0,
                                                       kC0, c.offset, status),
                        degrees, 1e-6);
        }
    }
}

// The channel's own coefficients both ways: the published resistances of the 10 kohm part, and the
// measured voltage back to the same temperature for every excitation and wiring.
TEST(ThermistorTemperatureToMeasuredVoltage, IsTheExactInverseWithTheChannelsCoefficients) {
    const struct {
        double degrees;
        double ohms;
    } published[] = {{0.0, 32650.0}, {25.0, 10000.0}, {50.0, 3603.0}, {100.0, 678.3}};
    for (const auto& point : published)
        EXPECT_NEAR(
            thermistorTemperatureToResistance(point.degrees, kThermistorA, kThermistorB, kThermistorC, 0.0) /
                point.ohms,
            1.0, 1e-3)
            << point.degrees;
    // Without the cubic term the equation is the B-parameter form, solved directly.
    EXPECT_NEAR(thermistorTemperatureToResistance(25.0, 1.129148e-3, 2.34125e-4, 0.0, 0.0),
                std::exp((1.0 / 298.15 - 1.129148e-3) / 2.34125e-4), 1e-9);
    // And its ends, 0 ohms and an open divider's infinite resistance, stay at 0 K, not NaN.
    for (double ohms : {0.0, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(thermistorResistanceToKelvins(ohms, 1.129148e-3, 2.34125e-4, 0.0, 0.0), 0.0) << ohms;
    // Coefficients whose cubic has three real roots: one of them, whose temperature it is.
    const double kelvins = thermistorResistanceToKelvins(1e4, 1e-3, -1e-4, 1e-6, 0.0);
    const double root = thermistorTemperatureToResistance(kelvins - 273.15, 1e-3, -1e-4, 1e-6, 0.0);
    EXPECT_NEAR(thermistorResistanceToKelvins(root, 1e-3, -1e-4, 1e-6, 0.0), kelvins, 1e-9);

    constexpr uint32_t kVoltage = nQZCABA100::kValueVoltage;
    for (uint32_t kind : {kVoltage, 10134u}) {
        for (int32_t wires : {2, 3, 4}) {
            for (double degrees : {-50.0, -3.0, 25.0, 180.0, 300.0}) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << wires << " wires, " << degrees);
                const double excitation = kind == kVoltage ? 5.0 : 1e-4;
                const double volts =
                    thermistorTemperatureToMeasuredVoltage(degrees, wires, kind, excitation, 4700.0, 2.5,
                                                           kThermistorA, kThermistorB, kThermistorC, 0.5);
                tStatus2 status;
                EXPECT_NEAR(thermistorVoltageToTemperature(volts, wires, kind, excitation, 4700.0, 2.5,
                                                           kThermistorA, kThermistorB, kThermistorC, 0.5,
                                                           status),
                            degrees, 1e-9);
            }
        }
    }
}

TEST(CubeRoot, SearchesToTheToleranceAndEndsOnEveryInput) {
    EXPECT_EQ(cubeRoot(8.0), 2.0);
    EXPECT_NEAR(std::pow(cubeRoot(-27.0), 3.0), -27.0, 1e-6);
    EXPECT_EQ(cubeRoot(0.0), 0.0);
    EXPECT_EQ(cubeRoot(1e-7), 1e-7 / 3.0);
    // These used to loop forever: non-finite values never settle, and above about 1e10 no cube
    // comes within 1e-6 of x.
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isnan(cubeRoot(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(cubeRoot(kInfinity), kInfinity);
    EXPECT_EQ(cubeRoot(-kInfinity), -kInfinity);
    for (double x : {1e10, -3.5e15, 1e30, -1e300, std::numeric_limits<double>::max()}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(cubeRoot(x) / std::cbrt(x), 1.0, 1e-15);
    }
}

namespace {

struct tBridge {
    uint32_t configuration;
    const char* name;
    double voltsPerVolt; // at gage factor 2, strain 0.001, Poisson 0.3
};

// The textbook Wheatstone bridge outputs, tension negative.
constexpr tBridge kBridges[] = {
    {nQZCABA100::kStrainFullBridgeI, "full I", -0.002},
    {nQZCABA100::kStrainFullBridgeII, "full II", -0.0013},
    {nQZCABA100::kStrainFullBridgeIII, "full III", -0.00129909064},
    {nQZCABA100::kStrainHalfBridgeI, "half I", -6.4954532e-4},
    {nQZCABA100::kStrainHalfBridgeII, "half II", -0.001},
    {nQZCABA100::kStrainQuarterBridgeI, "quarter I", -4.9950050e-4},
    {nQZCABA100::kStrainQuarterBridgeII, "quarter II", -4.9950050e-4},
};

} // namespace

TEST(StrainBridge, WheatstoneOutputsAndTheirInversion) {
    for (const tBridge& bridge : kBridges) {
        SCOPED_TRACE(bridge.name);
        const double volts =
            strainToBridgeValue(0.001, bridge.configuration, 0.3, 350.0, 0.0, 0.0, 2.0, 1.0, 1.0);
        EXPECT_NEAR(volts, bridge.voltsPerVolt, 1e-11);
        double strain = volts;
        bridgeValueToStrain(strain, bridge.configuration, 0.3, 350.0, 0.0, 0.0, 2.0, 1.0, 1.0);
        EXPECT_NEAR(strain, 0.001, 1e-15);
    }
    // Quarter bridge I at a ratio of -0.0005: the bridge's non-linearity, 0.001 / 0.999.
    double strain = -0.0005;
    bridgeValueToStrain(strain, nQZCABA100::kStrainQuarterBridgeI, 0.3, 350.0, 0.0, 0.0, 2.0, 1.0, 1.0);
    EXPECT_NEAR(strain, 0.001 / 0.999, 1e-15);
}

// Leads, gain, excitation and offset all enter both directions the same way: each configuration
// inverts its own output, and zero strain sits at the offset.
TEST(StrainBridge, EveryParameterRoundTripsAndZeroStrainIsTheOffset) {
    constexpr double kNu = 0.285, kRg = 120.0, kLead = 1.5, kOffset = 2.5e-4, kGf = 2.1, kGain = 1.02,
                     kVexc = 5.0;
    for (const tBridge& bridge : kBridges) {
        SCOPED_TRACE(bridge.name);
        for (double strain : {-0.004, 0.0007, 0.003}) {
            double value = strainToBridgeValue(strain, bridge.configuration, kNu, kRg, kLead, kOffset, kGf,
                                               kGain, kVexc);
            bridgeValueToStrain(value, bridge.configuration, kNu, kRg, kLead, kOffset, kGf, kGain, kVexc);
            EXPECT_NEAR(value, strain, 1e-15) << strain;
        }
        EXPECT_EQ(strainToBridgeValue(0.0, bridge.configuration, kNu, kRg, kLead, kOffset, kGf, kGain, kVexc),
                  kOffset);
        double value = kOffset;
        bridgeValueToStrain(value, bridge.configuration, kNu, kRg, kLead, kOffset, kGf, kGain, kVexc);
        EXPECT_EQ(value, 0.0);
    }
    // The lead resistance is a quarter bridge's series loss: 1 + RL / Rg more strain per volt.
    double withLeads = -0.0005, without = -0.0005;
    bridgeValueToStrain(withLeads, nQZCABA100::kStrainQuarterBridgeI, kNu, kRg, kLead, 0.0, 2.0, 1.0, 1.0);
    bridgeValueToStrain(without, nQZCABA100::kStrainQuarterBridgeI, kNu, kRg, 0.0, 0.0, 2.0, 1.0, 1.0);
    EXPECT_DOUBLE_EQ(withLeads, without * (1.0 + kLead / kRg));
    // Another configuration leaves the value.
    double other = 0.125;
    bridgeValueToStrain(other, 10187, kNu, kRg, kLead, kOffset, kGf, kGain, kVexc);
    EXPECT_EQ(other, 0.125);
}
