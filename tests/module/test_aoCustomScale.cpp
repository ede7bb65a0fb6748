// The analog-output custom scale on the host's task over the simulated device's output channel:
// written values in scaled units reach the device converted, the limits the output refuses values
// beyond, the range pushed down, and the scales the expert refuses.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhlx/tAttribute.h"
#include "qzhost/tSimulatedChannelExpert.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "qzyot/storage.h"
#include "support/expertTask.h"
#include "tAOcustomScaleExpert.h"

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZTEST::doubleOf;
using nQZTOVK100::tAOcustomScaleExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

constexpr char kAoClass[] = "nQZTOVK100::tAOcustomScaleExpert";

nQZCABS100::tVector<double> listOf(std::initializer_list<double> values) {
    nQZCABS100::tVector<double> list;
    for (double v : values)
        list.push_back(v);
    return list;
}

class AOcustomScaleTest : public nQZTEST::ExpertTaskTest {
protected:
    void build(const char16_t* physical = u"Dev1/ao0", const char16_t* channel = u"ch0") {
        addChannel({kAoClass}, physical, channel);
        expert = findExpert<tAOcustomScaleExpert>();
        ASSERT_NE(expert, nullptr);
    }
    void addScale(nQZYOT100::tScaleSpecification scale) {
        scale.name = scaleName.c_str();
        tStatus2 status;
        task.addScale(scale, status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    }
    void linear(double slope, double intercept) {
        nQZYOT100::tScaleSpecification scale;
        scale.type = kScaleTypeLinear;
        scale.slope = slope;
        scale.intercept = intercept;
        addScale(scale);
    }
    void table(std::initializer_list<double> preScaled, std::initializer_list<double> scaled) {
        nQZYOT100::tScaleSpecification scale;
        scale.type = kScaleTypeTable;
        scale.rawValues = listOf(preScaled);
        scale.scaledValues = listOf(scaled);
        addScale(scale);
    }
    void mapRanges(double rawMin, double rawMax, double scaledMin, double scaledMax) {
        nQZYOT100::tScaleSpecification scale;
        scale.type = kScaleTypeMapRanges;
        scale.rawMin = rawMin;
        scale.rawMax = rawMax;
        scale.scaledMin = scaledMin;
        scale.scaledMax = scaledMax;
        addScale(scale);
    }
    void useScale() {
        set(kAttrAoVoltageUnits, int64_t{kUnitsFromCustomScale});
        set(kAttrAoCustomScaleName, scaleName);
    }
    // What verification reports.
    tStatus2 verification() {
        tStatus2 status;
        task.verify(status);
        return status;
    }
    double toDevice(double value) {
        tStatus2 status;
        int32_t inverted = 0;
        expert->convertToElectrical(value, 2, 0, inverted, status);
        EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
        return value;
    }
    double fromDevice(double value) {
        tStatus2 status;
        int32_t inverted = 0;
        expert->convertToPhysical(value, 2, 0, inverted, status);
        EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
        return value;
    }
    // The limits of the output: the user's range in scaled units, then the range the device took.
    void expectLimits(double minimum, double maximum, double coercedMinimum, double coercedMaximum) {
        const auto& limits = expert->getLimitVerifyingExpression();
        EXPECT_DOUBLE_EQ(limits.getScaledMinimum(), minimum);
        EXPECT_DOUBLE_EQ(limits.getScaledMaximum(), maximum);
        EXPECT_DOUBLE_EQ(limits.getCoercedScaledMinimum(), coercedMinimum);
        EXPECT_DOUBLE_EQ(limits.getCoercedScaledMaximum(), coercedMaximum);
    }
    tAttribute<double>& ofDevice(int32_t attributeID) {
        tStatus2 status;
        return *attributeCast<tAttribute<double>>(deviceChannel()->findAttribute(attributeID, status));
    }

    tAOcustomScaleExpert* expert = nullptr;
    std::u16string scaleName = u"out";
};

// Slope 2, intercept 1: a device value of 3 is 7 in the channel's units, both ways; the written 7
// reaches the device as 3, the user's range goes down as device values and comes back as the
// range the device took, and a written value beyond the user's range is refused.
TEST_F(AOcustomScaleTest, ALinearScaleWritesTheInverseLine) {
    linear(2.0, 1.0);
    build();
    useScale();
    set(kAttrAoMin, 1.0);
    set(kAttrAoMax, 9.0);
    verify();
    EXPECT_DOUBLE_EQ(expert->getScaleLinearExpression().getM(), 0.5);
    EXPECT_DOUBLE_EQ(expert->getScaleLinearExpression().getB(), -0.5);
    EXPECT_DOUBLE_EQ(fromDevice(3.0), 7.0);
    EXPECT_DOUBLE_EQ(toDevice(7.0), 3.0);
    EXPECT_EQ(convert({7.0, 1.0}), (std::vector<double>{3.0, 0.0}));
    EXPECT_DOUBLE_EQ(ofDevice(kAttrAoMax).getDesiredValue(), 4.0);
    EXPECT_DOUBLE_EQ(ofDevice(kAttrAoMin).getDesiredValue(), 0.0);
    // The device took +-5 V: -9 to 11 in scaled units.
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrAoMax)), 11.0);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrAoMin)), -9.0);
    expectLimits(1.0, 9.0, -9.0, 11.0);
    tStatus2 status;
    task.convertSamples(u"ch0", {9.5}, status);
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
}

