// The sensors whose voltage is proportional to their quantity: accelerometer, velocity sensor, IEPE
// force sensor and eddy-current probe, on the host's task over the simulated device's voltage
// channel. One table of published sensitivities against what they must read, the couplings each
// needs, the values in use before a verification, and the dB references.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhlx/tAttribute.h"
#include "qzhost/tAttributeValue.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "support/expertTask.h"
#include "tAccelerometerExpert.h"
#include "tLinearSensorExpert.h"

using namespace nQZCABA100;
using nQZHLX200::kAttributeStateDefault;
using nQZHLX200::kAttributeStateExpert;
using nQZHLX200::kAttributeStateUser;
using nQZHLX200::tAttribute;
using nQZTEST::doubleOf;
using nQZTEST::rangeErrorOf;
using nQZTOVK100::tAccelerometerExpert;
using nQZTOVK100::tLinearSensitivity;
using nQZTOVK100::tLinearSensorExpert;
using nQZTOVK100::tTovkan;
using nQZTOVK100::tTransducerExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

constexpr char kAccelerometer[] = "nQZTOVK100::tAccelerometerExpert";
constexpr char kVelocity[] = "nQZTOVK100::tVelocityIEPESensorExpert";
constexpr char kForce[] = "nQZTOVK100::tIEPEForceSensorExpert";
constexpr char kEddyProbe[] = "nQZTOVK100::tEddyCurrentProxExpert";

class LinearSensorTest : public nQZTEST::ExpertTaskTest {
protected:
    // The channel chN on Dev1/aiN (ch0 on ai0 unless another is asked for).
    void build(const char* expertClass, int index = 0) {
        const std::u16string digit(1, char16_t(u'0' + index));
        addChannel({expertClass}, (u"Dev1/ai" + digit).c_str(), (u"ch" + digit).c_str());
        expert = findExpert<tTransducerExpert>();
        ASSERT_NE(expert, nullptr);
    }
    const tLinearSensitivity& sensitivity() {
        // Every expert of these tests is one.
        return static_cast<tLinearSensorExpert*>(expert)->getSensitivity();
    }
    // One value through the expert alone, from the device's volts or back to them.
    double up(double volts, tStatus2& status) {
        int32_t inverted = 0;
        return expert->scale(volts, 2, tTovkan::kScaleFromBottomToHere, 0, inverted, status);
    }
    double down(double value, tStatus2& status) {
        int32_t inverted = 0;
        return expert->scale(value, 2, tTovkan::kScaleFromTopToHere, 0, inverted, status);
    }
    tAttribute<int32_t>& coupling() { return *attribute<tAttribute<int32_t>>(kAttrCoupling); }
    tStatus2 verification() {
        tStatus2 status;
        task.verify(status);
        return status;
    }

    tTransducerExpert* expert = nullptr;
};

// Published sensitivities, in the units the data sheets give them, against the normalised value
// and what one volt reads in the expert's units (g, m/s, N, m).
struct tAccuracyCase {
    const char* what;
    const char* expertClass;
    int32_t sensitivityID;
    double sensitivity;
    int32_t unitsID;
    int32_t units;
    double normalized;
    double oneVolt;
};

const tAccuracyCase kAccuracy[] = {
    {"accelerometer 100 mV/g", kAccelerometer, kAttrAccelSensitivity, 100.0, kAttrAccelSensitivityUnits,
     kAccelSensMilliVoltsPerG, 100.0, 10.0},
    {"accelerometer 0.1 V/g", kAccelerometer, kAttrAccelSensitivity, 0.1, kAttrAccelSensitivityUnits,
     kAccelSensVoltsPerG, 100.0, 10.0},
    {"velocity 100 mV per in/s", kVelocity, kAttrVelocitySensitivity, 100.0, kAttrVelocitySensitivityUnits,
     kVelocitySensMilliVoltsPerInchPerSecond, 3.937007874015748, 0.254},
    {"velocity 100 mV per mm/s", kVelocity, kAttrVelocitySensitivity, 100.0, kAttrVelocitySensitivityUnits,
     kVelocitySensMilliVoltsPerMmPerSecond, 100.0, 0.01},
    {"force 10 mV/lbf", kForce, kAttrForceSensitivity, 10.0, kAttrForceSensitivityUnits,
     kForceSensMilliVoltsPerPound, 2.2480892365533913, 444.8222},
    {"force 10 mV/N", kForce, kAttrForceSensitivity, 10.0, kAttrForceSensitivityUnits,
     kForceSensMilliVoltsPerNewton, 10.0, 100.0},
    {"eddy probe 200 mV/mil", kEddyProbe, kAttrEddyProbeSensitivity, 200.0, kAttrEddyProbeSensitivityUnits,
     kEddySensMilliVoltsPerMil, 7.87401574, 0.00012700000012954},
    {"eddy probe 8 V/mm", kEddyProbe, kAttrEddyProbeSensitivity, 8.0, kAttrEddyProbeSensitivityUnits,
     kEddySensVoltsPerMm, 8.0, 0.000125},
};

