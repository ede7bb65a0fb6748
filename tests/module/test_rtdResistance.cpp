// The RTD and resistance experts on the host's task over the simulated device's voltage channel:
// created by class name, set as a user would and verified; what goes down to the device, what
// comes back, the connection diagrams, and the refusals (no internal excitation, no excitation
// attribute, custom coefficients the inverse cannot use, currents that cannot divide).
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "qzcaba/namedConstants.h"
#include "qzhlx/expertInterfaces.h"
#include "qzhlx/tContinuousRangeErrorDescription.h"
#include "qzhost/tSimulatedChannelExpert.h"
#include "qzhost/tSimulatedCounterChannel.h"
#include "qzhost/tSimulatedDevice.h"
#include "qzhost/tTask.h"
#include "qztrax/renderStatus.h"
#include "qztrax/tStatus2.h"
#include "support/expertTask.h"
#include "support/module/linearTestExpert.h"
#include "support/testClass.h"
#include "tRTDExpert.h"
#include "tResistanceExpert.h"
#include "tTransducerExpert.h"

using namespace nQZCABA100;
using namespace nQZHLX200;
using nQZHOST::tAttributeValue;
using nQZHOST::tSimulatedChannelExpert;
using nQZHOST::tTask;
using nQZKOB100::tClassID;
using nQZKOB100::tClassImplementation;
using nQZKOB100::tObject;
using nQZTOVK100::tResistanceExpert;
using nQZTOVK100::tRTDExpert;
using nQZTRAX100::renderStatus;
using nQZTRAX100::tStatus2;

namespace {

constexpr char kRTDClass[] = "nQZTOVK100::tRTDExpert";
constexpr char kResistanceClass[] = "nQZTOVK100::tResistanceExpert";
using nQZTEST::kFahrenheitTestExpertClass;

constexpr double kA3851 = 0.0039083;
constexpr double kB3851 = -5.775e-07;
constexpr double kC3851 = -4.183e-12;

// The voltage a range limit goes down as: (R0 (1 + A T + B T^2 + C (T - 100) T^3) + leads) I, the
// C term below 0 degC only, the leads those the wiring leaves in.
double rtdVolts(double t, double r0, double a, double b, double current, double c = kC3851,
                double leads = 0.0) {
    const double cold = t < 0.0 ? c * (t - 100.0) * t * t * t : 0.0;
    return (r0 * (1.0 + a * t + b * t * t + cold) + leads) * current;
}

using nQZTEST::PrintTo;
using nQZTEST::rangeErrorOf;

// The shared task fixture with the two experts and the device channel at hand.
class ResistiveOnTaskTest : public nQZTEST::ExpertTaskTest {
protected:
    // The channel is added first because the three pointers are looked up in what that creates.
    // The first class in the list is the top of the stack. Tests use just the expert pointer that
    // matches a class they listed.
    void build(const std::vector<std::string>& classes, const char16_t* physical = u"Dev1/ai0") {
        addChannel(classes, physical);
        channel = deviceChannel();
        rtd = findExpert<tRTDExpert>();
        resistance = findExpert<tResistanceExpert>();
    }
    double number(int32_t attributeID) { return nQZTEST::doubleOf(get(attributeID)); }
    std::u16string text(int32_t attributeID) { return nQZTEST::textOf(get(attributeID)); }
    std::vector<std::u16string> texts(int32_t attributeID) { return nQZTEST::textsOf(get(attributeID)); }
    // Reads the attribute on the device channel itself, below the experts. Use own() for the
    // expert side; the two can differ, as when 0.9 mA is asked for and 1 mA is applied.
    template <class T> tAttribute<T>& onDevice(int32_t attributeID) {
        tStatus2 status;
        auto* found = attributeCast<tAttribute<T>>(channel->getAttribute(attributeID, status));
        EXPECT_NE(found, nullptr) << attributeID;
        return *found;
    }
    template <class T> tAttribute<T>& own(int32_t attributeID) {
        return *attribute<tAttribute<T>>(attributeID);
    }
    // External excitation: the device is told the source and the wiring, never the current.
    void expectOnlySourceAndWiringPushed() {
        // The expert state marks a device attribute that an expert has written. Checking the state
        // instead of the value also catches a push of a value that happens to equal the device's
        // default.
        EXPECT_EQ(onDevice<int32_t>(kAttrExcitationSource).getState(), kAttributeStateExpert);
        EXPECT_EQ(onDevice<int32_t>(kAttrResistanceConfiguration).getState(), kAttributeStateExpert);
        EXPECT_NE(onDevice<int32_t>(kAttrExcitationKind).getState(), kAttributeStateExpert);
        EXPECT_NE(onDevice<double>(kAttrExcitationValue).getState(), kAttributeStateExpert);
    }
    // A Pt100 (IEC 60751 set) with internal excitation of 1 mA and four wires.
    void pt100(double minimum, double maximum) {
        set(kAttrRtdType, int64_t{kRtdTypeAlpha3851});
        set(kAttrExcitationSource, int64_t{kValueInternal});
        set(kAttrMin, minimum);
        set(kAttrMax, maximum);
    }
    // The expert's own verification over a device channel without excitation attributes (a
    // counter channel); the channel's own lower expert is put back afterwards.
    void verifyOverCounterChannel(nQZTOVK100::tTransducerExpert& expert, tStatus2& status) {
        // The counter channel lives on this stack frame, so the expert's previous lower expert
        // must be put back before returning or the expert would keep a dangling pointer. The
        // expert is verified directly, without the task, because the task's own stack still ends
        // in the voltage channel.
        nQZHOST::tSimulatedCounterChannel counter(nullptr, u"Dev1", u"ch0", u"ctr0", 0);
        nQZHLX200::iChannelExpert* lower = expert.getLowerExpert();
        expert.setLowerExpert(&counter);
        expert.verifyConfiguration(status);
        expert.setLowerExpert(lower);
    }

