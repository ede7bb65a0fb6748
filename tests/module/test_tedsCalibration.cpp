// The TEDS calibration table and curve against data sheets the test encoder wrote from known
// functions: the table's lists for the table scale, and the curve's refits in engineering units.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "analysis/analysisMemory.h"
#include "qzcaba/namedConstants.h"
#include "qzkep/memory.h"
#include "qztrax/tStatus2.h"
#include "support/allocationSweep.h"
#include "support/tedsEncoder.h"
#include "support/tedsSheets.h"
#include "tInputTEDSPieceWisePolynomialScaleExpression.h"
#include "tTedsCalibrationPolynomial.h"
#include "tTedsCalibrationTable.h"

using namespace nQZTOVK100;
using nQZTEST::tTedsCurveTerm;
using nQZTEST::tTedsEncoder;
using nQZTRAX100::tStatus2;

namespace {

// Failure cases compare getCode() with these codes, so a refusal for another reason fails the test
// as well.
constexpr int32_t kMalformed = nQZCABA100::kErrorTedsMalformed;
constexpr int32_t kMissing = nQZCABA100::kErrorTedsTemplateMissing;
constexpr int32_t kOutOfMemory = nQZCABA100::kErrorOutOfMemory;
constexpr uint32_t kType = nQZCABA100::kUsageBridge;
constexpr uint32_t kT = 66; // the first template's ID field, after the basic TEDS and its selector
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Half a step of the table's domain field and of a curve segment's start, in percent.
constexpr double kDomainTolerance = 0.00153 / 2;
// Rounding to the nearest step is off by at most half of it. Tests turn this percent into units of
// the range: over 10 V, 0.00615 percent is 0.000615 V.
constexpr double kStartTolerance = 0.0123 / 2;

using tDoubles = nQZCABS100::tVector<double>;

tTedsBytes bytesOf(const std::vector<uint8_t>& in) {
    tTedsBytes out;
    for (uint8_t b : in)
        out.push_back(b);
    return out;
}

// An unknown name records a failure without stopping the test and gives an empty stream, so a
// misspelt sheet shows up under its own name and not just as a decoder error.
tTedsBytes sheetBytes(const std::string& name) {
    for (const nQZTEST::tTedsSheet& sheet : nQZTEST::tedsSampleSheets())
        if (sheet.name == name)
            return bytesOf(sheet.bytes);
    ADD_FAILURE() << "no sheet " << name;
    return {};
}

// A stream of one template, whose fields fill writes and whose end it returns, then the end of the
// chain.
tTedsBytes oneTemplate(uint8_t templateID, const std::function<uint32_t(tTedsEncoder&)>& fill) {
    tTedsEncoder encoder;
    encoder.beginTemplate(templateID);
    // fill runs while the argument is evaluated, so its fields are written before endTemplate
    // closes the template at the position fill returned.
    encoder.endTemplate(fill(encoder));
    encoder.endChain();
    // Checked here so that bad test data is reported as an encoder error, apart from what the
    // decoder later makes of the bytes.
    EXPECT_FALSE(encoder.failed()) << encoder.error();
    return bytesOf(encoder.bytes());
}

using tPoints = std::vector<std::array<double, 2>>;

// The domain takes the bit at 8 and the point count the 7 bits from 9, so points start at 16. A
// point is 37 bits long, 16 for the domain value and 21 for the deviation: two points start at 16
// and 53, and the template ends at 90.
tTedsBytes tableBytes(uint32_t domain, const tPoints& points) {
    return oneTemplate(40, [&](tTedsEncoder& e) {
        e.bits(8, 1, domain).bits(9, 7, points.size());
        for (size_t i = 0; i < points.size(); ++i)
            e.tablePoint(static_cast<uint32_t>(16 + 37 * i), points[i][0], points[i][1]);
        return static_cast<uint32_t>(16 + 37 * points.size());
    });
}

// A segment gives its start in percent of the domain and no end. Terms are written power first,
// then coefficient: {1.0, 1.5f} is 1.5 p.
struct tSegmentSpec {
    double start;
    std::vector<tTedsCurveTerm> terms;
};

// The segment count is 8 bits wide here, one more than a table's point count, so the first segment
// starts at 17.
tTedsBytes curveBytes(uint32_t domain, const std::vector<tSegmentSpec>& segments) {
    return oneTemplate(41, [&](tTedsEncoder& e) {
        e.bits(8, 1, domain).bits(9, 8, segments.size());
        uint32_t at = 17;
        // A segment's length depends on its number of terms, so there is no fixed stride as in a
        // table: curveSegment returns where the next one starts. With no segments the template
        // ends at 17.
        for (const tSegmentSpec& segment : segments)
            at = e.curveSegment(at, segment.start, segment.terms);
        return at;
    });
}

// Where the decoder finds the template with its ranges.
tTedsTemplateEntry entryOf(const tTedsBytes& bytes, uint8_t templateID) {
    tTedsTemplateList list;
    tStatus2 status;
    parseTemplateChain(bytes, list, status);
    // The lookup takes the same status as the parse, and the check below comes after both.
    const tTedsTemplateEntry entry = findTemplate(list, templateID, kType, status);
    EXPECT_EQ(status.getCode(), 0);
    return entry;
}

tTedsRange range(double minimum, double maximum) {
    return {minimum, maximum, 0};
}

// domain starts at 9, which is neither domain's number, so a comparison with 0 or 1 passes only if
// toScalingVectors wrote it.
struct tTableLists {
    tDoubles x, y;
    uint32_t domain = 9;
    int32_t code = 0;
};

// Runs the table's whole path: decode in the constructor, set both ranges, then convert. The
// ranges must be set before toScalingVectors, which needs their spans to turn percents into units.
// One status goes through construction and conversion, so code can report a failure of either.
tTableLists tableLists(const tTedsBytes& bytes, const tTedsRange& electrical, const tTedsRange& physical) {
    tTableLists out;
    tStatus2 status;
    tTedsCalibrationTable table(bytes, kType, status);
    table.setElectricalRange(electrical);
    table.setPhysicalRange(physical);
    toScalingVectors(table, out.x, out.y, out.domain, status);
    out.code = status.getCode();
    return out;
}

struct tCurveLists {
    tDoubles breakpoints;
    tTedsCurveLists forward, reverse;
    int32_t code = 0;
    // All three lists must be empty: a failure that leaves breakpoints without polynomials, or one
    // direction without the other, does not count as empty.
    bool empty() const { return breakpoints.empty() && forward.empty() && reverse.empty(); }
};

// The curve's counterpart of tableLists, with the same order: construct, set both ranges, build.
// The lists are returned on failure too, so callers can check what was left in them.
tCurveLists curveLists(const tTedsBytes& bytes, const tTedsRange& electrical, const tTedsRange& physical) {
    tCurveLists out;
    tStatus2 status;
    tTedsCalibrationPolynomial curve(bytes, kType, status);
    curve.setElectricalRange(electrical);
    curve.setPhysicalRange(physical);
    buildPiecewisePolynomial(curve, out.breakpoints, out.forward, out.reverse, status);
    out.code = status.getCode();
    return out;
}

// Here the coefficient comes first and the power second, the reverse of the data sheet's terms. x
// goes in unshifted and unscaled, so the coefficients must already be in engineering units. At x =
// 0 the constant term still counts, since pow(0, 0) is 1.
double evaluatePairs(const tTedsCurvePairs& pairs, double x) {
    double sum = 0.0;
    for (const nQZBRIV100::tScalerPair& pair : pairs)
        sum += pair.first * std::pow(x, pair.second);
    return sum;
}

// The curve's segment of an electrical value, by its breakpoints.
size_t segmentOf(const tDoubles& breakpoints, double e) {
    size_t s = 0;
    // n segments have n + 1 breakpoints, and the bound stops s at the last segment. With
    // breakpoints 0, 4, 7, 10 the value 7 belongs to segment 2, which starts there, and 10 stays
    // in segment 2. A value below the first breakpoint gets segment 0.
    while (s + 2 < breakpoints.size() && e >= breakpoints[s + 1])
        ++s;
    return s;
}

TEST(TedsCalibrationTable, ElectricalDomainListsElectricalValuesAndPhysicalDeviations) {
    // The thermocouple sheet's table: 0 to 500 degC over 0 to 20 mV, deviations of 0.1, -0.2 and
    // 0.05 percent of 500 degC at 0, 50 and 100 percent of 20 mV. The decoder's ranges come from
    // its template.
    const tTedsBytes bytes = sheetBytes("thermocouple-with-table");
    tStatus2 status;
    tTedsRange temperature, electrical;
    uint32_t type = 0, coldJunction = 0;
    readThermocoupleTemplate(bytes, entryOf(bytes, 36), temperature, electrical, type, coldJunction, status);
    ASSERT_EQ(status.getCode(), 0);

    // The ranges decoded from the sheet's own template are passed on, so the table is scaled as
    // the sheet describes and not by numbers repeated in the test.
    const tTableLists lists = tableLists(bytes, electrical, temperature);
    ASSERT_EQ(lists.code, 0);
    EXPECT_EQ(lists.domain, 0u);
    // The point at 100 percent reads 99.99927 (no raw value gives 100 exactly): it still stands for
    // the end, with no zero appended after it.
    const std::vector<double> x{0.0, 0.01, 0.02}, y{0.5, -1.0, 0.25};
    // The sizes are asserted before the loop because it indexes both lists.
    ASSERT_EQ(lists.x.size(), 3u);
    ASSERT_EQ(lists.y.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The tolerances are half a field step turned into units: 0.000765 percent of 20 mV for
        // the domain value, and 0.00005 percent of 500 degC, or 0.00025 degC, for the deviation.
        EXPECT_NEAR(lists.x[i], x[i], kDomainTolerance / 100 * 0.02) << i;
        EXPECT_NEAR(lists.y[i], y[i], 0.0001 / 2 / 100 * 500) << i;
    }
}

TEST(TedsCalibrationTable, EndPointsAreAddedWhereTheTableHasNone) {
    // E 1 to 5 V, P -50 to 150: x = 1 + d / 100 x 4, y = v / 100 x 200.
    struct tCase {
        const char* name;
        tPoints points;
        // The expected lists. The inner point (25, 1) becomes x = 1 + 0.25 x 4 = 2 and y = 0.01 x
        // 200 = 2. An end that had to be added carries a deviation of 0; an end the table gives
        // keeps its own.
        std::vector<double> x, y;
    } cases[] = {
        {"no points", {}, {1.0, 5.0}, {0.0, 0.0}},
        {"inner points", {{25.0, 1.0}, {75.0, -0.5}}, {1.0, 2.0, 4.0, 5.0}, {0.0, 2.0, -1.0, 0.0}},
        {"a point at 0", {{0.0, 2.0}, {50.0, 1.0}}, {1.0, 3.0, 5.0}, {4.0, 2.0, 0.0}},
        {"a point at 100", {{50.0, 1.0}, {100.0, -1.0}}, {1.0, 3.0, 5.0}, {0.0, 2.0, -2.0}},
        // In the table's order; the TEDS expert sorts.
        {"descending", {{100.0, 0.5}, {0.0, 0.25}}, {5.0, 1.0}, {1.0, 0.5}},
    };
    for (const tCase& c : cases) {
        const tTableLists lists = tableLists(tableBytes(0, c.points), range(1.0, 5.0), range(-50.0, 150.0));
        ASSERT_EQ(lists.code, 0) << c.name;
        ASSERT_EQ(lists.x.size(), c.x.size()) << c.name;
        ASSERT_EQ(lists.y.size(), c.y.size()) << c.name;
        for (size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_NEAR(lists.x[i], c.x[i], kDomainTolerance / 100 * 4) << c.name << " " << i;
            EXPECT_NEAR(lists.y[i], c.y[i], 0.0001 / 2 / 100 * 200) << c.name << " " << i;
        }
    }
}

TEST(TedsCalibrationTable, PhysicalDomainCorrectsTheNominalScaleAtTheElectricalValues) {
    // A sensor whose output at d percent of P lies v percent of E above its nominal line. After the
    // TEDS expert exchanges the lists (x: corrections, y: electrical values), the nominal scale
    // plus the correction at each electrical value must give back d percent of P.
    const tTedsRange e = range(1.0, 5.0), p = range(-50.0, 150.0);
    // For the point (20, 1) the sensor gives 21 percent of E, 1 + 0.21 x 4 = 1.84 V. The nominal
    // scale reads that as -50 + 0.21 x 200 = -8, while 20 percent of P is -10, so the correction
    // must be -2.
    const tPoints points{{20.0, 1.0}, {50.0, -0.5}, {80.0, 2.0}};
    const tTableLists lists = tableLists(tableBytes(1, points), e, p);
    ASSERT_EQ(lists.code, 0);
    EXPECT_EQ(lists.domain, 1u);
    ASSERT_EQ(lists.x.size(), 5u);
    ASSERT_EQ(lists.y.size(), 5u);
    // In this domain x holds the corrections in physical units and y the electrical values, the
    // other way round from the electrical domain.
    const tDoubles& corrections = lists.x;
    const tDoubles& electrical = lists.y;
    // The added ends are compared exactly: they are the range's own limits with no correction and
    // went through no rounded field.
    EXPECT_EQ(electrical[0], 1.0);
    EXPECT_EQ(corrections[0], 0.0);
    EXPECT_EQ(electrical[4], 5.0);
    EXPECT_EQ(corrections[4], 0.0);
    // Both fields are rounded to their steps.
    const double percentTolerance = kDomainTolerance + 0.0001 / 2;
    // Point i of the sheet is entry i + 1 of the lists, because entry 0 is the added lower end.
    for (size_t i = 0; i < points.size(); ++i) {
        const double nominal = -50.0 + (electrical[i + 1] - 1.0) / 4.0 * 200.0;
        // One percent of P is 2 units, hence the factor 2 on the tolerance. One percent of E is
        // 0.04 V, hence the division by 25 below.
        EXPECT_NEAR(nominal + corrections[i + 1], -50.0 + points[i][0] * 2.0, percentTolerance * 2) << i;
        EXPECT_NEAR(electrical[i + 1], 1.0 + (points[i][0] + points[i][1]) / 100.0 * 4.0,
                    percentTolerance / 25)
            << i;
    }
}

TEST(TedsCalibrationTable, FailuresLeaveNoPointsAndNoLists) {
    struct tCase {
        const char* name;
        tTedsBytes bytes;
        tTedsRange electrical, physical;
        int32_t code;
    } cases[] = {
        {"no template 40", sheetBytes("voltage"), range(0, 10), range(0, 100), kMissing},
        {"all-ones domain value",
         oneTemplate(40,
                     [](tTedsEncoder& e) {
                         // The comma operator writes the fields first and then returns 53, the end
                         // of one point: 16 + 37. The other field holds a valid value, so the
                         // refusal can come only from the all-ones one.
                         return e.bits(9, 7, 1).allOnes(16, 16).conRes(32, 21, 0, -100, 1e-4), 53u;
                     }),
         range(0, 10), range(0, 100), kMalformed},
        {"all-ones deviation",
         oneTemplate(40,
                     [](tTedsEncoder& e) {
                         return e.bits(9, 7, 1).conRes(16, 16, 50, 0, 0.00153).allOnes(32, 21), 53u;
                     }),
         range(0, 10), range(0, 100), kMalformed},
        {"zero electrical span", tableBytes(0, {{50, 1}}), range(2, 2), range(0, 100), kMalformed},
        {"zero physical span", tableBytes(1, {{50, 1}}), range(0, 10), range(7, 7), kMalformed},
        {"NaN range", tableBytes(0, {{50, 1}}), range(0, kNaN), range(0, 100), kMalformed},
        {"infinite range", tableBytes(0, {}), range(0, 10), range(-HUGE_VAL, 0), kMalformed},
    };
    for (const tCase& c : cases) {
        tStatus2 status;
        tTedsCalibrationTable table(c.bytes, kType, status);
        // Taken straight after construction, to tell a table that could not be decoded from one
        // whose ranges are refused later, in toScalingVectors.
        const bool refused = status.isFatal();
        EXPECT_TRUE(!refused || table.getPoints().empty()) << c.name;
        table.setElectricalRange(c.electrical);
        table.setPhysicalRange(c.physical);
        tDoubles x, y;
        // A marker entry. If construction failed, toScalingVectors must return without touching x,
        // so the marker stays. If the ranges are refused, it must clear the list, marker included.
        x.push_back(1.0);
        uint32_t domain = 0;
        toScalingVectors(table, x, y, domain, status);
        EXPECT_EQ(status.getCode(), c.code) << c.name;
        // Refused at construction, the lists are never reached.
        EXPECT_TRUE(refused ? x.size() == 1 && y.empty() : x.empty() && y.empty()) << c.name;
    }
}

TEST(TedsCalibrationTable, AllocationFailuresReportOutOfMemory) {
    const tTedsBytes bytes = sheetBytes("calibration-table");
    const nQZTEST::tSweepCounts counts = nQZTEST::sweepAllocationFailures([&](const nQZTEST::tSweepRun& run) {
        tStatus2 status;
        tDoubles x, y;
        uint32_t domain = 0;
        {
            // The inner block ends the fault's scope before the lists are checked, so the
            // injection covers the constructor, the setters and the conversion, while x and y
            // outlive it.
            const auto fault = run.arm();
            tTedsCalibrationTable table(bytes, kType, status);
            table.setElectricalRange(range(0, 10));
            table.setPhysicalRange(range(0, 100));
            toScalingVectors(table, x, y, domain, status);
        }
        // Success has both lists whole; a failure neither.
        if (status.getCode() == 0 ? x.size() != 3 || y.size() != 3 : !x.empty() || !y.empty())
            return 1;
        return status.getCode();
    });
    // A lower bound on the sweep's count, so that the test cannot pass by exercising next to
    // nothing.
    EXPECT_GE(counts.single, 3u);
}

TEST(TedsCalibrationPolynomial, EvaluatesAnyRealPower) {
    tTedsCalibrationTerms terms;
    // Terms are power first, then coefficient. At 4 they give 2 x 4^0.5 = 4, 3 / 4 = 0.75 and 4^2
    // = 16, together 20.75.
    terms.push_back({0.5, 2.0});
    terms.push_back({-1.0, 3.0});
    terms.push_back({2.0, 1.0});
    tStatus2 status;
    EXPECT_DOUBLE_EQ(evaluatePolynomial(terms, 4.0, status), 2.0 * 2.0 + 3.0 / 4.0 + 16.0);
    EXPECT_EQ(evaluatePolynomial(tTedsCalibrationTerms(), 4.0, status), 0.0);
    // With a status that has already failed the result is 0, although the same terms gave 20.75
    // above.
    status.setCode(-1);
    EXPECT_EQ(evaluatePolynomial(terms, 4.0, status), 0.0);
}

TEST(TedsCalibrationPolynomial, ElectricalDomainScalesVoltsToEngineeringUnits) {
    // q = p over E 0 to 10 V and P 0 to 100: 5 V is 50, both ways, with 2 terms refitted at order 7.
    const tCurveLists lists =
        curveLists(curveBytes(0, {{0.0, {{1.0, 1.0f}, {0.0, 0.0f}}}}), range(0, 10), range(0, 100));
    ASSERT_EQ(lists.code, 0);
    ASSERT_EQ(lists.forward.size(), 1u);
    ASSERT_EQ(lists.reverse.size(), 1u);
    for (const tTedsCurvePairs* pairs : {&lists.forward[0], &lists.reverse[0]}) {
        // Order 7 means 8 coefficients, for the powers 0 to 7 in rising order. The order follows
        // the number of terms, 2 + 5 here and 30 + 5 in the test with thirty terms. The term with
        // coefficient 0 counts too.
        ASSERT_EQ(pairs->size(), 8u);
        for (size_t k = 0; k < 8; ++k)
            EXPECT_EQ((*pairs)[k].second, static_cast<double>(k));
    }
    EXPECT_NEAR(evaluatePairs(lists.forward[0], 5.0), 50.0, 1e-9);
    EXPECT_NEAR(evaluatePairs(lists.reverse[0], 50.0), 5.0, 1e-9);
    ASSERT_EQ(lists.breakpoints.size(), 2u);
    EXPECT_EQ(lists.breakpoints[0], 0.0);
    EXPECT_EQ(lists.breakpoints[1], 10.0);
}

TEST(TedsCalibrationPolynomial, RefitsBothDirectionsBetweenTheSamples) {
    // q = p + 0.0005 p^2 over ranges where the powers of the fit's variable span many decades; both
    // directions within 1e-6 of their span midway between the 12 samples.
    const double a = static_cast<double>(0.0005f);
    // The sheet stores the coefficient as a float, so the expected values use that float widened
    // to double. q(50) is 51.25 and q(100) is 105.
    auto q = [a](double p) { return p + a * p * p; };
    // At 65535 the seventh power is about 5e33 while the zeroth is 1. A fit that handled such
    // columns carelessly would lose the small terms, and the evaluation between the samples would
    // show it.
    const tTedsRange resistances[] = {range(1000, 4000), range(100, 400), range(0, 65535)};
    const tTedsRange temperature = range(-50, 150);
    for (uint32_t domain : {0u, 1u}) {
        for (const tTedsRange& e : resistances) {
            const tCurveLists lists =
                curveLists(curveBytes(domain, {{0.0, {{1.0, 1.0f}, {2.0, 0.0005f}}}}), e, temperature);
            ASSERT_EQ(lists.code, 0) << domain << " " << e.maximum;
            const double eSpan = e.maximum - e.minimum, pSpan = 200.0;
            for (int i = 0; i < 11; ++i) {
                // Twelve samples leave eleven gaps, and these are their midpoints, from 4.5 to
                // 95.5 percent. An error between the samples would not show at the samples
                // themselves.
                const double percent = (i + 0.5) / 11 * 100;
                // Domain 0: the data sheet maps percent of E to percent of P; domain 1 the reverse.
                const double ePercent = domain == 0 ? percent : q(percent);
                const double pPercent = domain == 0 ? q(percent) : percent;
                const double ohms = e.minimum + ePercent / 100 * eSpan;
                const double degrees = temperature.minimum + pPercent / 100 * pSpan;
                // Whatever the sheet's domain, forward takes electrical values to physical ones
                // and reverse takes them back. The domain decides only which side q was applied to
                // above.
                EXPECT_NEAR(evaluatePairs(lists.forward[0], ohms), degrees, 1e-6 * pSpan)
                    << domain << " " << e.maximum << " " << i;
                EXPECT_NEAR(evaluatePairs(lists.reverse[0], degrees), ohms, 1e-6 * eSpan)
                    << domain << " " << e.maximum << " " << i;
            }
        }
    }
}

TEST(TedsCalibrationPolynomial, SegmentsEndWhereTheNextStartsWithABreakpointAtEach) {
    // A broken line from 0 to 100 percent of 0 to 1000 N over 0 to 10 V, in three segments starting
    // at 0, 40 and 70 percent of E.
    const std::vector<tSegmentSpec> segments{
        {0.0, {{1.0, 1.0f}}}, {40.0, {{0.0, -20.0f}, {1.0, 1.5f}}}, {70.0, {{0.0, 50.0f}, {1.0, 0.5f}}}};
    // The pieces meet: both sides give 40 at 40 and 85 at 70, so the line rises without a jump and
    // has one inverse.
    auto q = [](double p) { return p < 40 ? p : p < 70 ? -20 + 1.5 * p : 50 + 0.5 * p; };
    const tTedsBytes bytes = curveBytes(0, segments);
    tStatus2 status;
    tTedsCalibrationPolynomial curve(bytes, kType, status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(curve.getDomain(), 0u);
    const tTedsCalibrationSegmentRecords& records = curve.getSegmentRecords();
    ASSERT_EQ(records.size(), 3u);
    ASSERT_EQ(curve.getSegments().size(), 3u);
    for (size_t s = 0; s < 3; ++s) {
        EXPECT_NEAR(records[s].start, segments[s].start, kStartTolerance) << s;
        // Ends are not stored in the sheet. A segment takes the decoded start of its successor, so
        // the two are compared exactly and no gap is left between them; the last one ends at 100.
        EXPECT_EQ(records[s].end, s < 2 ? records[s + 1].start : 100.0) << s;
        EXPECT_EQ(records[s].terms.size(), segments[s].terms.size()) << s;
    }

    const tCurveLists lists = curveLists(bytes, range(0, 10), range(0, 1000));
    ASSERT_EQ(lists.code, 0);
    ASSERT_EQ(lists.breakpoints.size(), 4u);
    ASSERT_EQ(lists.forward.size(), 3u);
    ASSERT_EQ(lists.reverse.size(), 3u);
    const double breakpoints[] = {0.0, 4.0, 7.0, 10.0};
    // One percent of E is 0.1 V, so the start's tolerance in percent is divided by 10.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(lists.breakpoints[i], breakpoints[i], kStartTolerance / 10) << i;
    EXPECT_EQ(lists.breakpoints[3], 10.0);
    // The steps pass on either side of the breakpoints, 3.75 and 4.25 around 4 V, 6.75 and 7.25
    // around 7 V, so the rounding of a start cannot change which segment a value falls in.
    for (double volts = 0.25; volts < 10.0; volts += 0.5) {
        const size_t s = segmentOf(lists.breakpoints, volts);
        // volts x 10 is percent of E, and percent x 10 is newtons. At 5.25 V: 52.5 percent, q =
        // -20 + 78.75 = 58.75, so 587.5 N.
        const double newtons = q(volts * 10) * 10;
        EXPECT_NEAR(evaluatePairs(lists.forward[s], volts), newtons, 1e-6) << volts;
        // The reverse polynomial is chosen by the electrical segment as well; there is no separate
        // list of physical breakpoints.
        EXPECT_NEAR(evaluatePairs(lists.reverse[s], newtons), volts, 1e-8) << volts;
    }
}

TEST(TedsCalibrationPolynomial, TheHostsPiecewiseScalerConvertsVoltsToEngineeringUnits) {
    // The voltage sheet's curve from electrical values, a broken line through 0, 40, 85 and 100
    // percent at 0, 40, 70 and 100 percent of E, over its template's ranges, as the TEDS expert
    // hands it to the scale.
    const tTedsBytes bytes = sheetBytes("voltage-with-electrical-curve");
    tStatus2 status;
    tTedsRange physical, electrical;
    readVoltageTemplate(bytes, entryOf(bytes, 30), physical, electrical, status);
    const tCurveLists lists = curveLists(bytes, electrical, physical);
    ASSERT_EQ(lists.code, 0);
    tInputTEDSPieceWisePolynomialScaleExpression expression;
    // The scaler is made from what the expression holds, so segments and breakpoints are both set
    // before createScaler.
    expression.setSegments(lists.forward, status);
    expression.setBreakpoints(lists.breakpoints, status);
    nQZBRIV100::iScaler* scaler = expression.createScaler(nQZVRQL200::tScalerContext{}, status);
    ASSERT_NE(scaler, nullptr);

    auto q = [](double p) { return p < 40 ? p : p < 70 ? -20 + 1.5 * p : 50 + 0.5 * p; };
    const double eSpan = electrical.maximum - electrical.minimum;
    const double pSpan = physical.maximum - physical.minimum;
    std::vector<double> block;
    // From 0.5 in steps of 3 the samples miss the breakpoints at 40 and 70 percent; the nearest
    // are 39.5 and 69.5.
    for (double percent = 0.5; percent < 100; percent += 3)
        block.push_back(electrical.minimum + percent / 100 * eSpan);
    // scaleSamples writes its results over the block, so the inputs are copied first to work out
    // the expected values.
    const std::vector<double> volts = block;
    scaler->scaleSamples(block.data(), sizeof(double), nullptr, 0, nQZBRIV100::kScalerDataTypeNone,
                         block.size(), nQZBRIV100::kScalerDataTypeFloat64, status);
    // The reference is given back before the assertion, because a failing ASSERT leaves the test
    // at once and would leak the scaler.
    scaler->removeReference();
    ASSERT_EQ(status.getCode(), 0);
    for (size_t i = 0; i < volts.size(); ++i) {
        const double percent = (volts[i] - electrical.minimum) / eSpan * 100;
        EXPECT_NEAR(block[i], physical.minimum + q(percent) / 100 * pSpan, 1e-6 * pSpan) << volts[i];
    }
}

TEST(TedsCalibrationPolynomial, PhysicalDomainBreakpointsComeFromTheDataSheetsPolynomial) {
    // The bridge sheet's curve maps percent of 0 to 1000 over percent of its electrical range:
    // q = 0.5 + 2 p from 0, q = 1.5 p from 50. The decoder's ranges come from its template.
    const tTedsBytes bytes = sheetBytes("bridge-with-curve");
    tStatus2 status;
    tTedsRange physical, electrical;
    uint32_t bridgeType = 0;
    double impedance = 0.0;
    readBridgeTemplate(bytes, entryOf(bytes, 33), physical, electrical, bridgeType, impedance, status);
    ASSERT_EQ(status.getCode(), 0);
    const double eSpan = electrical.maximum - electrical.minimum;
    auto percentOfE = [&](double e) { return (e - electrical.minimum) / eSpan * 100; };

    const tCurveLists lists = curveLists(bytes, electrical, physical);
    ASSERT_EQ(lists.code, 0);
    ASSERT_EQ(lists.breakpoints.size(), 3u);
    // The first breakpoint is q(0) = 0.5 percent of E, not the range's minimum: in the physical
    // domain the starts are percents of P and go through the polynomial to become electrical
    // values.
    EXPECT_NEAR(percentOfE(lists.breakpoints[0]), 0.5, 1e-9);
    // The second segment starts at 50 percent of P, where its own polynomial gives 75. Its slope
    // of 1.5 also multiplies the rounding of the start, hence the factor in the tolerance.
    EXPECT_NEAR(percentOfE(lists.breakpoints[1]), 75.0, 1.5 * kStartTolerance);
    // The last breakpoint is the range's maximum, although the polynomial would give 150 percent
    // at p = 100.
    EXPECT_EQ(lists.breakpoints[2], electrical.maximum);
    for (double percent = 1.0; percent < 100.0; percent += 3.0) {
        const double e = electrical.minimum + percent / 100 * eSpan;
        const size_t s = segmentOf(lists.breakpoints, e);
        // The inverse of the sheet's two pieces. 40 percent of E gives p = 19.75 on the first; 76
        // percent gives 50.67 on the second.
        const double p = s == 0 ? (percent - 0.5) / 2 : percent / 1.5;
        const double f = physical.minimum + p / 100 * (physical.maximum - physical.minimum);
        EXPECT_NEAR(evaluatePairs(lists.forward[s], e), f, 1e-6) << percent;
        EXPECT_NEAR(evaluatePairs(lists.reverse[s], f), e, 1e-12) << percent;
    }
}

TEST(TedsCalibrationPolynomial, ThirtyTermsAreRefittedWithOrder35AndNothingAbovePower25) {
    // q = sum of p^(k / 2) x 100^(1 - k / 2) / 30 for k = 0 to 29: rising, 100 at 100.
    std::vector<tTedsCurveTerm> terms;
    // At p = 100 a term is worth 100 / 30, so the thirty add up to 100. The smallest coefficient,
    // for k = 29, is about 3e-29, which a float still holds at full precision.
    for (int k = 0; k < 30; ++k)
        terms.push_back({k / 2.0, static_cast<float>(std::pow(100.0, 1 - k / 2.0) / 30)});
    const tCurveLists lists = curveLists(curveBytes(0, {{0.0, terms}}), range(0, 10), range(0, 100));
    ASSERT_EQ(lists.code, 0); // the fit's warning on the zeroed powers is no error
    for (const tTedsCurvePairs* pairs : {&lists.forward[0], &lists.reverse[0]}) {
        ASSERT_EQ(pairs->size(), 36u);
        // Powers above 25 keep their place with a coefficient of exactly 0, so a pair's index
        // still equals its power.
        for (size_t k = 0; k < 36; ++k) {
            EXPECT_EQ((*pairs)[k].second, static_cast<double>(k));
            EXPECT_TRUE(k <= 25 ? std::isfinite((*pairs)[k].first) : (*pairs)[k].first == 0.0) << k;
        }
    }
}

TEST(TedsCalibrationPolynomial, DegenerateOrNonFiniteCurvesAreMalformed) {
    // q = p is a valid curve by itself, so a case built on it is refused for the one thing it
    // changes.
    const std::vector<tTedsCurveTerm> line{{1.0, 1.0f}};
    const tTedsRange volts = range(0, 10), newtons = range(0, 100);
    struct tCase {
        const char* name;
        tTedsBytes bytes;
        tTedsRange electrical, physical;
        // Some cases are less plain. The constant has two terms, but the p^3 one has coefficient
        // 0. The pole is 1 / p at p = 0. The limits -1e308 and 1e308 are finite, but their
        // difference overflows to infinity.
        int32_t code;
    } cases[] = {
        {"no template 41", sheetBytes("bridge"), volts, newtons, kMissing},
        {"no segments", curveBytes(0, {}), volts, newtons, kMalformed},
        {"a segment without terms", curveBytes(0, {{0.0, line}, {50.0, {}}}), volts, newtons, kMalformed},
        {"repeated starts", curveBytes(0, {{0.0, line}, {40.0, line}, {40.0, line}}), volts, newtons,
         kMalformed},
        {"falling starts", curveBytes(0, {{50.0, line}, {20.0, line}}), volts, newtons, kMalformed},
        {"a start beyond 100", curveBytes(0, {{0.0, line}, {100.5, line}}), volts, newtons, kMalformed},
        {"a constant polynomial", curveBytes(0, {{0.0, {{0.0, 50.0f}, {3.0, 0.0f}}}}), volts, newtons,
         kMalformed},
        {"a pole at the start", curveBytes(1, {{0.0, {{-1.0, 1.0f}}}}), volts, newtons, kMalformed},
        {"zero electrical span", curveBytes(0, {{0.0, line}}), range(5, 5), newtons, kMalformed},
        {"zero physical span", curveBytes(1, {{0.0, line}}), volts, range(3, 3), kMalformed},
        {"NaN range", curveBytes(0, {{0.0, line}}), range(kNaN, 10), newtons, kMalformed},
        {"a range beyond the doubles", curveBytes(0, {{0.0, line}}), range(-1e308, 1e308), newtons,
         kMalformed},
        // Domain 1 breakpoints from the data sheet's polynomial: 50 percent, then 10.
        {"breakpoints falling back",
         curveBytes(1, {{0.0, {{0.0, 50.0f}, {1.0, 1.0f}}}, {50.0, {{0.0, -40.0f}, {1.0, 1.0f}}}}), volts,
         newtons, kMalformed},
    };
    for (const tCase& c : cases) {
        const tCurveLists lists = curveLists(c.bytes, c.electrical, c.physical);
        EXPECT_EQ(lists.code, c.code) << c.name;
        // Checked for refusals in the constructor and in the build alike: no half-built list may
        // reach a caller that overlooks the status.
        EXPECT_TRUE(lists.empty()) << c.name;
    }
}

TEST(TedsCalibrationPolynomial, NonFiniteFieldsAreRefusedAtConstruction) {
    // Each at the one segment's first field past the term count: start at 17, power at 37,
    // coefficient at 44.
    struct tCase {
        const char* name;
        std::function<void(tTedsEncoder&)> spoil;
    } cases[] = {
        {"all-ones start", [](tTedsEncoder& e) { e.allOnes(17, 13); }},
        {"all-ones power", [](tTedsEncoder& e) { e.allOnes(37, 7); }},
        {"NaN coefficient", [](tTedsEncoder& e) { e.float32(44, std::numeric_limits<float>::quiet_NaN()); }},
        {"infinite coefficient",
         [](tTedsEncoder& e) { e.float32(44, -std::numeric_limits<float>::infinity()); }},
    };
    for (const tCase& c : cases) {
        const tTedsBytes bytes = oneTemplate(41, [&](tTedsEncoder& e) {
            e.bits(9, 8, 1);
            const uint32_t end = e.curveSegment(17, 0.0, {{1.0, 1.0f}});
            // The field is spoiled after the valid segment has been written, since curveSegment
            // would otherwise overwrite it. The end is kept from the valid segment, so the
            // template's length is right and the field's value is the sole fault.
            c.spoil(e);
            return end;
        });
        tStatus2 status;
        tTedsCalibrationPolynomial curve(bytes, kType, status);
        EXPECT_EQ(status.getCode(), kMalformed) << c.name;
        EXPECT_TRUE(curve.getSegments().empty() && curve.getSegmentRecords().empty()) << c.name;
    }
}

TEST(TedsCalibrationPolynomial, NothingHappensOnAFailedStatus) {
    const tTedsBytes bytes = sheetBytes("calibration-curve");
    tStatus2 status;
    // The status has failed before the first call. The constructor, the build and the refit must
    // each do nothing and leave the code at -1.
    status.setCode(-1);
    tTedsCalibrationPolynomial curve(bytes, kType, status);
    EXPECT_TRUE(curve.getSegments().empty());
    tDoubles breakpoints;
    // As with the marker in the table's test, the one entry shows that a list was neither cleared
    // nor extended.
    breakpoints.push_back(1.0);
    tTedsCurveLists forward, reverse;
    buildPiecewisePolynomial(curve, breakpoints, forward, reverse, status);
    tTedsCurvePairs pairs;
    pairs.push_back({1.0, 2.0});
    refitSegment(0, range(0, 1), range(0, 1), tTedsCalibrationSegmentRecord(), pairs, pairs, status);
    EXPECT_EQ(status.getCode(), -1);
    EXPECT_EQ(breakpoints.size(), 1u);
    EXPECT_EQ(pairs.size(), 1u);
}

// The calibration-curve sheet (domain 1, two segments) over 0 to 10 V and 0 to 100.
int32_t buildSheetCurve(const tTedsBytes& bytes, tCurveLists& lists) {
    // Fills lists owned by the caller, so they can be examined after a failure and after fault
    // injection has ended.
    tStatus2 status;
    tTedsCalibrationPolynomial curve(bytes, kType, status);
    curve.setElectricalRange(range(0, 10));
    curve.setPhysicalRange(range(0, 100));
    buildPiecewisePolynomial(curve, lists.breakpoints, lists.forward, lists.reverse, status);
    return status.getCode();
}

// Two segments need three breakpoints, and seven pairs are the powers 0 to 6. The last polynomial
// in each direction is measured, so a build that stopped early does not pass as whole.
bool whole(const tCurveLists& lists) {
    return lists.breakpoints.size() == 3 && lists.forward.size() == 2 && lists.reverse.size() == 2 &&
           lists.forward[1].size() == 7 && lists.reverse[1].size() == 7;
}

TEST(TedsCalibrationPolynomial, HostAllocationFailuresReportOutOfMemory) {
    const tTedsBytes bytes = sheetBytes("calibration-curve");
    const nQZTEST::tSweepCounts counts = nQZTEST::sweepAllocationFailures([&](const nQZTEST::tSweepRun& run) {
        tCurveLists lists;
        int32_t code = 0;
        {
            const auto fault = run.arm();
            code = buildSheetCurve(bytes, lists);
        }
        // A successful run must have everything and a failed one nothing. Any mixture returns 1 in
        // place of the status code.
        return (code == 0 ? whole(lists) : lists.empty()) ? code : 1;
    });
    EXPECT_GE(counts.single, 8u);
}

TEST(TedsCalibrationPolynomial, FitAllocationFailuresReportOutOfMemory) {
    const tTedsBytes bytes = sheetBytes("calibration-curve");
    // The baseline for the leak check. The count must return to it while lists is still alive, so
    // the results may not hold on to any block of the analysis allocator.
    const int64_t live = analysisLiveBlocks();
    // Fails the first allocation, then the second and so on, one in each round, until a run makes
    // fewer calls than nth. That run met no failure, so it must succeed, and it ends the loop.
    for (int64_t nth = 1;; ++nth) {
        tCurveLists lists;
        analysisFailAllocationAt(nth);
        const int32_t code = buildSheetCurve(bytes, lists);
        // The count is read before the injection is switched off with 0.
        const int64_t calls = analysisAllocationCalls();
        analysisFailAllocationAt(0);
        EXPECT_EQ(analysisLiveBlocks(), live) << nth;
        if (calls < nth) {
            EXPECT_EQ(code, 0);
            EXPECT_TRUE(whole(lists));
            EXPECT_GE(nth, 5); // four fits, each with work memory
            break;
        }
        EXPECT_EQ(code, kOutOfMemory) << nth;
        EXPECT_TRUE(lists.empty()) << nth;
        // Ends the test if the number of calls keeps growing with nth, which would otherwise loop
        // forever.
        ASSERT_LT(nth, 1000);
    }
}

} // namespace
