// The host's rosette strain scaler: textbook strain-transformation results, every vector target
// this machine runs against the transformation written out per sample, and the creator's
// refusals.
#include <gtest/gtest.h>

#include <hwy/tests/hwy_gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "qzbriv/tScalerFactory.h"
#include "qzcaba/namedConstants.h"
#include "qzcabs/tVector.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "support/scalerTesting.h"

using namespace nQZCABA100;
using nQZBRIV100::iScaler;
using nQZBRIV100::kScalerDataTypeFloat64;
using nQZBRIV100::tScalerFactory;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.141592653589793;
constexpr uint32_t kTee = kRosetteType1, kRectangular = kRosetteType2, kDelta = kRosetteType3;

// A gage that gives a fixed strain whatever the buffer holds: a linear stage (which the rosette
// takes into its kernel) or a constant polynomial (a stage it runs into its scratch block).
iScaler* constantGage(double strain, bool linear, tStatus2& status) {
    if (linear)
        return tScalerFactory::createInputLinearScaler(0.0, strain, nullptr, status);
    nQZCABS100::tVector<double> c;
    c.push_back(strain);
    return tScalerFactory::createInputPolynomialScaler(c, nullptr, status);
}

// The quantity of gages a, b, c (microstrain) through the scaler, in microstrain (strains) or
// degrees (angles).
double quantity(uint32_t type, uint32_t measurement, double orientation, double a, double b, double c,
                bool linear) {
    tStatus2 status;
    iScaler* scaler = tScalerFactory::createInputRosetteStrainScaler(
        type, measurement, orientation, constantGage(a * 1e-6, linear, status),
        constantGage(b * 1e-6, !linear, status),
        type == kTee ? nullptr : constantGage(c * 1e-6, linear, status), status);
    EXPECT_NE(scaler, nullptr) << renderStatus(status);
    if (!scaler)
        return kNaN;
    std::vector<double> out(5, 0.0);
    scaler->scaleSamples(out.data(), 8, nullptr, 0, 0, out.size(), kScalerDataTypeFloat64, status);
    scaler->removeReference();
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    const bool angle = measurement == kRosetteMeasurement3 || measurement == kRosetteMeasurement8;
    return angle ? out[4] : out[4] * 1e6;
}

// Worked examples of the strain transformation (strains in microstrain, angles in degrees).
TEST(RosetteScaler, GivesTheTextbookResults) {
    struct tCase {
        const char* what;
        uint32_t type;
        double orientation;
        double a, b, c;
        uint32_t measurement;
        double expected;
    };
    const tCase cases[] = {
        {"rectangular without shear e1", kRectangular, 0.0, 500, 300, 100, kRosetteMeasurement1, 500.0},
        {"rectangular without shear e2", kRectangular, 0.0, 500, 300, 100, kRosetteMeasurement2, 100.0},
        {"delta e1", kDelta, 0.0, 500, 300, 100, kRosetteMeasurement1, 530.9401},
        {"delta e2", kDelta, 0.0, 500, 300, 100, kRosetteMeasurement2, 69.0599},
        {"delta maximum shear", kDelta, 0.0, 500, 300, 100, kRosetteMeasurement7, 461.8802},
        {"delta principal angle", kDelta, 0.0, 500, 300, 100, kRosetteMeasurement3, 15.0},
        {"rectangular e1", kRectangular, 0.0, 500, 400, 100, kRosetteMeasurement1, 523.6068},
        {"rectangular e2", kRectangular, 0.0, 500, 400, 100, kRosetteMeasurement2, 76.3932},
        {"rectangular maximum shear", kRectangular, 0.0, 500, 400, 100, kRosetteMeasurement7, 447.2136},
        {"rectangular principal angle", kRectangular, 0.0, 500, 400, 100, kRosetteMeasurement3, 13.2825},
        {"rectangular maximum shear angle", kRectangular, 0.0, 500, 400, 100, kRosetteMeasurement8, -31.7175},
        {"rectangular shear", kRectangular, 0.0, 500, 400, 100, kRosetteMeasurement6, 200.0},
        {"rectangular at 30 ex", kRectangular, 30.0, 500, 400, 100, kRosetteMeasurement4, 313.3975},
        {"rectangular at 30 ey", kRectangular, 30.0, 500, 400, 100, kRosetteMeasurement5, 286.6025},
        {"rectangular at 30 shear", kRectangular, 30.0, 500, 400, 100, kRosetteMeasurement6, 446.4102},
        // The principal directions turn with the axes; the principal strains do not.
        {"rectangular at 30 principal angle", kRectangular, 30.0, 500, 400, 100, kRosetteMeasurement3,
         43.2825},
        {"rectangular at 30 e1", kRectangular, 30.0, 500, 400, 100, kRosetteMeasurement1, 523.6068},
        {"tee ex", kTee, 0.0, 500, -150, 0, kRosetteMeasurement4, 500.0},
        {"tee ey", kTee, 0.0, 500, -150, 0, kRosetteMeasurement5, -150.0},
        {"tee shear", kTee, 0.0, 500, -150, 0, kRosetteMeasurement6, 0.0},
        {"tee at 90 ex", kTee, 90.0, 500, -150, 0, kRosetteMeasurement4, -150.0},
        {"tee e2", kTee, 0.0, 500, -150, 0, kRosetteMeasurement2, -150.0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool linear : {true, false})
            EXPECT_NEAR(quantity(c.type, c.measurement, c.orientation, c.a, c.b, c.c, linear), c.expected,
                        1e-4)
                << (linear ? "gages in the kernel" : "gages in scratch blocks");
    }
}

