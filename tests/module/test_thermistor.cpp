// The thermistor expert on the host's task over the simulated device's voltage and cold-junction
// channels: created by class name, set as a user would and verified; the range that goes down and
// what reads back, the published 10 kohm part, what the device's own thermistor supplies, the table
// scale, the connection diagrams, and the refusals (the divider, excitation, limits and tables).
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzflav/thermocoupleConvert.h"
#include "qzhlx/tContinuousRangeErrorDescription.h"
#include "qzhost/tSimulatedChannelExpert.h"
#include "qzhost/tSimulatedCounterChannel.h"
#include "qzhost/tSimulatedVoltageChannel.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "support/expertTask.h"
#include "tThermistorExpert.h"

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZHOST::tAttributeValue;
using nQZTOVK100::tThermistorExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

constexpr char kThermistorClass[] = "nQZTOVK100::tThermistorExpert";

// A common 10 kohm part's published Steinhart-Hart coefficients and its published resistances.
constexpr double kA10k = 1.129148e-3;
constexpr double kB10k = 2.34125e-4;
constexpr double kC10k = 8.76741e-8;
const struct {
    double degrees;
    double ohms;
} kPublished10k[] = {{0.0, 32650.0}, {25.0, 10000.0}, {50.0, 3603.0}, {100.0, 678.3}};

using nQZTEST::PrintTo;
using nQZTEST::rangeErrorOf;

class ThermistorTest : public nQZTEST::ExpertTaskTest {
protected:
    void build(const char16_t* physical = u"Dev1/ai0") {
        addChannel({kThermistorClass}, physical);
        channel = deviceChannel();
        thermistor = findExpert<tThermistorExpert>();
        ASSERT_NE(thermistor, nullptr);
    }
    void tenKilohm() {
        set(kAttrThermistorA, kA10k);
        set(kAttrThermistorB, kB10k);
        set(kAttrThermistorC, kC10k);
    }
    double number(int32_t attributeID) { return nQZTEST::doubleOf(get(attributeID)); }
    double pushedMaximum() { return channel->getMaximumAttribute().getDesiredValue(); }
    double pushedMinimum() { return channel->getMinimumAttribute().getDesiredValue(); }
    // One value through the expert alone: degrees to the device's volts, or back.
    double toVolts(double degrees, int32_t coerce, tStatus2& status) {
        int32_t inverted = 0;
        return thermistor->scale(degrees, 2, tThermistorExpert::kScaleFromTopToHere, coerce, inverted,
                                 status);
    }
    double toDegrees(double volts, int32_t coerce, tStatus2& status) {
        int32_t inverted = 0;
        return thermistor->scale(volts, 2, tThermistorExpert::kScaleFromBottomToHere, coerce, inverted,
                                 status);
    }
    // The verification's failure.
    tStatus2 refusal() {
        tStatus2 status;
        task.verify(status);
        return status;
    }
    void expectChannelAndDevice(const tStatus2& status) {
        const std::string rendered = renderStatus(status);
        EXPECT_NE(rendered.find("\"ch0\""), std::string::npos) << rendered;
        EXPECT_NE(rendered.find("component GUID"), std::string::npos) << rendered;
    }

    nQZHOST::tSimulatedChannelExpert* channel = nullptr;
    tThermistorExpert* thermistor = nullptr;
};

// The defaults: external 10 uA, 4 wires, the coefficients of 5 kohm at 25 degC. The voltage falls
// as the temperature rises: 100 degC goes down as the minimum.
TEST_F(ThermistorTest, TheDefaultsGoDownAsTheirVoltagesReversed) {
    build();
    tStatus2 status;
    EXPECT_NEAR(toVolts(25.0, 0, status), 0.05, 1e-6);
    EXPECT_NEAR(toDegrees(0.05, 0, status), 25.0, 1e-4);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    verify();
    EXPECT_NEAR(pushedMinimum(), 0.00338, 1e-5);
    EXPECT_NEAR(pushedMaximum(), 0.163, 1e-3);
    EXPECT_TRUE(thermistor->isRangeReversed());
    EXPECT_NEAR(thermistor->getElectricalLow(), 6.79e-05, 1e-7);
    EXPECT_NEAR(thermistor->getElectricalHigh(), 3.29, 0.01);
    EXPECT_EQ(channel->getAttribute(kAttrExcitationValue, status)->getState(), kAttributeStateDefault);
    const auto& expression = thermistor->getThermistorScaleExpression();
    EXPECT_DOUBLE_EQ(expression.getExcitationValue(), 1e-05);
    EXPECT_DOUBLE_EQ(expression.getA(), 0.001295361);
    EXPECT_DOUBLE_EQ(thermistor->getOutputExpression().getB(), -273.15);
}