// A polynomial goes down through its reverse coefficients and comes back through its forward ones.
TEST_F(AOcustomScaleTest, APolynomialWritesThroughItsReverseCoefficients) {
    nQZYOT100::tScaleSpecification scale;
    scale.type = kScaleTypePolynomial;
    scale.forwardCoefficients = listOf({1.0, 2.0});
    scale.reverseCoefficients = listOf({-0.5, 0.5});
    addScale(scale);
    build();
    useScale();
    set(kAttrAoMin, 1.0);
    set(kAttrAoMax, 9.0);
    verify();
    EXPECT_DOUBLE_EQ(fromDevice(3.0), 7.0);
    EXPECT_DOUBLE_EQ(toDevice(7.0), 3.0);
    EXPECT_EQ(convert({7.0}), (std::vector<double>{3.0}));
    expectLimits(1.0, 9.0, -9.0, 11.0);
}

// The limits follow the user's range at every build, not only at the one that loaded the scale.
TEST_F(AOcustomScaleTest, TheLimitsFollowAChangedRange) {
    linear(2.0, 1.0);
    build();
    useScale();
    set(kAttrAoMin, 1.0);
    set(kAttrAoMax, 9.0);
    verify();
    set(kAttrAoMin, -3.0);
    set(kAttrAoMax, 15.0);
    verify();
    // 15 asks for 7 V: the device took +-10 V, -19 to 21.
    expectLimits(-3.0, 15.0, -19.0, 21.0);
    EXPECT_EQ(convert({15.0}), (std::vector<double>{7.0}));
}

// A decreasing table interpolates over its pairs as stored, the range goes down swapped and the
// range-reversed mark is set.
TEST_F(AOcustomScaleTest, ADecreasingTableIsLookedUpOverItsStoredPairs) {
    table({0.0, 1.0, 2.0}, {10.0, 5.0, 0.0});
    build();
    useScale();
    set(kAttrAoMin, 2.5);
    set(kAttrAoMax, 7.5);
    verify();
    EXPECT_DOUBLE_EQ(toDevice(7.5), 0.5);
    EXPECT_DOUBLE_EQ(fromDevice(0.5), 7.5);
    EXPECT_EQ(convert({7.5, 2.5}), (std::vector<double>{0.5, 1.5}));
    EXPECT_DOUBLE_EQ(ofDevice(kAttrAoMax).getDesiredValue(), 1.5);
    EXPECT_DOUBLE_EQ(ofDevice(kAttrAoMin).getDesiredValue(), 0.5);
    EXPECT_TRUE(expert->isRangeReversed());
    expectLimits(0.0, 10.0, 0.0, 10.0);
    // A limit beyond the table's scaled values is refused.
    set(kAttrAoMax, 12.0);
    EXPECT_EQ(verification().getCode(), kErrorValueOutOfRange);
}

TEST_F(AOcustomScaleTest, MapRangesLimitsAreTheScaledSpan) {
    mapRanges(0.0, 10.0, 100.0, -100.0);
    build();
    useScale();
    verify();
    expectLimits(-100.0, 100.0, -100.0, 100.0);
    EXPECT_EQ(convert({50.0}), (std::vector<double>{2.5}));
}

