// The TEDS sensor decoders over data sheets the test encoder wrote from known values: what each
// decodes, what it writes into a transducer expert (the stub of tests/support, with the range
// initializers' defaults and ranges, and the real thermocouple and RTD experts on a task), the
// scales it computes and the calibration objects it keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "iTedsSensor.h"
#include "qzcaba/namedConstants.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tAttribute.h"
#include "qzhlx/tContinuousRangeErrorDescription.h"
#include "qzkep/memory.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "strainGageConfigurationMap.h"
#include "support/expertTask.h"
#include "support/tedsEncoder.h"
#include "support/tedsStubExpert.h"
#include "tTedsAccelerometerSensor.h"
#include "tTedsBridgeSensor.h"
#include "tTedsCalibrationPolynomial.h"
#include "tTedsCalibrationTable.h"
#include "tTedsCurrentLoopSensor.h"
#include "tTedsCustomVoltageWithExcitationSensor.h"
#include "tTedsIEPEForceSensor.h"
#include "tTedsLVDT_RVDTSensor.h"
#include "tTedsLegacyAccelerometerSensor.h"
#include "tTedsLegacyMicrophoneSensor.h"
#include "tTedsMicrophoneSensor.h"
#include "tTedsRTDSensor.h"
#include "tTedsResistanceSensor.h"
#include "tTedsStrainGageSensor.h"
#include "tTedsThermistorSensor.h"
#include "tTedsThermocoupleSensor.h"
#include "tTedsVoltageSensor.h"

using namespace nQZCABA100;
using namespace nQZTOVK100;
using nQZHLX200::kAttributeStateDefault;
using nQZHLX200::kAttributeStateExpert;
using nQZHLX200::kAttributeStateUser;
using nQZHLX200::tAttribute;
using nQZTEST::tTedsEncoder;
using nQZTEST::tTedsStubExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

using tWriter = std::function<void(tTedsEncoder&)>;

// The templates in stream order, then the end of the chain.
tTedsBytes sheet(std::initializer_list<tWriter> templates) {
    // Runs the writers in list order, which matters to decoders that look at the first template of
    // the chain. An empty list is valid and gives a chain that holds just its end. The encoder
    // collects its errors instead of throwing, so one check after endChain() covers the writers
    // and the end marker together.
    tTedsEncoder encoder;
    for (const tWriter& write : templates)
        write(encoder);
    encoder.endChain();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can be used only in functions that
    // return void. A bad field therefore fails the test here, but the bytes still go back to the
    // caller and later checks may fail as well.
    EXPECT_FALSE(encoder.failed()) << encoder.error();
    tTedsBytes bytes;
    for (uint8_t b : encoder.bytes())
        bytes.push_back(b);
    return bytes;
}

// The arguments of conRes() are bit offset, width, value, start and step, and the field stores
// (value - start) / step. So 0 degrees is stored as 273 and 500 degrees as 773, both within 11
// bits. Each offset is the previous offset plus width (8 + 11 = 19, 19 + 11 = 30), so changing one
// width moves the fields after it. Type gets four bits, which leaves room for codes the decoder
// must refuse.
tWriter thermocouple(uint32_t type, uint32_t coldJunction) {
    return [=](tTedsEncoder& e) {
        e.beginTemplate(36).conRes(8, 11, 0.0, -273.0, 1.0).conRes(19, 11, 500.0, -273.0, 1.0);
        e.conRes(30, 7, 0.0, -0.025, 0.001).conRes(37, 7, 0.02, -0.025, 0.001);
        e.bits(44, 4, type).bits(48, 1, coldJunction).endTemplate(121);
    };
}

// conRelRes() is for fields with a geometric scale: code n stands for start * (1 + 2 *
// tolerance)^n. The nearest code is therefore within about the tolerance, relative to the value,
// so 120.0 comes back within 120 * 0.000328 and not exactly. Tests that read such a field must
// allow for that. The configuration has 5 bits and the modifier 2, so 32 and 4 codes can be
// written.
tWriter strainGage(uint32_t configuration, uint32_t modifier) {
    return [=](tTedsEncoder& e) {
        e.beginTemplate(35).conRes(8, 14, -0.001, -0.4, 5e-5).conRes(22, 14, 0.001, -0.4, 5e-5);
        e.conRes(36, 14, -0.002, -1.0, 0.000125).conRes(50, 14, 0.002, -1.0, 0.000125);
        e.bits(64, 5, configuration).conRelRes(69, 13, 2.1, 1.5, 0.000422).conRes(111, 14, 0.3, 0.0, 0.0001);
        e.bits(146, 2, modifier).conRelRes(148, 13, 120.0, 50.0, 0.000328).endTemplate(237);
    };
}

// Template 33 with float32 ranges (select 2): 0 to 0.002 V/V and 0 to 1000 in the unit code.
tWriter bridge(uint32_t unitCode, uint32_t bridgeType = 2, double impedance = 120.0) {
    // The impedance field has a step of 0.1 from 1.0, so 120.0 is code 1190 and decodes to within
    // half a step, 0.05. The float32 limits come back as the nearest float, which is why the tests
    // compare against double{0.002f} and not 0.002.
    return [=](tTedsEncoder& e) {
        e.beginTemplate(33).bits(8, 6, unitCode).float32(14, 0.0f).float32(46, 1000.0f).bits(78, 2, 2);
        e.float32(80, 0.0f)
            .float32(112, 0.002f)
            .bits(144, 2, bridgeType)
            .conRes(146, 18, impedance, 1.0, 0.1);
        e.endTemplate(251);
    };
}

// Template 34 with float32 electrical limits 0 to 1 V/V.
tWriter lvdtRvdt(uint32_t unitSelect, float minimum, float maximum) {
    // The one-bit select at 75 is what makes the electrical limits the two float32 fields at 76
    // and 108. The physical limits are written in the unit that unitSelect names, and the decoder
    // has to convert them: selects 1 and 2 are used below for millimetres and inches, 3 and 4 for
    // radians and degrees.
    return [=](tTedsEncoder& e) {
        e.beginTemplate(34).bits(8, 3, unitSelect).float32(11, minimum).float32(43, maximum).bits(75, 1, 1);
        e.float32(76, 0.0f).float32(108, 1.0f).conRes(162, 12, 250.0, 1.0, 1.0).endTemplate(259);
    };
}

// Template 32 with float32 resistance limits (select 3).
tWriter resistance(uint32_t mapping, float rMin, float rMax, float pMin, float pMax) {
    // The parameters put the resistance pair first, but the template stores the physical pair
    // first, at bits 14 and 46, and the resistances at 80 and 112. Mapping is the two-bit code
    // that picks one of the four formulas of computeLinearScale().
    return [=](tTedsEncoder& e) {
        e.beginTemplate(32).bits(8, 6, 1).float32(14, pMin).float32(46, pMax).bits(78, 2, 3);
        e.float32(80, rMin).float32(112, rMax).bits(144, 2, mapping).endTemplate(222);
    };
}

// Template 37 with R0 1000 (select 2) and float32 coefficients (select 7).
tWriter rtd(float a, float b, float c) {
    // The two selects decide how the bits after them are laid out, so they have to agree with what
    // follows: code 2 picks R0 = 1000 without a value field, and code 7 makes the coefficients
    // three plain float32 fields at 59, 91 and 123.
    return [=](tTedsEncoder& e) {
        e.beginTemplate(37).conRes(8, 11, -50.0, -200.0, 1.0).conRes(19, 11, 300.0, -200.0, 1.0);
        e.conRes(30, 11, 800.0, 0.0, 1.0).conRes(41, 13, 2120.0, 0.0, 1.0).bits(54, 2, 2).bits(56, 3, 7);
        e.float32(59, a).float32(91, b).float32(123, c).endTemplate(231);
    };
}