// The published resistances of a 10 kohm part read as their temperatures, excited by a current or
// by a voltage through R1, as the device measures them.
struct tPublishedCase {
    const char* what;
    int32_t kind;
    double excitation;
    int64_t wires;
    double lead;
};

const tPublishedCase kPublishedCases[] = {
    {"100 uA, 4 wires", kValueCurrent, 0.0001, 4, 0.0},
    {"100 uA, 2 wires, 1 ohm leads", kValueCurrent, 0.0001, 2, 1.0},
    {"2.5 V through 10 kohm, 3 wires, 0.5 ohm leads", kValueVoltage, 2.5, 3, 0.5},
};

class PublishedTenKilohmTest : public ThermistorTest, public ::testing::WithParamInterface<tPublishedCase> {};

TEST_P(PublishedTenKilohmTest, ReadsThePublishedTable) {
    const tPublishedCase& c = GetParam();
    build();
    tenKilohm();
    set(kAttrExcitationSource, int64_t{kValueInternal});
    set(kAttrExcitationKind, int64_t{c.kind});
    set(kAttrExcitationValue, c.excitation);
    set(kAttrThermistorR1, 10000.0);
    set(kAttrResistanceConfiguration, c.wires);
    set(kAttrLeadWireResistance, c.lead);
    verify();
    std::vector<double> volts;
    for (const auto& point : kPublished10k) {
        const double leads = c.wires == 2 ? 2.0 * c.lead : (c.wires == 3 ? c.lead : 0.0);
        const double measured = point.ohms + leads;
        volts.push_back(c.kind == kValueVoltage ? c.excitation * measured / (10000.0 + measured)
                                                : measured * c.excitation);
    }
    const std::vector<double> degrees = convert(volts);
    ASSERT_EQ(degrees.size(), volts.size());
    for (size_t i = 0; i < volts.size(); ++i)
        EXPECT_NEAR(degrees[i], kPublished10k[i].degrees, 0.05) << kPublished10k[i].ohms << " ohms";
}

INSTANTIATE_TEST_SUITE_P(Cases, PublishedTenKilohmTest, ::testing::ValuesIn(kPublishedCases));

// The range goes down with the channel's own coefficients and leads, so that it reads back as
// what was asked for: a 10 kohm part at 10 uA from -20 to 100 degC needs 0.970 V at -20 degC (with
// the built-in coefficients 0.483 V went down, the device chose +-0.5 V, and everything below
// -8.1 degC was lost while the read-back said -8.1 with success).
TEST_F(ThermistorTest, TheRangeGoesDownAsTheExactInverseOfTheScale) {
    build();
    tenKilohm();
    set(kAttrMin, -20.0);
    set(kAttrMax, 100.0);
    verify();
    const double volts =
        1e-5 * nQZFLAV100::thermistorTemperatureToResistance(-20.0, kA10k, kB10k, kC10k, 0.0);
    EXPECT_NEAR(volts, 0.970, 0.001);
    EXPECT_NEAR(pushedMaximum(), volts, 1e-12);
    EXPECT_DOUBLE_EQ(channel->getMaximumAttribute().getCurrentValue(), 1.0);
    EXPECT_LE(number(kAttrMin), -20.0);
    EXPECT_DOUBLE_EQ(number(kAttrMax), 300.0);
    EXPECT_NEAR(convertOne(0.97), -20.0, 0.05);
}

