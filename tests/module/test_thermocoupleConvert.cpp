// Thermocouple reference functions, inverse functions and lookup tables, checked against the
// published ITS-90 functions, their stated error bands and the published table values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "qzcabs/tVector.h"
#include "qzflav/thermocoupleConvert.h"
#include "qzkep/memory.h"
#include "qztrax/tStatus2.h"
#include "support/allocationSweep.h"
#include "thermocoupleTable.h"

using namespace nQZFLAV100;
using nQZCABS100::tVector;
using nQZTRAX100::tStatus2;

namespace {

constexpr uint32_t kNotAThermocouple = 10143; // degrees Celsius, a units value
constexpr int32_t kErrorOperationNotSupported = -50256;
constexpr int32_t kErrorOutOfMemory = -50352;

double forward(uint32_t type, double degrees) {
    tStatus2 status;
    tcConvert(degrees, type, kThermocoupleForward, status);
    EXPECT_EQ(status.getCode(), 0);
    return degrees;
}

double inverse(uint32_t type, double microvolts) {
    tStatus2 status;
    tcConvert(microvolts, type, 0, status);
    EXPECT_EQ(status.getCode(), 0);
    return microvolts;
}

std::vector<double> toStd(const tVector<double>& v) {
    return std::vector<double>(v.begin(), v.end());
}

// Each type's limits and lookup table: row count with sentinels, first and last data rows
// (microvolts, degrees), the last being the published value at the type's maximum.
struct tTypeCase {
    const char* name;
    uint32_t type;
    double minimum;
    double maximum;
    size_t rows;
    double firstMicrovolts, firstDegrees;
    double lastMicrovolts, lastDegrees;
};

const tTypeCase kTypeCases[] = {
    {"B", kThermocoupleTypeB, 0, 1820, 1762, 0, 0, 13820, 1820},
    {"E", kThermocoupleTypeE, -270, 1000, 1273, -9835, -270, 76373, 1000},
    {"J", kThermocoupleTypeJ, -210, 1200, 1413, -8095, -210, 69553, 1200},
    {"K", kThermocoupleTypeK, -270, 1372, 1645, -6458, -270, 54886, 1372},
    {"N", kThermocoupleTypeN, -270, 1300, 1571, -4345, -270, 47513, 1300},
    {"R", kThermocoupleTypeR, -50, 1768, 1821, -226, -50, 21101, 1768},
    {"S", kThermocoupleTypeS, -50, 1768, 1821, -236, -50, 18693, 1768},
    {"T", kThermocoupleTypeT, -270, 400, 673, -6258, -270, 20872, 400},
};

// The shape of each type's polynomial sets.
struct tShapeCase {
    const char* name;
    uint32_t type;
    std::vector<double> forwardBounds;
    std::vector<int> forwardCounts;
    std::vector<double> inverseBounds;
    std::vector<int> inverseCounts;
};

const tShapeCase kShapeCases[] = {
    {"B", kThermocoupleTypeB, {630.615}, {7, 9}, {2431}, {9, 9}},
    {"E", kThermocoupleTypeE, {0}, {14, 11}, {0}, {9, 10}},
    {"J", kThermocoupleTypeJ, {760}, {9, 6}, {0, 42919}, {9, 8, 6}},
    {"K", kThermocoupleTypeK, {0}, {11, 10}, {0, 20644}, {9, 10, 7}},
    {"N", kThermocoupleTypeN, {0}, {9, 11}, {0, 20613}, {10, 8, 6}},
    {"R", kThermocoupleTypeR, {1064.18, 1664.5}, {10, 6, 5}, {1923, 13228, 19739}, {11, 10, 6, 5}},
    {"S", kThermocoupleTypeS, {1064.18, 1664.5}, {9, 5, 5}, {1874, 11950, 17536}, {10, 10, 6, 5}},
    {"T", kThermocoupleTypeT, {0}, {15, 9}, {0}, {8, 7}},
};

// Each published inverse function: its index in the type's inverse set, its temperature range and
// its stated error band (degrees Celsius), as in data/its90-thermocouple-coefficients.txt, with the
// unit of the band's last published digit.
struct tInverseFunction {
    const char* name;
    uint32_t type;
    uint32_t index;
    double lowest, highest;
    double errorLow, errorHigh;
    double resolution;
};

const tInverseFunction kInverseFunctions[] = {
    {"B", kThermocoupleTypeB, 0, 250, 700, -0.02, 0.03, 0.01},
    {"B", kThermocoupleTypeB, 1, 700, 1820, -0.01, 0.02, 0.01},
    {"E", kThermocoupleTypeE, 0, -200, 0, -0.01, 0.03, 0.01},
    {"E", kThermocoupleTypeE, 1, 0, 1000, -0.02, 0.02, 0.01},
    {"J", kThermocoupleTypeJ, 0, -210, 0, -0.05, 0.03, 0.01},
    {"J", kThermocoupleTypeJ, 1, 0, 760, -0.04, 0.04, 0.01},
    {"J", kThermocoupleTypeJ, 2, 760, 1200, -0.04, 0.03, 0.01},
    {"K", kThermocoupleTypeK, 0, -200, 0, -0.02, 0.04, 0.01},
    {"K", kThermocoupleTypeK, 1, 0, 500, -0.05, 0.04, 0.01},
    {"K", kThermocoupleTypeK, 2, 500, 1372, -0.05, 0.06, 0.01},
    {"N", kThermocoupleTypeN, 0, -200, 0, -0.02, 0.03, 0.01},
    {"N", kThermocoupleTypeN, 1, 0, 600, -0.02, 0.03, 0.01},
    {"N", kThermocoupleTypeN, 2, 600, 1300, -0.04, 0.02, 0.01},
    {"R", kThermocoupleTypeR, 0, -50, 250, -0.02, 0.02, 0.01},
    {"R", kThermocoupleTypeR, 1, 250, 1200, -0.005, 0.005, 0.001},
    {"R", kThermocoupleTypeR, 2, 1064, 1664.5, -0.0005, 0.001, 0.0001},
    {"R", kThermocoupleTypeR, 3, 1664.5, 1768.1, -0.001, 0.002, 0.001},
    {"S", kThermocoupleTypeS, 0, -50, 250, -0.02, 0.02, 0.01},
    {"S", kThermocoupleTypeS, 1, 250, 1200, -0.01, 0.01, 0.01},
    {"S", kThermocoupleTypeS, 2, 1064, 1664.5, -0.0002, 0.0002, 0.0001},
    {"S", kThermocoupleTypeS, 3, 1664.5, 1768.1, -0.002, 0.002, 0.001},
    {"T", kThermocoupleTypeT, 0, -200, 0, -0.02, 0.04, 0.01},
    {"T", kThermocoupleTypeT, 1, 0, 400, -0.03, 0.03, 0.01},
};

} // namespace