tWriter thermistor() {
    // The three coefficients are float32, so the tests expect the double value of the float and
    // not of the decimal literal.
    return [](tTedsEncoder& e) {
        e.beginTemplate(38).conRes(8, 11, -40.0, -200.0, 1.0).conRes(19, 11, 150.0, -200.0, 1.0);
        e.conRes(30, 18, 100.0, 0.0, 1.0).conRes(48, 18, 200000.0, 0.0, 1.0);
        e.float32(86, 1.25e-3f).float32(118, 2.5e-4f).float32(150, 1.5e-7f).endTemplate(263);
    };
}

// Template 25; a negative sensitivity writes the all-ones field (NaN).
tWriter template25(double sensitivity) {
    // A geometric field with a positive start cannot hold zero or a negative number, so a negative
    // argument is free to ask for the all-ones pattern instead.
    return [=](tTedsEncoder& e) {
        e.beginTemplate(25);
        if (sensitivity < 0.0)
            e.allOnes(10, 16);
        else
            e.conRelRes(10, 16, sensitivity, 5e-7, 0.00015);
        e.endTemplate(111);
    };
}

tWriter microphone27(double sensitivity) {
    // The tolerance of 0.0001 bounds the relative rounding of the sensitivity. Two sheets built
    // from the same value get the same code, so their ratios are exact.
    return [=](tTedsEncoder& e) {
        e.beginTemplate(27).conRelRes(9, 16, sensitivity, 1e-5, 0.0001).endTemplate(104);
    };
}

tWriter microphone28(double level) {
    // The level has a step of 0.025 from -40, so 2.0 is code 1680. The microphone decoder uses
    // this template together with template 27 and not in place of it.
    return [=](tTedsEncoder& e) {
        e.beginTemplate(28).bits(8, 2, 2).conRes(44, 12, level, -40.0, 0.025);
        e.conRelRes(120, 16, 0.5, 1e-5, 0.0001).endTemplate(308);
    };
}

tWriter calibrationTable() {
    // One point, as the 7-bit count at bit 9 says. A point takes 37 bits, 16 for the position and
    // 21 for the deviation, so the template ends at 16 + 37 = 53. A second point would need both
    // the count and the end changed.
    return [](tTedsEncoder& e) {
        e.beginTemplate(40).bits(8, 1, 0).bits(9, 7, 1).tablePoint(16, 50.0, 0.5).endTemplate(53);
    };
}

tWriter calibrationCurve() {
    // curveSegment() returns the bit after the segment it wrote, and that goes straight into
    // endTemplate(). The length depends on the number of coefficients, so a fixed end would break
    // as soon as one is added.
    return [](tTedsEncoder& e) {
        e.beginTemplate(41).bits(8, 1, 0).bits(9, 8, 1);
        e.endTemplate(e.curveSegment(17, 0.0, {{0.0, 0.0f}, {1.0, 1.0f}}));
    };
}

tWriter voltage() {
    // Select 1 stands for the fixed electrical range of -10 to 10 V, so no float32 limits follow
    // it. With 0 to 100 as the physical range the slope is 100 / 20 = 5 and the offset is 50.
    return [](tTedsEncoder& e) {
        e.beginTemplate(30)
            .bits(8, 6, 12)
            .float32(14, 0.0f)
            .float32(46, 100.0f)
            .bits(78, 2, 1)
            .endTemplate(154);
    };
}

// A stub with the initializers' defaults and ranges.
class TedsSensorTest : public ::testing::Test {
protected:
    // gtest builds the fixture anew for every test, so values and states written by one test don't
    // reach the next. The ASSERT ends the test here if the ranges can't be set, since the
    // expectations below rely on the defaults.
    void SetUp() override {
        tStatus2 status;
        stub.initializeRangesByName(status);
        ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    }

    // T has to be the value type the attribute was declared with, for example uint32_t for
    // kAttrUseExcitationForScaling and int32_t for the enumerations. The state is read through the
    // untyped base, so state() needs no such care.
    template <class T> T value(int32_t attributeID) {
        return stub.attribute<tAttribute<T>>(attributeID)->getCurrentValue();
    }
    int32_t state(int32_t attributeID) {
        return stub.attribute<nQZHLX200::tAttributeBase>(attributeID)->getState();
    }
    // Uses a status of its own, so that the result checked is that of the configuration alone and
    // the caller's status keeps the result of the construction. Tests that look at the error text
    // call configureExpert() themselves.
    void configure(iTedsSensor& sensor, int32_t expected = 0) {
        tStatus2 status;
        sensor.configureExpert(stub, status);
        EXPECT_EQ(status.getCode(), expected) << renderStatus(status);
    }

    tTedsStubExpert stub;
};

// Gets at the range error behind a status to learn which attribute was refused. The description
// may be of another kind, so callers assert that the result is not null before they read from it.
const nQZHLX200::tContinuousRangeErrorDescription<double>* rangeErrorOf(const tStatus2& status) {
    return nQZKOB100::kobCast<nQZHLX200::tContinuousRangeErrorDescription<double>>(
        static_cast<const nQZKOB100::tObject*>(status.getDescription()));
}

// ---------------------------------------------------------------------------------------------
// Decoding and writing

TEST_F(TedsSensorTest, ThermocoupleTypesAndTheColdJunction) {
    // The index is the code in the data sheet: 0 is type B, 3 is type K, 7 is type T. The other
    // tests that write thermocouple(3, ...) therefore expect type K.
    const int32_t types[] = {kThermocoupleTypeB, kThermocoupleTypeE, kThermocoupleTypeJ, kThermocoupleTypeK,
                             kThermocoupleTypeN, kThermocoupleTypeR, kThermocoupleTypeS, kThermocoupleTypeT};
    // Runs through all 16 codes of the four-bit field. Codes 8 to 15 have no type and are refused
    // by the constructor, before any expert is involved.
    for (uint32_t field = 0; field < 16; ++field) {
        tStatus2 status;
        tTedsThermocoupleSensor sensor(sheet({thermocouple(field, 0)}), status);
        if (field >= 8) {
            EXPECT_EQ(status.getCode(), kErrorTedsValueNotSupported) << field;
            EXPECT_STREQ(status.getSource(), "source/tTedsThermocoupleSensor");
            continue;
        }
        ASSERT_EQ(status.getCode(), 0) << field << renderStatus(status);
        // The scale types seen in these tests: 0 is linear, 2 is the resistance decoder's mapping
        // 2, and 4, 5, 6 and 7 are thermocouple, thermistor, RTD and strain gage, which the expert
        // scales from its own attributes.
        EXPECT_EQ(sensor.getScaleType(), 4u);
        // The same stub takes the eight types one after another. After the first pass the
        // attribute is already in the expert state, so this also shows that one data sheet's value
        // can replace another's.
        configure(sensor);
        EXPECT_EQ(value<int32_t>(kAttrThermocoupleType), types[field]) << field;
    }
    // Flag 0 wrote only the type; the cold-junction settings kept their defaults.
    EXPECT_EQ(state(kAttrCjcSource), kAttributeStateDefault);
    EXPECT_EQ(state(kAttrCjcValue), kAttributeStateDefault);
    EXPECT_EQ(value<double>(kAttrCjcValue), 25.0);

    tStatus2 status;
    // With flag 1 the sheet stands for a constant junction at 0 degrees. The value must be written
    // along with the source, or the default of 25 degrees would be used as the constant.
    tTedsThermocoupleSensor sensor(sheet({thermocouple(3, 1)}), status);
    configure(sensor);
    EXPECT_EQ(value<int32_t>(kAttrCjcSource), kCjcSourceConstant);
    EXPECT_EQ(state(kAttrCjcSource), kAttributeStateExpert);
    EXPECT_EQ(value<double>(kAttrCjcValue), 0.0);
    EXPECT_EQ(state(kAttrCjcValue), kAttributeStateExpert);
}