using nQZTEST::PrintTo;

class LinearSensorAccuracy : public LinearSensorTest, public ::testing::WithParamInterface<tAccuracyCase> {};

// The normalised sensitivity, the scale the host converts with, the single-value conversions both
// ways, and the range pushed to the device in volts.
TEST_P(LinearSensorAccuracy, OneVoltReadsThePublishedValue) {
    const tAccuracyCase& c = GetParam();
    build(c.expertClass);
    set(c.unitsID, int64_t{c.units});
    set(c.sensitivityID, c.sensitivity);
    set(kAttrMin, 0.0);
    set(kAttrMax, 2.0 * c.oneVolt);
    verify();
    const double relative = 1e-8;
    EXPECT_NEAR(sensitivity().normalized(), c.normalized, c.normalized * relative);
    EXPECT_NEAR(sensitivity().expression().getM(), c.oneVolt, c.oneVolt * relative);
    EXPECT_NEAR(convertOne(1.0), c.oneVolt, c.oneVolt * relative);
    tStatus2 status;
    EXPECT_NEAR(up(1.0, status), c.oneVolt, c.oneVolt * relative);
    EXPECT_NEAR(down(c.oneVolt, status), 1.0, relative);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    EXPECT_NEAR(deviceChannel()->getMaximumAttribute().getDesiredValue(), 2.0, relative);
}

INSTANTIATE_TEST_SUITE_P(Published, LinearSensorAccuracy, ::testing::ValuesIn(kAccuracy));

// The stored pound-force factor: 444.8222 N read in pounds-force through the analog-input custom
// scale above is 100.0000086, 8.6e-8 above the 100 an exact factor would give; the user's limits in
// pounds-force go down as the volts the sensor gives for them.
TEST_F(LinearSensorTest, TenMillivoltsPerPoundForceReadsOneHundredPoundsForceAtOneVolt) {
    setDeviceDefault(u"ai0", kAttrUsageType, int64_t{kUsageForceIepe});
    addChannel({"nQZTOVK100::tAIcustomScaleExpert", kForce});
    set(kAttrForceSensitivityUnits, int64_t{kForceSensMilliVoltsPerPound});
    set(kAttrForceSensitivity, 10.0);
    set(kAttrForceUnits, int64_t{kUnitsPounds});
    set(kAttrMin, -400.0);
    set(kAttrMax, 400.0);
    verify();
    EXPECT_NEAR(convertOne(1.0), 100.0000086, 1e-7);
    EXPECT_NEAR(deviceChannel()->getMaximumAttribute().getDesiredValue(), 4.0, 1e-6);
}

// A changed sensitivity is normalised again at the next verification and the range goes down again.
TEST_F(LinearSensorTest, AChangedSensitivityTakesEffectAtTheNextVerification) {
    build(kAccelerometer);
    set(kAttrAccelSensitivity, 100.0);
    set(kAttrMin, -20.0);
    set(kAttrMax, 20.0);
    verify();
    EXPECT_NEAR(convertOne(1.0), 10.0, 1e-12);
    EXPECT_NEAR(deviceChannel()->getMaximumAttribute().getDesiredValue(), 2.0, 1e-12);
    set(kAttrAccelSensitivity, 50.0);
    verify();
    EXPECT_NEAR(convertOne(1.0), 20.0, 1e-12);
    EXPECT_NEAR(deviceChannel()->getMaximumAttribute().getDesiredValue(), 1.0, 1e-12);
}