TEST(ThermocouplePolynomials, SetsHaveThePublishedBoundsAndCoefficientCounts) {
    for (const tShapeCase& c : kShapeCases) {
        SCOPED_TRACE(c.name);
        const struct {
            const tPolynomialSet* set;
            const std::vector<double>& bounds;
            const std::vector<int>& counts;
        } sets[] = {{getForwardPolynomialTable(c.type), c.forwardBounds, c.forwardCounts},
                    {getInversePolynomialTable(c.type), c.inverseBounds, c.inverseCounts}};
        for (const auto& s : sets) {
            ASSERT_NE(s.set, nullptr);
            ASSERT_EQ(s.set->boundCount, s.bounds.size());
            for (size_t i = 0; i < s.bounds.size(); ++i)
                EXPECT_EQ(s.set->bounds[i], s.bounds[i]) << "bound " << i;
            for (size_t i = 0; i < s.counts.size(); ++i)
                EXPECT_EQ(s.set->ranges[i].coefficientCount, s.counts[i]) << "range " << i;
        }
    }
    EXPECT_EQ(getForwardPolynomialTable(kNotAThermocouple), nullptr);
    EXPECT_EQ(getInversePolynomialTable(kNotAThermocouple), nullptr);
}

// A value on a bound belongs to the range below it, the next double above it to the range above;
// values beyond the outer bounds use the outer ranges without limit.
TEST(ThermocouplePolynomials, RangeChoiceAtBoundsAndBeyond) {
    const struct {
        const char* name;
        uint32_t type;
        int32_t direction;
        double x;
        uint32_t range; // the range x falls in; the next double above falls in range + 1
    } cases[] = {
        {"J forward on 760 degC", kThermocoupleTypeJ, kThermocoupleForward, 760.0, 0},
        {"R forward on 1064.18 degC", kThermocoupleTypeR, kThermocoupleForward, 1064.18, 0},
        {"R forward on 1664.5 degC", kThermocoupleTypeR, kThermocoupleForward, 1664.5, 1},
        {"B inverse on 2431 uV", kThermocoupleTypeB, 0, 2431.0, 0},
        {"R inverse on 13228 uV", kThermocoupleTypeR, 0, 13228.0, 1},
        {"K inverse on 20644 uV", kThermocoupleTypeK, 0, 20644.0, 1},
        {"S inverse on 17536 uV", kThermocoupleTypeS, 0, 17536.0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tPolynomialSet* set = c.direction == kThermocoupleForward ? getForwardPolynomialTable(c.type)
                                                                        : getInversePolynomialTable(c.type);
        ASSERT_NE(set, nullptr);
        const double above = std::nextafter(c.x, 1e300);
        const double here = c.direction == kThermocoupleForward ? forward(c.type, c.x) : inverse(c.type, c.x);
        const double next =
            c.direction == kThermocoupleForward ? forward(c.type, above) : inverse(c.type, above);
        EXPECT_EQ(here, evaluatePolynomialRange(set->ranges[c.range], c.x));
        EXPECT_NE(here, evaluatePolynomialRange(set->ranges[c.range + 1], c.x));
        EXPECT_EQ(next, evaluatePolynomialRange(set->ranges[c.range + 1], above));
        // Both sides of a bound meet within a fraction of the unit.
        EXPECT_NEAR(here, next, 0.5);
    }

    // No clamping: outside a type's range the outer polynomials carry on.
    const tPolynomialSet* t = getForwardPolynomialTable(kThermocoupleTypeT);
    EXPECT_EQ(forward(kThermocoupleTypeT, -300.0), evaluatePolynomialRange(t->ranges[0], -300.0));
    EXPECT_EQ(forward(kThermocoupleTypeT, 600.0), evaluatePolynomialRange(t->ranges[1], 600.0));
    const tPolynomialSet* r = getInversePolynomialTable(kThermocoupleTypeR);
    EXPECT_EQ(inverse(kThermocoupleTypeR, 30000.0), evaluatePolynomialRange(r->ranges[3], 30000.0));
    EXPECT_EQ(inverse(kThermocoupleTypeR, -1000.0), evaluatePolynomialRange(r->ranges[0], -1000.0));
}

TEST(ThermocouplePolynomials, TypeKExponentialTermAboveZeroOnly) {
    // 0 degC: the first range alone, exactly 0.
    EXPECT_EQ(forward(kThermocoupleTypeK, 0.0), 0.0);
    // Just above: the second range starts at -17.6 microvolts and the term brings it back to within
    // a fraction of a microvolt of 0.
    const tPolynomialSet* k = getForwardPolynomialTable(kThermocoupleTypeK);
    const double justAbove = 1e-9;
    EXPECT_LT(evaluatePolynomialRange(k->ranges[1], justAbove), -17.0);
    EXPECT_NEAR(forward(kThermocoupleTypeK, justAbove), 0.0, 0.01);
    // The term belongs to the forward direction only: an inverse value of 0 stays exactly 0.
    EXPECT_EQ(inverse(kThermocoupleTypeK, 0.0), 0.0);
    // Published values in millivolts (ITS-90 type K table).
    EXPECT_NEAR(forward(kThermocoupleTypeK, 100.0), 4096.0, 0.5);
    EXPECT_NEAR(forward(kThermocoupleTypeK, 1000.0), 41276.0, 0.5);
    EXPECT_NEAR(forward(kThermocoupleTypeK, -100.0), -3554.0, 0.5);
}

TEST(ThermocoupleConversions, VoltWrappersScaleByExactlyAMillion) {
    for (const tTypeCase& c : kTypeCases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        const double microvolts = forward(c.type, 0.5 * (c.minimum + c.maximum));
        EXPECT_EQ(temperatureToThermocoupleVoltage(0.5 * (c.minimum + c.maximum), c.type, status),
                  microvolts / 1000000.0);
        EXPECT_EQ(voltageToThermocoupleTemperature(0.0123, c.type, status),
                  inverse(c.type, 0.0123 * 1000000.0));
        EXPECT_EQ(status.getCode(), 0);
    }
    tStatus2 status;
    EXPECT_NEAR(voltageToThermocoupleTemperature(0.041276, kThermocoupleTypeK, status), 1000.0, 0.06);
}

TEST(ThermocoupleConversions, FailedStatusAndUnknownTypes) {
    // An error on entry: nothing converted, nothing reported.
    tStatus2 failed;
    failed.setCode(-7);
    double value = 100.0;
    tcConvert(value, kThermocoupleTypeK, kThermocoupleForward, failed);
    EXPECT_EQ(value, 100.0);
    EXPECT_EQ(getThermocoupleMinTemperature(kThermocoupleTypeK, failed), 0.0);
    EXPECT_EQ(getThermocoupleMaxTemperature(kNotAThermocouple, failed), 0.0);
    voltageToThermocoupleTemperature(0.001, kThermocoupleTypeK, failed);
    temperatureToThermocoupleVoltage(10.0, kThermocoupleTypeK, failed);
    EXPECT_EQ(failed.getCode(), -7);

    // A value that is not a thermocouple type.
    const struct {
        const char* name;
        double (*call)(tStatus2&);
    } calls[] = {
        {"minimum", [](tStatus2& s) { return getThermocoupleMinTemperature(kNotAThermocouple, s); }},
        {"maximum", [](tStatus2& s) { return getThermocoupleMaxTemperature(kNotAThermocouple, s); }},
        {"tcConvert",
         [](tStatus2& s) {
             double v = 0.0;
             tcConvert(v, kNotAThermocouple, kThermocoupleForward, s);
             return v;
         }},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        EXPECT_EQ(c.call(status), 0.0);
        EXPECT_EQ(status.getCode(), kErrorOperationNotSupported);
        EXPECT_STREQ(status.getSource(), "includes/qzflav/thermocoupleConvert");
    }
}

TEST(ThermocoupleConversions, TypeLimits) {
    for (const tTypeCase& c : kTypeCases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        EXPECT_EQ(getThermocoupleMinTemperature(c.type, status), c.minimum);
        EXPECT_EQ(getThermocoupleMaxTemperature(c.type, status), c.maximum);
        EXPECT_EQ(status.getCode(), 0);
    }
}

// Forward then inverse of every whole degree inside each inverse function's published range lies
// within that function's published error band; where the routine's switch points give the
// function that voltage, the routine's own result is held to the band too. The bands are published
// rounded to their last digit, so an error is inside when it rounds into the band (the largest
// excess is type J's 0.0332 against 0.03 below 0 degC).
TEST(ThermocoupleAccuracy, RoundTripWithinThePublishedErrorBands) {
    for (const tInverseFunction& f : kInverseFunctions) {
        SCOPED_TRACE(std::string(f.name) + " inverse function " + std::to_string(f.index));
        const tPolynomialSet* set = getInversePolynomialTable(f.type);
        ASSERT_NE(set, nullptr);
        double worstLow = 0.0, worstHigh = 0.0, atLow = 0.0, atHigh = 0.0;
        int routineDegrees = 0;
        for (double t = std::ceil(f.lowest); t <= f.highest; ++t) {
            const double e = forward(f.type, t);
            const double errors[] = {evaluatePolynomialRange(set->ranges[f.index], e) - t,
                                     selectPolynomialRange(*set, e) == f.index ? inverse(f.type, e) - t
                                                                               : 0.0};
            routineDegrees += selectPolynomialRange(*set, e) == f.index;
            for (double error : errors) {
                if (error < worstLow)
                    worstLow = error, atLow = t;
                if (error > worstHigh)
                    worstHigh = error, atHigh = t;
            }
        }
        EXPECT_GE(worstLow, f.errorLow - f.resolution / 2) << "at " << atLow << " degC";
        EXPECT_LE(worstHigh, f.errorHigh + f.resolution / 2) << "at " << atHigh << " degC";
        // The switch points give each function at least part of its own range.
        EXPECT_GT(routineDegrees, 0);
    }
}

TEST(ThermocoupleTables, RowCountsEndsAndSentinels) {
    for (const tTypeCase& c : kTypeCases) {
        SCOPED_TRACE(c.name);
        // Both columns are emptied first.
        tVector<double> microvolts, degrees;
        microvolts.push_back(7.0);
        degrees.push_back(7.0);
        degrees.push_back(8.0);
        getThermocoupleTable(c.type, microvolts, degrees);
        ASSERT_EQ(microvolts.size(), c.rows);
        ASSERT_EQ(degrees.size(), c.rows);
        EXPECT_EQ(microvolts[0], -1000000.0);
        EXPECT_EQ(degrees[0], -10000000.0);
        EXPECT_EQ(microvolts[c.rows - 1], 1000000.0);
        EXPECT_EQ(degrees[c.rows - 1], 10000000.0);
        EXPECT_EQ(microvolts[1], c.firstMicrovolts);
        EXPECT_EQ(degrees[1], c.firstDegrees);
        EXPECT_EQ(microvolts[c.rows - 2], c.lastMicrovolts);
        EXPECT_EQ(degrees[c.rows - 2], c.lastDegrees);
        // Whole numbers; one row per kept degree, degrees ascending; no two neighbouring data rows
        // share a microvolt value.
        for (size_t i = 1; i + 1 < c.rows; ++i) {
            EXPECT_EQ(microvolts[i], std::round(microvolts[i])) << i;
            EXPECT_EQ(degrees[i], std::round(degrees[i])) << i;
            if (i > 1) {
                EXPECT_GT(degrees[i], degrees[i - 1]) << i;
                EXPECT_NE(microvolts[i], microvolts[i - 1]) << i;
            }
        }
        // Each kept row is the forward function at its degree, rounded.
        for (size_t i = 1; i + 1 < c.rows; i += 97)
            EXPECT_EQ(microvolts[i], std::round(forward(c.type, degrees[i]))) << degrees[i];
    }
}

TEST(ThermocoupleTables, PublishedRowsAndTypeBFoldBack) {
    tVector<double> microvolts, degrees;
    getThermocoupleTable(kThermocoupleTypeK, microvolts, degrees);
    const std::vector<double> mv = toStd(microvolts), deg = toStd(degrees);
    const auto at = [&](double degree) {
        return static_cast<size_t>(std::find(deg.begin(), deg.end(), degree) - deg.begin());
    };
    const size_t minus10 = at(-10);
    ASSERT_LT(minus10 + 2, mv.size());
    EXPECT_EQ(mv[minus10], -392);
    EXPECT_EQ(deg[minus10 + 1], -9);
    EXPECT_EQ(mv[minus10 + 1], -353);
    EXPECT_EQ(deg[minus10 + 2], -8);
    EXPECT_EQ(mv[minus10 + 2], -314);
    // 0 degC: one row, and the only one at 0 microvolts.
    EXPECT_EQ(std::count(mv.begin(), mv.end(), 0.0), 1);
    EXPECT_EQ(mv[at(0)], 0.0);

    // Type B falls to -3 microvolts below 41 degC and rises again; the rows follow the rule.
    getThermocoupleTable(kThermocoupleTypeB, microvolts, degrees);
    const std::vector<std::pair<double, double>> foldBack = {{0, 0},   {-1, 3},  {-2, 8}, {-3, 18},
                                                             {-2, 25}, {-1, 35}, {0, 40}, {1, 45}};
    for (size_t i = 0; i < foldBack.size(); ++i) {
        EXPECT_EQ(microvolts[i + 1], foldBack[i].first) << i;
        EXPECT_EQ(degrees[i + 1], foldBack[i].second) << i;
    }

    // Another value leaves both columns empty.
    getThermocoupleTable(kNotAThermocouple, microvolts, degrees);
    EXPECT_TRUE(microvolts.empty());
    EXPECT_TRUE(degrees.empty());
}

// The module's operator new counts the test framework's own allocations too, so the counts are
// taken where the framework allocates nothing (no SCOPED_TRACE).
TEST(ThermocoupleTables, AllocationFailureLeavesBothEmptyAndMarked) {
    for (uint64_t n = 1; n <= 2; ++n) {
        const int64_t live = kepLiveAllocationCount();
        {
            tVector<double> microvolts, degrees;
            {
                tKEPAllocationFault fault(n);
                getThermocoupleTable(kThermocoupleTypeT, microvolts, degrees);
            }
            EXPECT_TRUE(microvolts.empty()) << "allocation " << n;
            EXPECT_TRUE(degrees.empty()) << "allocation " << n;
            EXPECT_TRUE(microvolts.allocationFailed() || degrees.allocationFailed()) << "allocation " << n;
            // The next call starts clean.
            getThermocoupleTable(kThermocoupleTypeT, microvolts, degrees);
            EXPECT_FALSE(microvolts.allocationFailed() || degrees.allocationFailed()) << "allocation " << n;
            EXPECT_EQ(microvolts.size(), 673u) << "allocation " << n;
        }
        EXPECT_EQ(kepLiveAllocationCount(), live) << "allocation " << n;
    }
}

TEST(ThermocoupleTables, InterpolateTableAtConvertsThroughTheTable) {
    const struct {
        const char* name;
        uint32_t type;
        double degrees;
        double microvolts;
    } cases[] = {
        {"K on a row", kThermocoupleTypeK, 100.0, 4096.0},
        {"K between rows", kThermocoupleTypeK, -9.5, -372.5},
        {"K last row", kThermocoupleTypeK, 1372.0, 54886.0},
        {"B on a fold-back row", kThermocoupleTypeB, 18.0, -3.0},
        {"B across skipped degrees", kThermocoupleTypeB, 21.5, -2.5},
        {"T first row", kThermocoupleTypeT, -270.0, -6258.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        EXPECT_DOUBLE_EQ(interpolateTableAt(c.type, c.degrees, status), c.microvolts);
        EXPECT_EQ(status.getCode(), 0);
    }
    // Every type, between two of its rows.
    for (const tTypeCase& c : kTypeCases) {
        SCOPED_TRACE(c.name);
        tVector<double> microvolts, degrees;
        getThermocoupleTable(c.type, microvolts, degrees);
        const double t = 0.3 * c.minimum + 0.7 * c.maximum + 0.25;
        size_t k = 1;
        while (degrees[k] < t)
            ++k;
        const double expected = microvolts[k - 1] + (microvolts[k] - microvolts[k - 1]) *
                                                        (t - degrees[k - 1]) / (degrees[k] - degrees[k - 1]);
        tStatus2 status;
        EXPECT_DOUBLE_EQ(interpolateTableAt(c.type, t, status), expected);
        EXPECT_EQ(status.getCode(), 0);
    }

    tStatus2 failed;
    failed.setCode(-7);
    EXPECT_EQ(interpolateTableAt(kThermocoupleTypeK, 100.0, failed), 0.0);
    EXPECT_EQ(failed.getCode(), -7);

    tStatus2 status;
    const int64_t live = kepLiveAllocationCount();
    EXPECT_EQ(interpolateTableAt(kNotAThermocouple, 100.0, status), 0.0);
    EXPECT_EQ(status.getCode(), kErrorOperationNotSupported);
    status.clear();
    EXPECT_EQ(kepLiveAllocationCount(), live);
}

// Each allocation in turn fails (the two table columns, the null scaler, the table scaler's data
// and the table scaler): -50352, 0, and nothing left behind; then the conversion succeeds.
TEST(ThermocoupleTables, InterpolateTableAtAllocationFailuresLeakNothing) {
    constexpr int32_t kWrongValue = 1;
    nQZTEST::tSweepOptions singleFaults;
    singleFaults.modes = {nQZTEST::tFaultMode::kSingle};
    const nQZTEST::tSweepCounts counts = nQZTEST::sweepAllocationFailures(
        [](const nQZTEST::tSweepRun& run) {
            tStatus2 status;
            double value;
            {
                const auto fault = run.arm();
                value = interpolateTableAt(kThermocoupleTypeK, 100.5, status);
            }
            const double expected = status.getCode() == 0 ? 0.5 * (4096.0 + 4138.0) : 0.0;
            return value == expected ? status.getCode() : kWrongValue;
        },
        singleFaults);
    EXPECT_GE(counts.single, 4u);
}