// Every excitation and wiring: degrees to volts and back is the identity, with coefficients other
// than the defaults, an offset and leads.
TEST_F(ThermistorTest, BothDirectionsAgreeForEveryExcitationAndWiring) {
    build();
    tenKilohm();
    set(kAttrThermistorExtraParameter, 0.25);
    set(kAttrLeadWireResistance, 2.0);
    set(kAttrThermistorR1, 4700.0);
    for (int64_t kind : {int64_t{kValueCurrent}, int64_t{kValueVoltage}}) {
        set(kAttrExcitationKind, kind);
        set(kAttrExcitationValue, kind == kValueVoltage ? 5.0 : 5e-05);
        for (int64_t wires : {3, 4, 2}) {
            if (kind == kValueVoltage && wires == 2)
                continue;
            set(kAttrResistanceConfiguration, wires);
            verify();
            for (double degrees : {-50.0, -12.5, 25.0, 140.0, 300.0}) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << wires << " wires, " << degrees);
                tStatus2 status;
                const double volts = toVolts(degrees, 0, status);
                EXPECT_NEAR(toDegrees(volts, 0, status), degrees, 1e-9);
                EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
            }
        }
    }
}

// A change of anything the conversion uses after a build pushes the range again, computed with
// the new value.
struct tChangeCase {
    const char* what;
    int32_t attributeID;
    tAttributeValue value;
};

const tChangeCase kChangeCases[] = {
    {"R1", kAttrThermistorR1, 4700.0},
    {"offset", kAttrThermistorExtraParameter, 1.5},
    {"A", kAttrThermistorA, 1.2e-3},
    {"leads", kAttrLeadWireResistance, 3.0},
    {"wiring", kAttrResistanceConfiguration, int64_t{4}},
    {"kind", kAttrExcitationKind, int64_t{kValueCurrent}},
};

class ThermistorChangeTest : public ThermistorTest, public ::testing::WithParamInterface<tChangeCase> {};