// Scaled values that are one value have no inverse: refused, as in a table so in map ranges
// (whose inverse would divide by their difference); as pre-scaled values they are accepted.
TEST_F(AOcustomScaleTest, ScaledValuesCloserThanATenthOfAMicroUnitAreRefused) {
    const struct {
        const char* what;
        bool isTable;
        std::vector<double> preScaled;
        std::vector<double> scaled;
        int32_t code;
    } cases[] = {
        {"table", true, {0.0, 1.0, 2.0}, {0.0, 5e-8, 1.0}, kErrorTableScaledNotDistinct},
        {"table, unsorted", true, {0.0, 1.0, 2.0}, {1.0, 0.0, 5e-8}, kErrorTableScaledNotDistinct},
        {"pre-scaled close", true, {0.0, 5e-8, 1.0}, {0.0, 1.0, 2.0}, 0},
        {"map ranges", false, {0.0, 10.0}, {5.0, 5.0 + 5e-8}, kErrorTableScaledNotDistinct},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scaleName = u"scale" + std::u16string(1, static_cast<char16_t>(u'0' + number));
        const std::u16string physical = u"Dev1/ao" + std::u16string(1, static_cast<char16_t>(u'0' + number));
        const std::u16string channel = u"out" + std::u16string(1, static_cast<char16_t>(u'0' + number));
        ++number;
        if (c.isTable)
            table({c.preScaled[0], c.preScaled[1], c.preScaled[2]}, {c.scaled[0], c.scaled[1], c.scaled[2]});
        else
            mapRanges(c.preScaled[0], c.preScaled[1], c.scaled[0], c.scaled[1]);
        build(physical.c_str(), channel.c_str());
        useScale();
        tStatus2 status;
        task.verifyChannel(channel.c_str(), status);
        EXPECT_EQ(status.getCode(), c.code) << renderStatus(status);
        if (c.code != 0) {
            const std::string text = renderStatus(status);
            EXPECT_NE(text.find(std::string(scaleName.begin(), scaleName.end())), std::string::npos) << text;
            EXPECT_NE(text.find(std::string(channel.begin(), channel.end())), std::string::npos) << text;
        }
    }
}

// Equal limits conflict; one limit alone pushes nothing and the device keeps its range.
TEST_F(AOcustomScaleTest, EqualLimitsConflictAndOneLimitAlonePushesNothing) {
    build();
    set(kAttrAoMax, 5.0);
    verify();
    EXPECT_EQ(ofDevice(kAttrAoMax).getState(), kAttributeStateDefault);
    EXPECT_DOUBLE_EQ(doubleOf(get(kAttrAoMax)), 10.0);
    set(kAttrAoMin, 5.0);
    const tStatus2 status = verification();
    EXPECT_EQ(status.getCode(), kErrorConflictingAttributes) << renderStatus(status);
}

// A range the scale takes beyond what the device writes is refused naming the scale.
TEST_F(AOcustomScaleTest, ARangeTheScaleTakesOutOfReachNamesTheScale) {
    linear(0.5, 0.0);
    build();
    useScale();
    set(kAttrAoMin, -1.0);
    set(kAttrAoMax, 9.0);
    const tStatus2 status = verification();
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange);
    nQZTEST::expectNames(status, "refused by the channel below");
    nQZTEST::expectNames(status, "attribute kAttrAoMax (4486) = 9");
    nQZTEST::expectNames(status, "scale \"out\"");
}

// The units come from a scale only with one named; the connection is the device's.
TEST_F(AOcustomScaleTest, UnitsFromAScaleNeedItsNameAndTheConnectionIsTheDevices) {
    build();
    tStatus2 status;
    for (int32_t id : {kAttrConnectionName, kAttrChannelTerminalNames, kAttrDeviceTerminalNames}) {
        EXPECT_EQ(expert->getAttribute(id, status), nullptr) << id;
        EXPECT_EQ(expert->findAttribute(id, status), deviceChannel()->findAttribute(id, status)) << id;
    }
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    task.setAttribute(u"ch0", kAttrAoVoltageUnits, int64_t{kUnitsAmps}, status);
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    set(kAttrAoVoltageUnits, int64_t{kUnitsFromCustomScale});
    const tStatus2 refused = verification();
    EXPECT_EQ(refused.getCode(), kErrorUnitsNotSupported) << renderStatus(refused);
}

} // namespace