// Before any verification the conversions use the sensitivity as configured, normalised by its units.
TEST_F(LinearSensorTest, BeforeAVerificationTheConfiguredSensitivityIsInUse) {
    int index = 0;
    for (const tAccuracyCase& c : kAccuracy) {
        SCOPED_TRACE(c.what);
        build(c.expertClass, index++);
        set(c.unitsID, int64_t{c.units});
        set(c.sensitivityID, c.sensitivity);
        EXPECT_EQ(sensitivity().normalized(), 0.0);
        tStatus2 status;
        EXPECT_NEAR(up(1.0, status), c.oneVolt, c.oneVolt * 1e-8);
        EXPECT_NEAR(down(c.oneVolt, status), 1.0, 1e-8);
        EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
    }
}

// A sensitivity that normalises to an infinity cannot divide: -200077 naming it, in a conversion
// before verification and at verification, and nothing is pushed.
TEST_F(LinearSensorTest, ASensitivityThatCannotDivideIsRefusedNamingIt) {
    build(kAccelerometer);
    set(kAttrAccelSensitivityUnits, int64_t{kAccelSensVoltsPerG});
    set(kAttrAccelSensitivity, 1e306);
    tStatus2 early;
    EXPECT_EQ(up(1.0, early), 1.0);
    EXPECT_EQ(early.getCode(), kErrorValueOutOfRange) << renderStatus(early);
    const tStatus2 status = verification();
    ASSERT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    const auto* range = rangeErrorOf(status);
    ASSERT_NE(range, nullptr) << renderStatus(status);
    EXPECT_EQ(range->getAttributeID(), kAttrAccelSensitivity);
    EXPECT_EQ(range->getRejectedValue(), 1e306);
    EXPECT_LT(range->getMaximum(), 1e306);
    EXPECT_NE(renderStatus(status).find("\"ch0\""), std::string::npos) << renderStatus(status);
    EXPECT_NE(deviceChannel()->getMaximumAttribute().getState(), kAttributeStateExpert);
}

// IEPE sensors suggest AC coupling: a device default becomes AC, a user's choice stays. The probe
// requires DC: a device default becomes DC, a user's DC stays, a user's AC is refused naming the
// coupling and the probe's measurement, and the range is not pushed.
struct tCouplingCase {
    const char* what;
    const char* expertClass;
    int32_t deviceDefault;
    bool userSets;
    int32_t user;
    int32_t code;
    int32_t coupling;
    int32_t state;
};

const tCouplingCase kCouplings[] = {
    {"accelerometer, device default", kAccelerometer, kCouplingDc, false, 0, 0, kCouplingAc,
     kAttributeStateExpert},
    {"accelerometer, user's DC", kAccelerometer, kCouplingAc, true, kCouplingDc, 0, kCouplingDc,
     kAttributeStateUser},
    {"velocity, device default", kVelocity, kCouplingDc, false, 0, 0, kCouplingAc, kAttributeStateExpert},
    {"force, device default", kForce, kCouplingDc, false, 0, 0, kCouplingAc, kAttributeStateExpert},
    {"force, user's DC", kForce, kCouplingDc, true, kCouplingDc, 0, kCouplingDc, kAttributeStateUser},
    {"probe, device default", kEddyProbe, kCouplingAc, false, 0, 0, kCouplingDc, kAttributeStateExpert},
    {"probe, user's DC", kEddyProbe, kCouplingAc, true, kCouplingDc, 0, kCouplingDc, kAttributeStateUser},
    {"probe, user's AC", kEddyProbe, kCouplingDc, true, kCouplingAc, kErrorCouplingConflict, kCouplingAc,
     kAttributeStateUser},
};

class LinearSensorCoupling : public LinearSensorTest, public ::testing::WithParamInterface<tCouplingCase> {};