// The transformation written out for one sample, with the library's atan2.
double reference(uint32_t type, uint32_t measurement, double orientation, double a, double b, double c) {
    double ex = a, ey = b, shear = 0.0; // gxy / 2
    if (type == kRectangular) {
        ey = c;
        shear = b - (a + c) / 2.0;
    } else if (type == kDelta) {
        ey = (2.0 * b + 2.0 * c - a) / 3.0;
        shear = (b - c) / std::sqrt(3.0);
    }
    const double center = (ex + ey) / 2.0, half0 = (ex - ey) / 2.0;
    const double turn = 2.0 * orientation * kPi / 180.0;
    const double half = half0 * std::cos(turn) - shear * std::sin(turn);
    const double g = half0 * std::sin(turn) + shear * std::cos(turn);
    const double radius = std::hypot(half, g);
    switch (measurement) {
    case kRosetteMeasurement1:
        return center + radius;
    case kRosetteMeasurement2:
        return center - radius;
    case kRosetteMeasurement3:
        return std::atan2(g, half) * 90.0 / kPi;
    case kRosetteMeasurement4:
        return center + half;
    case kRosetteMeasurement5:
        return center - half;
    case kRosetteMeasurement6:
        return 2.0 * g;
    case kRosetteMeasurement7:
        return 2.0 * radius;
    default:
        return std::atan2(-half, g) * 90.0 / kPi;
    }
}

class RosetteKernels : public hwy::TestWithParamTarget {};
HWY_TARGET_INSTANTIATE_TEST_SUITE_P(RosetteKernels);

} // namespace