    // These three are null until build() runs and are borrowed: the fixture does not delete them.
    tSimulatedChannelExpert* channel = nullptr;
    tRTDExpert* rtd = nullptr;
    tResistanceExpert* resistance = nullptr;
};

// ---------------------------------------------------------------------------------------------
// RTD expert

using RTDExpertTest = ResistiveOnTaskTest;

TEST_F(RTDExpertTest, ExternalExcitationPushesOnlyTheSourceAndTheWiring) {
    build({kRTDClass});
    ASSERT_NE(rtd, nullptr);
    int32_t bare = 0;
    EXPECT_STREQ(rtd->getClass(bare).getName(), kRTDClass);
    // No source has been set, so this is the default external excitation. The diagram then has
    // just the measuring pair and no EX terminals, and each terminal name is the connection name
    // followed by the terminal.
    EXPECT_EQ(text(kAttrConnectionName), u"Resistive Temperature Ext Excit");
    EXPECT_EQ(texts(kAttrChannelTerminalNames),
              (std::vector<std::u16string>{u"Resistive Temperature Ext Excit/CH+",
                                           u"Resistive Temperature Ext Excit/CH-"}));
    verify();
    expectOnlySourceAndWiringPushed();
    // The default type 10053 and its set; 0 to 100 degC at 1 mA.
    EXPECT_DOUBLE_EQ(rtd->getCoefficientsInUse().a, 0.0039787);
    // The default set gives 1 + 0.39787 - 0.0058686 = 1.3920014, so 100 degC on 100 ohms at 1 mA
    // must arrive as 0.13920014 V. The current is used for this conversion although it was not
    // pushed to the device.
    EXPECT_DOUBLE_EQ(channel->getMaximumAttribute().getDesiredValue(),
                     rtdVolts(100.0, 100.0, 0.0039787, -5.8686e-07, 0.001));
}

TEST_F(RTDExpertTest, APt100RangeGoesDownAsItsVoltages) {
    build({kRTDClass});
    pt100(0.0, 100.0);
    verify();
    // At 0 degC the polynomial is 1, so the lower limit is simply 100 ohms * 1 mA = 0.1 V.
    EXPECT_NEAR(channel->getMinimumAttribute().getDesiredValue(), 0.1, 1e-12);
    EXPECT_NEAR(channel->getMaximumAttribute().getDesiredValue(), 0.1385055, 1e-9);
    // With internal excitation the device has to supply the current, so kind and value are pushed
    // as well, in contrast to expectOnlySourceAndWiringPushed().
    EXPECT_EQ(onDevice<int32_t>(kAttrExcitationKind).getState(), kAttributeStateExpert);
    EXPECT_EQ(onDevice<double>(kAttrExcitationValue).getState(), kAttributeStateExpert);
    // The scale the host's RTD scaler gets.
    const auto& expression = rtd->getRTDScaleExpression();
    EXPECT_DOUBLE_EQ(expression.getExcitationCurrent(), 0.001);
    EXPECT_DOUBLE_EQ(expression.getR0(), 100.0);
    EXPECT_DOUBLE_EQ(expression.getA(), kA3851);
    EXPECT_DOUBLE_EQ(expression.getC(), -4.183e-12);
    // pt100() leaves the wiring alone, so four wires is the default reaching the scale.
    EXPECT_EQ(expression.getResistanceConfiguration(), 4);
    EXPECT_NE(expression.getInputPtr(), nullptr);
    // A single value up the stack: 138.5055 ohms is about 100 degC.
    tStatus2 status;
    int32_t inverted = 0;
    // The same point as the upper limit above, taken the other way: 0.1385055 V over 1 mA is
    // 138.5055 ohms, which the Pt100 curve turns back into 100 degC.
    EXPECT_NEAR(rtd->scale(0.1385055, 0, tRTDExpert::kScaleFromBottomToHere, 0, inverted, status), 100.0,
                0.01);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
}

// The range goes down as the voltage the sensor gives at each limit, leads and C term included,
// so that a temperature comes back up as itself: to rounding at or above 0 degC, within the
// routine's 0.1 degC stopping rule below. Leaving them out, a 2-wire Pt100 with 5 ohm leads and a
// maximum of 250 degC got a range short of its signal and read its maximum back as 238.7.
TEST_F(RTDExpertTest, TemperaturesGoDownAsTheirVoltagesAndComeBackAsThemselves) {
    build({kRTDClass});
    pt100(0.0, 250.0);
    set(kAttrResistanceConfiguration, int64_t{2});
    set(kAttrLeadWireResistance, 5.0);
    verify();
    EXPECT_NEAR(channel->getMaximumAttribute().getDesiredValue(),
                rtdVolts(250.0, 100.0, kA3851, kB3851, 0.001, kC3851, 10.0), 1e-12);
    // The device's range covers the signal: the limits read back reach the user's.
    EXPECT_GE(number(kAttrMax), 250.0);
    EXPECT_LE(number(kAttrMin), 0.0);
    for (int64_t wires : {2, 3, 4}) {
        SCOPED_TRACE(wires);
        set(kAttrResistanceConfiguration, wires);
        verify();
        for (double t : {-240.0, -200.0, -100.0, -0.5, 0.0, 100.0, 250.0, 800.0}) {
            SCOPED_TRACE(t);
            tStatus2 status;
            int32_t inverted = 0;
            const double volts = rtd->scale(t, 0, tRTDExpert::kScaleFromTopToHere, 0, inverted, status);
            const double leads = wires == 2 ? 10.0 : wires == 3 ? 5.0 : 0.0;
            EXPECT_NEAR(volts, rtdVolts(t, 100.0, kA3851, kB3851, 0.001, kC3851, leads), 1e-15);
            const double back = rtd->scale(volts, 0, tRTDExpert::kScaleFromBottomToHere, 0, inverted, status);
            EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
            EXPECT_NEAR(back, t, t >= 0.0 ? 1e-9 : 0.1);
        }
    }
}

TEST_F(RTDExpertTest, TheCustomTypeUsesTheUsersCoefficientsAndOthersIgnoreThem) {
    build({kRTDClass});
    set(kAttrRtdA, 0.004);
    set(kAttrRtdB, -6e-07);
    set(kAttrRtdC, -5e-12);
    verify();
    // The type is still the default one, so its table value stays in use although the user has
    // already set A to 0.004.
    EXPECT_DOUBLE_EQ(rtd->getCoefficientsInUse().a, 0.0039787);
    set(kAttrRtdType, int64_t{kRtdTypeCustom});
    verify();
    EXPECT_DOUBLE_EQ(rtd->getCoefficientsInUse().a, 0.004);
    EXPECT_DOUBLE_EQ(rtd->getRTDScaleExpression().getB(), -6e-07);
    // A change of a custom coefficient alone reaches the scale and the device.
    set(kAttrRtdA, 0.0045);
    verify();
    EXPECT_DOUBLE_EQ(rtd->getRTDScaleExpression().getA(), 0.0045);
    // Now 1 + 0.45 - 0.006 = 1.444, so the limit moves from 0.1394 V to 0.1444 V. Neither the type
    // nor the range attributes changed between the two verifications, so the coefficient itself
    // has to trigger the new push.
    EXPECT_DOUBLE_EQ(channel->getMaximumAttribute().getDesiredValue(),
                     rtdVolts(100.0, 100.0, 0.0045, -6e-07, 0.001));
}

// Changing what the pushed voltages depend on after a build pushes the range again, and the
// read-back is made with limits for the new settings (a Pt100 changed to a Pt1000 read back
// about -242 to -200 degC when the device kept the Pt100's range).
struct tRTDParameterChangeCase {
    const char* what;
    int32_t attributeID;
    tAttributeValue value;
    double r0, a, b, c, current;
};

const tRTDParameterChangeCase kRTDParameterChangeCases[] = {
    {"R0", kAttrRtdR0, 1000.0, 1000.0, kA3851, kB3851, kC3851, 0.001},
    {"type", kAttrRtdType, int64_t{kRtdTypeAlpha3750}, 100.0, 0.00381, -6.02e-07, -6e-12, 0.001},
    {"excitation", kAttrExcitationValue, 0.002, 100.0, kA3851, kB3851, kC3851, 0.002},
    {"actual excitation", kAttrActualExcitationValue, 0.0005, 100.0, kA3851, kB3851, kC3851, 0.0005},
};

class RTDParameterChangeTest : public RTDExpertTest,
                               public ::testing::WithParamInterface<tRTDParameterChangeCase> {};

TEST_P(RTDParameterChangeTest, AParameterChangeAfterABuildPushesTheRangeAgain) {
    const tRTDParameterChangeCase& c = GetParam();
    build({kRTDClass});
    pt100(-200.0, 800.0);
    verify();
    set(c.attributeID, c.value);
    verify();
    EXPECT_NEAR(channel->getMaximumAttribute().getDesiredValue(), rtdVolts(800.0, c.r0, c.a, c.b, c.current),
                1e-12);
    EXPECT_NEAR(channel->getMinimumAttribute().getDesiredValue(),
                rtdVolts(-200.0, c.r0, c.a, c.b, c.current, c.c), 1e-12);
    EXPECT_NEAR(rtd->getElectricalHigh(), rtdVolts(800.0, c.r0, c.a, c.b, c.current), 1e-12);
    // The device's range covers the new voltages; the read-back reaches the top of the scale.
    EXPECT_NEAR(number(kAttrMax), 800.0, 1e-6);
    EXPECT_LT(number(kAttrMin), -200.0);
    EXPECT_DOUBLE_EQ(rtd->getRTDScaleExpression().getExcitationCurrent(), c.current);
    EXPECT_DOUBLE_EQ(rtd->getRTDScaleExpression().getR0(), c.r0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RTDParameterChangeTest, ::testing::ValuesIn(kRTDParameterChangeCases));

TEST_F(RTDExpertTest, AnUnsetActualExcitationMirrorsTheExcitationValue) {
    build({kRTDClass});
    set(kAttrExcitationValue, 0.0005);
    // The source is external here, so the device has no say in the current and 0.5 mA is taken as
    // configured.
    verify();
    EXPECT_DOUBLE_EQ(rtd->getExcitationInUse(), 0.0005);
    EXPECT_DOUBLE_EQ(number(kAttrActualExcitationValue), 0.0005);
    // A mirrored value still counts as a default. If it were recorded as set by the user, it would
    // stop following the excitation value.
    EXPECT_EQ(own<double>(kAttrActualExcitationValue).getState(), kAttributeStateDefault);
    // Once the user sets it, 6133 no longer matters for scaling.
    set(kAttrActualExcitationValue, 0.00025);
    set(kAttrExcitationValue, 0.002);
    verify();
    // The explicit 0.25 mA wins even though the excitation value was changed to 2 mA after it.
    EXPECT_DOUBLE_EQ(rtd->getExcitationInUse(), 0.00025);
    EXPECT_DOUBLE_EQ(rtd->getRTDScaleExpression().getExcitationCurrent(), 0.00025);
}

TEST_F(RTDExpertTest, TheCurrentTheDeviceAppliesReplacesTheOneAskedFor) {
    build({kRTDClass});
    pt100(0.0, 100.0);
    // The device supplies 0.5 mA or 1 mA, not 0.9 mA.
    set(kAttrExcitationValue, 0.0009);
    verify();
    // The device answers the 0.9 mA it was given with 1 mA, and scaling must use that answer.
    // Dividing by 0.9 mA instead would make resistances read about 11 percent high.
    EXPECT_DOUBLE_EQ(onDevice<double>(kAttrExcitationValue).getCurrentValue(), 0.001);
    EXPECT_DOUBLE_EQ(number(kAttrExcitationValue), 0.001);
    // The request is kept beside the applied value: reading the attribute gives 1 mA, while its
    // desired value is still the 0.9 mA the user set.
    EXPECT_DOUBLE_EQ(own<double>(kAttrExcitationValue).getDesiredValue(), 0.0009);
    EXPECT_DOUBLE_EQ(rtd->getExcitationInUse(), 0.001);
    EXPECT_DOUBLE_EQ(rtd->getRTDScaleExpression().getExcitationCurrent(), 0.001);
    // The electrical high belongs to 800 degC, the top of the RTD's scale, although the user's
    // range stops at 100 degC. That makes it 0.375704 V.
    EXPECT_NEAR(rtd->getElectricalHigh(), rtdVolts(800.0, 100.0, kA3851, kB3851, 0.001), 1e-12);
}

TEST_F(RTDExpertTest, InternalExcitationOnADeviceWithoutExcitationKindFails) {
    build({kRTDClass});
    set(kAttrExcitationSource, int64_t{kValueInternal});
    tStatus2 status;
    verifyOverCounterChannel(*rtd, status);
    EXPECT_EQ(status.getCode(), kErrorExcitationValueUnavailable) << renderStatus(status);
    const std::string rendered = renderStatus(status);
    EXPECT_NE(rendered.find("\"ch0\""), std::string::npos) << rendered;
    EXPECT_NE(rendered.find("component GUID"), std::string::npos) << rendered;
    // The task was not verified here, so the real channel, back in place by now, must show no
    // range written by an expert.
    EXPECT_NE(channel->getMaximumAttribute().getState(), kAttributeStateExpert);
}

TEST_F(RTDExpertTest, ACustomANotAboveZeroIsRefusedNamingIt) {
    build({kRTDClass});
    set(kAttrRtdType, int64_t{kRtdTypeCustom});
    // The slope of the curve at 0 degC is R0 * A, so with A at zero or below the resistance does
    // not rise with temperature there. Zero is included to pin the bound as exclusive.
    for (double a : {0.0, -0.0039}) {
        SCOPED_TRACE(a);
        set(kAttrRtdA, a);
        // A fresh status for each value keeps the error of one pass from being taken for that of
        // the next.
        tStatus2 status;
        task.verify(status);
        ASSERT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
        const auto* range = rangeErrorOf(status);
        ASSERT_NE(range, nullptr) << renderStatus(status);
        EXPECT_EQ(range->getAttributeID(), kAttrRtdA);
        EXPECT_DOUBLE_EQ(range->getRejectedValue(), a);
        EXPECT_NE(renderStatus(status).find("\"ch0\""), std::string::npos) << renderStatus(status);
        // Nor does a single value get through the unusable set.
        tStatus2 scaled;
        int32_t inverted = 0;
        // After the refused verification a direct conversion must report the same error, and its
        // return value must still be finite instead of a NaN or infinity from the inverse.
        const double value = rtd->scale(0.1, 0, tRTDExpert::kScaleFromBottomToHere, 1, inverted, scaled);
        EXPECT_EQ(scaled.getCode(), kErrorValueOutOfRange);
        EXPECT_TRUE(std::isfinite(value));
    }
}

// A custom set whose range converts to no finite voltage, or not back, is refused at verification
// naming the coefficient (or R0) to blame and the channel; before, these verified with null limits read
// back and a single value of 18.5 mV converting to 637 degC.
TEST_F(RTDExpertTest, ACustomSetTheRangeCannotConvertIsRefusedNamingTheCoefficient) {
    struct {
        const char* what;
        int32_t attributeID;
        double value;
        const char* told;
    } cases[] = {
        {"A tiny", kAttrRtdA, 1e-8, "kAttrRtdA (4112) = 1e-08"},
        {"A below the bound told", kAttrRtdA, 1e-320,
         "value 1e-320 of kAttrRtdA (4112) is outside [1e-300, inf)"},
        {"C huge", kAttrRtdC, 1e300, "kAttrRtdC (4115) = 1e+300"},
        // A sound set with an R0 whose range does not convert back: R0 is to blame, not A.
        {"R0 huge", kAttrRtdR0, 1e300, "kAttrRtdR0 (4144) = 1e+300"},
    };
    build({kRTDClass});
    set(kAttrRtdType, int64_t{kRtdTypeCustom});
    set(kAttrRtdA, kA3851);
    set(kAttrRtdB, kB3851);
    set(kAttrRtdC, kC3851);
    verify();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double before = nQZTEST::doubleOf(get(c.attributeID));
        set(c.attributeID, c.value);
        tStatus2 status;
        task.verify(status);
        const std::string rendered = renderStatus(status);
        EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << rendered;
        EXPECT_NE(rendered.find(c.told), std::string::npos) << rendered;
        EXPECT_NE(rendered.find("\"ch0\""), std::string::npos) << rendered;
        EXPECT_EQ(task.getScaler(u"ch0"), nullptr);
        set(c.attributeID, before);
    }
    verify();
}

// A setting that takes the pushed range beyond what the device takes is named beside the limit
// the device refused; before, only kAttrMax was.
TEST_F(RTDExpertTest, ASettingThatTakesTheRangeBeyondTheDeviceIsNamed) {
    // Custom coefficients so large that the range no longer converts are refused before the push.
    struct {
        const char* what;
        int32_t attributeID;
        double value;
        bool custom;
        const char* told;
    } cases[] = {
        {"R0", kAttrRtdR0, 1e308, false, "kAttrRtdR0 (4144) = 1e+308"},
        {"custom A", kAttrRtdA, 10.0, true, "kAttrRtdA (4112) = 10"},
        {"custom B", kAttrRtdB, 0.1, true, "kAttrRtdB (4113) = 0.1"},
        {"excitation", kAttrExcitationValue, 1e308, false, "kAttrExcitationValue (6133) = 1e+308"},
        {"actual excitation", kAttrActualExcitationValue, 1e308, false,
         "kAttrActualExcitationValue (6275) = 1e+308"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string name = u"rtd" + std::u16string(1, char16_t(u'0' + index));
        const std::u16string physical = u"Dev1/ai" + std::u16string(1, char16_t(u'0' + index++));
        addChannel({kRTDClass}, physical.c_str(), name.c_str());
        if (c.custom) {
            set(kAttrRtdType, int64_t{kRtdTypeCustom});
            set(kAttrRtdA, kA3851);
            set(kAttrRtdB, kB3851);
            set(kAttrRtdC, kC3851);
        }
        set(c.attributeID, c.value);
        tStatus2 status;
        task.verifyChannel(name.c_str(), status);
        const std::string rendered = renderStatus(status);
        EXPECT_EQ(status.getCode(), kErrorValueOutOfRange) << rendered;
        EXPECT_NE(rendered.find("kAttrMax (6109)"), std::string::npos) << rendered;
        EXPECT_NE(rendered.find(c.told), std::string::npos) << rendered;
    }
}

// Before the first verification the conversions use the configured current and set; the limits
// check reports in the units of the top of the stack.
TEST_F(RTDExpertTest, AScaleBeforeVerificationUsesTheConfiguredSettings) {
    build({kRTDClass});
    set(kAttrRtdType, int64_t{kRtdTypeAlpha3851});
    tStatus2 status;
    int32_t inverted = 0;
    // There is deliberately no verify() before this. The two calls are inverses of each other:
    // 0.1385055 V up to 100 degC, then 100 degC down to 0.1385055 V.
    EXPECT_NEAR(rtd->scale(0.1385055, 0, tRTDExpert::kScaleFromBottomToHere, 1, inverted, status), 100.0,
                0.01);
    EXPECT_NEAR(rtd->scale(100.0, 2, tRTDExpert::kScaleFromTopToHere, 1, inverted, status), 0.1385055, 1e-9);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);
}

// The value set and the bounds expected in the error are both in the units of the top of the
// stack, which are degF when the Fahrenheit expert is above.
struct tRTDLimitCase {
    const char* what;
    bool fahrenheitAbove;
    int32_t attributeID;
    double value;
    double low, high;
};

const tRTDLimitCase kRTDLimitCases[] = {
    {"top, minimum", false, kAttrMin, -300.0, -273.15, 800.0},
    {"top, maximum", false, kAttrMax, 900.0, -273.15, 800.0},
    // Past the range check's allowance of 1e-7 but not the conversion's: a bare code before.
    {"top, maximum just beyond", false, kAttrMax, 800.0 + 5e-8, -273.15, 800.0},
    {"under degF, minimum", true, kAttrMin, -508.0, -459.67, 1472.0},
};

class RTDLimitTest : public RTDExpertTest, public ::testing::WithParamInterface<tRTDLimitCase> {};

TEST_P(RTDLimitTest, LimitsOutsideTheRTDsRangeAreReportedInTheTopUnits) {
    const tRTDLimitCase& c = GetParam();
    std::vector<std::string> classes{kRTDClass};
    if (c.fahrenheitAbove)
        classes.insert(classes.begin(), kFahrenheitTestExpertClass);
    build(classes);
    set(c.attributeID, c.value);
    tStatus2 status;
    task.verify(status);
    ASSERT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    const auto* range = rangeErrorOf(status);
    ASSERT_NE(range, nullptr) << renderStatus(status);
    EXPECT_EQ(range->getAttributeID(), c.attributeID);
    EXPECT_NEAR(range->getRejectedValue(), c.value, 1e-9);
    EXPECT_NEAR(range->getMinimum(), c.low, 1e-9);
    EXPECT_NEAR(range->getMaximum(), c.high, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, RTDLimitTest, ::testing::ValuesIn(kRTDLimitCases));

// ---------------------------------------------------------------------------------------------
// Resistance expert

using ResistanceExpertTest = ResistiveOnTaskTest;

TEST_F(ResistanceExpertTest, ExternalExcitationOnlyScales) {
    build({kResistanceClass});
    ASSERT_NE(resistance, nullptr);
    int32_t bare = 0;
    EXPECT_STREQ(resistance->getClass(bare).getName(), kResistanceClass);
    EXPECT_EQ(text(kAttrConnectionName), u"Current Ext Res");
    set(kAttrMin, 0.0);
    set(kAttrMax, 200.0);
    verify();
    expectOnlySourceAndWiringPushed();
    // 200 ohms at the default 1 mA is 0.2 V.
    EXPECT_DOUBLE_EQ(channel->getMaximumAttribute().getDesiredValue(), 0.2);
    // 0.1 V at 1 mA is 100 ohms.
    tStatus2 status;
    const std::vector<double> ohms = task.convertSamples(u"ch0", {0.1, 0.0255}, status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    // Asserted before indexing, since a shorter result would make the reads below run past the
    // end.
    ASSERT_EQ(ohms.size(), 2u);
    EXPECT_NEAR(ohms[0], 100.0, 1e-9);
    EXPECT_NEAR(ohms[1], 25.5, 1e-9);
}

TEST_F(ResistanceExpertTest, TheLeadsTheWiringLeavesInAreTakenOff) {
    build({kResistanceClass});
    set(kAttrExcitationSource, int64_t{kValueInternal});
    set(kAttrResistanceConfiguration, int64_t{2});
    set(kAttrLeadWireResistance, 1.5);
    set(kAttrMin, 0.0);
    set(kAttrMax, 100.0);
    verify();
    // Two wires leave both leads in the measurement: 2 * 1.5 = 3 ohms.
    EXPECT_DOUBLE_EQ(resistance->getLeadOffset(), 3.0);
    // Upwards, ohms = volts / 0.001 - 3, hence a slope of 1000 and an intercept of -3. Downwards
    // the leads are added first, so 0 ohms becomes 0.003 V and 100 ohms becomes 0.103 V.
    EXPECT_DOUBLE_EQ(resistance->getInputScaleExpression().getM(), 1000.0);
    EXPECT_DOUBLE_EQ(resistance->getInputScaleExpression().getB(), -3.0);
    EXPECT_NEAR(channel->getMinimumAttribute().getDesiredValue(), 0.003, 1e-15);
    EXPECT_NEAR(channel->getMaximumAttribute().getDesiredValue(), 0.103, 1e-15);
    EXPECT_EQ(onDevice<int32_t>(kAttrExcitationKind).getState(), kAttributeStateExpert);
    EXPECT_EQ(onDevice<int32_t>(kAttrResistanceConfiguration).getCurrentValue(), 2);
}

// A change of the lead resistance or the wiring after a build reaches the device's range.
struct tWiringChangeCase {
    const char* what;
    int32_t attributeID;
    tAttributeValue value;
    double leadOffset;
};

// Each case starts from two wires with 1.5 ohms per lead, an offset of 3. Raising the lead to 2
// ohms gives 2 * 2 = 4, four wires leave no lead in, and three wires leave one in. The upper limit
// moves from 0.103 V to 0.104, 0.1 and 0.1015 V.
const tWiringChangeCase kWiringChangeCases[] = {
    {"lead", kAttrLeadWireResistance, 2.0, 4.0},
    {"wiring", kAttrResistanceConfiguration, int64_t{4}, 0.0},
    {"three wires", kAttrResistanceConfiguration, int64_t{3}, 1.5},
};

class WiringChangeTest : public ResistanceExpertTest,
                         public ::testing::WithParamInterface<tWiringChangeCase> {};

TEST_P(WiringChangeTest, ALeadOrWiringChangeAfterABuildPushesTheRangeAgain) {
    const tWiringChangeCase& c = GetParam();
    build({kResistanceClass});
    set(kAttrExcitationSource, int64_t{kValueInternal});
    set(kAttrResistanceConfiguration, int64_t{2});
    set(kAttrLeadWireResistance, 1.5);
    set(kAttrMin, 0.0);
    set(kAttrMax, 100.0);
    verify();
    set(c.attributeID, c.value);
    verify();
    EXPECT_DOUBLE_EQ(resistance->getLeadOffset(), c.leadOffset);
    // The range in ohms is unchanged, so a push decided by comparing just the user's limits would
    // leave the old voltages on the device.
    EXPECT_NEAR(channel->getMaximumAttribute().getDesiredValue(), (100.0 + c.leadOffset) * 0.001, 1e-15);
    EXPECT_NEAR(channel->getMinimumAttribute().getDesiredValue(), c.leadOffset * 0.001, 1e-15);
    // The offset enters with opposite signs, added to the limits going down and subtracted from
    // the readings coming up. Both have to change together or readings would be off by the
    // difference.
    EXPECT_DOUBLE_EQ(resistance->getInputScaleExpression().getB(), -c.leadOffset);
}

INSTANTIATE_TEST_SUITE_P(Cases, WiringChangeTest, ::testing::ValuesIn(kWiringChangeCases));

TEST_F(ResistanceExpertTest, TheExcitationInUseFollowsTheUserAndTheDevice) {
    build({kResistanceClass});
    set(kAttrExcitationSource, int64_t{kValueInternal});
    set(kAttrExcitationValue, 0.0009);
    verify();
    // The device's 1 mA replaces the 0.9 mA asked for and shows in 6275.
    EXPECT_DOUBLE_EQ(number(kAttrExcitationValue), 0.001);
    // The user has not set the actual value, so it mirrors what the device applied, not what was
    // requested.
    EXPECT_DOUBLE_EQ(number(kAttrActualExcitationValue), 0.001);
    EXPECT_DOUBLE_EQ(resistance->getExcitationInUse(), 0.001);
    EXPECT_DOUBLE_EQ(resistance->getInputScaleExpression().getM(), 1000.0);
    // The user's actual value wins.
    set(kAttrActualExcitationValue, 0.00098);
    verify();
    EXPECT_DOUBLE_EQ(resistance->getExcitationInUse(), 0.00098);
    // This is about 1020.4 ohms per volt, so 0.1 V now reads as about 102.04 ohms instead of 100.
    // The device's 1 mA no longer matters for scaling.
    EXPECT_DOUBLE_EQ(resistance->getInputScaleExpression().getM(), 1.0 / 0.00098);
}

TEST_F(ResistanceExpertTest, ADeviceWithoutInternalExcitationGivesExcitationUnavailable) {
    // Set before build() so that the default is in place when the channel is created.
    setDeviceDefault(u"ai0", kAttrSimulatedInternalExcitation, int64_t{0});
    build({kResistanceClass});
    set(kAttrExcitationSource, int64_t{kValueInternal});
    tStatus2 status;
    task.verify(status);
    EXPECT_EQ(status.getCode(), kErrorExcitationValueUnavailable) << renderStatus(status);
    const std::string rendered = renderStatus(status);
    EXPECT_NE(rendered.find("\"ch0\""), std::string::npos) << rendered;
    EXPECT_NE(rendered.find("component GUID"), std::string::npos) << rendered;
    // The refused source is put back and no range went down.
    EXPECT_EQ(onDevice<int32_t>(kAttrExcitationSource).getCurrentValue(), kValueExternal);
    EXPECT_NE(channel->getMaximumAttribute().getState(), kAttributeStateExpert);
}

TEST_F(ResistanceExpertTest, InternalExcitationOnADeviceWithoutExcitationValueFails) {
    build({kResistanceClass});
    set(kAttrExcitationSource, int64_t{kValueInternal});
    tStatus2 status;
    verifyOverCounterChannel(*resistance, status);
    EXPECT_EQ(status.getCode(), kErrorExcitationValueUnavailable) << renderStatus(status);
}

// Before the first verification the conversions use the configured current; a device that reports
// no current at all is refused instead of divided by.
TEST_F(ResistanceExpertTest, NoConversionDividesByAnUnusableCurrent) {
    build({kResistanceClass});
    tStatus2 status;
    int32_t inverted = 0;
    // 0.1 V over the configured 1 mA is 100 ohms, without a verification having run.
    EXPECT_DOUBLE_EQ(
        resistance->scale(0.1, 0, tResistanceExpert::kScaleFromBottomToHere, 1, inverted, status), 100.0);
    EXPECT_EQ(status.getCode(), 0) << renderStatus(status);

    set(kAttrExcitationSource, int64_t{kValueInternal});
    // This verification has to succeed first, so that the zero put on the device next is the sole
    // reason for the failure. The same status is reused, which is why its code is checked here.
    resistance->verifyConfiguration(status);
    ASSERT_EQ(status.getCode(), 0) << renderStatus(status);
    // Writes the zero straight to the device attribute, as if the hardware had reported it. The
    // rebuild of the scaling chain then has to pick it up.
    onDevice<double>(kAttrExcitationValue).assignValueIfDifferent(0.0, status);
    resistance->buildScalingChain(status);
    ASSERT_EQ(status.getCode(), kErrorValueOutOfRange) << renderStatus(status);
    const auto* range = rangeErrorOf(status);
    ASSERT_NE(range, nullptr) << renderStatus(status);
    // The error names the excitation value, where the zero came from, not the resistance limits.
    EXPECT_EQ(range->getAttributeID(), kAttrExcitationValue);
    EXPECT_DOUBLE_EQ(range->getRejectedValue(), 0.0);
    // Dividing by the zero would have made the slope infinite, so the refusal must come before the
    // new scale is stored.
    EXPECT_TRUE(std::isfinite(resistance->getInputScaleExpression().getM()));
}

// ---------------------------------------------------------------------------------------------
// The excitation the device applies, both experts

struct tExcitationCase {
    const char* what;
    const char* expertClass;
};

const tExcitationCase kExcitationCases[] = {{"RTD", kRTDClass}, {"resistance", kResistanceClass}};

class ExcitationTest : public ResistiveOnTaskTest, public ::testing::WithParamInterface<tExcitationCase> {
protected:
    double excitationInUse() { return rtd ? rtd->getExcitationInUse() : resistance->getExcitationInUse(); }
};

// A switch from external to internal excitation after a verification sends the kind and the value
// down again: the device applies the current the expert scales with (it kept its default 1 mA
// while the expert scaled with 0.5 mA, reading twice the resistance).
TEST_P(ExcitationTest, SwitchingToInternalAfterAVerificationPushesTheExcitationAgain) {
    build({GetParam().expertClass});
    set(kAttrExcitationValue, 0.0005);
    if (resistance) {
        set(kAttrMin, 0.0);
        set(kAttrMax, 300.0);
    }
    verify();
    set(kAttrExcitationSource, int64_t{kValueInternal});
    verify();
    EXPECT_EQ(onDevice<int32_t>(kAttrExcitationKind).getState(), kAttributeStateExpert);
    EXPECT_EQ(onDevice<double>(kAttrExcitationValue).getState(), kAttributeStateExpert);
    const double applied = onDevice<double>(kAttrExcitationValue).getCurrentValue();
    EXPECT_DOUBLE_EQ(applied, 0.0005);
    EXPECT_DOUBLE_EQ(excitationInUse(), applied);
    if (resistance)
        EXPECT_NEAR(convertOne(0.1385), 0.1385 / applied, 1e-9);
    else
        EXPECT_DOUBLE_EQ(rtd->getRTDScaleExpression().getExcitationCurrent(), applied);
}

// The range goes down for the current the device applies, not the one asked for: at 1.7 mA asked
// (2 mA applied) the range chosen for the smaller voltages read back short of the user's maximum.
struct tAppliedExcitationRangeCase {
    const char* what;
    const char* expertClass;
    double maximum;
    double volts;
};

const tAppliedExcitationRangeCase kAppliedExcitationRangeCases[] = {
    {"RTD", kRTDClass, 530.0, rtdVolts(530.0, 100.0, kA3851, kB3851, 0.002)},
    {"resistance", kResistanceClass, 290.0, 290.0 * 0.002},
};

class AppliedExcitationRangeTest : public ResistiveOnTaskTest,
                                   public ::testing::WithParamInterface<tAppliedExcitationRangeCase> {};

TEST_P(AppliedExcitationRangeTest, TheRangeGoesDownForTheCurrentTheDeviceApplies) {
    const tAppliedExcitationRangeCase& c = GetParam();
    build({c.expertClass});
    if (rtd)
        set(kAttrRtdType, int64_t{kRtdTypeAlpha3851});
    set(kAttrExcitationSource, int64_t{kValueInternal});
    set(kAttrExcitationValue, 0.0017);
    set(kAttrMin, 0.0);
    set(kAttrMax, c.maximum);
    verify();
    EXPECT_DOUBLE_EQ(onDevice<double>(kAttrExcitationValue).getCurrentValue(), 0.002);
    EXPECT_NEAR(channel->getMaximumAttribute().getDesiredValue(), c.volts, 1e-12);
    EXPECT_GE(number(kAttrMax), c.maximum - 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExcitationTest, ::testing::ValuesIn(kExcitationCases));
INSTANTIATE_TEST_SUITE_P(Cases, AppliedExcitationRangeTest,
                         ::testing::ValuesIn(kAppliedExcitationRangeCases));

// ---------------------------------------------------------------------------------------------
// Connection diagrams, both experts

struct tTerminalCase {
    const char* what;
    const char* expertClass;
    int64_t wires;
    const char16_t* name;
    std::vector<std::u16string> sensor, device;
};

// The device side is the same in each case; the wiring shows in the sensor side. With two wires
// the inputs ai0 and ai8 are joined to ex0+ and ex0- at the device, so those names replace CH+ and
// CH-. With three wires just ai0 is joined that way, and CH- keeps its own lead.
const tTerminalCase kTerminalCases[] = {
    {"resistance, 4 wires",
     kResistanceClass,
     4,
     u"Resistive 4-wire",
     {u"Resistive 4-wire/EX+", u"Resistive 4-wire/EX-", u"Resistive 4-wire/CH+", u"Resistive 4-wire/CH-"},
     {u"Dev1/ex0+", u"Dev1/ex0-", u"Dev1/ai0", u"Dev1/ai8"}},
    {"resistance, 2 wires",
     kResistanceClass,
     2,
     u"Resistive 2-Wire",
     {u"Resistive 2-Wire/EX+", u"Resistive 2-Wire/EX-", u"Dev1/ex0+", u"Dev1/ex0-"},
     {u"Dev1/ex0+", u"Dev1/ex0-", u"Dev1/ai0", u"Dev1/ai8"}},
    {"RTD, 3 wires",
     kRTDClass,
     3,
     u"Resistive Temperature 3-Wire",
     {u"Resistive Temperature 3-Wire/EX+", u"Resistive Temperature 3-Wire/EX-", u"Dev1/ex0+",
      u"Resistive Temperature 3-Wire/CH-"},
     {u"Dev1/ex0+", u"Dev1/ex0-", u"Dev1/ai0", u"Dev1/ai8"}},
};

class TerminalTest : public ResistiveOnTaskTest, public ::testing::WithParamInterface<tTerminalCase> {};

TEST_P(TerminalTest, InternalExcitationNamesTheExcitationTerminals) {
    const tTerminalCase& c = GetParam();
    build({c.expertClass});
    set(kAttrExcitationSource, int64_t{kValueInternal});
    set(kAttrResistanceConfiguration, c.wires);
    // The names are read without a verification, so they must follow directly from the source and
    // wiring attributes.
    EXPECT_EQ(text(kAttrConnectionName), c.name);
    EXPECT_EQ(texts(kAttrChannelTerminalNames), c.sensor);
    EXPECT_EQ(texts(kAttrDeviceTerminalNames), c.device);
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminalTest, ::testing::ValuesIn(kTerminalCases));

// An expert excited with a voltage or a current as the thermistor is: the voltage kind pairs the
// device's own voltage-excitation terminals, and its pairs stay whatever the inputs hold.
constexpr char kVoltageExcitedClass[] = "test::tVoltageExcitedExpert";

class tVoltageExcitedExpert : public nQZTOVK100::tTransducerExpert {
public:
    tVoltageExcitedExpert();
    void updateConnectionInfo(tStatus2& status) override {
        updateExcitedConnection(_excitation, kNames, status);
    }
    void* ___CPPVOXDynamicCast(const tClassID* id) override {
        QZ_CAST_AS(tVoltageExcitedExpert, id);
        return tTransducerExpert::___CPPVOXDynamicCast(id);
    }

    static const tClassID classID;
    static const nQZTOVK100::tOwnAttribute kAttributes[];
    static constexpr nQZTOVK100::tConnectionNames kNames = {
        u"Resistive Temperature Ext Excit",
        u"Thermistor Ext Vex",
        {u"Resistive Temperature 2-Wire", u"Resistive Temperature 3-Wire", u"Resistive Temperature 4-Wire"},
        {nullptr, u"Thermistor Vex 3-Wire", u"Thermistor Vex 4-Wire"}};
    nQZTOVK100::tExcitationAndWiring _excitation{nQZTOVK100::kRuleKindRequired |
                                                 nQZTOVK100::kRuleTerminalsOnlyWhenSet};
};

const tClassID tVoltageExcitedExpert::classID{kVoltageExcitedClass};
constexpr nQZTOVK100::tOwnAttribute tVoltageExcitedExpert::kAttributes[] = {
    QZ_COMPONENT_ATTRIBUTE(tVoltageExcitedExpert, _excitation, source).with(nQZTOVK100::kRoleNamesConnection),
    QZ_COMPONENT_ATTRIBUTE(tVoltageExcitedExpert, _excitation, kind).with(nQZTOVK100::kRoleNamesConnection),
    QZ_COMPONENT_ATTRIBUTE(tVoltageExcitedExpert, _excitation, wiring).with(nQZTOVK100::kRoleNamesConnection),
};
constexpr nQZTOVK100::tExpertDeclaration kVoltageExcited = nQZTOVK100::declareExpert<tVoltageExcitedExpert>(
    "nQZTOVK100::tThermistorAttributeRangeInitializer", tVoltageExcitedExpert::kAttributes);
tVoltageExcitedExpert::tVoltageExcitedExpert() : tTransducerExpert(kVoltageExcited) {}
const auto gVoltageExcitedClass = nQZTEST::registerTestClass<tVoltageExcitedExpert>(kVoltageExcitedClass);

struct tVoltageTerminalCase {
    const char* what;
    int64_t kind;
    int64_t wires;
    const char16_t* name;
    std::vector<std::u16string> sensor, device;
};

const tVoltageTerminalCase kVoltageTerminalCases[] = {
    {"voltage, 3 wires",
     kValueVoltage,
     3,
     u"Thermistor Vex 3-Wire",
     {u"Thermistor Vex 3-Wire/EX+", u"Thermistor Vex 3-Wire/EX-", u"Thermistor Vex 3-Wire/CH+",
      u"Dev1/vex0-"},
     {u"Dev1/vex0+", u"Dev1/vex0-", u"Dev1/ai0", u"Dev1/ai8"}},
    {"voltage, 4 wires",
     kValueVoltage,
     4,
     u"Thermistor Vex 4-Wire",
     {u"Thermistor Vex 4-Wire/EX+", u"Thermistor Vex 4-Wire/EX-", u"Thermistor Vex 4-Wire/CH+",
      u"Thermistor Vex 4-Wire/CH-"},
     {u"Dev1/vex0+", u"Dev1/vex0-", u"Dev1/ai0", u"Dev1/ai8"}},
    {"voltage, 2 wires",
     kValueVoltage,
     2,
     u"Resistive Temperature 2-Wire",
     {u"Resistive Temperature 2-Wire/EX+", u"Resistive Temperature 2-Wire/EX-", u"Dev1/vex0+", u"Dev1/vex0-"},
     {u"Dev1/vex0+", u"Dev1/vex0-", u"Dev1/ai0", u"Dev1/ai8"}},
    {"current, 3 wires",
     kValueCurrent,
     3,
     u"Resistive Temperature 3-Wire",
     {u"Resistive Temperature 3-Wire/EX+", u"Resistive Temperature 3-Wire/EX-", u"Dev1/ex0+",
      u"Resistive Temperature 3-Wire/CH-"},
     {u"Dev1/ex0+", u"Dev1/ex0-", u"Dev1/ai0", u"Dev1/ai8"}},
};

class VoltageTerminalTest : public ResistiveOnTaskTest,
                            public ::testing::WithParamInterface<tVoltageTerminalCase> {};

TEST_P(VoltageTerminalTest, TheKindChoosesTheExcitationTerminalsAndTheirPairing) {
    const tVoltageTerminalCase& c = GetParam();
    build({kVoltageExcitedClass});
    set(kAttrExcitationKind, c.kind);
    set(kAttrExcitationSource, int64_t{kValueInternal});
    set(kAttrResistanceConfiguration, c.wires);
    EXPECT_EQ(text(kAttrConnectionName), c.name);
    EXPECT_EQ(texts(kAttrChannelTerminalNames), c.sensor);
    EXPECT_EQ(texts(kAttrDeviceTerminalNames), c.device);
}

INSTANTIATE_TEST_SUITE_P(Cases, VoltageTerminalTest, ::testing::ValuesIn(kVoltageTerminalCases));

TEST_F(ResistiveOnTaskTest, ExternalVoltageExcitationAndEmptyInputsOfAnExpertThatKeepsAllPairs) {
    setDeviceDefault(u"ai0", kAttrNegativeInputTerminal, std::u16string());
    build({kVoltageExcitedClass});
    set(kAttrExcitationKind, int64_t{kValueVoltage});
    EXPECT_EQ(text(kAttrConnectionName), u"Thermistor Ext Vex");
    set(kAttrExcitationSource, int64_t{kValueInternal});
    EXPECT_EQ(texts(kAttrDeviceTerminalNames),
              (std::vector<std::u16string>{u"Dev1/vex0+", u"Dev1/vex0-", u"Dev1/ai0", u"Dev1/"}));
}

TEST_F(ResistiveOnTaskTest, AnEmptyNegativeInputDropsTheLastPair) {
    // An empty name means there is no terminal to wire CH- to. The wiring is left at its default
    // of four, which would otherwise give four pairs.
    setDeviceDefault(u"ai0", kAttrNegativeInputTerminal, std::u16string());
    build({kResistanceClass});
    set(kAttrExcitationSource, int64_t{kValueInternal});
    EXPECT_EQ(texts(kAttrChannelTerminalNames),
              (std::vector<std::u16string>{u"Resistive 4-wire/EX+", u"Resistive 4-wire/EX-",
                                           u"Resistive 4-wire/CH+"}));
    // The device list must shrink along with the sensor list, to three entries each, or the
    // remaining pairs would no longer line up.
    EXPECT_EQ(texts(kAttrDeviceTerminalNames),
              (std::vector<std::u16string>{u"Dev1/ex0+", u"Dev1/ex0-", u"Dev1/ai0"}));
}

} // namespace