TEST_F(TedsSensorTest, TheUsersValuesStayAndAnUnchangedValueIsNotWrittenAgain) {
    tStatus2 status;
    // Configuration 0 with modifier 1 is a quarter bridge II; with modifier 0 it would be a
    // quarter bridge I. The gage factor in the sheet is 2.1, so the user's 2.5 below can be told
    // apart from it.
    tTedsStrainGageSensor sensor(sheet({strainGage(0, 1)}), status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_EQ(sensor.getScaleType(), 7u);
    stub.attribute<tAttribute<double>>(kAttrGageFactor)->setAttributeValue(kAttributeStateUser, 2.5, status);
    // Already there in state 2 and marked valid: a write would clear the mark.
    auto* poisson = stub.attribute<tAttribute<double>>(kAttrPoissonRatio);
    poisson->setAttributeValue(kAttributeStateExpert, 0.3, status);
    // Set after the value, because writing a value clears the mark. If the decoder wrote the same
    // 0.3 again the value and state would look unchanged, and the mark is what gives the write
    // away.
    poisson->setValidMark(1);
    ASSERT_EQ(status.getCode(), 0);

    configure(sensor);
    EXPECT_EQ(value<int32_t>(kAttrStrainGageConfiguration), kStrainQuarterBridgeII);
    EXPECT_EQ(state(kAttrStrainGageConfiguration), kAttributeStateExpert);
    EXPECT_EQ(value<double>(kAttrGageFactor), 2.5);
    EXPECT_EQ(state(kAttrGageFactor), kAttributeStateUser);
    // The allowance is the relative rounding of the field the encoder wrote, 0.000328 of 120 or
    // about 0.04 ohms.
    EXPECT_NEAR(value<double>(kAttrNominalBridgeResistance), 120.0, 120.0 * 0.000328);
    EXPECT_EQ(state(kAttrNominalBridgeResistance), kAttributeStateExpert);
    EXPECT_EQ(poisson->getValidMark(), 1);
}

// The gage factor is written after the configuration and before the bridge resistance and the
// Poisson ratio. Refusing its commit therefore leaves the configuration in place, puts the gage
// factor back to its default 2.0 in the default state, and leaves the other two untouched. Earlier
// writes are not rolled back.
TEST_F(TedsSensorTest, AFailedCommitPutsTheValueBackAndStopsTheWrites) {
    tStatus2 status;
    tTedsStrainGageSensor sensor(sheet({strainGage(5, 0)}), status);
    stub.refuseCommitsOf(kAttrGageFactor);
    sensor.configureExpert(stub, status);
    ASSERT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    EXPECT_NE(renderStatus(status).find(std::to_string(kAttrGageFactor)), std::string::npos)
        << renderStatus(status);
    EXPECT_EQ(value<int32_t>(kAttrStrainGageConfiguration), kStrainFullBridgeIII);
    EXPECT_EQ(value<double>(kAttrGageFactor), 2.0);
    EXPECT_EQ(state(kAttrGageFactor), kAttributeStateDefault);
    EXPECT_EQ(state(kAttrNominalBridgeResistance), kAttributeStateDefault);
    EXPECT_EQ(state(kAttrPoissonRatio), kAttributeStateDefault);
}

TEST(TedsStrainGageMap, EveryConfigurationAndModifier) {
    // The configuration of (gage configuration, modifier 0, 1, 2); 0 where there is none.
    auto expected = [](uint32_t configuration, uint32_t modifier) -> int32_t {
        // The configuration field can hold 0 to 31 and the modifier 0 to 3, but only
        // configurations 0 to 16 without 3, and modifiers 0 to 2, have a meaning.
        if (modifier > 2 || configuration == 3 || configuration > 16)
            return 0;
        // Only the quarter bridges, codes 0 and 9 to 16, depend on the modifier: 0 gives type I, 1
        // and 2 give type II. For the half and full bridges below the modifier changes nothing.
        if (configuration == 0 || configuration >= 9)
            return modifier == 0 ? kStrainQuarterBridgeI : kStrainQuarterBridgeII;
        // Indexed by configuration 0 to 8. The zeros at 0 and 3 just keep the positions right,
        // since both codes have returned before this point.
        const int32_t byConfiguration[] = {0,
                                           kStrainHalfBridgeI,
                                           kStrainHalfBridgeII,
                                           0,
                                           kStrainHalfBridgeII,
                                           kStrainFullBridgeIII,
                                           kStrainFullBridgeII,
                                           kStrainFullBridgeI,
                                           kStrainFullBridgeI};
        return byConfiguration[configuration];
    };
    uint32_t entries = 0;
    for (uint32_t modifier = 0; modifier < 4; ++modifier) {
        for (uint32_t configuration = 0; configuration < 32; ++configuration) {
            int32_t found = 0;
            // The lookup key packs both fields into one number, configuration + 256 * modifier, so
            // configuration 5 with modifier 2 is 517.
            const bool has = findStrainGageConfiguration(configuration + 256 * modifier, found);
            EXPECT_EQ(has ? found : 0, expected(configuration, modifier)) << configuration << "/" << modifier;
            entries += has ? 1 : 0;

            // The lookup is checked for all 32 codes, the decoder only up to 17. That takes in the
            // valid codes, the gap at 3 and the first code past the end, without building a sheet
            // for each of the remaining codes.
            if (configuration > 17)
                continue;
            tStatus2 status;
            tTedsStrainGageSensor sensor(sheet({strainGage(configuration, modifier)}), status);
            EXPECT_EQ(status.getCode(), has ? 0 : kErrorTedsMalformed) << configuration << "/" << modifier;
            if (!has) {
                EXPECT_STREQ(status.getSource(), "source/tTedsStrainGageSensor");
            }
        }
    }
    // 16 configurations (0 to 16 without 3) times 3 modifiers. The count catches an entry that is
    // missing or added even if the expectation above was changed along with the map.
    EXPECT_EQ(entries, 48u);
}

// One row per pairing of measurement type and unit code. When attributeID is 0, value holds the
// expected status code instead of a unit, and 0 there means success with no units written.
struct tBridgeCase {
    const char* what;
    uint32_t measurementType;
    uint32_t unitCode;
    int32_t attributeID; // 0: none written
    int32_t value;       // or the error
};

// Whether a unit code is accepted depends on the measurement type: code 12 is good for a pressure
// bridge, refused for a force bridge and ignored for a plain bridge. A new unit needs a row for
// its own type and is worth one for a wrong type.
const tBridgeCase kBridgeCases[] = {
    {"force in newtons", kUsageForceBridge, 4, kAttrForceUnits, kUnitsNewtons},
    {"force in pounds", kUsageForceBridge, 5, kAttrForceUnits, kUnitsPounds},
    {"force in kgf", kUsageForceBridge, 6, kAttrForceUnits, kUnitsKilogramForce},
    {"torque in N m", kUsageTorqueBridge, 10, kAttrTorqueUnits, kUnitsNewtonMeters},
    {"torque in oz in", kUsageTorqueBridge, 11, kAttrTorqueUnits, kUnitsInchOunces},
    {"pressure in Pa", kUsagePressureBridge, 12, kAttrPressureUnits, kUnitsPascals},
    {"pressure in psi", kUsagePressureBridge, 13, kAttrPressureUnits, kUnitsPsi},
    {"force bridge in a pressure unit", kUsageForceBridge, 12, 0, kErrorTedsTemplateMissing},
    {"torque bridge in pounds", kUsageTorqueBridge, 5, 0, kErrorTedsTemplateMissing},
    {"unknown unit", kUsagePressureBridge, 30, 0, kErrorTedsTemplateMissing},
    {"plain bridge, any unit", kUsageBridge, 12, 0, 0},
};

TEST_F(TedsSensorTest, BridgeConfigurationImpedanceAndUnits) {
    for (const tBridgeCase& c : kBridgeCases) {
        // A stub per row, because units are stored as the attribute's default and would otherwise
        // carry over into the next row.
        tTedsStubExpert fresh;
        tStatus2 status;
        fresh.initializeRangesByName(status);
        // A user's choice of pressure units: the data sheet's units become its default (the units
        // it is converted from), and the choice stays, valid mark clear so that it is checked again.
        auto* pressure = fresh.attribute<tAttribute<int32_t>>(kAttrPressureUnits);
        pressure->setAttributeValue(kAttributeStateUser, kUnitsBar, status);
        pressure->setValidMark(1);
        tTedsBridgeSensor sensor(sheet({bridge(c.unitCode, 0)}), c.measurementType, status);
        // A unit that doesn't fit the measurement type is no construction error. It comes up in
        // configureExpert(), where the units are needed.
        ASSERT_EQ(status.getCode(), 0) << c.what << renderStatus(status);
        sensor.configureExpert(fresh, status);
        // Checked before the rows are told apart, so it holds for the failing ones too: the bridge
        // configuration and the resistance have been written by the time the units are refused.
        EXPECT_EQ(fresh.attribute<tAttribute<int32_t>>(kAttrBridgeConfiguration)->getCurrentValue(),
                  kBridgeQuarter)
            << c.what;
        EXPECT_NEAR(fresh.attribute<tAttribute<double>>(kAttrNominalBridgeResistance)->getCurrentValue(),
                    120.0, 0.05)
            << c.what;
        if (c.attributeID == 0) {
            EXPECT_EQ(status.getCode(), c.value) << c.what << renderStatus(status);
            if (c.value != 0) {
                EXPECT_STREQ(status.getSource(), "source/tTedsBridgeSensor");
            }
            EXPECT_EQ(fresh.attribute<tAttribute<int32_t>>(kAttrPressureUnits)->getCurrentValue(), kUnitsBar)
                << c.what;
            continue;
        }
        ASSERT_EQ(status.getCode(), 0) << c.what << renderStatus(status);
        auto* units = fresh.attribute<tAttribute<int32_t>>(c.attributeID);
        // Pressure is the only attribute given a user's value above. For the force and torque rows
        // the current and desired values follow the new default and the state stays default.
        const bool chosen = c.attributeID == kAttrPressureUnits;
        EXPECT_EQ(units->getDefaultValue(), c.value) << c.what;
        EXPECT_EQ(units->getCurrentValue(), chosen ? kUnitsBar : c.value) << c.what;
        // Desired and current value are checked separately, so that a new default can't replace
        // the user's choice in one of them. For bar chosen over a sheet in psi, the default
        // becomes psi while both of these stay bar.
        EXPECT_EQ(units->getDesiredValue(), chosen ? kUnitsBar : c.value) << c.what;
        EXPECT_EQ(units->getState(), chosen ? kAttributeStateUser : kAttributeStateDefault) << c.what;
        EXPECT_EQ(units->getValidMark(), 0) << c.what;
    }

    // Without the units attribute (no custom scale above): it is named; with bridge type 3.
    stub.removeAttribute(kAttrForceUnits);
    tStatus2 status;
    tTedsBridgeSensor sensor(sheet({bridge(4)}), kUsageForceBridge, status);
    sensor.configureExpert(stub, status);
    EXPECT_EQ(status.getCode(), kErrorRequiredObjectMissing);
    EXPECT_STREQ(status.getSource(), "source/tTedsBridgeSensor");
    EXPECT_NE(renderStatus(status).find("kAttrForceUnits (12149)"), std::string::npos)
        << renderStatus(status);
    EXPECT_NE(renderStatus(status).find("custom scale above it"), std::string::npos) << renderStatus(status);
    status.clear();
    // Bridge type 3 has no configuration and is refused in the constructor, unlike the wrong unit
    // above, which is found on writing. The status was cleared first so that the code seen is this
    // constructor's.
    tTedsBridgeSensor typeThree(sheet({bridge(4, 3)}), kUsageForceBridge, status);
    EXPECT_EQ(status.getCode(), kErrorTedsValueNotSupported);
    EXPECT_STREQ(status.getSource(), "source/tTedsBridgeSensor");
}

TEST_F(TedsSensorTest, CustomVoltageWithExcitation) {
    // Covers the four codes of the two-bit bridge type: 0, 1 and 2 are quarter, half and full
    // bridge, and 3 is refused on construction.
    for (uint32_t bridgeType = 0; bridgeType < 4; ++bridgeType) {
        tStatus2 status;
        tTedsCustomVoltageWithExcitationSensor sensor(sheet({bridge(12, bridgeType)}), status);
        if (bridgeType == 3) {
            EXPECT_EQ(status.getCode(), kErrorTedsValueNotSupported);
            EXPECT_STREQ(status.getSource(), "source/tTedsCustomVoltageWithExcitationSensor");
            continue;
        }
        configure(sensor);
        const int32_t configurations[] = {kBridgeQuarter, kBridgeHalf, kBridgeFull};
        EXPECT_EQ(value<int32_t>(kAttrBridgeConfiguration), configurations[bridgeType]);
        EXPECT_EQ(value<uint32_t>(kAttrUseExcitationForScaling), 1u);
        // The impedance is not written, nor any units.
        EXPECT_EQ(state(kAttrNominalBridgeResistance), kAttributeStateDefault);
        EXPECT_EQ(state(kAttrPressureUnits), kAttributeStateDefault);
        const tTedsLinearScale scale = sensor.getLinearScale(status);
        // The electrical range is a ratio of 0 to 0.002 V/V, so the slope is about 500000.
        // EXPECT_DOUBLE_EQ allows four units in the last place, and 0.002 stored as a float is off
        // by far more than that, hence double{0.002f}.
        EXPECT_DOUBLE_EQ(scale.slope, 1000.0 / double{0.002f});
        EXPECT_NEAR(scale.offset, 0.0, 1e-6);
    }
}

TEST_F(TedsSensorTest, RtdThermistorAndTheirScaleKinds) {
    tStatus2 status;
    // Both decoders are built on one status, so the single check after them covers both. Their
    // attributes don't overlap, so both can configure the same stub.
    tTedsRTDSensor rtdSensor(sheet({rtd(0.00385f, -5.8e-7f, -4.2e-12f)}), status);
    tTedsThermistorSensor thermistorSensor(sheet({thermistor()}), status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_EQ(rtdSensor.getScaleType(), 6u);
    EXPECT_EQ(thermistorSensor.getScaleType(), 5u);
    configure(rtdSensor);
    configure(thermistorSensor);
    EXPECT_EQ(value<int32_t>(kAttrRtdType), kRtdTypeCustom);
    EXPECT_EQ(value<double>(kAttrRtdA), double{0.00385f});
    EXPECT_EQ(value<double>(kAttrRtdB), double{-5.8e-7f});
    EXPECT_EQ(value<double>(kAttrRtdC), double{-4.2e-12f});
    EXPECT_EQ(value<double>(kAttrRtdR0), 1000.0);
    EXPECT_EQ(value<double>(kAttrThermistorA), double{1.25e-3f});
    EXPECT_EQ(value<double>(kAttrThermistorB), double{2.5e-4f});
    EXPECT_EQ(value<double>(kAttrThermistorC), double{1.5e-7f});
    // An RTD has no straight line from volts to degrees, so slope and offset come back as zero. A
    // caller has to look at getScaleType() before it uses the linear scale.
    const tTedsLinearScale none = rtdSensor.getLinearScale(status);
    EXPECT_EQ(none.slope, 0.0);
    EXPECT_EQ(none.offset, 0.0);
}

// A row holds a factory instead of a sensor because the decoders' constructors differ, some taking
// a measurement type and some not. A unitsID of 0 means the expert has no units attribute to
// check.
struct tSensitivityCase {
    const char* what;
    std::function<std::unique_ptr<iTedsSensor>(const tTedsBytes&, tStatus2&)> make;
    tWriter write;
    double sensitivity; // as the expert takes it
    double tolerance;
    int32_t attributeID;
    int32_t unitsID;
    int32_t units;
    // The slope is this number divided by the written sensitivity: 1 when that is in volts per
    // unit, 1000 when it is in millivolts per unit.
    double numerator; // of the linear scale
};

tWriter legacy(uint32_t templateID, double value) {
    return [=](tTedsEncoder& e) {
        // Template 24 uses the start and tolerance that template 25 has, the other legacy
        // templates use 0.0001 for both. Decoding with the wrong pair would give a quite different
        // sensitivity, so the two must not be mixed up.
        const double start = templateID == 24 ? 5e-7 : 0.0001;
        const double tolerance = templateID == 24 ? 0.00015 : 0.0001;
        e.beginTemplate(templateID).conRelRes(24, 16, value, start, tolerance);
        // The end differs for each template. Template 24 is closed at its plain bit position like
        // the newer ones, while 0, 1 and 12 go through the aligned form, at 72, 123 and 50.
        if (templateID == 24)
            e.endTemplate(123);
        else
            e.endTemplateAligned(templateID == 0 ? 72 : templateID == 1 ? 123 : 50);
    };
}

// Returns a factory for a decoder that takes no measurement type. The unique_ptr<T> it makes turns
// into unique_ptr<iTedsSensor> when the std::function in the table returns it, so rows of
// different classes fit in one array.
template <class T> auto maker() {
    return [](const tTedsBytes& bytes, tStatus2& status) { return std::make_unique<T>(bytes, status); };
}
template <class T> auto maker(uint32_t measurementType) {
    // Captures by value, since the lambda is kept in the table after this function has returned
    // and its parameter is gone.
    return [=](const tTedsBytes& bytes, tStatus2& status) {
        return std::make_unique<T>(bytes, measurementType, status);
    };
}

TEST_F(TedsSensorTest, SensitivitiesInTheExpertsUnits) {
    // The sheets store volts per SI unit and the experts want other units. An accelerometer's 0.01
    // V per m/s2 times 9.80665 is 0.0980665 V per g, with a slope of about 10.2. A microphone's
    // 0.05 V per Pa is 50 mV per Pa, slope 20. A force sensor's 0.0022 V per N is 2.2 mV per N,
    // slope about 455.
    const tSensitivityCase cases[] = {
        {"accelerometer", maker<tTedsAccelerometerSensor>(kUsageAcceleration), template25(0.01),
         0.01 * 9.80665, 3e-4, kAttrAccelSensitivity, kAttrAccelSensitivityUnits, kAccelSensVoltsPerG, 1.0},
        {"legacy accelerometer 0", maker<tTedsLegacyAccelerometerSensor>(kUsageAcceleration), legacy(0, 0.01),
         0.01 * 9.80665, 2e-4, kAttrAccelSensitivity, kAttrAccelSensitivityUnits, kAccelSensVoltsPerG, 1.0},
        {"legacy accelerometer 1", maker<tTedsLegacyAccelerometerSensor>(kUsageAccelerationSecond),
         legacy(1, 0.1), 0.1 * 9.80665, 2e-4, kAttrAccelSensitivity, kAttrAccelSensitivityUnits,
         kAccelSensVoltsPerG, 1.0},
        {"legacy accelerometer 24", maker<tTedsLegacyAccelerometerSensor>(kUsageAcceleration),
         legacy(24, 0.01), 0.01 * 9.80665, 3e-4, kAttrAccelSensitivity, kAttrAccelSensitivityUnits,
         kAccelSensVoltsPerG, 1.0},
        {"microphone", maker<tTedsMicrophoneSensor>(), microphone27(0.05), 50.0, 2e-4,
         kAttrMicrophoneSensitivity, 0, 0, 1000.0},
        {"legacy microphone", maker<tTedsLegacyMicrophoneSensor>(), legacy(12, 0.05), 50.0, 2e-4,
         kAttrMicrophoneSensitivity, 0, 0, 1000.0},
        {"IEPE force", maker<tTedsIEPEForceSensor>(kUsageAcceleration), template25(0.0022), 2.2, 3e-4,
         kAttrForceSensitivity, kAttrForceSensitivityUnits, kForceSensMilliVoltsPerNewton, 1000.0},
    };
    for (const tSensitivityCase& c : cases) {
        tTedsStubExpert fresh;
        tStatus2 status;
        fresh.initializeRangesByName(status);
        const std::unique_ptr<iTedsSensor> sensor = c.make(sheet({c.write}), status);
        ASSERT_EQ(status.getCode(), 0) << c.what << renderStatus(status);
        EXPECT_EQ(sensor->getScaleType(), 0u) << c.what;
        EXPECT_EQ(sensor->getCalibrationTable(), nullptr) << c.what;
        EXPECT_EQ(sensor->getCalibrationPolynomial(), nullptr) << c.what;
        sensor->configureExpert(fresh, status);
        ASSERT_EQ(status.getCode(), 0) << c.what << renderStatus(status);
        const double written = fresh.attribute<tAttribute<double>>(c.attributeID)->getCurrentValue();
        // Compares the ratio, because the encoder's rounding is relative. The tolerances in the
        // table are twice the field's own, which leaves room for the rounding of the code.
        EXPECT_NEAR(written / c.sensitivity, 1.0, c.tolerance) << c.what;
        if (c.unitsID != 0) {
            EXPECT_EQ(fresh.attribute<tAttribute<int32_t>>(c.unitsID)->getCurrentValue(), c.units) << c.what;
        }
        const tTedsLinearScale scale = sensor->getLinearScale(status);
        // Compared with the value that was written and not with the one in the table. Both come
        // from the same decoded number, so they agree to the last places, while the table's value
        // differs by the encoder's rounding.
        EXPECT_DOUBLE_EQ(scale.slope, c.numerator / written) << c.what;
        EXPECT_EQ(scale.offset, 0.0) << c.what;
    }
}

TEST_F(TedsSensorTest, MicrophoneLevelTemplateScalesTheSensitivity) {
    tStatus2 status;
    tTedsMicrophoneSensor alone(sheet({microphone27(0.05)}), status);
    // A level of 2.0 doubles the sensitivity. The slope is its reciprocal, so it halves, and the
    // sheet without the level has twice the slope of this one.
    tTedsMicrophoneSensor doubled(sheet({microphone27(0.05), microphone28(2.0)}), status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_DOUBLE_EQ(alone.getLinearScale(status).slope, 2.0 * doubled.getLinearScale(status).slope);
}

TEST_F(TedsSensorTest, SensitivitiesThatAreNoNumbers) {
    // The all-ones field reads as NaN: the force expert takes the scale as it is, so it fails there.
    tStatus2 status;
    // The constructor accepts a sensitivity that is no number. The error comes up where the value
    // is used, in getLinearScale() and in configureExpert().
    tTedsIEPEForceSensor force(sheet({template25(-1.0)}), kUsageForceIepe, status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    const tTedsLinearScale scale = force.getLinearScale(status);
    EXPECT_EQ(status.getCode(), kErrorTedsMalformed);
    EXPECT_EQ(scale.slope, 0.0);
    // Writing it is refused by the sensitivity's range, naming the attribute.
    status.clear();
    // A NaN is within no range, so the attribute refuses it and the default of 2.25 is still there
    // afterwards.
    force.configureExpert(stub, status);
    EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    ASSERT_NE(rangeErrorOf(status), nullptr);
    EXPECT_EQ(rangeErrorOf(status)->getAttributeID(), kAttrForceSensitivity);
    EXPECT_EQ(value<double>(kAttrForceSensitivity), 2.25);

    // A status of its own, as the one above still holds the error of the force sensor and would
    // make this check pass for the wrong reason.
    tStatus2 accelerometerStatus;
    tTedsAccelerometerSensor accelerometer(sheet({template25(-1.0)}), kUsageAcceleration,
                                           accelerometerStatus);
    accelerometer.getLinearScale(accelerometerStatus);
    EXPECT_EQ(accelerometerStatus.getCode(), kErrorTedsMalformed);
}

TEST_F(TedsSensorTest, MissingTemplatesNameTheMeasurementType) {
    tStatus2 status;
    // A voltage sheet has no template an accelerometer can use. The search is done by the base
    // class, so the source is iTedsSensor and the measurement type in the text is what points to
    // the decoder.
    tTedsAccelerometerSensor accelerometer(sheet({voltage()}), kUsageAccelerationSecond, status);
    EXPECT_EQ(status.getCode(), kErrorTedsTemplateMissing);
    EXPECT_STREQ(status.getSource(), "source/iTedsSensor");
    EXPECT_NE(renderStatus(status).find(std::to_string(kUsageAccelerationSecond)), std::string::npos)
        << renderStatus(status);

    // A legacy accelerometer's chain must begin with 0, 1 or 24.
    const tTedsBytes notLegacy = sheet({voltage(), legacy(0, 0.01)});
    const tTedsBytes empty = sheet({});
    for (const tTedsBytes* bytes : {&notLegacy, &empty}) {
        tStatus2 legacyStatus;
        tTedsLegacyAccelerometerSensor sensor(*bytes, kUsageAcceleration, legacyStatus);
        EXPECT_EQ(legacyStatus.getCode(), kErrorTedsTemplateMissing);
        EXPECT_STREQ(legacyStatus.getSource(), "source/tTedsLegacyAccelerometerSensor");
        EXPECT_NE(renderStatus(legacyStatus).find(std::to_string(kUsageAcceleration)), std::string::npos);
    }
}

// ---------------------------------------------------------------------------------------------
// Ranges and linear scales

TEST(TedsLinearScale, EachMappingKindMeetsBothEndPoints) {
    // y of x under the kind.
    const auto apply = [](uint32_t kind, tTedsLinearScale s, double x) {
        // The four formulas as the expert would apply them, written out here apart from
        // computeLinearScale() so that its result is checked and not repeated. Kinds 2 and 3 work
        // on 1/x, kinds 1 and 3 give a reciprocal as the result.
        switch (kind) {
        case 0:
            return s.slope * x + s.offset;
        case 1:
            return s.slope / (x + s.offset);
        case 2:
            return s.slope / x + s.offset;
        default:
            return 1.0 / (s.slope / x + s.offset);
        }
    };
    const tTedsRange ohms{1000.0, 10000.0, 47};
    // The first range starts at zero and the second doesn't. Kinds 1 and 3 need the reciprocal of
    // the physical limits, which zero doesn't have, so they fail on the first range and must meet
    // both ends on the second.
    for (const tTedsRange physical : {tTedsRange{0.0, 100.0, 1}, tTedsRange{10.0, 100.0, 1}}) {
        for (uint32_t kind = 0; kind < 4; ++kind) {
            tStatus2 status;
            const tTedsLinearScale scale = computeLinearScale(ohms, physical, kind, status);
            if ((kind == 1 || kind == 3) && physical.minimum == 0.0) {
                EXPECT_EQ(status.getCode(), kErrorTedsPhysicalRangeEmpty) << kind;
                continue;
            }
            ASSERT_EQ(status.getCode(), 0) << kind;
            EXPECT_NEAR(apply(kind, scale, ohms.minimum), physical.minimum, 1e-9) << kind;
            EXPECT_NEAR(apply(kind, scale, ohms.maximum), physical.maximum, 1e-9) << kind;
        }
    }
    // Kind 2 over 1000 to 10000 ohms and 0 to 100.
    tStatus2 status;
    // Worked through: 1/10000 - 1/1000 is -0.0009, so the slope is about -111111 and the offset
    // 100 + 11.11 = 111.11. At 1000 ohms that gives -111.11 + 111.11 = 0, and at 10000 ohms -11.11
    // + 111.11 = 100.
    const tTedsLinearScale kind2 = computeLinearScale(ohms, {0.0, 100.0, 1}, 2, status);
    EXPECT_NEAR(kind2.slope, 100.0 / (1.0 / 10000.0 - 1.0 / 1000.0), 1e-6);
    EXPECT_NEAR(kind2.offset, 100.0 - kind2.slope / 10000.0, 1e-9);
}

TEST(TedsLinearScale, RangesWithoutAScale) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct tCase {
        const char* what;
        tTedsRange electrical, physical;
        uint32_t kind;
    };
    // Rows for what makes a line impossible: a physical or electrical span that is empty or
    // reversed, a bound that isn't finite, or a zero whose reciprocal the kind needs. They share
    // one error code, and the scale stays at zero for slope and offset.
    const tCase cases[] = {
        {"physical minimum at the maximum", {0.0, 10.0, 41}, {5.0, 5.0, 0}, 0},
        {"physical range reversed", {0.0, 10.0, 41}, {10.0, 0.0, 0}, 0},
        {"no electrical span", {2.0, 2.0, 41}, {0.0, 100.0, 0}, 0},
        {"NaN electrical bound", {kNaN, 10.0, 41}, {0.0, 100.0, 0}, 0},
        {"NaN physical bound", {0.0, 10.0, 41}, {kNaN, 100.0, 0}, 0},
        {"infinite physical bound", {0.0, 10.0, 41}, {0.0, kInfinity, 0}, 0},
        {"reciprocal of a zero resistance", {0.0, 10.0, 47}, {0.0, 100.0, 0}, 2},
        {"reciprocal of a zero physical end", {1.0, 10.0, 47}, {0.0, 100.0, 0}, 3},
    };
    for (const tCase& c : cases) {
        tStatus2 status;
        const tTedsLinearScale scale = computeLinearScale(c.electrical, c.physical, c.kind, status);
        EXPECT_EQ(status.getCode(), kErrorTedsPhysicalRangeEmpty) << c.what;
        EXPECT_STREQ(status.getSource(), "source/iTedsSensor") << c.what;
        EXPECT_EQ(scale.slope, 0.0) << c.what;
        EXPECT_EQ(scale.offset, 0.0) << c.what;
    }
    tStatus2 failed;
    // These ranges would give a valid scale, so the -1 that survives shows that an earlier error
    // is kept and not overwritten with success.
    failed.setCode(-1);
    computeLinearScale({0.0, 10.0, 41}, {0.0, 1.0, 0}, 0, failed);
    EXPECT_EQ(failed.getCode(), -1);
}

TEST(TedsDecoderRanges, UnitsBecomeTheExpertsUnits) {
    // The expected slope and offset are in the expert's units, metres, degrees, amperes, volts and
    // ohms, whatever unit the sheet uses.
    struct tCase {
        const char* what;
        std::function<std::unique_ptr<iTedsSensor>(tStatus2&)> make;
        double slope, offset;
        uint32_t scaleType;
    };
    // For the current loop, 50 over 0.02 - 0.004 = 0.016 A is a slope of 3125, and 0.004 A must
    // give 0, so the offset is -0.004 * 3125 = -12.5. For the RVDT in degrees, 0 to 1 V/V over -30
    // to 30 gives slope 60 and offset -30.
    const tCase cases[] = {
        // 0 to 1 V/V over 0 to 25.4 mm is 0 to 0.0254 m.
        {"LVDT in millimetres",
         [](tStatus2& s) {
             return std::make_unique<tTedsLVDT_RVDTSensor>(sheet({lvdtRvdt(1, 0.0f, 25.4f)}),
                                                           kUsagePositionLvdt, s);
         },
         0.0254, 0.0, 0},
        {"LVDT in inches",
         [](tStatus2& s) {
             return std::make_unique<tTedsLVDT_RVDTSensor>(sheet({lvdtRvdt(2, 0.0f, 1.0f)}),
                                                           kUsagePositionLvdt, s);
         },
         0.0254, 0.0, 0},
        {"RVDT in radians",
         [](tStatus2& s) {
             return std::make_unique<tTedsLVDT_RVDTSensor>(sheet({lvdtRvdt(3, 0.0f, 1.0f)}),
                                                           kUsagePositionRvdt, s);
         },
         57.2957795, 0.0, 0},
        {"RVDT in degrees",
         [](tStatus2& s) {
             return std::make_unique<tTedsLVDT_RVDTSensor>(sheet({lvdtRvdt(4, -30.0f, 30.0f)}),
                                                           kUsagePositionRvdt, s);
         },
         60.0, -30.0, 0},
        // 4 to 20 mA over 0 to 50 is 0.004 to 0.02 A.
        {"current loop",
         [](tStatus2& s) {
             return std::make_unique<tTedsCurrentLoopSensor>(
                 sheet({[](tTedsEncoder& e) {
                     e.beginTemplate(31).bits(8, 6, 20).float32(14, 0.0f).float32(46, 50.0f).endTemplate(158);
                 }}),
                 s);
         },
         50.0 / 0.016, -12.5, 0},
        // Select 1: -10 to 10 V over 0 to 100.
        {"voltage", [](tStatus2& s) { return std::make_unique<tTedsVoltageSensor>(sheet({voltage()}), s); },
         5.0, 50.0, 0},
        {"resistance, mapping 2",
         [](tStatus2& s) {
             return std::make_unique<tTedsResistanceSensor>(
                 sheet({resistance(2, 1000.0f, 10000.0f, 0.0f, 100.0f)}), s);
         },
         100.0 / (1.0 / 10000.0 - 1.0 / 1000.0), 100.0 - 100.0 / (1.0 / 10000.0 - 1.0 / 1000.0) / 10000.0, 2},
    };
    for (const tCase& c : cases) {
        tStatus2 status;
        const std::unique_ptr<iTedsSensor> sensor = c.make(status);
        ASSERT_EQ(status.getCode(), 0) << c.what << renderStatus(status);
        EXPECT_EQ(sensor->getScaleType(), c.scaleType) << c.what;
        const tTedsLinearScale scale = sensor->getLinearScale(status);
        ASSERT_EQ(status.getCode(), 0) << c.what << renderStatus(status);
        // The limits went through float32, which keeps about seven digits, so the slope is
        // compared relative to its size. The absolute value is needed because mapping 2 has a
        // negative slope.
        EXPECT_NEAR(scale.slope, c.slope, std::abs(c.slope) * 1e-6) << c.what;
        EXPECT_NEAR(scale.offset, c.offset, 1e-4) << c.what;
        // These write nothing.
        tTedsStubExpert untouched;
        // The stub is left without its initialized ranges on purpose. Its attributes then start as
        // never set, and a single write by the decoder would show as a changed state.
        sensor->configureExpert(untouched, status);
        for (int32_t id : untouched.attributeIDs())
            EXPECT_EQ(untouched.attribute<nQZHLX200::tAttributeBase>(id)->getState(),
                      nQZHLX200::kAttributeStateNeverSet)
                << c.what << " " << id;
    }
}

// ---------------------------------------------------------------------------------------------
// Calibration

TEST(TedsDecoderCalibration, TableOrCurveWithTheDecodersRanges) {
    tStatus2 status;
    // The calibration object is given the ranges the decoder worked out: -10 to 10 V from select 1
    // of the voltage template and 0 to 100 in unit code 12 from its physical limits. The
    // calibration template itself holds neither.
    tTedsVoltageSensor withTable(sheet({voltage(), calibrationTable()}), status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    ASSERT_NE(withTable.getCalibrationTable(), nullptr);
    EXPECT_EQ(withTable.getCalibrationPolynomial(), nullptr);
    const tTedsCalibrationTable& table = *withTable.getCalibrationTable();
    EXPECT_EQ(table.getPoints().size(), 1u);
    EXPECT_EQ(table.getElectricalRange().minimum, -10.0);
    EXPECT_EQ(table.getElectricalRange().unitCode, 41u);
    EXPECT_EQ(table.getPhysicalRange().maximum, 100.0);
    EXPECT_EQ(table.getPhysicalRange().unitCode, 12u);

    // Here the physical range is the thermocouple's temperature range, so its maximum is the 500
    // degrees that thermocouple() writes.
    tTedsThermocoupleSensor withCurve(sheet({thermocouple(3, 0), calibrationCurve()}), status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_EQ(withCurve.getCalibrationTable(), nullptr);
    ASSERT_NE(withCurve.getCalibrationPolynomial(), nullptr);
    EXPECT_EQ(withCurve.getCalibrationPolynomial()->getSegments().size(), 1u);
    EXPECT_EQ(withCurve.getCalibrationPolynomial()->getPhysicalRange().maximum, 500.0);

    // Both: the table is kept and the decoder reports it under its own name.
    tTedsRTDSensor both(sheet({rtd(0.00385f, -5.8e-7f, -4.2e-12f), calibrationTable(), calibrationCurve()}),
                        status);
    // The constructor reports an error and still leaves a table in the object. A caller has to go
    // by the status, not by whether a calibration object is there.
    EXPECT_EQ(status.getCode(), kErrorTedsTableAndCurve);
    EXPECT_STREQ(status.getSource(), "source/tTedsRTDSensor");
    EXPECT_NE(both.getCalibrationTable(), nullptr);

    // The sensitivity decoders never look.
    tStatus2 microphoneStatus;
    // The extra template is no error for these decoders: the status stays 0 and no table is kept.
    tTedsMicrophoneSensor microphone(sheet({microphone27(0.05), calibrationTable()}), microphoneStatus);
    EXPECT_EQ(microphoneStatus.getCode(), 0);
    EXPECT_EQ(microphone.getCalibrationTable(), nullptr);
}

TEST(TedsDecoderCalibration, AMalformedTableFailsTheDecoderAndIsNotKept) {
    tStatus2 status;
    // A point whose deviation reads as NaN.
    tTedsVoltageSensor sensor(sheet({voltage(),
                                     [](tTedsEncoder& e) {
                                         // A count of one, a position of 0 and then all 21 bits of
                                         // the deviation set. The length is right, so the failure
                                         // comes from the value of the point and not from a sheet
                                         // that is too short.
                                         e.beginTemplate(40).bits(9, 7, 1).bits(16, 16, 0).allOnes(32, 21);
                                         e.endTemplate(53);
                                     }}),
                              status);
    EXPECT_EQ(status.getCode(), kErrorTedsMalformed);
    EXPECT_EQ(sensor.getCalibrationTable(), nullptr);
}

// Lets the first allocation fail, then the second, and so on, until a run needs fewer allocations
// than nth and succeeds. That reaches each allocation the constructor makes without the test
// having to know how many there are.
TEST(TedsDecoderCalibration, EveryAllocationFailureIsReportedAndNothingLeaks) {
    // Built outside the loop, so its allocations are neither made to fail nor counted as a leak.
    const tTedsBytes bytes = sheet({thermocouple(3, 1), calibrationCurve()});
    for (uint64_t nth = 1; nth < 200; ++nth) {
        const int64_t before = kepLiveAllocationCount();
        int32_t code = 0;
        {
            // The inner block ends the lives of sensor, fault and status before the live count is
            // taken again, since a status or a sensor still alive could hold memory. The code is
            // copied out first because it is needed after the block.
            tStatus2 status;
            tKEPAllocationFault fault(nth);
            tTedsThermocoupleSensor sensor(bytes, status);
            code = status.getCode();
        }
        // Checked before the return, so the run that succeeds has to release its memory too.
        EXPECT_EQ(kepLiveAllocationCount(), before) << nth;
        if (code == 0)
            return;
        ASSERT_EQ(code, kErrorOutOfMemory) << nth;
    }
    // Reached when 199 runs have all failed, which would mean the constructor allocates more than
    // the limit covers or reports a failure that didn't come from the fault.
    FAIL() << "no run without a failure";
}

// ---------------------------------------------------------------------------------------------
// The real experts

class TedsOnExpertTest : public nQZTEST::ExpertTaskTest {
protected:
    nQZHLX200::iChannelExpert& top() {
        // As the TEDS expert finds it: the channel's top expert, through the task.
        nQZHLX200::iChannelExpert* expert = task.getTopExpert(u"ch0");
        EXPECT_NE(expert, nullptr);
        return *expert;
    }
    int32_t stateOf(int32_t attributeID) {
        return attribute<nQZHLX200::tAttributeBase>(attributeID)->getState();
    }
};

// The 30 degrees are set before the decoder runs, so they are in the user state when the sheet
// offers 0. The source has no user's value and becomes constant, so the expert ends up with the
// sheet's source and the user's temperature.
TEST_F(TedsOnExpertTest, ThermocoupleExpertTakesTheTypeAndColdJunction) {
    addChannel({"nQZTOVK100::tThermocoupleExpert"});
    set(kAttrCjcValue, 30.0);
    tStatus2 status;
    tTedsThermocoupleSensor sensor(sheet({thermocouple(3, 1)}), status);
    sensor.configureExpert(top(), status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_EQ(nQZTEST::integerOf(get(kAttrThermocoupleType)), kThermocoupleTypeK);
    EXPECT_EQ(stateOf(kAttrThermocoupleType), kAttributeStateExpert);
    EXPECT_EQ(nQZTEST::integerOf(get(kAttrCjcSource)), kCjcSourceConstant);
    EXPECT_EQ(stateOf(kAttrCjcSource), kAttributeStateExpert);
    // The user's cold-junction temperature stays.
    EXPECT_EQ(nQZTEST::doubleOf(get(kAttrCjcValue)), 30.0);
    EXPECT_EQ(stateOf(kAttrCjcValue), kAttributeStateUser);
    // The conversion below tells the two junction temperatures apart. The input is 4.096 - 1.203 =
    // 2.893 mV, which is 100 degrees with the junction at 30 but only about 71 degrees with the
    // sheet's 0.
    verify();
    // Type K at a 30 degC junction: E(100) - E(30) of the published table.
    EXPECT_NEAR(convertOne(4.096e-3 - 1.203e-3), 100.0, 0.05);
}

TEST_F(TedsOnExpertTest, RtdExpertTakesTheCustomCoefficients) {
    addChannel({"nQZTOVK100::tRTDExpert"});
    tStatus2 status;
    tTedsRTDSensor sensor(sheet({rtd(0.0039083f, -5.775e-7f, -4.183e-12f)}), status);
    sensor.configureExpert(top(), status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_EQ(nQZTEST::integerOf(get(kAttrRtdType)), kRtdTypeCustom);
    EXPECT_EQ(nQZTEST::doubleOf(get(kAttrRtdR0)), 1000.0);
    EXPECT_EQ(nQZTEST::doubleOf(get(kAttrRtdA)), double{0.0039083f});
    // Five attributes make up a custom RTD. If one kept its default the curve would mix two
    // sensors, so the state of each is checked.
    for (int32_t id : {kAttrRtdType, kAttrRtdA, kAttrRtdB, kAttrRtdC, kAttrRtdR0})
        EXPECT_EQ(stateOf(id), kAttributeStateExpert) << id;
    // By the formula R0 * (1 + A * t + B * t * t) for temperatures above zero, 100 degrees gives
    // 1000 * (1 + 0.39083 - 0.005775), about 1385.06 ohms. At 1 mA that is the 1.38506 V converted
    // below.
    verify();
    // A Pt1000 of the 0.00385 set at 1 mA reads 1385.06 ohms at 100 degC.
    EXPECT_NEAR(convertOne(1.38506), 100.0, 0.01);
}

TEST_F(TedsOnExpertTest, RtdCoefficientAThatIsNotPositiveIsWrittenThenRefused) {
    addChannel({"nQZTOVK100::tRTDExpert"});
    tStatus2 status;
    tTedsRTDSensor sensor(sheet({rtd(-0.0039f, -5.775e-7f, -4.183e-12f)}), status);
    sensor.configureExpert(top(), status);
    // The decoder's write goes through with a negative coefficient, as the attribute takes it at
    // that point. The check is made when the task is verified, so a clean status from
    // configureExpert() doesn't mean the settings are usable.
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_EQ(nQZTEST::doubleOf(get(kAttrRtdA)), double{-0.0039f});
    task.verify(status);
    ASSERT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    // The range error has to name coefficient A, so that the user can tell which of the values
    // from the data sheet was refused.
    ASSERT_NE(rangeErrorOf(status), nullptr);
    EXPECT_EQ(rangeErrorOf(status)->getAttributeID(), kAttrRtdA);
}

} // namespace