// Every target, every type and quantity, against the transformation per sample: gages that are
// maps of the buffer (one taken into the kernel, one run into its scratch block), over blocks of
// every length around a vector's and beyond a block, packed and spread.
TEST_P(RosetteKernels, FollowTheTransformationPerSample) {
    // Strains between -2000 and 2000 microstrain, in every quadrant of the angles, and zeros.
    std::vector<double> x;
    for (size_t i = 0; i < 2100; ++i)
        x.push_back(2e-3 * std::sin(0.7 * static_cast<double>(i)) * std::cos(0.013 * static_cast<double>(i)));
    x[5] = 0.0;
    const auto gageA = [](double v) { return v; };
    const auto gageB = [](double v) { return 1e-4 - 0.5 * v; };
    const auto gageC = [](double v) { return 3.0 * v * v * 100.0 - 2e-4; };
    for (uint32_t type : {kTee, kRectangular, kDelta})
        for (uint32_t measurement = kRosetteMeasurement1; measurement <= kRosetteMeasurement8; ++measurement)
            for (double orientation : {0.0, -30.0, 112.5}) {
                SCOPED_TRACE(testing::Message() << type << " " << measurement << " at " << orientation);
                tStatus2 status;
                nQZCABS100::tVector<double> b, c;
                b.push_back(1e-4);
                b.push_back(-0.5);
                c.push_back(-2e-4);
                c.push_back(0.0);
                c.push_back(300.0);
                iScaler* scaler = tScalerFactory::createInputRosetteStrainScaler(
                    type, measurement, orientation,
                    tScalerFactory::createInputLinearScaler(1.0, 0.0, nullptr, status),
                    tScalerFactory::createInputPolynomialScaler(b, nullptr, status),
                    type == kTee ? nullptr : tScalerFactory::createInputPolynomialScaler(c, nullptr, status),
                    status);
                ASSERT_NE(scaler, nullptr) << renderStatus(status);
                const bool angle = measurement == kRosetteMeasurement3 || measurement == kRosetteMeasurement8;
                for (size_t n : {size_t{1}, size_t{7}, size_t{17}, x.size()}) {
                    const std::vector<double> part(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
                    const std::vector<double> out = convertPackedAndSpread(scaler, part, status);
                    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
                    for (size_t i = 0; i < n; ++i) {
                        // An angle of strains that are nearly equal in every direction is noise.
                        if (angle && std::fabs(reference(type, kRosetteMeasurement7, orientation, gageA(x[i]),
                                                         gageB(x[i]), gageC(x[i]))) < 1e-8)
                            continue;
                        const double expected =
                            reference(type, measurement, orientation, gageA(x[i]), gageB(x[i]), gageC(x[i]));
                        // Angles near the axes of atan2 are as good as the strains they come from.
                        ASSERT_NEAR(out[i], expected, angle ? 1e-9 : 1e-15) << "sample " << i << " of " << n;
                    }
                }
                scaler->removeReference();
            }
}

TEST_P(RosetteKernels, ANaNStrainGivesNaN) {
    tStatus2 status;
    iScaler* scaler = tScalerFactory::createInputRosetteStrainScaler(
        kDelta, kRosetteMeasurement3, 0.0, tScalerFactory::createInputLinearScaler(1.0, 0.0, nullptr, status),
        tScalerFactory::createInputLinearScaler(2.0, 0.0, nullptr, status),
        tScalerFactory::createInputLinearScaler(3.0, 0.0, nullptr, status), status);
    ASSERT_NE(scaler, nullptr);
    std::vector<double> values = {1e-4, kNaN, 2e-4};
    scaler->scaleSamples(values.data(), 8, nullptr, 0, 0, values.size(), kScalerDataTypeFloat64, status);
    scaler->removeReference();
    EXPECT_FALSE(std::isnan(values[0]));
    EXPECT_TRUE(std::isnan(values[1]));
    EXPECT_FALSE(std::isnan(values[2]));
}

// A type, quantity or orientation outside its set, and a missing gage (a null gage would pass the
// raw buffer on as a strain), are refused, naming what; every gage handed over is given up.
TEST(RosetteScaler, RefusesWhatItCannotConvert) {
    struct tCase {
        const char* what;
        uint32_t type;
        uint32_t measurement;
        double orientation;
        bool first, second, third;
        const char* told;
    };
    const tCase cases[] = {
        {"type below", kRosetteType1 - 1, kRosetteMeasurement1, 0.0, true, true, true,
         "the rosette scaler's rosette type (15967) is not valid"},
        {"type above", kRosetteType3 + 1, kRosetteMeasurement1, 0.0, true, true, true,
         "rosette type (15971)"},
        {"measurement below", kRectangular, kRosetteMeasurement1 - 1, 0.0, true, true, true,
         "measurement type (15970)"},
        {"measurement above", kRectangular, kRosetteMeasurement8 + 1, 0.0, true, true, true,
         "measurement type (15979)"},
        {"orientation NaN", kDelta, kRosetteMeasurement1, kNaN, true, true, true, "orientation (nan)"},
        {"orientation infinite", kDelta, kRosetteMeasurement1, std::numeric_limits<double>::infinity(), true,
         true, true, "orientation (inf)"},
        {"no first gage", kTee, kRosetteMeasurement1, 0.0, false, true, false,
         "the rosette scaler's first gage is missing"},
        {"no second gage", kRectangular, kRosetteMeasurement1, 0.0, true, false, true,
         "second gage is missing"},
        {"no third gage, rectangular", kRectangular, kRosetteMeasurement1, 0.0, true, true, false,
         "third gage is missing"},
        {"no third gage, delta", kDelta, kRosetteMeasurement4, 0.0, true, true, false,
         "third gage is missing"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tStatus2 status;
        iScaler* scaler = tScalerFactory::createInputRosetteStrainScaler(
            c.type, c.measurement, c.orientation, c.first ? new tCountedScaler : nullptr,
            c.second ? new tCountedScaler : nullptr, c.third ? new tCountedScaler : nullptr, status);
        EXPECT_EQ(scaler, nullptr);
        EXPECT_EQ(status.getCode(), kErrorScalerParameterInvalid);
        EXPECT_NE(renderStatus(status).find(c.told), std::string::npos) << renderStatus(status);
        EXPECT_EQ(tCountedScaler::alive, 0);
    }
    // A tee takes two gages and gives up a third it is handed; with an error on entry nothing is made.
    tStatus2 status;
    iScaler* tee = tScalerFactory::createInputRosetteStrainScaler(
        kTee, kRosetteMeasurement4, 0.0, new tCountedScaler, new tCountedScaler, new tCountedScaler, status);
    ASSERT_NE(tee, nullptr) << renderStatus(status);
    EXPECT_EQ(tCountedScaler::alive, 2);
    tee->removeReference();
    EXPECT_EQ(tCountedScaler::alive, 0);
    status.setCode(-201000);
    EXPECT_EQ(tScalerFactory::createInputRosetteStrainScaler(kRectangular, kRosetteMeasurement1, 0.0,
                                                             new tCountedScaler, new tCountedScaler,
                                                             new tCountedScaler, status),
              nullptr);
    EXPECT_EQ(status.getCode(), -201000);
    EXPECT_EQ(tCountedScaler::alive, 0);
}