TEST_P(LinearSensorCoupling, IsSuggestedOrRequiredAsTheSensorNeeds) {
    const tCouplingCase& c = GetParam();
    setDeviceDefault(u"ai0", kAttrCoupling, int64_t{c.deviceDefault});
    build(c.expertClass);
    if (c.userSets)
        set(kAttrCoupling, int64_t{c.user});
    const tStatus2 status = verification();
    EXPECT_EQ(status.getCode(), c.code) << renderStatus(status);
    EXPECT_EQ(coupling().getCurrentValue(), c.coupling);
    EXPECT_EQ(coupling().getState(), c.state);
    if (c.code == 0)
        return;
    const std::string text = renderStatus(status);
    EXPECT_NE(text.find("attribute kAttrCoupling (100) = 10045 conflicts with attribute kAttrUsageType "
                        "(1685) = 14835"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"ch0\""), std::string::npos) << text;
    EXPECT_EQ(deviceChannel()->getMaximumAttribute().getState(), kAttributeStateDefault);
}

INSTANTIATE_TEST_SUITE_P(Sensors, LinearSensorCoupling, ::testing::ValuesIn(kCouplings));

// A dB reference of 0 is accepted; a negative one the user set fails the verification naming it.
TEST_F(LinearSensorTest, ANegativeDbReferenceIsRefused) {
    int index = 0;
    for (const auto& [expertClass, reference] :
         {std::pair{kAccelerometer, kAttrAccelDbReference}, std::pair{kVelocity, kAttrVelocityDbReference}}) {
        SCOPED_TRACE(expertClass);
        build(expertClass, index++);
        EXPECT_EQ(doubleOf(get(reference)), 1.0);
        set(reference, 0.0);
        EXPECT_EQ(verification().getCode(), 0);
        set(reference, -1.0);
        const tStatus2 status = verification();
        EXPECT_EQ(status.getCode(), kErrorNegativeDbReference) << renderStatus(status);
        const std::string text = renderStatus(status);
        EXPECT_NE(text.find("(" + std::to_string(reference) + ") = -1"), std::string::npos) << text;
        EXPECT_NE(text.find("\"ch" + std::to_string(index - 1) + "\""), std::string::npos) << text;
        set(reference, 0.0);
    }
}

// A data sheet whose own scale the accelerometer does not consult.
class tNoSensor : public nQZTOVK100::iTedsSensor {
public:
    void configureExpert(nQZHLX200::iChannelExpert&, tStatus2&) override {}
    nQZTOVK100::tTedsCalibrationPolynomial* getCalibrationPolynomial() const override { return nullptr; }
    nQZTOVK100::tTedsCalibrationTable* getCalibrationTable() const override { return nullptr; }
    uint32_t getScaleType() const override { return 0; }
    nQZTOVK100::tTedsLinearScale getLinearScale(tStatus2&) const override { return {-1.0, -1.0}; }
};

// The data sheet's linear scale of an accelerometer, in g per volt from either unit.
TEST_F(LinearSensorTest, TheAccelerometersTedsScaleFollowsItsSensitivityUnits) {
    build(kAccelerometer);
    auto* accelerometer = findExpert<tAccelerometerExpert>();
    tNoSensor sensor;
    for (const auto& [units, value] :
         {std::pair{kAccelSensMilliVoltsPerG, 100.0}, std::pair{kAccelSensVoltsPerG, 0.1}}) {
        set(kAttrAccelSensitivityUnits, int64_t{units});
        set(kAttrAccelSensitivity, value);
        tStatus2 status;
        const nQZTOVK100::tTedsLinearScale scale =
            accelerometer->getLinearScalingCoefficients(sensor, status);
        EXPECT_NEAR(scale.slope, 10.0, 1e-12) << units;
        EXPECT_EQ(scale.offset, 0.0);
    }
}

// A velocity sensor has no normalised input for a TEDS linear expression.
TEST_F(LinearSensorTest, AVelocitySensorOffersNoNormalizedInput) {
    build(kVelocity);
    tStatus2 status;
    EXPECT_EQ(expert->getNormalizedInputExpression(status), nullptr);
    EXPECT_EQ(status.getCode(), kErrorMeasurementTypeNotSupported);
}

} // namespace