TEST_P(ThermistorChangeTest, AChangeAfterABuildPushesTheRangeAgain) {
    const tChangeCase& c = GetParam();
    build();
    tenKilohm();
    set(kAttrExcitationKind, int64_t{kValueVoltage});
    set(kAttrExcitationValue, 2.5);
    set(kAttrThermistorR1, 10000.0);
    set(kAttrResistanceConfiguration, int64_t{3});
    set(kAttrLeadWireResistance, 1.0);
    verify();
    const double before = pushedMaximum();
    set(c.attributeID, c.value);
    if (c.attributeID == kAttrExcitationKind)
        set(kAttrExcitationValue, 0.0001);
    verify();
    tStatus2 status;
    const double expected = toVolts(0.0, 0, status);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_NE(pushedMaximum(), before);
    EXPECT_DOUBLE_EQ(pushedMaximum(), expected);
    EXPECT_NEAR(toDegrees(expected, 0, status), 0.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThermistorChangeTest, ::testing::ValuesIn(kChangeCases));

// A voltage divider needs R1 and more than two wires: checked whenever the source, kind, wiring or
// R1 changed (a change of the wiring or R1 alone after a verification used to slip through).
struct tDividerCase {
    const char* what;
    bool verifiedFirst;
    int32_t attributeID;
    tAttributeValue value;
    int32_t code;
};

const tDividerCase kDividerCases[] = {
    {"2 wires before any verification", false, kAttrResistanceConfiguration, int64_t{2},
     kErrorTwoWireVoltageExcitation},
    {"2 wires after one", true, kAttrResistanceConfiguration, int64_t{2}, kErrorTwoWireVoltageExcitation},
    {"R1 of 0 after one", true, kAttrThermistorR1, 0.0, kErrorReferenceResistorTooSmall},
    {"R1 below 1e-07 before any", false, kAttrThermistorR1, 5e-08, kErrorReferenceResistorTooSmall},
};

class DividerTest : public ThermistorTest, public ::testing::WithParamInterface<tDividerCase> {};

TEST_P(DividerTest, AnUnusableDividerIsRefusedAndNothingGoesDown) {
    const tDividerCase& c = GetParam();
    build();
    set(kAttrExcitationKind, int64_t{kValueVoltage});
    set(kAttrExcitationValue, 2.5);
    if (c.verifiedFirst)
        verify();
    const double before = pushedMaximum();
    set(c.attributeID, c.value);
    const tStatus2 status = refusal();
    EXPECT_EQ(status.getCode(), c.code) << renderStatus(status);
    expectChannelAndDevice(status);
    EXPECT_EQ(pushedMaximum(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, DividerTest, ::testing::ValuesIn(kDividerCases));

TEST_F(ThermistorTest, InternalExcitationWithoutTheDevicesKindOrOfferIsUnavailable) {
    build();
    set(kAttrExcitationSource, int64_t{kValueInternal});
    nQZHOST::tSimulatedCounterChannel counter(nullptr, u"Dev1", u"ch0", u"ctr0", 0);
    nQZHLX200::iChannelExpert* lower = thermistor->getLowerExpert();
    thermistor->setLowerExpert(&counter);
    tStatus2 status;
    thermistor->verifyConfiguration(status);
    thermistor->setLowerExpert(lower);
    EXPECT_EQ(status.getCode(), kErrorExcitationValueUnavailable) << renderStatus(status);
    expectChannelAndDevice(status);
}

TEST_F(ThermistorTest, ADeviceWithoutInternalExcitationGivesExcitationUnavailable) {
    setDeviceDefault(u"ai0", kAttrSimulatedInternalExcitation, int64_t{0});
    build();
    set(kAttrExcitationSource, int64_t{kValueInternal});
    const tStatus2 status = refusal();
    EXPECT_EQ(status.getCode(), kErrorExcitationValueUnavailable) << renderStatus(status);
    expectChannelAndDevice(status);
}

// The device supplies its nearest level: the default 10 uA asked for comes back as 100 uA, and the
// channel scales with it.
TEST_F(ThermistorTest, InternalExcitationScalesWithTheLevelTheDeviceApplies) {
    build();
    set(kAttrExcitationSource, int64_t{kValueInternal});
    verify();
    EXPECT_DOUBLE_EQ(number(kAttrExcitationValue), 0.0001);
    EXPECT_DOUBLE_EQ(number(kAttrActualExcitationValue), 0.0001);
    EXPECT_DOUBLE_EQ(thermistor->getThermistorScaleExpression().getExcitationValue(), 0.0001);
    EXPECT_NEAR(convertOne(0.5), 25.0, 1e-3);
}

// A device that reports an excitation that cannot divide is refused, naming it, and nothing is
// divided by it.
TEST_F(ThermistorTest, AnUnusableExcitationFromTheDeviceIsRefused) {
    build();
    set(kAttrExcitationSource, int64_t{kValueInternal});
    tStatus2 status;
    thermistor->verifyConfiguration(status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    auto* applied = attributeCast<tAttribute<double>>(channel->getAttribute(kAttrExcitationValue, status));
    ASSERT_NE(applied, nullptr);
    applied->assignValueIfDifferent(0.0, status);
    thermistor->buildScalingChain(status);
    ASSERT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    const auto* range = rangeErrorOf(status);
    ASSERT_NE(range, nullptr) << renderStatus(status);
    EXPECT_EQ(range->getAttributeID(), kAttrExcitationValue);
    EXPECT_DOUBLE_EQ(range->getRejectedValue(), 0.0);
    EXPECT_TRUE(std::isfinite(thermistor->getThermistorScaleExpression().getExcitationValue()));
}

// Before any verification the conversions use the configured excitation.
TEST_F(ThermistorTest, ABeforeVerificationConversionUsesTheConfiguredExcitation) {
    build();
    set(kAttrExcitationValue, 0.0002);
    tStatus2 status;
    EXPECT_NEAR(toDegrees(1.0, 0, status), 25.0, 1e-4);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
}

TEST_F(ThermistorTest, LimitsAndValuesBeyondTheSupportedTemperaturesAreRefused) {
    build();
    for (const auto& [id, value] : {std::pair{kAttrMax, 301.0}, std::pair{kAttrMin, -51.0}}) {
        SCOPED_TRACE(id);
        set(kAttrMin, 0.0);
        set(kAttrMax, 100.0);
        set(id, value);
        const tStatus2 status = refusal();
        ASSERT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
        const auto* range = rangeErrorOf(status);
        ASSERT_NE(range, nullptr) << renderStatus(status);
        EXPECT_EQ(range->getAttributeID(), id);
        EXPECT_NEAR(range->getMinimum(), -50.0, 1e-9);
        EXPECT_NEAR(range->getMaximum(), 300.0, 1e-9);
    }
    set(kAttrMin, 0.0);
    set(kAttrMax, 100.0);
    verify();
    tStatus2 status;
    toVolts(350.0, 0, status);
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange);
    tStatus2 coerced;
    EXPECT_DOUBLE_EQ(toVolts(350.0, 1, coerced), toVolts(300.0, 0, coerced));
    EXPECT_DOUBLE_EQ(toDegrees(10.0, 1, coerced), -50.0);
    EXPECT_EQ(coerced.getCode(), 0) << renderStatus(coerced);
}

// ---------------------------------------------------------------------------------------------
// Table scale

using tList = std::vector<double>;

// A 10 kohm part at 100 uA from 10 to 60 degC: a table need not cover -50 to 300 degC.
const tList kTableVolts = {1.9903, 1.2493, 0.8056, 0.5325, 0.3601, 0.2487};
const tList kTableDegrees = {10.0, 20.0, 30.0, 40.0, 50.0, 60.0};

TEST_F(ThermistorTest, ATableScalesWithinItsEnds) {
    build();
    set(kAttrThermistorScaleType, int64_t{kScaleTypeTable});
    set(kAttrThermistorTableX, kTableVolts);
    set(kAttrThermistorTableY, kTableDegrees);
    set(kAttrMin, 20.0);
    set(kAttrMax, 50.0);
    verify();
    EXPECT_DOUBLE_EQ(pushedMaximum(), 1.2493);
    EXPECT_DOUBLE_EQ(pushedMinimum(), 0.3601);
    EXPECT_NEAR(convertOne(1.0), 25.6187, 1e-4);
    EXPECT_DOUBLE_EQ(thermistor->getOutputExpression().getB(), 0.0);
    // Beyond the ends of the readings: -201363 naming 6109 above the largest and 6110 below the
    // smallest, or clamped.
    for (const auto& [volts, id] : {std::pair{2.5, kAttrMax}, std::pair{0.1, kAttrMin}}) {
        tStatus2 status;
        toDegrees(volts, 0, status);
        EXPECT_EQ(status.getCode(), kErrorRangeOutsideTable);
        EXPECT_NE(renderStatus(status).find(std::to_string(id)), std::string::npos) << renderStatus(status);
    }
    tStatus2 status;
    EXPECT_DOUBLE_EQ(toDegrees(2.5, 1, status), 10.0);
    tStatus2 above;
    toVolts(70.0, 0, above);
    EXPECT_EQ(above.getCode(), kErrorRangeOutsideTable);
    // A new table after the build goes down with the range: 20 and 50 degC are now other readings.
    tList later = kTableDegrees;
    for (double& degrees : later)
        degrees += 10.0;
    set(kAttrThermistorTableY, later);
    verify();
    EXPECT_DOUBLE_EQ(pushedMaximum(), 1.9903);
    EXPECT_DOUBLE_EQ(pushedMinimum(), 0.5325);
}

struct tBadTableCase {
    const char* what;
    tList x, y;
    int32_t code;
};

const tBadTableCase kBadTableCases[] = {
    {"no readings", {}, {20.0}, kErrorTablePreScaledEmpty},
    {"no temperatures", {1.0}, {}, kErrorTableScaledEmpty},
    {"one temperature short", {1.0, 0.5}, {20.0}, kErrorTableSizesDiffer},
};

class BadTableTest : public ThermistorTest, public ::testing::WithParamInterface<tBadTableCase> {};

TEST_P(BadTableTest, ATableThatCannotScaleIsRefusedBeforeItIsUsed) {
    const tBadTableCase& c = GetParam();
    build();
    set(kAttrThermistorScaleType, int64_t{kScaleTypeTable});
    set(kAttrThermistorTableX, c.x);
    set(kAttrThermistorTableY, c.y);
    const tStatus2 status = refusal();
    EXPECT_EQ(status.getCode(), c.code) << renderStatus(status);
    EXPECT_NE(renderStatus(status).find("\"ch0\""), std::string::npos) << renderStatus(status);
    tStatus2 scaled;
    toDegrees(1.0, 1, scaled);
    EXPECT_EQ(scaled.getCode(), c.code);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadTableTest, ::testing::ValuesIn(kBadTableCases));

// Coefficients that leave the supported temperatures without a finite voltage are refused at
// verification naming the coefficient to blame and the channel; before, the device was handed a
// NaN or infinite limit and refused that instead.
TEST_F(ThermistorTest, CoefficientsWithoutAFiniteVoltageAreRefusedNamingTheCoefficient) {
    const struct {
        const char* what;
        int32_t attributeID;
        double value;
        const char* told;
    } cases[] = {
        {"A huge", kAttrThermistorA, 1e300, "kAttrThermistorA (6345) = 1e+300"},
        {"B huge", kAttrThermistorB, 1e300, "kAttrThermistorB (6347) = 1e+300"},
        {"B negative", kAttrThermistorB, -1.0, "kAttrThermistorB (6347) = -1"},
    };
    build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double before = number(c.attributeID);
        set(c.attributeID, c.value);
        const tStatus2 status = refusal();
        const std::string rendered = renderStatus(status);
        EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << rendered;
        EXPECT_NE(rendered.find(c.told), std::string::npos) << rendered;
        EXPECT_NE(rendered.find("\"ch0\""), std::string::npos) << rendered;
        set(c.attributeID, before);
    }
    verify();
}

// ---------------------------------------------------------------------------------------------
// The device's own thermistor (the cold-junction channel)

// Its settings go down with the range they change: taken before the push, state 2.
TEST_F(ThermistorTest, TheDevicesCoefficientsReplaceTheUnsetOnesBeforeTheRangeGoesDown) {
    setDeviceDefault(u"cjtemp", kAttrThermistorA, kA10k);
    setDeviceDefault(u"cjtemp", kAttrThermistorB, kB10k);
    setDeviceDefault(u"cjtemp", kAttrThermistorC, kC10k);
    build(u"Dev1/cjtemp");
    set(kAttrMin, -20.0);
    verify();
    auto* a = attribute<tAttribute<double>>(kAttrThermistorA);
    ASSERT_NE(a, nullptr);
    EXPECT_DOUBLE_EQ(a->getCurrentValue(), kA10k);
    EXPECT_EQ(a->getState(), kAttributeStateExpert);
    EXPECT_NEAR(pushedMaximum(), 0.970, 0.001);
    EXPECT_DOUBLE_EQ(thermistor->getThermistorScaleExpression().getC(), kC10k);
    // A coefficient the user set keeps all four the user's.
    set(kAttrThermistorC, 1e-07);
    set(kAttrThermistorA, 0.0013);
    verify();
    EXPECT_DOUBLE_EQ(thermistor->getThermistorScaleExpression().getA(), 0.0013);
}

// A device channel with three of the four coefficient settings (no offset).
const nQZHOST::tSimulatedAttributeRow kThreeCoefficients[] = {
    {.id = kAttrThermistorA, .type = nQZHOST::tSimulatedValueType::kDouble, .number = kA10k},
    {.id = kAttrThermistorB, .type = nQZHOST::tSimulatedValueType::kDouble, .number = kB10k},
    {.id = kAttrThermistorC, .type = nQZHOST::tSimulatedValueType::kDouble, .number = kC10k},
};

class tThreeCoefficientChannel : public nQZHOST::tSimulatedVoltageChannel {
public:
    tThreeCoefficientChannel() : tSimulatedVoltageChannel(nullptr, u"Dev1", u"ch0", u"ai0", 0) {
        addRows(kThreeCoefficients, nullptr);
    }
};

TEST_F(ThermistorTest, ADeviceWithoutAWholeCoefficientSetSuppliesNone) {
    build();
    tThreeCoefficientChannel three;
    nQZHLX200::iChannelExpert* lower = thermistor->getLowerExpert();
    thermistor->setLowerExpert(&three);
    tStatus2 status;
    thermistor->verifyConfiguration(status);
    thermistor->setLowerExpert(lower);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    auto* a = attribute<tAttribute<double>>(kAttrThermistorA);
    ASSERT_NE(a, nullptr);
    EXPECT_DOUBLE_EQ(a->getCurrentValue(), 0.001295361);
    EXPECT_EQ(a->getState(), kAttributeStateDefault);
}

TEST_F(ThermistorTest, TheDevicesTableAndScaleTypeAreTakenUnlessTheUserSetThem) {
    setDeviceDefault(u"cjtemp", kAttrThermistorScaleType, int64_t{kScaleTypeTable});
    setDeviceDefault(u"cjtemp", kAttrThermistorTableX, kTableVolts);
    setDeviceDefault(u"cjtemp", kAttrThermistorTableY, kTableDegrees);
    build(u"Dev1/cjtemp");
    set(kAttrMin, 20.0);
    set(kAttrMax, 50.0);
    verify();
    auto* type = attribute<tAttribute<int32_t>>(kAttrThermistorScaleType);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->getCurrentValue(), kScaleTypeTable);
    EXPECT_EQ(type->getState(), kAttributeStateExpert);
    EXPECT_EQ(get(kAttrThermistorTableY), tAttributeValue(kTableDegrees));
    EXPECT_DOUBLE_EQ(pushedMaximum(), 1.2493);
    EXPECT_NEAR(convertOne(1.0), 25.6187, 1e-4);
    // The user's scale type stays.
    set(kAttrThermistorScaleType, int64_t{kScaleTypeSteinhartHart});
    verify();
    EXPECT_EQ(type->getCurrentValue(), kScaleTypeSteinhartHart);
    EXPECT_EQ(type->getState(), kAttributeStateUser);
    EXPECT_NEAR(convertOne(0.05), 25.0, 1e-3);
    // And the range went down again for Steinhart-Hart.
    tStatus2 status;
    EXPECT_DOUBLE_EQ(pushedMaximum(), toVolts(20.0, 0, status));
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
}

// ---------------------------------------------------------------------------------------------
// Connection diagrams

struct tConnectionCase {
    const char* what;
    int32_t source;
    int32_t kind;
    int64_t wires;
    const char16_t* name;
    std::vector<std::u16string> sensor, device;
};

const tConnectionCase kConnectionCases[] = {
    {"internal voltage, 3 wires",
     kValueInternal,
     kValueVoltage,
     3,
     u"Thermistor Vex 3-Wire",
     {u"Thermistor Vex 3-Wire/EX+", u"Thermistor Vex 3-Wire/EX-", u"Thermistor Vex 3-Wire/CH+",
      u"Dev1/vex0-"},
     {u"Dev1/vex0+", u"Dev1/vex0-", u"Dev1/ai0", u"Dev1/ai8"}},
    {"internal current, 2 wires",
     kValueInternal,
     kValueCurrent,
     2,
     u"Resistive Temperature 2-Wire",
     {u"Resistive Temperature 2-Wire/EX+", u"Resistive Temperature 2-Wire/EX-", u"Dev1/ex0+", u"Dev1/ex0-"},
     {u"Dev1/ex0+", u"Dev1/ex0-", u"Dev1/ai0", u"Dev1/ai8"}},
    {"external voltage",
     kValueExternal,
     kValueVoltage,
     4,
     u"Thermistor Ext Vex",
     {u"Thermistor Ext Vex/CH+", u"Thermistor Ext Vex/CH-"},
     {u"Dev1/ai0", u"Dev1/ai8"}},
};

class ThermistorConnectionTest : public ThermistorTest,
                                 public ::testing::WithParamInterface<tConnectionCase> {};

TEST_P(ThermistorConnectionTest, TheConnectionFollowsSourceKindAndWiring) {
    const tConnectionCase& c = GetParam();
    build();
    EXPECT_EQ(nQZTEST::textOf(get(kAttrConnectionName)), u"Resistive Temperature Ext Excit");
    set(kAttrExcitationSource, int64_t{c.source});
    set(kAttrExcitationKind, int64_t{c.kind});
    set(kAttrResistanceConfiguration, c.wires);
    EXPECT_EQ(nQZTEST::textOf(get(kAttrConnectionName)), c.name);
    EXPECT_EQ(nQZTEST::textsOf(get(kAttrChannelTerminalNames)), c.sensor);
    EXPECT_EQ(nQZTEST::textsOf(get(kAttrDeviceTerminalNames)), c.device);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThermistorConnectionTest, ::testing::ValuesIn(kConnectionCases));

} // namespace
